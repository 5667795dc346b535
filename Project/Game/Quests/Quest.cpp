/*
 * Runs one quest: its ordered steps, its rewards per difficulty and its way from given to complete
 * or unsolvable. Serialize streams the quest's definition and builds the steps, while
 * StreamProperties streams the run-time state over steps that must already exist. Finished steps
 * report to OnStepComplete, which announces the start of the quest and, once no step is left open,
 * its completion. Triggers and actions go up through the quest to the QuestRepository, under the
 * handle that SetHandle stores. The quest owns the steps in its list and destroys them with
 * itself.
 */
#include "Game/Quests/Quest.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Core/LogLine.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

GAME_REGISTER_CLASS(Quest, QuestDebugElement)

namespace {

const std::string& QuestNoRewardText()
{
    // The getter returns a reference, so the empty text has to outlive the call; a local string
    // would leave it dangling.
    static const std::string empty;
    return empty;
}

// Guards the three-entry reward arrays: getters answer empty or 0 outside 0 to 2, and setters
// ignore the call.
bool QuestIsDifficulty(int difficulty) { return difficulty >= 0 && difficulty < 3; }

} // namespace

Quest::Quest() : Quest(0xFFFFFFFFu) {}

Quest::Quest(unsigned id) : id(id) {}

Quest::~Quest()
{
    for (QuestStep* step : steps)
        QuestStep::Destroy(step);
}

const std::string& Quest::GetRewardItemTag(int difficulty) const
{
    return QuestIsDifficulty(difficulty) ? rewardItemTag[difficulty] : QuestNoRewardText();
}

void Quest::SetRewardItemTag(int difficulty, const std::string& value)
{
    if (QuestIsDifficulty(difficulty))
        rewardItemTag[difficulty] = value;
}

int Quest::GetRewardGold(int difficulty) const { return QuestIsDifficulty(difficulty) ? rewardGold[difficulty] : 0; }

void Quest::SetRewardGold(int difficulty, int value)
{
    if (QuestIsDifficulty(difficulty))
        rewardGold[difficulty] = value;
}

int Quest::GetRewardXP(int difficulty) const { return QuestIsDifficulty(difficulty) ? rewardXP[difficulty] : 0; }

void Quest::SetRewardXP(int difficulty, int value)
{
    if (QuestIsDifficulty(difficulty))
        rewardXP[difficulty] = value;
}

void Quest::SetHandle(const Name& name, const std::string& file)
{
    // The handle is set before registering, because the repository is given it as the key.
    handle = name;
    fileName = file;
    QuestRepository::Get()->AddCompleteQuestNow(handle, this);
}

// The path is used exactly as given to make the handle, while OnCompleteQuestNow normalizes the
// event's path before comparing the two.
void Quest::SetHandle(const std::string& file) { SetHandle(Name::Create(file.c_str()), file); }

QuestStep* Quest::GetQuestStepAtIndx(int index) const
{
    // The cast covers negative indexes too: -1 becomes 4294967295, which is never below the step
    // count.
    if (static_cast<unsigned>(index) >= steps.size())
        return nullptr;
    return steps[static_cast<size_t>(index)];
}

// Gives -1 for a step that is not in the list, which MoveUp and MoveDown rely on to do nothing.
int Quest::GetIdxOfQuestStep(const QuestStep* step) const
{
    const auto found = std::find(steps.begin(), steps.end(), step);
    return found == steps.end() ? -1 : static_cast<int>(found - steps.begin());
}

QuestStep* Quest::AddNewQuestStep()
{
    // The step number goes in the second-highest byte: with quest id 0x05000000 and two steps
    // present, the new one gets 0x05020000. The mask keeps the number from spilling into the
    // quest's byte.
    const unsigned stepId = ((static_cast<unsigned>(steps.size()) & 0xFFu) << 16) | id;
    QuestStep* step = QuestStep::Spawn(stepId);
    step->SetParent(this);
    steps.push_back(step);
    return step;
}

// Once removed, the step is out of the destructor's reach, so the caller has to destroy it. A step
// that is not in the list is ignored.
void Quest::RemoveQuestStep(QuestStep* step)
{
    const auto found = std::find(steps.begin(), steps.end(), step);
    if (found != steps.end())
        steps.erase(found);
}

