#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/Name.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/MinimapGameNugget.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/FixedItems/FixedItemShrine.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingSoundPak.h"

namespace GAME {
namespace {

std::string ShrineSound(const char* phase)
{
    return std::string("Records/Sounds/Shrine_") + phase + ".dbr";
}

constexpr const char* kShrinePhaseNames[] = {"idle", "idleToActive", "active", "activeToDormant", "dormant",
                                             "dormantToIdle"};

// Real shrines with their controllers on the movement world's floor, each phase with a sound
// that notes its plays, and the real hero.
class ShrineTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MovementWorldTest::SetUp());
        BuildFloor([](int, int) { return false; });
        World::SetCurrent(&world);
        for (const char* phase : kShrinePhaseNames)
            records.Record(ShrineSound(phase), {Text("Class", "RecordingSoundPak")});
        records.Record("Records/Fx/ShrineGlow.dbr", {Text("Class", "EffectEntity")});
        RecordingSoundPak::Played().clear();
    }

    // A shrine whose phases named in `animated` have an animation; every phase has its sound.
    void WriteShrine(const std::string& path, const std::vector<std::string>& animated, bool oneTimeUse = false)
    {
        std::vector<GameRecordWriter::Field> fields{Text("Class", "FixedItemShrine"), {"shrineActiveTime", 1.0f},
                                                    {"shrineDormantTime", 2.0f}, {"shrineSampleTime", 0.5f},
                                                    {"shrineRadius", 5.0f}, {"oneTimeUse", oneTimeUse},
                                                    Text("activeEffectName", "Records/Fx/ShrineGlow.dbr")};
        for (const char* phase : kShrinePhaseNames)
            fields.push_back({std::string(phase) + "Sound", ShrineSound(phase)});
        for (const std::string& phase : animated)
            fields.push_back({phase + "Animation", std::string("anim.anm")});
        records.Record(path, fields);
    }

    FixedItemShrine* Make(const std::string& path)
    {
        Mount();
        auto* made = ObjectManager::Get()->CreateObjectFromFile<FixedItemShrine>(path, 0, true);
        EXPECT_NE(made, nullptr);
        return made;
    }
    void Place(FixedItemShrine& shrine)
    {
        EXPECT_TRUE(world.AddEntity(&shrine, WorldCoords(region, Coords::FromOrigin(Vec3(10, 0, 10))), true));
        shrine.Update(1);
    }
    static void End(FixedItemShrine& shrine) { shrine.AnimationCallback(0, Name::Create("End")); }
};

