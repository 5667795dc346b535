/*
 * Runs a modal shop window whose state is the merchant, the chosen tab and the market type behind
 * that tab. A tab press arrives in OnButtonEvent, which stores the choice and points the grid at
 * the matching sack. SetVisible ties showing and hiding to the game engine's market, then lets the
 * type left by the opening call pick the tab. SetMerchant belongs before showing, because opening
 * uses the id held at that moment. Drawing and mouse tests share one origin: the window's rect
 * plus the caller's offset.
 */
#include "Main/Windows/UIWindowMarket.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// Tab i (1 to 5) shows the market sack of this type.
constexpr int kWindowMarketTabTypes[UIWindowMarket::kTabs] = {2, 3, 1, 4, 5};

// Widget rects are relative to the window, so a copy is shifted before the test: a rect at x 10
// with origin x 100 starts at x 110.
bool WindowMarketHits(UIWidget& widget, const Vec2& origin, const Vec2& point)
{
    Rect r = widget.GetRect();
    r.x += origin.x;
    r.y += origin.y;
    return r.Contains(point);
}

} // namespace

int UIWindowMarket::MarketTypeOfTab(int tab)
{
    // Tab numbers count from 1 and the table from 0: tab 1 gives type 2, tab 3 gives type 1. Tab 0
    // or 6 falls back to the last entry, 5.
    return tab >= 1 && tab <= kTabs ? kWindowMarketTabTypes[tab - 1] : kWindowMarketTabTypes[kTabs - 1];
}

int UIWindowMarket::TabOfMarketType(int type)
{
    // The last tab needs no test because it is also the fallback: type 1 stops at tab 3, while 5,
    // 0 or 9 runs through to 5.
    for (int tab = 1; tab < kTabs; ++tab)
        if (kWindowMarketTabTypes[tab - 1] == type)
            return tab;
    return kTabs;
}

UIWindowMarket::UIWindowMarket()
{
    for (UIBitmapButton& button : tabButtons)
        tabGroup.AddButton(&button, this);
    closeGroup.AddButton(&closeButton, this);
}

void UIWindowMarket::LoadFromRecord(const std::string& recordName)
{
    // An empty name or a missing table leaves the window as it was.
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    ReadLayout(*table);
    auto text = [table](const std::string& key) { return table->GetValue(key.c_str(), ""); };
    background.LoadFromRecord(text("marketBaseBitmap"));
    headingGeneric.LoadFromRecord(text("marketHeadingGeneric"));
    headingMage.LoadFromRecord(text("marketHeadingMage"));
    headingMelee.LoadFromRecord(text("marketHeadingMelee"));
    heading1.LoadFromRecord(text("marketHeading1Text"));
    heading2.LoadFromRecord(text("marketHeading2Text"));
    headingRollover.LoadFromRecord(text("marketHeadingRollover"));
    for (int tab = 1; tab <= kTabs; ++tab) {
        // Tab 1 reads marketTab1Button and marketTab1ButtonRollover.
        const std::string key = "marketTab" + std::to_string(tab) + "Button";
        tabButtons[tab - 1].LoadFromRecord(text(key));
        tabRollovers[tab - 1].LoadFromRecord(text(key + "Rollover"));
    }
    title.LoadFromRecord(text("marketWindowTitle"));
    grid.LoadFromRecord(text("marketGrid"));
    closeButton.LoadFromRecord(text("marketCloseButton"));
}

void UIWindowMarket::SetInGameUI(InGameUI* ui)
{
    UIWindow::SetInGameUI(ui);
    grid.SetInGameUI(ui);
    headingRollover.SetInGameUI(ui);
    for (UIRolloverText& rollover : tabRollovers)
        rollover.SetInGameUI(ui);
}

void UIWindowMarket::SetPlayerId(uint32_t id)
{
    playerId = id;
    grid.SetPlayerId(id);
}

void UIWindowMarket::SetMerchant(uint32_t id)
{
    // Change the merchant only while hidden: SetVisible closes the market by the id held then,
    // which must be the one it opened.
    merchantId = id;
    grid.SetMarketId(id);
    const NpcMerchant* merchant = FindObject<NpcMerchant>(id);
    if (merchant == nullptr) {
        merchantType = NpcMerchant::MerchantGeneric;
        return;
    }
    merchantType = merchant->GetMerchantType();
    heading1.SetText(merchant->GetGameDescription(false, false));
    std::u16string kind;
    merchant->GetMerchantTypeText(kind);
    heading2.SetText(kind);
}

