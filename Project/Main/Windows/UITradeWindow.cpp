/*
 * Runs the trade between the main player and one partner: both offers, the typed gold and the
 * accept and cancel steps. The trade manager holds the state; while visible, this window binds its
 * two sacks, copies the partner's values for display on every update and sends the player's own
 * actions out through it. Showing resets the gold and turns saving off, and hiding sends the
 * cancel, turns saving on again and saves, so opening and closing have to go through SetVisible.
 */
#include "Main/Windows/UITradeWindow.h"

#include <cstdio>
#include <cstdlib>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Items/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"

namespace GAME {

namespace {

// The typed text is read as at most this many narrow bytes.
constexpr size_t kTradeWindowGoldBytes = 500;

// A result other than null also proves that the game engine exists, which Update and SetVisible
// rely on when they use gGameEngine unchecked.
TradeManager* TradeWindowTrades()
{
    return gGameEngine != nullptr ? gGameEngine->GetTradeManager() : nullptr;
}

// atoi of the typed text; an empty text is 0. Characters outside ASCII
// read as '?', which ends the number as any other non-digit would.
int TradeWindowReadAmount(const std::u16string& typed)
{
    std::string narrow;
    for (char16_t c : typed) {
        if (narrow.size() >= kTradeWindowGoldBytes - 1)
            break;
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return std::atoi(narrow.c_str());
}

std::u16string TradeWindowWiden(const std::string& text) { return std::u16string(text.begin(), text.end()); }

} // namespace

UITradeWindow::UITradeWindow()
{
    for (UIBitmapButton* button : {&closeButton, &cancelButton, &tradeButton})
        buttonGroup.AddButton(button, this);
    goldEditBox.SetMaxLength(kMaxGoldDigits);
}

UITradeWindow::~UITradeWindow()
{
    if (TradeManager* trades = TradeWindowTrades())
        trades->ShutDown();
}

void UITradeWindow::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    ReadLayout(*table);
    background.LoadFromRecord(table->GetValue("BackgroundImage", ""));
    goldEditBox.LoadFromRecord(table->GetValue("MyGoldEditBox", ""));
    closeButton.LoadFromRecord(table->GetValue("CloseButton", ""));
    cancelButton.LoadFromRecord(kCancelButtonRecord);
    tradeButton.LoadFromRecord(kTradeButtonRecord);
    myPortrait.LoadFromRecord(kPlayerPortraitRecord);
    hisPortrait.LoadFromRecord(kOtherPortraitRecord);
    hisGold.LoadFromRecord(kHisGoldRecord);
    hisOffer.LoadFromRecord(kHisOfferRecord);
    myOffer.LoadFromRecord(kMyOfferRecord);
    // Kept for Render, which paints the acceptance tint over them; they are valid only after the
    // offers have read their records.
    myOfferRect = myOffer.GetRect();
    hisOfferRect = hisOffer.GetRect();
    title.LoadFromRecord(kTitleRecord);
    myName.LoadFromRecord(kMyNameRecord);
    hisName.LoadFromRecord(kHisNameRecord);
    BindSacks();
}

// Compares first, so SetSack runs only when the manager's sack has changed. Without a manager both
// offers are given null, so they do not hold on to sacks of a manager that is gone.
void UITradeWindow::BindSacks()
{
    TradeManager* trades = TradeWindowTrades();
    InventorySack* mine = trades != nullptr ? &trades->GetMyTradeState().GetInventorySack() : nullptr;
    InventorySack* his = trades != nullptr ? &trades->GetHisTradeState().GetInventorySack() : nullptr;
    if (myOffer.GetSack() != mine)
        myOffer.SetSack(mine);
    if (hisOffer.GetSack() != his)
        hisOffer.SetSack(his);
}

void UITradeWindow::SetInGameUI(InGameUI* ui)
{
    UIWindow::SetInGameUI(ui);
    goldEditBox.SetInGameUI(ui);
    myOffer.SetInGameUI(ui);
    hisOffer.SetInGameUI(ui);
}

// Prefers the owner and falls back to the in-game UI; the result may be null, so callers check it.
UIPlayerHud* UITradeWindow::Hud() const
{
    if (auto* hud = dynamic_cast<UIPlayerHud*>(owner))
        return hud;
    return inGameUI != nullptr ? inGameUI->GetPlayerHud() : nullptr;
}

// Sends the typed gold out only when the number has changed since the last call. With 500 in
// money, typing 200 sends 200, while 600 sends 0 and marks the box, which also blocks the trade
// button. Without a hero the money is 0, so only 0 passes.
void UITradeWindow::UpdateGold()
{
    TradeManager* trades = TradeWindowTrades();
    const int value = TradeWindowReadAmount(goldEditBox.GetText());
    if (value == lastGoldValue)
        return;
    const Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    const uint32_t money = hero != nullptr ? hero->GetCurrentMoney() : 0;
    // Compared unsigned: a negative amount counts as too large.
    if (static_cast<uint32_t>(value) > money) {
        if (trades != nullptr)
            trades->HandleSetGoldAmountOutbound(0);
        goldEditBox.SetError(true);
    } else {
        goldEditBox.SetError(false);
        if (trades != nullptr)
            trades->HandleSetGoldAmountOutbound(static_cast<uint32_t>(value));
    }
    lastGoldValue = value;
}

void UITradeWindow::Update(int elapsed)
{
    if (!IsVisible())
        return;
    buttonGroup.Update(elapsed);
    goldEditBox.Update(elapsed);
    // The trade manager may have been made after the layout was read.
    BindSacks();
    myOffer.Update(elapsed);
    hisOffer.Update(elapsed);
    UpdateGold();
    TradeManager* trades = TradeWindowTrades();
    if (trades == nullptr)
        return;
    // Room for the longest int, 11 characters with the sign, and the terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(trades->GetHisTradeState().GetGoldAmount()));
    hisGold.SetText(TradeWindowWiden(number));
    if (PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient()) {
        myName.SetText(players->GetPlayerName(gGameEngine->GetPlayerId()));
        hisName.SetText(players->GetPlayerName(trades->GetTradePartner()));
    }
}

void UITradeWindow::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!IsVisible())
        return;
    const Vec2 origin(rect.x + offset.x, rect.y + offset.y);
    background.Render(canvas, origin, alpha);
    closeButton.Render(canvas, origin, alpha);
    tradeButton.Render(canvas, origin, alpha);
    cancelButton.Render(canvas, origin, alpha);
    goldEditBox.Render(canvas, origin, alpha);
    // HandleMouseEvent tests against this rectangle, so the clickable area is the one last drawn.
    hitRect = Rect(origin.x, origin.y, background.GetWidth(), background.GetHeight());
    myOffer.Render(canvas, origin, alpha);
    hisOffer.Render(canvas, origin, alpha);
    hisGold.Render(canvas, origin, alpha);
    myName.Render(canvas, origin, alpha);
    hisName.Render(canvas, origin, alpha);
    myPortrait.RenderScene(canvas, origin);
    hisPortrait.RenderScene(canvas, origin);
    title.Render(canvas, origin, alpha);
    TradeManager* trades = TradeWindowTrades();
    if (trades == nullptr)
        return;
    // Painted last at half opacity, so the green lies over the offered items without hiding them.
    const Color accepted(0.0f, 1.0f, 0.0f, 0.5f);
    if (trades->GetHisTradeState().GetFinalized())
        canvas.RenderRect(Rect(hisOfferRect.x + origin.x, hisOfferRect.y + origin.y, hisOfferRect.width,
                               hisOfferRect.height),
                          accepted);
    if (trades->GetMyTradeState().GetFinalized())
        canvas.RenderRect(Rect(myOfferRect.x + origin.x, myOfferRect.y + origin.y, myOfferRect.width,
                               myOfferRect.height),
                          accepted);
}

