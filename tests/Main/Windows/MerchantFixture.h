#pragma once

#include <string>
#include <vector>

#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Items/MarketClient.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Rules/DialogManager.h"
#include "Support/NullCanvas.h"
#include "CharacterWindowFixture.h"

namespace GAME {

// A market whose stock the test chooses: each stocked record becomes an item
// in the sack of its market type, on sale at the record's cost.
class StockedMarketClient : public MarketClient
{
public:
    using MarketClient::MarketClient;

    uint32_t Stock(const std::string& record)
    {
        ItemReplicaInfo description;
        description.baseName = record;
        description.seed = 1;
        QueueStockItem(description);
        Update(0);
        return GetStockEntries().empty() ? 0 : GetStockEntries().back().itemId;
    }
    uint32_t IndexOf(uint32_t itemId) const
    {
        for (const MarketRecordEntry& entry : GetStockEntries())
            if (entry.itemId == itemId)
                return entry.index;
        return ~0u;
    }
};

// The carrying hero with 1000 gold before merchants of the test's records: a
// mage merchant, priced goods of three market types, a merchant grid at
// (100, 50) whose fails-requirements keys are green 1 and blue 0, and a
// merchant window laid out from records.
class MerchantTest : public CharacterWindowTest
{
protected:
    static constexpr const char* kCheapStone = "Records/Test/CheapStone.dbr";
    static constexpr const char* kDearStone = "Records/Test/DearStone.dbr";
    static constexpr const char* kBlade = "Records/Test/Blade.dbr";
    static constexpr const char* kHeavyBlade = "Records/Test/HeavyBlade.dbr";
    static constexpr const char* kCap = "Records/Test/Cap.dbr";
    static constexpr const char* kMageMerchant = "Records/Test/MageMerchant.dbr";
    static constexpr const char* kMeleeMerchant = "Records/Test/MeleeMerchant.dbr";
    static constexpr const char* kMarketGrid = "Records/Test/UI/MarketGrid.dbr";
    static constexpr const char* kMarketWindow = "Records/Test/UI/MarketWindow.dbr";
    static constexpr const char* kMarketBase = "Records/Test/UI/MarketBase.dbr";
    static constexpr uint32_t kMoney = 1000;
    const Color kShade{0.1f, 0.2f, 0.3f, 0.4f};

    void WriteRecords() override
    {
        CharacterWindowTest::WriteRecords();
        const std::string common = "Common";
        records.Record(kCheapStone, {{"Class", BitmapItem::RecordClass()}, {"itemCost", std::vector<int32_t>{100}}});
        records.Record(kDearStone, {{"Class", BitmapItem::RecordClass()}, {"itemCost", std::vector<int32_t>{5000}}});
        records.Record(kBlade, {{"Class", std::string("PicturedSword")}, {"itemClassification", common},
                                {"itemCost", std::vector<int32_t>{200}}});
        records.Record(kHeavyBlade, {{"Class", std::string("PicturedSword")}, {"itemClassification", common},
                                     {"levelRequirement", int32_t{40}}, {"itemCost", std::vector<int32_t>{50}}});
        records.Record(kCap, {{"Class", std::string("PicturedHelm")}, {"itemClassification", common},
                              {"itemCost", std::vector<int32_t>{80}}});
        records.Record(kMageMerchant, {{"Class", std::string("NpcMerchant")}, {"merchantType", std::string("Mage")}});
        records.Record(kMeleeMerchant, {{"Class", std::string("NpcMerchant")}, {"merchantType", std::string("Melee")}});
        records.Record(kMarketGrid, {{"inventoryX", 100}, {"inventoryY", 50}, {"inventoryXSize", 256},
                                     {"inventoryYSize", 448}, {"backgroundShadeColorRed", 0.1f},
                                     {"backgroundShadeColorGreen", 0.2f}, {"backgroundShadeColorBlue", 0.3f},
                                     {"backgroundShadeColorAlpha", 0.4f}, {"failsRequirementsColorRed", 0.9f},
                                     {"failsRequirementsColorGreen", 1.0f}, {"failsRequirementsColorBlue", 0.0f},
                                     {"failsRequirementsColorAlpha", 0.7f}});
        // A window of 400 x 560 at (0, 0) with its background over all of it.
        records.Record(kMarketBase, {{"bitmapPositionX", 0}, {"bitmapPositionY", 0}});
        std::vector<GameRecordWriter::Field> window = {
            {"windowDefaultX", 0}, {"windowDefaultY", 0}, {"windowDefaultExtentX", 400},
            {"windowDefaultExtentY", 560}, {"marketBaseBitmap", std::string(kMarketBase)},
            {"marketGrid", std::string(kMarketGrid)}};
        for (int heading = 0; heading < 3; ++heading) {
            const std::string name = "Records/Test/UI/Heading" + std::to_string(heading) + ".dbr";
            records.Record(name, {{"bitmapPositionX", 10 + 100 * heading}, {"bitmapPositionY", 10}});
            const char* keys[3] = {"marketHeadingGeneric", "marketHeadingMage", "marketHeadingMelee"};
            window.push_back({keys[heading], name});
        }
        records.Record(kMarketWindow, window);
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CharacterWindowTest::SetUp());
        hero->AddMoney(kMoney);
    }

    void TearDown() override
    {
        Cursor().SetCursorHandler(nullptr);
        CharacterWindowTest::TearDown();
    }

    // A merchant of the record with a stocked market of its own.
    StockedMarketClient* MakeMerchant(const char* record, uint32_t* merchantId)
    {
        auto* merchant = ObjectManager::Get()->CreateObjectFromFile<NpcMerchant>(record);
        EXPECT_NE(merchant, nullptr) << record;
        *merchantId = merchant != nullptr ? merchant->GetObjectId() : 0;
        return Merchant(new StockedMarketClient(*merchantId));
    }

    // The centre of the item's cells on the screen, for a grid at (100, 50).
    static Vec2 PointOf(const InventorySack& sack, uint32_t itemId)
    {
        const Rect& place = sack.GetInventory().at(itemId);
        return Vec2(100.0f + place.x + kCell / 2, 50.0f + place.y + kCell / 2);
    }

    int Dialogs() { return gGameEngine->GetDialogManager().GetNumDialog(); }

    // The colours of the shapes drawn since the last call.
    std::vector<Color> Fills()
    {
        std::vector<Color> fills;
        for (const NullDeviceCall& call : TakeShapes())
            fills.push_back(ColorOf(call));
        return fills;
    }
};

} // namespace GAME
