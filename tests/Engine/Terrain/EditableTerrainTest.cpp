/*
 * Tests the editable ground from its creation through edits of layers, heights and passability to
 * its two saved forms, and compares it with the run-time ground read from them. The rule that
 * packs layer visibility into bits is tested first, on small maps without a terrain. Saved turns a
 * Terrain into bytes, which are then measured with WordAt or read back through a BinaryReader into
 * a Terrain or a TerrainRT. Other tests build the bytes with TerrainWriter, so that loading is
 * checked apart from the terrain's own saving. Opacity edits reach the layer visibility only after
 * their dirty rectangles are queued and processed.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/Object.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainLayerFlags.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Terrain/TerrainType.h"
#include "Support/TerrainGroundFixture.h"
#include "Writers/TerrainWriter.h"

namespace GAME {
namespace {

// Words follow strings of varying length and may be unaligned, hence the memcpy rather than a
// cast. It reads in the host's byte order, and the caller has to make sure that four bytes remain
// at that place.
uint32_t WordAt(const std::vector<uint8_t>& bytes, std::size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// The default is the form Terrain::Load reads; with runTime set it is the one TerrainRT::Load
// reads. The ground of 257 x 257 samples takes about 1.7 MB, well inside the 4 MiB set aside.
std::vector<uint8_t> Saved(const Terrain& terrain, bool runTime = false)
{
    // Room for the largest ground here: the writer grows a few bytes at a
    // time, and each growth copies the whole buffer.
    BinaryWriter writer(4u << 20);
    if (runTime)
        terrain.SaveRunTimeFormat(writer);
    else
        terrain.Save(writer);
    return writer.GetBytes();
}

// --- the run-time flag rule, on visibility maps of a 3 x 3 sample grid (2 x 2 cells) ---

std::vector<uint8_t> Flags(const std::vector<std::vector<uint32_t>>& maps)
{
    // The source holds bare pointers into the caller's maps. That is enough because the flags are
    // computed before this function returns.
    LayerFlagSource source;
    source.numX = source.numY = 3;
    for (const std::vector<uint32_t>& map : maps)
        source.visibility.push_back(map.data());
    return ComputeRunTimeLayerFlags(source);
}

// Bit 0 marks the sample as visible and layer n has bit n + 1. Seven layers and that bit fill one
// byte exactly; an eighth layer needs bit 8, the lowest of a second byte. With no layers there is
// still one byte for the visible bit.
TEST(RunTimeLayerFlags, BytesPerSampleAndBitPlacesFollowTheLayerCount)
{
    const std::vector<uint32_t> partial(4, LayerPartial);
    const struct
    {
        std::size_t layers;
        std::size_t bytesPerSample;
        std::vector<uint8_t> firstSample;
    } cases[] = {
        {0, 1, {0x01}},
        {7, 1, {0xFF}},
        {8, 2, {0xFF, 0x01}},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> flags = Flags(std::vector<std::vector<uint32_t>>(c.layers, partial));
        // A grid of 3 x 3 samples has nine entries, however few cells lie between them.
        ASSERT_EQ(flags.size(), 9 * c.bytesPerSample) << c.layers;
        EXPECT_EQ(std::vector<uint8_t>(flags.begin(), flags.begin() + static_cast<long>(c.bytesPerSample)),
                  c.firstSample)
            << c.layers;
    }
}

TEST(RunTimeLayerFlags, AnOpaqueLayerClearsTheBitsBelowIt)
{
    const std::vector<uint32_t> partial(4, LayerPartial), opaque(4, LayerOpaque), hidden(4, LayerHidden),
        transparent(4, LayerTransparent);
    // Read the expected bits as 0x01 for visible, 0x02 for layer 0, 0x04 for layer 1 and 0x08 for
    // layer 2. In the last case the opaque layer 1 clears layer 0 and the transparent layer 2 sets
    // nothing, which leaves 0x01 + 0x04 = 0x05.
    const struct
    {
        std::vector<std::vector<uint32_t>> maps;
        uint8_t bits;
    } cases[] = {
        {{partial, partial, opaque}, 0x09},     // layers 0 and 1 cleared, layer 2 and visible
        {{opaque, partial, partial}, 0x0F},     // nothing above the opaque one is cleared
        {{hidden, transparent, partial}, 0x09}, // only Partial and Opaque set bits
        {{partial, opaque, transparent}, 0x05},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Flags(c.maps)[0], c.bits) << int(c.bits);
    // Across bytes: an opaque layer 8 clears layers 0 to 6 in the first byte.
    std::vector<std::vector<uint32_t>> nine(9, partial);
    nine[8] = opaque;
    const std::vector<uint8_t> flags = Flags(nine);
    EXPECT_EQ(flags[0], 0x01);
    // Layer 8 has bit 9, which is 0x02 in the second byte. Layer 7 would be 0x01 there, and it is
    // cleared as well.
    EXPECT_EQ(flags[1], 0x02);
}

TEST(RunTimeLayerFlags, TheLastRowAndColumnTakeTheLastCells)
{
    // Cells (x, z): only cell (1, 1) shows the layer.
    const std::vector<uint32_t> map = {LayerHidden, LayerHidden, LayerHidden, LayerPartial};
    const std::vector<uint8_t> flags = Flags({map});
    // A sample takes the cell that starts at it, held to the last cell in each direction. Samples
    // (1, 1), (2, 1), (1, 2) and (2, 2) therefore all read cell (1, 1), at indices 4, 5, 7 and 8.
    const std::vector<uint8_t> expected = {0x01, 0x01, 0x01, 0x01, 0x03, 0x03, 0x01, 0x03, 0x03};
    EXPECT_EQ(flags, expected);
}

// --- the terrain itself ---

class EditableTerrainTest : public TerrainGroundFixture
{
};

TEST_F(EditableTerrainTest, NewRefusesSidesTheSavedFormCannotHold)
{
    // Sides of 12 and 3 cells are refused, powers of two and zero are taken, and 8192 is refused
    // although it is a power of two.
    const struct
    {
        uint32_t cellsX;
        uint32_t cellsY;
        bool made;
    } cases[] = {{16, 16, true}, {0, 0, true}, {1, 32, true}, {12, 16, false}, {16, 3, false}, {8192, 8192, false}};
    for (const auto& c : cases)
    {
        Terrain terrain(nullptr);
        EXPECT_EQ(terrain.New(c.cellsX, c.cellsY), c.made) << c.cellsX << " x " << c.cellsY;
        // There is one sample more than cells, so even a ground of no cells has one. A refused
        // call leaves the terrain without samples.
        EXPECT_EQ(terrain.GetNumXSamples(), c.made ? c.cellsX + 1 : 0u);
    }
}

TEST_F(EditableTerrainTest, ThreeLayersOn257SamplesSaveOpacitiesForTheUpperTwo)
{
    Terrain& ground = New(256);
    for (const char* type : {kBareType, kBladedType, kTallType})
        ASSERT_TRUE(ground.AddLayer(type));
    const std::vector<uint8_t> bytes = Saved(ground);
    ASSERT_EQ(WordAt(bytes, 8), 3u);
    // Twelve bytes come first: two side counts and, at offset 8, the number of layers.
    std::size_t at = 12;
    for (int layer = 0; layer < 3; ++layer)
    {
        // A layer is a four-byte length and its type name. Those above the base add one opacity
        // byte for each of the 256 x 256 cells; the base has none to save.
        at += 4 + WordAt(bytes, at);
        if (layer > 0)
            at += 65536;
    }
    const std::size_t samples = 257 * 257;
    // After the layers come 8 and then 12 bytes for each sample, and 4 bytes for each cell.
    EXPECT_EQ(bytes.size(), at + samples * 8 + samples * 12 + 65536 * 4);
}

TEST_F(EditableTerrainTest, LoadReadsWhatTheFormSaysAndFixesWhatItDoesNotKeep)
{
    TerrainWriter::Editable form;
    form.numX = form.numY = 3;
    form.layerTypes = {std::string("\\") + kBareType, "missing.dbr", kBladedType};
    // Two sets for three layers, since the base has none: the nines belong to the missing record
    // and the second set to the bladed type.
    form.opacities = {std::vector<uint8_t>(4, 9), {0, 50, 100, 255}};
    form.heights = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    form.invisible.assign(9, 1);
    form.offsets.assign(9, {3.0f, 4.0f, 0.25f});
    form.impassable = {1, 0, 1, 1};
    for (int version : {13, 12})
    {
        const std::vector<uint8_t> bytes = TerrainWriter::EditableTerrain(form);
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        Terrain terrain(nullptr);
        ASSERT_TRUE(terrain.Load(reader, version)) << version;
        // The backslash goes, the missing record's layer is dropped.
        ASSERT_EQ(terrain.GetNumTextureLayers(), 2u);
        // The bladed type has moved down to index 1 with its own opacities. A 9 here would mean
        // that the dropped layer's bytes were taken for it.
        EXPECT_EQ(terrain.GetLayerOpacity(1, 1, 0), 50);
        EXPECT_EQ(terrain.GetHeight(2, 1), 5.0f);
        EXPECT_FALSE(terrain.IsInvisible(1, 1)) << "a saved cut-out comes back with its tile";
        EXPECT_EQ(terrain.GetOffset()[4].offsetWeight, 0.25f);
        // Version 12 reads no flags, whatever follows the offsets.
        EXPECT_EQ(terrain.IsImpassable(0, 0), version >= 13);
        EXPECT_EQ(terrain.IsImpassable(1, 0), false);
    }
}

TEST_F(EditableTerrainTest, BadCountsAndEveryCutFailTheLoad)
{
    TerrainWriter::Editable form;
    form.numX = 256; // not a power of two plus one
    form.numY = 257;
    {
        const std::vector<uint8_t> bytes = TerrainWriter::EditableTerrain(form);
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        Terrain terrain(nullptr);
        EXPECT_FALSE(terrain.Load(reader, 13));
        // Two four-byte counts make 8, so the sides are judged before anything of their size is
        // read.
        EXPECT_EQ(reader.GetPosition(), 8u) << "nothing read past the counts";
    }
    form.numX = form.numY = 3;
    form.layerTypes = {kBareType, kBladedType};
    const std::vector<uint8_t> whole = TerrainWriter::EditableTerrain(form);
    // Each shorter length is tried, from no bytes at all to one byte too few. A failed load has to
    // leave an empty terrain, not the part read so far.
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
    {
        BinaryReader reader(whole.data(), static_cast<uint32_t>(cut));
        Terrain terrain(nullptr);
        ASSERT_FALSE(terrain.Load(reader, 13)) << cut;
        EXPECT_EQ(terrain.GetNumXSamples(), 0u);
        EXPECT_EQ(terrain.GetNumTextureLayers(), 0u);
    }
    // The uncut bytes load, which shows that the failures above came from the cuts and not from
    // the form itself.
    BinaryReader reader(whole.data(), static_cast<uint32_t>(whole.size()));
    Terrain terrain(nullptr);
    EXPECT_TRUE(terrain.Load(reader, 13));
}

TEST_F(EditableTerrainTest, LayersStartOpaqueThenTransparentAndADeletedBaseIsRefilled)
{
    Terrain& ground = New(8);
    ASSERT_TRUE(ground.AddLayer(kBareType));
    ASSERT_FALSE(ground.AddLayer("missing.dbr"));
    ASSERT_TRUE(ground.AddLayer(kBladedType));
    ASSERT_TRUE(ground.AddLayer(kTallType));
    EXPECT_EQ(ground.GetLayerOpacity(0, 3, 3), 255);
    EXPECT_EQ(ground.GetLayerOpacity(1, 3, 3), 0);
    EXPECT_EQ(ground.GetLayerVisibility(0, 3, 3), LayerOpaque);
    EXPECT_EQ(ground.GetLayerVisibility(1, 3, 3), LayerTransparent);
    // Only the row z = 0 gets some opacity. The visibility of a cell also depends on its
    // neighbours, so row 1 has to change with it while row 2 stays as it was.
    for (int x = 0; x < 8; ++x)
        ground.SetLayerOpacity(1, x, 0, 128);
    // The caller queues the cells whose neighbourhood changed.
    ground.AddOpacityDirtyRect(DirtyRect(0, 0, 8, 3));
    ground.ProcessDirtyOpacityRects();
    EXPECT_EQ(ground.GetLayerVisibility(1, 3, 1), LayerPartial) << "a neighbour shows it";
    EXPECT_EQ(ground.GetLayerVisibility(1, 3, 2), LayerTransparent);

    // The type is remembered by pointer before the deletion, to recognise the layer after its
    // index has dropped from 1 to 0.
    const TerrainType* second = ground.GetLayerTerrainType(1u);
    ground.DeleteLayer(0);
    ASSERT_EQ(ground.GetNumTextureLayers(), 2u);
    EXPECT_EQ(ground.GetLayerTerrainType(0u), second);
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(ground.GetLayerOpacity(0, static_cast<unsigned>(x), static_cast<unsigned>(z)), 255);
    // Out-of-range edits do nothing.
    ground.DeleteLayer(7);
    ground.SetLayerOpacity(5, 1, 1, 7);
    ground.SetLayerOpacity(1, -1, 99, 7);
    ground.MoveUpLayer(9);
    EXPECT_EQ(ground.GetNumTextureLayers(), 2u);
}

TEST_F(EditableTerrainTest, PassableFlagsAndTheSlopeRule)
{
    Terrain& ground = New(4);
    // The columns before and after say whether the cell is impassable. A value of 1 makes it
    // passable, 2 makes it impassable and 0 leaves it as it is.
    const struct
    {
        uint8_t value;
        bool before;
        bool after;
    } passable[] = {{0, true, true}, {1, true, false}, {2, false, true}, {0, false, false}};
    for (const auto& c : passable)
    {
        ground.SetPassable(1, 1, c.before ? 2 : 1);
        ground.SetPassable(1, 1, c.value);
        EXPECT_EQ(ground.IsImpassable(1, 1), c.after) << int(c.value);
    }
    // Four cells have indices 0 to 3, so -1 and 4 are both outside. Outside counts as impassable,
    // but not as cut away.
    EXPECT_TRUE(ground.IsImpassable(-1, 0));
    EXPECT_TRUE(ground.IsImpassable(4, 0));
    EXPECT_FALSE(ground.IsInvisible(-1, 0));
    EXPECT_FALSE(ground.IsInvisible(0, 5));

    const struct
    {
        float raised;
        bool steep;
    } slopes[] = {{2.5f, true}, {0.8f, false}};
    for (const auto& c : slopes)
    {
        // Sample (3, 3) is one corner of cell (2, 2). The gentle case comes second on purpose: it
        // shows that the pathing pass also clears the flag which the steep case has set.
        ground.SetBaseHeight(3, 3, c.raised);
        EXPECT_EQ(ground.SlopeImpassable(2, 2), c.steep) << c.raised;
        ground.PathingFirstPass();
        EXPECT_EQ(ground.IsImpassable(2, 2), c.steep) << c.raised;
    }
}

TEST_F(EditableTerrainTest, HeightsAreClampedIntoTheGridBeforeBlending)
{
    Terrain& ground = New(256);
    ground.SetBaseHeight(0, 256, 42.0f);
    ground.SetBaseHeight(1, 256, 7.0f);
    // The point is held to sample (0, 256) and gives its height. Next, halfway between samples 0
    // and 1 of the last row, it is (42 + 7) / 2 = 24.5, with no row beyond to blend with.
    EXPECT_EQ(ground.GetHeightInterpolated(-3.0f, 1000.0f), 42.0f);
    EXPECT_EQ(ground.GetHeightInterpolated(0.5f, 256.0f), 24.5f);
}

TEST_F(EditableTerrainTest, SaveLoadSaveIsByteIdentical)
{
    Terrain& ground = New(16);
    ASSERT_TRUE(ground.AddLayer(kBareType));
    ASSERT_TRUE(ground.AddLayer(kBladedType));
    // Each cell of a diagonal gets its own opacity, 0 to 240 in steps of 16, so that swapped axes
    // or shifted cells would show in the bytes.
    for (int i = 0; i < 16; ++i)
    {
        ground.SetLayerOpacity(1, i, 15 - i, static_cast<uint8_t>(16 * i));
        ground.SetBaseHeight(static_cast<unsigned>(i), 3, 0.5f * static_cast<float>(i));
        ground.SetPassable(i, i, 2);
    }
    const std::vector<uint8_t> first = Saved(ground);
    BinaryReader reader(first.data(), static_cast<uint32_t>(first.size()));
    Terrain copy(nullptr);
    ASSERT_TRUE(copy.Load(reader, 13));
    // Comparing the second save covers all that the form holds, without a getter for each field.
    EXPECT_EQ(Saved(copy), first);
}

// Sample (12, 3) cut away, nothing else: rays meet only cells whose four
// corners are visible, while a cell still collides while its own sample is.
TEST_F(EditableTerrainTest, RaysNeedFourVisibleCornersAndContactsTheCellsOwnSampleOnBothTerrains)
{
    Terrain& editable = New(16);
    editable.SetInvisible(12, 3, true);
    TerrainWriter::RunTime form = TerrainWriter::Heights(17, 17, std::vector<float>(17 * 17, 0.0f));
    form.bits.assign(17 * 17, 1);
    // Samples are stored row by row, 17 to a row, so sample (12, 3) is at 3 * 17 + 12 = 63.
    // Clearing its visible bit is what SetInvisible does on the editable ground.
    form.bits[3 * 17 + 12] = 0;
    const std::vector<uint8_t> bytes = TerrainWriter::RunTimeTerrain(form);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    TerrainRT runTime(nullptr);
    ASSERT_TRUE(runTime.Load(reader, 13));
    ASSERT_TRUE(runTime.IsInvisible(12, 3));

    const struct
    {
        float x, z;
        bool hit, collides;
    } cases[] = {
        {11.25f, 2.25f, false, true}, // cell (11, 2): the cut sample is its far corner
        {12.5f, 2.5f, false, true},   // cell (12, 2)
        {11.5f, 3.5f, false, true},   // cell (11, 3)
        {12.5f, 3.5f, false, false},  // cell (12, 3): its own sample
        {10.5f, 2.5f, true, true},    // cell (10, 2)
        {13.5f, 3.5f, true, true},    // cell (13, 3)
    };
    // Both grounds go through the same table, so a difference between the two implementations
    // fails here.
    for (const TerrainBase* ground : {static_cast<const TerrainBase*>(&editable), static_cast<const TerrainBase*>(&runTime)})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << (ground == &editable ? "editable " : "run-time ") << c.x << ", " << c.z);
            Intersection hit;
            // The ground is flat at height 0 and the ray starts at 20, so a hit is 20 away. A miss
            // leaves the fresh Intersection at infinity.
            ground->GetIntersection(Ray(Vec3(c.x, 20, c.z), Vec3(0, -1, 0)), hit, PhysicsSurface::None);
            if (c.hit)
                EXPECT_FLOAT_EQ(hit.distance, 20.0f);
            else
                EXPECT_EQ(hit.distance, std::numeric_limits<float>::infinity());
            const int cellX = static_cast<int>(c.x), cellZ = static_cast<int>(c.z);
            CollisionContact contacts[16];
            const OBBox box(Vec3(0.2f, 0.2f, 0.2f), Coords::FromOrigin(Vec3(c.x, 0.1f, c.z)));
            // The first and last cell are the same, which limits the search to the one cell under
            // test; contacts from a neighbour cannot hide a wrong answer.
            EXPECT_EQ(ground->FindCollisions(box, cellX, cellZ, cellX, cellZ, contacts, 16, PhysicsSurface::None) > 0,
                      c.collides);
        }
}

TEST_F(EditableTerrainTest, TheRunTimeFormReadsBackAsTheSameGround)
{
    Terrain& ground = New(32);
    ASSERT_TRUE(ground.AddLayer(kBareType));
    ASSERT_TRUE(ground.AddLayer(kBladedType));
    // A slanted plane gives the samples differing heights, so rows and columns mixed up on the way
    // would be noticed.
    for (unsigned z = 0; z < 33; ++z)
        for (unsigned x = 0; x < 33; ++x)
            ground.SetBaseHeight(x, z, 0.1f * static_cast<float>(x) - 0.05f * static_cast<float>(z));
    for (int z = 0; z < 32; ++z)
        for (int x = 0; x < 16; ++x)
            ground.SetLayerOpacity(1, x, z, 200);
    // Opacities, then the tile, then the dirty ground: all of it has to be in place before Update,
    // so that the save below sees finished visibility and plugs.
    ground.UpdateLayerOpacity(1);
    ground.AddOpacityDirtyRect(DirtyRect(0, 0, 32, 32));
    ContourTile tile({ContourTile::Square(10.0f, 10.0f, 20.0f, 20.0f, 1.0f)});
    ground.AddTile(&tile);
    ground.AddDirtyRect(DirtyRect(0, 0, 33, 33));
    ground.Update(nullptr, 0, 0);
    std::vector<TerrainObject*> objects;
    ground.GetAllObjects(objects);
    int plugs = 0;
    for (TerrainObject* object : objects)
        plugs += object->GetRTTIClassInfo().IsA(TerrainPlug::GetStaticClassInfo()) ? 1 : 0;
    // Without a plug here, the comparison of the counts further down would prove nothing.
    ASSERT_GT(plugs, 0);

    const std::vector<uint8_t> bytes = Saved(ground, true);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    TerrainRT copy(nullptr);
    ASSERT_TRUE(copy.Load(reader, 13));
    ASSERT_EQ(copy.GetNumTextureLayers(), 2u);
    for (unsigned z = 0; z < 33; ++z)
        for (unsigned x = 0; x < 33; ++x)
        {
            ASSERT_EQ(copy.GetHeight(x, z), ground.GetHeight(x, z)) << x << ", " << z;
            ASSERT_EQ(copy.IsInvisible(static_cast<int>(x), static_cast<int>(z)),
                      ground.IsInvisible(static_cast<int>(x), static_cast<int>(z)));
            // There are 33 samples but 32 cells to a side, so the last row and column look up the
            // last cell, as the flag rule does.
            const int cx = static_cast<int>(std::min(x, 31u)), cz = static_cast<int>(std::min(z, 31u));
            const uint32_t top = ground.GetLayerVisibility(1, cx, cz);
            ASSERT_EQ(copy.HasLayerBit(1, x, z), top == LayerPartial || top == LayerOpaque) << x << ", " << z;
            // The base layer keeps its bit unless the layer above covers it completely.
            ASSERT_EQ(copy.HasLayerBit(0, x, z), top != LayerOpaque) << x << ", " << z;
            if (x < 32 && z < 32)
                ASSERT_EQ(copy.GetLayerOpacity(1, x, z), ground.GetLayerOpacity(1, x, z));
        }
    std::vector<TerrainObject*> copied;
    copy.GetAllObjects(copied);
    int copiedPlugs = 0;
    for (TerrainObject* object : copied)
        copiedPlugs += object->GetRTTIClassInfo().IsA(TerrainPlug::GetStaticClassInfo()) ? 1 : 0;
    EXPECT_EQ(copiedPlugs, plugs);
    // The uneven steps put the rays at varied places inside the cells. Where both grounds miss,
    // both distances are infinity and still compare equal.
    for (float x = 0.3f; x < 32.0f; x += 1.7f)
        for (float z = 0.6f; z < 32.0f; z += 2.3f)
        {
            const Ray down(Vec3(x, 100.0f, z), Vec3(0.0f, -1.0f, 0.0f));
            Intersection a, b;
            ground.GetIntersection(down, a, PhysicsSurface::None);
            copy.GetIntersection(down, b, PhysicsSurface::None);
            ASSERT_EQ(a.distance, b.distance) << x << ", " << z;
        }
    // The ground was given a pointer to a local tile and outlives this function, so the tile has
    // to be taken out before it goes.
    ground.RemoveTile(&tile);
}

} // namespace
} // namespace GAME
