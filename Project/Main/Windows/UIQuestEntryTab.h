#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Main/Widgets/InGame/Scrolling/UIScrollWindow.h"
#include "Main/Widgets/InGame/Scrolling/UIScrollingText.h"
#include "Main/Windows/UIQuestTab.h"

namespace GAME {

// The Journal tab's page for the selected entry: title, text, and the
// rewards to come or received, equal reward lines counted once.
class UIQuestEntryTab : public UIQuestTab
{
public:
    static constexpr const char16_t* kCountFormat = u"{^y}{ x %d}\n";

    explicit UIQuestEntryTab(UIWindowQuest* owner);
    ~UIQuestEntryTab() override;

    // Equal lines merged: the first gets the count appended, the others go.
    static std::vector<std::u16string> MergeRewardLines(const std::vector<std::u16string>& lines);

    UIScrollingText& GetTitleText() { return title; }
    UIScrollingText& GetDescriptionText() { return description; }
    UIScrollingText& GetRewardHeading() { return rewardHeading; }
    const std::vector<std::unique_ptr<UIScrollingText>>& GetRewardTexts() const { return rewardTexts; }
    UIScrollWindow& GetEntryScrollWindow() { return entryScroll; }

protected:
    void OnLoad(const std::string& recordName) override;
    void OnUpdate(int elapsed) override;
    void OnRender(GraphicsCanvas& canvas, const Vec2& offset) override;
    bool OnMouse(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;

private:
    UIScrollWindow entryScroll;
    UIScrollingText title;
    UIScrollingText description;
    UIScrollingText rewardHeading;
    std::vector<std::unique_ptr<UIScrollingText>> rewardTexts;
    std::string descriptionStyle;
    std::string titleStyle;
    std::string rewardStyle;
    std::string rewardTitleStyle;
    std::u16string lastDescription;
};

} // namespace GAME
