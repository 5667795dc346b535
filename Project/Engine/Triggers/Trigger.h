#pragma once

#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Triggers/QuestDebugElement.h"

namespace GAME {

class BooleanCallbackFunctor;
class IOStream;
class TriggerAction;
class TriggerCondition;
class TriggerContainer;
class VoidCallbackFunctor;

// Sent whenever a trigger that has not fired looks at its conditions again;
// the game saves its quest state on it.
constexpr uint32_t kQuestUpdateEventId = 40;
struct GameEvent_QuestUpdate : GameEvent
{
    GameEvent_QuestUpdate() : GameEvent(kQuestUpdateEventId) {}
    bool flag = false;
};

// One rule of a quest step: when all its conditions hold it fires its
// actions through its container. One-shot triggers stay fired until reset;
// ratchets fire, wait for a condition to fail, re-arm and fire again.
class Trigger : public QuestDebugElement
{
    GAME_DECLARE_CLASS(Trigger)

public:
    explicit Trigger(unsigned id);
    ~Trigger() override;

    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;

    static Trigger* Spawn(unsigned id) { return new Trigger(id); }
    static void Delete(Trigger* trigger) { delete trigger; }

    unsigned GetId() const { return id; }
    bool IsActive() const { return active; }
    void SetActive(bool value) { active = value; }
    bool IsRatchet() const { return ratchet; }
    void SetRatchet(bool value) { ratchet = value; }
    bool HasFired() const { return hasFired; }
    // True while a ratchet that fired waits for a condition to fail.
    bool GetRatchetState() const { return ratchetState == 1; }
    bool CanSpawn() const { return canSpawn; }
    void SetCanSpawn(bool value) { canSpawn = value; }
    unsigned GetActionTarget() const { return actionTarget; }
    void SetActionTarget(unsigned value) { actionTarget = value; }
    unsigned GetSecondaryActionTarget() const { return secondaryActionTarget; }
    void SetSecondaryActionTarget(unsigned value) { secondaryActionTarget = value; }
    const std::string& GetDisplayTag() const { return displayTag; }
    void SetDisplayTag(const std::string& value) { displayTag = value; }
    const std::string& GetBitmap() const { return bitmap; }
    void SetBitmap(const std::string& value) { bitmap = value; }
    const std::string& GetUniqueTag() const { return uniqueTag; }
    void SetUniqueTag(const std::string& value) { uniqueTag = value; }
    const std::string& GetComments() const { return comments; }
    void SetComments(const std::string& value) { comments = value; }
    TriggerContainer* GetParent() const { return parent; }
    void SetParent(TriggerContainer* container) { parent = container; }
    const std::string& GetDbgParentName() const { return dbgParentName; }
    void SetDbgParentName(const std::string& value) { dbgParentName = value; }
    bool UpdatesUI() const { return updatesUI; }
    // The trigger owns the functors and releases the ones it replaces.
    void SetArmingFunctor(BooleanCallbackFunctor* functor);
    void SetNotifyFiredFunctor(VoidCallbackFunctor* functor);

    unsigned GetConditionCount() const { return static_cast<unsigned>(conditions.size()); }
    unsigned GetActionCount() const { return static_cast<unsigned>(actions.size()); }
    TriggerCondition* GetConditionAtIdx(unsigned index) const;
    TriggerAction* GetActionAtIdx(unsigned index) const;

    // The trigger takes ownership of what it is given.
    void AddCondition(TriggerCondition* condition);
    void AddAction(TriggerAction* action);
    // Deletes the object, and removes it when it is one of this trigger's.
    void RemoveCondition(TriggerCondition* condition);
    void RemoveAction(TriggerAction* action);
    void MoveUp(TriggerCondition* condition);
    void MoveDown(TriggerCondition* condition);
    void MoveUp(TriggerAction* action);
    void MoveDown(TriggerAction* action);

    void RemoveFromParent();
    void MoveUpInParent();
    void MoveDownInParent();
    void UpdateContainerUI(const std::string& first, const std::string& second, bool a, bool b, bool c);
    void UpdateDialogTab(const std::string& tab);

    bool ContainsToken(const char* token) const;
    void RemoveTokenReferences(const char* token);
    void GetQuestInformation(std::vector<std::string>& information) const;
    std::string GetDebugString() const;

    // Called by conditions whenever their state may have changed; force
    // fires an armed trigger whatever its conditions say.
    void OnStatusChange(bool force);
    void Fire(bool runActions);
    void ReFire(unsigned target);
    void Reset(bool resetConditions, bool resetActions);

    // The definition in the quest file, read and written by the same code.
    void Serialize(IOStream* stream);
    // The run-time state saved with the quest state.
    void StreamProperties(IOStream* stream);

protected:
    // The registry's default instance.
    Trigger();

private:
    template <class T>
    static void Swap(std::vector<T*>& list, T* element, bool up);
    void SerializeConditions(IOStream* stream);
    void SerializeActions(IOStream* stream);

    unsigned id;
    unsigned ratchetState = 0;
    std::vector<TriggerCondition*> conditions;
    std::vector<TriggerAction*> actions;
    unsigned actionTarget = 0;
    unsigned secondaryActionTarget = 0;
    std::string displayTag;
    std::string bitmap;
    std::string uniqueTag;
    std::string comments;
    bool hasFired = false;
    BooleanCallbackFunctor* armingFunctor = nullptr;
    VoidCallbackFunctor* notifyFiredFunctor = nullptr;
    TriggerContainer* parent = nullptr;
    bool updatesUI = false;
    bool active = false;
    bool ratchet = false;
    bool canSpawn = true;
    std::string dbgParentName;
};

} // namespace GAME
