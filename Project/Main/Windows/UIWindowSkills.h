#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/Effects/ColorPulse.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

class UIPane;

// The window in which the player spends skill points: two tabs, one per
// mastery the character may take, each showing the skill tree of its mastery
// or the choice of one. It follows the player's masteries, retires replaced
// pages at its next update, makes the label of a tab that waits for a choice
// pulse, and runs a visit to a skill reallocator, which reclaims points for
// gold and saves when the window closes.
class UIWindowSkills : public UIWindow, public UIButtonListener
{
public:
    static constexpr int kTabCount = 2;
    // Pane types 0 to 8 are the skill trees, 9 the mastery choice.
    static constexpr int kMasteryChoicePane = 9;
    static constexpr int kPaneRecordCount = 10;

    UIWindowSkills();
    ~UIWindowSkills() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    bool HandleAction(int /*action*/, bool /*shift*/, bool /*ctrl*/, bool /*alt*/) override { return false; }
    bool HandleEscape() override;
    Rect GetRect() override;
    void OnShow() override;
    void OnHide() override;
    void SetVisible(bool value) override;
    // Handed on to the pages.
    void SetInGameUI(InGameUI* ui) override;
    void OnButtonEvent(int event, UIButton* button) override;
    virtual void SetPlayer(uint32_t objectId);

    // The label texts of a tab; any other tab is ignored.
    void SetTabTitle(int tab, const std::u16string& title);
    // A new page for the tab; the old one is disabled now and deleted at the
    // next update. An unknown type leaves the tab without a page.
    void SetPane(int tab, int paneType);
    void SetReallocationMode(bool value);
    bool IsReallocationMode() const { return reallocationMode; }
    void SetReallocator(uint32_t npcId) { reallocatorId = npcId; }
    uint32_t GetReallocator() const { return reallocatorId; }
    void SetHelpSeen(bool value) { helpSeen = value; }
    bool IsHelpSeen() const { return helpSeen; }

    // The pane type of a mastery's enumeration, -1 for none; and back.
    static int PaneIndexFromMastery(int enumeration);
    static int MasteryTypeToPaneIndex(int paneType);

    UIPane* GetPane(int tab) const { return tab >= 0 && tab < kTabCount ? panes[tab].get() : nullptr; }
    size_t GetRetiredPaneCount() const { return retiredPanes.size(); }
    int GetCurrentTab() const { return currentTab; }
    uint32_t GetPlayerId() const { return playerId; }
    UISizedButton& GetTabButton(int tab) { return tabButtons[tab]; }
    UIBitmapButton& GetCloseButton() { return closeButton; }
    UIDynamicText& GetActiveLabel(int tab) { return activeLabels[tab]; }
    UIDynamicText& GetInactiveLabel(int tab) { return inactiveLabels[tab]; }
    ColorPulse* GetTabPulse() const { return tabPulse.get(); }
    const std::string& GetPaneRecord(int type) const { return paneRecords[type]; }

private:
    void SyncPanes();
    void DeleteRetiredPanes();
    bool IsChoice(int tab) const;
    void UpdateTabPulse(int elapsed);
    void UpdateTabButtons();

    uint32_t playerId = 0;
    UIRecordBitmap baseBitmap;
    std::array<UIRecordBitmap, kTabCount> tabBitmaps;
    std::array<UIRecordBitmap, kTabCount> tabHideBitmaps;
    std::array<std::unique_ptr<UIPane>, kTabCount> panes;
    std::vector<std::unique_ptr<UIPane>> retiredPanes;
    std::array<std::string, kPaneRecordCount> paneRecords;
    UIRadioButtonGroup tabGroup;
    std::array<UISizedButton, kTabCount> tabButtons;
    std::array<UIDynamicText, kTabCount> activeLabels;
    std::array<UIDynamicText, kTabCount> inactiveLabels;
    std::unique_ptr<ColorPulse> tabPulse;
    UIPushButtonGroup closeGroup;
    UIBitmapButton closeButton;
    UITagText title;
    UITagText reallocationTitle;
    int currentTab = 0;
    uint32_t reallocatorId = 0;
    bool helpSeen = false;
    bool reallocationMode = false;
};

} // namespace GAME
