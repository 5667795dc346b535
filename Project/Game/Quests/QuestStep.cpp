#include "Game/Quests/QuestStep.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Files/IOStream.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Quests/Quest.h"

namespace GAME {

GAME_REGISTER_CLASS(QuestStep, QuestDebugElement)

QuestStep::QuestStep() : QuestStep(0xFFFFFFFFu) {}

QuestStep::QuestStep(unsigned id) : id(id) {}

QuestStep::~QuestStep()
{
    for (Trigger* trigger : triggers)
        Trigger::Delete(trigger);
}

Trigger* QuestStep::GetTriggerOfIdx(int index) const
{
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
    complete = false;
    if (resetTriggers)
        for (Trigger* trigger : triggers)
            trigger->Reset(true, false);
}

std::string QuestStep::GetDebugString() const
{
    char text[1024];
    std::snprintf(text, sizeof text, "0x%08x : %s", id, name.c_str());
    return text;
}

void QuestStep::StreamProperties(IOStream* stream)
{
    stream->BeginBlock();
    stream->BeginBlock();
    stream->StreamPropertyEx("comments", comments);
    stream->EndBlock();
    stream->BeginBlock();
    int count = static_cast<int>(triggers.size());
    stream->StreamPropertyEx("triggerCount", count);
    const int streamed = std::min(count, static_cast<int>(triggers.size()));
    for (int index = 0; index < streamed; ++index) {
        // Each trigger in a block of its own, so that a file written for a
        // trigger with more conditions cannot shift the next one.
        stream->BeginBlock();
        triggers[static_cast<size_t>(index)]->StreamProperties(stream);
        stream->EndBlock();
    }
    stream->EndBlock();
    stream->EndBlock();
}

void QuestStep::RemoveTrigger(Trigger* trigger)
{
    const auto found = std::find(triggers.begin(), triggers.end(), trigger);
    if (found == triggers.end())
        return;
    triggers.erase(found);
    Trigger::Delete(trigger);
}

void QuestStep::MoveUp(Trigger* trigger)
{
    const int index = GetIdxOfTrigger(trigger);
    if (index > 0)
        std::swap(triggers[static_cast<size_t>(index)], triggers[static_cast<size_t>(index - 1)]);
}

void QuestStep::MoveDown(Trigger* trigger)
{
    const int index = GetIdxOfTrigger(trigger);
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
    parent->SetDirty(true);
    parent->SetActive(true);
}

} // namespace GAME
