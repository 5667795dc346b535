/*
 * Shows the player's stash as a grid whose rows can be bought step by step. The record gives a
 * list of heights and a list of costs, and the grid's current row count is the sole record of how
 * far the stash has been expanded: price, cover plate and next height are all worked out from it.
 * Update refreshes the price and the button, and a press on the button pays and resizes the grid.
 * Showing the window attaches the stash and loads its files, hiding it saves them.
 */
#include "Main/Windows/UIStorageExpandWindow.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Items/Player.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// Null without a game engine, so a caller that gets a player may use gGameEngine without a further
// check.
Player* StorageExpandMainPlayer() { return gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr; }

} // namespace

UIStorageExpandWindow::UIStorageExpandWindow()
{
    grid.SetTransfer(false);
    // Passing this as the listener is what brings the button's presses to OnButtonEvent.
    pushGroup.AddButton(&increaseButton, this);
}

void UIStorageExpandWindow::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    location = Vec2(static_cast<float>(table->GetInt("WindowLocationX", 0)),
                    static_cast<float>(table->GetInt("WindowLocationY", 0)));
    if (IsUIDownsized())
        ScaleYValues({&location.y});
    grid.LoadFromRecord(table->GetValue("InventoryDBR", ""));
    // The two arrays run in parallel: costs[i] is the price of leaving heights[i] for the next
    // height. The heights must ascend, as the last is taken as the maximum and the first larger
    // one as the next step.
    table->GetArrayInt("InventoryHeightArray", heights);
    table->GetArrayInt("InventoryCostArray", costs);
    if (const std::string button = table->GetValue("IncreaseButton", ""); !button.empty())
        increaseButton.LoadFromRecord(button);
    costText.LoadFromRecord(table->GetValue("IncreaseCostText", ""));
    canAffordStyle = table->GetValue("CanAffordFontStyle", "");
    cannotAffordStyle = table->GetValue("CannotAffordFontStyle", "");
    largeCoverPlate.LoadFromRecord(table->GetValue("LargeCoverPlate", ""));
    smallCoverPlate.LoadFromRecord(table->GetValue("SmallCoverPlate", ""));
    // The layout sized a stash handed over already; a stash starts at the
    // first height.
    if (grid.GetSack() != nullptr && !heights.empty())
        grid.SetSackSize(static_cast<int>(grid.GetColumns()), heights.front());
}

void UIStorageExpandWindow::SetInGameUI(InGameUI* ui)
{
    UIWindow::SetInGameUI(ui);
    grid.SetInGameUI(ui);
}

bool UIStorageExpandWindow::IsFullyExpanded() const
{
    // An empty list of heights never counts as fully expanded, so the cover plate and button are
    // still drawn, though OnButtonEvent then ignores the press.
    return !heights.empty() && static_cast<int>(grid.GetRows()) == heights.back();
}

int UIStorageExpandWindow::GetExpansionCost() const
{
    if (heights.empty() || costs.empty())
        return 0;
    const int rows = static_cast<int>(grid.GetRows());
    // Stops before the last height, which has no next step to pay for. With heights 5, 10, 15 and
    // costs 100, 500, a grid of 5 rows costs 100, one of 10 rows 500 and one of 15 rows 0.
    for (size_t index = 0; index + 1 < heights.size(); ++index)
        if (heights[index] == rows)
            return index < costs.size() ? costs[index] : 0;
    return 0;
}

void UIStorageExpandWindow::Update(int elapsed)
{
    if (Player* player = StorageExpandMainPlayer()) {
        const int cost = GetExpansionCost();
        // Compared as signed 64-bit numbers, so the cost is not converted to unsigned.
        const bool affordable = static_cast<int64_t>(player->GetCurrentMoney()) >= cost;
        increaseButton.SetDisabled(!affordable, true);
        costText.SetStyle(affordable ? canAffordStyle : cannotAffordStyle);
        costText.SetNumber(cost);
    }
    // Repeated here for the case that no game engine existed when the window was shown; once the
    // stash is attached this does nothing.
    HandOverStash();
    grid.Update(elapsed);
}

void UIStorageExpandWindow::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    // HandleMouseEvent must build the same origin, or clicks would miss what is drawn.
    const Vec2 origin(offset.x + location.x, offset.y + location.y);
    grid.Render(canvas, origin, alpha);
    drawnCoverPlate = 0;
    // With heights 5, 10, 15 the large plate shows at 5 rows, the small one at 10 and none at 15.
    // With two heights the second is already the maximum, so the small plate does not appear.
    if (IsFullyExpanded())
        return;
    // The small plate covers the last rows still to buy.
    const bool small = heights.size() >= 2 && static_cast<int>(grid.GetRows()) == heights[1];
    (small ? smallCoverPlate : largeCoverPlate).Render(canvas, origin, alpha);
    drawnCoverPlate = small ? 1 : 2;
    increaseButton.Render(canvas, origin, alpha);
    costText.Render(canvas, origin, alpha);
}

bool UIStorageExpandWindow::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset,
                                             UIWidget** taker)
{
    const Vec2 origin(offset.x + location.x, offset.y + location.y);
    pushGroup.HandleMouseEvent(event, origin, taker);
    grid.HandleMouseEvent(event, origin, taker);
    return false;
}

void UIStorageExpandWindow::OnButtonEvent(int event, UIButton* button)
{
    if (event != UIButtonListener::EventPressed || button != &increaseButton || heights.empty())
        return;
    const int rows = static_cast<int>(grid.GetRows());
    // The button group still receives mouse events once the button is no longer drawn, so a press
    // at full height has to be turned away here.
    if (rows >= heights.back())
        return;
    Player* player = StorageExpandMainPlayer();
    if (player == nullptr)
        return;
    // Must be read before the grid is resized, since the price depends on the current rows.
    const int cost = GetExpansionCost();
    // The money may have fallen since the update enabled the button.
    if (static_cast<int64_t>(player->GetCurrentMoney()) < cost) {
        gGameEngine->GetDialogManager().AddDialog(0, true, kDialogParty, std::string(kNoMoneyTag), true, 0u, true);
        return;
    }
    int next = rows;
    // Takes the first height above the current rows, 10 for a grid of 5 with heights 5, 10, 15;
    // the check against the last height ensures there is one.
    for (int height : heights) {
        if (height > rows) {
            next = height;
            break;
        }
    }
    player->SubtractMoney(static_cast<unsigned>(cost));
    grid.SetSackSize(static_cast<int>(grid.GetColumns()), next);
}

void UIStorageExpandWindow::HandOverStash()
{
    // Only the first hand-over sizes the stash: from then on its rows are
    // those bought or read from its file.
    if (gGameEngine == nullptr || grid.GetSack() == &gGameEngine->GetPlayerStash())
        return;
    grid.SetSack(&gGameEngine->GetPlayerStash());
    if (!heights.empty())
        grid.SetSackSize(static_cast<int>(grid.GetColumns()), heights.front());
}

void UIStorageExpandWindow::OnShow()
{
    // Has to come before loading, because the first hand-over sets the starting height and would
    // otherwise undo the rows read from the file.
    HandOverStash();
    grid.LoadStorage(UICaravanInventory::GetStashFiles());
}

// Saves to the same list of files that OnShow loads from.
void UIStorageExpandWindow::OnHide() { grid.SaveStorage(UICaravanInventory::GetStashFiles(), failedFile); }

} // namespace GAME
