/*
 * Checks how a decoration built from a record picks its next animation, draws one attachment,
 * fades while hidden and plays its sounds. SetUp writes the animation files and the records, and
 * Place turns a record into an object standing in the world. The tests then drive that object by
 * hand through Update and AnimationCallback, so time and events pass only as they say. Random
 * choices are checked as frequencies over many draws from a seeded generator. Played sounds
 * collect in a static list that outlives a test.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Creatures/Decoration.h"
#include "Support/Game/AnimationEngine.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

// Decorations of the level with their idle variations, attachments, sounds
// and fade.
class DecorationTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.Start());
        // The records below name only these three files, so each animation a decoration asks for
        // exists on disk.
        for (const char* file : {"idle.anm", "sway.anm", "shake.anm"})
            engine.WriteAnimation(file);
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
        records.Record("Records/Props/Lamp.dbr", {{"Class", std::string("Actor")}});
        records.Record("Records/Props/Flag.dbr", {{"Class", std::string("Actor")}});
        records.Record("Records/Props/Area.dbr", {{"Class", std::string("BoundingVolumeSphere")}});
        records.Record("Records/Sounds/Creak.dbr", {{"Class", std::string("RecordingSoundPak")}});
        // Chances are percentages: 30 and 20 leave 50 for the idle animation. The third variation
        // has chance 0 and the second sound has no chance at all, so both are dropped on loading.
        // Attachment slots 1 and 3 are filled with slot 2 empty between them, which is what lets
        // the draw end with nothing attached.
        records.Record("Records/Props/Tree.dbr",
                       {{"Class", std::string("Decoration")},
                        {"animation", std::string("idle.anm")},
                        {"animation1", std::string("sway.anm")},
                        {"animation1Chance", 30.0f},
                        {"animation2", std::string("shake.anm")},
                        {"animation2Chance", 20.0f},
                        {"animation3", std::string("idle.anm")},
                        {"animation3Chance", 0.0f},
                        {"decorationSound1", std::string("Records/Sounds/Creak.dbr")},
                        {"decorationSound1Chance", 100.0f},
                        {"decorationSound2", std::string("Records/Sounds/Creak.dbr")},
                        {"attachObjectName1", std::string("Records/Props/Lamp.dbr")},
                        {"attachObjectName3", std::string("Records/Props/Flag.dbr")},
                        {"boundingVolume", std::string("Records/Props/Area.dbr")}});
        // The chances add up to 160, so the second variation gets only the 20 left by the first
        // and the idle animation gets nothing.
        records.Record("Records/Props/Greedy.dbr", {{"Class", std::string("Decoration")},
                                                    {"animation", std::string("idle.anm")},
                                                    {"animation1", std::string("sway.anm")},
                                                    {"animation1Chance", 80.0f},
                                                    {"animation2", std::string("shake.anm")},
                                                    {"animation2Chance", 80.0f}});
        // There is a variation but no base animation, and allowPathing is set, which makes this
        // decoration not static.
        records.Record("Records/Props/Still.dbr", {{"Class", std::string("Decoration")},
                                                   {"animation1", std::string("sway.anm")},
                                                   {"animation1Chance", 50.0f},
                                                   {"allowPathing", true}});
        Mount();
        // Sounds from an earlier test would otherwise still be in the list when the last test
        // compares it as a whole.
        RecordingSoundPak::Played().clear();
    }
    void TearDown() override
    {
        // The current world is a global pointer to the fixture's own member, so it is reset before
        // the fixture goes away.
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }
    // Creates the object and adds it to the world at (2, 0, 2) of the region; all decorations
    // share that spot. A failed creation comes back as null, so callers assert on the result
    // before using it.
    Decoration* Place(const std::string& record)
    {
        auto* made = ObjectManager::Get()->CreateObjectFromFile<Decoration>(record);
        if (made != nullptr)
            world.AddEntity(made, WorldCoords::Translation(WorldVec3(region, Vec3(2, 0, 2))), false);
        return made;
    }
    // How often each animation comes next, over many cycles.
    static std::map<const GraphicsAnim*, double> Shares(const Decoration& decoration, int cycles)
    {
        // Each draw adds 1 / cycles, so the values sum to about 1. A null draw is counted under
        // its own key, and an animation that was never drawn has no entry, so reading it with []
        // gives 0.
        std::map<const GraphicsAnim*, double> shares;
        for (int i = 0; i < cycles; ++i)
            shares[decoration.GetRandomAnimation()] += 1.0 / cycles;
        return shares;
    }

    AnimationEngine engine;
};

TEST_F(DecorationTest, VariationsPlayByTheirChancesAndTheIdleAnimationTakesTheRest)
{
    // The fixed seed makes the result repeatable. For a chance of 0.30 the standard deviation over
    // 20000 draws is about 0.003, far inside the allowed 0.02.
    ScopedRand15Seed seed(11);
    Decoration* tree = Place("Records/Props/Tree.dbr");
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->GetIdleAnimation(), nullptr);
    ASSERT_EQ(tree->GetRandomAnimations().size(), 2u) << "a variation without a chance is left out";
    // The list keeps the order of the record, so index 0 is animation1 and index 1 is animation2.
    const GraphicsAnim* sway = tree->GetRandomAnimations()[0].first;
    const GraphicsAnim* shake = tree->GetRandomAnimations()[1].first;
    auto shares = Shares(*tree, 20000);
    EXPECT_NEAR(shares[sway], 0.30, 0.02);
    EXPECT_NEAR(shares[shake], 0.20, 0.02);
    EXPECT_NEAR(shares[tree->GetIdleAnimation()], 0.50, 0.02);

    // Chances over 100: the first takes its share, the second only the rest.
    Decoration* greedy = Place("Records/Props/Greedy.dbr");
    ASSERT_NE(greedy, nullptr);
    shares = Shares(*greedy, 20000);
    EXPECT_NEAR(shares[greedy->GetRandomAnimations()[0].first], 0.80, 0.02);
    EXPECT_NEAR(shares[greedy->GetRandomAnimations()[1].first], 0.20, 0.02);
    // The margin of 0.001 equals 20 draws out of 20000, so this is close to asking for none.
    EXPECT_NEAR(shares[greedy->GetIdleAnimation()], 0.0, 0.001);

    // The first update plays the idle animation; an "End" picks the next.
    static_cast<Entity*>(tree)->Update(16);
    EXPECT_EQ(tree->GetCurrentAnimation(), tree->GetIdleAnimation());
    // Which animation follows is random, so the test asks only that one is still set after twenty
    // draws.
    for (int i = 0; i < 20; ++i)
        tree->AnimationCallback(0, Name::Create("End"));
    EXPECT_NE(tree->GetCurrentAnimation(), nullptr);

    // Without an idle animation nothing plays at all.
    Decoration* still = Place("Records/Props/Still.dbr");
    ASSERT_NE(still, nullptr);
    static_cast<Entity*>(still)->Update(16);
    // The update and the "End" event both set an animation on the tree above; here neither may,
    // although a variation with chance 50 exists.
    still->AnimationCallback(0, Name::Create("End"));
    EXPECT_EQ(still->GetRandomAnimation(), nullptr);
    EXPECT_EQ(still->GetCurrentAnimation(), nullptr);
}

// The highest slot set is 3, so the draw runs over slots 1 to 3 with equal chances: Lamp, nothing,
// Flag.
TEST_F(DecorationTest, OneOfTheSetAttachmentSlotsIsDrawnAnEmptyOneInRangeMeansNone)
{
    ScopedRand15Seed seed(3);
    std::map<std::string, int> carried;
    constexpr int kTrees = 600;
    for (int i = 0; i < kTrees; ++i) {
        Decoration* tree = Place("Records/Props/Tree.dbr");
        ASSERT_NE(tree, nullptr);
        // An id of 0 means nothing is attached, so no lookup is made for it.
        const Object* attached = tree->GetAttachedObject() != 0
                                         ? ObjectManager::Get()->GetObject<Object>(tree->GetAttachedObject())
                                         : nullptr;
        ++carried[attached != nullptr ? attached->GetObjectName() : "none"];
        // The bounding volume is named by the record and does not depend on the draw, so looking
        // at the first tree is enough.
        if (i == 0) {
            auto* volume = ObjectManager::Get()->GetObject<Entity>(tree->GetBoundingVolume());
            ASSERT_NE(volume, nullptr);
            EXPECT_EQ(volume->GetParent(), tree);
        }
        if (attached != nullptr) {
            EXPECT_EQ(static_cast<const Entity*>(attached)->GetParent(), tree);
        }
    }
    // Each kind is expected 600 / 3 = 200 times, give or take 600 / 12 = 50. The standard
    // deviation is about 12, so an even draw stays well inside, while a kind that never came up
    // reads as 0 and fails.
    for (const char* kind : {"Records/Props/Lamp.dbr", "Records/Props/Flag.dbr", "none"})
        EXPECT_NEAR(carried[kind], kTrees / 3, kTrees / 12) << kind;
}

TEST_F(DecorationTest, AHiddenDecorationFadesToHalfAndBackAndItsSoundsFollowTheRecord)
{
    Decoration* tree = Place("Records/Props/Tree.dbr");
    Decoration* still = Place("Records/Props/Still.dbr");
    ASSERT_TRUE(tree && still);
    EXPECT_TRUE(tree->IsStatic());
    EXPECT_FALSE(still->IsStatic()) << "allowPathing";
    EXPECT_TRUE(tree->GetIsPartOfLevel());
    EXPECT_FALSE(tree->ShouldServerSpawn());
    EXPECT_TRUE(tree->IncludeInMinimap());

    tree->SetInvisible();
    // The fade grows by 0.001 per unit of time, so two updates of 250 reach exactly the limit of
    // 0.5 and the third must not go past it.
    for (int i = 0; i < 2; ++i)
        static_cast<Entity*>(tree)->Update(250);
    EXPECT_FLOAT_EQ(tree->GetFade(), 0.5f);
    static_cast<Entity*>(tree)->Update(250);
    EXPECT_FLOAT_EQ(tree->GetFade(), 0.5f) << "held while hidden";
    tree->SetVisible();
    // Visible again, the fade falls at the same rate: 0.5 - 0.3 = 0.2. The next 300 would lead to
    // -0.1 and is held at 0.
    static_cast<Entity*>(tree)->Update(300);
    EXPECT_NEAR(tree->GetFade(), 0.2f, 1e-5f);
    static_cast<Entity*>(tree)->Update(300);
    EXPECT_FLOAT_EQ(tree->GetFade(), 0.0f);

    // Only the sound with a chance was added; its event plays it.
    EXPECT_EQ(tree->GetAnimationSounds().GetNumSounds(), 1);
    tree->AnimationCallback(1, Name::Create("decorationSound1"));
    // Both sound fields name the same record, so if the second sound had been kept, its event
    // would show up as a second entry in the list.
    tree->AnimationCallback(1, Name::Create("decorationSound2"));
    EXPECT_EQ(RecordingSoundPak::Played(), std::vector<std::string>{"Records/Sounds/Creak.dbr"});
}

} // namespace
} // namespace GAME
