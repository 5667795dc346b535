/*
 * Implements the equipment slots that show, accept and release the local player's items. The base
 * class looks up the player, its controller and the equipment anew on each call, and the slot
 * classes supply the get, test and place calls for their own location. Update copies the slot's
 * state into the icon and the detached flag, while mouse events set conflict and accept;
 * ChooseFill turns these flags into one colour for Render. HandleClick passes a click to the
 * cursor's handler if there is one, and otherwise starts a drag or a sale. LoadFromRecord must run
 * first, as hit tests and drawing rely on its rectangles.
 */
#include "Main/Windows/UIEquipBox.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Cursor/CursorHandler.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"

namespace GAME {

namespace {

const Color kEquipBoxConflictColor(1.0f, 0.0f, 0.0f, UIEquipBox::kHighlightAlpha);
const Color kEquipBoxAcceptColor(0.0f, 1.0f, 0.0f, UIEquipBox::kHighlightAlpha);

// Keys missing from the table read as 0, so a rectangle without entries has no size and Contains
// skips it.
Rect EquipBoxReadRect(const LoadTable& table, const char* x, const char* y, const char* width, const char* height)
{
    return Rect(static_cast<float>(table.GetInt(x, 0)), static_cast<float>(table.GetInt(y, 0)),
                static_cast<float>(table.GetInt(width, 0)), static_cast<float>(table.GetInt(height, 0)));
}

// Returns a moved copy; the stored rectangles stay in the layout's own coordinates and the offset
// is applied at each draw or hit test.
Rect EquipBoxMoved(const Rect& r, const Vec2& offset) { return Rect(r.x + offset.x, r.y + offset.y, r.width, r.height); }

} // namespace

UIEquipBox::UIEquipBox(EquipmentCtrlLocation location) : location(location) {}

UIEquipBox::~UIEquipBox()
{
    if (pickUpSound != nullptr && ObjectManager::Get() != nullptr)
        ObjectManager::Get()->DestroyObjectEx(pickUpSound, __FILE__, __LINE__);
}

void UIEquipBox::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    itemRect = EquipBoxReadRect(*table, "itemX", "itemY", "itemXSize", "itemYSize");
    if (IsUIDownsized()) {
        // The source is copied first because ScaleRect writes its result into the same rectangle.
        const Rect design = itemRect;
        ScaleRect(design, itemRect, UIScaleAll, true, false);
    }
    // Taken after scaling so that the icon sits in the middle of the final rectangle: x 100 and
    // width 64 give a centre of 132.
    centre = Vec2(itemRect.x + itemRect.width * 0.5f, itemRect.y + itemRect.height * 0.5f);
    if (pickUpSound != nullptr)
        ObjectManager::Get()->DestroyObjectEx(pickUpSound, __FILE__, __LINE__);
    // With an empty sound name nothing is created below, and the pointer must not keep naming the
    // destroyed sound.
    pickUpSound = nullptr;
    const std::string sound = table->GetValue("pickUpSoundName", "");
    if (!sound.empty())
        pickUpSound = ObjectManager::Get()->CreateObjectFromFile<SoundPak>(sound);
    backgroundShadeColor =
        Color(table->GetFloat("backgroundShadeColorRed", 0.0f), table->GetFloat("backgroundShadeColorGreen", 0.0f),
              table->GetFloat("backgroundShadeColorBlue", 0.0f), table->GetFloat("backgroundShadeColorAlpha", 0.0f));
    // Green comes from the blue key and blue from the green key, as the
    // layouts were written for.
    failsRequirementsColor =
        Color(table->GetFloat("failsRequirementsColorRed", 0.0f), table->GetFloat("failsRequirementsColorBlue", 0.0f),
              table->GetFloat("failsRequirementsColorGreen", 0.0f), table->GetFloat("failsRequirementsColorAlpha", 0.0f));
    // Has to follow the scaling of itemRect, because the hand boxes place their strips against it.
    LoadFancy(*table);
}

