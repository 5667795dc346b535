#pragma once

#include <string>
#include <vector>

#include "Engine/Triggers/QuestDebugElement.h"
#include "Engine/Triggers/TriggerContainer.h"

namespace GAME {

class IOStream;
class Quest;
class Trigger;

// One step of a quest: the triggers that must all fire to complete it.
class QuestStep : public QuestDebugElement, public TriggerContainer
{
    GAME_DECLARE_CLASS(QuestStep)

public:
    explicit QuestStep(unsigned id);
    ~QuestStep() override;

    QuestStep(const QuestStep&) = delete;
    QuestStep& operator=(const QuestStep&) = delete;

    static QuestStep* Spawn(unsigned id) { return new QuestStep(id); }
    // Accepts null.
    static void Destroy(QuestStep* step) { delete step; }

    unsigned GetId() const { return id; }
    const std::string& GetName() const { return name; }
    void SetName(const std::string& value) { name = value; }
    const std::string& GetComments() const { return comments; }
    void SetComments(const std::string& value) { comments = value; }
    Quest* GetParent() const { return parent; }
    void SetParent(Quest* quest) { parent = quest; }
    bool IsComplete() const { return complete; }
    bool IsEnabled() const { return !complete; }
    void SetCompleted() { complete = true; }
    const std::string& GetNextTaskDescription() const { return nextTaskDescription; }
    void SetNextTaskDescription(const std::string& value) { nextTaskDescription = value; }
    const std::string& GetQuestTitle() const { return questTitle; }
    void SetQuestTitle(const std::string& value) { questTitle = value; }
    Trigger* GetCompletionTrigger() const { return completionTrigger; }

    // The step's part of the quest file. Reading keeps the first 256
    // triggers and stops at the first whose block is missing; false when
    // the step's own block is missing (nothing was read).
    bool Serialize(IOStream* stream);
    // True when the stream writes, or reads and the next key opens a block:
    // a count that overstates what follows ends there.
    static bool NextIsBlock(IOStream* stream);

    // A trigger of this step fired: recorded with the repository; the last
    // one completes the step.
    void OnTriggerFired(void* trigger);
    // Completes the step once; fireCompletion fires the completion trigger
    // and tells the quest (a and b travel with its completion).
    void OnCompletion(bool fireCompletion, bool a, bool b);
    // Every trigger marked fired without running its actions.
    void MarkTriggersFired();

    void GetActiveTriggers(std::vector<Trigger*>& list) const;
    void GetQuestInformation(std::vector<std::string>& information) const;
    bool ContainsToken(const char* token) const;
    void RemoveTokenReferences(const char* token);

    void MoveUpInParent();
    void MoveDownInParent();
    void RemoveFromParent();

    int GetTriggerCount() const { return static_cast<int>(triggers.size()); }
    // Null when the index, taken as unsigned, is not below the count.
    Trigger* GetTriggerOfIdx(int index) const;
    int GetIdxOfTrigger(Trigger* trigger) const;
    // A new trigger named by the current trigger count, display tag
    // "New Trigger", contained by this step, appended and returned.
    Trigger* AddNewTrigger();

    // Incomplete again; with resetTriggers each trigger is reset with its
    // conditions cleared and its actions left as they are.
    void Reset(bool resetTriggers);

    // "0x%08x : <name>".
    std::string GetDebugString() const;

    // The run-time state of the step's triggers.
    void StreamProperties(IOStream* stream);

    // TriggerContainer.
    void RemoveTrigger(Trigger* trigger) override;
    void MoveUp(Trigger* trigger) override;
    void MoveDown(Trigger* trigger) override;
    void UpdateContainerUI(const std::string& first, const std::string& second, bool a, bool b, bool c) override;
    void UpdateDialogTab(const std::string& tab) override;
    void FireAction(TriggerAction* action, unsigned target) override;
    void SetDirty() override;

protected:
    // The registry's default instance.
    QuestStep();

private:
    unsigned id;
    std::string name = "New Quest Step";
    std::string comments;
    std::string nextTaskDescription;
    std::vector<Trigger*> triggers;
    Trigger* completionTrigger;
    Quest* parent = nullptr;
    bool complete = false;
    std::string questTitle;
};

} // namespace GAME
