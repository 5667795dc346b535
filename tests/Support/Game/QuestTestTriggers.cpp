/*
 * Supplies quest conditions and an action that a test can trigger and observe. The factories
 * create them through the producers below. A condition reports a change by setting its flag and
 * then notifying its parent, while fired actions append to one log that all of them share.
 */
#include "Support/Game/QuestTestTriggers.h"

#include "Engine/Files/IOStream.h"
#include "Engine/Triggers/TriggerFactory.h"
#include "Game/Rules/GameEvents.h"

namespace GAME {

void TestSwitchCondition::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("switchName", switchName);
}

void TestSwitchCondition::Flip(bool value)
{
    // The flag changes first, so the parent finds the new value when it looks again.
    SetSatisfied(value);
    ParentStatusChange(false);
}

void TestDeathCondition::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("creature", creature);
    // Only reading registers the listener: the creature's name is known just after it is read, and
    // writing must not register it a second time.
    if (stream->IsReading())
        QuestRepository::Get()->AddCreatureDeath(creature, this);
}

void TestDeathCondition::OnCreatureDeath(const GameEvent_CreatureDeath&)
{
    ++heard;
    SetSatisfied(true);
    ParentStatusChange(false);
}

void TestRecordAction::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("label", label);
    stream->StreamPropertyEx("canReFire", canReFire);
    stream->StreamPropertyEx("waitForDialog", waitForDialog);
}

void TestRecordAction::Fire(unsigned target, bool refire)
{
    Log().push_back({label, target, refire});
}

std::vector<TestRecordAction::Firing>& TestRecordAction::Log()
{
    // The log outlives any single test, so entries stay until RegisterQuestTestTriggers clears
    // them.
    static std::vector<Firing> log;
    return log;
}

namespace {


class QuestTestSwitchProducer : public TriggerConditionProducer
{
public:
    TriggerCondition* Create(unsigned id) override { return new TestSwitchCondition(id); }
};

class QuestTestDeathProducer : public TriggerConditionProducer
{
public:
    TriggerCondition* Create(unsigned id) override { return new TestDeathCondition(id); }
};

class QuestTestRecordProducer : public TriggerActionProducer
{
public:
    TriggerAction* Create(unsigned id) override { return new TestRecordAction(id); }
};

} // namespace

void RegisterQuestTestTriggers()
{
    // Static, because the factories are handed their addresses and use them after this function
    // returns. A repeated call passes the same three objects.
    static QuestTestSwitchProducer switches;
    static QuestTestDeathProducer deaths;
    static QuestTestRecordProducer records;
    TriggerConditionFactory::Get().Register("TestCondition_Switch", &switches);
    TriggerConditionFactory::Get().Register("TestCondition_Death", &deaths);
    TriggerActionFactory::Get().Register("TestAction_Record", &records);
    TestRecordAction::Log().clear();
}

} // namespace GAME
