#pragma once

#include <string>

#include "Engine/Core/Name.h"
#include "Main/Widgets/InGame/Tree/UIWidgetList.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Windows/UIQuestLogEntry.h"

namespace GAME {

class UITreeView;
struct UIQuestLogUpdate;
struct UIQuestRewardUpdate;

// What every new node of a tree is configured with.
struct UITreeNodeSettings
{
    std::string iconRecord;
    std::string expandButtonRecord;
    std::string textButtonRecord;
    std::string activeStyle;
    std::string inactiveStyle;
    int32_t indent = 0;
};

// One node of a tree view: an icon, an expand/collapse toggle (only with
// children), the entry's check box (only without) and a text button with the
// entry's title. Positions are not kept: the node is laid out afresh at every
// draw, hit test and measurement. Its children are owned.
class UITreeViewNode : public UIWidget, public UIWidgetList, public UIButtonListener
{
public:
    UITreeViewNode(UITreeView* tree, const Name& name);

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Update(int elapsed) override;
    void OnButtonEvent(int event, UIButton* button) override;

    void Configure(const UITreeNodeSettings& settings);
    // Draws the node at (x, y) and its shown children below it; y moves on.
    virtual void RenderAt(GraphicsCanvas& canvas, const int& x, int& y);
    // The node whose text a left press hit, or null; y moves on as in RenderAt.
    UITreeViewNode* HitTest(const InputDevice::MouseEvent& event, int x, int& y, UIWidget** taker);
    // Grows bounds to the right and bottom edges reached; y moves on.
    void Measure(Rect& bounds, int x, int& y);

    void Select();
    bool ApplyUpdate(const UIQuestLogUpdate& update);
    bool UpdateText(const Name& questName, const std::string& textTag);
    bool AddRewardLine(const UIQuestRewardUpdate& update);

    void SetLocked() { locked = true; }
    bool IsLocked() const { return locked; }
    bool IsSameEntry(const UIQuestLogEntry& other) const { return entry.IsSameEntry(other); }
    void SetEntry(const UIQuestLogEntry& value) { entry = value; }
    const UIQuestLogEntry& GetEntry() const { return entry; }
    void ShowActive() { textButton.SetStyle(activeStyle); }
    void SetUseTextBox(bool value) { textButton.SetUseTextBox(value); }
    void ReplaceTextTag(const std::string& textTag);
    void SetSelection(const std::u16string& text, const std::u16string& title, bool hasAddedLines,
                      const std::vector<std::u16string>& rewardLines);

    bool IsExpanded() const { return expanded; }
    bool HasChildren() const { return !children.empty(); }
    size_t GetChildCount() const { return children.size(); }
    UITreeViewNode* GetChild(size_t index) const;
    const Name& GetQuestName() const { return name; }
    UISizedTextButton& GetTextButton() { return textButton; }
    UIBitmapButton& GetExpandButton() { return expandButton; }

private:
    // Where a node's parts go for a node at (x, y), and the y below it.
    struct Placement
    {
        bool showIcon = false;
        Vec2 icon;
        Vec2 expand;
        bool showCheckBox = false;
        Vec2 checkBox;
        Vec2 text;
        int nextY = 0;
    };
    Placement Place(int x, int y);
    float TextHeight() const { return textButton.GetTextSize().height; }

    UIBitmap* checkBox = nullptr;
    UITreeView* tree;
    UIRecordBitmap icon;
    UIBitmapButton expandButton;
    UIToggleButtonGroup expandGroup;
    UISizedTextButton textButton;
    UIPushButtonGroup textGroup;
    UIQuestLogEntry entry;
    bool expanded = false;
    bool completed = false;
    bool locked = false;
    int32_t indent = 0;
    std::string activeStyle;
    std::string inactiveStyle;
    Name name;
};

} // namespace GAME
