/*
 * Shows another player's equipment on a private copy of that player's figure. InspectPlayer must
 * come first: it takes over a paper doll, puts it in a region of its own and sends the request.
 * SetInspectData then accepts an answer with the matching player id, creates the items, and fills
 * the icons, the figure and the pages from them. Update lifts the waiting shade and refreshes the
 * pages for a short while. The figure and items are held by object id and looked up at each use;
 * the window destroys them and the region in OnHide or its destructor.
 */
#include "Main/Windows/UIWindowInspect.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Items/Weapon.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Windows/ItemRecordCheck.h"

namespace GAME {

namespace {

constexpr float kInspectTwoPi = 6.28318530718f;
const Color kInspectWaitingShade(0.0f, 0.0f, 0.0f, 0.5f);

// In icon order.
constexpr const char* kInspectIconRecords[UIWindowInspect::kIconCount] = {
    "Records/ZIrad/UI/Inspect/headItem.dbr",      "Records/ZIrad/UI/Inspect/neckItem.dbr",
    "Records/ZIrad/UI/Inspect/artifactItem.dbr",  "Records/ZIrad/UI/Inspect/upperBodyItem.dbr",
    "Records/ZIrad/UI/Inspect/lowerBodyItem.dbr", "Records/ZIrad/UI/Inspect/forearmItem.dbr",
    "Records/ZIrad/UI/Inspect/leftHandItem.dbr",  "Records/ZIrad/UI/Inspect/rightHandItem.dbr",
    "Records/ZIrad/UI/Inspect/finger1Item.dbr",   "Records/ZIrad/UI/Inspect/finger2Item.dbr"};

// The answer's item of each slot, in slot order.
const ItemReplicaInfo& InspectSlotInfo(const InspectHelperPacket& packet, int slot)
{
    // The flag of the hand getters picks the alternate set when true. The default serves
    // SlotFinger2, so a slot out of range would also give the second finger's item.
    switch (slot) {
    case UIWindowInspect::SlotHead: return packet.GetHeadInfo();
    case UIWindowInspect::SlotNeck: return packet.GetNeckInfo();
    case UIWindowInspect::SlotArtifact: return packet.GetArtifactInfo();
    case UIWindowInspect::SlotUpperBody: return packet.GetUpperBodyInfo();
    case UIWindowInspect::SlotLowerBody: return packet.GetLowerBodyInfo();
    case UIWindowInspect::SlotForearm: return packet.GetForearmInfo();
    case UIWindowInspect::SlotLeftHand: return packet.GetLeftHandInfo(false);
    case UIWindowInspect::SlotRightHand: return packet.GetRightHandInfo(false);
    case UIWindowInspect::SlotAlternateLeftHand: return packet.GetLeftHandInfo(true);
    case UIWindowInspect::SlotAlternateRightHand: return packet.GetRightHandInfo(true);
    case UIWindowInspect::SlotFinger1: return packet.GetFinger1Info();
    default: return packet.GetFinger2Info();
    }
}

Item* InspectItem(uint32_t id)
{
    // Id 0 stands for an empty slot. Callers test the result, since an id may outlive its object.
    return id != 0 ? FindObject<Item>(id) : nullptr;
}

} // namespace

// ---- Item icon ----

void UIInspectItemIcon::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    // This point is the centre of the picture, not its corner; DrawnRect subtracts half the size
    // from it.
    SetPosition(static_cast<float>(table->GetInt("LocationX", 0)), static_cast<float>(table->GetInt("LocationY", 0)));
}

Rect UIInspectItemIcon::DrawnRect(const Vec2& offset) const
{
    // Only the size is scaled for a small UI, and before halving, so the picture stays centred on
    // the same point. Unscaled, a 32 by 32 icon at (100, 80) with offset (10, 20) starts at (100 +
    // 10 - 16, 80 + 20 - 16) = (94, 84).
    Rect size(0.0f, 0.0f, rect.width, rect.height);
    if (IsUIDownsized()) {
        ScaleXValues({&size.width});
        ScaleYValues({&size.height});
    }
    return Rect(rect.x + offset.x - size.width * 0.5f, rect.y + offset.y - size.height * 0.5f, size.width,
                size.height);
}

Vec2 UIInspectItemIcon::GetScreenPosition() const
{
    // No offset is passed in here, so the one stored in lastOffset is used; HandleMouseEvent
    // refreshes it whenever the mouse is over the picture.
    const Rect drawn = DrawnRect(lastOffset);
    return Vec2(drawn.x, drawn.y);
}

