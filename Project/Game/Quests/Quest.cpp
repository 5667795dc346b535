#include "Game/Quests/Quest.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Files/IOStream.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"

namespace GAME {

GAME_REGISTER_CLASS(Quest, QuestDebugElement)

Quest::Quest() : Quest(0xFFFFFFFFu) {}

Quest::Quest(unsigned id) : id(id) {}

Quest::~Quest()
{
    for (QuestStep* step : steps)
        QuestStep::Destroy(step);
}

QuestStep* Quest::GetQuestStepAtIndx(int index) const
{
    if (static_cast<unsigned>(index) >= steps.size())
        return nullptr;
    return steps[static_cast<size_t>(index)];
}

int Quest::GetIdxOfQuestStep(const QuestStep* step) const
{
    const auto found = std::find(steps.begin(), steps.end(), step);
    return found == steps.end() ? -1 : static_cast<int>(found - steps.begin());
}

QuestStep* Quest::AddNewQuestStep()
{
    const unsigned stepId = ((static_cast<unsigned>(steps.size()) & 0xFFu) << 16) | id;
    QuestStep* step = QuestStep::Spawn(stepId);
    step->SetParent(this);
    steps.push_back(step);
    return step;
}

void Quest::FireAction(TriggerAction* action, unsigned target)
{
    QuestRepository::Get()->FireAction(action, target);
}

std::string Quest::GetDebugString() const
{
    char text[1024];
    std::snprintf(text, sizeof text, "0x%08x : %s", id, title.c_str());
    return text;
}

void Quest::StreamProperties(IOStream* stream)
{
    stream->BeginBlock();
    stream->BeginBlock();
    stream->StreamPropertyEx("comments", comments);
    stream->StreamPropertyEx("active", active);
    stream->EndBlock();
    stream->BeginBlock();
    // A file written for fewer steps leaves the rest as they are; the end of
    // the block skips steps this quest no longer has.
    int count = static_cast<int>(steps.size());
    stream->StreamPropertyEx("stepCount", count);
    const int streamed = std::min(count, static_cast<int>(steps.size()));
    for (int index = 0; index < streamed; ++index)
        steps[static_cast<size_t>(index)]->StreamProperties(stream);
    stream->EndBlock();
    stream->EndBlock();
    dirty = false;
}

} // namespace GAME
