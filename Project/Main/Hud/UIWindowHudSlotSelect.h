#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Main/Hud/UIHotSlotOptionIcon.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIFrame.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

class SoundPak;
class UIHotSlot;

// The pop-up a right click on a hot slot opens above it: one icon per choice
// the slot can take (its skills, then for item slots the scroll kinds the
// player carries and the two potion kinds, then the empty choice), in
// columns of at most maxVerticalSkills icons, paged when they do not fit
// the screen. Icons exist only while it is shown.
class UIWindowHudSlotSelect : public UIWindow, public UIButtonListener
{
public:
    static constexpr int kScreenMargin = 50;
    static constexpr int kDefaultMaxVertical = 5;
    static constexpr const char* kFrameTextures[8] = {
        "UI/UI_RolloverBox_UL.tex", "UI/UI_RolloverBox_LL.tex", "UI/UI_RolloverBox_UR.tex",
        "UI/UI_RolloverBox_LR.tex", "UI/UI_RolloverBox_L.tex",  "UI/UI_RolloverBox_R.tex",
        "UI/UI_RolloverBox_T.tex",  "UI/UI_RolloverBox_B.tex"};

    struct Column
    {
        std::vector<std::unique_ptr<UIHotSlotOptionIcon>> icons;
        float widest = 0.0f;
        float tallest = 0.0f;
    };

    UIWindowHudSlotSelect();
    ~UIWindowHudSlotSelect() override;

    void LoadFromRecord(const std::string& recordName) override;
    // Showing builds the icons for the slot and lays them out (again, when
    // already shown); hiding deletes them.
    void SetVisible(bool value) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int /*elapsed*/) override {}
    bool HandleEscape() override;
    void OnButtonEvent(int /*event*/, UIButton* /*button*/) override {}

    void SetHotSlot(UIHotSlot* slot) { hotSlot = slot; }
    UIHotSlot* GetHotSlot() const { return hotSlot; }
    void SetPlayerId(uint32_t objectId) { playerId = objectId; }

    // ---- What tests look at ----
    const std::vector<Column>& GetColumns() const { return columns; }
    int GetFirstVisibleColumn() const { return firstColumn; }
    int GetVisibleColumnCount() const { return visibleColumns; }
    float GetCellWidth() const { return cellWidth; }
    float GetRowHeight() const { return rowHeight; }
    bool IsPreviousShown() const { return showPrevious; }
    bool IsNextShown() const { return showNext; }
    int GetMaxVertical() const { return maxVertical; }
    UIHotSlotOptionIcon& GetPreviousIcon() { return previousIcon; }
    UIHotSlotOptionIcon& GetNextIcon() { return nextIcon; }
    // The grid's screen rectangle at that offset.
    Rect GetGridRect(const Vec2& offset) const;

private:
    void Build();
    void AddIcon(std::unique_ptr<HotSlotOption> option);
    void Layout();
    void ClearIcons();
    void ClearHighlights();
    void PlaySelectSound();
    float GridWidth() const;
    float GridHeight() const;
    bool IsPagingShown() const { return showPrevious || showNext; }

    UIHotSlot* hotSlot = nullptr;
    uint32_t playerId = 0;
    int maxVertical = kDefaultMaxVertical;
    UIFrame frame;
    Color background;
    float leftOffset = 0.0f;
    float bottomOffset = 0.0f;
    float separatorX = 0.0f;
    float separatorY = 0.0f;
    SoundPak* selectSound = nullptr;
    std::string pickTemplate;
    std::string prevTemplate;
    std::string nextTemplate;
    std::vector<Column> columns;
    int firstColumn = 0;
    int builtColumns = 0;
    float cellWidth = 1.0f;
    float totalWidth = 0.0f;
    int visibleColumns = 0;
    float rowHeight = 0.0f;
    bool showPrevious = false;
    bool showNext = false;
    UIHotSlotOptionIcon previousIcon;
    UIHotSlotOptionIcon nextIcon;
    bool pagingIconsMade = false;
    bool mouseWasInside = false;
};

} // namespace GAME