void UIEquipBoxHand::LoadFancy(const LoadTable& table)
{
    fancyTop = EquipBoxReadRect(table, "fancyTopX", "fancyTopY", "fancyTopXSize", "fancyTopYSize");
    fancyBottom = EquipBoxReadRect(table, "fancyBottomX", "fancyBottomY", "fancyBottomXSize", "fancyBottomYSize");
    // At full size the strips stay exactly where the record puts them.
    if (!IsUIDownsized())
        return;
    for (Rect* r : {&fancyTop, &fancyBottom}) {
        const Rect design = *r;
        ScaleRect(design, *r, UIScaleAll, true, false);
    }
    // On a small screen the frame hugs the item rectangle.
    fancyTop.y = itemRect.y - fancyTop.height;
    // Only y is replaced; x and size stay as scaled. For an item rectangle at y 200 with height
    // 60, a top strip 10 high starts at 190 and the bottom strip at 260.
    fancyBottom.y = itemRect.y + itemRect.height;
}

void UIEquipBox::SetMarketId(uint32_t id)
{
    marketId = id;
    // The icon keeps its own market id, so both have to be set together.
    icon.SetMarketId(id);
}

// Nothing is cached, so a player or controller that has gone gives null here instead of a stale
// pointer. If a player argument is given it is written in either case, and can be set even when
// the controller returned is null.
ControllerPlayer* UIEquipBox::ResolveController(Player** player) const
{
    Player* found = FindObject<Player>(playerId);
    if (player != nullptr)
        *player = found;
    return found != nullptr ? FindObject<ControllerPlayer>(found->GetControllerId()) : nullptr;
}

// HandleClick and Update both read 0 as an empty slot, so a missing controller looks the same as a
// slot with nothing in it.
uint32_t UIEquipBox::GetItem() const
{
    ControllerPlayer* controller = ResolveController(nullptr);
    return controller != nullptr ? GetItemFrom(controller->GetEquipmentCtrl()) : 0;
}

bool UIEquipBox::CanItemBePlaced(uint32_t itemId) const
{
    ControllerPlayer* controller = ResolveController(nullptr);
    // Without a controller the answer is no, and the slot's own CanPlaceIn is not asked.
    return controller != nullptr && CanPlaceIn(controller->GetEquipmentCtrl(), itemId);
}

// Does nothing without a controller and reports nothing back; a caller that needs to know must ask
// CanItemBePlaced or GetItem.
void UIEquipBox::PlaceItem(uint32_t itemId)
{
    if (ControllerPlayer* controller = ResolveController(nullptr))
        PlaceIn(controller->GetEquipmentCtrl(), itemId);
}

bool UIEquipBox::HasSameItemType(const Item& item) const
{
    const Item* held = FindObject<Item>(GetItem());
    // False when the slot's item can't be found, so an empty slot matches no type.
    return held != nullptr && held->GetItemType() == item.GetItemType();
}

// Polls the equipment instead of waiting for a notice, so a change made elsewhere shows up at the
// next update.
void UIEquipBox::Update(int /*elapsed*/)
{
    const uint32_t item = GetItem();
    icon.SetItemById(item);
    icon.SetPosition(centre.x, centre.y);
    icon.SetRequirementFlag(GetIconRolloverFlag());
    // Reset before the early return, or an emptied slot would keep the colour of its last item.
    detached = false;
    if (item == 0)
        return;
    // An item can sit in the slot without being attached; ChooseFill then uses the
    // failed-requirements colour.
    if (ControllerPlayer* controller = ResolveController(nullptr))
        detached = !controller->GetEquipmentCtrl().IsItemAttached(item);
}

// The order is the priority: mouse feedback beats the state of the item. A detached item under a
// conflicting cursor item is drawn red, not in its own colour. When nothing applies, color is left
// untouched and the caller must not use it.
bool UIEquipBox::ChooseFill(Color& color) const
{
    if (conflict)
        color = kEquipBoxConflictColor;
    else if (accept)
        color = kEquipBoxAcceptColor;
    else if (detached)
        color = failsRequirementsColor;
    else if (icon.GetItemId() != 0)
        color = backgroundShadeColor;
    else
        return false;
    return true;
}