// Only the pointers change places. The step keeps its id, so after a move the number in the id may
// differ from the position in the list. The first step stays where it is.
void Quest::MoveUp(QuestStep* step)
{
    const int index = GetIdxOfQuestStep(step);
    if (index > 0)
        std::swap(steps[static_cast<size_t>(index)], steps[static_cast<size_t>(index - 1)]);
}

void Quest::MoveDown(QuestStep* step)
{
    const int index = GetIdxOfQuestStep(step);
    if (index >= 0 && index + 1 < static_cast<int>(steps.size()))
        std::swap(steps[static_cast<size_t>(index)], steps[static_cast<size_t>(index + 1)]);
}

void Quest::Serialize(IOStream* stream)
{
    const bool reading = stream->IsReading();

    stream->BeginBlock();
    stream->StreamPropertyEx("title", title);
    // The difficulty-0 keys carry no index; the others are spelled as the
    // editor wrote them.
    std::string itemTag = rewardItemTag[0];
    // The difficulty-0 rewards pass through local copies, which are stored back only when reading.
    int gold = rewardGold[0];
    int xp = rewardXP[0];
    stream->StreamPropertyEx("rewardItemTag", itemTag);
    stream->StreamPropertyEx("rewardGold", gold);
    stream->StreamPropertyEx("rewardXP", xp);
    if (reading) {
        rewardItemTag[0] = itemTag;
        rewardGold[0] = gold;
        rewardXP[0] = xp;
    }
    stream->StreamPropertyEx("rewardSkill", rewardSkill);
    stream->StreamPropertyEx("rewardAttr", rewardAttr);
    // These odd spellings are keys in the quest files, so they must stay as they are even if the
    // members are renamed.
    stream->StreamPropertyEx("this->rewardItemTag[1]", rewardItemTag[1]);
    stream->StreamPropertyEx("this->rewardGold[1]", rewardGold[1]);
    stream->StreamPropertyEx("this->rewardXP[1]", rewardXP[1]);
    stream->StreamPropertyEx("this->rewardItemTag[2]", rewardItemTag[2]);
    stream->StreamPropertyEx("this->rewardGold[2]", rewardGold[2]);
    stream->StreamPropertyEx("this->rewardXP[2]", rewardXP[2]);
    stream->EndBlock();

    stream->BeginBlock();
    // Starts at 0 when reading, so no steps are made unless the stream supplies a count.
    int count = reading ? 0 : static_cast<int>(steps.size());
    stream->StreamPropertyEx("max", count);
    if (reading) {
        if (count > kMaxElements)
            LogLine(1, "Quest: %s lists %d steps; the first %d are kept", title.c_str(), count, kMaxElements);
        // A count of 300 keeps 256 steps; a negative count keeps none, as the loop never runs.
        const int kept = std::min(count, kMaxElements);
        for (int index = 0; index < kept; ++index) {
            QuestStep* step = AddNewQuestStep();
            // The title was read in the first block, so it is known before the step reads its own
            // data.
            step->SetQuestTitle(title);
            if (!step->Serialize(stream)) {
                // The file ends before this step: the count overstated it.
                steps.pop_back();
                // AddNewQuestStep has already appended this step, so it is taken off the list
                // first; left there, the destructor would destroy it a second time.
                QuestStep::Destroy(step);
                break;
            }
        }
    } else {
        for (QuestStep* step : steps)
            step->Serialize(stream);
    }
    // Closing the block skips any steps past the ones kept.
    stream->EndBlock();
}

// With three steps, the first completion sends the given event and returns at the first open step;
// the completion that leaves none open goes on to OnQuestComplete. A quest made active beforehand
// skips the given event.
void Quest::OnStepComplete(bool a, bool b)
{
    if (!active) {
        GameEvent_QuestGiven given;
        given.quest = handle;
        EventManager::Get()->Send(&given, kQuestGivenEventId);
        active = true;
    }
    for (const QuestStep* step : steps)
        if (!step->IsComplete())
            return;
    OnQuestComplete(a, b);
}

void Quest::OnQuestComplete(bool a, bool b)
{
    // Set before the event goes out, so a listener that asks IsComplete already gets true.
    complete = true;
    GameEvent_QuestComplete event;
    event.quest = handle;
    event.a = a;
    event.b = b;
    EventManager::Get()->Send(&event, kQuestCompleteEventId);
}