bool UITradeWindow::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!IsVisible())
        return false;
    const Vec2 origin(rect.x + offset.x, rect.y + offset.y);
    // The hit rectangle of the last drawing, or the background's before one.
    const Rect area = hitRect.width > 0.0f || hitRect.height > 0.0f
                              ? hitRect
                              : Rect(origin.x, origin.y, background.GetWidth(), background.GetHeight());
    if (!area.Contains(Vec2(event.x, event.y)))
        return false;
    // The window itself is the taker unless a child claims the event, and an event inside the area
    // is consumed either way. The partner's offer goes through the read-only handler, unlike the
    // player's own.
    UIWidget* under = this;
    buttonGroup.HandleMouseEvent(event, origin, &under);
    goldEditBox.HandleMouseEvent(event, origin, &under);
    myOffer.HandleMouseEvent(event, origin, &under);
    hisOffer.HandleMouseEventReadOnly(event, origin, &under);
    if (taker != nullptr)
        *taker = under;
    SetRolloverWidget(under);
    return true;
}

bool UITradeWindow::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    goldEditBox.HandleKeyEvent(event);
    return false;
}

bool UITradeWindow::HandleEscape()
{
    // Escape works through the close button instead of hiding the window directly.
    if (IsVisible())
        buttonGroup.ActivateButton(&closeButton, true);
    return false;
}

