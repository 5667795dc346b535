#pragma once

#include <cstdint>
#include <string>

#include "Engine/Math/Rect.h"
#include "Main/Widgets/InGame/Entry/UIEditBox.h"
#include "Main/Widgets/InGame/Scene/UISceneView.h"
#include "Main/Widgets/InGame/TextBlocks/UIBoxedText.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"
#include "Main/Windows/UISackView.h"

namespace GAME {

class UIPlayerHud;

// The trade between two players of a network game: both portraits and
// names, the own offer (items taken from the cursor) and the partner's
// (read-only), the gold each side offers and the trade, cancel and close
// buttons. The game's trade manager runs the trade; this window edits the
// own offer through it and cancels the trade for both players when it
// closes. The character window stands beside it while it is shown.
class UITradeWindow : public UIWindow, public UIButtonListener
{
public:
    static constexpr int kMaxGoldDigits = 7;
    static constexpr const char* kCancelButtonRecord = "Records/InGameUI/TradeWindow/CancelButton.dbr";
    static constexpr const char* kTradeButtonRecord = "Records/InGameUI/TradeWindow/TradeButton.dbr";
    static constexpr const char* kPlayerPortraitRecord = "Records/InGameUI/TradeWindow/PlayerPortrait.dbr";
    static constexpr const char* kOtherPortraitRecord = "Records/InGameUI/TradeWindow/OtherPlayerPortrait.dbr";
    static constexpr const char* kHisGoldRecord = "Records/InGameUI/TradeWindow/HisGoldText.dbr";
    static constexpr const char* kHisOfferRecord = "Records/InGameUI/TradeWindow/TradeInventoryHis.dbr";
    static constexpr const char* kMyOfferRecord = "Records/InGameUI/TradeWindow/TradeInventoryMine.dbr";
    static constexpr const char* kTitleRecord = "Records/InGameUI/TradeWindow/WindowTitle.dbr";
    static constexpr const char* kMyNameRecord = "Records/InGameUI/TradeWindow/MyName.dbr";
    static constexpr const char* kHisNameRecord = "Records/InGameUI/TradeWindow/HisName.dbr";

    UITradeWindow();
    ~UITradeWindow() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void OnShow() override;
    void OnHide() override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    bool HandleEscape() override;
    void SetInGameUI(InGameUI* ui) override;
    // Showing opens the character window beside the trade and stops saving;
    // hiding cancels the trade for both players, saves again and autosaves.
    void SetVisible(bool value) override;
    void OnButtonEvent(int event, UIButton* button) override;

    UIEditBox& GetGoldEditBox() { return goldEditBox; }
    UIBitmapButton& GetTradeButton() { return tradeButton; }
    UIBitmapButton& GetCancelButton() { return cancelButton; }
    UIBitmapButton& GetCloseButton() { return closeButton; }
    UISackView& GetMyOffer() { return myOffer; }
    UISackView& GetHisOffer() { return hisOffer; }
    UIBoxedText& GetHisGoldText() { return hisGold; }
    UIBoxedText& GetMyNameText() { return myName; }
    UIBoxedText& GetHisNameText() { return hisName; }
    UISceneView& GetHisPortrait() { return hisPortrait; }
    int GetLastGoldValue() const { return lastGoldValue; }
    const Rect& GetMyOfferRect() const { return myOfferRect; }
    const Rect& GetHisOfferRect() const { return hisOfferRect; }

private:
    UIPlayerHud* Hud() const;
    // Reads the typed amount and offers it when it changed: an amount above
    // the player's money (a negative one included) is offered as 0 and shown
    // in the error style.
    void UpdateGold();
    void BindSacks();

    UIRecordBitmap background;
    UIEditBox goldEditBox;
    UIBitmapButton closeButton;
    UIBitmapButton cancelButton;
    UIBitmapButton tradeButton;
    UIPushButtonGroup buttonGroup;
    UISceneView myPortrait;
    UISceneView hisPortrait;
    UIBoxedText hisGold;
    UISackView hisOffer;
    UISackView myOffer;
    Rect myOfferRect;
    Rect hisOfferRect;
    UITagText title;
    UIBoxedText myName;
    UIBoxedText hisName;
    Rect hitRect;
    int lastGoldValue = -1;
    bool myPortraitReady = false;
};

} // namespace GAME
