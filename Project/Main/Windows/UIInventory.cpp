/*
 * Turns one sack's item list into icons and routes mouse events over the grid to the player's
 * bags, the cursor item or the merchant. Update rebuilds the icons from the controller's
 * inventory, Render draws them, and HandleMouseEvent works on the live inventory, using the icons
 * just for the rollover. The highlight rectangles are state shared between the last two: a mouse
 * event fills them and the following Render calls paint them until the next event clears them.
 * Icon and highlight positions are relative to the grid, so drawing adds the grid's position and
 * the parent offset.
 */
#include "Main/Windows/UIInventory.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Cursor/CursorHandler.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"

namespace GAME {

namespace {

const Color kInventoryWipeColor(0.0f, 0.0f, 0.0f, 0.6f);

// A missing key reads as 0, so a colour absent from the record comes out fully transparent black.
Color InventoryReadColor(const LoadTable& table, const char* red, const char* green, const char* blue,
                         const char* alpha)
{
    return Color(table.GetFloat(red, 0.0f), table.GetFloat(green, 0.0f), table.GetFloat(blue, 0.0f),
                 table.GetFloat(alpha, 0.0f));
}

} // namespace

// Blocked cells are red, free cells green and swap cells blue, all half transparent so that the
// icons below stay visible.
UIInventory::UIInventory(uint32_t sackNumber)
    : sackNumber(sackNumber),
      blockedColor(1.0f, 0.0f, 0.0f, kHighlightAlpha),
      placeColor(0.0f, 1.0f, 0.0f, kHighlightAlpha),
      swapColor(0.0f, 0.0f, 1.0f, kHighlightAlpha)
{
}

UIInventory::~UIInventory()
{
    // The sound object belongs to this window and is destroyed through the manager, which may
    // already be gone when the window is torn down.
    if (pickUpSound != nullptr && ObjectManager::Get() != nullptr)
        ObjectManager::Get()->DestroyObjectEx(pickUpSound, __FILE__, __LINE__);
}

// With an empty name or a missing record the window keeps its present layout, colours and sound.
void UIInventory::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    rect = Rect(static_cast<float>(table->GetInt("inventoryX", 0)), static_cast<float>(table->GetInt("inventoryY", 0)),
                static_cast<float>(table->GetInt("inventoryXSize", 0)),
                static_cast<float>(table->GetInt("inventoryYSize", 0)));
    if (IsUIDownsized()) {
        // ScaleRect reads one rectangle and writes another, so the unscaled values are copied
        // before rect is overwritten.
        const Rect design = rect;
        ScaleRect(design, rect, UIScaleAll, false, true);
    }
    backgroundShadeColor = InventoryReadColor(*table, "backgroundShadeColorRed", "backgroundShadeColorGreen",
                                              "backgroundShadeColorBlue", "backgroundShadeColorAlpha");
    backgroundShadeReduction = table->GetInt("backgroundShadeReduction", 0);
    failsRequirementsColor = InventoryReadColor(*table, "failsRequirementsColorRed", "failsRequirementsColorGreen",
                                                "failsRequirementsColorBlue", "failsRequirementsColorAlpha");
    const std::string sound = table->GetValue("pickUpSoundName", "");
    // Loading again replaces the sound, so the earlier object is destroyed first or it would be
    // left without an owner.
    if (pickUpSound != nullptr)
        ObjectManager::Get()->DestroyObjectEx(pickUpSound, __FILE__, __LINE__);
    pickUpSound = sound.empty() ? nullptr : ObjectManager::Get()->CreateObjectFromFile<SoundPak>(sound);
}

// The player is written to the out parameter even when no controller is found, so callers must
// test the returned controller before using either.
ControllerPlayer* UIInventory::ResolveController(Player** player) const
{
    Player* found = FindObject<Player>(playerId);
    if (player != nullptr)
        *player = found;
    return found != nullptr ? FindObject<ControllerPlayer>(found->GetControllerId()) : nullptr;
}

void UIInventory::Update(int /*elapsed*/)
{
    ControllerPlayer* controller = ResolveController(nullptr);
    // Without a controller the icons of the last successful update stay as they are.
    if (controller == nullptr)
        return;
    // Destroys the old icon objects, so a pointer to one of them is good only until the next
    // Update.
    icons.clear();
    for (const auto& [id, place] : controller->GetInventoryCtrl().GetInventoryInSack(static_cast<int>(sackNumber))) {
        auto icon = std::make_unique<UIItemIcon>();
        icon->SetMarketId(marketId);
        icon->SetItemById(id);
        icon->SetPosition(place.x, place.y);
        icon->SetSellFlag(true);
        icon->SetComparisonFlag(true);
        const Item* item = FindObject<Item>(id);
        // The result is stored beside the icon, so Render can pick the background colour without
        // looking up the item or its requirements again.
        const bool fails = item != nullptr && !controller->GetEquipmentCtrl().AreRequirementsMet(item);
        icons.emplace_back(fails, std::move(icon));
    }
}

