/*
 * Swaps the content of a scroll window between a journal tree and a default message, and passes
 * entry changes on to the tree. Adding or clearing entries swaps nothing by itself: the next
 * Update sees whether the tree has nodes and exchanges the two.
 */
#include "Main/Windows/UIQuestJournalTree.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Main/Windows/QuestLogUpdates.h"

namespace GAME {

UIQuestJournalTree::UIQuestJournalTree()
{
    AddWidget(&defaultMessage);
    // Must match the widget attached, as Update compares against it to decide on a swap.
    showingMessage = true;
}

UIQuestJournalTree::~UIQuestJournalTree()
{
    // Both are members: the scroll window must not delete them.
    RemoveWidget(&tree);
    RemoveWidget(&defaultMessage);
}

void UIQuestJournalTree::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    UIScrollWindow::LoadFromRecord(recordName);
    ObjectManager* objects = ObjectManager::Get();
    const LoadTable& table = objects->GetLoadTable(recordName);
    if (const std::string record = table.GetValue("journalTextTree", ""); !record.empty())
        tree.LoadFromRecord(record);
    if (const std::string record = table.GetValue("defaultMessageBox", ""); !record.empty())
        defaultMessage.LoadFromRecord(record);
}

void UIQuestJournalTree::Update(int elapsed)
{
    UIScrollWindow::Update(elapsed);
    const bool message = !tree.HasNodes();
    // Without this return each update would remove and add widgets again though nothing had
    // changed.
    if (message == showingMessage)
        return;
    // The casts give both branches one type, which the conditional operator needs for two
    // different widget classes.
    RemoveWidget(message ? static_cast<UIWidget*>(&tree) : static_cast<UIWidget*>(&defaultMessage));
    AddWidget(message ? static_cast<UIWidget*>(&defaultMessage) : static_cast<UIWidget*>(&tree));
    showingMessage = message;
}

void UIQuestJournalTree::AddJournalEntry(const UIQuestLogUpdate& update) { tree.AddEntry(update); }

void UIQuestJournalTree::UpdateEntry(const UIQuestRewardUpdate& update) { tree.UpdateEntry(update); }

void UIQuestJournalTree::MarkUnsolvable(const Name& questName, const std::string& textTag)
{
    tree.UpdateEntryText(questName, textTag);
}

void UIQuestJournalTree::Clear() { tree.ClearNodes(); }

} // namespace GAME