bool UIInspectItemIcon::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!DrawnRect(offset).Contains(Vec2(event.x, event.y)))
        return false;
    lastOffset = offset;
    if (taker != nullptr)
        *taker = this;
    return true;
}

// ---- Window ----

UIWindowInspect::UIWindowInspect()
{
    pageGroup.AddButton(&pageOneButton, this);
    pageGroup.AddButton(&pageTwoButton, this);
    for (UIBitmapButton* button : {&closeButton, &rotateLeftButton, &rotateRightButton})
        pushGroup.AddButton(button, this);
    // Matches the initial currentPage of 0.
    pageOneButton.SetPressed(true);
    pageOne.SetInspectMode(true);
    pageTwo.SetInspectMode(true);
}

UIWindowInspect::~UIWindowInspect()
{
    // Only what an inspection still holds (a closed window holds nothing);
    // each object is looked up before it is touched.
    const bool holdsItems = std::any_of(items.begin(), items.end(), [](uint32_t id) { return id != 0; });
    if (figureId != 0 || holdsItems) {
        DestroyFigure();
        DestroyItems();
    }
    // DestroyFigure sets figureRegion to null after deleting it, so the region is not deleted
    // twice.
    delete figureRegion;
}

UIBitmapButton* UIWindowInspect::GetButton(const std::string& key)
{
    const std::pair<const char*, UIBitmapButton*> named[] = {
        {"characterTab1Button", &pageOneButton}, {"characterTab2Button", &pageTwoButton},
        {"characterCloseButton", &closeButton},  {"rotateLeftButton", &rotateLeftButton},
        {"rotateRightButton", &rotateRightButton}};
    for (const auto& [name, button] : named)
        if (key == name)
            return button;
    return nullptr;
}

void UIWindowInspect::LoadFromRecord(const std::string& recordName)
{
    // The background and the icons come from fixed records, so they load even if the layout record
    // below is missing. The background's rectangle is kept because the waiting shade and the mouse
    // test both use it.
    background.LoadFromRecord(kBackgroundRecord);
    backgroundRect = background.GetRect();
    for (int i = 0; i < kIconCount; ++i)
        icons[static_cast<size_t>(i)].LoadFromRecord(kInspectIconRecords[i]);
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    ReadLayout(*table);
    auto text = [table](const char* key) { return table->GetValue(key, ""); };
    figureView.LoadFromRecord(text("characterView"));
    pageOne.LoadFromRecord(text("characterTab1"));
    pageTwo.LoadFromRecord(text("characterTab2"));
    // These keys must all be in GetButton's table: an unknown key gives null there, and the result
    // is used here without a test.
    for (const char* key : {"characterTab1Button", "characterTab2Button", "characterCloseButton", "rotateLeftButton",
                            "rotateRightButton"})
        GetButton(key)->LoadFromRecord(text(key));
    title.LoadFromRecord(text("characterWindowTitle"));
}

void UIWindowInspect::SetInGameUI(InGameUI* ui)
{
    UIWindow::SetInGameUI(ui);
    figureView.SetInGameUI(ui);
    pageOne.SetInGameUI(ui);
    pageTwo.SetInGameUI(ui);
}

Player* UIWindowInspect::Figure() const
{
    return figureId != 0 ? FindObject<Player>(figureId) : nullptr;
}

UICharacterSheetPage& UIWindowInspect::CurrentPage()
{
    // The two pages are of different classes; the casts give the conditional one common base type
    // to return.
    return currentPage == 0 ? static_cast<UICharacterSheetPage&>(pageOne) : static_cast<UICharacterSheetPage&>(pageTwo);
}

void UIWindowInspect::DestroyFigure()
{
    // The figure may already be gone. The id, the region and the view are cleared in either case,
    // so the call can be repeated.
    Player* figure = Figure();
    if (figure != nullptr) {
        // The items are the window's: they must not go with the figure.
        for (uint32_t id : items)
            if (Item* item = InspectItem(id); item != nullptr && item->GetParent() == figure)
                figure->Detach(item);
        // The figure leaves the region before either of them is destroyed.
        if (figureRegion != nullptr)
            figureRegion->RemoveEntity(figure);
        ObjectManager::Get()->DestroyObjectEx(figure, __FILE__, __LINE__);
    }
    figureId = 0;
    delete figureRegion;
    figureRegion = nullptr;
    figureView.SetRegion(nullptr);
    figureView.SetPlayer(nullptr);
}