void UITradeWindow::OnButtonEvent(int event, UIButton* button)
{
    if (event != EventPressed)
        return;
    if (button == &tradeButton) {
        // Refused while the typed amount is more than the player has.
        TradeManager* trades = TradeWindowTrades();
        if (trades != nullptr && !goldEditBox.IsError())
            trades->HandleFinalizeTradeOutbound();
    } else if (button == &closeButton || button == &cancelButton) {
        SetVisible(false);
    }
}

void UITradeWindow::SetVisible(bool value)
{
    // Setting the same state again does nothing, so a second hide sends no second cancel and makes
    // no second save.
    if (value == IsVisible())
        return;
    TradeManager* trades = TradeWindowTrades();
    if (!value) {
        // Hidden before the cancel goes out: should the cancel lead back here, the check above
        // ends that call.
        UIWindow::SetVisible(false);
        if (trades != nullptr)
            trades->HandleCancelTradeOutbound(trades->GetTradePartner());
        if (gGameEngine != nullptr) {
            // Has to come before AutoSave, because saving was turned off when the window opened.
            gGameEngine->SetSaveEnabled(true);
            gGameEngine->AutoSave();
        }
        return;
    }
    Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    // The player's own portrait is bound once and kept, while the partner's below is set at each
    // opening, since the partner may differ.
    if (!myPortraitReady && hero != nullptr) {
        myPortraitReady = true;
        myPortrait.SetRegion(hero->GetPaperDollRegion());
        myPortrait.SetPlayer(hero->GetPaperDoll());
    }
    // A partner that cannot be found leaves the portraits as they were.
    if (Player* partner = trades != nullptr ? FindObject<Player>(trades->GetTradePartner()) : nullptr) {
        gGameEngine->UnlockTutorialPage(27, true);
        // The paper doll is created on demand, and before its region and figure are read below.
        if (partner->GetPaperDollRegion() == nullptr)
            partner->CreatePaperDoll(true);
        hisPortrait.SetOwnerId(partner->GetObjectId());
        hisPortrait.SetRegion(partner->GetPaperDollRegion());
        hisPortrait.SetPlayer(partner->GetPaperDoll());
    }
    // Runs while this window still counts as hidden, so closing all windows cannot cancel the
    // trade being opened.
    if (UIPlayerHud* hud = Hud()) {
        hud->CloseAllWindows();
        hud->ShowWindow(HudWindow::Character, true);
    }
    goldEditBox.SetText(u"0");
    // No amount to start from: -1 differs from the 0 just set, so the next UpdateGold sends 0 and
    // clears an old error mark.
    lastGoldValue = -1;
    UIWindow::SetVisible(true);
    if (gGameEngine != nullptr)
        gGameEngine->SetSaveEnabled(false);
}

void UITradeWindow::OnShow()
{
    // OnHide undoes both slides with the opposite flag, so the two methods have to stay a matching
    // pair.
    if (UIPlayerHud* hud = Hud()) {
        hud->SlideCharacterWindow(false);
        hud->SlideMapWindow(false);
    }
}

void UITradeWindow::OnHide()
{
    if (UIPlayerHud* hud = Hud()) {
        hud->SlideCharacterWindow(true);
        hud->SlideMapWindow(true);
    }
}

} // namespace GAME
