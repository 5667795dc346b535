/*
 * Handles one row of the tree and, by recursion, the rows below it. Place works out where a row's
 * parts go, and both RenderAt and HitTest use it so that clicks match the picture. Button presses
 * come back through OnButtonEvent and change the expanded state or the selection. Methods that
 * find an entry by title tag or quest name change it and then call Select, which sends fresh
 * copies of its texts to the tree. The entry must be set before Configure, and the node keeps a
 * plain pointer to its tree, which has to outlive it.
 */
#include "Main/Widgets/InGame/Tree/UITreeViewNode.h"

#include <algorithm>
#include <cmath>

#include "Main/Widgets/InGame/Tree/UITreeView.h"
#include "Main/Windows/QuestLogUpdates.h"

namespace GAME {

UITreeViewNode::UITreeViewNode(UITreeView* tree, const Name& name) : tree(tree), name(name)
{
    // The node is handed to both groups and receives their presses and releases in OnButtonEvent.
    expandGroup.AddButton(&expandButton, this);
    textGroup.AddButton(&textButton, this);
    // Every node starts expanded, its toggle down.
    expandGroup.ActivateButton(&expandButton, false);
}

UITreeViewNode* UITreeViewNode::GetChild(size_t index) const
{
    return index < children.size() ? static_cast<UITreeViewNode*>(children[index]) : nullptr;
}

void UITreeViewNode::Configure(const UITreeNodeSettings& settings)
{
    icon.LoadFromRecord(settings.iconRecord);
    expandButton.LoadFromRecord(settings.expandButtonRecord);
    textButton.LoadFromRecord(settings.textButtonRecord);
    indent = settings.indent;
    activeStyle = settings.activeStyle;
    inactiveStyle = settings.inactiveStyle;
    // The label is read from the entry here, so an entry set afterwards would not change it.
    textButton.SetLabelTag(entry.GetTitleTag());
    textButton.SetStyle(inactiveStyle);
}

// The running c is the left edge of the next part. With x 100, an icon 16 wide starts at 92 and
// moves c to 116; an expand button 12 wide then starts at 110 and moves c to 128, where the text
// begins.
UITreeViewNode::Placement UITreeViewNode::Place(int x, int y)
{
    Placement placement;
    float c = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    if (icon.HasTexture()) {
        const Rect r = icon.GetScaledRect(false);
        placement.showIcon = true;
        placement.icon = Vec2(c - r.width / 2.0f, fy - r.height / 2.0f);
        c += r.width;
    }
    if (HasChildren()) {
        const Vec2& s = expandButton.GetSize();
        placement.expand = Vec2(c - s.x / 2.0f, fy - s.y / 2.0f);
        c += s.x;
    }
    float gap = 0.0f;
    // Only a node without children shows its check box. The box starts at c itself and the text
    // follows 3 pixels after it: with c at 116 and a box 14 wide, the text starts at 133.
    if (!HasChildren() && checkBox != nullptr) {
        const Rect r = checkBox->GetScaledRect(false);
        placement.showCheckBox = true;
        placement.checkBox = Vec2(c, fy - r.height / 2.0f);
        gap = r.width + 3.0f;
    }
    // The text hangs from y while the other parts are centred on it.
    placement.text = Vec2(c + gap, fy);
    // Row spacing depends on the text alone: y 50 and a text height of 18 give 70. Taller icons do
    // not push the next row down.
    placement.nextY = static_cast<int>(fy + TextHeight() + 2.0f);
    return placement;
}

void UITreeViewNode::RenderAt(GraphicsCanvas& canvas, const int& x, int& y)
{
    const Placement placement = Place(x, y);
    if (placement.showIcon)
        icon.Render(canvas, placement.icon, 1.0f);
    if (HasChildren())
        expandButton.Render(canvas, placement.expand, 1.0f);
    if (placement.showCheckBox)
        checkBox->Render(canvas, placement.checkBox, 1.0f);
    textButton.Render(canvas, placement.text, 1.0f);
    // Moved before the children are drawn, so the first child starts below this row. A collapsed
    // node leaves y here, and the next node closes the gap.
    y = placement.nextY;
    if (!expanded)
        return;
    // Each level adds the indent once more, so a child's own children would stand two indents in.
    const int childX = x + indent;
    for (size_t i = 0; i < children.size(); ++i)
        GetChild(i)->RenderAt(canvas, childX, y);
}

UITreeViewNode* UITreeViewNode::HitTest(const InputDevice::MouseEvent& event, int x, int& y, UIWidget** taker)
{
    const Placement placement = Place(x, y);
    if (HasChildren())
        expandGroup.HandleMouseEvent(event, placement.expand, taker);
    textGroup.HandleMouseEvent(event, placement.text, taker);
    // Moved before either return, since the caller uses y to place the next node.
    y = placement.nextY;
    // Only a left press taken by the text button counts as a hit. A press on the expand button
    // still reaches its group, but the walk goes on and this node is not returned.
    if (taker != nullptr && *taker == &textButton && event.type == InputDevice::MouseEvent::TypeLeftDown)
        return this;
    if (!expanded)
        return nullptr;
    for (size_t i = 0; i < children.size(); ++i)
        if (UITreeViewNode* hit = GetChild(i)->HitTest(event, x + indent, y, taker))
            return hit;
    return nullptr;
}

void UITreeViewNode::Measure(Rect& bounds, int x, int& y)
{
    float w = 0.0f;
    if (icon.HasTexture())
        w += icon.GetWidth();
    if (HasChildren())
        w += expandButton.GetSize().x;
    const float h = TextHeight();
    // Right and bottom are coordinates: with x 10, an icon 16 wide and a button 12 wide, the right
    // edge is 38.
    const int right = static_cast<int>(x + w);
    const int bottom = static_cast<int>(y + h);
    bounds.width = std::max(bounds.width, static_cast<float>(right));
    bounds.height = std::max(bounds.height, static_cast<float>(bottom));
    // Steps by the text height plus 2, as Place does; the two must agree or the measured height
    // would drift from the drawn one.
    y = static_cast<int>(y + h + 2.0f);
    if (!expanded)
        return;
    for (size_t i = 0; i < children.size(); ++i)
        GetChild(i)->Measure(bounds, x + indent, y);
}

void UITreeViewNode::OnButtonEvent(int event, UIButton* button)
{
    // A pressed toggle means expanded and a released one collapsed. For the text button only the
    // press matters.
    if (button == &expandButton && event == EventPressed)
        expanded = true;
    else if (button == &expandButton && event == EventReleased)
        expanded = false;
    else if (button == &textButton && event == EventPressed)
        Select();
}

void UITreeViewNode::Update(int elapsed)
{
    // Every row turns inactive first; the tree then calls ShowActive on the selected node after
    // all updates.
    textButton.SetStyle(inactiveStyle);
    for (size_t i = 0; i < children.size(); ++i)
        GetChild(i)->Update(elapsed);
    // Fetched again on each update, so Place works with the entry's current box, or with none when
    // it is null.
    checkBox = entry.GetCheckBoxBitmap();
}

void UITreeViewNode::Select()
{
    // This also covers the calls made after an update, so a locked heading can change its entry
    // without becoming the selection.
    if (locked)
        return;
    SetSelection(entry.GetText(), entry.GetTitle(), entry.HasAddedRewardLines(), entry.GetRewardLines());
}

void UITreeViewNode::SetSelection(const std::u16string& text, const std::u16string& title, bool hasAddedLines,
                                  const std::vector<std::u16string>& rewardLines)
{
    // The node passes itself along so that the tree knows which row to show as active.
    tree->SetSelection(text, title, hasAddedLines, rewardLines, this);
}

bool UITreeViewNode::ApplyUpdate(const UIQuestLogUpdate& update)
{
    if (entry.GetTitleTag() == update.titleTag) {
        completed = update.completed;
        entry.SetTitleTag(update.titleTag);
        entry.SetTextTag(update.textTag);
        // The mark is only set here; an update that is not completed leaves an earlier mark in
        // place.
        if (completed)
            entry.SetChecked();
        // Refreshes the tree's copies and makes the updated entry the selected one.
        Select();
        return true;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        UITreeViewNode* child = GetChild(i);
        // The title is compared before the call, so the child takes its first branch and returns
        // true. The search thus covers this node and its direct children, and the first match
        // wins.
        if (child->entry.GetTitleTag() == update.titleTag)
            return child->ApplyUpdate(update);
    }
    return false;
}

bool UITreeViewNode::UpdateText(const Name& questName, const std::string& textTag)
{
    // Matches by quest name, not by title tag as ApplyUpdate does, and searches all levels below
    // until the first match.
    if (name == questName) {
        // Collapsed without lifting the toggle, as the journal does.
        expanded = false;
        entry.SetTextTag(textTag);
        // Cleared before Select, so the tree copies the new text without the old reward lines.
        entry.ClearRewardLines();
        Select();
        return true;
    }
    for (size_t i = 0; i < children.size(); ++i)
        if (GetChild(i)->UpdateText(questName, textTag))
            return true;
    return false;
}

bool UITreeViewNode::AddRewardLine(const UIQuestRewardUpdate& update)
{
    if (entry.GetTitleTag() == update.titleTag) {
        entry.AddRewardLine(update.line);
        // The tree holds its own copy of the reward lines, so the added one reaches it only
        // through this call.
        Select();
        return true;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        UITreeViewNode* child = GetChild(i);
        // As in ApplyUpdate, only direct children are compared; false means that no title tag
        // matched.
        if (child->entry.GetTitleTag() == update.titleTag)
            return child->AddRewardLine(update);
    }
    return false;
}

// Makes the same change as a match in UpdateText but without selecting, so the tree's copies stay
// as they were until the next selection.
void UITreeViewNode::ReplaceTextTag(const std::string& textTag)
{
    expanded = false;
    entry.SetTextTag(textTag);
    entry.ClearRewardLines();
}

} // namespace GAME
