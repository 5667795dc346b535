/*
 * Draws the items of a sack as icons on a grid and turns mouse events over that grid into offers,
 * pick-ups and rollovers. LoadFromRecord and SetSack may come in either order, since each sizes
 * the sack once both the grid and the sack are known. Update rebuilds the icon list from the
 * sack's inventory, and Render and FindHoveredItem work on that list, so a change in the sack
 * shows only after the next Update. The icons are found again by item id, and the view deletes its
 * icons but not the sack.
 */
#include "Main/Windows/UISackView.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Cursor/CursorHandler.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"

namespace GAME {

namespace {

// Modes tried by one sort: the current one and six more.
constexpr int kSortTries = 7;

// A key the record lacks reads as 0, alpha included, so a colour left out of the record comes back
// as zero in all four channels.
Color SackViewReadColor(const LoadTable& table, const char* red, const char* green, const char* blue,
                        const char* alpha)
{
    return Color(table.GetFloat(red, 0.0f), table.GetFloat(green, 0.0f), table.GetFloat(blue, 0.0f),
                 table.GetFloat(alpha, 0.0f));
}

// The main player and its player controller; null when either is missing.
ControllerPlayer* SackViewMainController(Player** player)
{
    Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    // The player is written out even when it is null or has no controller, so a caller that wants
    // only the player can ignore the result, as HandleMouseEvent does.
    if (player != nullptr)
        *player = hero;
    return hero != nullptr ? FindObject<ControllerPlayer>(hero->GetControllerId()) : nullptr;
}

} // namespace

UISackView::~UISackView() { DeleteIcons(); }

void UISackView::DeleteIcons()
{
    for (UIItemIcon* icon : icons)
        delete icon;
    icons.clear();
}

void UISackView::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    gridRect = Rect(static_cast<float>(table->GetInt("inventoryX", 0)), static_cast<float>(table->GetInt("inventoryY", 0)),
                    static_cast<float>(table->GetInt("inventoryXSize", 0)),
                    static_cast<float>(table->GetInt("inventoryYSize", 0)));
    // The scaling has to come before the SetSack call below, because the sack takes its size from
    // the final width and height.
    if (IsUIDownsized()) {
        ScaleXValues({&gridRect.x, &gridRect.width});
        ScaleYValues({&gridRect.y, &gridRect.height});
    }
    backgroundShadeColor = SackViewReadColor(*table, "backgroundShadeColorRed", "backgroundShadeColorGreen",
                                             "backgroundShadeColorBlue", "backgroundShadeColorAlpha");
    backgroundShadeReduction = static_cast<uint32_t>(table->GetInt("backgroundShadeReduction", 0));
    failsRequirementsColor = SackViewReadColor(*table, "failsRequirementsColorRed", "failsRequirementsColorGreen",
                                               "failsRequirementsColorBlue", "failsRequirementsColorAlpha");
    if (sack != nullptr)
        SetSack(sack);
}

void UISackView::SetSack(InventorySack* value)
{
    sack = value;
    // The casts drop fractions: a grid 320.7 wide reaches the sack as 320.
    if (sack != nullptr && gridRect.width > 0.0f && gridRect.height > 0.0f)
        sack->SetDims(static_cast<int>(gridRect.width), static_cast<int>(gridRect.height), false);
}

void UISackView::SortSack()
{
    if (sack == nullptr)
        return;
    // With sortMode 2, if modes 2 and 3 move nothing and 4 does, failed ends at 2 and sortMode
    // becomes 4. If modes 2 to 8 all move nothing, failed is 7 and sortMode becomes 8. The number
    // is not wrapped here, so the sack is handed growing values.
    int failed = 0;
    while (failed < kSortTries && !sack->Sort(static_cast<unsigned>(sortMode + failed)))
        ++failed;
    // Past the modes that moved nothing before the one that did; six when
    // none did, so the last one tried comes first next time.
    sortMode += failed == kSortTries ? kSortTries - 1 : failed;
}

void UISackView::Update(int /*elapsed*/)
{
    if (sack == nullptr)
        return;
    // Every icon is replaced, so a pointer taken from GetIcons is good only until the next Update.
    DeleteIcons();
    for (const auto& [id, place] : sack->GetInventory()) {
        auto* icon = new UIItemIcon;
        icon->SetItemById(id);
        icon->SetPosition(place.x, place.y);
        icon->SetComparisonFlag(true);
        icon->SetRequirementFlag(false);
        icons.push_back(icon);
    }
}

