// A level's water chunk, and water loading beside the main thread's use of
// the shared types.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Levels/Level.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/Render/Particles/EffectResource.h"
#include "Engine/Render/Particles/EmitterData.h"
#include "Engine/Terrain/Water/WaterLayer.h"
#include "Engine/Terrain/Water/WaterType.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/FakeClock.h"
#include "Support/WaitUntil.h"
#include "Support/WaterFixture.h"
#include "Support/WorldBuilder.h"
#include "Writers/ArzWriter.h"
#include "Writers/EffectFileWriter.h"
#include "Writers/LevelWriter.h"

namespace GAME {
namespace {

// Runs water inside a level: saved and loaded with it, loaded on a second thread, and making a
// splash entity that ends by itself. The region is loaded while the fixture is being constructed,
// so world and build must be declared before it, in that order. The first test passes water
// through the level's bytes, the second reads one set of water bytes into many Water objects that
// share a counted type, and the third drives a fake clock by hand. The world is unloaded before
// the base fixture is torn down, so the level's water goes while the base's set-up still stands.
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
        // A terrain of 17 samples a side has 16 cells, and the water is sized in cells.
        ASSERT_EQ(water->GetSizeX(), 16u);
        WaterLayer* layer = water->AddWaterLayer("Lake", 1.0f);
        ASSERT_NE(layer, nullptr);
        layer->UpdateArea(Vec3(4, 0, 4), 3.0f, true);
        ASSERT_EQ(layer->GetNumBlocks(), 1u);
        // Saved before the source level goes out of scope, so the copy can get its water only from
        // these bytes.
        file = source.SaveToMemory(true);
    }
    Level copy(region);
    ASSERT_TRUE(copy.Load(file.data(), static_cast<uint32_t>(file.size()), false));
    ASSERT_NE(copy.GetWater(), nullptr);
    // Loaded water must be tied to the terrain of its own level; the source's terrain no longer
    // exists.
    EXPECT_EQ(copy.GetWater()->GetTerrain(), copy.GetTerrain());
    ASSERT_NE(copy.GetWater()->GetLayer(0), nullptr);
    EXPECT_EQ(copy.GetWater()->GetLayer(0)->GetNumBlocks(), 1u);
    // The centre of the brush: the mask's value survives, not just the block.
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
    // These are made before the thread starts, because the loader walks this vector and growing it
    // meanwhile could move its elements.
    for (int i = 0; i < kRounds; ++i)
        waters.push_back(MakeWater(18, 18));
    std::atomic<int> loaded{0};
    std::thread loader([&] {
        for (auto& water : waters)
        {
            // Every load needs its own reader, starting at the first byte; the bytes themselves
            // are shared and not written to.
            BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
            loaded += water->Load(reader) ? 1 : 0;
        }
    });
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i)
    {
        // Seven names in turn, created and released in the same pass, keep the set of types
        // changing while the loader brings in Marsh.
        WaterType* own = WaterTypeManager::Get()->CreateWaterType("Pool" + std::to_string(i % 7));
        WaterTypeManager::Get()->GetWaterTypeNames(names);
        WaterTypeManager::Get()->ReleaseWaterType(own);
        // Null until the first load has added the type. The lookup ignores case and takes a
        // reference, which must be given back or the count checked below would be higher than
        // kRounds.
        if (WaterType* marsh = WaterTypeManager::Get()->GetWaterType("marsh"))
            WaterTypeManager::Get()->ReleaseWaterType(marsh);
    }
    loader.join();
    EXPECT_EQ(loaded.load(), kRounds);
    WaterType* marsh = waters[0]->GetLayer(0)->GetWaterType();
    ASSERT_NE(marsh, nullptr);
    // One reference for each loaded layer; asking a layer for its type, as just above, adds none.
    EXPECT_EQ(WaterTypeManager::Get()->GetReferenceCount(marsh), kRounds);
    // Added on the loading thread: its textures come with its first update here.
    EXPECT_FALSE(marsh->HasLoadedResources());
    marsh->Update();
    EXPECT_TRUE(marsh->HasLoadedResources());
    // Dropping the waters gives up the last references, so marsh must not be used after this and
    // the type is asked for by name.
    waters.clear();
    EXPECT_FALSE(WaterTypeManager::Get()->IsWaterType("Marsh"));
}

