/*
 * Tests the state machine of ControllerAI: one permanent state, a queue of temporary states that
 * run before it, and quest orders held back until the first frame. The traced controller logs each
 * call its states receive, and the machine tests compare the whole log, so the order of calls
 * counts as much as the calls themselves. Those tests need no character. The world tests at the
 * end attach controllers to spawned characters to check combat slots, the choice of targets and a
 * character's destruction.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/SlotManager.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Items/PlayStats.h"
#include "Support/Game/AttributeRecords.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/StateTrace.h"

namespace GAME {
namespace {

using Log = std::vector<std::string>;

// A machine with "Idle", "Pursue", "Dying" and "Stunned" and the temporary
// "Flinch" and "Dodge", begun in "Idle"; the log starts empty.
struct Machine
{
    Machine()
    {
        idle = controller.Permanent("Idle");
        pursue = controller.Permanent("Pursue");
        dying = controller.Permanent("Dying");
        // No pointer is kept for this state or for "Dead"; the cases see them only through the log
        // and the executing state's name.
        controller.Permanent("Stunned");
        controller.Permanent("Dead");
        flinch = controller.Temporary("Flinch");
        dodge = controller.Temporary("Dodge");
        // States have to be registered before this, since setting an unknown name does nothing.
        // Enemy 3 becomes the permanent data that cases see again once no temporary state counts.
        // Clearing the log afterwards keeps this first Idle.OnBegin out of every expected log.
        controller.SetState("Idle", ControllerAIStateData(3, 0, 0, WorldVec3()));
        controller.log.clear();
    }
    std::string Executing() const
    {
        // The name is null while no state executes, and a std::string must not be built from null.
        const char* name = controller.GetExecutingStateName();
        return name != nullptr ? name : "(none)";
    }

    TracedControllerAI controller;
    StateTrace *idle, *pursue, *dying, *flinch, *dodge;
};

// State data that names only an enemy; the ally and the rest stay zero.
ControllerAIStateData Enemy(uint32_t id)
{
    return ControllerAIStateData(id, 0, 0, WorldVec3());
}

TEST(ControllerAIMachineTest, StateChangesFollowTheQueueAndTheMark)
{
    // The run function acts on a fresh machine. The log is what must have been written since
    // construction, or since the run last cleared it, and the last field names the state executing
    // at the end.
    struct Case
    {
        const char* name;
        std::function<void(Machine&)> run;
        Log log;
        const char* executing;
    };
    const std::vector<Case> cases = {
        {"an unknown name changes nothing",
         [](Machine& m) {
             // A temporary state is running first, so the unknown names have both a permanent
             // state and a queue they could disturb.
             m.controller.AddTemporaryState("Flinch", Enemy(5));
             m.controller.log.clear();
             m.controller.SetState("Nope", Enemy(9));
             m.controller.AddTemporaryState("Nope", Enemy(9));
             EXPECT_EQ(m.controller.GetTemporaryQueueLength(), 1u);
             // With Flinch marked done the permanent data shows through: still enemy 3, not the 9
             // passed with the unknown name.
             m.flinch->SetDone(true);
             EXPECT_EQ(m.controller.GetCurrentEnemy(), 3u) << "the permanent data stayed";
         },
         {}, "Flinch"},
        {"a permanent state set under a temporary one begins when the queue empties",
         [](Machine& m) {
             m.controller.AddTemporaryState("Flinch", Enemy(3));
             // Only the permanent state is replaced here. Idle already got its OnEnd when Flinch
             // began, so it gets no second one, and Pursue waits. The update then ends Flinch,
             // begins Pursue and updates it, all in one frame.
             m.controller.SetState("Pursue", Enemy(4));
             EXPECT_EQ(m.controller.GetExecutingState(), m.flinch);
             m.flinch->SetDone(true);
             m.controller.Update(16);
         },
         {"Idle.OnEnd", "Flinch.OnBegin", "Flinch.OnEnd", "Pursue.OnBegin", "Pursue.OnUpdate(16)"}, "Pursue"},
        {"a queued temporary state begins when the one before it is done",
         [](Machine& m) {
             m.controller.AddTemporaryState("Flinch", Enemy(3));
             m.controller.AddTemporaryState("Dodge", Enemy(3));
             // This update reaches Flinch alone. The next one ends Flinch, then begins and updates
             // Dodge in the same frame.
             m.controller.Update(16);
             m.flinch->SetDone(true);
             m.controller.Update(16);
         },
         {"Idle.OnEnd", "Flinch.OnBegin", "Flinch.OnUpdate(16)", "Flinch.OnEnd", "Dodge.OnBegin",
          "Dodge.OnUpdate(16)"},
         "Dodge"},
        {"two done in one frame both leave and the permanent state begins once",
         [](Machine& m) {
             m.controller.AddTemporaryState("Flinch", Enemy(3));
             m.controller.AddTemporaryState("Dodge", Enemy(3));
             m.flinch->SetDone(true);
             // Dodge is marked done before it has begun, yet it still gets its OnBegin and OnEnd.
             // Both flags are reset as the states leave, so they can be queued again.
             m.dodge->SetDone(true);
             m.controller.Update(16);
             EXPECT_FALSE(m.flinch->Done());
             EXPECT_FALSE(m.dodge->Done());
             EXPECT_EQ(m.controller.GetTemporaryQueueLength(), 0u);
         },
         {"Idle.OnEnd", "Flinch.OnBegin", "Flinch.OnEnd", "Dodge.OnBegin", "Dodge.OnEnd", "Idle.OnBegin",
          "Idle.OnUpdate(16)"},
         "Idle"},
        {"clearing says nothing to anyone; the next change ends the permanent state again",
         [](Machine& m) {
             m.controller.AddTemporaryState("Flinch", Enemy(3));
             m.flinch->SetDone(true);
             // Flinch gets no OnEnd and Idle no new OnBegin; Idle simply receives the next update.
             // That is why the change to Pursue logs a second Idle.OnEnd.
             m.controller.ClearTemporaryStates();
             EXPECT_TRUE(m.flinch->Done()) << "its flag is left as it was";
             m.controller.Update(16);
             m.controller.SetState("Pursue", Enemy(3));
         },
         {"Idle.OnEnd", "Flinch.OnBegin", "Idle.OnUpdate(16)", "Idle.OnEnd", "Pursue.OnBegin"}, "Pursue"},
        {"a change made from OnEnd wins over the change that ended the state",
         [](Machine& m) {
             // The change made inside OnEnd ends Idle once more and so calls this callback again;
             // the flag lets only the first call make a change, or it would recurse without end.
             // It is shared because the callback outlives this function's locals.
             auto once = std::make_shared<bool>(true);
             m.idle->onEnd = [&m, once] {
                 if (std::exchange(*once, false))
                     m.idle->SetState("Dying", ControllerAIStateData());
             };
             // The inner change to Dying completes first, and the outer one then gives up, so
             // Pursue never begins.
             m.controller.SetState("Pursue", Enemy(3));
         },
         {"Idle.OnEnd", "Idle.OnEnd", "Dying.OnBegin"}, "Dying"},
        {"a change made from OnBegin runs whole; later changes run as usual",
         [](Machine& m) {
             auto once = std::make_shared<bool>(true);
             // The nested change runs to its end inside Pursue's OnBegin: Pursue ends and Dying
             // begins before the outer SetState returns. The later change to Idle then finds Dying
             // in place and ends it normally.
             m.pursue->onBegin = [&m, once] {
                 if (std::exchange(*once, false))
                     m.pursue->SetState("Dying", ControllerAIStateData());
             };
             m.controller.SetState("Pursue", Enemy(3));
             m.controller.SetState("Idle", Enemy(3));
         },
         {"Idle.OnEnd", "Pursue.OnBegin", "Pursue.OnEnd", "Dying.OnBegin", "Dying.OnEnd", "Idle.OnBegin"}, "Idle"},
        {"the current data skips temporary states that are done",
         [](Machine& m) {
             m.controller.AddTemporaryState("Flinch", Enemy(5));
             m.controller.AddTemporaryState("Dodge", Enemy(6));
             EXPECT_EQ(m.controller.GetCurrentEnemy(), 5u);
             // No update runs in this case, so Flinch still executes although it is done; only the
             // data lookup passes over it, going from 5 to 6 and then to the permanent 3.
             m.flinch->SetDone(true);
             EXPECT_EQ(m.controller.GetCurrentEnemy(), 6u);
             m.dodge->SetDone(true);
             EXPECT_EQ(m.controller.GetCurrentEnemy(), 3u);
         },
         {"Idle.OnEnd", "Flinch.OnBegin"}, "Flinch"},
        {"a stun clears the queue and keeps whole milliseconds",
         [](Machine& m) {
             m.controller.AddTemporaryState("Flinch", Enemy(5));
             // The fraction is cut off, not rounded: 2.9 becomes 2. The queue is dropped without
             // an OnEnd for Flinch, while Idle, the permanent state, is ended a second time.
             m.controller.StunMe(2.9f);
             EXPECT_EQ(m.controller.GetStunTime(), 2);
         },
         {"Idle.OnEnd", "Flinch.OnBegin", "Idle.OnEnd", "Stunned.OnBegin"}, "Stunned"},
        {"death clears the queue and sets the dead state",
         [](Machine& m) {
             m.controller.AddTemporaryState("Flinch", Enemy(5));
             // Takes the same path as a stun: Flinch leaves silently and Idle gets another OnEnd
             // before Dead begins.
             m.controller.CharacterIsDead();
         },
         {"Idle.OnEnd", "Flinch.OnBegin", "Idle.OnEnd", "Dead.OnBegin"}, "Dead"},
        {"events reach the executing state",
         [](Machine& m) {
             m.controller.AddTemporaryState("Flinch", Enemy(5));
             // Only Flinch logs the attack; the permanent Idle below it hears nothing.
             m.controller.UnderAttack(7);
         },
         {"Idle.OnEnd", "Flinch.OnBegin", "Flinch.Attacked(7)"}, "Flinch"},
    };
    for (const Case& c : cases) {
        // A new machine for each case keeps flags, callbacks and queues from carrying over. It
        // also outlives the run, so callbacks that captured it by reference stay valid.
        Machine m;
        c.run(m);
        EXPECT_EQ(m.controller.log, c.log) << c.name;
        EXPECT_EQ(m.Executing(), c.executing) << c.name;
    }
}

TEST(ControllerAIMachineTest, QuestOrdersBeforeTheFirstFrameReplayTheLastOfEachKindInOrder)
{
    // No state has been set yet, so the orders below are stored and not handed to a state.
    TracedControllerAI controller;
    const WorldVec3 a, b, c;
    controller.QuestCommandMove("first", 1, a, true);
    controller.QuestCommandWalk(2, b, true);
    controller.QuestCommandMove("second", 3, c, false);
    // All three orders are stored, both moves included; the earlier move is dropped only at the
    // replay.
    ASSERT_EQ(controller.GetPreloadQuestActions().size(), 3u);
    EXPECT_TRUE(controller.GetPreloadQuestActions()[0].allowInterruptions);
    EXPECT_FALSE(controller.GetPreloadQuestActions()[2].allowInterruptions);

    controller.Permanent("Idle");
    controller.SetState("Idle", ControllerAIStateData());
    controller.log.clear();
    controller.Update(16);
    // The state's own update comes before the replay. Of the two moves only "second" is left, and
    // it keeps its place after the walk.
    EXPECT_EQ(controller.log, (Log{"Idle.OnUpdate(16)", "Idle.QuestCommandWalk(2,0,0,0)",
                                   "Idle.QuestCommandMove(second,3,0,0,0)"}));
    EXPECT_TRUE(controller.GetPreloadQuestActions().empty());
    EXPECT_FALSE(controller.GetAllowQuestInterruptions()) << "the last replayed order's flag";
}

// A plain controller never leaves its pre-start state: each replay hands
// the order back to it, and it waits for the next frame instead of being
// walked again in the same replay.
TEST(ControllerAIMachineTest, APlainControllersQuestOrderWaitsForTheNextFrame)
{
    ControllerAI controller;
    controller.QuestCommandMove("tag", 1, WorldVec3(), true);
    // The count stays at one through all three frames: the order is neither lost nor doubled when
    // it is handed back.
    for (int frame = 0; frame < 3; ++frame) {
        controller.Update(16);
        ASSERT_EQ(controller.GetPreloadQuestActions().size(), 1u);
    }
    EXPECT_EQ(controller.GetExecutingStateName(), nullptr);
    EXPECT_EQ(controller.GetState("Idle"), nullptr);
}

TEST(ControllerAIMachineTest, ViewDistanceIsTwentyUntilARecordSaysOtherwise)
{
    ControllerAI constructed;
    EXPECT_EQ(constructed.GetViewDistance(), 20.0f);
    ControllerAI unset;
    // Loading a record without the field does not keep the constructor's 20 but sets 15, so the
    // two defaults have to be checked apart.
    unset.Load(*MakeRecord({}));
    EXPECT_EQ(unset.GetViewDistance(), 15.0f);
    ControllerAI set;
    set.Load(*MakeRecord({{"ViewDistance", "31"}}));
    EXPECT_EQ(set.GetViewDistance(), 31.0f);
}

// Machines over characters in a world.
class ControllerAIWorldTest : public FightWorldTest
{
protected:
    // A null slot manager counts as holding nothing.
    static bool Holds(const SlotManager* slots, uint32_t id)
    {
        for (int i = 0; slots != nullptr && i < slots->GetNumSlots(); ++i)
            if (slots->GetOccupant(i) == id)
                return true;
        return false;
    }
};

TEST_F(ControllerAIWorldTest, ChangingTheEnemyReleasesTheOldEnemysAndAllysSlots)
{
    Character* wolf = Spawn(kWolf, Vec3(5, 0, 5));
    Character* enemy = Spawn(kBear, Vec3(8, 0, 5));
    Character* ally = Spawn(kOgre, Vec3(5, 0, 9));
    Character* other = Spawn(kGoblin, Vec3(12, 0, 12));
    ASSERT_TRUE(wolf && enemy && ally && other);
    auto* controller = AttachAs<TracedControllerAI>(*wolf, "TracedControllerAI");
    ASSERT_NE(controller, nullptr);
    controller->Permanent("Idle");
    controller->Permanent("Pursue");
    const uint32_t id = wolf->GetObjectId();
    // Names both the enemy and the ally, so the controller knows whose slots to give up when it
    // later changes to other data.
    const ControllerAIStateData engaged(enemy->GetObjectId(), ally->GetObjectId(), 0, WorldVec3());
    controller->SetState("Pursue", engaged);
    WorldVec3 slot;
    // The test takes the slots itself, under the wolf's object id and not the controller's.
    enemy->GetAttackSlots()->RequestSlot(slot, id, 2.0f, true);
    ally->GetDefenseSlots()->RequestSlot(slot, id, 3.0f, true);
    ASSERT_TRUE(Holds(enemy->GetAttackSlots(), id));
    ASSERT_TRUE(Holds(ally->GetDefenseSlots(), id));

    // The state changes but the enemy and ally do not, which shows that a change of state alone
    // releases nothing.
    controller->SetState("Idle", engaged);
    EXPECT_TRUE(Holds(enemy->GetAttackSlots(), id)) << "the same enemy keeps its slots";
    EXPECT_TRUE(Holds(ally->GetDefenseSlots(), id));

    // The new data names another enemy and no ally, so the wolf has to leave both the old enemy's
    // attack slots and the old ally's defense slots.
    controller->SetState("Pursue", ControllerAIStateData(other->GetObjectId(), 0, 0, WorldVec3()));
    EXPECT_FALSE(Holds(enemy->GetAttackSlots(), id));
    EXPECT_FALSE(Holds(ally->GetDefenseSlots(), id));
}

TEST_F(ControllerAIWorldTest, SelectorsChooseByDistanceAndLife)
{
    Character* wolf = Spawn(kWolf, Vec3(5, 0, 5));
    Character* near = Spawn(kWolf, Vec3(7, 0, 5));
    Character* far = Spawn(kWolf, Vec3(15, 0, 15));
    ASSERT_TRUE(wolf && near && far);
    auto* controller = AttachAs<ControllerAI>(*wolf, "ControllerAI");
    ASSERT_NE(controller, nullptr);
    // The far wolf comes first, so the closest cannot be found merely by taking the first entry,
    // and a tie on life can be seen to go to the first.
    const std::vector<Character*> both = {far, near};
    EXPECT_EQ(controller->FindClosest(both), near);
    EXPECT_EQ(controller->FindClosest({}), nullptr);
    EXPECT_EQ(ControllerAI::FindWeakest(both), nullptr) << "everyone is at full life";
    EXPECT_EQ(ControllerAI::FindStrongest(both), far) << "the first wins ties";
    // The far wolf loses 10 and the near one 20, so the weakest and the strongest are now
    // different wolves.
    far->SubtractLife(10.0f, PlayStatsDamageType{}, true);
    near->SubtractLife(20.0f, PlayStatsDamageType{}, true);
    EXPECT_EQ(ControllerAI::FindWeakest(both), near);
    EXPECT_EQ(ControllerAI::FindStrongest(both), far);
    // Losing this much life makes neither of them count as vulnerable.
    EXPECT_EQ(ControllerAI::FindMostVulnerable(both), nullptr);
}

// States look their character up on each use: a machine whose character is
// destroyed keeps running, and a state that asks for it gets nothing.
TEST_F(ControllerAIWorldTest, AMachineOutlivesItsCharacter)
{
    Character* wolf = Spawn(kWolf, Vec3(5, 0, 5));
    ASSERT_NE(wolf, nullptr);
    auto* controller = AttachAs<TracedControllerAI>(*wolf, "TracedControllerAI");
    ASSERT_NE(controller, nullptr);
    StateTrace* idle = controller->Permanent("Idle");
    std::vector<Character*> seen;
    // Records what the state's lookup gives at each update, null included.
    idle->onUpdate = [&] { seen.push_back(idle->GetCharacter()); };
    controller->SetState("Idle", ControllerAIStateData());
    controller->Update(16);
    ASSERT_EQ(seen, std::vector<Character*>{wolf});

    // The controller goes with its character; this one is kept for the test.
    wolf->SetControllerId(0);
    ObjectManager::Get()->DestroyObjectEx(wolf, __FILE__, __LINE__);
    // The wolf is gone after this; its pointer is used below only as a value to compare, never
    // followed.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    for (int frame = 0; frame < 3; ++frame)
        controller->Update(16);
    // These two calls add nothing to the list, which only OnUpdate fills. The expected entries are
    // the one update with the wolf and three without it.
    controller->Idle();
    controller->UnderAttack(4);
    EXPECT_EQ(seen, (std::vector<Character*>{wolf, nullptr, nullptr, nullptr}));
}

} // namespace
} // namespace GAME
