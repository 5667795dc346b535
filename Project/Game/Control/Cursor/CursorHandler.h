#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Math/Rect.h"
#include "Engine/Math/Vec2.h"
#include "Game/Items/EquipmentCtrl.h"

namespace GAME {

class ControllerPlayer;
class GraphicsCanvas;
class HotSlotOption;
class Player;
class PlayerInventoryCtrl;
class SoundPak;

// The cursor pictures of the interface; the handlers name two of them.
using WidgetCursorType = int;
constexpr WidgetCursorType kWidgetCursorItem = 1;
constexpr WidgetCursorType kWidgetCursorRelic = 7;

// What the player carries on the mouse cursor in the in-game windows, and the
// rules of every drop. The interface creates a handler, hands it the player,
// the open market and the carried thing, forwards the clicks of the window
// under the cursor to the matching operation and deletes the handler once it
// is complete. Everything is looked up by object id each time.
class CursorHandler
{
public:
    CursorHandler() = default;
    virtual ~CursorHandler();
    // The activation sound is owned: a handler is never copied.
    CursorHandler(const CursorHandler&) = delete;
    CursorHandler& operator=(const CursorHandler&) = delete;

    virtual void DeleteThis() { delete this; }
    virtual void SetRelativePosition(const Vec2& position) { relativePosition = position; }
    virtual void SetDisplayPosition(const Vec2& position) { displayPosition = position; }
    virtual void PlayActivationSound();

    virtual bool IsHotSlotCapable() const = 0;
    virtual bool IsInventoryCapable() const = 0;
    virtual bool IsMarketCapable() const = 0;
    virtual bool IsEquipCapable() const = 0;
    virtual bool IsTradeCapable() const = 0;
    virtual bool IsEnchanterCapable() const = 0;
    virtual bool IsStashCapable() const = 0;
    virtual bool IsTransferCapable() const = 0;

    virtual void Render(GraphicsCanvas& canvas) const = 0;
    virtual void Update() {}
    virtual bool IsComplete() const = 0;
    // A left click in the world.
    virtual void ActivateWorld() = 0;
    virtual bool Cancel() = 0;
    virtual bool Escape();
    virtual WidgetCursorType GetGameCursorType() const { return kWidgetCursorItem; }
    virtual void PrimaryInitialize() {}
    virtual void SecondaryInitialize() {}
    virtual void SetId(uint32_t /*id*/) {}
    virtual void SetOption(HotSlotOption* /*option*/) {}
    virtual uint32_t GetId() const { return 0; }
    virtual HotSlotOption* GetOption() const { return nullptr; }

    // Rectangles to draw over the bag shown, and the item under the cursor.
    virtual void GetInventoryHighlights(std::vector<Rect>& /*first*/, std::vector<Rect>& /*second*/,
                                        std::vector<Rect>& /*third*/, uint32_t& /*under*/)
    {
    }
    virtual bool PrimaryInventoryActivate() { return false; }
    virtual bool SecondaryInventoryActivate() { return false; }
    virtual bool QuickDropInInventory(unsigned /*sack*/) { return false; }
    virtual void SetEquipId(EquipmentCtrlLocation /*slot*/, uint32_t /*id*/) {}
    virtual bool IsEquipConflict(EquipmentCtrlLocation /*slot*/, bool& /*requirementFlag*/) { return false; }
    virtual bool PrimaryEquipActivate(EquipmentCtrlLocation /*slot*/) { return false; }
    virtual bool SecondaryEquipActivate(EquipmentCtrlLocation /*slot*/) { return false; }
    virtual bool PrimaryTradeActivate() { return false; }
    virtual bool PrimaryStashActivate(const Vec2& /*point*/) { return false; }
    virtual void GetStashHighlights(std::vector<Rect>& /*blocked*/, std::vector<Rect>& /*displaced*/,
                                    std::vector<Rect>& /*landing*/)
    {
    }
    virtual bool PrimaryTransferActivate(const Vec2& /*point*/) { return false; }
    virtual void GetTransferHighlights(std::vector<Rect>& /*blocked*/, std::vector<Rect>& /*displaced*/,
                                       std::vector<Rect>& /*landing*/)
    {
    }
    virtual void CreateAndStackIds() {}
    virtual void ClearStackCount(uint32_t /*id*/) {}
    virtual bool PrimaryMarketActivate() { return false; }
    virtual bool SecondaryMarketActivate() { return false; }
    virtual void ReturnStackedIds() {}

    void SetPlayer(Player* hero) { player = hero; }
    void SetMarketId(uint32_t id) { marketId = id; }
    const Vec2& GetDisplayPosition() const { return displayPosition; }
    const Vec2& GetRelativePosition() const { return relativePosition; }

protected:
    Player* GetPlayer() const { return player; }
    // Null unless the player is driven by a player controller.
    ControllerPlayer* GetPlayerCtrl() const;
    PlayerInventoryCtrl* GetInventoryCtrl() const;
    EquipmentCtrl* GetEquipmentCtrl() const;
    uint32_t GetMarketId() const { return marketId; }
    void SetActivationSound(SoundPak* sound) { activationSound = sound; }

private:
    Vec2 displayPosition;
    Vec2 relativePosition;
    Player* player = nullptr;
    SoundPak* activationSound = nullptr;
    uint32_t marketId = 0;
};

} // namespace GAME