void UIEquipBox::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    Color fill;
    // The fill goes down first so that the icon is drawn on top of it. The alpha argument is
    // ignored and the icon is drawn at full strength.
    if (ChooseFill(fill))
        canvas.RenderRect(EquipBoxMoved(itemRect, offset), fill);
    icon.Render(canvas, offset, 1.0f);
}

void UIEquipBoxHand::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    Color fill;
    // Paints the two strips in the colour that the base Render then chooses again for the item
    // rectangle, so the whole frame matches.
    if (ChooseFill(fill)) {
        canvas.RenderRect(EquipBoxMoved(fancyTop, offset), fill);
        canvas.RenderRect(EquipBoxMoved(fancyBottom, offset), fill);
    }
    UIEquipBox::Render(canvas, offset, alpha);
}

bool UIEquipBox::Contains(const Vec2& point, const Vec2& offset) const
{
    // For the hands a point on either strip counts as inside. The size test drops rectangles that
    // have no area.
    for (const Rect* r : {&itemRect, &fancyTop, &fancyBottom})
        if (r->width > 0.0f && r->height > 0.0f && EquipBoxMoved(*r, offset).Contains(point))
            return true;
    return false;
}

bool UIEquipBox::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    // Cleared before the hit test, so the red or green goes away as soon as an event falls outside
    // the box.
    conflict = false;
    accept = false;
    // Clicks count only on the item rectangle; unlike Contains, this leaves out the strips.
    if (!EquipBoxMoved(itemRect, offset).Contains(Vec2(event.x, event.y)))
        return false;
    const bool isPress =
        event.type == InputDevice::MouseEvent::TypeLeftDown || event.type == InputDevice::MouseEvent::TypeRightDown;
    // Events other than a left or right button going down are passed as a hover. The result is
    // ignored, so the box takes any event inside it, even over an empty slot.
    HandleClick(isPress, event.type == InputDevice::MouseEvent::TypeLeftDown, taker);
    return true;
}