void UIWindowInspect::DestroyItems()
{
    // Taken by reference so that each slot is zeroed as its item goes; a second call then finds
    // nothing to destroy.
    for (uint32_t& id : items) {
        if (Item* item = InspectItem(id)) {
            // Detached first, so that no parent, such as the figure, is left holding a destroyed
            // item.
            if (Entity* parent = item->GetParent())
                parent->Detach(item);
            ObjectManager::Get()->DestroyObjectEx(item, __FILE__, __LINE__);
        }
        id = 0;
    }
}

void UIWindowInspect::InspectPlayer(Player& player)
{
    // Ends the previous figure, its region and the view's pointers to them before new ones are
    // made.
    DestroyFigure();
    player.CreatePaperDoll(false);
    // Stored before the request goes out, because IsAnswerFor compares the answer with this id.
    inspectedId = player.GetObjectId();
    if (gGameEngine != nullptr)
        gGameEngine->SendInspectRequest(inspectedId);
    // Takes over the doll created above; from here on this window has to destroy it. Without a
    // doll the request still stands, and the answer fills the icons and pages while DressFigure
    // does nothing.
    Player* figure = player.StealPaperDoll();
    if (figure == nullptr)
        return;
    figureId = figure->GetObjectId();
    // The icons work with the figure's id, while the pages and the view below get the id of the
    // real player.
    for (UIInspectItemIcon& icon : icons)
        icon.SetPlayerId(figureId);
    pageOne.SetPlayerId(inspectedId);
    pageTwo.SetPlayerId(inspectedId);
    figureView.SetPlayerId(inspectedId);
    // From (0, 0, 0) to the region size on every axis.
    const float half = kRegionSize * 0.5f;
    // Half the region size serves as both centre and half extent: with a size of 20, each axis
    // runs from 10 - 10 = 0 to 10 + 10 = 20. The window owns the region, and DestroyFigure deletes
    // it.
    figureRegion = new Region(ABBox(Vec3(half, half, half), Vec3(half, half, half)));
    figureRegion->AddEntity(figure, WorldCoords(figureRegion, Coords()), true);
    figureView.SetRegion(figureRegion);
    figureView.SetPlayer(figure);
}

bool UIWindowInspect::IsAnswerFor(const InspectHelperPacket& packet) const
{
    // A closed window has inspectedId 0, so without the first test a packet with player id 0 would
    // match it.
    return inspectedId != 0 && packet.GetPlayerId() == inspectedId;
}

void UIWindowInspect::SetInspectData(const InspectHelperPacket& packet)
{
    if (!IsAnswerFor(packet))
        return;
    // A repeated answer replaces the items of the one before instead of leaking them.
    DestroyItems();
    dataArrived = true;
    for (int slot = 0; slot < SlotCount; ++slot) {
        // A copy, because the packet is const and the object id is changed below.
        ItemReplicaInfo info = InspectSlotInfo(packet, slot);
        // A fresh object: the id is the other machine's.
        info.objectId = 0;
        // The record comes from another machine: only an item record makes anything.
        Item* item = IsItemRecord(info.baseName) ? Item::CreateItem(info) : nullptr;
        // An empty slot, a refused record and a failed creation all end as 0, which the rest of
        // the code reads as no item.
        items[static_cast<size_t>(slot)] = item != nullptr ? item->GetObjectId() : 0;
    }
    // Must be set before FillIcons and DressFigure, which both choose the hand set by it.
    alternate = packet.GetEquipAlternate();
    FillIcons();
    DressFigure();
    pageOne.SetFromInspectPacket(&packet);
    pageTwo.SetFromInspectPacket(&packet);
    // Gives two refreshing calls of Update: one at 1, one at 0, and at -1 it stops.
    pageRefreshCounter = 1;
}

