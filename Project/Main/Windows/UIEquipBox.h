#pragma once

#include <cstdint>
#include <string>

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Main/Widgets/InGame/UIWidget.h"
#include "Main/Windows/UIItemIcon.h"

namespace GAME {

class ControllerPlayer;
class InGameUI;
class Item;
class Player;
class SoundPak;

// The face of one equipment slot of the local player: shows what the slot
// holds, colours itself by whether the held item may go there, starts a drag
// from an equipped item, sells it to an open merchant on a right click and
// equips the held item clicked into it. Placement is decided by the cursor
// handler and the equipment, never here.
class UIEquipBox : public UIWidget
{
public:
    static constexpr float kHighlightAlpha = 0.5f;

    explicit UIEquipBox(EquipmentCtrlLocation location = EquipmentCtrlLocation_None);
    ~UIEquipBox() override;

    // itemX, itemY, itemXSize, itemYSize, the pick-up sound and the two
    // colours; nothing for an empty name.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void Update(int elapsed) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;

    virtual void SetPlayerId(uint32_t id) { playerId = id; }
    virtual void SetMarketId(uint32_t id);
    virtual void SetInGameUI(InGameUI* ui) { inGameUI = ui; }
    // A click (or, with isPress false, a hover) on the box.
    virtual bool HandleClick(bool isPress, bool isLeft, UIWidget** taker);
    virtual bool GetIconRolloverFlag() const { return true; }
    // 0 without a player or its controller.
    virtual uint32_t GetItem() const;
    virtual bool CanItemBePlaced(uint32_t itemId) const;
    virtual void PlaceItem(uint32_t itemId);

    const Rect& GetItemRect() const { return itemRect; }
    UIItemIcon& GetIcon() { return icon; }
    const Rect& GetFancyTopRect() const { return fancyTop; }
    const Rect& GetFancyBottomRect() const { return fancyBottom; }
    // The slot holds an item of the same type as the given one.
    bool HasSameItemType(const Item& item) const;
    EquipmentCtrlLocation GetLocation() const { return location; }
    bool IsConflict() const { return conflict; }
    bool IsAccept() const { return accept; }
    bool IsDetached() const { return detached; }
    void SetHighlights(bool conflictValue, bool acceptValue)
    {
        conflict = conflictValue;
        accept = acceptValue;
    }
    const Color& GetBackgroundShadeColor() const { return backgroundShadeColor; }
    const Color& GetFailsRequirementsColor() const { return failsRequirementsColor; }
    // Inside the item rectangle (or a fancy rectangle) moved by the offset.
    bool Contains(const Vec2& point, const Vec2& offset) const;

protected:
    virtual uint32_t GetItemFrom(EquipmentCtrl& equipment) const = 0;
    virtual bool CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const = 0;
    virtual void PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) = 0;
    // The hand boxes read and snap their fancy frame.
    virtual void LoadFancy(const class LoadTable& /*table*/) {}
    // Null unless the id names a player driven by a player controller.
    ControllerPlayer* ResolveController(Player** player) const;
    // The fill colour of the first rule that holds; false: no fill.
    bool ChooseFill(Color& color) const;

    Rect itemRect;
    Vec2 centre;
    InGameUI* inGameUI = nullptr;
    uint32_t playerId = 0;
    uint32_t marketId = 0;
    bool conflict = false;
    bool accept = false;
    bool detached = false;
    SoundPak* pickUpSound = nullptr;
    UIEquippedItemIcon icon;
    EquipmentCtrlLocation location;
    Color backgroundShadeColor;
    Color failsRequirementsColor;
    Rect fancyTop;
    Rect fancyBottom;
};

// The eight single slots: each serves one location through its three
// equipment calls.
class UIEquipBoxHead : public UIEquipBox
{
public:
    UIEquipBoxHead();

protected:
    uint32_t GetItemFrom(EquipmentCtrl& equipment) const override;
    bool CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const override;
    void PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) override;
};

class UIEquipBoxNeck : public UIEquipBox
{
public:
    UIEquipBoxNeck();

protected:
    uint32_t GetItemFrom(EquipmentCtrl& equipment) const override;
    bool CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const override;
    void PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) override;
};

class UIEquipBoxArtifact : public UIEquipBox
{
public:
    UIEquipBoxArtifact();

protected:
    uint32_t GetItemFrom(EquipmentCtrl& equipment) const override;
    bool CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const override;
    void PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) override;
};

class UIEquipBoxUpperBody : public UIEquipBox
{
public:
    UIEquipBoxUpperBody();

protected:
    uint32_t GetItemFrom(EquipmentCtrl& equipment) const override;
    bool CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const override;
    void PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) override;
};

class UIEquipBoxLowerBody : public UIEquipBox
{
public:
    UIEquipBoxLowerBody();

protected:
    uint32_t GetItemFrom(EquipmentCtrl& equipment) const override;
    bool CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const override;
    void PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) override;
};

class UIEquipBoxForearm : public UIEquipBox
{
public:
    UIEquipBoxForearm();

protected:
    uint32_t GetItemFrom(EquipmentCtrl& equipment) const override;
    bool CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const override;
    void PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) override;
};

class UIEquipBoxFinger1 : public UIEquipBox
{
public:
    UIEquipBoxFinger1();

protected:
    uint32_t GetItemFrom(EquipmentCtrl& equipment) const override;
    bool CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const override;
    void PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) override;
};

class UIEquipBoxFinger2 : public UIEquipBox
{
public:
    UIEquipBoxFinger2();

protected:
    uint32_t GetItemFrom(EquipmentCtrl& equipment) const override;
    bool CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const override;
    void PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) override;
};

// A hand of the active weapon set, framed above and below.
class UIEquipBoxHand : public UIEquipBox
{
public:
    using UIEquipBox::UIEquipBox;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;

protected:
    void LoadFancy(const LoadTable& table) override;
};

class UIEquipBoxHandRight : public UIEquipBoxHand
{
public:
    UIEquipBoxHandRight();
    // The right hand's icon shows no rollover flag.
    bool GetIconRolloverFlag() const override { return false; }

protected:
    uint32_t GetItemFrom(EquipmentCtrl& equipment) const override;
    bool CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const override;
    void PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) override;
};

class UIEquipBoxHandLeft : public UIEquipBoxHand
{
public:
    UIEquipBoxHandLeft();

protected:
    uint32_t GetItemFrom(EquipmentCtrl& equipment) const override;
    bool CanPlaceIn(EquipmentCtrl& equipment, uint32_t itemId) const override;
    void PlaceIn(EquipmentCtrl& equipment, uint32_t itemId) override;
};

} // namespace GAME
