/*
 * Compiles a line-based quest description into the bytes of a quest file. Compile fills a
 * QuestFile from top to bottom, where each line belongs to what came before it: triggers and the
 * completion to the newest step, conditions and actions to the trigger opened last. The
 * KEY=TYPE:VALUE words of conditions and actions go through QuestCompilerValues, which parses them
 * one by one. The first line it cannot take ends the work with its number in error, and bytes is
 * set just when the whole text was accepted.
 */
#include "DataBuilder/QuestCompiler.h"

#include "DataBuilder/SourceText.h"
#include "Writers/QuestFileWriter.h"

namespace GAME {

namespace {

// Splits at the first '=', with one type letter and a ':' after it. In "count=i:5" equals is 5,
// word[6] is the type, word[7] the colon, and the value starts at 8. Later '=' or ':' characters
// belong to the value.
bool QuestCompilerValue(const std::string& word, QuestFileValue& entry)
{
    const std::size_t equals = word.find('=');
    // The length test comes before word[equals + 2] and keeps that read in range. It lets an empty
    // value through, which suits type s alone, as b refuses it and the number types leave it to
    // SourceText.
    if (equals == std::string::npos || equals == 0 || word.size() < equals + 3 || word[equals + 2] != ':')
        return false;
    entry.key = word.substr(0, equals);
    const char type = word[equals + 1];
    const std::string value = word.substr(equals + 3);
    int64_t whole = 0;
    float number = 0.0f;
    switch (type) {
    case 's':
        entry.value = value;
        return true;
    case 'i':
        // Read as 64 bits first, so that a number outside the int range is refused and not cut
        // off.
        if (!SourceText::ToInt(value, whole) || whole < INT32_MIN || whole > INT32_MAX)
            return false;
        entry.value = static_cast<int>(whole);
        return true;
    case 'f':
        if (!SourceText::ToFloat(value, number))
            return false;
        entry.value = number;
        return true;
    case 'b':
        if (value != "0" && value != "1")
            return false;
        entry.value = value == "1";
        return true;
    default:
        return false;
    }
}

// Parses the words from index from to the end; none at all is fine. On failure the entries already
// read stay in keys, so the caller has to drop them.
bool QuestCompilerValues(const std::vector<std::string>& words, std::size_t from, std::vector<QuestFileValue>& keys)
{
    for (std::size_t i = from; i < words.size(); ++i) {
        QuestFileValue entry;
        if (!QuestCompilerValue(words[i], entry))
            return false;
        keys.push_back(entry);
    }
    return true;
}

} // namespace

bool QuestCompiler::Compile(const std::string& name, const std::string& text, std::vector<uint8_t>& bytes,
                            std::string& error)
{
    QuestFile quest;
    // The trigger that condition and action lines go to, null until one is opened. It points into
    // quest.steps, so it has to be set anew whenever those vectors may move their elements.
    QuestFileTrigger* trigger = nullptr;
    for (const SourceLine& line : SourceText::SplitLines(text)) {
        const std::vector<std::string>& w = line.words;
        const std::string where = name + ":" + std::to_string(line.number) + ": ";
        if (w[0] == "title" && w.size() >= 2) {
            // The line was split into words, so the title is joined again with single spaces.
            quest.title = w[1];
            for (std::size_t i = 2; i < w.size(); ++i)
                quest.title += " " + w[i];
        } else if (w[0] == "reward") {
            int64_t difficulty = -1, gold = 0, xp = 0;
            // The difficulty is checked before it indexes the reward arrays; a second reward line
            // for the same difficulty replaces the first.
            if (w.size() != 5 || !SourceText::ToInt(w[1], difficulty) || difficulty < 0 || difficulty > 2 ||
                !SourceText::ToInt(w[3], gold) || !SourceText::ToInt(w[4], xp)) {
                error = where + "reward DIFFICULTY TAG GOLD XP, difficulty 0 to 2";
                return false;
            }
            // A lone "-" holds the place of the tag when there is no item.
            quest.rewardItemTag[difficulty] = w[2] == "-" ? std::string() : w[2];
            quest.rewardGold[difficulty] = static_cast<int>(gold);
            quest.rewardXP[difficulty] = static_cast<int>(xp);
        } else if (w[0] == "step" && (w.size() == 2 || w.size() == 3)) {
            QuestFileStep step;
            step.name = w[1];
            step.nextTaskDescription = w.size() == 3 ? w[2] : std::string();
            quest.steps.push_back(step);
            // Adding a step may move the earlier ones and leave the pointer dangling; it also
            // makes a condition straight after a step an error.
            trigger = nullptr;
        } else if (w[0] == "trigger" || w[0] == "completion") {
            if (quest.steps.empty()) {
                error = where + w[0] + ": after a step";
                return false;
            }
            if (w[0] == "completion") {
                // Each step has one completion, so a repeated line reopens it and adds to what it
                // holds.
                trigger = &quest.steps.back().completion;
                continue;
            }
            QuestFileTrigger added;
            added.displayTag = w.size() > 1 ? w[1] : std::string();
            for (std::size_t i = 2; i < w.size(); ++i) {
                if (w[i] == "active")
                    added.isActive = true;
                else if (w[i] == "ratchet")
                    added.bRatchet = true;
                else {
                    error = where + "trigger TAG [active] [ratchet]";
                    return false;
                }
            }
            quest.steps.back().triggers.push_back(added);
            // Taken after the push, since the step keeps a copy of added and the push may have
            // moved its other triggers.
            trigger = &quest.steps.back().triggers.back();
        } else if (w[0] == "condition") {
            QuestFileCondition condition;
            std::size_t from = 2;
            // "not" cannot be mistaken for a key, as a key word needs an '='. With it the keys
            // start one word later, at 3.
            if (w.size() > 2 && w[2] == "not") {
                condition.isNot = true;
                from = 3;
            }
            if (trigger == nullptr || w.size() < 2 || !QuestCompilerValues(w, from, condition.keys)) {
                error = where + "condition CLASS [not] [KEY=TYPE:VALUE ...], after a trigger";
                return false;
            }
            condition.className = w[1];
            trigger->conditions.push_back(condition);
        } else if (w[0] == "action") {
            QuestFileAction action;
            // The size test guards w[2], and the keys begin after the delay, so "action CLASS 0"
            // is complete without any.
            if (trigger == nullptr || w.size() < 3 || !SourceText::ToFloat(w[2], action.delayTime) ||
                !QuestCompilerValues(w, 3, action.keys)) {
                error = where + "action CLASS DELAY [KEY=TYPE:VALUE ...], after a trigger";
                return false;
            }
            action.className = w[1];
            trigger->actions.push_back(action);
        } else {
            error = where + "\"" + w[0] + "\" not understood";
            return false;
        }
    }
    bytes = WriteQuestFile(quest);
    return true;
}

} // namespace GAME
