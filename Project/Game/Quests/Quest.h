#pragma once

#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Name.h"
#include "Engine/Triggers/QuestDebugElement.h"

namespace GAME {

class IOStream;
class QuestStep;
class Trigger;
class TriggerAction;

// Game events a quest sends, each naming the quest by its handle.
constexpr uint32_t kQuestMapMarkerEventId = 33;
constexpr uint32_t kQuestDialogTabEventId = 34;
constexpr uint32_t kQuestGivenEventId = 38;
constexpr uint32_t kQuestCompleteEventId = 39;
constexpr uint32_t kQuestUnsolvableEventId = 41;
constexpr uint32_t kCompleteQuestNowEventId = 43;

struct GameEvent_QuestMapMarker : GameEvent
{
    GameEvent_QuestMapMarker() : GameEvent(kQuestMapMarkerEventId) {}
    Name quest;
    std::string first;
    std::string second;
    bool a = false;
    bool b = false;
    bool c = false;
};

struct GameEvent_QuestDialogTab : GameEvent
{
    GameEvent_QuestDialogTab() : GameEvent(kQuestDialogTabEventId) {}
    Name quest;
    std::string tab;
};

struct GameEvent_QuestGiven : GameEvent
{
    GameEvent_QuestGiven() : GameEvent(kQuestGivenEventId) {}
    Name quest;
};

struct GameEvent_QuestComplete : GameEvent
{
    GameEvent_QuestComplete() : GameEvent(kQuestCompleteEventId) {}
    Name quest;
    bool a = false;
    bool b = false;
};

struct GameEvent_QuestUnsolvable : GameEvent
{
    GameEvent_QuestUnsolvable() : GameEvent(kQuestUnsolvableEventId) {}
    Name quest;
};

// Asks for a quest, named by its file path, to complete at once.
struct GameEvent_CompleteQuestNow : GameEvent
{
    GameEvent_CompleteQuestNow() : GameEvent(kCompleteQuestNowEventId) {}
    std::string questFile;
    bool a = false;
    bool b = false;
};

// One quest: an ordered list of steps, each an ordered list of triggers.
// Ids name the quest in the top byte; its steps, triggers, conditions and
// actions fill the lower bytes, so an id alone finds any of them.
class Quest : public QuestDebugElement
{
    GAME_DECLARE_CLASS(Quest)

public:
    // Ids hold one byte per level: a level keeps at most this many elements.
    static constexpr int kMaxElements = 256;

    explicit Quest(unsigned id);
    ~Quest() override;

    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;

    static Quest* Spawn(unsigned id) { return new Quest(id); }
    // Accepts null.
    static void Destroy(Quest* quest) { delete quest; }

    unsigned GetId() const { return id; }
    unsigned GetCRC() const { return crc; }
    void SetCRC(unsigned value) { crc = value; }
    const std::string& GetName() const { return title; }
    void SetName(const std::string& value) { title = value; }
    const std::string& GetSummaryTag() const { return summaryTag; }
    void SetSummaryTag(const std::string& value) { summaryTag = value; }
    const std::string& GetComments() const { return comments; }
    void SetComments(const std::string& value) { comments = value; }
    const std::string& GetMapMarker() const { return mapMarker; }
    void SetMapMarker(const std::string& value) { mapMarker = value; }
    const Name& GetHandle() const { return handle; }
    const std::string& GetFileName() const { return fileName; }
    bool IsActive() const { return active; }
    void SetActive(bool value) { active = value; }
    bool IsComplete() const { return complete; }
    bool IsUnsolvable() const { return unsolvable; }
    bool IsDirty() const { return dirty; }
    void SetDirty(bool value) { dirty = value; }

    // Per difficulty 0, 1, 2; an index outside gives the empty value.
    const std::string& GetRewardItemTag(int difficulty) const;
    void SetRewardItemTag(int difficulty, const std::string& value);
    int GetRewardGold(int difficulty) const;
    void SetRewardGold(int difficulty, int value);
    int GetRewardXP(int difficulty) const;
    void SetRewardXP(int difficulty, int value);
    int GetRewardSkill() const { return rewardSkill; }
    void SetRewardSkill(int value) { rewardSkill = value; }
    int GetRewardAttr() const { return rewardAttr; }
    void SetRewardAttr(int value) { rewardAttr = value; }

    // Stores the identity and registers the quest for forced completion.
    void SetHandle(const Name& name, const std::string& file);
    void SetHandle(const std::string& file);

    int GetStepCount() const { return static_cast<int>(steps.size()); }
    // Null when the index, taken as unsigned, is not below the count.
    QuestStep* GetQuestStepAtIndx(int index) const;
    int GetIdxOfQuestStep(const QuestStep* step) const;
    // A new step named by the current step count, appended and returned.
    QuestStep* AddNewQuestStep();
    // Taken out of the list, not deleted.
    void RemoveQuestStep(QuestStep* step);
    void MoveUp(QuestStep* step);
    void MoveDown(QuestStep* step);

    // The quest file, read or written by the same code. Reading keeps the
    // first 256 steps and stops at the first step whose block is missing.
    void Serialize(IOStream* stream);

    // A step completed: the first completion starts the quest (event 38
    // unless it was already active), the last one completes it (event 39).
    void OnStepComplete(bool a, bool b);
    void OnQuestComplete(bool a, bool b);
    // Completes every step that is not complete yet, firing its completion
    // trigger, and marks all triggers fired without their actions.
    void ForceCompleteNow(bool a, bool b);
    void OnCompleteQuestNow(const GameEvent_CompleteQuestNow& event);
    // Terminal: every step complete without firing anything; event 41 once.
    void SetUnsolvable();

    // The steps hand their triggers' actions up to here.
    void FireAction(TriggerAction* action, unsigned target);
    // A step's trigger fired: kept among the repository's fired-trigger records under the
    // quest's handle (the steps know their quest, not the repository).
    void OnStepTriggerFired(const QuestStep* step, int triggerIdx, unsigned target);
    void UpdateContainerUI(const std::string& first, const std::string& second, bool a, bool b, bool c);
    void UpdateDialogTab(const std::string& tab);

    // The triggers the repository polls: active ones, ratchets a second time.
    void GetActiveTriggers(std::vector<Trigger*>& triggers) const;
    void GetInformation(std::vector<std::string>& information) const;
    bool ContainsToken(const char* token) const;
    void RemoveTokenReferences(const char* token);

    // "0x%08x : <title>".
    std::string GetDebugString() const;

    // The run-time state: the quest's flags and each step's. Clears the dirty
    // flag once streamed.
    void StreamProperties(IOStream* stream);

protected:
    // The registry's default instance.
    Quest();

private:
    unsigned id;
    unsigned crc = 0;
    std::string title = "New Quest";
    std::string summaryTag;
    std::string comments;
    std::string mapMarker;
    std::vector<QuestStep*> steps;
    Name handle = Name::noName;
    std::string fileName;
    bool active = false;
    bool complete = false;
    bool unsolvable = false;
    bool dirty = true;
    std::string rewardItemTag[3];
    int rewardGold[3] = {0, 0, 0};
    int rewardXP[3] = {0, 0, 0};
    int rewardSkill = 0;
    int rewardAttr = 0;
};

} // namespace GAME
