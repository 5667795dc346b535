#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Main/Widgets/InGame/Scrolling/UIScrollWindow.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

class SoundPak;

// The tutorial pages the player has unlocked, one at a time with previous and
// next buttons and a page counter. When the game unlocks a page the window
// turns to it and, unless the player switched automatic pop-up off, slides in
// with a sound; a page slides away by itself after its "FadeSeconds" unless
// the player clicks it or turns pages. A page is a column of images and
// texts; a text may name a key action and then shows the key bound to it now.
class UITutorialWindow : public UIWindow, public UIButtonListener
{
public:
    static constexpr const char* kRecord = "Records/InGameUI/TutorialWindow/TutorialWindow.dbr";

    UITutorialWindow();
    ~UITutorialWindow() override;
    UITutorialWindow(const UITutorialWindow&) = delete;
    UITutorialWindow& operator=(const UITutorialWindow&) = delete;

    void LoadFromRecord(const std::string& recordName) override;
    void SetVisible(bool shown) override;
    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    // Closes a shown window and still lets Escape reach the others.
    bool HandleEscape() override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& /*event*/) override { return false; }
    void OnButtonEvent(int event, UIButton* button) override;

    // Game event 54: the newest page is shown and, unless automatic pop-up is
    // off, the window slides in with its sound. A page the data set has no
    // record for shows nothing new, so nothing pops up for it.
    void OnPageUnlocked(unsigned page);
    void CancelAutoClose() { autoCloseMs = -1; }
    // The current page built again: its texts name the keys bound now.
    void Refresh();

    const std::vector<std::string>& GetAllPages() const { return allPages; }
    const std::vector<std::string>& GetUnlockedPages() const { return unlockedPages; }
    int GetCurrentPage() const { return currentPage; }
    int GetAutoCloseMs() const { return autoCloseMs; }
    float GetCenterHeight() const { return centerHeight; }
    bool IsSliding() const { return sliding; }
    bool IsSlidingIn() const { return slidingIn; }
    const std::vector<std::unique_ptr<UIWidget>>& GetNuggets() const { return nuggets; }
    const std::u16string& GetCounterText() const { return counterText; }
    UIScrollWindow& GetScrollWindow() { return scrollWindow; }
    UIBitmapButton& GetPreviousButton() { return previousButton; }
    UIBitmapButton& GetNextButton() { return nextButton; }
    UIBitmapButton& GetCloseButton() { return closeButton; }
    UIBitmapButton& GetAutoPopButton() { return autoPopButton; }

private:
    class PageUnlockedHandler : public EventHandlerInterface
    {
    public:
        explicit PageUnlockedHandler(UITutorialWindow* window) : window(window) {}
        void HandleEvent(const GameEvent* event) override;
        const char* GetHandlerTypeName() const override { return "UITutorialWindow"; }

    private:
        UITutorialWindow* window;
    };

    void RebuildUnlockedPages();
    bool IsPageListed(unsigned page) const;
    void ShowPage(int index);
    // The page's nuggets into the scroll window; their total height.
    float BuildNuggets(const std::vector<std::string>& records);
    void Layout();
    void StartSlide(bool in);
    std::u16string NuggetText(const std::string& tag, const std::string& keyOperation) const;

    PageUnlockedHandler pageUnlocked{this};
    UIPushButtonGroup buttons;
    UIBitmapButton closeButton;
    UIBitmapButton previousButton;
    UIBitmapButton nextButton;
    UIBitmapButton autoPopButton;
    UIDynamicText pageCounter;
    UITagText title;
    UITagText autoPopText;
    UIRecordBitmap autoPopCheck;
    UIBitmap topImage;
    UIBitmap centerImage;
    UIBitmap bottomImage;
    Rect topRect;
    Rect centerRect;
    Rect bottomRect;
    UIScrollWindow scrollWindow;
    std::vector<std::unique_ptr<UIWidget>> nuggets;
    std::vector<std::string> allPages;
    std::vector<std::string> unlockedPages;
    int currentPage = 0;
    std::vector<std::string> nuggetRecords;
    float pageWidth = 0.0f;
    float minCenterHeight = 100.0f;
    float maxCenterHeight = 400.0f;
    float centerHeight = 0.0f;
    int slideTime = 400;
    int slideRemaining = 0;
    bool sliding = false;
    bool slidingIn = false;
    Vec2 offScreen;
    int autoCloseMs = -1;
    bool pagesDirty = true;
    SoundPak* popupSound = nullptr;
    std::u16string counterText;
};

} // namespace GAME
