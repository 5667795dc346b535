#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Game/Items/MarketClient.h"
#include "Game/Items/OneShot.h"
#include "Support/Game/BitmapItem.h"

namespace GAME {

class GraphicsTexture;

// A potion whose inventory picture the test hands it, so the sacks give it a
// footprint without item art.
class BitmapPotion : public OneShot_Potion
{
    GAME_DECLARE_CLASS(BitmapPotion)

public:
    static std::string RecordClass();

    // Without one of its own, the test items' default (BitmapItem::DefaultPicture).
    GraphicsTexture* GetBitmap() const override { return bitmap != nullptr ? bitmap : BitmapItem::DefaultPicture(); }
    void SetBitmap(GraphicsTexture* texture) { bitmap = texture; }

private:
    GraphicsTexture* bitmap = nullptr;
};

// A merchant that buys whatever it is offered (or nothing) and notes every
// sale request: item id and the stacked flag.
class ScriptedMarketClient : public MarketClient
{
public:
    ScriptedMarketClient(uint32_t marketId, bool buys) : MarketClient(marketId), buys(buys) {}

    bool PlayerSaleRequest(uint32_t itemId, bool stacked) override
    {
        requests.emplace_back(itemId, stacked);
        return buys;
    }

    bool buys;
    std::vector<std::pair<uint32_t, bool>> requests;
};

} // namespace GAME
