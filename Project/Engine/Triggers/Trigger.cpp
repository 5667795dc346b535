/*
 * Runs the life of a quest rule: it is read from the quest file, re-evaluated when a condition
 * reports a change, fired, then reset or re-armed. Control enters through OnStatusChange, which
 * polls the conditions and calls Fire, and the container runs the actions; hasFired and
 * ratchetState together decide whether another firing is possible. Conditions and actions are
 * owned here as raw pointers, and their order in the vectors is the order of evaluation, firing
 * and writing. Serialize builds those lists, so it has to run before StreamProperties, which
 * restores state into entries that already exist.
 */
#include "Engine/Triggers/Trigger.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Core/LogLine.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Triggers/CallbackFunctor.h"
#include "Engine/Triggers/StreamEnd.h"
#include "Engine/Triggers/TriggerAction.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "Engine/Triggers/TriggerContainer.h"
#include "Engine/Triggers/TriggerFactory.h"

namespace GAME {

GAME_REGISTER_CLASS(Trigger, QuestDebugElement)

namespace {
// Cap on the entries read into one list. The index fills the low byte of an id, so 256 entries use
// 0x00 to 0xFF; a 257th would wrap to 0x00 and repeat the first id.
constexpr int kMaxTriggerElements = 256;
} // namespace

Trigger::Trigger() : Trigger(0xFFFFFFFFu) {}

Trigger::Trigger(unsigned id) : id(id) {}

// Each list entry is deleted once, so a pointer must not sit in a list twice or be deleted
// elsewhere while it is listed. Functors go through Release because their destructors are
// protected.
Trigger::~Trigger()
{
    for (TriggerCondition* condition : conditions)
        delete condition;
    for (TriggerAction* action : actions)
        delete action;
    if (armingFunctor != nullptr)
        armingFunctor->Release();
    if (notifyFiredFunctor != nullptr)
        notifyFiredFunctor->Release();
}

void Trigger::SetArmingFunctor(BooleanCallbackFunctor* functor)
{
    // Setting the functor already held must not release it, or the member would point at a deleted
    // object. Passing null releases the old one and leaves the trigger permanently armed.
    if (armingFunctor != nullptr && armingFunctor != functor)
        armingFunctor->Release();
    armingFunctor = functor;
}

void Trigger::SetNotifyFiredFunctor(VoidCallbackFunctor* functor)
{
    if (notifyFiredFunctor != nullptr && notifyFiredFunctor != functor)
        notifyFiredFunctor->Release();
    notifyFiredFunctor = functor;
}

TriggerCondition* Trigger::GetConditionAtIdx(unsigned index) const
{
    return index < conditions.size() ? conditions[index] : nullptr;
}

TriggerAction* Trigger::GetActionAtIdx(unsigned index) const
{
    return index < actions.size() ? actions[index] : nullptr;
}

// Null is ignored, so loops over the list need no null check. The condition's owner is not set
// here; without SetParent its status changes never reach this trigger.
void Trigger::AddCondition(TriggerCondition* condition)
{
    if (condition != nullptr)
        conditions.push_back(condition);
}

void Trigger::AddAction(TriggerAction* action)
{
    if (action == nullptr)
        return;
    actions.push_back(action);
    // Sampled once, when the action is added: an action that turns its flag on later does not
    // change the trigger's.
    if (action->UpdatesUI())
        updatesUI = true;
}

// The entry leaves the list before the delete, so no dangling pointer stays behind. The erase
// invalidates iterators, so this must not be called from inside a loop over the conditions.
void Trigger::RemoveCondition(TriggerCondition* condition)
{
    const auto found = std::find(conditions.begin(), conditions.end(), condition);
    if (found != conditions.end())
        conditions.erase(found);
    delete condition;
}

void Trigger::RemoveAction(TriggerAction* action)
{
    const auto found = std::find(actions.begin(), actions.end(), action);
    if (found != actions.end())
        actions.erase(found);
    delete action;
}

// Up means towards index 0. The first element moved up, the last moved down and an element not in
// the list are left alone. Only positions change: an entry keeps the id it was given, even when
// that id holds its old index.
template <class T>
void Trigger::Swap(std::vector<T*>& list, T* element, bool up)
{
    const auto found = std::find(list.begin(), list.end(), element);
    if (found == list.end())
        return;
    const size_t index = static_cast<size_t>(found - list.begin());
    if (up && index > 0)
        std::swap(list[index], list[index - 1]);
    else if (!up && index + 1 < list.size())
        std::swap(list[index], list[index + 1]);
}

void Trigger::MoveUp(TriggerCondition* condition) { Swap(conditions, condition, true); }
void Trigger::MoveDown(TriggerCondition* condition) { Swap(conditions, condition, false); }
void Trigger::MoveUp(TriggerAction* action) { Swap(actions, action, true); }
void Trigger::MoveDown(TriggerAction* action) { Swap(actions, action, false); }

void Trigger::RemoveFromParent()
{
    if (parent != nullptr)
        parent->RemoveTrigger(this);
}

void Trigger::MoveUpInParent()
{
    if (parent != nullptr)
        parent->MoveUp(this);
}

void Trigger::MoveDownInParent()
{
    if (parent != nullptr)
        parent->MoveDown(this);
}

void Trigger::UpdateContainerUI(const std::string& first, const std::string& second, bool a, bool b, bool c)
{
    if (parent != nullptr)
        parent->UpdateContainerUI(first, second, a, b, c);
}

void Trigger::UpdateDialogTab(const std::string& tab)
{
    if (parent != nullptr)
        parent->UpdateDialogTab(tab);
}

// Conditions are asked before actions, and the first match ends the search.
bool Trigger::ContainsToken(const char* token) const
{
    for (const TriggerCondition* condition : conditions)
        if (condition->ContainsToken(token))
            return true;
    for (const TriggerAction* action : actions)
        if (action->ContainsToken(token))
            return true;
    return false;
}

void Trigger::RemoveTokenReferences(const char* token)
{
    for (TriggerCondition* condition : conditions)
        condition->RemoveTokenReferences(token);
    for (TriggerAction* action : actions)
        action->RemoveTokenReferences(token);
}

void Trigger::GetQuestInformation(std::vector<std::string>& information) const
{
    for (const TriggerCondition* condition : conditions)
        condition->GetQuestInformation(information);
}

// A fired one-shot shows FIRED; a ratchet shows RATCHET OFF while it waits for a condition to fail
// and RATCHET ON when it can fire. Text beyond 1023 characters is cut by snprintf.
std::string Trigger::GetDebugString() const
{
    char text[1024];
    if (hasFired)
        std::snprintf(text, sizeof text, "0x%08x : %s -- (FIRED)", id, displayTag.c_str());
    else if (ratchet)
        std::snprintf(text, sizeof text, ratchetState == 1 ? "0x%08x : %s (RATCHET OFF)" : "0x%08x : %s (RATCHET ON)",
                      id, displayTag.c_str());
    else
        std::snprintf(text, sizeof text, "0x%08x : %s", id, displayTag.c_str());
    return text;
}

// The decision point of the trigger. A fired one-shot returns at once, until Reset clears
// hasFired. A ratchet moves between two states: 0 fires when all conditions hold and goes to 1; 1
// goes back to 0 when one fails. While it is in 1, further calls with all conditions holding do
// nothing, and neither does force.
void Trigger::OnStatusChange(bool force)
{
    if (hasFired)
        return;
    if (armingFunctor == nullptr || armingFunctor->Call())
    {
        // Starts true, so force, or a trigger with no conditions, counts as fully satisfied.
        bool all = true;
        if (!force)
        {
            for (const TriggerCondition* condition : conditions)
            {
                condition->IsSatisfied(all);
                if (!all)
                    break;
            }
        }
        if (ratchetState == 0 && all)
        {
            Fire(true);
            // A ratchet is parked in state 1 so that conditions which stay true do not fire it on
            // every call. The notification goes out for one-shots alone, after their actions were
            // handed to the container.
            if (ratchet)
                ratchetState = 1;
            else if (notifyFiredFunctor != nullptr)
                notifyFiredFunctor->Call(this);
        }
        else if (ratchetState == 1 && !all)
        {
            hasFired = false;
            ratchetState = 0;
            // Every condition is cleared, not just the one that failed: with three conditions and
            // one failing, the other two must be met afresh as well. A negated condition counts as
            // holding once cleared.
            for (TriggerCondition* condition : conditions)
                condition->SetSatisfied(false);
            for (TriggerAction* action : actions)
                action->Reset();
        }
    }
    // Reached even when nothing fired or the arming functor said no, so a one-shot marks its
    // container on each re-evaluation.
    if (!ratchet && parent != nullptr)
        parent->SetDirty();
    // Sent last, so that the firing or re-arming above is already recorded in the trigger.
    GameEvent_QuestUpdate event;
    event.flag = false;
    EventManager::Get()->Send(&event, kQuestUpdateEventId);
}

// Without a container, or with runActions false, the trigger is marked as fired but no action
// runs. ratchetState is left to OnStatusChange.
void Trigger::Fire(bool runActions)
{
    // Set before the actions run: if one of them changes a condition of this trigger, the nested
    // OnStatusChange returns at once instead of firing again.
    hasFired = true;
    if (runActions && parent != nullptr)
        for (TriggerAction* action : actions)
            parent->FireAction(action, actionTarget);
    // A ratchet never stays fired, or the early return in OnStatusChange would keep it from
    // re-arming.
    if (ratchet)
        hasFired = false;
}

// Runs the repeatable actions directly, not through the container, on the caller's target rather
// than actionTarget. The fired state is neither checked nor changed.
void Trigger::ReFire(unsigned target)
{
    for (TriggerAction* action : actions)
        if (action->CanReFire())
            action->Fire(target, true);
}

// Always makes the trigger able to fire again; the flags choose whether conditions and actions are
// cleared too. Conditions call it with both false while loading, so that values already restored
// in their siblings survive.
void Trigger::Reset(bool resetConditions, bool resetActions)
{
    hasFired = false;
    ratchetState = 0;
    if (resetConditions)
        for (TriggerCondition* condition : conditions)
            condition->SetSatisfied(false);
    if (resetActions)
        for (TriggerAction* action : actions)
            action->Reset();
}

// Reading appends to the lists, so it expects a fresh trigger. dbgParentName is not streamed and
// must be set beforehand, as it is copied to each entry read.
void Trigger::Serialize(IOStream* stream)
{
    stream->BeginBlock();
    stream->StreamPropertyEx("displayTag", displayTag);
    stream->StreamPropertyEx("displayBitmap", bitmap);
    stream->StreamPropertyEx("comments", comments);
    stream->StreamPropertyEx("isActive", active);
    stream->StreamPropertyEx("bRatchet", ratchet);
    stream->EndBlock();
    SerializeConditions(stream);
    SerializeActions(stream);
}

void Trigger::SerializeConditions(IOStream* stream)
{
    stream->BeginBlock();
    int count = static_cast<int>(conditions.size());
    stream->StreamPropertyEx("conditionCount", count);
    if (stream->IsReading())
    {
        // Ids hold the index in one byte: the first 256 are kept. A count
        // that overstates the entries ends at the first missing class name.
        for (int entry = 0; entry < count && entry < kMaxTriggerElements && !NothingLeftToRead(stream); ++entry)
        {
            std::string className;
            // If the position has not moved after the class name was requested, the key was absent
            // and the loop ends.
            const int64_t before = ReadPosition(stream);
            stream->StreamPropertyEx("conditionClassName", className);
            if (ReadPosition(stream) == before)
                break;
            // The index is or-ed into the trigger's id, whose low byte should be zero: 0x00010200
            // with three conditions already read gives 0x00010203. An unknown class takes no
            // index, but still counts towards the 256 entries.
            TriggerCondition* condition = TriggerConditionFactory::Get().Spawn(
                className.c_str(), id | (static_cast<unsigned>(conditions.size()) & 0xFFu));
            // Opened before the null check so that an unknown class still has its block begun and
            // ended, and the next entry is read from the list's level.
            stream->BeginBlock();
            if (condition == nullptr)
            {
                LogLine(1, "Couldn't Find Trigger Condition : %s", className.c_str());
                stream->EndBlock();
                continue;
            }
            // Owner and debug name are set before Serialize, so a class can rely on them while it
            // reads its own values.
            condition->SetParent(this);
            condition->SetDbgParentName(dbgParentName);
            condition->Serialize(stream);
            stream->EndBlock();
            conditions.push_back(condition);
        }
    }
    else
    {
        for (TriggerCondition* condition : conditions)
        {
            std::string className = condition->GetNameOfClass();
            stream->StreamPropertyEx("conditionClassName", className);
            stream->BeginBlock();
            condition->Serialize(stream);
            stream->EndBlock();
        }
    }
    stream->EndBlock();
}

void Trigger::SerializeActions(IOStream* stream)
{
    stream->BeginBlock();
    int count = static_cast<int>(actions.size());
    stream->StreamPropertyEx("actionCount", count);
    if (stream->IsReading())
    {
        // Ids hold the index in one byte: the first 256 are kept. A count
        // that overstates the entries ends at the first missing class name.
        for (int entry = 0; entry < count && entry < kMaxTriggerElements && !NothingLeftToRead(stream); ++entry)
        {
            std::string className;
            const int64_t before = ReadPosition(stream);
            stream->StreamPropertyEx("actionClassName", className);
            if (ReadPosition(stream) == before)
                break;
            TriggerAction* action = TriggerActionFactory::Get().Spawn(
                className.c_str(), id | (static_cast<unsigned>(actions.size()) & 0xFFu));
            stream->BeginBlock();
            if (action == nullptr)
            {
                LogLine(1, "Couldn't Find Trigger Action : %s", className.c_str());
                stream->EndBlock();
                continue;
            }
            action->SetParent(this);
            action->SetDbgParentName(dbgParentName);
            action->Serialize(stream);
            stream->EndBlock();
            // Added through AddAction, unlike conditions, so that updatesUI is picked up, and
            // after Serialize, so a flag set while reading counts.
            AddAction(action);
        }
    }
    else
    {
        for (TriggerAction* action : actions)
        {
            std::string className = action->GetNameOfClass();
            stream->StreamPropertyEx("actionClassName", className);
            stream->BeginBlock();
            action->Serialize(stream);
            stream->EndBlock();
        }
    }
    stream->EndBlock();
}

void Trigger::StreamProperties(IOStream* stream)
{
    stream->BeginBlock();
    // Has to come before the conditions: a resettable one calls Reset while loading, and reading
    // hasFired later would bring the fired state back.
    stream->StreamPropertyEx("hasFired", hasFired);
    stream->EndBlock();

    stream->BeginBlock();
    int count = static_cast<int>(conditions.size());
    stream->StreamPropertyEx("conditionCount", count);
    for (int entry = 0; entry < count; ++entry)
    {
        if (stream->IsReading() && NothingLeftToRead(stream))
            break;
        stream->BeginBlock();
        // The saved count may differ from the definition's. With 5 saved and 3 present, blocks 3
        // and 4 are opened and closed without a reader; with 2 saved, the third condition keeps
        // its current state.
        if (entry < static_cast<int>(conditions.size()))
            conditions[static_cast<size_t>(entry)]->StreamProperties(stream);
        stream->EndBlock();
    }
    stream->EndBlock();

    stream->BeginBlock();
    count = static_cast<int>(actions.size());
    stream->StreamPropertyEx("actionCount", count);
    for (int entry = 0; entry < count; ++entry)
    {
        if (stream->IsReading() && NothingLeftToRead(stream))
            break;
        stream->BeginBlock();
        if (entry < static_cast<int>(actions.size()))
            actions[static_cast<size_t>(entry)]->StreamProperties(stream);
        stream->EndBlock();
    }
    stream->EndBlock();
}

} // namespace GAME
