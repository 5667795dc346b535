/*
 * Puts stooge-controlled ambient characters into the fight world and checks how they start and
 * what they leave on death. Stooge() writes a record, places the character and runs one frame,
 * after which the current action shows whether a spawn animation plays. Dropped loot is read from
 * calls noted by a recording network interface, hooked into the game rules between SetUp() and
 * TearDown(). That recorder keeps its calls across the cases of a test, so the loot test empties
 * it before each kill.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/AmbientCharacter.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/ControllerStooge.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingInboundInterface.h"

namespace GAME {
namespace {

// Serves both as the loot in the records and as the text looked for in the recorded calls, so the
// two must keep the same spelling.
constexpr const char* kBone = "Records/Items/Misc/Bone.dbr";

// Ambient characters whose records ask for a stooge, in the fight world;
// items the game creates are noted, not made.
class StoogeControllerTest : public FightWorldTest
{
protected:
    using Fields = std::vector<GameRecordWriter::Field>;

    void SetUp() override
    {
        // A fatal failure in the base set-up returns here, before `rules` is used below.
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kBone, {Text("Class", "ArmorMisc_Clothing")});
        GameEngineTestPeer::SetNetworkInterface(*rules, &drops);
    }
    void TearDown() override
    {
        // The rules hold the address of a fixture member, so it is taken out before the base class
        // tears the game down.
        GameEngineTestPeer::SetNetworkInterface(*rules, nullptr);
        FightWorldTest::TearDown();
    }

    // In the world after its first frame.
    AmbientCharacter* Stooge(const Vec3& at, const Fields& fields = {})
    {
        // The counter gives each character a record path of its own, Stooge1.dbr, then
        // Stooge2.dbr, so a case never rewrites the record of an earlier one.
        const std::string path = "Records/Creatures/Stooge" + std::to_string(++stooges) + ".dbr";
        Fields record{Text("Class", "AmbientCharacter"), Text("controllerType", "Stooge"), {"characterLife", 30.0f},
                      {"unloadedBoundingBoxExtents", 0.5f}};
        record.insert(record.end(), fields.begin(), fields.end());
        records.Record(path, record);
        Mount();
        auto* character = DynamicCast<AmbientCharacter>(PlaceCharacter(path, at));
        // Callers get the null and must assert on it.
        if (character == nullptr)
            return nullptr;
        StepFrames(1, 16);
        return character;
    }

    static ControllerStooge* StoogeOf(const Character& character)
    {
        return ObjectManager::Get()->GetObject<ControllerStooge>(character.GetControllerId());
    }

    size_t BonesDropped() const
    {
        size_t bones = 0;
        // rfind with position 0 tests for a prefix: a call counts as one bone when it starts with
        // "CreateItem" and also names the bone record.
        for (const std::string& call : drops.calls)
            bones += call.rfind("CreateItem", 0) == 0 && call.find(kBone) != std::string::npos;
        return bones;
    }

    RecordingInboundInterface drops;
    int stooges = 0;
};

// The spawn animation plays once as the stooge starts, when there is one;
// without it the character stands idle.
TEST_F(StoogeControllerTest, TheStoogeStartsWithItsSpawnAnimationWhenItHasOne)
{
    const struct
    {
        const char* name;
        Fields animations;
        bool spawning;
    } cases[] = {{"with a spawn animation", {Text("unarmedSpawnAnim", "anim.anm")}, true}, {"without", {}, false}};
    float x = 3.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AmbientCharacter* character = Stooge(Vec3(x, 0, 5), c.animations);
        // The first character stays in the world, so the second is placed 4 further along, at x =
        // 7.
        x += 4.0f;
        ASSERT_NE(character, nullptr);
        ASSERT_NE(StoogeOf(*character), nullptr);
        // The cast gives null both for another kind of action and for no action at all, so either
        // counts as not spawning.
        const auto* playing =
                dynamic_cast<const PlayAnimationAction*>(character->GetActionHandler()->GetCurrentAction());
        ASSERT_EQ(playing != nullptr, c.spawning);
        if (playing == nullptr)
            continue;
        EXPECT_EQ(playing->GetAnimation(), AnimationSet_TypeSpawn);
        EXPECT_FALSE(playing->GetLoop());
        EXPECT_FLOAT_EQ(playing->GetSpeed(), 1.0f);
    }
}

// Death, not dying, drops the miscellaneous loot of the record, each chance
// rolled on its own; a record without the chances drops nothing.
TEST_F(StoogeControllerTest, DeathDropsTheMiscellaneousLootOfTheRecord)
{
    // The chances 100, 0 and 100 make the outcome certain: slots 1 and 3 drop a bone, slot 2 does
    // not, which gives 2.
    const Fields bony = {{"chanceToEquipMisc1", 100.0f},
                         {"chanceToEquipMisc1Item1", 1},
                         {"lootMisc1Item1", std::vector<std::string>{kBone}},
                         {"chanceToEquipMisc2", 0.0f},
                         {"chanceToEquipMisc2Item1", 1},
                         {"lootMisc2Item1", std::vector<std::string>{kBone}},
                         {"chanceToEquipMisc3", 100.0f},
                         {"chanceToEquipMisc3Item1", 1},
                         {"lootMisc3Item1", std::vector<std::string>{kBone}}};
    const struct
    {
        const char* name;
        Fields fields;
        size_t bones;
    } cases[] = {{"bony", bony, 2}, {"plain", {}, 0}};
    float x = 3.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AmbientCharacter* character = Stooge(Vec3(x, 0, 9), c.fields);
        x += 4.0f;
        ASSERT_NE(character, nullptr);
        ControllerStooge* stooge = StoogeOf(*character);
        ASSERT_NE(stooge, nullptr);
        // Without this the two bones of the first case would still be counted in the second, which
        // expects none.
        drops.calls.clear();
        stooge->KillMe();
        EXPECT_EQ(character->GetLifeState(), Character_LifeStateDying);
        EXPECT_EQ(BonesDropped(), 0u) << "dying drops nothing";
        // At most 100 frames of 50 are run, so a character that never finishes dying fails the
        // assert below instead of hanging the test.
        for (int frame = 0; frame < 100 && character->GetLifeState() != Character_LifeStateDead; ++frame)
            StepFrames(1, 50);
        ASSERT_EQ(character->GetLifeState(), Character_LifeStateDead);
        EXPECT_EQ(BonesDropped(), c.bones);
        // The total equals the bones, so nothing but bone creation was recorded since the kill.
        EXPECT_EQ(drops.calls.size(), c.bones);
    }
}

} // namespace
} // namespace GAME
