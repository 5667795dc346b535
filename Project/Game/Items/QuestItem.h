#pragma once

#include <cstdint>

#include "Game/Items/Item.h"

namespace GAME {

class EffectEntity;
class GraphicsTexture;

// An item a quest asks for: the hero always goes to fetch it, however far.
// Its picture comes from the record's "bitmap"; its trail effect shows only
// while it lies in the world.
class QuestItem : public Item
{
    GAME_DECLARE_CLASS(QuestItem)

public:
    QuestItem() = default;

    void Load(const LoadTable& table) override;
    void UpdateSelf(int elapsedMs) override;
    // Loaded on the first call.
    GraphicsTexture* GetBitmap() const override;
    // The item's lines, then a separator and the quest-item line.
    void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const override;

    bool IsTrailEmitting() const { return emitting; }
    EffectEntity* GetTrailEffect() const;

private:
    // Loaded on first use, released with the item.
    ItemPicture bitmap;
    // By id: the effect is an object of the object manager's.
    uint32_t trailEffectId = 0;
    bool emitting = false;
};

} // namespace GAME