// The cycle a touch starts: each transition waits for its animation's "End" and one without an
// animation completes at once; the timed changes come from the controller. Each phase whose
// animation starts plays its sound; the map shows the shrine.
TEST_F(ShrineTest, ATouchRunsTheSixPhases)
{
    WriteShrine("Records/Shrines/Animated.dbr", {"idle", "idleToActive", "active", "activeToDormant", "dormant"});
    MakeGameEngine();
    Character* hero = Spawn(kHero, Vec3(8, 0, 10));
    ASSERT_NE(hero, nullptr);
    FixedItemShrine* shrine = Make("Records/Shrines/Animated.dbr");
    ASSERT_NE(shrine, nullptr);
    Place(*shrine);
    EXPECT_EQ(shrine->GetFixedItemState(), FixedItemState_Idle);
    EXPECT_TRUE(shrine->IsOfInterest());
    EXPECT_TRUE(RecordingSoundPak::Played().empty()) << "the first pose is shown silently";
    std::vector<MinimapGameNugget> nuggets;
    shrine->AppendDetailMapData(nuggets);
    ASSERT_EQ(nuggets.size(), 1u);
    EXPECT_EQ(nuggets[0].kind, FixedItemShrine::kMapNuggetKind);

    shrine->RequestToUse(hero->GetObjectId());
    EXPECT_EQ(shrine->GetFixedItemState(), FixedItemState_IdleToActive);
    EXPECT_EQ(shrine->GetToucher(), hero->GetObjectId());
    EXPECT_FALSE(shrine->IsOfInterest());
    shrine->Update(100);
    EXPECT_EQ(shrine->GetFixedItemState(), FixedItemState_IdleToActive) << "waits for End";
    ASSERT_NE(shrine->GetSpecialFx().GetEffect(), nullptr);
    EXPECT_FALSE(shrine->GetSpecialFx().GetEffect()->IsEmitting());
    End(*shrine);
    EXPECT_EQ(shrine->GetFixedItemState(), FixedItemState_Active);
    EXPECT_TRUE(shrine->GetSpecialFx().GetEffect()->IsEmitting()) << "the special effect while active";
    for (int frame = 0; frame < 10; ++frame)
        shrine->Update(100);
    EXPECT_EQ(shrine->GetFixedItemState(), FixedItemState_ActiveToDormant);
    End(*shrine);
    EXPECT_EQ(shrine->GetFixedItemState(), FixedItemState_Dormant);
    EXPECT_FALSE(shrine->GetSpecialFx().GetEffect()->IsEmitting());
    for (int frame = 0; frame < 20; ++frame)
        shrine->Update(100);
    // No dormant-to-idle animation: straight on to idle.
    EXPECT_EQ(shrine->GetFixedItemState(), FixedItemState_Idle);
    EXPECT_EQ(RecordingSoundPak::Played(),
              (std::vector<std::string>{ShrineSound("idleToActive"), ShrineSound("active"),
                                        ShrineSound("activeToDormant"), ShrineSound("dormant"), ShrineSound("idle")}));
    // Destroyed with its attachments queued first, as a level unload does.
    world.RemoveEntity(shrine);
    ObjectManager::Get()->DestroyObjectEx(shrine, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
}

// Restored from a level state on the machine with the controller: a shrine saved active goes
// dormant at the controller's first update (showing the transition's pose until its End); one
// saved dormant wakes at once unless it is for one use; the restored pose itself is silent.
TEST_F(ShrineTest, ARestoredShrineMovesOnFromItsSavedPhase)
{
    const struct
    {
        const char* name;
        FixedItem_State saved;
        bool oneTimeUse;
        FixedItem_State after;
    } cases[] = {
        {"saved idle-to-active", FixedItemState_IdleToActive, false, FixedItemState_ActiveToDormant},
        {"saved active", FixedItemState_Active, false, FixedItemState_ActiveToDormant},
        {"saved dormant", FixedItemState_Dormant, false, FixedItemState_Idle},
        {"saved dormant, one use", FixedItemState_Dormant, true, FixedItemState_Dormant},
    };
    MakeGameEngine();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("Records/Shrines/") + c.name + ".dbr";
        WriteShrine(path, {"activeToDormant"}, c.oneTimeUse);
        FixedItemShrine* original = Make(path);
        ASSERT_NE(original, nullptr);
        BinaryWriter writer(256u);
        original->SaveState(writer);
        std::vector<uint8_t> bytes = writer.GetBytes();
        ObjectManager::Get()->DestroyObjectEx(original, __FILE__, __LINE__);
        // The state word follows the actor's bytes: write the saved state over it.
        FixedItemLevelState level;
        level.state = c.saved;
        BinaryWriter tail(64u);
        level.Write(tail);
        const std::vector<uint8_t> tailBytes = tail.GetBytes();
        ASSERT_GE(bytes.size(), tailBytes.size());
        std::copy(tailBytes.begin(), tailBytes.end(), bytes.end() - static_cast<long>(tailBytes.size()));

        RecordingSoundPak::Played().clear();
        FixedItemShrine* shrine = Make(path);
        ASSERT_NE(shrine, nullptr);
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        shrine->RestoreState(reader);
        Place(*shrine);
        shrine->Update(16);
        EXPECT_EQ(shrine->GetFixedItemState(), c.after);
        world.RemoveEntity(shrine);
        ObjectManager::Get()->DestroyObjectEx(shrine, __FILE__, __LINE__);
    }
}

} // namespace
} // namespace GAME
