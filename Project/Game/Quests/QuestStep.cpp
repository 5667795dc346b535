/*
 * Runs one step of a quest: it loads and owns the triggers, hears from them when they fire, and
 * completes once all have fired. Serialize builds the triggers from the quest file and gives each
 * a pair of functors, one letting it arm while the step is open, the other leading back to
 * OnTriggerFired. From there control goes to the parent quest, first with the trigger that fired
 * and then, through OnCompletion, with the finished step. StreamProperties handles run-time state
 * for triggers that already exist, so Serialize has to come first on a load.
 */
#include "Game/Quests/QuestStep.h"

#include <algorithm>
#include <cstdio>

#include <cstring>

#include "Engine/Core/LogLine.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Triggers/CallbackFunctor.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Quests/Quest.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(QuestStep, QuestDebugElement)

QuestStep::QuestStep() : QuestStep(0xFFFFFFFFu) {}

namespace {

// A trigger is armed only while its step is not complete.
class QuestStepArmingFunctor : public BooleanCallbackFunctor
{
public:
    // The pointer is not owned. The functor must not be called once the step is gone, and it must
    // come from `new`, since Release deletes it.
    explicit QuestStepArmingFunctor(const QuestStep* step) : step(step) {}
    bool Call() override { return step->IsEnabled(); }
    void Release() override { delete this; }

private:
    const QuestStep* step;
};

class QuestStepFiredFunctor : public VoidCallbackFunctor
{
public:
    explicit QuestStepFiredFunctor(QuestStep* step) : step(step) {}
    void Call(Trigger* trigger) override { step->OnTriggerFired(trigger); }
    void Release() override { delete this; }

private:
    QuestStep* step;
};

} // namespace

// The completion trigger exists from construction on and stays out of `triggers`, so it neither
// counts towards completion nor has an index.
QuestStep::QuestStep(unsigned id) : id(id), completionTrigger(Trigger::Spawn(0xFFFFFFFFu))
{
    completionTrigger->SetParent(this);
}

QuestStep::~QuestStep()
{
    for (Trigger* trigger : triggers)
        Trigger::Delete(trigger);
    Trigger::Delete(completionTrigger);
}

