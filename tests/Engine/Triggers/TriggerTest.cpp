/*
 * Tests triggers together with their conditions, actions, container, factories and token lists,
 * using small hand-driven classes in place of game ones. A test changes a condition or calls the
 * trigger directly, then reads what the recording container, the actions and the event counter
 * have noted. The serialization tests write an object into a memory buffer, copy the written bytes
 * out and read them into another object or back into the same one. Loading makes conditions and
 * actions by class name through shared factories, so the producers have to be registered before a
 * definition is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Triggers/CallbackFunctor.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerAction.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "Engine/Triggers/TriggerContainer.h"
#include "Engine/Triggers/TriggerFactory.h"
#include "Engine/Triggers/TriggerToken.h"

namespace GAME {
namespace {

// A condition the test switches by hand, with a token of its own.
class TestCondition : public TriggerCondition
{
public:
    explicit TestCondition(unsigned id = 0, Trigger* owner = nullptr) : TriggerCondition(id, owner) {}
    const char* GetNameOfClass() const override { return "TestCondition"; }
    // Wrapping the member in std::string makes this compare characters rather than pointers. The
    // match is exact, including case.
    bool ContainsToken(const char* token) const override { return token == std::string(this->token); }
    void SerializeChildProperties(IOStream* stream) override { stream->StreamPropertyEx("token", token); }
    void StreamChildProperties(IOStream* stream) override { stream->StreamPropertyEx("count", count); }
    // Changes the flag and then passes the change up, as an unforced one, so that the owning
    // trigger evaluates itself again. Tests that call SetSatisfied directly skip that second step
    // and leave the trigger alone.
    void Set(bool value)
    {
        SetSatisfied(value);
        ParentStatusChange(false);
    }
    // Written with the definition by Serialize, while count below travels with the saved state
    // through StreamProperties. Each round trip test checks the field that belongs to its own
    // path.
    std::string token;
    int count = 0;
};

// An action that records its targets and resets. The UI flag is kept in the base class and also
// decides the class name, so one class can stand for two registered names.
class TestAction : public TriggerAction
{
public:
    explicit TestAction(unsigned id = 0, Trigger* owner = nullptr, bool uiAction = false) : TriggerAction(id, owner)
    {
        SetUpdatesUI(uiAction);
    }
    // This name goes into the definition and selects the producer on loading. An action with the
    // UI flag therefore comes back from the producer that sets the flag again.
    const char* GetNameOfClass() const override { return uiAction() ? "TestUiAction" : "TestAction"; }
    const char* GetDescription() const override { return "test action"; }
    void Reset() override { ++resets; }
    bool CanReFire() const override { return reFires; }
    void Fire(unsigned target, bool) override
    {
        fired.push_back(target);
        // Leaves a mark on the action for a later PostFire, which passes it on to the container.
        // PostFireTellsTheContainerOnce depends on this line.
        SetContainerDirty(true);
    }
    void StreamChildProperties(IOStream* stream) override { stream->StreamPropertyEx("state", state); }
    bool uiAction() const { return UpdatesUI(); }
    int resets = 0;
    bool reFires = false;
    int state = 0;
    std::vector<unsigned> fired;
};

// Notes the calls a trigger makes on its container and carries out nothing but FireAction.
// RemoveTrigger must not delete its argument here, because the fixture's trigger is a member and
// not a heap object.
class RecordingContainer : public TriggerContainer
{
public:
    void RemoveTrigger(Trigger*) override { calls.push_back("RemoveTrigger"); }
    void MoveUp(Trigger*) override { calls.push_back("MoveUp"); }
    void MoveDown(Trigger*) override { calls.push_back("MoveDown"); }
    void UpdateContainerUI(const std::string&, const std::string&, bool, bool, bool) override
    {
        calls.push_back("UpdateContainerUI");
    }
    void UpdateDialogTab(const std::string&) override { calls.push_back("UpdateDialogTab"); }
    // Fires the action at once, whatever its delay time, so a test can check the result straight
    // after the status change.
    void FireAction(TriggerAction* action, unsigned target) override
    {
        fired.push_back(action);
        action->Fire(target, true);
    }
    void SetDirty() override { ++dirty; }
    std::vector<std::string> calls;
    std::vector<TriggerAction*> fired;
    int dirty = 0;
};

// Counts quest-update events and keeps the last flag.
class QuestUpdateCounter : public EventHandlerInterface
{
public:
    // Registration lasts exactly as long as the object. Without the matching UnRegister in the
    // destructor, the event manager would keep a pointer to a destroyed counter after each test.
    QuestUpdateCounter() { EventManager::Get()->Register(kQuestUpdateEventId, this); }
    ~QuestUpdateCounter() override { EventManager::Get()->UnRegister(kQuestUpdateEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        ++count;
        // The downcast relies on the handler being registered for kQuestUpdateEventId alone.
        // Registering it for a second event id would need a check of the event's type first.
        lastFlag = static_cast<const GameEvent_QuestUpdate*>(event)->flag;
    }
    const char* GetHandlerTypeName() const override { return "QuestUpdateCounter"; }
    int count = 0;
    // Starts as true so that a later false can only have come from a received event.
    bool lastFlag = true;
};

// Counts what it makes, so a test can tell which of two producers registered under one name was
// used. The condition has no owner yet, and the caller takes it over.
class TestConditionProducer : public TriggerConditionProducer
{
public:
    TriggerCondition* Create(unsigned id) override
    {
        ++made;
        return new TestCondition(id);
    }
    int made = 0;
};

// The flag given here is handed to every action made, which decides whether the action calls
// itself "TestUiAction" or "TestAction".
class TestActionProducer : public TriggerActionProducer
{
public:
    explicit TestActionProducer(bool ui = false) : ui(ui) {}
    TriggerAction* Create(unsigned id) override { return new TestAction(id, nullptr, ui); }
    bool ui;
};

// An arming functor whose answer is read through a pointer, so a test can change it after handing
// the functor over. Release deletes the object, so it must come from new and must not be used
// afterwards.
class BoolSwitch : public BooleanCallbackFunctor
{
public:
    explicit BoolSwitch(bool* value, int* released) : value(value), released(released) {}
    bool Call() override { return *value; }
    void Release() override
    {
        ++*released;
        delete this;
    }
    bool* value;
    int* released;
};

// Stores the trigger passed with each notification, which shows both how often the functor was
// called and for whom. Like BoolSwitch, it deletes itself in Release.
class FiredNotice : public VoidCallbackFunctor
{
public:
    explicit FiredNotice(std::vector<Trigger*>* seen, int* released) : seen(seen), released(released) {}
    void Call(Trigger* trigger) override { seen->push_back(trigger); }
    void Release() override
    {
        ++*released;
        delete this;
    }
    std::vector<Trigger*>* seen;
    int* released;
};

// Joins one trigger to a recording container and an event counter. The Add helpers hand their new
// object to the trigger and return a plain pointer for the test to drive; the test does not delete
// it.
struct TriggerFixture : ::testing::Test
{
    TriggerFixture() { trigger.SetParent(&container); }
    TestCondition* AddCondition()
    {
        // The id is the trigger's id with the entry's index in the low bits: for trigger 0x100 the
        // first condition gets 0x100 and the second 0x101. This works as long as the low bits of
        // the trigger's id are free. Conditions and actions count separately, so their ids may be
        // equal.
        auto* condition = new TestCondition(trigger.GetId() | trigger.GetConditionCount(), &trigger);
        trigger.AddCondition(condition);
        return condition;
    }
    TestAction* AddAction()
    {
        auto* action = new TestAction(trigger.GetId() | trigger.GetActionCount(), &trigger);
        trigger.AddAction(action);
        return action;
    }
    // The order of these members matters. They are destroyed in reverse, so the trigger goes
    // first, while its container and the event counter still exist.
    QuestUpdateCounter events;
    RecordingContainer container;
    Trigger trigger{0x100};
};

// The registry's tree differs from the C++ inheritance: these classes derive from Object in C++,
// yet their class records hang under QuestDebugElement, which has no parent record.
TEST(TriggerRegistry, TriggerClassesHangUnderTheirOwnRoot)
{
    const RTTI_ClassInfo& root = QuestDebugElement::GetStaticClassInfo();
    EXPECT_EQ(root.GetParent(), nullptr);
    for (const RTTI_ClassInfo* record :
         {&Trigger::GetStaticClassInfo(), &TriggerAction::GetStaticClassInfo(), &TriggerCondition::GetStaticClassInfo()})
    {
        EXPECT_TRUE(record->IsA(root)) << record->GetName();
        EXPECT_FALSE(record->IsA(Object::GetStaticClassInfo())) << record->GetName();
        // Nothing under this root can be made from a record's class name.
        EXPECT_EQ(Object::GetStaticClassInfo().CreateObject(record->GetName()), nullptr) << record->GetName();
    }
    // The same kind of lookup succeeds when it starts from the trigger root. An object made this
    // way has no owner and carries the id 0xFFFFFFFF until it is given another.
    std::unique_ptr<Object> made(root.CreateObject("TriggerCondition"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<TriggerCondition*>(made.get())->GetId(), 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<TriggerCondition*>(made.get())->GetParent(), nullptr);
}

// With no conditions there is nothing left to fail, so even an unforced change fires the trigger.
// The target 77 is set beforehand because the actions receive it during the firing.
TEST_F(TriggerFixture, WithoutConditionsFiresAtTheFirstChangeThenIgnoresChanges)
{
    TestAction* action = AddAction();
    trigger.SetActionTarget(77);
    trigger.OnStatusChange(false);
    EXPECT_TRUE(trigger.HasFired());
    ASSERT_EQ(action->fired.size(), 1u);
    EXPECT_EQ(action->fired[0], 77u);
    EXPECT_EQ(container.dirty, 1);
    EXPECT_EQ(events.count, 1);
    EXPECT_FALSE(events.lastFlag);

    // A fired one-shot trigger does nothing at all: no fire, no dirt, no event.
    trigger.OnStatusChange(true);
    EXPECT_EQ(action->fired.size(), 1u);
    EXPECT_EQ(container.dirty, 1);
    EXPECT_EQ(events.count, 1);
}

TEST_F(TriggerFixture, FiresOnlyWhenEveryConditionHoldsOrWhenForced)
{
    TestCondition* first = AddCondition();
    TestCondition* second = AddCondition();
    TestAction* action = AddAction();
    first->Set(true);
    EXPECT_FALSE(trigger.HasFired());
    // The event goes out for a change that does not fire the trigger, too.
    EXPECT_EQ(events.count, 1);
    second->SetNot(true); // satisfied while its flag is false
    second->Set(false);
    EXPECT_TRUE(trigger.HasFired());
    EXPECT_EQ(action->fired.size(), 1u);

    Trigger forced(0x200);
    forced.SetParent(&container);
    auto* never = new TestCondition(0x200, &forced);
    forced.AddCondition(never);
    // The forced flag overrides the condition, which stays unsatisfied throughout.
    forced.OnStatusChange(true);
    EXPECT_TRUE(forced.HasFired());
}

TEST_F(TriggerFixture, RatchetFiresReArmsAndFiresAgain)
{
    trigger.SetRatchet(true);
    TestCondition* condition = AddCondition();
    TestAction* action = AddAction();
    condition->Set(true);
    EXPECT_EQ(action->fired.size(), 1u);
    EXPECT_TRUE(trigger.GetRatchetState());
    // A ratchet that has gone off does not count as fired, since it can go off again.
    // GetRatchetState is what tells that it went off.
    EXPECT_FALSE(trigger.HasFired());
    EXPECT_EQ(trigger.GetDebugString(), "0x00000100 :  (RATCHET OFF)");

    // Staying satisfied does not fire again.
    condition->Set(true);
    EXPECT_EQ(action->fired.size(), 1u);
    // Failing re-arms: conditions cleared, actions reset.
    condition->Set(false);
    EXPECT_FALSE(trigger.GetRatchetState());
    EXPECT_EQ(action->resets, 1);
    condition->Set(true);
    EXPECT_EQ(action->fired.size(), 2u);
    // Ratchets never mark their container dirty; every change sends the event.
    EXPECT_EQ(container.dirty, 0);
    // One event for each of the four Set calls above: the first firing, the repeat, the failure
    // and the second firing.
    EXPECT_EQ(events.count, 4);
}

TEST_F(TriggerFixture, ArmingFunctorGatesConditionsAndFunctorsAreReleased)
{
    bool armed = false;
    int released = 0;
    std::vector<Trigger*> notified;
    trigger.SetArmingFunctor(new BoolSwitch(&armed, &released));
    trigger.SetNotifyFiredFunctor(new FiredNotice(&notified, &released));
    // Even a forced change does not get past an arming functor that answers false, although this
    // trigger has no conditions to hold it back.
    trigger.OnStatusChange(true);
    EXPECT_FALSE(trigger.HasFired());
    EXPECT_EQ(container.dirty, 1); // the container hears of it all the same
    armed = true;
    trigger.OnStatusChange(false);
    EXPECT_TRUE(trigger.HasFired());
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0], &trigger);
    {
        // Setting a second arming functor releases the first, which brings the count to 1. The end
        // of this scope destroys the trigger and releases the second, which brings it to 2. The
        // functors of the fixture's trigger are not part of either count.
        Trigger temporary(1);
        temporary.SetArmingFunctor(new BoolSwitch(&armed, &released));
        temporary.SetArmingFunctor(new BoolSwitch(&armed, &released));
        EXPECT_EQ(released, 1);
    }
    EXPECT_EQ(released, 2);
}

TEST_F(TriggerFixture, MovingKeepsTheEndsAndRemovingDeletes)
{
    TestCondition* a = AddCondition();
    TestCondition* b = AddCondition();
    TestAction* x = AddAction();
    TestAction* y = AddAction();
    // These four moves point past the ends of their lists and must change nothing: a and x are
    // already first, b and y already last. The two moves after the checks then swap each pair,
    // giving b, a and y, x.
    a->MoveUpInParent();
    b->MoveDownInParent();
    x->MoveUpInParent();
    y->MoveDownInParent();
    EXPECT_EQ(trigger.GetConditionAtIdx(0), a);
    EXPECT_EQ(trigger.GetActionAtIdx(1), y);
    b->MoveUpInParent();
    y->MoveUpInParent();
    EXPECT_EQ(trigger.GetConditionAtIdx(0), b);
    EXPECT_EQ(trigger.GetActionAtIdx(0), y);
    EXPECT_EQ(trigger.GetConditionAtIdx(2), nullptr);
    // Take the pointers a and x as gone from here on; only the counts are checked afterwards.
    a->RemoveFromParent();
    x->RemoveFromParent();
    EXPECT_EQ(trigger.GetConditionCount(), 1u);
    EXPECT_EQ(trigger.GetActionCount(), 1u);

    // The trigger passes these calls on to its own container, just as conditions and actions pass
    // theirs to the trigger. The recorded list checks the order as well.
    trigger.MoveUpInParent();
    trigger.RemoveFromParent();
    trigger.UpdateDialogTab("tab");
    EXPECT_EQ(container.calls, (std::vector<std::string>{"MoveUp", "RemoveTrigger", "UpdateDialogTab"}));
}

TEST_F(TriggerFixture, ReFireResetAndTokens)
{
    TestCondition* condition = AddCondition();
    condition->token = "MetTheKing";
    TestAction* plain = AddAction();
    TestAction* again = AddAction();
    again->reFires = true;
    // Firing again reaches only the actions whose CanReFire is true, and the target comes from the
    // argument. The trigger need not have fired before.
    trigger.ReFire(5);
    EXPECT_TRUE(plain->fired.empty());
    EXPECT_EQ(again->fired, std::vector<unsigned>{5});
    EXPECT_TRUE(trigger.ContainsToken("MetTheKing"));
    EXPECT_FALSE(trigger.ContainsToken("metTheKing"));

    condition->Set(true);
    EXPECT_TRUE(trigger.HasFired());
    EXPECT_EQ(trigger.GetDebugString(), "0x00000100 :  -- (FIRED)");
    // Undoes the firing on all sides: the trigger's fired state, the condition's flag and, through
    // one Reset call, the action.
    trigger.Reset(true, true);
    EXPECT_FALSE(trigger.HasFired());
    EXPECT_FALSE(condition->IsSatisfied());
    EXPECT_EQ(plain->resets, 1);
}

TEST_F(TriggerFixture, PostFireTellsTheContainerOnce)
{
    TestAction* action = AddAction();
    // Nothing has fired yet, so the action carries no mark and the container hears nothing.
    action->PostFire();
    EXPECT_EQ(container.dirty, 0);
    trigger.OnStatusChange(false); // fires: the action marks itself, the trigger dirties once
    EXPECT_EQ(container.dirty, 1);
    // The firing left the action marked. The first PostFire reports that mark and clears it,
    // taking the count from 1 to 2, and the second finds nothing to report.
    action->PostFire();
    action->PostFire();
    EXPECT_EQ(container.dirty, 2);
}

// Copies just the bytes written so far, not the whole buffer. The copy stays valid when a test
// uses its buffer for a second stream.
std::vector<uint8_t> Written(IOStreamWrite& stream)
{
    return std::vector<uint8_t>(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength());
}

// The reader is given a pointer and a length, so callers keep the vector in a named variable that
// lives longer than the reader.
IOStreamRead Reader(const std::vector<uint8_t>& bytes)
{
    return IOStreamRead(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                        static_cast<int>(bytes.size()));
}

// Registers producers under the names that the test classes return from GetNameOfClass, since
// those names are what loading looks up. Each test registers again, and the newest producer
// replaces the earlier one, so the factories use the members of the current fixture.
struct SerializeFixture : TriggerFixture
{
    SerializeFixture()
    {
        TriggerConditionFactory::Get().Register("TestCondition", &conditions);
        TriggerActionFactory::Get().Register("TestAction", &actions);
        TriggerActionFactory::Get().Register("TestUiAction", &uiActions);
    }
    TestConditionProducer conditions;
    TestActionProducer actions;
    TestActionProducer uiActions{true};
    char buffer[4096] = {};
};

TEST_F(SerializeFixture, DefinitionRoundTripsAndSkipsUnknownClasses)
{
    Trigger source(0x3000);
    source.SetDisplayTag("Find the key");
    source.SetRatchet(true);
    source.SetActive(true);
    auto* condition = new TestCondition(0x3000, &source);
    condition->token = "KeyFound";
    condition->SetNot(true);
    condition->SetComments("inverted");
    source.AddCondition(condition);
    source.AddCondition(new TestCondition(0x3001, &source));
    source.AddAction(new TestAction(0x3000, &source, true));
    auto* delayed = new TestAction(0x3001, &source);
    delayed->SetDelayTime(2.5f);
    source.AddAction(delayed);

    IOStreamWrite writer(buffer, IOStream::IOStreamTypeMemory, sizeof buffer);
    source.Serialize(&writer);
    const std::vector<uint8_t> bytes = Written(writer);

    // The different id shows that entries are numbered from the trigger that reads them: 0x3000
    // and 0x3001 in the source become 0x4000 and 0x4001 here.
    Trigger loaded(0x4000);
    // Set before loading, because the loaded conditions take this name over, as the check on the
    // first one shows.
    loaded.SetDbgParentName("Step 1");
    IOStreamRead reader = Reader(bytes);
    loaded.Serialize(&reader);
    EXPECT_EQ(loaded.GetDisplayTag(), "Find the key");
    EXPECT_TRUE(loaded.IsRatchet());
    EXPECT_TRUE(loaded.IsActive());
    ASSERT_EQ(loaded.GetConditionCount(), 2u);
    ASSERT_EQ(loaded.GetActionCount(), 2u);
    auto* first = static_cast<TestCondition*>(loaded.GetConditionAtIdx(0));
    EXPECT_EQ(first->GetId(), 0x4000u);
    EXPECT_EQ(loaded.GetConditionAtIdx(1)->GetId(), 0x4001u);
    EXPECT_EQ(first->token, "KeyFound");
    EXPECT_TRUE(first->GetNot());
    EXPECT_EQ(first->GetComments(), "inverted");
    EXPECT_EQ(first->GetParent(), &loaded);
    EXPECT_EQ(first->GetDbgParentName(), "Step 1");
    // Follows from the first action alone: its stored name "TestUiAction" chose the producer that
    // sets the UI flag.
    EXPECT_TRUE(loaded.UpdatesUI());
    EXPECT_FLOAT_EQ(loaded.GetActionAtIdx(1)->GetDelayTime(), 2.5f);

    // A reader that knows no "TestCondition" keeps the actions and skips the
    // conditions' blocks whole.
    TriggerConditionFactory::Get().Register("TestCondition", nullptr); // ignored: still registered
    // Differs from TestCondition only in its name, for which no producer is registered. Writing
    // works as usual, and it is the reader that cannot make the object. That the action is still
    // found afterwards shows the skip ended at the right place.
    class Unknown : public TestCondition
    {
    public:
        const char* GetNameOfClass() const override { return "NoSuchCondition"; }
    };
    Trigger withUnknown(0x10);
    withUnknown.AddCondition(new Unknown);
    withUnknown.AddAction(new TestAction(0x10, &withUnknown));
    IOStreamWrite writer2(buffer, IOStream::IOStreamTypeMemory, sizeof buffer);
    withUnknown.Serialize(&writer2);
    const std::vector<uint8_t> bytes2 = Written(writer2);
    Trigger reread(0x20);
    IOStreamRead reader2 = Reader(bytes2);
    reread.Serialize(&reader2);
    EXPECT_EQ(reread.GetConditionCount(), 0u);
    EXPECT_EQ(reread.GetActionCount(), 1u);
}

// Saved state is applied to entries that already exist, by position. The ids do not have to agree:
// the saved condition has 0x50 and the one restored has 0x100.
TEST_F(SerializeFixture, StateRestoresExistingEntriesAndSkipsTheRest)
{
    Trigger saved(0x50);
    for (int index = 0; index < 3; ++index)
    {
        auto* condition = new TestCondition(0x50, &saved);
        condition->SetSatisfied(true);
        // Gives the entries the values 10, 11 and 12, so the 10 found at the end proves that the
        // first entry was the one restored.
        condition->count = 10 + index;
        saved.AddCondition(condition);
    }
    auto* action = new TestAction(0x50, &saved);
    action->state = 9;
    saved.AddAction(action);
    // Fires directly, without any status change, so that the saved state contains a fired trigger.
    saved.Fire(false);
    IOStreamWrite writer(buffer, IOStream::IOStreamTypeMemory, sizeof buffer);
    saved.StreamProperties(&writer);
    const std::vector<uint8_t> bytes = Written(writer);

    // Only one condition here: it is restored, the two other entries skipped,
    // and the action after them still read.
    TestCondition* condition = AddCondition();
    TestAction* restoredAction = AddAction();
    IOStreamRead reader = Reader(bytes);
    trigger.StreamProperties(&reader);
    EXPECT_TRUE(trigger.HasFired());
    EXPECT_TRUE(condition->IsSatisfied());
    EXPECT_EQ(condition->count, 10);
    EXPECT_EQ(restoredAction->state, 9);
}

TEST_F(SerializeFixture, ResettableConditionReadBackIsClearedAndReArms)
{
    TestCondition* condition = AddCondition();
    condition->SetResettable(true);
    condition->SetSatisfied(true);
    IOStreamWrite writer(buffer, IOStream::IOStreamTypeMemory, sizeof buffer);
    condition->StreamProperties(&writer);
    const std::vector<uint8_t> bytes = Written(writer);

    // Fired only after the condition was written, so the final check can show that reading the
    // condition back re-armed the trigger. The condition was stored as satisfied, and being
    // resettable it comes back cleared.
    trigger.Fire(false);
    IOStreamRead reader = Reader(bytes);
    condition->StreamProperties(&reader);
    EXPECT_FALSE(condition->IsSatisfied());
    EXPECT_FALSE(trigger.HasFired());
}

TEST(TriggerFactoryTest, ExactNamesAndTheLastProducerWins)
{
    TestConditionProducer first;
    TestConditionProducer second;
    TriggerConditionFactory& factory = TriggerConditionFactory::Get();
    factory.Register("FactoryTestCondition", &first);
    factory.Register("FactoryTestCondition", &second);
    // Spawn hands over a new object, which the unique_ptr then owns. A different case, a null name
    // or an unregistered name gives a null pointer instead.
    std::unique_ptr<TriggerCondition> made(factory.Spawn("FactoryTestCondition", 42));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetId(), 42u);
    EXPECT_EQ(first.made, 0);
    EXPECT_EQ(second.made, 1);
    EXPECT_EQ(factory.Spawn("factorytestcondition", 1), nullptr);
    EXPECT_EQ(factory.Spawn(nullptr, 1), nullptr);
    EXPECT_EQ(TriggerActionFactory::Get().Spawn("NoSuchAction", 1), nullptr);
}

// Tokens are unique by name, so three additions leave two tokens. File references are not: adding
// the same path twice keeps both, and both survive the round trip.
TEST(TriggerTokenTest, ListKeepsOneTokenANameAndRoundTrips)
{
    TriggerTokenList list;
    list.AddNewToken("Bridge");
    list.AddNewToken("Bridge");
    list.AddNewToken("Gate");
    ASSERT_EQ(list.GetTokenCount(), 2u);
    list.GetToken(0)->AddFileReference("quests/a.qst");
    list.GetToken(0)->AddFileReference("quests/a.qst");
    // An index past the end is allowed and gives an empty name or a null token.
    EXPECT_EQ(list.GetTokenName(5), "");
    EXPECT_EQ(list.GetToken(5), nullptr);
    EXPECT_EQ(list.GetToken(0)->GetFileReference(9), "");

    char buffer[1024] = {};
    IOStreamWrite writer(buffer, IOStream::IOStreamTypeMemory, sizeof buffer);
    list.StreamProperties(&writer);
    const std::vector<uint8_t> bytes = Written(writer);
    TriggerTokenList loaded;
    IOStreamRead reader = Reader(bytes);
    loaded.StreamProperties(&reader);
    ASSERT_EQ(loaded.GetTokenCount(), 2u);
    EXPECT_EQ(loaded.GetTokenName(1), "Gate");
    EXPECT_EQ(loaded.GetToken(0)->GetFileReferenceCount(), 2u);
    EXPECT_EQ(loaded.GetToken(0)->GetFileReference(1), "quests/a.qst");

    loaded.RemoveToken("Bridge");
    EXPECT_EQ(loaded.GetTokenCount(), 1u);
    EXPECT_TRUE(TriggerToken("A") == TriggerToken("A"));
    EXPECT_FALSE(TriggerToken("A") == TriggerToken("a"));
}

TEST(TriggerReadLimits, HugeCountsInADamagedFileEndAtTheData)
{
    // "conditionCount" claims two billion entries; reading stops at the data's end.
    char buffer[1024] = {};
    IOStreamWrite writer(buffer, IOStream::IOStreamTypeMemory, sizeof buffer);
    // An empty block comes first, because the trigger reads one block before the one that holds
    // the conditions. The second block is left open, so the data ends right after the count.
    writer.BeginBlock();
    writer.EndBlock();
    writer.BeginBlock();
    int huge = 0x7FFFFFFF;
    writer.StreamPropertyEx("conditionCount", huge);
    const std::vector<uint8_t> bytes = Written(writer);
    Trigger trigger(1);
    IOStreamRead reader = Reader(bytes);
    trigger.Serialize(&reader);
    EXPECT_EQ(trigger.GetConditionCount(), 0u);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

TEST(TriggerReadLimits, HugeTokenCountsEndAtTheData)
{
    // A token list claiming two billion tokens, the first with two billion references.
    char buffer[1024] = {};
    IOStreamWrite writer(buffer, IOStream::IOStreamTypeMemory, sizeof buffer);
    // Neither block is closed, so the data stops after the reference count. The first token is
    // kept with its name, no reference is added to it, and no second token is started.
    writer.BeginBlock();
    int huge = 0x7FFFFFFF;
    writer.StreamPropertyEx("numberOfTokens", huge);
    writer.BeginBlock();
    std::string name = "Bridge";
    writer.StreamPropertyEx("name", name);
    writer.StreamPropertyEx("fileReferenceCount", huge);
    const std::vector<uint8_t> bytes = Written(writer);
    TriggerTokenList tokens;
    IOStreamRead reader = Reader(bytes);
    tokens.StreamProperties(&reader);
    ASSERT_EQ(tokens.GetTokenCount(), 1u);
    EXPECT_EQ(tokens.GetToken(0)->GetFileReferenceCount(), 0u);
}

} // namespace
} // namespace GAME
