/*
 * Builds a printable picture of the quest state and runs a few commands on it. Open fills three
 * lists from the quest repository and the player; the tree holds copied texts beside plain
 * pointers to the live quest objects, so a command can act on the object and then refresh the
 * text. Command leads to Reset, which works on the selected tree item, or to Add, which grants a
 * token. The lists do not follow the game by themselves: they change only when filled again or,
 * for item texts, on a reset.
 */
#include "Main/App/QuestDebugger.h"

#include <cstdio>

#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerAction.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "Game/Items/Player.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"

namespace GAME {

namespace {

std::string Cut(const std::string& text)
{
    return text.size() > QuestDebugger::kMaxText ? text.substr(0, QuestDebugger::kMaxText) : text;
}

} // namespace

QuestDebugger::QuestDebugger(Player* player, GrantFunction grant) : player(player), grant(std::move(grant)) {}

void QuestDebugger::Open()
{
    // The selection points into the tree, whose items FillTree destroys, so it is dropped first.
    // Pointers from FindItem end their life here too.
    selected = nullptr;
    FillTree();
    FillTokens();
    FillCounters();
}

// Tries the five known kinds in turn, since the shared base type is all a tree item keeps. An
// object of no known kind gets an empty text.
std::string QuestDebugger::DebugText(const QuestDebugElement* object)
{
    if (const Quest* quest = DynamicCast<Quest>(object))
        return Cut(quest->GetDebugString());
    if (const QuestStep* step = DynamicCast<QuestStep>(object))
        return Cut(step->GetDebugString());
    if (const Trigger* trigger = DynamicCast<Trigger>(object))
        return Cut(trigger->GetDebugString());
    if (const TriggerCondition* condition = DynamicCast<TriggerCondition>(object))
        return Cut(condition->GetDebugString());
    if (const TriggerAction* action = DynamicCast<TriggerAction>(object))
        return Cut(action->GetDebugString());
    return std::string();
}

// Each item is moved into its parent only once its own children are complete, so no reference into
// a growing vector is held. Every trigger gets both headings, even when they are empty: conditions
// are always child 0 and actions child 1, which keeps paths for FindItem predictable.
void QuestDebugger::FillTree()
{
    tree.clear();
    QuestRepository* repository = QuestRepository::Get();
    for (unsigned q = 0; q < repository->GetNumQuests(); ++q) {
        Quest* quest = repository->GetQuest(q);
        Item questItem{DebugText(quest), quest, {}};
        for (int s = 0; s < quest->GetStepCount(); ++s) {
            QuestStep* step = quest->GetQuestStepAtIndx(s);
            Item stepItem{DebugText(step), step, {}};
            for (int t = 0; t < step->GetTriggerCount(); ++t) {
                Trigger* trigger = step->GetTriggerOfIdx(t);
                Item triggerItem{DebugText(trigger), trigger, {}};
                Item conditions{"Conditions", nullptr, {}};
                for (unsigned c = 0; c < trigger->GetConditionCount(); ++c) {
                    TriggerCondition* condition = trigger->GetConditionAtIdx(c);
                    conditions.children.push_back({DebugText(condition), condition, {}});
                }
                Item actions{"Actions", nullptr, {}};
                for (unsigned a = 0; a < trigger->GetActionCount(); ++a) {
                    TriggerAction* action = trigger->GetActionAtIdx(a);
                    actions.children.push_back({DebugText(action), action, {}});
                }
                triggerItem.children.push_back(std::move(conditions));
                triggerItem.children.push_back(std::move(actions));
                stepItem.children.push_back(std::move(triggerItem));
            }
            questItem.children.push_back(std::move(stepItem));
        }
        tree.push_back(std::move(questItem));
    }
}

void QuestDebugger::FillTokens()
{
    tokens.clear();
    if (player == nullptr)
        return;
    // The assignment replaces the list and the loop appends to it. Nothing removes duplicates, so
    // a name in both sources shows twice.
    tokens = player->GetPendingTriggerTokensAsString();
    for (const std::string& token : player->GetTriggerTokensAsString())
        tokens.push_back(token);
}

void QuestDebugger::FillCounters()
{
    counters.clear();
    for (const auto& [name, value] : QuestRepository::Get()->GetCounterData()) {
        // Room enough for a 32-bit value: "-2147483648" takes 11 characters and the terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        // Each counter goes in as the new first row.
        counters.insert(counters.begin(), CounterRow{name, text});
    }
}

// Walks down one level per index. The path {0, 1, 2, 0, 3} means first quest, second step, third
// trigger, its conditions heading, fourth condition. An empty path gives null, as does an index
// out of range at any level.
QuestDebugger::Item* QuestDebugger::FindItem(const std::vector<int>& path)
{
    std::vector<Item>* level = &tree;
    Item* item = nullptr;
    for (int index : path) {
        if (index < 0 || static_cast<size_t>(index) >= level->size())
            return nullptr;
        item = &(*level)[static_cast<size_t>(index)];
        level = &item->children;
    }
    return item;
}

// A result other than 0 ends the dialog, so the two closing commands return their own id and the
// others return 0 after their work.
int QuestDebugger::Command(int id)
{
    switch (id) {
    case kCancel:
    case kClose:
        return id;
    case kReset:
        Reset();
        return 0;
    case kAdd:
        Add();
        return 0;
    default: // "Delete" and anything else do nothing
        return 0;
    }
}

void QuestDebugger::ResetItem(Item& item)
{
    if (QuestStep* step = DynamicCast<QuestStep>(item.object))
        step->Reset(false);
    else if (Trigger* trigger = DynamicCast<Trigger>(item.object))
        trigger->Reset(false, true);
    else if (TriggerCondition* condition = DynamicCast<TriggerCondition>(item.object))
        condition->SetSatisfied(false);
    // Headings have no object of their own but are walked like the rest; without that, the
    // conditions below a trigger would not be reached.
    for (Item& child : item.children)
        ResetItem(child);
    // Read after the object and everything below it have been reset, so the text shows the new
    // state.
    if (item.object != nullptr)
        item.text = DebugText(item.object);
}

void QuestDebugger::Reset()
{
    if (selected != nullptr)
        ResetItem(*selected);
}

void QuestDebugger::Add()
{
    const std::string token = Cut(editText);
    if (player == nullptr || token.empty())
        return;
    // Calling an empty std::function throws, and Show builds a debugger with one.
    if (grant)
        grant(token);
    // Read back from the player rather than adding the name here, so the list shows what the
    // player really holds after the grant.
    FillTokens();
}

// Parents print before their children, two blanks deeper each time. Print starts quests at level
// 1, so a quest has 2 blanks, a step 4, a trigger 6, a heading 8 and a condition 10.
void QuestDebugger::PrintItem(const Item& item, int level, const PrintFunction& print)
{
    print(std::string(static_cast<size_t>(level) * 2, ' ') + item.text);
    for (const Item& child : item.children)
        PrintItem(child, level + 1, print);
}

void QuestDebugger::Print(const PrintFunction& print) const
{
    print("Quest State");
    for (const Item& item : tree)
        PrintItem(item, 1, print);
    print("Tokens");
    for (const std::string& token : tokens)
        print("  " + token);
    print("Counters");
    for (const CounterRow& row : counters)
        print("  " + row.name + "\t" + row.value);
}

// The debugger lives only for this call and takes no commands, so it needs no grant function.
// Without a print function the result is the same and nothing is written.
int QuestDebugger::Show(const PrintFunction& print, Player* player)
{
    QuestDebugger debugger(player, GrantFunction());
    debugger.Open();
    if (print)
        debugger.Print(print);
    return kClose;
}

} // namespace GAME