bool QuestStep::NextIsBlock(IOStream* stream)
{
    if (!stream->IsReading())
        return true;
    // Only an IOStreamRead offers its buffer for a look ahead; for other readers the block is
    // taken to be there.
    const IOStreamRead* reader = dynamic_cast<const IOStreamRead*>(stream);
    if (reader == nullptr)
        return true;
    static const char kKey[] = "begin_block";
    const uint32_t keyLength = sizeof kKey - 1;
    const uint32_t position = reader->GetPosition();
    const uint32_t length = reader->GetFileLength();
    // The first test keeps the unsigned subtraction from wrapping. A key needs 4 length bytes and
    // 11 letters, so with 14 bytes left the answer is false.
    if (length < position || length - position < 4 + keyLength)
        return false;
    const uint8_t* at = reader->GetFileBuffer() + position;
    // The length is stored low byte first: 0B 00 00 00 gives 11. Only the buffer is looked at, so
    // the read position stays where it was and BeginBlock still finds the key.
    const uint32_t stored = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                            (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
    return stored == keyLength && std::memcmp(at + 4, kKey, keyLength) == 0;
}

bool QuestStep::Serialize(IOStream* stream)
{
    const bool reading = stream->IsReading();
    if (!NextIsBlock(stream))
        return false;
    stream->BeginBlock();
    stream->StreamPropertyEx("name", name);
    stream->StreamPropertyEx("nextTaskDescription", nextTaskDescription);
    stream->EndBlock();

    stream->BeginBlock();
    int count = reading ? 0 : static_cast<int>(triggers.size());
    stream->StreamPropertyEx("max", count);
    if (reading) {
        if (count > Quest::kMaxElements)
            LogLine(1, "Quest: step %s of %s lists %d triggers; the first %d are kept", name.c_str(),
                    questTitle.c_str(), count, Quest::kMaxElements);
        // A negative count reads no triggers, as index 0 is already not below it.
        const int kept = std::min(count, Quest::kMaxElements);
        for (int index = 0; index < kept && NextIsBlock(stream); ++index) {
            // The index goes into bits 8 to 15 of the step's id: index 2 in step 0x00010000 gives
            // 0x00010200. The ids differ by index only where the step's id has those bits clear.
            const unsigned triggerId = ((static_cast<unsigned>(index) & 0xFFu) << 8) | id;
            Trigger* trigger = Trigger::Spawn(triggerId);
            trigger->SetDbgParentName(questTitle);
            trigger->Serialize(stream);
            trigger->SetArmingFunctor(new QuestStepArmingFunctor(this));
            trigger->SetNotifyFiredFunctor(new QuestStepFiredFunctor(this));
            trigger->SetParent(this);
            triggers.push_back(trigger);
        }
    } else {
        for (Trigger* trigger : triggers)
            trigger->Serialize(stream);
    }
    // Closing the block skips any triggers past the ones kept.
    stream->EndBlock();

    // The completion trigger is read into the one the step owns; its actions
    // reach the repository through this step like the others'.
    if (NextIsBlock(stream)) {
        // When reading, a file without this block leaves the completion trigger as constructed,
        // and the step still counts as read.
        stream->BeginBlock();
        completionTrigger->SetDbgParentName(questTitle);
        completionTrigger->SetParent(this);
        completionTrigger->Serialize(stream);
        stream->EndBlock();
    }
    return true;
}

void QuestStep::OnTriggerFired(void* fired)
{
    // The argument must have been a Trigger pointer before it became void*, as the fired functor
    // passes it.
    Trigger* trigger = static_cast<Trigger*>(fired);
    // The quest hears of the trigger before the step can complete, so the last trigger is reported
    // ahead of OnStepComplete.
    if (parent != nullptr)
        parent->OnStepTriggerFired(this, GetIdxOfTrigger(trigger), trigger->GetActionTarget());
    // With two triggers, the first to fire returns here and the second goes on to complete the
    // step. This relies on HasFired being true already for the trigger that reports.
    for (const Trigger* each : triggers)
        if (!each->HasFired())
            return;
    OnCompletion(true, true, true);
}

void QuestStep::OnCompletion(bool fireCompletion, bool a, bool b)
{
    if (complete)
        return;
    if (fireCompletion && completionTrigger != nullptr) {
        // The actions need a target: the player's id, or 0 when no engine exists.
        completionTrigger->SetActionTarget(gGameEngine != nullptr ? gGameEngine->GetPlayerId() : 0);
        completionTrigger->Fire(true);
    }
    // Set before the quest is told, so OnStepComplete finds this step complete. Without
    // fireCompletion this flag is the only change.
    complete = true;
    if (fireCompletion && parent != nullptr) {
        parent->SetSummaryTag(nextTaskDescription);
        parent->OnStepComplete(a, b);
    }
}

void QuestStep::MarkTriggersFired()
{
    for (Trigger* trigger : triggers)
        trigger->Fire(false);
}

void QuestStep::GetActiveTriggers(std::vector<Trigger*>& list) const
{
    for (Trigger* trigger : triggers) {
        if (trigger->IsActive())
            list.push_back(trigger);
        // Tested apart from IsActive, so a trigger for which both hold is listed twice.
        if (trigger->IsRatchet())
            list.push_back(trigger);
    }
}

void QuestStep::GetQuestInformation(std::vector<std::string>& information) const
{
    for (const Trigger* trigger : triggers)
        trigger->GetQuestInformation(information);
}

bool QuestStep::ContainsToken(const char* token) const
{
    for (const Trigger* trigger : triggers)
        if (trigger->ContainsToken(token))
            return true;
    return false;
}

void QuestStep::RemoveTokenReferences(const char* token)
{
    for (Trigger* trigger : triggers)
        trigger->RemoveTokenReferences(token);
}

void QuestStep::MoveUpInParent()
{
    if (parent != nullptr)
        parent->MoveUp(this);
}

void QuestStep::MoveDownInParent()
{
    if (parent != nullptr)
        parent->MoveDown(this);
}

void QuestStep::RemoveFromParent()
{
    if (parent != nullptr)
        parent->RemoveQuestStep(this);
}

Trigger* QuestStep::GetTriggerOfIdx(int index) const
{
    // As unsigned, -1 becomes 4294967295, so the "not found" result of GetIdxOfTrigger gives null
    // here.
    if (static_cast<unsigned>(index) >= triggers.size())
        return nullptr;
    return triggers[static_cast<size_t>(index)];
}

int QuestStep::GetIdxOfTrigger(Trigger* trigger) const
{
    const auto found = std::find(triggers.begin(), triggers.end(), trigger);
    return found == triggers.end() ? -1 : static_cast<int>(found - triggers.begin());
}

Trigger* QuestStep::AddNewTrigger()
{
    const unsigned triggerId = ((static_cast<unsigned>(triggers.size()) & 0xFFu) << 8) | id;
    Trigger* trigger = Trigger::Spawn(triggerId);
    trigger->SetDisplayTag("New Trigger");
    trigger->SetParent(this);
    triggers.push_back(trigger);
    return trigger;
}

void QuestStep::Reset(bool resetTriggers)
{
    // Without resetTriggers the triggers keep their fired state. The completion trigger is not
    // reset in either case.
    complete = false;
    if (resetTriggers)
        for (Trigger* trigger : triggers)
            trigger->Reset(true, false);
}

std::string QuestStep::GetDebugString() const
{
    char text[1024];
    // The prefix takes 13 characters and the terminator one, so a name longer than 1010 bytes is
    // cut.
    std::snprintf(text, sizeof text, "0x%08x : %s", id, name.c_str());
    return text;
}

void QuestStep::StreamProperties(IOStream* stream)
{
    stream->BeginBlock();
    stream->BeginBlock();
    stream->StreamPropertyEx("comments", comments);
    stream->EndBlock();
    // The completion trigger's state is not saved: it fires again with the
    // step's last trigger.
    stream->BeginBlock();
    // No count or id is written here, so reading relies on the step having the same triggers in
    // the same order as when it was saved. A step with no triggers is not marked complete below,
    // although all_of is true for an empty list.
    for (Trigger* trigger : triggers)
        trigger->StreamProperties(stream);
    stream->EndBlock();
    stream->EndBlock();
    // Completion itself is not saved: a step whose triggers had all fired
    // comes back finished, or its quest could never complete after a load.
    // Nothing fires for it here; the completion events went out before the save.
    if (stream->IsReading() && !triggers.empty() &&
        std::all_of(triggers.begin(), triggers.end(), [](const Trigger* each) { return each->HasFired(); }))
        complete = true;
}

void QuestStep::RemoveTrigger(Trigger* trigger)
{
    const auto found = std::find(triggers.begin(), triggers.end(), trigger);
    if (found == triggers.end())
        return;
    // Taken off the list before it is deleted, so the list never holds a dead pointer. A trigger
    // of another step is neither removed nor deleted.
    triggers.erase(found);
    Trigger::Delete(trigger);
}

void QuestStep::MoveUp(Trigger* trigger)
{
    const int index = GetIdxOfTrigger(trigger);
    // Covers both the first trigger (0) and one not found (-1): neither moves.
    if (index > 0)
        std::swap(triggers[static_cast<size_t>(index)], triggers[static_cast<size_t>(index - 1)]);
}

void QuestStep::MoveDown(Trigger* trigger)
{
    const int index = GetIdxOfTrigger(trigger);
    // The lower bound needs its own test, because -1 + 1 is 0 and would pass the upper one.
    if (index >= 0 && index + 1 < static_cast<int>(triggers.size()))
        std::swap(triggers[static_cast<size_t>(index)], triggers[static_cast<size_t>(index + 1)]);
}

void QuestStep::UpdateContainerUI(const std::string& first, const std::string& second, bool a, bool b, bool c)
{
    if (parent != nullptr)
        parent->UpdateContainerUI(first, second, a, b, c);
}

void QuestStep::UpdateDialogTab(const std::string& tab)
{
    if (parent != nullptr)
        parent->UpdateDialogTab(tab);
}

void QuestStep::FireAction(TriggerAction* action, unsigned target)
{
    if (parent != nullptr)
        parent->FireAction(action, target);
}

void QuestStep::SetDirty()
{
    if (parent == nullptr)
        return;
    // A change in a trigger also makes the quest active, not just due for saving.
    parent->SetDirty(true);
    parent->SetActive(true);
}

} // namespace GAME
