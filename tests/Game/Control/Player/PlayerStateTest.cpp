#include <string>

#include <gtest/gtest.h>

#include "Engine/Core/Name.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/Player/ControllerPlayerStates.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Control/Player/PlayerControlFixture.h"

namespace GAME {
namespace {

class PlayerStateTest : public PlayerControlTest
{
protected:
    // Frames until the state is another than `from`, at most `limit`.
    void RunWhile(const std::string& from, int limit = 200)
    {
        for (int i = 0; i < limit && State() == from; ++i)
            StepFrames(1, 33);
    }
    // Attacks started, or waiting their turn behind the running one.
    size_t AttacksIssued(const ScriptedPlayerSkill& skill) const
    {
        const bool waiting = dynamic_cast<const AttackAction*>(controller->PeekQueuedAction()) != nullptr ||
                             dynamic_cast<const AttackAction*>(controller->PeekPendingAction()) != nullptr;
        return skill.starts.size() + (waiting ? 1 : 0);
    }
    void End() { controller->HandleEvent(Name::Create("End")); }
};

// Start-up, long idle, a click, the walk and the rest at its end.
TEST_F(PlayerStateTest, AClickWalksTheHeroThereAndItRestsOnArrival)
{
    EXPECT_EQ(State(), "LongIdle");
    EXPECT_TRUE(ClickGround(15, 10));
    EXPECT_EQ(State(), "MoveTo");
    RunWhile("MoveTo");
    EXPECT_EQ(State(), "Idle");
    EXPECT_NEAR(hero->GetPathPosition().GetRegionPosition().x, 15.0f, 0.6f);
    EXPECT_NEAR(hero->GetPathPosition().GetRegionPosition().z, 10.0f, 0.6f);
    // Rested long enough, the hero idles at length.
    RunWhile("Idle", 400);
    EXPECT_EQ(State(), "LongIdle");
}

// Clicks almost straight ahead only change where the walk ends, once the
// hero is nearly there; a click aside turns at once.
TEST_F(PlayerStateTest, ClicksAheadWhileWalkingWaitAndClicksAsideTurnAtOnce)
{
    auto* walking = dynamic_cast<ControllerPlayerStateMoveTo*>(controller->GetState("MoveTo"));
    ASSERT_NE(walking, nullptr);
    ASSERT_TRUE(ClickGround(15, 10));
    ASSERT_EQ(State(), "MoveTo");
    ASSERT_TRUE(ClickGround(19, 10.2f));
    EXPECT_EQ(walking->GetPendingPoint(), At(19, 10.2f));
    EXPECT_EQ(controller->GetCurrentPointOfInterest(), At(15, 10));
    // The pending point is taken near the end of the first walk.
    for (int i = 0; i < 200 && controller->GetCurrentPointOfInterest() == At(15, 10); ++i)
        StepFrames(1, 33);
    EXPECT_EQ(controller->GetCurrentPointOfInterest(), At(19, 10.2f));
    EXPECT_GT((At(15, 10) - hero->GetPathPosition()).Length(), 0.5f) << "before the first goal";
    EXPECT_LT((At(15, 10) - hero->GetPathPosition()).Length(), 2.6f) << "less than 2.5 left";
    RunWhile("MoveTo");
    EXPECT_NEAR(hero->GetPathPosition().GetRegionPosition().x, 19.0f, 0.6f);

    ASSERT_TRUE(ClickGround(10, 10));
    StepFrames(2, 33);
    ASSERT_TRUE(ClickGround(15, 3));
    EXPECT_EQ(controller->GetCurrentPointOfInterest(), At(15, 3));
    EXPECT_EQ(walking->GetPendingPoint().GetRegion(), nullptr);
}

// Walk to the monster, strike; "End" of a swing still running keeps the
// state, a finished one rests.
TEST_F(PlayerStateTest, AFarMonsterIsWalkedToThenStruck)
{
    ScriptedPlayerSkill* skill = GiveSkill(SkillTargetTypeFoe);
    ASSERT_NE(skill, nullptr);
    Character* goblin = Spawn(kGoblin, Vec3(16, 0, 10));
    ASSERT_NE(goblin, nullptr);
    controller->SetCombatEnemy(goblin->GetObjectId());
    uint32_t target = goblin->GetObjectId();
    Click(goblin->GetPathPosition(), target);
    ASSERT_EQ(State(), "MoveToUseSkill");
    EXPECT_TRUE(skill->starts.empty());
    RunWhile("MoveToUseSkill");
    ASSERT_EQ(State(), "UseSkill");
    ASSERT_EQ(skill->starts.size(), 1u);
    EXPECT_EQ(skill->starts[0].target, goblin->GetObjectId());
    EXPECT_LT((hero->GetPathPosition() - goblin->GetPathPosition()).Length(), 3.0f);

    hero->SetActionState(Character_ActionStateAttack);
    End();
    EXPECT_EQ(State(), "UseSkill");
    hero->SetActionState(Character_ActionStateIdle);
    End();
    EXPECT_EQ(State(), "Idle");
}

TEST_F(PlayerStateTest, AHeldButtonRepeatsOnlyRepeatableSkillsAndOnlyAfterTheDelay)
{
    for (const bool repeats : {true, false}) {
        controller->ClearTarget();
        ScriptedPlayerSkill* skill = GiveSkill(SkillTargetTypeFoe);
        ASSERT_NE(skill, nullptr);
        skill->SetRepeats(repeats);
        Character* goblin = Spawn(kGoblin, Vec3(11, 0, 10));
        ASSERT_NE(goblin, nullptr);
        const uint32_t id = goblin->GetObjectId();
        controller->SetCombatEnemy(id);
        uint32_t target = id;
        Click(goblin->GetPathPosition(), target);
        ASSERT_EQ(State(), "UseSkill");
        ASSERT_EQ(AttacksIssued(*skill), 1u);
        target = id;
        Click(goblin->GetPathPosition(), target, true);
        EXPECT_EQ(AttacksIssued(*skill), 1u) << "within the delay";
        StepFrames(8, 33);
        target = id;
        Click(goblin->GetPathPosition(), target, true);
        EXPECT_EQ(AttacksIssued(*skill), repeats ? 2u : 1u) << (repeats ? "repeatable" : "not repeatable");
        world.RemoveEntity(goblin);
    }
}

TEST_F(PlayerStateTest, AClickOnAnotherMonsterStrikesAtOnce)
{
    ScriptedPlayerSkill* skill = GiveSkill(SkillTargetTypeFoe);
    ASSERT_NE(skill, nullptr);
    Character* first = Spawn(kGoblin, Vec3(11, 0, 10));
    Character* second = Spawn(kGoblin, Vec3(10, 0, 11));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    for (Character* goblin : {first, second}) {
        controller->SetCombatEnemy(goblin->GetObjectId());
        uint32_t target = goblin->GetObjectId();
        Click(goblin->GetPathPosition(), target);
    }
    EXPECT_EQ(AttacksIssued(*skill), 2u);
    EXPECT_EQ(controller->GetCurrentEnemy(), second->GetObjectId());
}

// Clicks on a foe being struck wait as one blow at most, the newest; a walk
// takes back what they asked: no blow is struck after it.
TEST_F(PlayerStateTest, ClicksOnAFoeBeingStruckQueueOneBlowAndAWalkTakesItBack)
{
    ScriptedPlayerSkill* skill = GiveSkill(SkillTargetTypeFoe);
    ASSERT_NE(skill, nullptr);
    Character* goblin = Spawn(kGoblin, Vec3(11, 0, 10));
    ASSERT_NE(goblin, nullptr);
    const uint32_t id = goblin->GetObjectId();
    controller->SetCombatEnemy(id);
    uint32_t target = id;
    Click(goblin->GetPathPosition(), target);
    ASSERT_EQ(State(), "UseSkill");
    ASSERT_EQ(skill->starts.size(), 1u);
    for (int click = 0; click < 5; ++click) {
        StepFrames(3, 33);
        controller->SetCombatEnemy(id);
        target = id;
        Click(goblin->GetPathPosition(), target);
        EXPECT_LE(AttacksIssued(*skill), static_cast<size_t>(click) + 2) << "a click asks one blow at most";
    }
    const size_t struck = skill->starts.size();
    EXPECT_TRUE(ClickGround(15, 14));
    EXPECT_EQ(controller->PeekQueuedAction(), nullptr);
    EXPECT_EQ(controller->PeekPendingAction(), nullptr);
    for (int frame = 0; frame < 60; ++frame) {
        StepFrames(1, 33);
        if (CharacterActionHandler* handler = hero->GetActionHandler(); handler != nullptr && handler->IsActive())
            hero->AnimationCallback(0, Name::Create("End"));
    }
    EXPECT_EQ(skill->starts.size(), struck) << "no blow after the walk";
    EXPECT_NE(State(), "UseSkill");
}

// A click on the next thing while the hero still bends for the last waits
// its turn: the end of the last pick-up's motion is not the end of the next.
TEST_F(PlayerStateTest, AClickDuringAPickUpIsTakenOnceThePickUpEnds)
{
    static constexpr const char* kWell = "Records/Objects/Well.dbr";
    records.Record(kWell, {{"Class", std::string("FixedItem")}});
    struct Case
    {
        const char* name;
        bool fixed;
        const char* state;
        CharacterActionType action;
        // Where the hero is once the next action's own motion has ended (a use has none).
        const char* after;
    };
    const Case cases[] = {
        {"another item", false, "PickupItem", CharacterActionTypePickUp, "Idle"},
        {"a fixed item", true, "UseFixedItem", CharacterActionTypeUse, "UseFixedItem"},
    };
    hero->GetAnimationSet()->AddAnimation(AnimationSet_TypePickup, "anim.anm", 1.0f, 100.0f, "");
    for (const Case& c : cases) {
        Item* first = PlaceItem(kPebble, 11, 10);
        ASSERT_NE(first, nullptr) << c.name;
        Entity* next = nullptr;
        if (c.fixed) {
            next = ObjectManager::Get()->CreateObjectFromFile<FixedItem>(kWell);
            ASSERT_TRUE(next != nullptr &&
                        world.AddEntity(next, WorldCoords(region, Coords::FromOrigin(Vec3(10.3f, 0, 10))), true));
        } else {
            next = PlaceItem(kPebble, 10.5f, 10.5f);
            ASSERT_NE(next, nullptr) << c.name;
        }
        uint32_t target = first->GetObjectId();
        Click(At(11, 10), target);
        ASSERT_EQ(State(), "PickupItem") << c.name;
        CharacterActionHandler* handler = hero->GetActionHandler();
        ASSERT_TRUE(handler != nullptr && handler->IsActive()) << c.name;
        ASSERT_EQ(handler->GetActionType(), CharacterActionTypePickUp) << c.name;

        target = next->GetObjectId();
        Click(next->GetCoords().GetOrigin(), target);
        EXPECT_EQ(State(), c.state) << c.name;
        EXPECT_EQ(controller->GetCurrentAlly(), next->GetObjectId()) << c.name;
        // The first pick-up's motion ends: the next action follows it.
        hero->AnimationCallback(0, Name::Create("End"));
        EXPECT_EQ(State(), c.state) << c.name << ": the click was dropped";
        StepFrames(1, 33);
        EXPECT_EQ(handler->GetActionType(), c.action) << c.name;
        EXPECT_EQ(controller->GetCurrentAlly(), next->GetObjectId()) << c.name;
        if (handler->IsActive())
            hero->AnimationCallback(0, Name::Create("End"));
        EXPECT_EQ(State(), c.after) << c.name;

        controller->SetState("Idle", ControllerAIStateData());
        world.RemoveEntity(next);
        world.RemoveEntity(first);
    }
}

// A click on the ground on the way to an item turns the hero there; one
// while it still bends for the item is a walk that waits its turn: once the
// pick-up's motion ends the hero goes there.
TEST_F(PlayerStateTest, AClickOnTheGroundOnTheWayToAnItemOrDuringItsPickUpWalksThere)
{
    hero->GetAnimationSet()->AddAnimation(AnimationSet_TypePickup, "anim.anm", 1.0f, 100.0f, "");
    struct Case
    {
        const char* name;
        float itemX;
        // The state the hero is in when the ground is clicked.
        const char* state;
    };
    const Case cases[] = {{"on the way", 15, "MoveToItem"}, {"bending for it", 11, "PickupItem"}};
    for (const Case& c : cases) {
        controller->SetState("Idle", ControllerAIStateData());
        hero->SetPathPosition(At(10, 10));
        Item* pebble = PlaceItem(kPebble, c.itemX, 10);
        ASSERT_NE(pebble, nullptr) << c.name;
        uint32_t target = pebble->GetObjectId();
        Click(At(c.itemX, 10), target);
        if (std::string(c.state) == "MoveToItem")
            StepFrames(3, 33);
        ASSERT_EQ(State(), c.state) << c.name;

        EXPECT_TRUE(ClickGround(8, 15)) << c.name;
        // A motion plays on for a few frames before it ends.
        StepFrames(3, 33);
        if (CharacterActionHandler* handler = hero->GetActionHandler();
            handler != nullptr && handler->IsActive() && handler->GetActionType() == CharacterActionTypePickUp)
            hero->AnimationCallback(0, Name::Create("End"));
        for (int i = 0; i < 300 && (At(8, 15) - hero->GetPathPosition()).Length() > 0.6f; ++i)
            StepFrames(1, 33);
        EXPECT_NEAR(hero->GetPathPosition().GetRegionPosition().x, 8.0f, 0.6f) << c.name << ": the walk was dropped";
        EXPECT_NEAR(hero->GetPathPosition().GetRegionPosition().z, 15.0f, 0.6f) << c.name << ": the walk was dropped";
        if (std::string(c.state) == "MoveToItem") {
            EXPECT_TRUE(pebble->IsInWorld()) << c.name << ": the walk took the hero away before it took the item";
        }
        world.RemoveEntity(pebble);
    }
}

// A stun ends the walk to an item; the hero rests after it and the stun is
// released once, on the way out.
TEST_F(PlayerStateTest, AStunEndsAWalkAndIsReleasedOnTheWayOut)
{
    Item* pebble = PlaceItem(kPebble, 15, 10);
    ASSERT_NE(pebble, nullptr);
    uint32_t target = pebble->GetObjectId();
    Click(At(15, 10), target);
    ASSERT_EQ(State(), "MoveToItem");
    controller->BeginStun();
    EXPECT_EQ(State(), "Stunned");
    controller->BeginStun();
    EXPECT_TRUE(ClickGround(3, 3));
    EXPECT_EQ(State(), "Stunned");
    EXPECT_TRUE(hero->Commands<ReleaseStunConfigCmd>().empty());
    controller->EndStun();
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(hero->Commands<ReleaseStunConfigCmd>().size(), 1u);
}

// Trapped, the hero strikes only what it reaches, returns to the trap after
// the swing, and the trap is released once, when it ends.
TEST_F(PlayerStateTest, ATrappedHeroStrikesOnlyWhatItReaches)
{
    ScriptedPlayerSkill* skill = GiveSkill(SkillTargetTypeFoe);
    ASSERT_NE(skill, nullptr);
    Character* far = Spawn(kGoblin, Vec3(17, 0, 10));
    Character* near = Spawn(kGoblin, Vec3(11, 0, 10));
    ASSERT_TRUE(far != nullptr && near != nullptr);
    controller->BeginTrap();
    ASSERT_EQ(State(), "Trapped");

    controller->SetCombatEnemy(far->GetObjectId());
    uint32_t target = far->GetObjectId();
    EXPECT_FALSE(controller->SendSkillAction(*hero, false, false, skill->GetObjectId(), far->GetPathPosition(), target));
    EXPECT_EQ(State(), "Trapped");
    EXPECT_FALSE(ClickGround(3, 3) && State() != "Trapped");

    controller->SetCombatEnemy(near->GetObjectId());
    target = near->GetObjectId();
    EXPECT_TRUE(controller->SendSkillAction(*hero, false, false, skill->GetObjectId(), near->GetPathPosition(), target));
    EXPECT_EQ(State(), "UseSkillWhileTrapped");
    EXPECT_EQ(skill->starts.size(), 1u);
    End();
    EXPECT_EQ(State(), "Trapped");
    EXPECT_TRUE(hero->Commands<ReleaseTrapConfigCmd>().empty());
    controller->EndTrap();
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(hero->Commands<ReleaseTrapConfigCmd>().size(), 1u);
}

// A hero that comes into the game dead takes nothing until it respawns.
TEST_F(PlayerStateTest, AHeroLoadedDeadRefusesEverythingUntilItRespawns)
{
    hero->SetLifeState(Character_LifeStateDead);
    hero->SetIsControllingCharacter(true);
    controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(controller, nullptr);
    controller->Update(16);
    ASSERT_EQ(State(), "Dead");
    ScriptedPlayerSkill* skill = GiveSkill(SkillTargetTypeNone);
    ASSERT_NE(skill, nullptr);
    uint32_t target = 0;
    EXPECT_FALSE(controller->SendSkillAction(*hero, true, false, skill->GetObjectId(), At(12, 10), target));
    EXPECT_FALSE(controller->UseItem(5, true));
    EXPECT_FALSE(controller->ReleasePet(5));
    EXPECT_FALSE(controller->UseRelic(5, 6));
    controller->BeginStun();
    EXPECT_EQ(State(), "Dead");
    EXPECT_TRUE(hero->commands.empty());

    controller->RespawnMe();
    EXPECT_EQ(State(), "Respawning");
    // The respawn action brings the hero back at its respawn point.
    EXPECT_EQ(hero->GetLifeState(), Character_LifeStateAlive);
    End();
    EXPECT_EQ(State(), "Idle");
}

} // namespace
} // namespace GAME