// Three cases in order: an item handler on the cursor is offered to the slot, an empty slot gives
// false, and a filled slot is shown, dragged or sold. The flags are cleared again because this can
// be called without HandleMouseEvent.
bool UIEquipBox::HandleClick(bool isPress, bool isLeft, UIWidget** taker)
{
    conflict = false;
    accept = false;
    // The box is the taker by default; showItem changes this to the icon when there is an item to
    // show.
    if (taker != nullptr)
        *taker = this;
    Player* player = nullptr;
    ControllerPlayer* controller = ResolveController(&player);
    if (controller == nullptr)
        return false;
    EquipmentCtrl& equipment = controller->GetEquipmentCtrl();
    UICursorItem* cursor = inGameUI != nullptr ? inGameUI->GetCursorItem() : nullptr;
    if (CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr) {
        // A handler that can't equip marks the slot red, and the press is not passed on to it.
        if (!handler->IsEquipCapable()) {
            conflict = true;
            return false;
        }
        bool requirementFlag = false;
        conflict = handler->IsEquipConflict(location, requirementFlag);
        accept = !conflict;
        // Taken before the press is carried out, so the caller learns how the slot stood when it
        // was clicked.
        const bool answer = !conflict;
        // The handler refuses a conflicting drop by itself.
        if (isPress) {
            if (isLeft)
                handler->PrimaryEquipActivate(location);
            else
                handler->SecondaryEquipActivate(location);
        }
        return answer;
    }

    const uint32_t itemId = equipment.GetItem(location);
    if (itemId == 0)
        return false;
    // The shared outcome for a hover and for presses that start nothing: the slot turns green and
    // the icon becomes the taker.
    auto showItem = [&]() {
        accept = true;
        if (taker != nullptr)
            *taker = &icon;
        return true;
    };
    if (!isPress)
        return showItem();
    Item* item = FindObject<Item>(itemId);
    // The slot has an id but its object can't be found, so there is nothing to drag and the press
    // counts as a hover.
    if (item == nullptr)
        return showItem();
    CursorHandler* handler = nullptr;
    if (isLeft) {
        handler = item->CreatePrimaryCursorHandler(player);
    } else if (marketId != 0) {
        const Options* options = gEngine != nullptr ? gEngine->GetOptions() : nullptr;
        // PlayerSaleRequest stands last so that a sale is only requested when the quick-buy option
        // is on and an engine exists.
        if (options != nullptr && options->GetBool(Options::quickBuy) && gGameEngine != nullptr &&
            gGameEngine->PlayerSaleRequest(marketId, itemId, false)) {
            // Only after the sale is accepted does the item leave the local equipment, and the
            // controller then sends the removal on.
            equipment.RemoveItem(itemId);
            controller->SendRemoveItemFromInventory(itemId);
            return true;
        }
        return showItem();
    } else {
        handler = item->CreateSecondaryCursorHandler(player);
    }
    if (handler == nullptr || cursor == nullptr) {
        // The handler was created but there is no cursor to take it, so it has to be deleted here
        // or it would leak.
        if (handler != nullptr)
            handler->DeleteThis();
        return showItem();
    }
    // The handler gets its player, market and source slot before the cursor receives it. The item
    // isn't taken out of the equipment here; the handler only learns where it came from.
    handler->SetPlayer(player);
    handler->SetMarketId(marketId);
    handler->SetEquipId(location, itemId);
    cursor->SetCursorHandler(handler, isLeft);
    if (pickUpSound != nullptr)
        pickUpSound->Play2D(true);
    // Returns with both highlights off, unlike showItem, because the item is now on the cursor.
    return true;
}

// ---- The slots ----

UIEquipBoxHead::UIEquipBoxHead() : UIEquipBox(EquipmentCtrlLocation_Head) {}
// GetItem, CanItemBePlaced and PlaceItem reach these overrides only after finding a controller, so
// the slot classes take the equipment by reference and need no checks. A new slot needs its
// location in the constructor and the three matching calls.
uint32_t UIEquipBoxHead::GetItemFrom(EquipmentCtrl& equipment) const { return equipment.GetItem_Head(); }
bool UIEquipBoxHead::CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const
{
    return equipment.CanItemBePlaced_Head(itemId, false);
}
void UIEquipBoxHead::PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) { equipment.PlaceItem_Head(itemId, false); }

UIEquipBoxNeck::UIEquipBoxNeck() : UIEquipBox(EquipmentCtrlLocation_Neck) {}
uint32_t UIEquipBoxNeck::GetItemFrom(EquipmentCtrl& equipment) const { return equipment.GetItem_Neck(); }
bool UIEquipBoxNeck::CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const
{
    return equipment.CanItemBePlaced_Neck(itemId, false);
}
void UIEquipBoxNeck::PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) { equipment.PlaceItem_Neck(itemId, false); }

UIEquipBoxArtifact::UIEquipBoxArtifact() : UIEquipBox(EquipmentCtrlLocation_Artifact) {}
uint32_t UIEquipBoxArtifact::GetItemFrom(EquipmentCtrl& equipment) const { return equipment.GetItem_Artifact(); }
bool UIEquipBoxArtifact::CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const
{
    return equipment.CanItemBePlaced_Artifact(itemId, false);
}
void UIEquipBoxArtifact::PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) { equipment.PlaceItem_Artifact(itemId, false); }

UIEquipBoxUpperBody::UIEquipBoxUpperBody() : UIEquipBox(EquipmentCtrlLocation_UpperBody) {}
uint32_t UIEquipBoxUpperBody::GetItemFrom(EquipmentCtrl& equipment) const { return equipment.GetItem_UpperBody(); }
bool UIEquipBoxUpperBody::CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const
{
    return equipment.CanItemBePlaced_UpperBody(itemId, false);
}
void UIEquipBoxUpperBody::PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) { equipment.PlaceItem_UpperBody(itemId, false); }

