#pragma once

#include <string>
#include <vector>

#include "Main/Widgets/InGame/Tree/UITreeViewNode.h"
#include "Main/Widgets/InGame/Tree/UIWidgetList.h"

namespace GAME {

class UIWindow;

// The quest window's expandable list: one locked heading per group of quest
// entries, one child per entry. Clicking a child's text selects it; the tree
// keeps copies of the selected entry's title, text and reward lines for the
// window's page. It draws without clipping or scrolling of its own.
class UITreeView : public UIWidget, public UIWidgetList
{
public:
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    // From the tree's position: the greatest right and bottom edges its
    // icons, buttons and text lines reach, counted from 0.
    Rect GetRect() override;

    void AddEntry(const UIQuestLogUpdate& update);
    void UpdateEntry(const UIQuestRewardUpdate& update);
    void UpdateEntryText(const Name& questName, const std::string& textTag);
    void ClearNodes();
    bool HasNodes() const { return !children.empty(); }

    std::u16string GetSelectedTitle() const { return selectedTitle; }
    std::u16string GetSelectedText() const { return selectedText; }
    const std::vector<std::u16string>& GetSelectedRewardLines() const { return selectedRewardLines; }
    bool SelectedHasAddedLines() const { return selectedHasAddedLines; }
    UITreeViewNode* GetSelectedNode() const { return selected; }
    size_t GetNodeCount() const { return children.size(); }
    UITreeViewNode* GetNode(size_t index) const;

    void SetOwner(UIWindow* window) { owner = window; }
    void SetSelection(const std::u16string& text, const std::u16string& title, bool hasAddedLines,
                      const std::vector<std::u16string>& rewardLines, UITreeViewNode* node);

private:
    // The heading whose entry has the group's title tag, or null.
    UITreeViewNode* FindHeading(const UIQuestLogEntry& key) const;

    UIWindow* owner = nullptr;
    std::string rootNodeIcon;
    std::string childNodeIcon;
    UITreeNodeSettings settings;
    UITreeViewNode* selected = nullptr;
    bool selectedHasAddedLines = false;
    std::vector<std::u16string> selectedRewardLines;
    float positionX = 0.0f;
    float positionY = 0.0f;
    std::u16string selectedText;
    std::u16string selectedTitle;
};

} // namespace GAME
