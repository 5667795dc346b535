#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace GAME {

// One key a condition or action class stores of its own, with its value.
struct QuestFileValue
{
    std::string key;
    std::variant<std::string, int, float, bool> value;
};

struct QuestFileCondition
{
    std::string className;
    std::string comments;
    bool isNot = false;
    bool isResettable = false;
    bool isQuestCritical = false;
    bool isQuestCritical2 = false;
    std::vector<QuestFileValue> keys;
};

struct QuestFileAction
{
    std::string className;
    std::string comments;
    float delayTime = 0.0f;
    std::vector<QuestFileValue> keys;
};

// The stated counts may lie about the lists, as a damaged file would.
struct QuestFileTrigger
{
    std::string displayTag;
    std::string displayBitmap;
    std::string comments;
    bool isActive = false;
    bool bRatchet = false;
    std::vector<QuestFileCondition> conditions;
    std::vector<QuestFileAction> actions;
    std::optional<int> statedConditionCount;
    std::optional<int> statedActionCount;
};

struct QuestFileStep
{
    std::string name;
    std::string nextTaskDescription;
    std::vector<QuestFileTrigger> triggers;
    QuestFileTrigger completion;
    std::optional<int> statedTriggerCount;
};

struct QuestFile
{
    std::string title;
    // Per difficulty 0, 1, 2.
    std::string rewardItemTag[3];
    int rewardGold[3] = {0, 0, 0};
    int rewardXP[3] = {0, 0, 0};
    int rewardSkill = 0;
    int rewardAttr = 0;
    std::vector<QuestFileStep> steps;
    std::optional<int> statedStepCount;
};

// The quest file as a property stream, keys in the order the game reads
// them: the header block, the steps block with "max" and each step (its
// header block, its triggers block with "max" and each trigger, its
// completion trigger in a block), each trigger as three blocks.
std::vector<uint8_t> WriteQuestFile(const QuestFile& quest);
bool WriteQuestFile(const QuestFile& quest, const std::string& path);

} // namespace GAME