// Covers a potion's icon with a wipe taken from the cooldown of its potion type, so potions of one
// type show the same wipe. The cooldown is read from the main UI's character, not from the player
// whose sack is shown.
void UIInventory::RenderPotionWipe(GraphicsCanvas& canvas, const UIItemIcon& icon, const Vec2& origin)
{
    const auto* potion = FindObject<OneShot_Potion>(icon.GetItemId());
    if (potion == nullptr || inGameUI == nullptr)
        return;
    Player* hero = inGameUI->GetPlayerCharacter();
    const auto* controller = hero != nullptr ? FindObject<ControllerPlayer>(hero->GetControllerId()) : nullptr;
    if (controller == nullptr)
        return;
    const PlayerInventoryCtrl& bags = controller->GetInventoryCtrl();
    const std::string name = potion->GetObjectName();
    const int type = bags.GetPotionType(name);
    const int total = bags.GetTotalCooldown(type);
    // A type with no cooldown has nothing to show, and the test also keeps the division below from
    // dividing by zero.
    if (total == 0)
        return;
    // With a total of 4000 and a current value of 1000 the fraction is 1 - 0.25 = 0.75. When the
    // current value reaches the total it is 0 and nothing is drawn.
    const float fraction = 1.0f - static_cast<float>(bags.GetCurrentCooldown(type)) / static_cast<float>(total);
    if (fraction <= 0.0f)
        return;
    const Rect& r = icon.GetIconRect();
    canvas.RenderSquareRadialWipeEffect(Rect(r.x + origin.x, r.y + origin.y, r.width, r.height), Vec2(),
                                        kInventoryWipeColor, fraction);
}

void UIInventory::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    const Vec2 origin(rect.x + offset.x, rect.y + offset.y);
    for (auto& [fails, icon] : icons) {
        // The shade reduction is the inset in pixels on each side, so a larger value gives a
        // smaller shaded area.
        icon->RenderBackground(canvas, origin, fails ? failsRequirementsColor : backgroundShadeColor,
                               static_cast<float>(backgroundShadeReduction));
        icon->Render(canvas, origin, 1.0f);
        RenderPotionWipe(canvas, *icon, origin);
    }
    // A held object that cannot go into an inventory gets no highlights, but the icons above are
    // still drawn.
    if (notCapable)
        return;
    auto fill = [&](const std::vector<Rect>& rects, const Color& color) {
        for (const Rect& r : rects)
            canvas.RenderRect(Rect(r.x + origin.x, r.y + origin.y, r.width, r.height), color);
    };
    // Later fills lie on top, so where rectangles overlap the place colour covers the swap colour,
    // and that covers the blocked colour.
    fill(blockedRects, blockedColor);
    fill(swapRects, swapColor);
    fill(placeRects, placeColor);
}

void UIInventory::PlayPickUpSound()
{
    if (pickUpSound != nullptr)
        pickUpSound->Play2D(true);
}

bool UIInventory::PutOnCursor(CursorHandler* handler, uint32_t itemId, Player& player, bool primary)
{
    if (handler == nullptr)
        return false;
    // This method takes over the handler it is given, so with no UI to pass it to it must be
    // deleted here.
    if (inGameUI == nullptr) {
        handler->DeleteThis();
        return false;
    }
    // Player, merchant and item are set before the cursor receives the handler, so the cursor is
    // not given a half-prepared one.
    handler->SetPlayer(&player);
    handler->SetMarketId(marketId);
    handler->SetId(itemId);
    inGameUI->GetCursorItem()->SetCursorHandler(handler, primary);
    PlayPickUpSound();
    return true;
}

// Inserts into the equipment first and touches the bags only on success, so a refused item stays
// where it was.
bool UIInventory::EquipDirectly(uint32_t itemId, ControllerPlayer& controller, Player& player)
{
    uint32_t displaced = 0;
    if (!controller.GetEquipmentCtrl().SmartAutoInsert(itemId, displaced))
        return false;
    PlayerInventoryCtrl& bags = controller.GetInventoryCtrl();
    std::vector<uint32_t> released;
    // The equipped item leaves the bags before the displaced one is added, so the space it frees
    // can be used for it.
    bags.RemoveItem(itemId, released);
    if (displaced != 0 && !bags.AddItem(displaced, true)) {
        // No room for what was taken off: it goes onto the cursor.
        Item* item = FindObject<Item>(displaced);
        if (item != nullptr)
            PutOnCursor(item->CreatePrimaryCursorHandler(&player), displaced, player, true);
    }
    return true;
}

