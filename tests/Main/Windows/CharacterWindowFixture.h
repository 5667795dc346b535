#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Graphics/GraphicsTexture.h"
#include "Game/Items/Equipment/ArmorJewelry.h"
#include "Game/Items/Equipment/ArmorProtective.h"
#include "Game/Items/Equipment/WeaponMelee.h"
#include "Game/Items/WeaponArmor.h"
#include "Plugins/RenderNull/NullDeviceControl.h"
#include "Support/Game/CarryingHero.h"

namespace GAME {

// Equipment that takes the test items' one-cell picture, so it fits the bags.
class PicturedRing : public ArmorJewelry_Ring
{
    GAME_DECLARE_CLASS(PicturedRing)

public:
    GraphicsTexture* GetBitmap() const override { return BitmapItem::DefaultPicture(); }
};

class PicturedHelm : public ArmorProtective_Head
{
    GAME_DECLARE_CLASS(PicturedHelm)

public:
    GraphicsTexture* GetBitmap() const override { return BitmapItem::DefaultPicture(); }
};

class PicturedSword : public WeaponMelee_Sword
{
    GAME_DECLARE_CLASS(PicturedSword)

public:
    GraphicsTexture* GetBitmap() const override { return BitmapItem::DefaultPicture(); }
};

class PicturedShield : public WeaponArmor_Shield
{
    GAME_DECLARE_CLASS(PicturedShield)

public:
    GraphicsTexture* GetBitmap() const override { return BitmapItem::DefaultPicture(); }
};

// A helm of whatever picture the test gives it (two by two cells, say).
class PicturedBigHelm : public ArmorProtective_Head
{
    GAME_DECLARE_CLASS(PicturedBigHelm)

public:
    static GraphicsTexture*& Picture();
    GraphicsTexture* GetBitmap() const override { return Picture(); }
};

// A merchant that buys the first `limit` items it is offered and refuses the
// rest, noting each request.
class LimitedMarketClient : public MarketClient
{
public:
    LimitedMarketClient(uint32_t marketId, int limit) : MarketClient(marketId), limit(limit) {}
    bool PlayerSaleRequest(uint32_t itemId, bool stacked) override
    {
        requests.emplace_back(itemId, stacked);
        return static_cast<int>(requests.size()) <= limit;
    }

    int limit;
    std::vector<std::pair<uint32_t, bool>> requests;
};

// The carrying hero with equipment records of its own and the layout records
// of an inventory grid, the equipment boxes and a character window; drawing
// is read back from the headless device.
class CharacterWindowTest : public CarryingHeroTest
{
protected:
    static constexpr const char* kRing = "Records/Test/Ring.dbr";
    static constexpr const char* kHelm = "Records/Test/Helm.dbr";
    static constexpr const char* kOtherHelm = "Records/Test/OtherHelm.dbr";
    static constexpr const char* kBigHelm = "Records/Test/BigHelm.dbr";
    static constexpr const char* kSword = "Records/Test/Sword.dbr";
    static constexpr const char* kHeavySword = "Records/Test/HeavySword.dbr";
    static constexpr const char* kShield = "Records/Test/Shield.dbr";
    // The grid: 128 x 96 at (100, 50).
    static constexpr const char* kGrid = "Records/Test/UI/Grid.dbr";
    // Boxes of 64 x 64 at (500, 100); the hands with fancy frames.
    static constexpr const char* kBox = "Records/Test/UI/Box.dbr";
    static constexpr const char* kRightHand = "Records/Test/UI/RightHand.dbr";
    static constexpr const char* kLeftHand = "Records/Test/UI/LeftHand.dbr";
    static constexpr const char* kWindow = "Records/Test/UI/Character.dbr";
    static constexpr uint32_t kMarket = 7;

    void WriteRecords() override;
    void SetUp() override;
    void TearDown() override;

    // The shapes drawn since the last call.
    std::vector<NullDeviceCall> TakeShapes();
    GraphicsCanvas& Canvas();
    // Fills the bags with pebbles; how many went in.
    int FillBags();
    std::unique_ptr<GraphicsTexture> bigPicture;

    template <typename T>
    T* Merchant(T* client)
    {
        gGameEngine->GetClientServices()->AddMarketClient(std::unique_ptr<MarketClient>(client));
        return client;
    }
};

} // namespace GAME
