/*
 * Tests the quest repository by writing small quest files in memory or to test data, reading them
 * back as quests, and driving the repository with updates, direct calls and global events. What
 * fires goes into a log shared by the test actions, so most checks compare its labels, and a test
 * with several phases clears it in between. Updates take milliseconds, while delays and timeouts
 * are in seconds. The first fixture adds quests by hand to the repository singleton; the second
 * needs a running engine, because there the repository loads the files its world lists. Both
 * destroy the singleton after each test so that no quest or listener carries over.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Files/Crc32.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Monster.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestLocation.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Rules/GameEvents.h"
#include "Support/EngineFixture.h"
#include "Support/Game/QuestTestTriggers.h"
#include "Writers/QuestFileWriter.h"

namespace GAME {

namespace {

// The defaults give an action that runs as soon as its trigger fires, ignores an open dialog
// window and may not fire again. The delay is a member of the action record, while the other
// settings travel as named properties.
QuestFileAction FlowAction(const std::string& label, float delay = 0.0f, bool canReFire = false, bool wait = false)
{
    return {"TestAction_Record", "", delay, {{"label", label}, {"canReFire", canReFire}, {"waitForDialog", wait}}};
}

// One step of two triggers: the first waits for a switch and records "a",
// the second waits for the death of "Records/Creatures/Wolf.dbr" and
// records "b".
QuestFile FlowQuestFile(const std::string& title)
{
    QuestFile file;
    file.title = title;
    QuestFileStep step;
    QuestFileTrigger first;
    // Only this trigger is active, so updates poll it. The second is left inactive and looks at
    // its condition only when something tells it to, which several tests rely on.
    first.isActive = true;
    first.conditions.push_back({"TestCondition_Switch", "", false, false, false, false, {{"switchName", std::string("s")}}});
    // The two actions differ in delay and in whether they may fire again. A test running for less
    // than 3 s sees just "a", and a re-fire of the trigger must leave "a.late" out.
    first.actions = {FlowAction("a", 0.0f, true), FlowAction("a.late", 3.0f, false)};
    QuestFileTrigger second;
    second.conditions.push_back(
        {"TestCondition_Death", "", false, false, false, false, {{"creature", std::string("Records/Creatures/Wolf.dbr")}}});
    second.actions = {FlowAction("b")};
    step.triggers = {first, second};
    file.steps.push_back(step);
    return file;
}

// Gives the labels in the order they fired, with a star on a re-fire: "a" logs as "a" the first
// time and as "a*" when it is fired again.
std::vector<std::string> FlowFired()
{
    std::vector<std::string> labels;
    for (const auto& firing : TestRecordAction::Log())
        labels.push_back(firing.label + (firing.refire ? "*" : ""));
    return labels;
}

// Keeps copies of the events it hears.
class QuestFlowEvents : public EventHandlerInterface
{
public:
    // The parameter hides the member of the same name and has been moved from by the time the body
    // runs, so the loop must go through this->ids.
    explicit QuestFlowEvents(std::vector<unsigned> ids) : ids(std::move(ids))
    {
        for (unsigned id : this->ids)
            EventManager::Get()->Register(id, this);
    }
    // Unregisters the same ids the constructor registered, so the event manager keeps no pointer
    // to a listener that has left its scope.
    ~QuestFlowEvents() override
    {
        for (unsigned id : ids)
            EventManager::Get()->UnRegister(id, this);
    }
    void HandleEvent(const GameEvent* event) override
    {
        // The senders here keep their events on the stack, so what a test wants to check later is
        // copied out instead of keeping the pointer. The id decides which type the cast may
        // assume.
        heard.push_back(event->eventId);
        if (event->eventId == kRewardEventId)
            rewards.push_back(*static_cast<const GameEvent_Reward*>(event));
        if (event->eventId == kQuestGivenEventId)
            given.push_back(static_cast<const GameEvent_QuestGiven*>(event)->quest);
    }
    const char* GetHandlerTypeName() const override { return "QuestFlowEvents"; }

    std::vector<unsigned> ids;
    std::vector<unsigned> heard;
    std::vector<GameEvent_Reward> rewards;
    std::vector<Name> given;
};

// Runs without the engine fixture: the tests call the repository singleton directly, and TearDown
// destroys it so the next test gets a new one.
class QuestRepositoryFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterQuestTestTriggers();
        repository = QuestRepository::Get();
    }
    void TearDown() override { QuestRepository::Destroy(); }

    Quest* AddFlowQuest(const std::string& title) { return AddQuestOfFile(FlowQuestFile(title)); }
    // The quest read from that file, named "quests\<title>.qst".
    Quest* AddQuestOfFile(const QuestFile& file)
    {
        const std::string& title = file.title;
        const std::vector<uint8_t> bytes = WriteQuestFile(file);
        // The stream reads from the local byte buffer, so the buffer has to live until Serialize
        // returns.
        IOStreamRead stream(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                            static_cast<int>(bytes.size()));
        // The quest's index goes into the top byte of its id, so the count must be read before the
        // quest is added: the first gets 0x00000000, the second 0x01000000.
        Quest* quest = Quest::Spawn(repository->GetNumQuests() << 24);
        quest->Serialize(&stream);
        quest->SetHandle("quests\\" + title + ".qst");
        repository->AddQuest(quest);
        return quest;
    }
    static Trigger* TriggerOf(Quest* quest, int index) { return quest->GetQuestStepAtIndx(0)->GetTriggerOfIdx(index); }
    // The unchecked cast holds only for quests whose first trigger starts with a
    // TestCondition_Switch, as those of FlowQuestFile do.
    static TestSwitchCondition* SwitchOf(Quest* quest)
    {
        return static_cast<TestSwitchCondition*>(TriggerOf(quest, 0)->GetConditionAtIdx(0));
    }
    // Callers check the outcome right after this returns, so they count on the death being
    // delivered during Send. An object id is passed only where the dead creature itself matters,
    // as in the spawn proxy test.
    static void SendDeath(const std::string& record, uint32_t objectId = 0)
    {
        GameEvent_CreatureDeath death;
        death.recordName = record;
        death.objectId = objectId;
        EventManager::Get()->Send(&death, kCreatureDeathEventId);
    }

    QuestRepository* repository = nullptr;
};

} // namespace

TEST_F(QuestRepositoryFlowTest, ActionsWaitForTheirDelayAndForTheDialogWindow)
{
    // Owns the actions for the whole test, since FireAction is given raw pointers. When the vector
    // grows it moves the owning pointers, not the actions, so pointers handed out earlier stay
    // valid.
    std::vector<std::unique_ptr<TestRecordAction>> actions;
    auto make = [&](const char* label, float delay, bool wait) {
        actions.push_back(std::make_unique<TestRecordAction>(0));
        actions.back()->label = label;
        actions.back()->SetDelayTime(delay);
        actions.back()->waitForDialog = wait;
        return actions.back().get();
    };
    repository->FireAction(make("delayed", 2.0f, false), 7);
    repository->SetDialogWindowOpen(true);
    repository->FireAction(make("waits", 0.0f, true), 8);
    // Fires at once although the window is open, because this action does not ask to wait for it.
    // "waits" has no delay either, yet is held back by the window alone.
    repository->FireAction(make("now", 0.0f, false), 9);
    EXPECT_EQ(FlowFired(), (std::vector<std::string>{"now"}));

    // 2.0 s in updates of 500 ms: the fourth update, counting the one that
    // took the action in.
    std::vector<size_t> countAfter;
    for (int update = 0; update < 4; ++update) {
        repository->Update(500);
        countAfter.push_back(TestRecordAction::Log().size());
    }
    // The log already holds "now", so it stays at 1 after 500, 1000 and 1500 ms and reaches 2 at
    // 2000 ms. "waits" is not counted, because time does not release it.
    EXPECT_EQ(countAfter, (std::vector<size_t>{1, 1, 1, 2}));
    repository->FlushDialogWindowActions();
    EXPECT_FALSE(repository->IsDialogWindowOpen());
    EXPECT_EQ(FlowFired(), (std::vector<std::string>{"now", "delayed", "waits"}));
    // The target given to FireAction is kept with a waiting action: entry 2 is "waits", which was
    // fired with target 8.
    EXPECT_EQ(TestRecordAction::Log()[2].target, 8u);

    // Flushing fires what waits, whatever its time, in order.
    TestRecordAction::Log().clear();
    repository->FireAction(make("five", 5.0f, false), 0);
    repository->FireAction(make("ten", 10.0f, false), 0);
    // One second is short of both delays, so the two actions are still waiting when they are
    // flushed.
    repository->Update(1000);
    repository->FlushDelayedActions();
    EXPECT_EQ(FlowFired(), (std::vector<std::string>{"five", "ten"}));
    // Twenty seconds exceed both delays, so an action left in the queue by the flush would fire a
    // second time here and raise the count above 2.
    repository->Update(20000);
    EXPECT_EQ(TestRecordAction::Log().size(), 2u);
}

TEST_F(QuestRepositoryFlowTest, UpdatesPollActiveTriggersAndRunOutTimeouts)
{
    Quest* quest = AddFlowQuest("Lost Ring");
    Trigger* polled = TriggerOf(quest, 0);
    // The second trigger was not written as active and so is missing from the polled list.
    ASSERT_EQ(repository->GetActiveTriggers(), (std::vector<Trigger*>{polled}));
    // Met without telling its trigger: the poll finds it.
    polled->GetConditionAtIdx(0)->SetSatisfied(true);
    repository->Update(10);
    EXPECT_EQ(FlowFired(), (std::vector<std::string>{"a"}));

    // A timeout satisfies what is still waiting and lets its trigger look.
    TriggerCondition* death = TriggerOf(quest, 1)->GetConditionAtIdx(0);
    // The timeout is 1.0 s, so the first update of 600 ms leaves 400 ms and the second passes it.
    repository->AddTimeoutCondition(death, 1.0f);
    repository->Update(600);
    EXPECT_FALSE(death->IsSatisfied());
    repository->Update(600);
    EXPECT_TRUE(death->IsSatisfied());
    // About 1.2 s have gone by in total, so "a.late" with its 3 s delay is not in the log yet. "b"
    // fired although its trigger is not polled, because the timeout made the trigger look.
    EXPECT_EQ(FlowFired(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(quest->GetQuestStepAtIndx(0)->IsComplete());
}

// The quest is announced as given (event 38, its name) when its first step completes only
// while nothing has marked it active yet; a look at one of its triggers does, and every update
// looks at the polled ones. A quest whose triggers are polled is therefore announced by a
// bestow action of its own, once, and by nothing else.
TEST_F(QuestRepositoryFlowTest, APolledQuestIsAnnouncedAsGivenByItsBestowActionOnly)
{
    const struct
    {
        const char* name;
        bool polled;
        bool bestow;
        size_t given;
    } rows[] = {
            {"left to its conditions", false, false, 1},
            {"polled", true, false, 0},
            {"polled, with a bestow action", true, true, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QuestFile file;
        file.title = "errand";
        QuestFileTrigger talk;
        // This flag is what separates the first row from the others: an inactive trigger is not
        // looked at by updates, so the quest is still unmarked when its first step completes.
        talk.isActive = row.polled;
        talk.conditions.push_back(
                {"TestCondition_Switch", "", false, false, false, false, {{"switchName", std::string("talk")}}});
        talk.actions.push_back(FlowAction("journal"));
        // The path has to match the handle that AddQuestOfFile builds from the title "errand".
        if (row.bestow)
            talk.actions.push_back({"Action_BestowQuest", "", 0.0f, {{"questFile", std::string("quests\\errand.qst")}}});
        QuestFileStep give;
        give.triggers.push_back(talk);
        QuestFileStep pay;
        // A second step with its own copy of the trigger keeps the quest unfinished after the
        // first step completes. Its switch is never flipped, so a bestow action in this copy does
        // not run and cannot add a second announcement.
        pay.triggers.push_back(talk);
        file.steps = {give, pay};
        Quest* quest = AddQuestOfFile(file);
        QuestFlowEvents events({kQuestGivenEventId});

        // These updates come before the switch is flipped: in the polled rows they mark the quest
        // active while its condition is still unmet, and nothing is announced by that.
        repository->Update(10);
        repository->Update(10);
        EXPECT_EQ(quest->IsActive(), row.polled) << "the polls";
        EXPECT_TRUE(events.given.empty());
        static_cast<TestSwitchCondition*>(TriggerOf(quest, 0)->GetConditionAtIdx(0))->Flip(true);
        repository->Update(10);
        EXPECT_TRUE(quest->GetQuestStepAtIndx(0)->IsComplete());
        EXPECT_FALSE(quest->GetQuestStepAtIndx(1)->IsComplete());
        EXPECT_TRUE(quest->IsActive());
        // Builds the expected list as that many copies of the handle, so a row with 0 expects an
        // empty one.
        EXPECT_EQ(events.given, std::vector<Name>(row.given, quest->GetHandle()));
        // Empties the repository so the next row can add a quest under the same handle with index
        // 0 again.
        repository->Reset();
        TestRecordAction::Log().clear();
    }
}

TEST_F(QuestRepositoryFlowTest, ATimeoutOfAConditionMetMeanwhileChangesNothing)
{
    Quest* quest = AddFlowQuest("Lost Ring");
    TriggerCondition* death = TriggerOf(quest, 1)->GetConditionAtIdx(0);
    // The condition sits in the trigger that is not polled. With a polled one, the update itself
    // would fire the trigger and hide whether the timeout had done so.
    repository->AddTimeoutCondition(death, 0.5f);
    death->SetSatisfied(true);
    // One second runs past the 0.5 s timeout. The condition is already satisfied by then, so
    // running out has no effect on it.
    repository->Update(1000);
    EXPECT_TRUE(death->IsSatisfied());
    // The trigger was not asked to look again.
    EXPECT_FALSE(TriggerOf(quest, 1)->HasFired());
}

TEST_F(QuestRepositoryFlowTest, FiredTriggersAreRecordedOnceAndReFiredWithoutWaiting)
{
    Quest* quest = AddFlowQuest("Lost Ring");
    // Five of the six records are kept: the second is an exact repeat, while the third differs in
    // its target. Indices 9 and 4, which the quest does not have, and an unknown quest are
    // recorded all the same.
    repository->AddTrigger(quest->GetHandle(), 0, 0, 5);
    repository->AddTrigger(quest->GetHandle(), 0, 0, 5);
    repository->AddTrigger(quest->GetHandle(), 0, 0, 6);
    repository->AddTrigger(quest->GetHandle(), 0, 9, 5);
    repository->AddTrigger(quest->GetHandle(), 4, 0, 5);
    repository->AddTrigger(Name::Create("quests\\gone.qst"), 0, 0, 5);
    EXPECT_EQ(repository->GetFiredTriggers().size(), 5u);

    repository->SetDialogWindowOpen(true);
    // The records that lead to no trigger are passed over. The two that remain name the first
    // trigger, and of its actions only "a" may fire again, so two firings result, in the order of
    // recording.
    repository->FireTriggers();
    // Only the action that may fire again, at once, for each record's target.
    EXPECT_EQ(FlowFired(), (std::vector<std::string>{"a*", "a*"}));
    EXPECT_EQ(TestRecordAction::Log()[1].target, 6u);
    EXPECT_TRUE(quest->IsActive());
}

TEST_F(QuestRepositoryFlowTest, RewardsAreRecordedAndAnnouncedAgainAsHandled)
{
    QuestFlowEvents events({kRewardEventId});
    GameEvent_Reward reward;
    reward.quest = Name::Create("quests\\lost ring.qst");
    reward.region = 3;
    reward.titleTag = "tagRing";
    reward.text = u"A ring";
    EventManager::Get()->Send(&reward, kRewardEventId);
    // The same reward marked as handled is not recorded, which leaves one record after two sends.
    reward.handled = true;
    EventManager::Get()->Send(&reward, kRewardEventId);
    ASSERT_EQ(repository->GetRewards().size(), 1u);

    // Drops the copies heard from the two sends above, so that only the repeated announcement is
    // counted.
    events.rewards.clear();
    repository->SimulateRewards();
    ASSERT_EQ(events.rewards.size(), 1u);
    EXPECT_TRUE(events.rewards[0].handled);
    EXPECT_EQ(events.rewards[0].region, 3);
    EXPECT_EQ(events.rewards[0].text, u"A ring");
    // The repeated announcement goes out marked as handled, so the repository does not record its
    // own event and the count stays at 1.
    EXPECT_EQ(repository->GetRewards().size(), 1u);
}

TEST_F(QuestRepositoryFlowTest, DeathsReachTheListenersOfTheNormalisedNameOnce)
{
    Quest* quest = AddFlowQuest("Lost Ring");
    auto* death = static_cast<TestDeathCondition*>(TriggerOf(quest, 1)->GetConditionAtIdx(0));
    // Registration and event spell the record with different letter case and slashes, and still
    // meet. One death must give one call, however many spellings the condition was registered
    // under.
    repository->AddCreatureDeath("records/creatures/WOLF.dbr", death);
    SendDeath("RECORDS\\Creatures\\wolf.DBR");
    EXPECT_EQ(death->heard, 1);
    EXPECT_EQ(FlowFired(), (std::vector<std::string>{"b"}));
    SendDeath("records/creatures/bear.dbr");
    EXPECT_EQ(death->heard, 1);
}

TEST_F(QuestRepositoryFlowTest, ADeathGoesToTheSpawnProxyOnlyWhenItsRecordHasNoListeners)
{
    Monster* wolf = DynamicCast<Monster>(ObjectManager::Get()->CreateObjectFromClassName("Monster"));
    ASSERT_NE(wolf, nullptr);
    // The proxy is known only through the creature object, so the death event below must carry the
    // object's id and the wolf must still exist when it is sent.
    wolf->SetProxyParent("Proxies/Camp.dbr");
    TestDeathCondition byProxy(1);
    TestDeathCondition byRecord(2);
    repository->AddCreatureDeath("proxies\\camp.dbr", &byProxy);
    // Nothing listens for this record yet, so the death falls through to the listeners of the
    // wolf's proxy.
    SendDeath("records/wolf.dbr", wolf->GetObjectId());
    EXPECT_EQ(byProxy.heard, 1);
    repository->AddCreatureDeath("Records/Wolf.dbr", &byRecord);
    // Registers the same condition again in another spelling; it is heard once all the same.
    repository->AddCreatureDeath("records/wolf.dbr", &byRecord);
    SendDeath("records/wolf.dbr", wolf->GetObjectId());
    EXPECT_EQ(byRecord.heard, 1);
    // Still 1 from the first death: now that the record has a listener of its own, the proxy's
    // listeners are not told.
    EXPECT_EQ(byProxy.heard, 1);
    ObjectManager::Get()->DestroyObjectEx(wolf, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyPendingObjects(100);
}

TEST_F(QuestRepositoryFlowTest, FindsConditionsAndActionsByClassAndState)
{
    Quest* quest = AddFlowQuest("Lost Ring");
    AddFlowQuest("Old Mill");
    // Fires the first trigger of one quest. The two quests together hold 2 switches and 6 record
    // actions; now 1 switch is satisfied and 2 actions belong to a fired trigger, which leaves 4
    // unfired.
    SwitchOf(quest)->Flip(true);
    struct Case
    {
        unsigned flags;
        size_t switches;
        size_t records;
    };
    // The fired flags look at the trigger and apply to conditions and actions alike, while the
    // satisfied flags narrow only conditions: the second row finds no switch but still 2 actions.
    // With neither fired flag set, as in the last row, nothing is found.
    const Case cases[] = {
        {QuestRepository::FindFired | QuestRepository::FindSatisfied, 1, 2},
        {QuestRepository::FindFired | QuestRepository::FindUnsatisfied, 0, 2},
        {QuestRepository::FindUnfired | QuestRepository::FindUnsatisfied, 1, 4},
        {QuestRepository::FindUnfired | QuestRepository::FindFired | 12u, 2, 6},
        {QuestRepository::FindSatisfied | QuestRepository::FindUnsatisfied, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(repository->FindConditionsByType("TestCondition_Switch", c.flags).size(), c.switches) << c.flags;
        EXPECT_EQ(repository->FindActionsByType("TestAction_Record", c.flags).size(), c.records) << c.flags;
    }
    // Class names are compared with their letter case, unlike record and file paths.
    EXPECT_TRUE(repository->FindConditionsByType("testcondition_switch", 15).empty());
}

// A saved game whose animation was already played: the conditions still
// waiting for that character and tag are met before play begins, the
// others keep waiting.
TEST_F(QuestRepositoryFlowTest, AnimationsPlayedBeforeTheSaveMeetTheConditionsWaitingForThem)
{
    const auto animation = [](const std::string& npc, const std::string& tag) {
        return QuestFileAction{"Action_NpcPlayAnimation", "", 0.0f, {{"npc", npc}, {"idTag", tag}}};
    };
    // Makes a trigger that plays the given animation. Its switch is never flipped, so it fires
    // only when the test fires it directly.
    const auto played = [&](const std::string& npc, const std::string& tag) {
        QuestFileTrigger trigger;
        trigger.conditions.push_back(
                {"TestCondition_Switch", "", false, false, false, false, {{"switchName", std::string("s")}}});
        trigger.actions = {animation(npc, tag)};
        return trigger;
    };
    struct Case
    {
        const char* record;
        const char* tag;
        bool met;
    };
    // The record matches in any letter case and with either slash, as the second row shows, but
    // the tag must match exactly, so "bow" does not find "Bow".
    const Case cases[] = {
        {"Records/Creatures/Keeper.dbr", "Bow", true},
        {"records\\creatures\\KEEPER.DBR", "Bow", true},
        {"Records/Creatures/Keeper.dbr", "bow", false},
        {"Records/Creatures/Keeper.dbr", "Wave", false}, // its animation's trigger never fired
        {"Records/Creatures/Smith.dbr", "Bow", false},
    };
    QuestFile file;
    file.title = "Keeper";
    QuestFileStep step;
    // These two triggers come first in the step, so the one that waits for case i is at index i +
    // 2.
    step.triggers = {played("Records/Creatures/Keeper.dbr", "Bow"), played("Records/Creatures/Keeper.dbr", "Wave")};
    for (const Case& c : cases) {
        QuestFileTrigger waiting;
        waiting.conditions.push_back({"Condition_AnimationCompleted", "", false, false, false, false,
                                      {{"characterRecord", std::string(c.record)}, {"idTag", std::string(c.tag)}}});
        // The label names the case, so each row can count its own firing in the shared log, even
        // where two rows differ only in spelling.
        waiting.actions = {FlowAction(std::string(c.record) + "|" + c.tag)};
        step.triggers.push_back(waiting);
    }
    file.steps.push_back(step);
    const std::vector<uint8_t> bytes = WriteQuestFile(file);
    IOStreamRead stream(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                        static_cast<int>(bytes.size()));
    Quest* quest = Quest::Spawn(0);
    quest->Serialize(&stream);
    quest->SetHandle("quests\\keeper.qst");
    ASSERT_TRUE(repository->AddQuest(quest));
    // The saved state: the first animation was played, its actions not run again.
    TriggerOf(quest, 0)->Fire(false);

    // Must run after the first trigger is marked as fired: only animations of fired triggers count
    // as played, which is why the "Wave" row stays unmet.
    repository->FindZombieAnimationCompleteConditions();

    const std::vector<std::string> fired = FlowFired();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Trigger* waiting = TriggerOf(quest, static_cast<int>(i) + 2);
        EXPECT_EQ(waiting->GetConditionAtIdx(0)->IsSatisfied(), c.met) << c.record << " " << c.tag;
        // A condition met this way also lets its trigger fire, exactly once; an unmet one leaves
        // no entry.
        EXPECT_EQ(std::count(fired.begin(), fired.end(), std::string(c.record) + "|" + c.tag), c.met ? 1 : 0)
                << c.record << " " << c.tag;
    }
    EXPECT_FALSE(TriggerOf(quest, 1)->HasFired());
}

TEST_F(QuestRepositoryFlowTest, IdsThatNameNothingFindNothing)
{
    Quest* quest = AddFlowQuest("Lost Ring");
    // An id holds the quest, step, trigger and action index in one byte each, from the top down.
    // 0x00000001 is the second action of the first trigger and 0x00000100 the first action of the
    // second. The ids not found each have an index one past the end, except the last, which is out
    // of range in all four bytes.
    const struct
    {
        unsigned id;
        bool found;
    } cases[] = {
        {0x00000001u, true},  {0x00000100u, true},  {0x00000002u, false}, {0x00000200u, false},
        {0x00010000u, false}, {0x01000000u, false}, {0xFFFFFFFFu, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(repository->FindActionById(c.id) != nullptr, c.found) << std::hex << c.id;
    EXPECT_EQ(repository->FindActionById(0x00000100u), TriggerOf(quest, 1)->GetActionAtIdx(0));
    // A number is taken as the quest's index and a name as its handle; an index past the end gives
    // null.
    EXPECT_EQ(repository->GetQuest(1u), nullptr);
    EXPECT_EQ(repository->GetQuest(quest->GetHandle()), quest);
}

TEST_F(QuestRepositoryFlowTest, ResetStartsTheNextGameClean)
{
    QuestFlowEvents events({kQuestRepositoryResetEventId});
    AddFlowQuest("Lost Ring");
    repository->SetCounter("wolves", 3);
    // No location called "camp" exists here, so the spawn is remembered as waiting, which gives
    // Reset something to forget.
    repository->SpawnEntity("records/wolf.dbr", "camp", false);
    repository->RegisterClosedDoor("Gate");
    repository->Reset();
    // The reset is announced once, and the listener is registered for no other event.
    EXPECT_EQ(events.heard, (std::vector<unsigned>{kQuestRepositoryResetEventId}));
    EXPECT_EQ(repository->GetNumQuests(), 0u);
    EXPECT_EQ(repository->GetCounter("wolves"), 0);
    EXPECT_FALSE(repository->HasSpawnedEntity("records/wolf.dbr", "camp"));
    EXPECT_FALSE(repository->HasDoorClosed("gate"));
    EXPECT_TRUE(repository->GetActiveTriggers().empty());
    // The quests' listeners are gone with them: a death reaches no one.
    SendDeath("records/creatures/wolf.dbr");
    EXPECT_TRUE(TestRecordAction::Log().empty());
}

TEST_F(QuestRepositoryFlowTest, ASpawnWaitsForItsLocationAndIsRememberedAfterwards)
{
    repository->SpawnEntity("Records/Wolf.dbr", "Quests/Camp.dbr", false);
    EXPECT_TRUE(repository->HasSpawnedEntity("records\\wolf.dbr", "quests\\camp.dbr"));
    // An object with another name appears first and must not be taken for the awaited location.
    GameEvent_GenericEntityInitialUpdate other;
    other.objectName = "quests/elsewhere.dbr";
    EventManager::Get()->Send(&other, kGenericEntityInitialUpdateEventId);
    GameEvent_GenericEntityInitialUpdate camp;
    camp.objectName = "QUESTS/CAMP.DBR";
    EventManager::Get()->Send(&camp, kGenericEntityInitialUpdateEventId);
    // The request stays on record after its location has turned up, under the names given in the
    // request.
    EXPECT_TRUE(repository->HasSpawnedEntity("records/wolf.dbr", "quests/camp.dbr"));
    EXPECT_FALSE(repository->HasSpawnedEntity("records/wolf.dbr", "quests/elsewhere.dbr"));

    // At a location that is there the entity is made at once and nothing is
    // remembered, so a second request makes another.
    Object* here = ObjectManager::Get()->CreateObjectFromClassName("QuestLocation");
    ASSERT_NE(DynamicCast<QuestLocation>(here), nullptr);
    // The location is found by its object name, again regardless of letter case and slashes, so it
    // must be named before the spawn is requested.
    here->SetObjectName("Quests/Here.dbr");
    repository->SpawnEntity("records/wolf.dbr", "QUESTS\\HERE.DBR", false);
    EXPECT_FALSE(repository->HasSpawnedEntity("records/wolf.dbr", "quests/here.dbr"));
    ObjectManager::Get()->DestroyObjectEx(here, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyPendingObjects(100);
}

// The engine is set up before the test triggers are registered, and the repository is destroyed
// while the engine still exists, in reverse order.
class QuestRepositoryLoadTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        InitializedEngineFixture::SetUp();
        RegisterQuestTestTriggers();
    }
    void TearDown() override
    {
        QuestRepository::Destroy();
        InitializedEngineFixture::TearDown();
    }
    void List(const std::vector<std::string>& files)
    {
        World* world = engine->GetWorld();
        // The number of files is set first, then each path is stored at its index; the order
        // matters, as quests are numbered in the order listed.
        world->SetNumQuestFiles(static_cast<unsigned>(files.size()));
        for (size_t i = 0; i < files.size(); ++i)
            world->SetQuestFile(static_cast<unsigned>(i), files[i]);
    }
};

TEST_F(QuestRepositoryLoadTest, LoadsEachListedFileOnceWithDenseIdsAndItsCrc)
{
    const std::vector<uint8_t> ring = WriteQuestFile(FlowQuestFile("Lost Ring"));
    WriteData("quests/ring.qst", ring);
    WriteData("quests/mill.qst", WriteQuestFile(FlowQuestFile("Old Mill")));
    WriteData("quests/empty.qst", {});
    // Of the five entries, the missing file, the repeat of the first in another spelling and the
    // empty file are skipped. Skipped entries use up no index, so the mill, listed fifth, becomes
    // quest 1 with id 0x01000000.
    List({"Quests/Ring.qst", "quests/missing.qst", "quests\\ring.qst", "quests/empty.qst", "quests/mill.qst"});
    QuestRepository* repository = QuestRepository::Get();
    repository->Load();
    ASSERT_EQ(repository->GetNumQuests(), 2u);
    EXPECT_EQ(repository->GetQuest(0u)->GetName(), "Lost Ring");
    EXPECT_EQ(repository->GetQuest(0u)->GetCRC(), Crc32(ring.data(), static_cast<int>(ring.size())));
    EXPECT_EQ(repository->GetQuest(0u)->GetHandle(), Name::Create("quests\\ring.qst"));
    EXPECT_EQ(repository->GetQuest(1u)->GetName(), "Old Mill");
    EXPECT_EQ(repository->GetQuest(1u)->GetId(), 0x01000000u);
    // Each of the two quests has one active trigger. Completing the mill below takes its trigger
    // off the polled list and leaves 1.
    EXPECT_EQ(repository->GetActiveTriggers().size(), 2u);

    // Forced completion by file path, in any spelling.
    GameEvent_CompleteQuestNow now;
    now.questFile = "QUESTS/MILL.QST";
    EventManager::Get()->Send(&now, kCompleteQuestNowEventId);
    EXPECT_TRUE(repository->GetQuest(1u)->IsComplete());
    EXPECT_EQ(repository->GetActiveTriggers().size(), 1u);
}

TEST_F(QuestRepositoryLoadTest, AWorldOfMoreThan256QuestsLoadsTheFirst256)
{
    WriteData("quests/one.qst", WriteQuestFile(FlowQuestFile("One")));
    std::vector<std::string> files;
    // The paths must differ, since a repeated one is loaded once. The files themselves can be the
    // same empty quest.
    for (int i = 0; i < 260; ++i) {
        files.push_back("quests/q" + std::to_string(i) + ".qst");
        WriteData(files.back(), WriteQuestFile(QuestFile{}));
    }
    List(files);
    QuestRepository* repository = QuestRepository::Get();
    repository->Load();
    // The index has one byte in the id, so 255 is the last that fits and gives 0xFF000000. Index
    // 256 shifted by 24 bits would not fit in 32 bits, so the last four files are left out.
    ASSERT_EQ(repository->GetNumQuests(), 256u);
    EXPECT_EQ(repository->GetQuest(255u)->GetId(), 0xFF000000u);
    EXPECT_EQ(repository->GetQuest(255u)->GetHandle(), Name::Create("quests\\q255.qst"));
}

} // namespace GAME