void UIWindowInspect::FillIcons()
{
    // The order must match kInspectIconRecords. Icon and slot numbers differ after the hands: icon
    // 8 shows SlotFinger1, which is slot 10, because the alternate hands have no icons of their
    // own. With the alternate set in use, icon 6 shows SlotAlternateLeftHand instead of
    // SlotLeftHand.
    constexpr int kIconSlots[kIconCount] = {SlotHead,      SlotNeck,     SlotArtifact, SlotUpperBody, SlotLowerBody,
                                            SlotForearm,   SlotLeftHand, SlotRightHand, SlotFinger1,  SlotFinger2};
    for (int i = 0; i < kIconCount; ++i) {
        int slot = kIconSlots[i];
        if (alternate && slot == SlotLeftHand)
            slot = SlotAlternateLeftHand;
        else if (alternate && slot == SlotRightHand)
            slot = SlotAlternateRightHand;
        icons[static_cast<size_t>(i)].SetItemById(items[static_cast<size_t>(slot)]);
    }
}

void UIWindowInspect::DressFigure()
{
    Player* figure = Figure();
    if (figure == nullptr)
        return;
    const auto item = [this](int slot) { return InspectItem(items[static_cast<size_t>(slot)]); };
    // The hand set not in use comes off first, so that the figure carries one set at a time. Neck,
    // artifact and finger items appear as icons only and are not attached.
    const int unusedLeft = alternate ? SlotLeftHand : SlotAlternateLeftHand;
    const int unusedRight = alternate ? SlotRightHand : SlotAlternateRightHand;
    for (int slot : {unusedLeft, unusedRight})
        if (Item* unused = item(slot))
            unused->DetachItem(*figure);
    if (Item* left = item(alternate ? SlotAlternateLeftHand : SlotLeftHand)) {
        // A bow or a staff is held in the right hand only.
        const auto* weapon = DynamicCast<Weapon>(left);
        // An item that is not a Weapon makes the cast null and counts as one-handed, so it goes on
        // the left hand. A bow or staff in the left slot stays off the figure but keeps its icon.
        const bool twoHanded = weapon != nullptr && (weapon->GetWeaponType() == Weapon_TypeBow ||
                                                     weapon->GetWeaponType() == Weapon_TypeStaff);
        if (!twoHanded)
            left->AttachItem(*figure, "L Hand");
    }
    if (Item* right = item(alternate ? SlotAlternateRightHand : SlotRightHand))
        right->AttachItem(*figure, "R Hand");
    const std::pair<int, const char*> worn[] = {
        {SlotUpperBody, "Upper Body"}, {SlotLowerBody, "Lower Body"}, {SlotForearm, "Forearm"}, {SlotHead, "Head"}};
    for (const auto& [slot, point] : worn)
        if (Item* piece = item(slot)) {
            // Taken off before it is put on, so dressing starts afresh for each piece.
            piece->DetachItem(*figure);
            piece->AttachItem(*figure, point);
        }
}

bool UIWindowInspect::IconHasItem(int index) const
{
    return icons[static_cast<size_t>(index)].GetItemId() != 0;
}

void UIWindowInspect::Update(int elapsed)
{
    if (!IsVisible())
        return;
    if (rotateLeftHeld || rotateRightHeld) {
        // One step at most per call, and time beyond the interval is dropped. With 16 ms frames
        // and the timer at 0, the first call gives -16 and turns at once; the timer then goes 25,
        // 9, -7 and turns again on the second frame after. If both buttons are held, left wins.
        rotationTimer -= elapsed;
        if (rotationTimer < 0) {
            const float angle = figureView.GetRotation() + (rotateLeftHeld ? kRotationStep : -kRotationStep);
            // Keeps the angle within one turn either way while preserving its sign: 6.30 becomes
            // about 0.017, and -0.15 stays -0.15.
            figureView.SetRotation(std::fmod(angle, kInspectTwoPi));
            rotationTimer = rotationInterval;
        }
    }
    if (figureRegion != nullptr)
        figureRegion->Update(elapsed);
    // The shade goes here and not in SetInspectData, so it stays until the first Update after the
    // answer.
    if (dataArrived)
        waiting = false;
    // After an answer the pages and icons follow it for two frames, then
    // stay as they are.
    if (pageRefreshCounter >= 1) {
        // Both pages are updated on the first frame, so the one not in front has taken in the
        // answer too before the player switches to it.
        pageOne.Update(elapsed);
        pageTwo.Update(elapsed);
    }
    if (pageRefreshCounter < 0)
        return;
    CurrentPage().Update(elapsed);
    for (UIInspectItemIcon& icon : icons)
        icon.Update(elapsed);
    --pageRefreshCounter;
}

