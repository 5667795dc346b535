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
    // The item's keys, then "bitmap", the inventory picture.
    void Load(const LoadTable& table) override;
    GraphicsTexture* GetBitmap() const override { return picture.Get(); }
    void GetBitmapName(std::string& name) const override { name = picture.GetName(); }

    virtual void Use(Character* character);
    int GetUseCount() const { return uses; }

private:
    ItemPicture picture;
    int uses = 0;
};

// A potion or scroll. One object stands for a stack of its kind: the count
// is the number of further potions it stands for.
class OneShot_Potion : public OneShot
{
    GAME_DECLARE_CLASS(OneShot_Potion)

public:
    unsigned GetNumberInStack() const override { return stackCount; }
    void SetStackCount(unsigned count) { stackCount = count; }

private:
    unsigned stackCount = 0;
};

} // namespace GAME
