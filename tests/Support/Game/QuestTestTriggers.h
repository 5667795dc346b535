#pragma once

#include <string>
#include <vector>

#include "Engine/Triggers/TriggerAction.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "Game/Quests/QuestRepository.h"

namespace GAME {

// Quest condition and action classes for tests, registered with the
// factories under "TestCondition_Switch", "TestCondition_Death" and
// "TestAction_Record". Each stores keys of its own, so a quest file's
// class blocks are read and written through them.

// Satisfied when a test flips it; key "switchName".
class TestSwitchCondition : public TriggerCondition
{
public:
    explicit TestSwitchCondition(unsigned id) : TriggerCondition(id, nullptr) {}
    const char* GetNameOfClass() const override { return "TestCondition_Switch"; }
    void SerializeChildProperties(IOStream* stream) override;
    // Sets the flag and asks the trigger to look again.
    void Flip(bool value);

    std::string switchName;
};

// Waits for the death of the creature named by key "creature"; counts the
// deaths it heard.
class TestDeathCondition : public TriggerCondition, public CreatureDeathListener
{
public:
    explicit TestDeathCondition(unsigned id) : TriggerCondition(id, nullptr) {}
    const char* GetNameOfClass() const override { return "TestCondition_Death"; }
    void SerializeChildProperties(IOStream* stream) override;
    void OnCreatureDeath(const GameEvent_CreatureDeath& event) override;

    std::string creature;
    int heard = 0;
};

// Records every firing in TestRecordAction::Log(); keys "label" (string),
// "canReFire" and "waitForDialog" (bool).
class TestRecordAction : public TriggerAction
{
public:
    struct Firing
    {
        std::string label;
        unsigned target;
        bool refire;
        bool operator==(const Firing&) const = default;
    };

    explicit TestRecordAction(unsigned id) : TriggerAction(id, nullptr) {}
    const char* GetNameOfClass() const override { return "TestAction_Record"; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;
    bool CanReFire() const override { return canReFire; }
    bool WaitForDialog() const override { return waitForDialog; }

    static std::vector<Firing>& Log();

    std::string label;
    bool canReFire = false;
    bool waitForDialog = false;
};

// Registers the three producers (again is harmless) and empties the log.
void RegisterQuestTestTriggers();

} // namespace GAME
