#pragma once

#include "Game/Items/Item.h"

namespace GAME {

class Character;

// An item used once: potions, scrolls, gold. What a use gives comes with the
// items; so far it counts its uses.
class OneShot : public Item
{
    GAME_DECLARE_CLASS(OneShot)

public:
    // The item's keys, then "bitmap", the inventory picture, and "useDelayTime" (seconds).
    void Load(const LoadTable& table) override;
    GraphicsTexture* GetBitmap() const override { return picture.Get(); }
    void GetBitmapName(std::string& name) const override { name = picture.GetName(); }

    virtual void Use(Character* character);
    int GetUseCount() const { return uses; }
    // Milliseconds before another of its kind may be used.
    virtual int GetUseDelayTime() const { return useDelayTime; }

private:
    ItemPicture picture;
    int uses = 0;
    int useDelayTime = 0;
};

// A potion or scroll. One object stands for a stack of its kind: the count
// is the number of further potions it stands for.
class OneShot_Potion : public OneShot
{
    GAME_DECLARE_CLASS(OneShot_Potion)

public:
    static constexpr unsigned kDefaultStackLimit = 10;

    unsigned GetNumberInStack() const override { return stackCount; }
    void SetStackCount(unsigned count) { stackCount = count; }
    // The new count, capped at the stack limit.
    unsigned AddToStack(unsigned count);
    // The new count, never below 0.
    unsigned RemoveFromStack(unsigned count);
    // The game engine record's "potionStackLimit" (10 without one).
    virtual unsigned GetMaxStackCount() const;
    bool IsStackFull() const { return stackCount + 1 >= GetMaxStackCount(); }

    // Used with the right button.
    CursorHandler* CreateSecondaryCursorHandler(Character* character) override;

private:
    unsigned stackCount = 0;
};

} // namespace GAME