void UISackView::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    ControllerPlayer* controller = SackViewMainController(nullptr);
    if (controller == nullptr)
        return;
    const Vec2 origin(offset.x + gridRect.x, offset.y + gridRect.y);
    for (UIItemIcon* icon : icons) {
        // An item can be gone since the last Update; its icon is then passed over until the list
        // is rebuilt.
        const Item* item = FindObject<Item>(icon->GetItemId());
        if (item == nullptr)
            continue;
        const bool met = controller->GetEquipmentCtrl().AreRequirementsMet(item);
        icon->RenderBackground(canvas, origin, met ? backgroundShadeColor : failsRequirementsColor,
                               static_cast<float>(backgroundShadeReduction));
        icon->Render(canvas, origin, 1.0f);
    }
}

bool UISackView::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    rectangles.clear();
    const Rect r(gridRect.x + offset.x, gridRect.y + offset.y, gridRect.width, gridRect.height);
    if (!r.Contains(Vec2(event.x, event.y)))
        return false;
    // From here on each path returns true: the grid takes the event even when nothing comes of it.
    if (taker != nullptr)
        *taker = this;
    const Vec2 relative(event.x - r.x, event.y - r.y);
    const bool leftPress = event.type == InputDevice::MouseEvent::TypeLeftDown;
    UICursorItem* cursor = inGameUI != nullptr ? inGameUI->GetCursorItem() : nullptr;
    // A cursor that already carries something is dealt with first and ends the event, so no second
    // item is picked up and no rollover appears while one is held.
    if (CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr) {
        if (!handler->IsTradeCapable())
            return true;
        // The position is handed over on moves as well as presses, and before
        // PrimaryTradeActivate, so the handler knows the spot inside the grid by the time it acts.
        handler->SetRelativePosition(relative);
        if (!leftPress)
            return true;
        // Quest items stay with their owner: the item stays on the cursor.
        const Item* held = FindObject<Item>(handler->GetId());
        if (held != nullptr && held->GetItemClassification() != ItemClassificationQuest)
            handler->PrimaryTradeActivate();
        return true;
    }
    if (sack == nullptr)
        return true;
    if (!leftPress) {
        FindHoveredItem(event, offset, taker);
        return true;
    }
    const uint32_t under = sack->GetItemUnderPoint(relative);
    Player* player = nullptr;
    SackViewMainController(&player);
    Item* item = FindObject<Item>(under);
    if (item != nullptr && player != nullptr && cursor != nullptr) {
        if (CursorHandler* picked = item->CreatePrimaryCursorHandler(player)) {
            // The handler gets its player and item id before the cursor receives it. If the item
            // makes no handler, the cursor keeps what it had.
            picked->SetPlayer(player);
            picked->SetId(under);
            cursor->SetCursorHandler(picked, true);
        }
    }
    // Even a click beside every item withdraws nothing but still voids both
    // confirmations, so neither side trades on an offer it did not see.
    if (TradeManager* trade = gGameEngine != nullptr ? gGameEngine->GetTradeManager() : nullptr)
        trade->HandleRemoveItemOutbound(item != nullptr ? under : 0);
    return true;
}

bool UISackView::HandleMouseEventReadOnly(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    // Unlike HandleMouseEvent, this does not take the event without a sack and does not name the
    // view as taker: over an empty cell the taker stays as the caller left it.
    if (sack == nullptr)
        return false;
    const Rect r(gridRect.x + offset.x, gridRect.y + offset.y, gridRect.width, gridRect.height);
    if (!r.Contains(Vec2(event.x, event.y)))
        return false;
    FindHoveredItem(event, offset, taker);
    return true;
}

void UISackView::FindHoveredItem(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    const Rect r(gridRect.x + offset.x, gridRect.y + offset.y, gridRect.width, gridRect.height);
    // The far edges are outside: a grid starting at 100 with width 64 covers 100 up to just under
    // 164.
    const bool inside = event.x >= r.x && event.x < r.x + r.width && event.y >= r.y && event.y < r.y + r.height;
    if (sack == nullptr || !inside)
        return;
    const uint32_t id = sack->GetItemUnderPoint(Vec2(event.x - r.x, event.y - r.y));
    if (id == 0)
        return;
    for (UIItemIcon* icon : icons) {
        if (icon->GetItemId() != id)
            continue;
        // The taker gets the address of the rolloverIcon member and not of the icon in the list,
        // which the next Update deletes.
        rolloverIcon.TakeRolloverOf(*icon);
        if (taker != nullptr)
            *taker = &rolloverIcon;
    }
}

} // namespace GAME