UIEquipBoxLowerBody::UIEquipBoxLowerBody() : UIEquipBox(EquipmentCtrlLocation_LowerBody) {}
uint32_t UIEquipBoxLowerBody::GetItemFrom(EquipmentCtrl& equipment) const { return equipment.GetItem_LowerBody(); }
bool UIEquipBoxLowerBody::CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const
{
    return equipment.CanItemBePlaced_LowerBody(itemId, false);
}
void UIEquipBoxLowerBody::PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) { equipment.PlaceItem_LowerBody(itemId, false); }

UIEquipBoxForearm::UIEquipBoxForearm() : UIEquipBox(EquipmentCtrlLocation_Forearm) {}
uint32_t UIEquipBoxForearm::GetItemFrom(EquipmentCtrl& equipment) const { return equipment.GetItem_Forearm(); }
bool UIEquipBoxForearm::CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const
{
    return equipment.CanItemBePlaced_Forearm(itemId, false);
}
void UIEquipBoxForearm::PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) { equipment.PlaceItem_Forearm(itemId, false); }

// The two finger boxes differ in location and calls, so each tests and fills its own finger only.
UIEquipBoxFinger1::UIEquipBoxFinger1() : UIEquipBox(EquipmentCtrlLocation_Finger1) {}
uint32_t UIEquipBoxFinger1::GetItemFrom(EquipmentCtrl& equipment) const { return equipment.GetItem_Finger1(); }
bool UIEquipBoxFinger1::CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const
{
    return equipment.CanItemBePlaced_Finger1(itemId, false);
}
void UIEquipBoxFinger1::PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) { equipment.PlaceItem_Finger1(itemId, false); }

UIEquipBoxFinger2::UIEquipBoxFinger2() : UIEquipBox(EquipmentCtrlLocation_Finger2) {}
uint32_t UIEquipBoxFinger2::GetItemFrom(EquipmentCtrl& equipment) const { return equipment.GetItem_Finger2(); }
bool UIEquipBoxFinger2::CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const
{
    return equipment.CanItemBePlaced_Finger2(itemId, false);
}
void UIEquipBoxFinger2::PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) { equipment.PlaceItem_Finger2(itemId, false); }

// Derives from UIEquipBoxHand, which adds the strips above and below to the same slot logic.
UIEquipBoxHandRight::UIEquipBoxHandRight() : UIEquipBoxHand(EquipmentCtrlLocation_HandRight) {}
uint32_t UIEquipBoxHandRight::GetItemFrom(EquipmentCtrl& equipment) const { return equipment.GetItem_HandRight(); }
bool UIEquipBoxHandRight::CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const
{
    // The hand test also needs a bool to write to; only its return value is passed on.
    bool unused = false;
    return equipment.CanItemBePlaced_HandRight(itemId, unused, false, false);
}
void UIEquipBoxHandRight::PlaceIn(EquipmentCtrl& equipment, uint32_t itemId)
{
    equipment.PlaceItem_HandRight(itemId, false, false);
}

// Keeps the base class's rollover flag of true, where the right hand returns false.
UIEquipBoxHandLeft::UIEquipBoxHandLeft() : UIEquipBoxHand(EquipmentCtrlLocation_HandLeft) {}
uint32_t UIEquipBoxHandLeft::GetItemFrom(EquipmentCtrl& equipment) const { return equipment.GetItem_HandLeft(); }
bool UIEquipBoxHandLeft::CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const
{
    // As with the right hand, the extra output is dropped and only the yes or no counts.
    bool unused = false;
    return equipment.CanItemBePlaced_HandLeft(itemId, unused, false, false);
}
void UIEquipBoxHandLeft::PlaceIn(EquipmentCtrl& equipment, uint32_t itemId)
{
    equipment.PlaceItem_HandLeft(itemId, false, false);
}

} // namespace GAME
