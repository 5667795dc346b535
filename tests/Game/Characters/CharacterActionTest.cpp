/*
 * Tests how a character's action handler runs, replaces and destroys actions, and how a combat
 * controller decides what may run next. The handler owns an action once it is given one: it
 * finishes and destroys the old action before running the new one, and each run takes one from the
 * caller's budget. Above it, the controller answers by life state, keeps an action pending while
 * its pre-move runs, and falls back to idling. Character tests start the animations, set up the
 * world and lay a path floor, in that order, before they spawn anyone.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Creatures/Npc.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/AnimationEngine.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/MovementWorld.h"

namespace GAME {
namespace {

// An action that records its calls and, when asked, hands its handler the
// next action of a chain from inside its Execute, with a budget of its own as
// a controller would.
class ChainAction : public CharacterActionBase
{
public:
    // The log and the handler are borrowed and have to outlive the action. The chain is a total
    // length, so the last index that runs in a chain of 2 is 1.
    ChainAction(std::vector<std::string>& log, int index, CharacterActionHandler* handler, int* budget, int chain)
        : CharacterActionBase(0), log(log), index(index), handler(handler), budget(budget), chain(chain)
    {
    }
    ~ChainAction() override { log.push_back("destroy " + std::to_string(index)); }
    void Execute() override
    {
        log.push_back("execute " + std::to_string(index));
        // With a chain of 2, action 0 hands over action 1, and action 1 hands over nothing.
        if (index + 1 < chain) {
            // A separate budget, so the outer caller's count shows whether the handler charges the
            // handed-over action to the run already under way.
            int own = 100;
            handler->Execute(new ChainAction(log, index + 1, handler, budget, chain), own);
        }
        // Logged after the nested hand-over has come back. Had the handler run the next action on
        // the spot, "execute 1" would stand before this line.
        log.push_back("returned " + std::to_string(index));
    }
    void Finish() override
    {
        // Logged before the base class ends the action, so the log shows each call to Finish,
        // repeated ones included.
        log.push_back("finish " + std::to_string(index));
        CharacterActionBase::Finish();
    }

private:
    std::vector<std::string>& log;
    int index;
    CharacterActionHandler* handler;
    int* budget;
    int chain;
};

// A walk that looks at itself once its own Execute is done. Were it destroyed
// inside that Execute, the look would read freed memory (AddressSanitizer stops
// there; without it the log shows the destruction first).
class WatchedWalk : public WalkAction
{
public:
    // The log is held by reference and is written to even in the destructor, so it has to outlive
    // the walk.
    WatchedWalk(uint32_t parentId, const WorldVec3& start, const WorldVec3& destination, std::vector<std::string>& log)
        : WalkAction(parentId, start, destination, 0), log(log)
    {
    }
    ~WatchedWalk() override { log.push_back("destroy"); }
    void Execute() override
    {
        WalkAction::Execute();
        // Reads the walk's own state after the base Execute; "returned finished" means that Finish
        // was reached from inside that call.
        log.push_back(IsActive() ? "returned walking" : "returned finished");
    }
    void Finish() override
    {
        // Logged first, so a Finish that comes from within Execute appears before the "returned"
        // entry.
        log.push_back("finish");
        WalkAction::Finish();
    }

private:
    std::vector<std::string>& log;
};

// A handler without an action still answers its questions: type none, blend time 0 and a fixed
// text.
TEST(CharacterActionHandlerTest, NullLeavesTheBudgetAndNothingRuns)
{
    CharacterActionHandler handler;
    int budget = 100;
    handler.Execute(nullptr, budget);
    EXPECT_EQ(budget, 100);
    EXPECT_FALSE(handler.IsActive());
    EXPECT_EQ(handler.GetActionType(), CharacterActionTypeNone);
    EXPECT_EQ(handler.GetBlendTime(), 0.0f);
    EXPECT_EQ(handler.GetActionAsString(), "Current Action: (no text)");
}

TEST(CharacterActionHandlerTest, AnActionHandedOverInsideExecuteWaitsAndThenReplacesTheFirst)
{
    // Declared before the handler and so destroyed after it; an action still held by the handler
    // could log its end without harm.
    std::vector<std::string> log;
    CharacterActionHandler handler;
    int budget = 100;
    handler.Execute(new ChainAction(log, 0, &handler, &budget, 2), budget);
    // Action 1 is handed over during "execute 0" but waits until action 0 has returned, been
    // finished and been destroyed. It is then the current action and stays.
    EXPECT_EQ(log, (std::vector<std::string>{"execute 0", "returned 0", "finish 0", "destroy 0", "execute 1",
                                             "returned 1"}));
    // Two runs cost two: 100 becomes 98. The nested call's own budget played no part.
    EXPECT_EQ(budget, 98);
    EXPECT_TRUE(handler.IsActive());
    log.clear();
    // Stopping finishes the current action first and destroys it second.
    handler.Stop();
    EXPECT_EQ(log, (std::vector<std::string>{"finish 1", "destroy 1"}));
}

TEST(CharacterActionHandlerTest, AChainStopsWhenTheBudgetIsSpent)
{
    std::vector<std::string> log;
    CharacterActionHandler handler;
    int budget = 100;
    handler.Execute(new ChainAction(log, 0, &handler, &budget, 150), budget);
    // Actions 0 to 99 use up the 100. Action 99 still hands over action 100, which finds no budget
    // left.
    EXPECT_EQ(budget, 0);
    int executed = 0;
    // A match at position 0 means the line starts with "execute ", so other entries are not
    // counted.
    for (const std::string& line : log)
        executed += line.rfind("execute ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(executed, 100);
    EXPECT_EQ(log.back(), "destroy 100") << "the 101st is destroyed unrun";
    handler.Stop();
}

// Characters with an animation set that has the kinds the actions play.
class CharacterActionTest : public CharacterWorldTest
{
protected:
    // The animation engine runs and the clip exists before the base class sets up the world, so
    // characters can load the clip as soon as they are spawned.
    void SetUp() override
    {
        ASSERT_TRUE(animations.Start());
        animations.WriteAnimation("anim.anm");
        CharacterWorldTest::SetUp();
        // Moves need ground to find their paths on.
        PathFinder::Destroy();
        // The path finder is dropped just before, so the floor is laid without anything left from
        // an earlier one.
        ASSERT_TRUE(LayOpenPathFloor(*region));
        // Living creatures: the combat controller kills a character without life.
        records.Record("Records/Creatures/Wolf.dbr", {{"Class", std::string("Character")}, {"characterLife", 50.0f}});
        records.Record("Records/Creatures/Hermit.dbr", {{"Class", std::string("Npc")}});
    }

    // Adds the same clip for six animation types; fidget is not among them. Pass false to get a
    // character without these clips, which makes several actions end early.
    Character* Spawn(const Vec3& position, bool withAnimations = true)
    {
        Character* character = PlaceCharacter("Records/Creatures/Wolf.dbr", position);
        // A character that could not be placed is handed back as null, for the test to check.
        if (character != nullptr && withAnimations)
            for (AnimationSet_Type type : {AnimationSet_TypeAttackIdle, AnimationSet_TypePickup,
                                           AnimationSet_TypeLongIdle, AnimationSet_TypeRespawn,
                                           AnimationSet_TypeRun, AnimationSet_TypeWalk})
                character->GetAnimationSet()->AddAnimation(type, "anim.anm", 1.0f, 100.0f, "");
        return character;
    }

    // The base class tears down first, while the path finder still exists.
    void TearDown() override
    {
        CharacterWorldTest::TearDown();
        PathFinder::Destroy();
        World::SetCurrent(nullptr);
    }

    AnimationEngine animations;

    // Gives the action to the character's handler with a fresh budget of 100. The handler owns it
    // from here on, and an action that ends at once may already be destroyed when this returns.
    void Run(Character& character, CharacterAction* action)
    {
        int budget = 100;
        character.GetActionHandler()->Execute(action, budget);
    }
};

// Looks at the actions without running them, apart from the last one.
TEST_F(CharacterActionTest, EveryActionHasItsTypeTextAndBlendTime)
{
    Character* wolf = Spawn(Vec3(1, 0, 1));
    ASSERT_NE(wolf, nullptr);
    const uint32_t id = wolf->GetObjectId();
    const WorldVec3 here(region, Vec3(1, 0, 1));
    struct Case
    {
        CharacterAction* action;
        CharacterActionType type;
        const char* text;
        float blend;
    };
    // Texts are compared letter by letter, so "ImobilizeAction" with one m is what the code has to
    // return. The attack blends over 100, the others over 250.
    const Case cases[] = {
        {new IdleAction(id), CharacterActionTypeIdle, "IdleAction", 250.0f},
        {new LongIdleAction(id), CharacterActionTypeLongIdle, "LongIdleAction", 250.0f},
        {new MoveToAction(id, here, here, 0, 0, 1.0f, AnimationSet_TypeRun), CharacterActionTypeMoveTo,
         "MoveToAction", 250.0f},
        {new WalkAction(id, here, here, 0), CharacterActionTypeWalk, "WalkAction", 250.0f},
        {new PickUpAction(id, 0), CharacterActionTypePickUp, "PickUpAction", 250.0f},
        {new UseAction(id, 0), CharacterActionTypeUse, "UseAction", 250.0f},
        {new AttackAction(id, 0, here, 0, 0, TargetLeadingData()), CharacterActionTypeAttack, "AttackAction",
         100.0f},
        {new TakeStunAction(id), CharacterActionTypeTakeStun, "TakeStunAction", 250.0f},
        {new TakeSleepAction(id), CharacterActionTypeTakeSleep, "TakeSleepAction", 250.0f},
        {new ImmobilizeAction(id), CharacterActionTypeImmobilize, "ImobilizeAction", 250.0f},
        {new TakeTrapAction(id), CharacterActionTypeTakeTrap, "TakeTrapAction", 250.0f},
        {new DieAction(id, {}), CharacterActionTypeDie, "DieAction", 250.0f},
        {new ChatAction(id, 0), CharacterActionTypeChat, "ChatAction", 250.0f},
        {new LookAtAction(id, 0), CharacterActionTypeLookAt, "LookAtAction", 250.0f},
        {new PlayAnimationAction(id, AnimationSet_TypeFidget, Name(), 1.0f, false, 1),
         CharacterActionTypePlayAnimation, "PlayAnimationAction", 250.0f},
        {new SpawnAction(id), CharacterActionTypeSpawn, "SpawnAction", 250.0f},
        {new RespawnAction(id, WorldCoords(region, Coords::Identity())), CharacterActionTypeRespawn,
         "RespawnAction", 250.0f},
        {new EngageNpcAction(id, 0, false, false), CharacterActionTypeEngageNpc, "EngageNpcAction", 250.0f},
    };
    for (const Case& c : cases) {
        // These actions go to no handler, so the test has to free them itself.
        std::unique_ptr<CharacterAction> action(c.action);
        EXPECT_EQ(action->GetType(), c.type) << c.text;
        EXPECT_EQ(action->ToString(), c.text);
        EXPECT_EQ(action->GetBlendTime(), c.blend) << c.text;
        EXPECT_TRUE(action->SupportsNetwork()) << c.text;
        // An action counts as active from its construction, before anything has executed it.
        EXPECT_TRUE(action->IsActive()) << c.text;
        // None of them was given pre-move data, so there is no action to run first.
        EXPECT_EQ(action->GetPreAction(), nullptr) << c.text;
    }
    Run(*wolf, new ImmobilizeAction(id));
    EXPECT_EQ(wolf->GetActionHandler()->GetActionAsString(), "Current Action: ImobilizeAction");
}

TEST_F(CharacterActionTest, AMoveStartingFarAwayPlacesTheCharacterThere)
{
    Character* wolf = Spawn(Vec3(0, 0, 0));
    ASSERT_NE(wolf, nullptr);
    struct Case
    {
        Vec3 start;
        Vec3 placedAt;
    };
    // The character is moved when the start is more than 10 units away. (6, 0, 8) is sqrt(36 + 64)
    // = 10 away and leaves it in place; 10.5 moves it.
    const Case cases[] = {
        {Vec3(10, 0, 0), Vec3(0, 0, 0)},   // exactly 10 units: only the path position
        {Vec3(6, 0, 8), Vec3(0, 0, 0)},
        {Vec3(10.5f, 0, 0), Vec3(10.5f, 0, 0)},
    };
    for (const Case& c : cases) {
        // Puts the wolf back at the origin before each case, so that distances are measured from
        // there and not from the last placement.
        EntityTestPeer::SetCoords(*wolf, WorldCoords(region, Coords::Identity()));
        const WorldVec3 start(region, c.start);
        Run(*wolf, new MoveToAction(wolf->GetObjectId(), start, WorldVec3(region, Vec3(40, 0, 0)), 0, 0, 1.0f,
                                    AnimationSet_TypeRun));
        EXPECT_EQ(wolf->GetCoords().GetOrigin().GetRegionPosition(), c.placedAt);
        // The path position takes the start in each case, including those where the coordinates
        // stay at the origin.
        EXPECT_EQ(wolf->GetPathPosition(), start);
        EXPECT_EQ(wolf->GetActionState(), Character_ActionStateMove);
        EXPECT_TRUE(wolf->GetActionHandler()->IsActive()) << "stays until the move ends";
        EXPECT_TRUE(wolf->IsLoopingRunningSoundPlaying());
    }
    wolf->GetActionHandler()->Stop();
    // The looping sound lasts as long as the move; stopping the handler ends it.
    EXPECT_FALSE(wolf->IsLoopingRunningSoundPlaying());
}

TEST_F(CharacterActionTest, ReactionsAndIdlesEndOrStayAsTheyShould)
{
    Character* wolf = Spawn(Vec3(1, 0, 1));
    Character* bare = Spawn(Vec3(3, 0, 1), false);
    ASSERT_TRUE(wolf && bare);
    // The expected state is the one the action sets, even if the action has already ended: a trap
    // sets its state and is over at once.
    struct Case
    {
        Character* who;
        CharacterAction* action;
        bool active;
        Character_ActionState state;
    };
    const uint32_t id = wolf->GetObjectId();
    // All actions are made up front and each is given to a handler exactly once in the loop. The
    // bare character has no clips from Spawn, which separates an idle that stays from a long idle
    // that ends.
    const Case cases[] = {
        {wolf, new TakeTrapAction(id), false, Character_ActionStateTrap},
        {wolf, new TakeStunAction(id), true, Character_ActionStateStun},
        {wolf, new TakeSleepAction(id), true, Character_ActionStateSleep},
        {wolf, new ImmobilizeAction(id), true, Character_ActionStateImmobilize},
        {wolf, new IdleAction(id), true, Character_ActionStateIdle},
        // An idle without an animation still stays.
        {bare, new IdleAction(bare->GetObjectId()), true, Character_ActionStateIdle},
        {wolf, new LongIdleAction(id), true, Character_ActionStateFidget},
        // No long idle to play: it ends.
        {bare, new LongIdleAction(bare->GetObjectId()), false, Character_ActionStateFidget},
        {wolf, new PlayAnimationAction(id, AnimationSet_TypeFidget, Name(), 1.0f, false, 1), false,
         Character_ActionStatePlayingAnimation},
        {wolf, new SpawnAction(id), true, Character_ActionStatePlayingAnimation},
    };
    for (const Case& c : cases) {
        // The text is taken before the run, because the handler may destroy the action during it.
        const std::string text = c.action->ToString();
        // Reset to an unrelated value, so a state found afterwards was set by this action and not
        // left by the one before.
        c.who->SetActionState(Character_ActionStateUnknown);
        Run(*c.who, c.action);
        EXPECT_EQ(c.who->GetActionHandler()->IsActive(), c.active) << text;
        // For the playing state just the PlayAnimationAction is compared; the state during the
        // spawn action is left unchecked.
        if (c.state != Character_ActionStatePlayingAnimation || text == "PlayAnimationAction")
            EXPECT_EQ(c.who->GetActionState(), c.state) << text;
    }
    // A dead character's reactions end at once.
    wolf->SetLifeState(Character_LifeStateDead);
    Run(*wolf, new TakeStunAction(id));
    EXPECT_FALSE(wolf->GetActionHandler()->IsActive());
}

TEST_F(CharacterActionTest, ALongIdleDrawsItsTransitionFromTheGameGenerator)
{
    MakeGameEngine();
    Character* wolf = Spawn(Vec3(1, 0, 1));
    ASSERT_NE(wolf, nullptr);
    for (uint32_t seed : {1u, 77u, 12345u}) {
        // The game's generator and a second one get the same seed, so the action's first draw has
        // to equal the first draw made here.
        gGameEngine->GetRandomGen().Seed(seed);
        RandomUniform expected;
        expected.Seed(seed);
        // The range passed here is the one the action has to use too; another range or an earlier
        // draw would give a different number.
        const int want = expected.IGenerate(3000, 20000);
        // The pointer stays usable after the run because a long idle with a clip remains the
        // handler's current action.
        auto* idle = new LongIdleAction(wolf->GetObjectId());
        Run(*wolf, idle);
        EXPECT_EQ(idle->GetPhase(), 2);
        EXPECT_EQ(idle->GetTransitionTime(), want) << seed;
        EXPECT_GE(want, 3000);
        EXPECT_LE(want, 20000);
    }
}

TEST_F(CharacterActionTest, TheDieActionRunsTheDeathOnlyOnceThroughItsFinish)
{
    Character* wolf = Spawn(Vec3(1, 0, 1));
    ASSERT_NE(wolf, nullptr);
    // Executing starts the death and leaves the wolf dying; the death is completed in Finish,
    // which Stop calls below.
    Run(*wolf, new DieAction(wolf->GetObjectId(), {}));
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateDying);
    wolf->GetActionHandler()->Stop();
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateDead) << "the handlers had not finished the death";

    // Finish runs twice on an action the handler stops after it ended
    // itself: the second ImDead is kept out by the state test.
    wolf->SetLifeState(Character_LifeStateAlive);
    // Kept as a pointer so the test can call Finish on it directly; the handler still owns it.
    auto* die = new DieAction(wolf->GetObjectId(), {});
    Run(*wolf, die);
    // Ends the action but leaves it with the handler, which will call Finish again when it is
    // stopped.
    die->Finish();
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateDead);
    // A state other than dead makes the second Finish visible: without it the wolf would still be
    // respawning after Stop.
    wolf->SetLifeState(Character_LifeStateRespawning);
    wolf->GetActionHandler()->Stop();
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateDead) << "Finish ran again";
}

TEST_F(CharacterActionTest, ChatsEndTheirConversationAndNpcsAreEngaged)
{
    Character* wolf = Spawn(Vec3(1, 0, 1));
    // DynamicCast gives null if the record did not make an Npc, which the assertion below catches
    // together with a failed placement.
    auto* hermit = DynamicCast<Npc>(PlaceCharacter("Records/Creatures/Hermit.dbr", Vec3(5, 0, 1)));
    ASSERT_TRUE(wolf && hermit);
    Run(*wolf, new EngageNpcAction(wolf->GetObjectId(), 0, false, false));
    EXPECT_TRUE(wolf->GetActionHandler()->IsActive()) << "no NPC: stays without effect";
    // With a real NPC the engagement is over within the run, unlike the call above with target 0.
    Run(*wolf, new EngageNpcAction(wolf->GetObjectId(), hermit->GetObjectId(), true, false));
    EXPECT_FALSE(wolf->GetActionHandler()->IsActive());
    EXPECT_FALSE(hermit->IsAvailableForConversations()) << "it has just conversed";
    hermit->AddSocialTarget(wolf->GetObjectId());

    Run(*wolf, new ChatAction(wolf->GetObjectId(), hermit->GetObjectId()));
    EXPECT_EQ(wolf->GetActionState(), Character_ActionStateChatting);
    // Stopping finishes the chat, and after that the hermit has no conversation partners left.
    wolf->GetActionHandler()->Stop();
    EXPECT_TRUE(hermit->GetConversationPartners().empty());
}

TEST_F(CharacterActionTest, APreMoveRunsFromThePathPosition)
{
    Character* wolf = Spawn(Vec3(1, 0, 1));
    ASSERT_NE(wolf, nullptr);
    // Sets the path position apart from the coordinates, (2, 0, 2) against (1, 0, 1), so the start
    // of the pre-move shows which of the two it uses.
    wolf->SetPathPositionNotCoords(WorldVec3(region, Vec3(2, 0, 2)));
    // Lives on the stack and is never given to a handler, which would try to destroy it.
    AttackAction attack(wolf->GetObjectId(), 0, WorldVec3(region, Vec3(9, 0, 9)), 4, 7, TargetLeadingData());
    // The destination differs from the attack's own (9, 0, 9), so the checks show that the move
    // goes to the point given here.
    attack.SetPreMoveData(WorldVec3(region, Vec3(8, 0, 8)), 33, 4, 1.5f);
    // The caller owns the action it gets back, so it goes straight into a unique_ptr.
    std::unique_ptr<CharacterAction> pre(attack.GetPreAction());
    auto* move = dynamic_cast<MoveToAction*>(pre.get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetStart().GetRegionPosition(), Vec3(2, 0, 2));
    EXPECT_EQ(move->GetDestination().GetRegionPosition(), Vec3(8, 0, 8));
    EXPECT_EQ(move->GetTargetId(), 33u);
    EXPECT_EQ(move->GetSkillId(), 4u);
    EXPECT_EQ(move->GetSpeed(), 1.5f);
    EXPECT_EQ(move->GetAnimation(), AnimationSet_TypeRun);
}

TEST_F(CharacterActionTest, AWalkStoppedInsideItsExecuteIsDestroyedOnlyAfterItReturns)
{
    Character* bare = Spawn(Vec3(1, 0, 1), false);
    Character* wolf = Spawn(Vec3(3, 0, 1));
    ASSERT_TRUE(bare && wolf);
    struct Case
    {
        Character* who;
        std::vector<std::string> log;
        Character_ActionState state;
    };
    // Without a walk animation the character stops moving, which stops the walk.
    const Case cases[] = {
        {bare, {"finish", "returned finished", "destroy"}, Character_ActionStateForcedStop},
        {wolf, {"returned walking"}, Character_ActionStateWalk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who == bare ? "no walk animation" : "walking");
        std::vector<std::string> log;
        // Starts where the character stands and leads 20 units along z, so there is a real way to
        // go.
        const Vec3 from = c.who->GetCoords().GetOrigin().GetRegionPosition();
        Run(*c.who, new WatchedWalk(c.who->GetObjectId(), WorldVec3(region, from),
                                    WorldVec3(region, from + Vec3(0, 0, 20)), log));
        // Compared before Stop, which would add the finish and destruction of the running walk.
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(c.who->GetActionState(), c.state);
        EXPECT_EQ(c.who->GetActionHandler()->IsActive(), c.state == Character_ActionStateWalk);
        // The running walk refers to this round's local log, so it has to be destroyed before the
        // round ends.
        c.who->GetActionHandler()->Stop();
    }
    // A walk that ended inside its own Execute leaves the handler with no current action.
    EXPECT_EQ(bare->GetActionHandler()->GetCurrentAction(), nullptr);
}

// ---- The controller's side ----

class ControllerActionTest : public CharacterActionTest
{
protected:
    // Links both sides: the controller learns its parent's id and the character its controller's
    // id. The class named has to be a ControllerCombat or derived from it for the cast to give an
    // object.
    ControllerCombat* Drive(Character& character, const char* className = "ControllerCombat")
    {
        auto* controller = DynamicCast<ControllerCombat>(ObjectManager::Get()->CreateObjectFromClassName(className));
        controller->AttachParent(character.GetObjectId());
        character.SetControllerId(controller->GetObjectId());
        return controller;
    }
};

TEST_F(ControllerActionTest, OtherCharactersMayOnlyDieWhileDyingAndRespawnWhileDead)
{
    Character* wolf = Spawn(Vec3(1, 0, 1));
    ASSERT_NE(wolf, nullptr);
    ControllerCombat* controller = Drive(*wolf);
    struct Case
    {
        Character_LifeState life;
        bool dieRunning;
        CharacterActionType asked;
        CharacterActionPermission answer;
    };
    // Dying allows a die action just while none is running, and a running one is not started over
    // even if the character is alive. Dead allows respawning but not idling, and respawning allows
    // idling as in life.
    const Case cases[] = {
        {Character_LifeStateAlive, false, CharacterActionTypeMoveTo, CharacterActionPermissionExecute},
        {Character_LifeStateAlive, false, CharacterActionTypeDie, CharacterActionPermissionExecute},
        {Character_LifeStateDead, false, CharacterActionTypeRespawn, CharacterActionPermissionExecute},
        {Character_LifeStateDead, false, CharacterActionTypeIdle, CharacterActionPermissionRefuse},
        {Character_LifeStateDying, false, CharacterActionTypeDie, CharacterActionPermissionExecute},
        {Character_LifeStateDying, false, CharacterActionTypeAttack, CharacterActionPermissionRefuse},
        {Character_LifeStateDying, true, CharacterActionTypeDie, CharacterActionPermissionRefuse},
        {Character_LifeStateAlive, true, CharacterActionTypeDie, CharacterActionPermissionRefuse},
        {Character_LifeStateRespawning, false, CharacterActionTypeIdle, CharacterActionPermissionExecute},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, so that dieRunning alone decides whether a die
        // action is current.
        wolf->GetActionHandler()->Stop();
        if (c.dieRunning)
            Run(*wolf, new DieAction(wolf->GetObjectId(), {}));
        // Set after the die action has run, because running it changes the life state to dying.
        wolf->SetLifeState(c.life);
        EXPECT_EQ(controller->CheckAction(c.asked), c.answer) << c.life << " " << c.asked << " " << c.dieRunning;
    }
    wolf->GetActionHandler()->Stop();
    // Without a parent there is no character to ask, and the answer is a refusal.
    controller->AttachParent(0);
    EXPECT_EQ(controller->CheckAction(CharacterActionTypeIdle), CharacterActionPermissionRefuse) << "no character";
}

TEST_F(ControllerActionTest, APlayerAsksTheRulesWhileBusy)
{
    // Made before the player, and it provides the gGameEngine whose rules are compared below.
    MakeGameEngine();
    auto* hero = DynamicCast<Player>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
    ASSERT_NE(hero, nullptr);
    ControllerCombat* controller = Drive(*hero, "ControllerPlayer");
    ASSERT_NE(controller, nullptr);
    // Another character would be refused an idle while dead; a player whose handler is idle is not
    // held to the life state.
    hero->SetLifeState(Character_LifeStateDead);
    EXPECT_EQ(controller->CheckAction(CharacterActionTypeIdle), CharacterActionPermissionExecute) << "idle handler";
    hero->SetLifeState(Character_LifeStateAlive);
    Run(*hero, new ImmobilizeAction(hero->GetObjectId()));
    // With an action running, the answer has to equal the game engine's for the pair of asked and
    // running action, whichever it is.
    for (CharacterActionType asked : {CharacterActionTypeMoveTo, CharacterActionTypeAttack, CharacterActionTypeDie})
        EXPECT_EQ(controller->CheckAction(asked), gGameEngine->CheckPlayerAction(asked, CharacterActionTypeImmobilize))
            << asked;
}

TEST_F(ControllerActionTest, PendingQueuedAndIdleActionsRunOncePerFreeFrame)
{
    Character* wolf = Spawn(Vec3(1, 0, 1));
    ASSERT_NE(wolf, nullptr);
    ControllerCombat* controller = Drive(*wolf);
    // A handed-over action with a pre-move: the move runs, the action waits.
    auto* use = new UseAction(wolf->GetObjectId(), 0);
    // Pre-move data is what makes the controller walk first; the stun at the end of this test has
    // none and runs directly.
    use->SetPreMoveData(WorldVec3(region, Vec3(6, 0, 1)), 0, 0, 1.0f);
    controller->HandleAction(use);
    EXPECT_EQ(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeMoveTo);
    // The same object waits with the controller, so it now belongs there and not to the handler.
    EXPECT_EQ(controller->PeekPendingAction(), use);

    // While the move runs nothing else starts.
    Frame(10);
    EXPECT_EQ(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeMoveTo);
    // The move ends: the pending action runs (and a use ends at once).
    wolf->GetActionHandler()->Stop();
    // The handler is free again, so this frame takes the pending action, and no idle slips in
    // before it.
    Frame(10);
    EXPECT_EQ(controller->PeekPendingAction(), nullptr);
    // The use has already ended but remains the current action until another replaces it, so its
    // type can still be read.
    EXPECT_EQ(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeUse);
    // Then the idle the controller falls back to once set up.
    Frame(10);
    EXPECT_EQ(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeIdle);

    // A new action while one waits: the waiting one is told and dropped.
    auto* chat = new ChatAction(wolf->GetObjectId(), 0);
    chat->SetPreMoveData(WorldVec3(region, Vec3(7, 0, 1)), 0, 0, 1.0f);
    controller->HandleAction(chat);
    EXPECT_EQ(controller->PeekPendingAction(), chat);
    // The stun replaces both the running move and the waiting chat. The chat pointer is not to be
    // used after this.
    controller->HandleAction(new TakeStunAction(wolf->GetObjectId()));
    EXPECT_EQ(controller->PeekPendingAction(), nullptr);
    EXPECT_EQ(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeTakeStun);
}

TEST_F(ControllerActionTest, TwoCharactersFromRecordsLiveUpdateAndDie)
{
    // Created before the characters, so it also catches the events of their arrival.
    CreatureEventLog log;
    Character* wolf = Spawn(Vec3(1, 0, 1));
    Character* bear = Spawn(Vec3(4, 0, 4));
    ASSERT_TRUE(wolf && bear);
    ControllerCombat* wolfControl = Drive(*wolf);
    ControllerCombat* bearControl = Drive(*bear);
    // Leaves the controllers a few frames to set themselves up and fall back to idling.
    for (int i = 0; i < 5; ++i)
        Frame(33);
    EXPECT_EQ(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeIdle);
    EXPECT_EQ(bear->GetActionHandler()->GetActionType(), CharacterActionTypeIdle);

    // The attacker is set before KillMe, so that the death event can carry its id.
    bear->GetCombatManager().SetAttackerId(wolf->GetObjectId());
    bearControl->KillMe();
    wolf->GetCombatManager().SetAttackerId(bear->GetObjectId());
    wolfControl->KillMe();
    // Frames in which both deaths run to their end through the controllers.
    for (int i = 0; i < 3; ++i)
        Frame(33);
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateDead);
    EXPECT_EQ(bear->GetLifeState(), Character_LifeStateDead);
    std::vector<uint32_t> order;
    for (const CreatureEventLog::Entry& entry : log.entries)
        order.push_back(entry.id);
    // A pair 9, 10 for each character comes first, then a pair 11, 12 for each death. The bear is
    // killed first, so index 4 is its 11 and index 6 is the wolf's.
    EXPECT_EQ(order, (std::vector<uint32_t>{9, 10, 9, 10, 11, 12, 11, 12}));
    EXPECT_EQ(log.entries[4].attackerId, wolf->GetObjectId());
    EXPECT_EQ(log.entries[6].attackerId, bear->GetObjectId());

    // Dead bodies stay dead and idle no more.
    Frame(33);
    // No new idle has been started for the body, so the handler reports no action at all.
    EXPECT_EQ(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeNone);
    // The controller brings one back at its spawn point.
    wolfControl->RespawnMe();
    // Respawning is an action too: while it runs the wolf is neither dead nor alive.
    EXPECT_EQ(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeRespawn);
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateRespawning);
    // Reports the end of the animation by hand; with Stop finishing the action after it, the wolf
    // goes from respawning to alive.
    wolf->AnimationCallback(0, Name::Create("End"));
    wolf->GetActionHandler()->Stop();
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateAlive);
}

} // namespace
} // namespace GAME
