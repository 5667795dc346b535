/*
 * Serialises a quest into nested blocks of named properties, using the engine's own output stream.
 * The quest's own properties come first, then a block of steps, each with its triggers and a
 * completion trigger. Lists are preceded by a count that can be overridden, so a file may state a
 * number that differs from what follows. The overload taking a path stores the same bytes on disk.
 */
#include "Writers/QuestFileWriter.h"

#include <cstdio>

#include "Engine/Files/IOStreamWrite.h"

namespace GAME {

namespace {

void WriteQuestFileValue(IOStreamWrite& stream, const QuestFileValue& entry)
{
    // The visitor sees the type the variant holds, so the matching StreamPropertyEx overload is
    // chosen at compile time. The held value is const here; the copy gives the stream a modifiable
    // one.
    std::visit(
        [&](const auto& held) {
            auto copy = held;
            stream.StreamPropertyEx(entry.key, copy);
        },
        entry.value);
}

// Taking the value by copy lets const quest fields be passed to the stream as modifiable
// variables, as in WriteQuestFileValue.
template <class T>
void WriteQuestFileKey(IOStreamWrite& stream, const char* key, T value)
{
    stream.StreamPropertyEx(key, value);
}

// Writes three sibling blocks: the trigger's own properties, its conditions and its actions. The
// order is fixed, and the last two are written even when their lists are empty, with a count of 0.
void WriteQuestFileTrigger(IOStreamWrite& stream, const QuestFileTrigger& trigger)
{
    stream.BeginBlock();
    WriteQuestFileKey(stream, "displayTag", trigger.displayTag);
    WriteQuestFileKey(stream, "displayBitmap", trigger.displayBitmap);
    WriteQuestFileKey(stream, "comments", trigger.comments);
    WriteQuestFileKey(stream, "isActive", trigger.isActive);
    WriteQuestFileKey(stream, "bRatchet", trigger.bRatchet);
    stream.EndBlock();

    stream.BeginBlock();
    // A stated count replaces only the number: 5 stated with two conditions writes 5, then two
    // conditions.
    WriteQuestFileKey(stream, "conditionCount",
                      trigger.statedConditionCount.value_or(static_cast<int>(trigger.conditions.size())));
    for (const QuestFileCondition& condition : trigger.conditions) {
        // The class name stands before the condition's block, not in it, so it can be read before
        // the keys that depend on the class.
        WriteQuestFileKey(stream, "conditionClassName", condition.className);
        stream.BeginBlock();
        WriteQuestFileKey(stream, "comments", condition.comments);
        WriteQuestFileKey(stream, "isNot", condition.isNot);
        WriteQuestFileKey(stream, "isResettable", condition.isResettable);
        WriteQuestFileKey(stream, "isQuestCritical", condition.isQuestCritical);
        WriteQuestFileKey(stream, "isQuestCritical2", condition.isQuestCritical2);
        for (const QuestFileValue& entry : condition.keys)
            WriteQuestFileValue(stream, entry);
        stream.EndBlock();
    }
    stream.EndBlock();

    stream.BeginBlock();
    WriteQuestFileKey(stream, "actionCount", trigger.statedActionCount.value_or(static_cast<int>(trigger.actions.size())));
    for (const QuestFileAction& action : trigger.actions) {
        WriteQuestFileKey(stream, "actionClassName", action.className);
        stream.BeginBlock();
        WriteQuestFileKey(stream, "comments", action.comments);
        WriteQuestFileKey(stream, "delayTime", action.delayTime);
        for (const QuestFileValue& entry : action.keys)
            WriteQuestFileValue(stream, entry);
        stream.EndBlock();
    }
    stream.EndBlock();
}

} // namespace

std::vector<uint8_t> WriteQuestFile(const QuestFile& quest)
{
    IOStreamWrite stream("", IOStream::IOStreamTypeDiskPath, 0);
    stream.BeginBlock();
    WriteQuestFileKey(stream, "title", quest.title);
    // The first entry of each reward array uses the plain key; the loop below writes entries 1 and
    // 2 under keys such as "this->rewardGold[1]".
    WriteQuestFileKey(stream, "rewardItemTag", quest.rewardItemTag[0]);
    WriteQuestFileKey(stream, "rewardGold", quest.rewardGold[0]);
    WriteQuestFileKey(stream, "rewardXP", quest.rewardXP[0]);
    WriteQuestFileKey(stream, "rewardSkill", quest.rewardSkill);
    WriteQuestFileKey(stream, "rewardAttr", quest.rewardAttr);
    for (int difficulty = 1; difficulty < 3; ++difficulty) {
        const std::string index = "[" + std::to_string(difficulty) + "]";
        WriteQuestFileKey(stream, ("this->rewardItemTag" + index).c_str(), quest.rewardItemTag[difficulty]);
        WriteQuestFileKey(stream, ("this->rewardGold" + index).c_str(), quest.rewardGold[difficulty]);
        WriteQuestFileKey(stream, ("this->rewardXP" + index).c_str(), quest.rewardXP[difficulty]);
    }
    stream.EndBlock();

    stream.BeginBlock();
    WriteQuestFileKey(stream, "max", quest.statedStepCount.value_or(static_cast<int>(quest.steps.size())));
    // Each step takes three blocks in a row: its texts, its counted triggers and its completion
    // trigger.
    for (const QuestFileStep& step : quest.steps) {
        stream.BeginBlock();
        WriteQuestFileKey(stream, "name", step.name);
        WriteQuestFileKey(stream, "nextTaskDescription", step.nextTaskDescription);
        stream.EndBlock();
        stream.BeginBlock();
        WriteQuestFileKey(stream, "max", step.statedTriggerCount.value_or(static_cast<int>(step.triggers.size())));
        for (const QuestFileTrigger& trigger : step.triggers)
            WriteQuestFileTrigger(stream, trigger);
        stream.EndBlock();
        // There is a single completion trigger, so no count is written. The outer block holds the
        // three that WriteQuestFileTrigger opens.
        stream.BeginBlock();
        WriteQuestFileTrigger(stream, step.completion);
        stream.EndBlock();
    }
    stream.EndBlock();

    const uint8_t* bytes = stream.GetFileBuffer();
    // The bytes are copied out while the local stream still exists.
    return std::vector<uint8_t>(bytes, bytes + stream.GetFileLength());
}

bool WriteQuestFile(const QuestFile& quest, const std::string& path)
{
    const std::vector<uint8_t> bytes = WriteQuestFile(quest);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered data may fail to reach the disk only at that point.
    return std::fclose(file) == 0 && written;
}

} // namespace GAME
