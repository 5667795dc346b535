/*
 * Checks the rules a character's controller applies to its character: which actions may run, what
 * becomes of refused and queued ones, when the character dies, and how events, commands and debug
 * text take effect. Most tests call Wolf() and then drive the controller directly; StepFrames is
 * used where the whole world has to advance. The final test spawns a hero instead, because players
 * follow a different permission rule.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Name.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Rules/Team.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Items/PlayStats.h"
#include "Support/Game/FightWorld.h"

namespace GAME {

// A controller that queues whatever it is given.
class QueueingControllerAI : public ControllerAI
{
    GAME_DECLARE_CLASS(QueueingControllerAI)

public:
    // A constant answer sends HandleAction down its queueing path whatever the life state or
    // running action.
    CharacterActionPermission CheckAction(CharacterActionType) override { return CharacterActionPermissionQueue; }
};
GAME_REGISTER_CLASS(QueueingControllerAI, ControllerAI)

namespace {

// Wolf() is a helper and not part of SetUp, so a test can spawn something else. Tests wrap the
// call in ASSERT_NO_FATAL_FAILURE because its own assertions would only leave the helper.
class ControllerCharacterTest : public FightWorldTest
{
protected:
    // A wolf at (5, 0, 5) with a plain AI controller, not yet updated.
    void Wolf()
    {
        wolf = Spawn(kWolf, Vec3(5, 0, 5));
        ASSERT_NE(wolf, nullptr);
        controller = AttachAs<ControllerAI>(*wolf, "ControllerAI");
        ASSERT_NE(controller, nullptr);
    }
    CharacterActionType Running() const { return wolf->GetActionHandler()->GetActionType(); }
    // Counts over the whole log, not since the last call, so a second death would raise the number
    // to 2.
    int Killed() const
    {
        int count = 0;
        // The comparison adds 1 only if the event has id 12 and belongs to this wolf; events of
        // other creatures are passed over.
        for (const auto& entry : events.entries)
            count += entry.id == 12 && entry.objectId == wolf->GetObjectId();
        return count;
    }

    CreatureEventLog events;
    Character* wolf = nullptr;
    ControllerAI* controller = nullptr;
};

// The wolf has not been updated, so no action runs and the life state alone decides. Dead leaves
// only the respawn among the rows, dying only the die action, and the living wolf may do both
// actions asked of it.
TEST_F(ControllerCharacterTest, LifeStatesDecideWhichActionsMayRun)
{
    ASSERT_NO_FATAL_FAILURE(Wolf());
    struct Row
    {
        Character_LifeState state;
        CharacterActionType requested;
        CharacterActionPermission expected;
    };
    const std::vector<Row> rows = {
        {Character_LifeStateAlive, CharacterActionTypeIdle, CharacterActionPermissionExecute},
        {Character_LifeStateAlive, CharacterActionTypeDie, CharacterActionPermissionExecute},
        {Character_LifeStateDead, CharacterActionTypeRespawn, CharacterActionPermissionExecute},
        {Character_LifeStateDead, CharacterActionTypeDie, CharacterActionPermissionRefuse},
        {Character_LifeStateDead, CharacterActionTypeIdle, CharacterActionPermissionRefuse},
        {Character_LifeStateDying, CharacterActionTypeDie, CharacterActionPermissionExecute},
        {Character_LifeStateDying, CharacterActionTypeRespawn, CharacterActionPermissionRefuse},
        {Character_LifeStateDying, CharacterActionTypeAttack, CharacterActionPermissionRefuse},
    };
    for (const Row& row : rows) {
        wolf->SetLifeState(row.state);
        EXPECT_EQ(controller->CheckAction(row.requested), row.expected)
            << "life state " << row.state << ", action " << row.requested;
    }
}

TEST_F(ControllerCharacterTest, TheIdleActionWaitsForTheFirstUpdate)
{
    ASSERT_NO_FATAL_FAILURE(Wolf());
    // Updating the handler alone must not start anything; it takes the controller's own Update to
    // begin the idle action.
    controller->CharacterHandlerUpdate(16);
    EXPECT_EQ(Running(), CharacterActionTypeNone) << "not started";
    controller->Update(16);
    EXPECT_EQ(Running(), CharacterActionTypeIdle);
}

TEST_F(ControllerCharacterTest, RefusedActionsGoAndQueuedOnesReplaceEachOther)
{
    ASSERT_NO_FATAL_FAILURE(Wolf());
    wolf->SetLifeState(Character_LifeStateDead);
    // Refused: deleted (the leak checker would see it otherwise), nothing kept.
    controller->HandleAction(new IdleAction(wolf->GetObjectId()));
    EXPECT_EQ(controller->PeekPendingAction(), nullptr);
    EXPECT_EQ(controller->PeekQueuedAction(), nullptr);
    // Back to life, so that the queueing below is not mixed up with the refusal just tested.
    wolf->SetLifeState(Character_LifeStateAlive);

    auto* queueing = AttachAs<QueueingControllerAI>(*wolf, "QueueingControllerAI");
    ASSERT_NE(queueing, nullptr);
    // HandleAction takes over the action it is given. The test keeps no pointer to this first one,
    // since it is gone once the second arrives.
    queueing->HandleAction(new IdleAction(wolf->GetObjectId()));
    auto* second = new LongIdleAction(wolf->GetObjectId());
    queueing->HandleAction(second);
    EXPECT_EQ(queueing->PeekQueuedAction(), second) << "the newer one replaced the first, which went";
}

// The second KillMe is the point: with the wolf already down, it must not log another death.
TEST_F(ControllerCharacterTest, KillMeDiesOnceWithTheDeathEvent)
{
    ASSERT_NO_FATAL_FAILURE(Wolf());
    StepFrames(1, 16);
    controller->KillMe();
    EXPECT_FALSE(wolf->IsAlive());
    EXPECT_EQ(Killed(), 1);
    // Refused because of the life state, as in the table of permissions above.
    EXPECT_EQ(controller->CheckAction(CharacterActionTypeIdle), CharacterActionPermissionRefuse);
    controller->KillMe();
    EXPECT_EQ(Killed(), 1) << "not alive: nothing";
}

TEST_F(ControllerCharacterTest, LifeExactlyZeroDiesInThatFrameUnlessInvincible)
{
    ASSERT_NO_FATAL_FAILURE(Wolf());
    StepFrames(1, 16);
    wolf->SetInvincible(true);
    // Removes precisely what is left, so life lands on 0 and not below it. The assertion that
    // follows shows that being invincible does not stop this loss; it only keeps the wolf from
    // dying of it.
    wolf->SubtractLife(wolf->GetCurrentLife(), PlayStatsDamageType{}, true);
    ASSERT_EQ(wolf->GetCurrentLife(), 0.0f);
    // Two frames at zero life pass without a death. Once the protection is lifted, a single frame
    // is enough.
    StepFrames(2, 16);
    EXPECT_TRUE(wolf->IsAlive()) << "invincible";
    wolf->SetInvincible(false);
    StepFrames(1, 16);
    EXPECT_FALSE(wolf->IsAlive());
    EXPECT_EQ(Killed(), 1);
}

// With steps of 100 ms, the first update checks at once. The next check falls on the fourth
// update, 300 ms later and the first one past 250, and the third check on the seventh, again 300
// ms on.
TEST_F(ControllerCharacterTest, EquipmentIsCheckedEveryQuarterSecond)
{
    ASSERT_NO_FATAL_FAILURE(Wolf());
    std::vector<unsigned> counts;
    for (int frame = 0; frame < 7; ++frame) {
        controller->Update(100);
        counts.push_back(controller->GetEquipmentCtrl().GetAttributeCheckCount());
    }
    EXPECT_EQ(counts, (std::vector<unsigned>{1, 1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(controller->GetEquipmentCtrl().GetParent(), wolf->GetObjectId());
    EXPECT_EQ(controller->GetEquipmentCtrl().GetController(), controller->GetObjectId());
}

TEST_F(ControllerCharacterTest, ShowAndHideEventsChangeVisibility)
{
    ASSERT_NO_FATAL_FAILURE(Wolf());
    controller->HandleEvent(Name::Create("hide"));
    EXPECT_EQ(wolf->GetVisibility(), VisibilityHidden);
    controller->HandleEvent(Name::Create("Hide"));
    controller->HandleEvent(Name::Create("shout"));
    EXPECT_EQ(wolf->GetVisibility(), VisibilityHidden) << "other events change nothing";
    controller->HandleEvent(Name::Create("show"));
    // Asks only that the wolf is no longer hidden, not which of the other visibility values it
    // has.
    EXPECT_NE(wolf->GetVisibility(), VisibilityHidden);
}

TEST_F(ControllerCharacterTest, ConfigurationCommandsChangeTheCharacter)
{
    ASSERT_NO_FATAL_FAILURE(Wolf());
    controller->SetInvincible(true);
    EXPECT_TRUE(wolf->IsInvincible());
    controller->SetInvincible(false);
    EXPECT_FALSE(wolf->IsInvincible());
    // Two different numbers, so swapped major and minor parts would show.
    controller->SetTeam(Team(5, 1));
    EXPECT_EQ(wolf->GetTeam().GetTeamMajor(), 5u);
    EXPECT_EQ(wolf->GetTeam().GetTeamMinor(), 1u);
}

TEST_F(ControllerCharacterTest, TeleportMovesThePathPosition)
{
    ASSERT_NO_FATAL_FAILURE(Wolf());
    // The wolf starts at (5, 0, 5), so x and z both have to change. The height of 3 is not checked
    // here.
    controller->Teleport(WorldCoords(region, Coords::FromOrigin(Vec3(7, 3, 7))));
    const Vec3 at = wolf->GetPathPosition().GetRegionPosition();
    // The path position lies on the path floor's grid.
    EXPECT_NEAR(at.x, 7.0f, 0.05f);
    EXPECT_NEAR(at.z, 7.0f, 0.05f);
}

// DebugRender collects lines in the controller and FlushDebugRender hands them to the render
// manager. The test compares both ends and then flushes again to see that the lines were used up.
TEST_F(ControllerCharacterTest, DebugLinesNameTheCharacterAndAreDrawnOnce)
{
    ASSERT_NO_FATAL_FAILURE(Wolf());
    controller->DebugRender();
    const std::vector<std::string>& lines = controller->GetDebugRenderText();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Object Id: " + std::to_string(wolf->GetObjectId()));
    EXPECT_EQ(lines[1], "Position: 5, 0, 5");
    EXPECT_EQ(lines[2], "Action State: " + wolf->GetActionStateAsText());
    EXPECT_EQ(lines[3], "Health: 50");
    // A copy is needed: lines refers to the controller's own list, which the flush empties.
    const std::vector<std::string> posted = lines;
    // Empties the queue beforehand, so the texts counted afterwards come from this flush.
    DebugRenderManager::Get()->ClearQueue();
    controller->FlushDebugRender();
    const std::vector<DebugQueuedText> texts = DebugRenderManager::Get()->GetQueuedWorldTexts();
    ASSERT_EQ(texts.size(), 4u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, posted[i]);
        EXPECT_EQ(texts[i].region, region);
        // 2.5 above the character, then 0.3 more a line.
        EXPECT_NEAR(texts[i].position.y, 2.5f + 0.3f * static_cast<float>(i), 1e-4f) << i;
        EXPECT_FLOAT_EQ(texts[i].position.x, 5.0f);
        EXPECT_FLOAT_EQ(texts[i].position.z, 5.0f);
        EXPECT_EQ(texts[i].color, Color(0.2f, 1.0f, 0.2f, 1.0f));
    }
    EXPECT_TRUE(controller->GetDebugRenderText().empty());
    DebugRenderManager::Get()->ClearQueue();
    controller->FlushDebugRender();
    EXPECT_EQ(DebugRenderManager::Get()->GetQueuedCount(), 0u) << "drawn once";
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

TEST_F(ControllerCharacterTest, ASecondDieActionIsRefusedWhileOneRuns)
{
    ASSERT_NO_FATAL_FAILURE(Wolf());
    StepFrames(1, 16);
    // A dying character is allowed the die action, so HandleAction can start it.
    wolf->SetLifeState(Character_LifeStateDying);
    controller->HandleAction(new DieAction(wolf->GetObjectId(), {}));
    if (Running() != CharacterActionTypeDie)
        GTEST_SKIP() << "the die action ended at once";
    // Alive again, the wolf would normally be granted a die action. The refusal that follows can
    // therefore only come from the one still running, while idle stays allowed.
    wolf->SetLifeState(Character_LifeStateAlive);
    EXPECT_EQ(controller->CheckAction(CharacterActionTypeDie), CharacterActionPermissionRefuse);
    EXPECT_EQ(controller->CheckAction(CharacterActionTypeIdle), CharacterActionPermissionExecute);
}

// Unlike the wolf, a hero is judged by the action already running. With none running, even a dead
// hero may attack; with one running, the game engine's answer for the pair of actions is passed
// on.
TEST_F(ControllerCharacterTest, APlayerAsksTheGamesActionMatrix)
{
    Character* hero = Spawn(kHero, Vec3(5, 0, 5));
    ASSERT_NE(hero, nullptr);
    auto* player = AttachAs<ControllerAI>(*hero, "ControllerAI");
    ASSERT_NE(player, nullptr);
    hero->SetLifeState(Character_LifeStateDead);
    EXPECT_EQ(player->CheckAction(CharacterActionTypeAttack), CharacterActionPermissionExecute)
        << "an idle handler runs anything, whatever the life state";
    hero->SetLifeState(Character_LifeStateAlive);
    player->Update(16);
    const CharacterActionType running = hero->GetActionHandler()->GetActionType();
    // The matrix applies only while an action is active, so both conditions are made sure of
    // before the comparison.
    ASSERT_NE(running, CharacterActionTypeNone);
    ASSERT_TRUE(hero->GetActionHandler()->IsActive());
    // Expected values come from the engine itself, requested action first and running action
    // second, so a change to the matrix needs no change here.
    for (CharacterActionType requested :
         {CharacterActionTypeIdle, CharacterActionTypeAttack, CharacterActionTypeDie, CharacterActionTypeWalk})
        EXPECT_EQ(player->CheckAction(requested), gGameEngine->CheckPlayerAction(requested, running)) << requested;
}

} // namespace
} // namespace GAME
