#pragma once

#include <string>
#include <vector>

#include "Engine/Triggers/QuestDebugElement.h"

namespace GAME {

class IOStream;
class Trigger;
struct GameEvent;

// The base of every quest condition the game defines: a satisfied flag the
// class sets as events arrive, the "not" inversion and the flags and values
// every condition stores itself.
class TriggerCondition : public QuestDebugElement
{
    GAME_DECLARE_CLASS(TriggerCondition)

public:
    TriggerCondition(unsigned id, Trigger* owner);
    ~TriggerCondition() override = default;

    virtual void HandleEvent(const GameEvent*) {}
    // all := all AND (satisfied, inverted by "not").
    virtual void IsSatisfied(bool& all) const;
    virtual void SetSatisfied(bool value) { satisfied = value; }
    virtual const char* GetNameOfClass() const { return ""; }
    virtual const char* GetDescription() const { return ""; }
    virtual void GetQuestInformation(std::vector<std::string>&) const {}
    virtual bool ContainsToken(const char*) const { return false; }
    virtual void RemoveTokenReferences(const char*) {}
    virtual void StreamChildProperties(IOStream*) {}
    virtual void SerializeChildProperties(IOStream*) {}

    // The stored flag, without the inversion.
    bool IsSatisfied() const { return satisfied; }

    unsigned GetId() const { return id; }
    void SetName(const std::string& value) { name = value; }
    const std::string& GetName() const { return name; }
    void SetParent(Trigger* trigger) { owner = trigger; }
    Trigger* GetParent() const { return owner; }
    void SetDbgParentName(const std::string& value) { dbgParentName = value; }
    const std::string& GetDbgParentName() const { return dbgParentName; }
    const std::string& GetComments() const { return comments; }
    void SetComments(const std::string& value) { comments = value; }
    void SetNot(bool value) { isNot = value; }
    bool GetNot() const { return isNot; }
    void SetResettable(bool value) { resettable = value; }
    bool GetResettable() const { return resettable; }
    void SetQuestCritical(bool value) { questCritical = value; }
    bool GetQuestCritical() const { return questCritical; }
    void SetQuestCritical2(bool value) { questCritical2 = value; }
    bool GetQuestCritical2() const { return questCritical2; }

    void RemoveFromParent();
    void MoveUpInParent();
    void MoveDownInParent();
    // Asks the owning trigger to look at its conditions again.
    void ParentStatusChange(bool force);

    void StreamProperties(IOStream* stream);
    void Serialize(IOStream* stream);
    std::string GetDebugString() const;

    static TriggerCondition* Spawn(const char*) { return nullptr; }
    static void Destroy(TriggerCondition* condition) { delete condition; }

protected:
    // The registry's default instance: id 0xFFFFFFFF, no owner.
    TriggerCondition();

private:
    unsigned id;
    bool satisfied = false;
    bool isNot = false;
    bool resettable = false;
    bool questCritical = false;
    bool questCritical2 = false;
    std::string name;
    std::string dbgParentName;
    std::string comments;
    Trigger* owner;
};

} // namespace GAME