// Render and HandleMouseEvent both ask here, so the heading that answers the mouse is the one
// drawn.
UIRecordBitmap& UIWindowMarket::GetShownHeading()
{
    if (merchantType == NpcMerchant::MerchantMage)
        return headingMage;
    if (merchantType == NpcMerchant::MerchantMelee)
        return headingMelee;
    return headingGeneric;
}

void UIWindowMarket::OnButtonEvent(int event, UIButton* button)
{
    if (event != EventPressed)
        return;
    for (int tab = 1; tab <= kTabs; ++tab)
        if (button == &tabButtons[tab - 1]) {
            // currentTab counts from 0: pressing tab 3 stores 2 here and selects market type 1,
            // which also serves as the sack index.
            currentTab = tab - 1;
            marketType = MarketTypeOfTab(tab);
            grid.SetSackIndex(static_cast<uint32_t>(marketType));
            return;
        }
    if (button == &closeButton) {
        // Released before hiding, since a hidden window ignores the mouse and no later event would
        // reach the button.
        closeButton.Release(nullptr, false);
        SetVisible(false);
    }
}

void UIWindowMarket::SelectTabForMarketType(int type)
{
    tabGroup.ActivateButton(&tabButtons[TabOfMarketType(type) - 1], false);
}

void UIWindowMarket::SetVisible(bool value)
{
    // The market opens and closes once per showing.
    if (value == IsVisible())
        return;
    UIWindow::SetVisible(value);
    if (gGameEngine == nullptr)
        return;
    if (IsVisible()) {
        const Rect area = background.GetRect();
        // A local copy, because OpenMarket may change it; marketType follows through the tab
        // selection below. Before any tab is chosen the value is 0, which leads to tab 5 if it
        // comes back unchanged.
        auto type = static_cast<Market_TypeEnum>(marketType);
        // The market may choose another tab when the remembered one is empty.
        gGameEngine->OpenMarket(merchantId, type, Vec2(area.x + area.width / 2.0f, area.y + area.height / 2.0f));
        SelectTabForMarketType(type);
        gGameEngine->UnlockTutorialPage(8, true);
    } else {
        gGameEngine->CloseMarket(merchantId);
    }
}

void UIWindowMarket::Update(int elapsed)
{
    if (IsVisible())
        grid.Update(elapsed);
}

void UIWindowMarket::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!IsVisible())
        return;
    const Vec2 origin(rect.x + offset.x, rect.y + offset.y);
    background.Render(canvas, origin, alpha);
    GetShownHeading().Render(canvas, origin, alpha);
    heading1.Render(canvas, origin, alpha);
    heading2.Render(canvas, origin, alpha);
    for (UIBitmapButton& button : tabButtons)
        button.Render(canvas, origin, alpha);
    grid.Render(canvas, origin, alpha);
    title.Render(canvas, origin, alpha);
    closeButton.Render(canvas, origin, alpha);
}

bool UIWindowMarket::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!IsVisible())
        return false;
    ClearRollover();
    const Vec2 origin(rect.x + offset.x, rect.y + offset.y);
    const Vec2 point(event.x, event.y);
    if (WindowMarketHits(background, origin, point)) {
        UIWidget* under = this;
        rolloverAnchor = point;
        tabGroup.HandleMouseEvent(event, origin, &under);
        closeGroup.HandleMouseEvent(event, origin, &under);
        grid.HandleMouseEvent(event, origin, &under);
        // The heading is tested first, so its rollover wins over a tab's where they overlap.
        if (WindowMarketHits(GetShownHeading(), origin, point)) {
            rolloverSource = &headingRollover;
        } else {
            for (int tab = 0; tab < kTabs; ++tab)
                if (tabButtons[tab].HitTest(point, true, origin)) {
                    rolloverSource = &tabRollovers[tab];
                    break;
                }
        }
        if (taker != nullptr)
            *taker = under;
        SetRolloverWidget(under);
    }
    // Modal: nothing behind the merchant's window gets the mouse.
    return true;
}

bool UIWindowMarket::HandleEscape()
{
    if (!IsVisible())
        return false;
    closeGroup.ActivateButton(&closeButton, true);
    return true;
}

} // namespace GAME