void UIWindowInspect::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!IsVisible())
        return;
    const Vec2 origin(rect.x + offset.x, rect.y + offset.y);
    background.Render(canvas, origin, alpha);
    if (waiting) {
        canvas.RenderRect(Rect(origin.x + backgroundRect.x, origin.y + backgroundRect.y, backgroundRect.width,
                               backgroundRect.height),
                          kInspectWaitingShade);
        // Until the answer is in, nothing but the shaded background is drawn.
        return;
    }
    figureView.Render(canvas, origin, alpha);
    pageOneButton.Render(canvas, origin, alpha);
    pageTwoButton.Render(canvas, origin, alpha);
    title.Render(canvas, origin, alpha);
    closeButton.Render(canvas, origin, alpha);
    rotateLeftButton.Render(canvas, origin, alpha);
    rotateRightButton.Render(canvas, origin, alpha);
    for (UIInspectItemIcon& icon : icons)
        icon.Render(canvas, origin, alpha);
    CurrentPage().Render(canvas, origin, alpha);
}

bool UIWindowInspect::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!IsVisible())
        return false;
    // Done before the area test, so that moving the mouse off the window also clears its rollover.
    ClearRollover();
    const Vec2 origin(rect.x + offset.x, rect.y + offset.y);
    const Rect area(origin.x + backgroundRect.x, origin.y + backgroundRect.y, backgroundRect.width,
                    backgroundRect.height);
    if (!area.Contains(Vec2(event.x, event.y)))
        return false;
    // The window is the fallback. Each part below may replace it, and a later part overrides an
    // earlier one where they overlap.
    UIWidget* under = this;
    pageGroup.HandleMouseEvent(event, origin, &under);
    // Icons without an item are passed over, so an empty place does not become the widget under
    // the mouse.
    for (int i = 0; i < kIconCount; ++i)
        if (IconHasItem(i))
            icons[static_cast<size_t>(i)].HandleMouseEvent(event, origin, &under);
    pushGroup.HandleMouseEvent(event, origin, &under);
    figureView.HandleMouseEvent(event, origin, &under);
    CurrentPage().HandleMouseEvent(event, origin, &under);
    if (taker != nullptr)
        *taker = under;
    SetRolloverWidget(under);
    return true;
}

void UIWindowInspect::OnButtonEvent(int event, UIButton* button)
{
    if (event == EventPressed) {
        if (button == &closeButton) {
            SetVisible(false);
        } else if (button == &pageOneButton || button == &pageTwoButton) {
            // Changed before OnShow, since CurrentPage picks the page by it.
            currentPage = button == &pageOneButton ? 0 : 1;
            CurrentPage().OnShow();
        } else if (button == &rotateLeftButton) {
            // The press only sets a flag; Update does the turning until the release clears it.
            rotateLeftHeld = true;
        } else if (button == &rotateRightButton) {
            rotateRightHeld = true;
        }
    } else if (event == EventReleased) {
        if (button == &rotateLeftButton)
            rotateLeftHeld = false;
        else if (button == &rotateRightButton)
            rotateRightHeld = false;
    }
}

void UIWindowInspect::SetVisible(bool value)
{
    if (!value) {
        // With the id at 0, an answer arriving after closing is ignored by IsAnswerFor. For the
        // same reason InspectPlayer must not be followed by a hide if its answer is wanted.
        inspectedId = 0;
        dataArrived = false;
        // Set again so that the next inspection starts under the shade.
        waiting = true;
    }
    UIWindow::SetVisible(value);
}

void UIWindowInspect::OnHide()
{
    // The figure goes first and gives up the items it wears; DestroyItems then destroys those
    // together with the ones never attached, such as the finger items.
    DestroyFigure();
    DestroyItems();
    // The items are destroyed by now, so the icons must let go of them.
    for (UIInspectItemIcon& icon : icons)
        icon.SetItem(nullptr);
    // Once the window is hidden, HandleMouseEvent returns early and a release could be missed; the
    // figure of the next inspection would then keep turning.
    rotateLeftHeld = false;
    rotateRightHeld = false;
}

bool UIWindowInspect::HandleEscape()
{
    if (!IsVisible())
        return false;
    // Escape goes through the close button, so both ways of closing share one path. A hidden
    // window returns false and leaves the key to others.
    pushGroup.ActivateButton(&closeButton, true);
    return true;
}

} // namespace GAME
