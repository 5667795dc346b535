/*
 * Checks what the player controller makes of a request: walk, use a skill, talk, pick up, use an
 * object, or refuse. Most tests run a table of cases that differ in distance, kind of target or
 * held keys, and compare the executing state's name with the one expected. Where a request queues
 * a command instead of changing state, the hero's command log is read. Cases share one hero and
 * controller, so Reset and the removal of spawned entities keep one row from leaking into the
 * next.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Characters/CharConfigCommand.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Npc.h"
#include "Game/Control/Player/ControllerPlayerState.h"
#include "Game/Control/Player/PlayerControlFixture.h"

namespace GAME {
namespace {

// Adds to the player fixture the records for a quest item, an NPC and a fixed item, and a way to
// return the controller to idle between cases.
class PlayerRequestTest : public PlayerControlTest
{
protected:
    static constexpr const char* kRelic = "Records/Items/QuestRelic.dbr";
    static constexpr const char* kElder = "Records/Creatures/Elder.dbr";
    static constexpr const char* kWell = "Records/Objects/Well.dbr";

    void SetUp() override
    {
        // The base set-up must come first, as it prepares the record store and the hero. The macro
        // stops this function if the base failed, since a fatal assertion ends only the function
        // it stands in.
        ASSERT_NO_FATAL_FAILURE(PlayerControlTest::SetUp());
        records.Record(kRelic, {{"Class", std::string("QuestItem")}, {"unloadedBoundingBoxExtents", 0.25f}});
        records.Record(kElder, {{"Class", std::string("Npc")}, {"characterLife", 50.0f},
                                {"unloadedBoundingBoxExtents", 0.5f}});
        records.Record(kWell, {{"Class", std::string("FixedItem")}});
    }

    // Back to idle where the hero stands, the held click forgotten.
    void Reset()
    {
        // Leaves the controller in Idle, not in the LongIdle it reaches after start-up. Tests that
        // call Reset therefore expect Idle for a refused request, and the others expect LongIdle.
        controller->ClearTarget();
        hero->commands.clear();
    }
};

// The hero at (10, 0, 10): clicks too near, too steep, or unreachable.
TEST_F(PlayerRequestTest, MovesNeedDistanceAGentleSlopeAndAFloor)
{
    struct Case
    {
        const char* name;
        Vec3 offset;
        bool moves;
    };
    // The distance limit lies between 1.5 and 1.7. The slope rows show that steepness alone does
    // not decide: 4 up over 2 and 2 up over 1 are both two to one, yet only the taller climb is
    // refused. The same 4 up is accepted once it is spread over 5 across.
    const Case cases[] = {
        {"1.5 away", Vec3(1.5f, 0, 0), false},
        {"1.7 away", Vec3(1.7f, 0, 0), true},
        {"4 up, 2 across", Vec3(2, 4, 0), false},
        {"2 up, 1 across", Vec3(1, 2, 0), true},
        {"4 up, 5 across", Vec3(5, 4, 0), true},
    };
    for (const Case& c : cases) {
        Reset();
        const WorldVec3 point(region, Vec3(10, 0, 10) + c.offset);
        uint32_t none = 0;
        // True for the refused rows as well, so the return value does not tell whether the hero
        // walks. Only the state does.
        EXPECT_TRUE(Click(point, none)) << c.name;
        EXPECT_EQ(State() == "MoveTo", c.moves) << c.name << ": " << State();
    }

    // With the stand-still key held the hero never walks.
    Reset();
    uint32_t none = 0;
    // Six units away on level floor, which would be a walk without the key.
    Click(At(16, 10), none, false, true);
    EXPECT_EQ(State(), "Idle");
}

// A click on a monster with an enemy skill on the left button: used from
// here when in reach, walked to first otherwise; the held click remembers it.
TEST_F(PlayerRequestTest, AnEnemySkillIsUsedInReachAndWalkedToOutOfIt)
{
    ScriptedPlayerSkill* skill = GiveSkill(SkillTargetTypeFoe);
    ASSERT_NE(skill, nullptr);
    struct Case
    {
        const char* name;
        Vec3 at;
        const char* state;
    };
    // One unit from the hero is within reach, seven is not. Both rows must end with the same
    // enemy, skill and held target; only the state differs.
    const Case cases[] = {{"beside", Vec3(11, 0, 10), "UseSkill"}, {"far", Vec3(17, 0, 10), "MoveToUseSkill"}};
    for (const Case& c : cases) {
        Reset();
        Character* goblin = Spawn(kGoblin, c.at);
        ASSERT_NE(goblin, nullptr);
        const uint32_t id = goblin->GetObjectId();
        controller->SetCombatEnemy(id);
        uint32_t target = id;
        // False here does not mean failure, as the skill is taken up in both rows.
        EXPECT_FALSE(Click(goblin->GetPathPosition(), target)) << c.name;
        EXPECT_EQ(State(), c.state) << c.name;
        EXPECT_EQ(controller->GetCurrentEnemy(), id) << c.name;
        EXPECT_EQ(controller->GetCurrentSkillID(), skill->GetObjectId()) << c.name;
        EXPECT_EQ(controller->GetRepeatTarget(), id) << c.name;
        EXPECT_EQ(controller->GetRepeatPoint(), goblin->GetPathPosition()) << c.name;
        // Removed so that the next row's goblin is the only one near the hero.
        world.RemoveEntity(goblin);
    }
}

TEST_F(PlayerRequestTest, AnEnemySkillOverAFriendNeedsTheStandStillKey)
{
    ScriptedPlayerSkill* skill = GiveSkill(SkillTargetTypeFoe);
    ASSERT_NE(skill, nullptr);
    Character* elder = Spawn(kBear, Vec3(13, 0, 10));
    ASSERT_NE(elder, nullptr);
    const uint32_t id = elder->GetObjectId();
    // The bear is entered as the ally under the cursor, not as an enemy, which is what makes the
    // foe skill refuse it.
    controller->SetCombatAlly(id);
    uint32_t target = id;
    EXPECT_FALSE(controller->SendSkillAction(*hero, false, false, skill->GetObjectId(), At(13, 10), target));
    EXPECT_EQ(State(), "LongIdle");

    target = id;
    // With the key held the skill is aimed at the ground point instead. The target id is zeroed,
    // no enemy is set, and (13, 10) becomes the point of interest.
    EXPECT_TRUE(controller->SendSkillAction(*hero, true, false, skill->GetObjectId(), At(13, 10), target));
    EXPECT_EQ(target, 0u);
    EXPECT_EQ(State(), "UseSkill");
    EXPECT_EQ(controller->GetCurrentEnemy(), 0u);
    EXPECT_EQ(controller->GetCurrentPointOfInterest(), At(13, 10));
}

TEST_F(PlayerRequestTest, AnInstantSelfBuffQueuesOneActivationAndChangesNoState)
{
    ScriptedPlayerSkill* buff = GiveSkill(SkillTargetTypeSelf);
    ASSERT_NE(buff, nullptr);
    buff->SetSkillKind(Skill::Skill_TypeInstantCast);
    uint32_t target = 0;
    EXPECT_TRUE(controller->SendSkillAction(*hero, true, false, buff->GetObjectId(), hero->GetPathPosition(), target));
    // An instant cast skips the UseSkill state, so the hero's current state is not interrupted.
    EXPECT_EQ(State(), "LongIdle");
    const auto activations = hero->Commands<ActivateSkillConfigCmd>();
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0]->targetId, hero->GetObjectId());
    // The command carries the skill's reference number from the hero's skill manager, not its
    // object id.
    EXPECT_EQ(activations[0]->skillNumber, hero->GetSkillManager().GetSkillReferenceNumber(buff->GetObjectId()));
    EXPECT_EQ(activations[0]->callbackPoint, "End");
    // The activation is only queued at this point; the skill itself has not been started.
    EXPECT_TRUE(buff->starts.empty());
}

// The hero speaks of a cooldown or lack of mana only when nothing else
// will be used instead, and once per skill.
TEST_F(PlayerRequestTest, UnusableSkillsAreVoicedOnlyWithoutAFallback)
{
    ScriptedPlayerSkill* skill = GiveSkill(SkillTargetTypeNone);
    ASSERT_NE(skill, nullptr);
    struct Case
    {
        const char* name;
        Skill_UseQuery why;
        bool fallsBack;
        int voices;
    };
    // The first two rows differ only in the fallback flag, and that alone silences the cue. A
    // missing level is never voiced, even with no fallback.
    const Case cases[] = {{"cooling down", Skill_UseQueryCooldown, false, 1},
                          {"cooling down, falls back", Skill_UseQueryCooldown, true, 0},
                          {"no mana", Skill_UseQueryLowMana, false, 1},
                          {"no level", Skill_UseQueryNoLevel, false, 0}};
    for (const Case& c : cases) {
        // A skill is voiced once, and every row uses the same skill, so without this reset the
        // later rows would stay silent.
        hero->ResetSkillVox();
        // Past the gap the hero keeps between any two skill cues.
        StepFrames(1, 3001);
        // The count is compared as a difference, so cues from earlier rows do not matter.
        const int before = hero->GetSkillVoxCount();
        skill->SetUnusableBecause(c.why);
        skill->SetFallsBackWhenCoolingDown(c.fallsBack);
        uint32_t target = 0;
        EXPECT_FALSE(controller->SendSkillAction(*hero, true, false, skill->GetObjectId(), At(12, 10), target))
            << c.name;
        EXPECT_EQ(hero->GetSkillVoxCount() - before, c.voices) << c.name;
        EXPECT_EQ(State(), "LongIdle") << c.name;
    }
}

TEST_F(PlayerRequestTest, AnNpcIsTalkedToFromNearAndWalkedToFromAfar)
{
    struct Case
    {
        const char* name;
        Vec3 at;
        const char* state;
    };
    // The NPC stands 3.5 units away in the first row and 8 in the second, so the talking distance
    // lies between them.
    const Case cases[] = {{"near", Vec3(13.5f, 0, 10), "TalkToNpc"}, {"far", Vec3(18, 0, 10), "MoveToNpc"}};
    for (const Case& c : cases) {
        Reset();
        Character* elder = Spawn(kElder, c.at);
        ASSERT_NE(DynamicCast<Npc>(elder), nullptr);
        uint32_t target = elder->GetObjectId();
        EXPECT_FALSE(Click(elder->GetPathPosition(), target)) << c.name;
        EXPECT_EQ(State(), c.state) << c.name;
        // The NPC is recorded as the current ally in both rows, so the walking state knows whom it
        // is heading for.
        EXPECT_EQ(controller->GetCurrentAlly(), elder->GetObjectId()) << c.name;
        world.RemoveEntity(elder);
    }
}

// Reach is the hero's extents, the item's and 1; a move point within 6 of
// the item more is walked to; a quest item is fetched from anywhere.
TEST_F(PlayerRequestTest, ItemsArePickedUpInReachFetchedNearbyAndQuestItemsFromAnywhere)
{
    struct Case
    {
        const char* name;
        const char* record;
        float x;
        bool held;
        const char* state;
    };
    // Reach here is 0.5 for the hero, 0.25 for the pebble and 1, which makes 1.75. At x 11.5 the
    // pebble is 1.5 away and is picked up on the spot; at 15 it is 5 away and is walked to. The
    // last row is in reach again, so only the held button can explain its Idle.
    const Case cases[] = {
        {"in reach", kPebble, 11.5f, false, "PickupItem"},
        {"nearby", kPebble, 15.0f, false, "MoveToItem"},
        {"held button", kPebble, 11.5f, true, "Idle"},
    };
    for (const Case& c : cases) {
        Reset();
        Item* item = PlaceItem(c.record, c.x, 10);
        ASSERT_NE(item, nullptr) << c.name;
        uint32_t target = item->GetObjectId();
        EXPECT_FALSE(Click(At(c.x, 10), target, c.held)) << c.name;
        EXPECT_EQ(State(), c.state) << c.name;
        // A refused pick-up sets no item, so the ally slot, which carries the item's id, is
        // checked only for the other rows.
        if (std::string(c.state) != "Idle") {
            EXPECT_EQ(controller->GetCurrentAlly(), item->GetObjectId()) << c.name;
        }
        world.RemoveEntity(item);
    }
}

// Behind a wall: the walk goes as far as the floor allows. An item off the
// floor is given up, unless a quest asks for it: then the hero reaches for it.
TEST_F(PlayerRequestTest, UnreachablePointsFallBackToTheFurthestPointOnTheWay)
{
    ClearFloor();
    // The predicate ignores its second argument, so column 4 is blocked along its whole length.
    // The hero at x 10 has no way round to the click at x 2.
    ASSERT_NO_FATAL_FAILURE(BuildFloor([](int x, int) { return x == 4; }));
    EXPECT_TRUE(ClickGround(2, 10));
    ASSERT_EQ(State(), "MoveTo");
    // A reference into the controller, so it is checked before the loop below, where Reset and new
    // clicks change the point behind it.
    const WorldVec3& goal = controller->GetCurrentPointOfInterest();
    EXPECT_NE(goal.GetRegion(), nullptr);
    // The goal must lie on the hero's side of the wall, yet more than one unit from its start at x
    // 10, so that a real walk is made.
    EXPECT_GT(goal.GetRegionPosition().x, 4.5f);
    EXPECT_LT(goal.GetRegionPosition().x, 9.0f);

    struct Case
    {
        const char* name;
        const char* record;
        const char* state;
    };
    // Both items lie at the same spot off the floor, so only their class decides. The relic goes
    // straight to PickupItem with no walking state before it.
    const Case cases[] = {{"pebble", kPebble, "Idle"}, {"quest item", kRelic, "PickupItem"}};
    for (const Case& c : cases) {
        Reset();
        Item* item = PlaceItem(c.record, 40.0f, 10);
        ASSERT_NE(item, nullptr) << c.name;
        uint32_t target = item->GetObjectId();
        EXPECT_FALSE(Click(At(40.0f, 10), target)) << c.name;
        EXPECT_EQ(State(), c.state) << c.name;
        world.RemoveEntity(item);
    }

    // An NPC off the floor is not walked to, not even part of the way: the click does nothing.
    Reset();
    Character* elder = Spawn(kElder, Vec3(40.0f, 0, 10));
    ASSERT_NE(DynamicCast<Npc>(elder), nullptr);
    uint32_t target = elder->GetObjectId();
    EXPECT_FALSE(Click(elder->GetPathPosition(), target));
    EXPECT_EQ(State(), "Idle");
    world.RemoveEntity(elder);
}

TEST_F(PlayerRequestTest, AFixedItemIsUsedFromNearAndWalkedToFromAfar)
{
    // The wells below are added to the world by hand, so the test mounts it itself, as PlaceItem
    // does for items.
    Mount();
    struct Case
    {
        const char* name;
        float x;
        const char* state;
    };
    // The wells stand 0.3 and 6 units from the hero, one on each side of the distance at which it
    // has to walk.
    const Case cases[] = {{"near", 10.3f, "UseFixedItem"}, {"far", 16.0f, "MoveToFixedItem"}};
    for (const Case& c : cases) {
        Reset();
        // Creating the object does not place it. It can be clicked only after the world has taken
        // it at the given coordinates.
        auto* well = ObjectManager::Get()->CreateObjectFromFile<FixedItem>(kWell);
        ASSERT_NE(well, nullptr);
        ASSERT_TRUE(world.AddEntity(well, WorldCoords(region, Coords::FromOrigin(Vec3(c.x, 0, 10))), true));
        uint32_t target = well->GetObjectId();
        EXPECT_FALSE(Click(At(c.x, 10), target)) << c.name;
        EXPECT_EQ(State(), c.state) << c.name;
        world.RemoveEntity(well);
    }
}

TEST_F(PlayerRequestTest, ItemPetAndRelicUsesQueueTheirCommands)
{
    // Item and relic uses refuse a zero id, and for a relic either id being zero is enough. The
    // other ids are arbitrary numbers that the test made no items for, and the commands simply
    // carry them.
    EXPECT_FALSE(controller->UseItem(0, true));
    EXPECT_TRUE(controller->UseItem(41, true));
    // Unlike the uses around it, a release with id zero is accepted and queues its command.
    EXPECT_TRUE(controller->ReleasePet(0));
    EXPECT_FALSE(controller->UseRelic(0, 7));
    EXPECT_FALSE(controller->UseRelic(7, 0));
    EXPECT_TRUE(controller->UseRelic(7, 8));
    const auto uses = hero->Commands<UseItemConfigCmd>();
    // Exactly one, so the refused call left nothing in the log.
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0]->itemId, 41u);
    EXPECT_TRUE(uses[0]->destroy);
    EXPECT_EQ(hero->Commands<ReleasePetConfigCmd>().size(), 1u);
    const auto relics = hero->Commands<UseRelicConfigCmd>();
    ASSERT_EQ(relics.size(), 1u);
    EXPECT_EQ(relics[0]->relicId, 7u);
    EXPECT_EQ(relics[0]->itemId, 8u);
    // Stunned, the hero still uses a relic.
    controller->BeginStun();
    EXPECT_EQ(State(), "Stunned");
    EXPECT_TRUE(controller->UseRelic(9, 10));
    // The log has not been cleared since the first relic, so the second use brings the count to
    // two.
    EXPECT_EQ(hero->Commands<UseRelicConfigCmd>().size(), 2u);
}

// A quest's use-skill order aims at the character its location names as it
// stands in the world; nothing is made from the record for it.
TEST_F(PlayerRequestTest, AQuestSkillOrderAimsAtThePlacedCharacterAndMakesNothing)
{
    ScriptedPlayerSkill* skill = GiveSkill(SkillTargetTypeNone, false);
    ASSERT_NE(skill, nullptr);
    Character* elder = Spawn(kElder, Vec3(14, 0, 12));
    ASSERT_NE(elder, nullptr);
    struct Case
    {
        const char* name;
        std::string location;
        WorldVec3 point;
    };
    // The second row names the same record with backslashes and other letter case and must find
    // the same character. The third names nobody who is placed, so the order falls back to the
    // hero's own position.
    const Case cases[] = {{"placed", kElder, elder->GetPathPosition()},
                          {"placed, other spelling", "records\\creatures\\ELDER.dbr", elder->GetPathPosition()},
                          {"nowhere", "Records/Creatures/Nobody.dbr", hero->GetPathPosition()}};
    for (const Case& c : cases) {
        Reset();
        // Fetched anew in each row, because the order below moves the controller to another state.
        // The order is given to the state, not to the controller.
        auto* state = dynamic_cast<ControllerPlayerState*>(controller->GetExecutingState());
        ASSERT_NE(state, nullptr);
        // Spawning a character from the record to learn its position would raise this count, so an
        // equal count afterwards shows that the placed one was used.
        const unsigned before = ObjectManager::Get()->GetNumObjects();
        std::string location = c.location;
        state->QuestCommandUseSkill(skill->GetObjectId(), 0, location);
        EXPECT_EQ(ObjectManager::Get()->GetNumObjects(), before) << c.name;
        // The elder is about 4.5 units away, 4 across and 2 along, and the skill is still used
        // from where the hero stands, with no walk first.
        EXPECT_EQ(State(), "UseSkill") << c.name;
        EXPECT_EQ(controller->GetCurrentPointOfInterest(), c.point) << c.name;
    }
}

} // namespace
} // namespace GAME
