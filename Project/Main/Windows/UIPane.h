#pragma once

#include <cstdint>
#include <string>

#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class InGameUI;
class LoadTable;
class UIScrollWindow;
class UIScrollingText;
class UIWindowSkills;

// One tab page of the skills window: the skill tree of a mastery or the
// choice of one. The window places, feeds, switches and retires its pages
// through this contract; a retired page is disabled at once and deleted by
// the window later, so it may retire itself from its own button handler.
class UIPane : public UIWidget, public UIButtonListener
{
public:
    enum Kind
    {
        KindSkillTree = 0,
        KindMasteryChoice = 1,
    };

    UIPane() = default;

    // panePosX, panePosY; scaled to a downsized screen.
    virtual void ReadPanePosition(const LoadTable& table);
    virtual void SetPlayer(uint32_t objectId) { playerId = objectId; }
    virtual void SetInGameUI(InGameUI* ui) { inGameUI = ui; }
    virtual void SetOwnerWindow(UIWindowSkills* window) { ownerWindow = window; }
    virtual void SetTabIndex(int index) { tabIndex = index; }
    virtual void SetReallocationMode(bool /*value*/) {}
    virtual bool IsReallocationMode() const { return false; }
    // Forgets the changes counted since the window was last shown.
    virtual void ResetChanges() {}
    // The skill tree a page shows, -1 for none.
    virtual int GetMasteryIndex() const { return -1; }
    // The mastery taken on the other tab, -1 for none.
    virtual void SetExcludedMastery(int /*index*/) {}
    virtual void Disable() { disabled = true; }

    uint32_t GetPlayerId() const { return playerId; }
    InGameUI* GetInGameUI() const { return inGameUI; }
    UIWindowSkills* GetOwnerWindow() const { return ownerWindow; }
    int GetTabIndex() const { return tabIndex; }
    const Vec2& GetPanePosition() const { return position; }
    bool IsDisabled() const { return disabled; }
    int GetKind() const { return kind; }

protected:
    // Hands the widget that took the mouse to the HUD's rollover, or clears
    // the rollover when nothing took a mouse inside the owner window.
    void UpdateRollover(bool taken, UIWidget* taker, const InputDevice::MouseEvent& event);
    // The text box takes the window's width; a text taller than the window
    // leaves room for the scroll bar and is as tall as its lines, a shorter
    // one fills the window. The window is then updated.
    static void FitDescription(UIScrollWindow& window, UIScrollingText& text, int elapsed);
    // The localized text of the tag.
    static std::u16string Localized(const std::string& tag);

    uint32_t playerId = 0;
    InGameUI* inGameUI = nullptr;
    int tabIndex = -1;
    UIWindowSkills* ownerWindow = nullptr;
    Vec2 position;
    bool disabled = false;
    int kind = KindSkillTree;
};

} // namespace GAME
