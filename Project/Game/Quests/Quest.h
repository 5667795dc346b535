#pragma once

#include <string>
#include <vector>

#include "Engine/Triggers/QuestDebugElement.h"

namespace GAME {

class IOStream;
class QuestStep;
class TriggerAction;

// One quest: an ordered list of steps, each an ordered list of triggers.
// Ids name the quest in the top byte; its steps, triggers, conditions and
// actions fill the lower bytes, so an id alone finds any of them.
class Quest : public QuestDebugElement
{
    GAME_DECLARE_CLASS(Quest)

public:
    explicit Quest(unsigned id);
    ~Quest() override;

    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;

    static Quest* Spawn(unsigned id) { return new Quest(id); }
    // Accepts null.
    static void Destroy(Quest* quest) { delete quest; }

    unsigned GetId() const { return id; }
    const std::string& GetName() const { return title; }
    void SetName(const std::string& value) { title = value; }
    const std::string& GetComments() const { return comments; }
    void SetComments(const std::string& value) { comments = value; }
    bool IsActive() const { return active; }
    void SetActive(bool value) { active = value; }
    bool IsDirty() const { return dirty; }
    void SetDirty(bool value) { dirty = value; }

    int GetStepCount() const { return static_cast<int>(steps.size()); }
    // Null when the index, taken as unsigned, is not below the count.
    QuestStep* GetQuestStepAtIndx(int index) const;
    int GetIdxOfQuestStep(const QuestStep* step) const;
    // A new step named by the current step count, appended and returned.
    QuestStep* AddNewQuestStep();

    // The steps hand their triggers' actions up to here.
    void FireAction(TriggerAction* action, unsigned target);
    void UpdateContainerUI(const std::string&, const std::string&, bool, bool, bool) {}
    void UpdateDialogTab(const std::string&) {}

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
    std::string title = "New Quest";
    std::string comments;
    std::vector<QuestStep*> steps;
    bool active = false;
    bool dirty = true;
};

} // namespace GAME
