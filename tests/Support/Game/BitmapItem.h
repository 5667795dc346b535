#pragma once

#include <string>

#include "Game/Items/Item.h"

namespace GAME {

// An item whose inventory picture the test hands it, so sacks see a footprint
// of a chosen size without item art; counts its drop sounds.
class BitmapItem : public Item
{
    GAME_DECLARE_CLASS(BitmapItem)

public:
    static std::string RecordClass();

    // The picture of the test items (and potions) made without one, as the
    // code under test makes fresh copies from their records; null for none.
    static GraphicsTexture*& DefaultPicture();
    GraphicsTexture* GetBitmap() const override { return bitmap != nullptr ? bitmap : DefaultPicture(); }
    void SetBitmap(GraphicsTexture* texture) { bitmap = texture; }
    void PlayDropSound() override { ++dropSounds; }
    bool IsComplete() const override { return complete; }
    void SetComplete(bool value) { complete = value; }

    int dropSounds = 0;

private:
    GraphicsTexture* bitmap = nullptr;
    bool complete = true;
};

} // namespace GAME
