#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Main/Widgets/InGame/Scrolling/UIScrollWindow.h"
#include "Main/Widgets/InGame/Scrolling/UIScrollingText.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Windows/UIPane.h"

namespace GAME {

// The page of a tab whose mastery is still to be chosen: every mastery with
// its picture and description; a press on one turns the tab into that
// mastery's skill tree. Entry i is the mastery of skill tree i.
class UIMasteryPane : public UIPane
{
public:
    // Longer lists are cut after this many entries.
    static constexpr size_t kMaxEntries = 51;

    struct MasteryChoice
    {
        std::unique_ptr<UIBitmapButton> button;
        std::unique_ptr<UITagText> label;
        std::string descriptionTag;
        std::string picture;
    };

    UIMasteryPane();
    ~UIMasteryPane() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void OnShow() override;
    void OnButtonEvent(int event, UIButton* button) override;
    // Every entry enabled again, then the one of that index greyed and
    // unpressable; an index past the entries is ignored.
    void SetExcludedMastery(int index) override;

    int GetHoveredIndex() const { return hoveredIndex; }
    const std::vector<MasteryChoice>& GetEntries() const { return entries; }
    UIScrollingText& GetDescriptionText() { return descriptionText; }
    UIScrollWindow& GetDescriptionWindow() { return descriptionWindow; }
    UIBitmap& GetSelectedBitmap() { return selectedBitmap; }
    // Whether a mastery's description has been shown since a page was last
    // made or shown; shared by every choice page.
    static bool IsDescriptionShown() { return descriptionShown; }

private:
    static bool descriptionShown;

    int hoveredIndex = -1;
    // Made again with the entries: a group cannot forget its buttons.
    std::unique_ptr<UIRadioButtonGroup> masteryButtons = std::make_unique<UIRadioButtonGroup>();
    UIPushButtonGroup otherButtons;
    UIRecordBitmap baseBitmap;
    UIRecordBitmap selectedBitmap;
    UIScrollWindow descriptionWindow;
    UIScrollingText descriptionText;
    std::vector<MasteryChoice> entries;
    std::string defaultTextTag;
};

} // namespace GAME
