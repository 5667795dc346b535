/*
 * Builds level files in memory with LevelWriter, loads them into a Level and checks the entities,
 * ground and layers that come out, then saves levels and loads them again. A file is a 4-byte
 * header, three letters and a version, followed by chunks that each carry an id and a length. Two
 * outcomes are kept apart: damaged or cut content is skipped and the load succeeds, while a bad
 * header or a ground object that does not load fails it. Entities are BoxProbe objects where
 * possible, whose payload shows which stored data reached them.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/Level.h"
#include "Engine/Render/Effects/Billboard.h"
#include "Engine/Display/DirtyRect.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Terrain/Water/Water.h"
#include "LevelsFixture.h"
#include "Writers/LevelWriter.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

// One such component in an axis is enough to make a placement unusable.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Coords At(float x, float y, float z)
{
    return Coords::FromOrigin(Vec3(x, y, z));
}

// Writes the text in the form a BoxProbe reads back into its payload field.
std::vector<uint8_t> Payload(const std::string& text)
{
    BinaryWriter writer(16u);
    writer.WriteString(text);
    return writer.GetBytes();
}

// The chunk ids of a level file in order, with their lengths.
std::vector<std::pair<uint32_t, uint32_t>> ChunksOf(const std::vector<uint8_t>& file)
{
    std::vector<std::pair<uint32_t, uint32_t>> chunks;
    BinaryReader reader(file.data(), static_cast<uint32_t>(file.size()));
    // Steps over the three letters and the version byte.
    reader.Skip(4);
    // A chunk header is two 32-bit words, so fewer than 8 bytes left cannot start another chunk.
    while (reader.GetRemaining() >= 8)
    {
        const uint32_t id = reader.ReadUInt32();
        const uint32_t length = reader.ReadUInt32();
        chunks.emplace_back(id, length);
        // The length does not count the header, so this lands on the next id; an empty chunk has
        // length 0 and moves nothing.
        reader.Skip(length);
    }
    return chunks;
}

class LevelFileTest : public LevelsFixture
{
protected:
    bool LoadLevel(Level& level, const std::vector<uint8_t>& bytes, bool restoring = false)
    {
        return level.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), restoring);
    }

    // The result of the cast is kept even when it is null, so the size equals the number of
    // entities and a wrong class shows up as a null entry.
    std::vector<BoxProbe*> Probes(const Level& level)
    {
        std::vector<Entity*> all;
        level.GetEntities(all, EntityListAll);
        std::vector<BoxProbe*> probes;
        for (Entity* entity : all)
            probes.push_back(DynamicCast<BoxProbe>(entity));
        return probes;
    }
};

TEST_F(LevelFileTest, ReadsEveryVersionWithItsGroundAndIdRules)
{
    // Three rows of three samples, with the height at (x, z) being 3 * z + x.
    const std::vector<float> heights = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    struct Case
    {
        uint8_t version;
        bool withTerrain;
        bool idsKept;
    };
    // Version 10 is tried without a terrain. Stored ids are dropped in 10 and 11 and kept from 12
    // on.
    const Case cases[] = {{10, false, false}, {11, true, false}, {12, true, true}, {13, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.version));
        LevelWriter writer(c.version);
        writer.Entities({"records/box.dbr"}, {{0, At(1, 0, 1), true, UniqueId(1, 2, 3, 4)},
                                              {0, At(2, 0, 2), false, UniqueId()}});
        if (c.withTerrain)
            writer.Ground(Level::kGroundRunTimeTerrain, LevelWriter::RunTimeTerrain(3, 3, heights));
        else
            writer.Chunk(Level::kChunkGround, {}); // no ground at all
        Level level(region);
        ASSERT_TRUE(LoadLevel(level, writer.Build()));
        EXPECT_TRUE(level.IsLoaded());
        EXPECT_EQ(level.GetEntityCount(), 2);
        const auto probes = Probes(level);
        ASSERT_EQ(probes.size(), 2u);
        // One of the two entities is stored with an id, so the count is 1 where ids are kept and 0
        // where they are not.
        int withIds = 0;
        for (BoxProbe* probe : probes)
        {
            ASSERT_NE(probe, nullptr);
            EXPECT_EQ(probe->GetRegion(), region);
            EXPECT_EQ(probe->addedToLevel, 0); // only at post-load step 2
            withIds += probe->HasUniqueID() ? 1 : 0;
        }
        EXPECT_EQ(withIds, c.idsKept ? 1 : 0);
        EXPECT_EQ(level.GetTerrain() != nullptr, c.withTerrain);
        EXPECT_EQ(level.GetEditableTerrain(), nullptr);
        if (c.withTerrain)
        {
            // Halfway between the samples at (1, 1) and (2, 1), whose heights are 4 and 5.
            EXPECT_FLOAT_EQ(level.GetGroundHeight(1.5f, 1.0f), 4.5f);
            // Layers have one cell for each gap between samples, so 3 samples give a width of 2.
            EXPECT_EQ(level.GetSectorLayers().GetWidth(), 2u);
        }
        // Unloaded here because the level goes out of scope at the end of each round.
        level.Unload(false);
    }
}

TEST_F(LevelFileTest, DamagedContentIsSkippedAndTheRestKept)
{
    Coords notFinite = At(1, 0, 1);
    notFinite.yAxis.y = kNaN;
    LevelWriter writer(13);
    // The length in its header lets the reader step over a chunk it does not know.
    writer.Chunk(77, {1, 2, 3}); // unknown chunk
    writer.Entities({"records/box.dbr", "records/missing.dbr"},
                    {{0, At(1, 0, 1), false, {}},       // 0: kept
                     {1, At(2, 0, 2), false, {}},       // 1: unknown record
                     {0, notFinite, true, UniqueId(9, 9, 9, 9)}, // 2: skipped, id read past
                     {7, At(3, 0, 3), false, {}},       // 3: name index outside the table
                     {0, At(4, 0, 4), false, {}}});     // 4: kept
    // The index is the entity's place in the stored list, not among those created. Entity 4 is
    // only the second one made but must still get "last", so skipped entities have to hold their
    // places. Data for the empty slot 1 and for 9, past the end, is passed over.
    writer.EntityData({{0, Payload("first")}, {1, Payload("empty slot")}, {9, Payload("beyond")},
                       {4, Payload("last")}});
    writer.Ground(5, {1, 2, 3, 4}); // unknown kind: no ground
    Level level(region);
    ASSERT_TRUE(LoadLevel(level, writer.Build()));
    const auto probes = Probes(level);
    ASSERT_EQ(probes.size(), 2u);
    std::vector<std::string> payloads;
    for (BoxProbe* probe : probes)
        payloads.push_back(probe->payload);
    // Sorted because entities are not listed in file order.
    std::sort(payloads.begin(), payloads.end());
    EXPECT_EQ(payloads, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(level.GetTerrain(), nullptr);
    level.Unload(false);
}

TEST_F(LevelFileTest, EditorModePutsAPlaceholderForAMissingRecord)
{
    Engine engine;
    // The global points at a local engine, so it has to be reset before this function returns.
    gEngine = &engine;
    engine.SetEditorMode(true);
    LevelWriter writer(13);
    // Two ways to lack a record: index 0 names one that does not exist, and index 3 lies outside
    // the one-entry name table. Both must give a placeholder.
    writer.Entities({"records/missing.dbr"}, {{0, At(5, 0, 5), false, {}}, {3, At(6, 0, 6), false, {}}});
    Level level(region);
    ASSERT_TRUE(LoadLevel(level, writer.Build()));
    std::vector<Entity*> all;
    level.GetEntities(all, EntityListAll);
    ASSERT_EQ(all.size(), 2u);
    for (Entity* entity : all)
    {
        auto* placeholder = DynamicCast<Billboard>(entity);
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->GetTextureFileName(), "System/Textures/MissingRecord.tex");
        EXPECT_EQ(placeholder->GetOffsetFromOrigin(), Vec3(0, 1.5f, 0));
    }
    EXPECT_STREQ(all[1]->GetObjectName(), "records/missing.dbr"); // the newest comes first
    level.Unload(false);
    // Objects still waiting to be destroyed go while the engine exists and the global points to
    // it.
    Objects().DestroyPendingObjects(ObjectManager::kNoLimit);
    gEngine = nullptr;
}

TEST_F(LevelFileTest, CutFilesKeepWhatCameBeforeAndBadHeadersFail)
{
    LevelWriter writer(13);
    writer.Entities({"records/box.dbr"}, {{0, At(1, 0, 1), false, {}}});
    writer.EntityData({{0, Payload("data")}});
    const std::vector<uint8_t> whole = writer.Build();
    const auto chunks = ChunksOf(whole);
    // The 4-byte file header, the 8-byte chunk header and the body of chunk 5, which holds the
    // entities; chunk 20 with their data starts here.
    const std::size_t firstChunkEnd = 4 + 8 + chunks[0].second;

    struct Case
    {
        const char* what;
        std::size_t keep;
        int entities;
        std::string payload;
    };
    // Losing part of chunk 20 costs the entity its payload but not its existence, whether the cut
    // falls in the body or leaves 5 of the 8 header bytes. A cut inside chunk 5 costs the only
    // entity, and a bare header is still a valid, empty level.
    const Case cases[] = {
        {"whole", whole.size(), 1, "data"},
        {"cut inside chunk 20", whole.size() - 3, 1, ""},
        {"cut inside chunk 20's header", firstChunkEnd + 5, 1, ""},
        {"cut inside chunk 5", firstChunkEnd - 10, 0, ""},
        {"header only", 4, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Level level(region);
        const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.keep));
        ASSERT_TRUE(LoadLevel(level, bytes));
        const auto probes = Probes(level);
        ASSERT_EQ(static_cast<int>(probes.size()), c.entities);
        if (!probes.empty())
        {
            EXPECT_EQ(probes[0]->payload, c.payload);
        }
        level.Unload(false);
    }

    struct Bad
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> v9 = whole, v15 = whole;
    // Byte 3 is the version. 9 and 15 lie just outside the versions 10 to 14 that load in these
    // tests.
    v9[3] = 9;
    v15[3] = 15;
    const Bad bad[] = {{"magic", LevelWriter(13).Build("LVX")}, {"version 9", v9}, {"version 15", v15},
                       {"too short", {'L', 'V'}}};
    for (const Bad& b : bad)
    {
        Level level(region);
        EXPECT_FALSE(LoadLevel(level, b.bytes)) << b.what;
        EXPECT_FALSE(level.IsLoaded()) << b.what;
    }
    Level level(region);
    // A null buffer must be refused even though the size claims 10 bytes.
    EXPECT_FALSE(level.Load(nullptr, 10, false));

    // A ground object that does not load fails the whole load and is not
    // kept: the editable terrain's own form is not read yet, a run-time
    // terrain of 4 by 4 samples is refused (3 is no power of two), and so is
    // a grid of version 3.
    struct Ground
    {
        uint32_t kind;
        std::vector<uint8_t> body;
    };
    const Ground grounds[] = {{Level::kGroundTerrain, {0, 0, 0, 0}},
                              {Level::kGroundRunTimeTerrain, LevelWriter::RunTimeTerrain(4, 4, std::vector<float>(16))},
                              {Level::kGroundRunTimeTerrain, {1, 0, 0, 0}},
                              {Level::kGroundGrid, {3, 0, 0, 0}}};
    for (const Ground& g : grounds)
    {
        LevelWriter broken(13);
        broken.Ground(g.kind, g.body);
        // A valid entity chunk does not rescue the load: the failed ground decides the result.
        broken.Entities({"records/box.dbr"}, {{0, At(1, 0, 1), false, {}}});
        Level failed(region);
        EXPECT_FALSE(LoadLevel(failed, broken.Build()));
        EXPECT_FALSE(failed.IsLoaded());
        // The failed load must leave no half-built space, terrain or grid behind.
        EXPECT_EQ(failed.GetSpace(), nullptr);
        EXPECT_EQ(failed.GetTerrain(), nullptr);
        EXPECT_EQ(failed.GetGridRegion(), nullptr);
    }
}

TEST_F(LevelFileTest, SaveLoadRoundTripKeepsEverything)
{
    Level source(region);
    // 5 by 9 samples leave 4 and 8 gaps, both powers of two, as the run-time form requires.
    source.NewTerrain(5, 9);
    source.GetEditableTerrain()->SetBaseHeight(2, 3, 7.5f);
    // The rectangle covers the changed sample and must be queued before ProcessDirtyRects, which
    // works through what is waiting.
    source.GetEditableTerrain()->AddDirtyRect(DirtyRect(2, 3, 1, 1));
    source.GetEditableTerrain()->ProcessDirtyRects();
    source.NewWater();
    source.GetSectorLayers().PrimeForEdit(0, UniqueId(5, 6, 7, 8));
    source.GetSectorLayers().Edit(1, 2, true);
    BoxProbe* a = NewProbe(Vec3());
    a->payload = "alpha";
    a->SetUniqueID(UniqueId(11, 12, 13, 14));
    BoxProbe* b = NewProbe(Vec3());
    source.AddEntity(a, At(1, 2, 3));
    // A quarter turn about the y axis, so that a save which kept only the origin, or mixed up the
    // axes, would be noticed.
    source.AddEntity(b, Coords(Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(3, 0, 7)));

    // The argument chooses the run-time form of the terrain; passing false keeps the editable
    // form.
    const std::vector<uint8_t> file = source.SaveToMemory(true);
    const auto chunks = ChunksOf(file);
    std::vector<uint32_t> order;
    for (const auto& [id, length] : chunks)
        order.push_back(id);
    // Entities come first and their data in chunk 20 follows them, since that data refers to
    // entities by index; the ground is chunk 6.
    EXPECT_EQ(order, (std::vector<uint32_t>{5, 20, 6, 9, 23}));
    // Saving writes version 14, whatever older versions can be read.
    EXPECT_EQ(file[3], 14);

    Level copy(region);
    ASSERT_TRUE(LoadLevel(copy, file));
    ASSERT_NE(copy.GetTerrain(), nullptr);
    EXPECT_FALSE(copy.GetTerrain()->IsEditable()); // saved in the run-time form
    EXPECT_EQ(copy.GetTerrain()->GetNumYSamples(), 9u);
    EXPECT_FLOAT_EQ(copy.GetGroundHeight(2, 3), 7.5f);
    {
        // The editable form comes back editable, heights and all.
        Level editable(region);
        ASSERT_TRUE(LoadLevel(editable, source.SaveToMemory(false)));
        ASSERT_NE(editable.GetEditableTerrain(), nullptr);
        EXPECT_EQ(editable.GetEditableTerrain()->GetBaseHeight(2, 3), 7.5f);
        EXPECT_FLOAT_EQ(editable.GetGroundHeight(2, 3), 7.5f);
    }
    EXPECT_NE(copy.GetWater(), nullptr);
    EXPECT_EQ(copy.GetSectorLayers().GetTargetId(0, 1, 2), UniqueId(5, 6, 7, 8));
    // Five samples along x give four cells.
    EXPECT_EQ(copy.GetSectorLayers().GetWidth(), 4u);
    const auto probes = Probes(copy);
    ASSERT_EQ(probes.size(), 2u);
    int matched = 0;
    for (BoxProbe* probe : probes)
    {
        const Coords coords = probe->GetCoords().GetRegionCoords();
        EXPECT_STREQ(probe->GetObjectName(), "records/box.dbr");
        // The list order is not relied on; the payload tells which probe this is.
        if (probe->payload == "alpha")
        {
            ++matched;
            EXPECT_EQ(coords.origin, Vec3(1, 2, 3));
            ASSERT_TRUE(probe->HasUniqueID());
            EXPECT_EQ(probe->GetUniqueID(), UniqueId(11, 12, 13, 14));
        }
        else
        {
            ++matched;
            EXPECT_EQ(coords.xAxis, Vec3(0, 0, -1));
            EXPECT_EQ(coords.origin, Vec3(3, 0, 7));
            // Saving and loading must not give an id to an entity that had none.
            EXPECT_FALSE(probe->HasUniqueID());
        }
    }
    EXPECT_EQ(matched, 2);

    // A run-time terrain is not written again: its chunk 6 is empty, and
    // reading that empty chunk still reads the chunks after it.
    const auto again = ChunksOf(copy.SaveToMemory(false));
    // Guards the access to the third entry below.
    ASSERT_GE(again.size(), 3u);
    EXPECT_EQ(again[2], (std::pair<uint32_t, uint32_t>{6, 0}));
    Level third(region);
    ASSERT_TRUE(LoadLevel(third, copy.SaveToMemory(false)));
    EXPECT_EQ(third.GetSectorLayers().GetTargetId(0, 1, 2), UniqueId(5, 6, 7, 8));

    // The last part goes through real files, using the path forms of Save and Load instead of
    // memory.
    TempFolder folder;
    EXPECT_TRUE(copy.Save(folder.Path("saved.lvl"), false));
    Level fromFile(region);
    EXPECT_TRUE(fromFile.Load(folder.Path("saved.lvl"), false));
    EXPECT_EQ(fromFile.GetEntityCount(), 2);
    // A path that cannot be written is a failed save.
    EXPECT_FALSE(copy.Save(folder.Root().string(), false));
    EXPECT_FALSE(fromFile.Load(folder.Path("absent.lvl"), false));
    // These levels share one region and still hold their entities, so they are unloaded before
    // they go out of scope.
    for (Level* level : {&source, &copy, &third, &fromFile})
        level->Unload(false);
}

} // namespace
} // namespace GAME