bool UIInventory::QuickSell(uint32_t itemId, ControllerPlayer& controller)
{
    const Options* options = gEngine != nullptr ? gEngine->GetOptions() : nullptr;
    // The merchant's answer comes before any change to the bags, so a refusal leaves the inventory
    // untouched.
    if (options == nullptr || !options->GetBool(Options::quickBuy) || gGameEngine == nullptr ||
        !gGameEngine->PlayerSaleRequest(marketId, itemId, false))
        return false;
    PlayerInventoryCtrl& bags = controller.GetInventoryCtrl();
    // Receives the ids that were stacked under the removed item. They are no longer in the bags,
    // so each one must be sold, put back or dropped below.
    std::vector<uint32_t> stacked;
    bags.RemoveItem(itemId, stacked);
    controller.SendRemoveItemFromInventory(itemId);
    for (uint32_t id : stacked) {
        if (gGameEngine->PlayerSaleRequest(marketId, id, true)) {
            controller.SendRemoveItemFromInventory(id);
            continue;
        }
        // A potion the merchant would not take stays the player's.
        if (!bags.AddItem(id, true))
            controller.SendDropItemRandom(id);
    }
    return true;
}

// Returns true for any event inside the grid, even if nothing came of it, and false outside. A
// held handler takes precedence; otherwise a click acts on the item under the pointer, and a move
// or a click without effect goes on to the rollover.
bool UIInventory::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    using Mouse = InputDevice::MouseEvent;
    // Cleared before the hit test, so the highlights vanish as soon as the pointer leaves the
    // grid.
    placeRects.clear();
    swapRects.clear();
    blockedRects.clear();
    notCapable = false;
    const Rect area(rect.x + offset.x, rect.y + offset.y, rect.width, rect.height);
    if (!area.Contains(Vec2(event.x, event.y)))
        return false;
    if (taker != nullptr)
        *taker = this;
    const Vec2 relative(event.x - area.x, event.y - area.y);
    Player* player = nullptr;
    ControllerPlayer* controller = ResolveController(&player);
    if (controller == nullptr)
        return true;
    PlayerInventoryCtrl& bags = controller->GetInventoryCtrl();
    // Merely moving over the grid makes this sack the focused one.
    bags.SetFocusSackNumber(sackNumber);

    UICursorItem* cursor = inGameUI != nullptr ? inGameUI->GetCursorItem() : nullptr;
    if (CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr) {
        if (!handler->IsInventoryCapable()) {
            notCapable = true;
            return true;
        }
        // The handler works in grid coordinates and needs the new position before it computes
        // highlights or acts on a click.
        handler->SetRelativePosition(relative);
        uint32_t under = 0;
        handler->GetInventoryHighlights(placeRects, swapRects, blockedRects, under);
        if (event.type == Mouse::TypeLeftDown)
            handler->PrimaryInventoryActivate();
        else if (event.type == Mouse::TypeRightDown)
            handler->SecondaryInventoryActivate();
        return true;
    }

    // The point is cut to whole pixels: 37.8 becomes 37.
    const uint32_t under = bags.GetItemUnderPoint(
        Vec2(static_cast<float>(static_cast<int>(relative.x)), static_cast<float>(static_cast<int>(relative.y))), -1);
    Item* item = FindObject<Item>(under);
    if (item != nullptr && event.type == Mouse::TypeLeftDown) {
        if (PutOnCursor(item->CreatePrimaryCursorHandler(player), under, *player, true))
            return true;
    } else if (item != nullptr && event.type == Mouse::TypeRightDown && marketId == 0) {
        // A right click first tries the item's own secondary handler. Equipping is tried only when
        // the item offers none, and it acts on the main player's controller rather than the one
        // resolved above.
        if (PutOnCursor(item->CreateSecondaryCursorHandler(player), under, *player, false))
            return true;
        ControllerPlayer* main = nullptr;
        if (gGameEngine != nullptr)
            if (Player* hero = gGameEngine->GetMainPlayer())
                main = FindObject<ControllerPlayer>(hero->GetControllerId());
        if (main != nullptr && main->GetPlayer() != nullptr && EquipDirectly(under, *main, *main->GetPlayer()))
            return true;
    } else if (item != nullptr && event.type == Mouse::TypeRightDown) {
        if (QuickSell(under, *controller))
            return true;
    }

    for (auto& [fails, icon] : icons) {
        // An id of 0 means no item under the pointer, so it must not match an icon that holds no
        // item.
        if (icon->GetItemId() != under || under == 0)
            continue;
        // The taker gets this member and not the grid's icon, because the next Update destroys the
        // icons while the member lives as long as the window.
        rolloverIcon.TakeRolloverOf(*icon);
        if (taker != nullptr)
            *taker = &rolloverIcon;
        break;
    }
    return true;
}

} // namespace GAME
