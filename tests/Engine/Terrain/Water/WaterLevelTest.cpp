// A level's water chunk, and water loading beside the main thread's use of
// the shared types.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Levels/Level.h"
#include "Engine/Terrain/Water/WaterLayer.h"
#include "Engine/Terrain/Water/WaterType.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"
#include "Engine/World/World.h"
#include "Support/WaterFixture.h"
#include "Support/WorldBuilder.h"
#include "Writers/LevelWriter.h"

namespace GAME {
namespace {

class WaterLevelTest : public WaterFixture
{
protected:
    void TearDown() override
    {
        world.Unload();
        WaterFixture::TearDown();
    }

    World world;
    WorldBuilder build{world};
    Region* region = build.Loaded("lake", IntVec3());
};

TEST_F(WaterLevelTest, ALevelKeepsItsWaterThroughItsFile)
{
    WaterTypeManager::Get()->CreateWaterType("Lake");
    std::vector<uint8_t> file;
    {
        Level source(region);
        source.NewTerrain(17, 17);
        Water* water = source.NewWater();
        ASSERT_EQ(water->GetSizeX(), 16u);
        WaterLayer* layer = water->AddWaterLayer("Lake", 1.0f);
        ASSERT_NE(layer, nullptr);
        layer->UpdateArea(Vec3(4, 0, 4), 3.0f, true);
        ASSERT_EQ(layer->GetNumBlocks(), 1u);
        file = source.SaveToMemory(true);
    }
    Level copy(region);
    ASSERT_TRUE(copy.Load(file.data(), static_cast<uint32_t>(file.size()), false));
    ASSERT_NE(copy.GetWater(), nullptr);
    EXPECT_EQ(copy.GetWater()->GetTerrain(), copy.GetTerrain());
    ASSERT_NE(copy.GetWater()->GetLayer(0), nullptr);
    EXPECT_EQ(copy.GetWater()->GetLayer(0)->GetNumBlocks(), 1u);
    EXPECT_EQ(copy.GetWater()->GetLayer(0)->GetBlock(0, 0)->GetMask(4, 4), 255);

    // A damaged water chunk leaves the level loaded, with empty water.
    LevelWriter broken(13);
    broken.Entities({}, {});
    broken.Chunk(Level::kChunkWater, {0xA9, 0xCB, 0xED, 0xFE, 2, 0, 0, 0, 9});
    const std::vector<uint8_t> bytes = broken.Build();
    Level damaged(region);
    EXPECT_TRUE(damaged.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    ASSERT_NE(damaged.GetWater(), nullptr);
    EXPECT_EQ(damaged.GetWater()->GetNumLayers(), 0u);
}

TEST_F(WaterLevelTest, WaterLoadsOnAnotherThreadWhileTheMainThreadUsesTheTypes)
{
    WaterWriter::Data data;
    WaterWriter::Type type;
    type.name = "Marsh";
    data.types = {type};
    WaterWriter::Layer layer;
    layer.type = "Marsh";
    layer.height = 1.0f;
    layer.sizeX = layer.sizeZ = 18.0f;
    layer.blocks = {WaterWriter::FilledBlock(0)};
    data.layers = {layer};
    const std::vector<uint8_t> bytes = WaterWriter::WaterData(data);

    constexpr int kRounds = 20;
    std::vector<std::unique_ptr<Water>> waters;
    for (int i = 0; i < kRounds; ++i)
        waters.push_back(MakeWater(18, 18));
    std::atomic<int> loaded{0};
    std::thread loader([&] {
        for (auto& water : waters)
        {
            BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
            loaded += water->Load(reader) ? 1 : 0;
        }
    });
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i)
    {
        WaterType* own = WaterTypeManager::Get()->CreateWaterType("Pool" + std::to_string(i % 7));
        WaterTypeManager::Get()->GetWaterTypeNames(names);
        WaterTypeManager::Get()->ReleaseWaterType(own);
        if (WaterType* marsh = WaterTypeManager::Get()->GetWaterType("marsh"))
            WaterTypeManager::Get()->ReleaseWaterType(marsh);
    }
    loader.join();
    EXPECT_EQ(loaded.load(), kRounds);
    WaterType* marsh = waters[0]->GetLayer(0)->GetWaterType();
    ASSERT_NE(marsh, nullptr);
    EXPECT_EQ(WaterTypeManager::Get()->GetReferenceCount(marsh), kRounds);
    // Added on the loading thread: its textures come with its first update here.
    EXPECT_FALSE(marsh->HasLoadedResources());
    marsh->Update();
    EXPECT_TRUE(marsh->HasLoadedResources());
    waters.clear();
    EXPECT_FALSE(WaterTypeManager::Get()->IsWaterType("Marsh"));
}

} // namespace
} // namespace GAME