// A body splash whose effect plays for half a second of game time, in a lake
// of the world: it stays while the effect plays and leaves once it has ended.
TEST_F(WaterLevelTest, ASplashLeavesTheWorldOnceItsEffectHasPlayed)
{
    ObjectManager& objects = *ObjectManager::Get();
    EffectEmitter splash = DefaultEffectEmitter("splash");
    splash.curves[EmitterData::kRadiusCurve].domain = 0.5f;
    WriteData("Effects/splash.pfx", WriteEffectFile({splash}));
    ArzWriter records;
    // The splash is found in steps: the interaction record names an effect record, which names the
    // class to create and the effect file to play.
    records.AddRecord("records\\watertype\\waterinteraction.dbr",
                      ArzRecord(records).Strings("BodySplashEffect", {"fx\\body.dbr"}));
    records.AddRecord("fx\\body.dbr", ArzRecord(records)
                                          .Strings("Class", {"EffectEntity"})
                                          .Strings("effectFile", {"Effects/splash.pfx"}));
    const std::vector<uint8_t> archiveBytes = records.Build();
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(archiveBytes.data(), static_cast<uint32_t>(archiveBytes.size()), false));
    // The depot is given the address of a local archive, so it has to be reset before the test
    // ends.
    objects.GetTableDepot().SetDatabaseArchive(&archive);
    objects.ClearCache();

    FakeClock clock;
    ResetTimeSystem();
    InitializeTimeSystem();
    UnpauseGameTime();
    World::SetCurrent(&world);
    WaterTypeManager::Get()->CreateWaterType("Lake");
    // The region's own level, not a separate one as in the file test, so the splash enters the
    // world.
    Level& level = *region->GetLevelPtr();
    level.NewTerrain(17, 17);
    Water* water = level.NewWater();
    ASSERT_NE(water, nullptr);
    WaterLayer* layer = water->AddWaterLayer("Lake", 1.0f);
    ASSERT_NE(layer, nullptr);
    layer->UpdateArea(Vec3(8, 1, 8), 20.0f, true);

    auto splashes = [&] {
        std::vector<Entity*> all;
        level.GetEntities(all, EntityListAll);
        std::vector<EffectEntity*> found;
        for (Entity* entity : all)
            if (auto* effect = DynamicCast<EffectEntity>(entity))
                found.push_back(effect);
        return found;
    };
    water->CreateRipple(Vec3(8, 0.5f, 8), 1.0f, 0.5f, SplashType(3));
    std::vector<EffectEntity*> made = splashes();
    ASSERT_EQ(made.size(), 1u);
    EffectEntity* entity = made[0];
    // Kept because the pointer is dead once pending objects are destroyed; the last lookup goes by
    // id.
    const uint32_t id = entity->GetObjectId();
    EXPECT_EQ(entity->GetRegion(), region);
    ASSERT_TRUE(entity->PreLoad(Entity::kForcePreLoad, true));
    // Without this wait, updates could be counted before the effect has anything to play.
    ASSERT_TRUE(WaitUntil([&] { return entity->GetResource()->GetIsReadyToUse(); }));

    int updates = 0;
    // At 100 ms a step, a half-second effect needs five steps, and up to two more are allowed. The
    // limit of 50 ends the loop if the splash never leaves.
    while (!splashes().empty() && updates < 50)
    {
        clock.Advance(100);
        UpdateTime();
        entity->Update(100);
        ++updates;
    }
    EXPECT_GE(updates, 5) << "not before its effect has played";
    EXPECT_LE(updates, 7);
    // Leaving the level does not yet destroy the entity, which is why the loop could go on using
    // its pointer. The object goes here.
    objects.DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(objects.GetObject(id), nullptr);

    World::SetCurrent(nullptr);
    objects.GetTableDepot().SetDatabaseArchive(nullptr);
    objects.ClearCache();
}

} // namespace
} // namespace GAME
