#pragma once

#include <string>

#include "Game/Items/OneShot.h"
#include "Support/Game/BitmapItem.h"

namespace GAME {

// Health and mana potions and scrolls that take the test items' default
// picture (BitmapItem::DefaultPicture), so the hero's sacks give them a
// footprint without item art.
class PicturedHealthPotion : public OneShot_PotionHealth
{
    GAME_DECLARE_CLASS(PicturedHealthPotion)

public:
    static std::string RecordClass();
    GraphicsTexture* GetBitmap() const override { return BitmapItem::DefaultPicture(); }
};

class PicturedManaPotion : public OneShot_PotionMana
{
    GAME_DECLARE_CLASS(PicturedManaPotion)

public:
    static std::string RecordClass();
    GraphicsTexture* GetBitmap() const override { return BitmapItem::DefaultPicture(); }
};

class PicturedScroll : public OneShot_Scroll
{
    GAME_DECLARE_CLASS(PicturedScroll)

public:
    static std::string RecordClass();
    GraphicsTexture* GetBitmap() const override { return BitmapItem::DefaultPicture(); }
};

} // namespace GAME