// Works on the steps alone and leaves the quest's own flags untouched. The true passed here lets a
// step fire its completion trigger, where SetUnsolvable passes false; marking the triggers fired
// comes after that.
void Quest::ForceCompleteNow(bool a, bool b)
{
    for (QuestStep* step : steps) {
        step->OnCompletion(true, a, b);
        step->MarkTriggersFired();
    }
}

void Quest::OnCompleteQuestNow(const GameEvent_CompleteQuestNow& event)
{
    // Compares handles rather than paths, so an event for another quest is ignored.
    if (Name::Create(GetNormalizedPath(event.questFile).c_str()) == handle)
        ForceCompleteNow(event.a, event.b);
}

void Quest::SetUnsolvable()
{
    if (unsolvable)
        return;
    // All three flags are set before the steps are touched, so OnStepComplete would find the quest
    // already active and send no given event. The unsolvable flag also makes a second call return
    // early.
    unsolvable = active = complete = true;
    for (QuestStep* step : steps) {
        step->OnCompletion(false, false, false);
        step->MarkTriggersFired();
    }
    GameEvent_QuestUnsolvable event;
    event.quest = handle;
    EventManager::Get()->Send(&event, kQuestUnsolvableEventId);
}

void Quest::FireAction(TriggerAction* action, unsigned target)
{
    QuestRepository::Get()->FireAction(action, target);
}

void Quest::OnStepTriggerFired(const QuestStep* step, int triggerIdx, unsigned target)
{
    // Records the step by its current position in the list, not by its id, so the record depends
    // on the order of the steps.
    QuestRepository::Get()->AddTrigger(handle, GetIdxOfQuestStep(step), triggerIdx, target);
}

void Quest::UpdateContainerUI(const std::string& first, const std::string& second, bool a, bool b, bool c)
{
    GameEvent_QuestMapMarker event;
    event.quest = handle;
    event.first = first;
    event.second = second;
    event.a = a;
    event.b = b;
    event.c = c;
    EventManager::Get()->Send(&event, kQuestMapMarkerEventId);
}

void Quest::UpdateDialogTab(const std::string& tab)
{
    GameEvent_QuestDialogTab event;
    event.quest = handle;
    event.tab = tab;
    EventManager::Get()->Send(&event, kQuestDialogTabEventId);
}

void Quest::GetActiveTriggers(std::vector<Trigger*>& triggers) const
{
    for (const QuestStep* step : steps)
        step->GetActiveTriggers(triggers);
}

void Quest::GetInformation(std::vector<std::string>& information) const
{
    for (const QuestStep* step : steps)
        step->GetQuestInformation(information);
}

bool Quest::ContainsToken(const char* token) const
{
    // Stops at the first step that has the token, whereas RemoveTokenReferences visits all of
    // them, as several may refer to it.
    for (const QuestStep* step : steps)
        if (step->ContainsToken(token))
            return true;
    return false;
}

void Quest::RemoveTokenReferences(const char* token)
{
    for (QuestStep* step : steps)
        step->RemoveTokenReferences(token);
}

std::string Quest::GetDebugString() const
{
    char text[1024];
    // A long title is cut, not overrun: the id and separator take 13 characters, leaving 1010 for
    // the title in the 1024-byte buffer.
    std::snprintf(text, sizeof text, "0x%08x : %s", id, title.c_str());
    return text;
}

// The complete flag is not streamed but worked out from the steps after reading. An empty step
// list is excluded there, because all_of is true for an empty range and would complete a quest
// without steps.
void Quest::StreamProperties(IOStream* stream)
{
    stream->BeginBlock();
    stream->BeginBlock();
    stream->StreamPropertyEx("comments", comments);
    stream->StreamPropertyEx("active", active);
    stream->EndBlock();
    // No count: a state file is read only for the quest file it was written
    // for (same CRC-32), so it holds exactly these steps.
    stream->BeginBlock();
    // Steps are matched by order alone, so the list must be the same, in the same order, as when
    // the state was written.
    for (QuestStep* step : steps)
        step->StreamProperties(stream);
    stream->EndBlock();
    stream->EndBlock();
    // As for its steps: a quest all of whose steps are finished is complete
    // again, without announcing it a second time.
    if (stream->IsReading() && !steps.empty() &&
        std::all_of(steps.begin(), steps.end(), [](const QuestStep* step) { return step->IsComplete(); }))
        complete = true;
    // Cleared after reading as well as writing, since in both cases the quest now agrees with the
    // stream.
    dirty = false;
}

} // namespace GAME
