/*
 * Keeps quest entries in two levels, headings with their entries below, and a copy of the selected
 * entry's texts. Updates look up the heading by title tag and then either change an entry or add
 * one. Drawing, hit testing and measuring walk the nodes in the same order and pass a running y by
 * reference, which each node moves below itself and its shown children. Nodes report a selection
 * back through SetSelection. LoadFromRecord has to run before entries are added, as new nodes are
 * configured from its settings.
 */
#include "Main/Widgets/InGame/Tree/UITreeView.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Main/Windows/QuestLogUpdates.h"

namespace GAME {

void UITreeView::LoadFromRecord(const std::string& recordName)
{
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    rootNodeIcon = table.GetValue("rootNodeIcon", "");
    childNodeIcon = table.GetValue("childNodeIcon", "");
    // Configure copies these into a node when it is built, so loading another record changes only
    // nodes added later.
    settings.expandButtonRecord = table.GetValue("expandCollapseButton", "");
    settings.textButtonRecord = table.GetValue("sampleTextButton", "");
    settings.activeStyle = table.GetValue("activeTextStyle", "");
    settings.inactiveStyle = table.GetValue("inactiveTextStyle", "");
    settings.indent = table.GetInt("childNodeIndentSize", 0);
    positionX = static_cast<float>(table.GetInt("positionX", 0));
    positionY = static_cast<float>(table.GetInt("positionY", 0));
}

UITreeViewNode* UITreeView::GetNode(size_t index) const
{
    // The cast relies on the list holding nothing but UITreeViewNode objects, which is what
    // AddEntry puts in.
    return index < children.size() ? static_cast<UITreeViewNode*>(children[index]) : nullptr;
}

void UITreeView::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    const int x = static_cast<int>(offset.x + positionX);
    int y = static_cast<int>(offset.y + positionY);
    for (size_t i = 0; i < children.size(); ++i)
        GetNode(i)->RenderAt(canvas, x, y);
}

bool UITreeView::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    // Cut to whole pixels just as in Render, so that the tested areas match the drawn ones.
    const int x = static_cast<int>(offset.x + positionX);
    int y = static_cast<int>(offset.y + positionY);
    for (size_t i = 0; i < children.size(); ++i)
        if (GetNode(i)->HitTest(event, x, y, taker) != nullptr)
            return true;
    return false;
}

void UITreeView::Update(int elapsed)
{
    for (size_t i = 0; i < children.size(); ++i)
        GetNode(i)->Update(elapsed);
    // Must follow the loop, because each node's Update sets its label back to the inactive style.
    if (selected != nullptr)
        selected->ShowActive();
}

Rect UITreeView::GetRect()
{
    // Width and height start at 0 and are raised to the furthest edges, so they hold edge
    // coordinates and not extents from the position.
    Rect bounds(positionX, positionY, 0.0f, 0.0f);
    const int x = static_cast<int>(positionX);
    int y = static_cast<int>(positionY);
    for (size_t i = 0; i < children.size(); ++i)
        GetNode(i)->Measure(bounds, x, y);
    return bounds;
}

UITreeViewNode* UITreeView::FindHeading(const UIQuestLogEntry& key) const
{
    for (size_t i = 0; i < children.size(); ++i)
        if (GetNode(i)->IsSameEntry(key))
            return GetNode(i);
    return nullptr;
}

void UITreeView::AddEntry(const UIQuestLogUpdate& update)
{
    // Only the group's title tag is filled in; the same key serves as the new heading's entry when
    // none is found.
    const UIQuestLogEntry key(update.parentTitleTag, "", "", 0, 0, 0, 0);
    UITreeViewNode* parent = FindHeading(key);
    // ApplyUpdate returns true when it changed an existing entry. A new child is needed when the
    // heading is missing or has no entry with this title tag.
    if (parent == nullptr || !parent->ApplyUpdate(update)) {
        const bool newParent = parent == nullptr;
        if (newParent) {
            parent = new UITreeViewNode(this, Name());
            parent->SetEntry(key);
            // The settings object is shared by all nodes, so the icon must be set before each
            // Configure call: here for the heading, below for the child.
            settings.iconRecord = "";
            parent->Configure(settings);
        }
        UIQuestLogEntry entry(update.titleTag, update.textTag, update.rewardTag, update.gold, update.experience,
                              update.skillPoints, update.attributePoints);
        if (update.completed)
            entry.SetChecked();
        auto* child = new UITreeViewNode(this, update.questName);
        child->SetEntry(entry);
        settings.iconRecord = childNodeIcon;
        child->Configure(settings);
        // A new entry becomes the selection at once, so the page shows it.
        child->Select();
        parent->Add(child);
        if (newParent)
            Add(parent);
    }
    // Sent for changed and new entries alike, and left out when there is no event manager.
    if (EventManager* events = EventManager::Get()) {
        GameEvent_QuestLogChanged event;
        event.questName = update.questName;
        event.playSound = update.notify;
        event.announce = false;
        event.openJournal = true;
        // Nothing here clears the quest's map marker.
        event.markerCleared = false;
        events->Send(&event, kQuestLogChangedEventId);
    }
    // Headings group entries and are never selected.
    for (size_t i = 0; i < children.size(); ++i)
        GetNode(i)->SetLocked();
}

void UITreeView::UpdateEntry(const UIQuestRewardUpdate& update)
{
    const UIQuestLogEntry key(update.parentTitleTag, "", "", 0, 0, 0, 0);
    // An update for an unknown heading is dropped; no heading or entry is created for it.
    if (UITreeViewNode* heading = FindHeading(key))
        heading->AddRewardLine(update);
}

void UITreeView::UpdateEntryText(const Name& questName, const std::string& textTag)
{
    // The result is not used and all headings are asked, so one matching entry in each group can
    // change.
    for (size_t i = 0; i < children.size(); ++i)
        GetNode(i)->UpdateText(questName, textTag);
}

void UITreeView::ClearNodes()
{
    Clear();
    // Update calls ShowActive through this pointer, so it must not outlive the node's place in the
    // list.
    selected = nullptr;
}

void UITreeView::SetSelection(const std::u16string& text, const std::u16string& title, bool hasAddedLines,
                              const std::vector<std::u16string>& rewardLines, UITreeViewNode* node)
{
    selected = node;
    // These are copies, so a later change to the entry shows only after the node selects itself
    // again.
    selectedText = text;
    selectedHasAddedLines = hasAddedLines;
    selectedRewardLines = rewardLines;
    selectedTitle = title;
}

} // namespace GAME
