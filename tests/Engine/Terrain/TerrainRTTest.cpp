/*
 * Loads run-time terrain from bytes made by TerrainWriter and checks what the ground then answers.
 * The first cases cover Load itself: which sizes it accepts, and that cut or overstated data
 * leaves the terrain empty. The rest use a loaded ground for sampling, its division into blocks,
 * the unloading of idle objects, rays, box contacts and tiles. Several cases hand the terrain
 * pointers to objects on the stack, and these must be taken out again before the objects end.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Support/TerrainDoubles.h"
#include "Writers/TerrainWriter.h"

namespace GAME {
namespace {

// Stands for a ray that hit nothing, and also serves as a coordinate that is not finite.
const float kInf = std::numeric_limits<float>::infinity();

// Returns the terrain even when loading fails, so that a caller can look at what a failed load
// leaves behind. The result of Load goes to loaded when one is given; without it a failure passes
// silently.
std::unique_ptr<TerrainRT> LoadTerrain(const TerrainWriter::RunTime& form, bool* loaded = nullptr)
{
    const std::vector<uint8_t> bytes = TerrainWriter::RunTimeTerrain(form);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    auto terrain = std::make_unique<TerrainRT>(nullptr);
    const bool ok = terrain->Load(reader, 13);
    if (loaded != nullptr)
        *loaded = ok;
    return terrain;
}

// Heights h(x, z) = x + 10 z over n by n samples.
TerrainWriter::RunTime Sloped(uint32_t n)
{
    // Rows of z follow each other with x running fastest, the order the samples are stored in.
    // Each height names its sample: 24 can only be (4, 2) on a grid of five.
    std::vector<float> heights;
    for (uint32_t z = 0; z < n; ++z)
        for (uint32_t x = 0; x < n; ++x)
            heights.push_back(static_cast<float>(x) + 10.0f * static_cast<float>(z));
    return TerrainWriter::Heights(n, n, heights);
}

// The count less one must be a power of two, so 2 and 3 pass as 1 + 1 and 2 + 1, while 4 and 256
// fail. A single sample is accepted too. After a refusal the terrain reports no samples.
TEST(TerrainRTLoad, SampleCountsMustBeAPowerOfTwoPlusOne)
{
    const struct
    {
        uint32_t n;
        bool loads;
    } cases[] = {{1, true}, {2, true}, {3, true}, {257, true}, {256, false}, {0, false}, {4, false}};
    for (const auto& c : cases)
    {
        bool loaded = false;
        auto terrain = LoadTerrain(TerrainWriter::Heights(c.n, c.n, {}), &loaded);
        EXPECT_EQ(loaded, c.loads) << c.n;
        EXPECT_EQ(terrain->GetNumXSamples(), c.loads ? c.n : 0u) << c.n;
    }
}

// The form has layers, an opacity map and a plug, so that the cuts fall in every kind of field
// used here. Loading it whole first shows that later failures come from the damage and not from
// the form.
TEST(TerrainRTLoad, EveryCutAndEveryCountPastTheDataFails)
{
    TerrainWriter::RunTime form = Sloped(3);
    form.layerTypes = {"", ""};
    form.opacities = {{1, 2, 3, 4}};
    TerrainWriter::Plug plug;
    plug.triangles.push_back({0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0});
    plug.layers = {1};
    form.plugs = {plug};
    const std::vector<uint8_t> whole = TerrainWriter::RunTimeTerrain(form);
    const std::vector<std::size_t> ends = TerrainWriter::FieldEnds(form);
    ASSERT_EQ(ends.back(), whole.size());
    {
        BinaryReader reader(whole.data(), static_cast<uint32_t>(whole.size()));
        TerrainRT terrain(nullptr);
        ASSERT_TRUE(terrain.Load(reader, 13));
    }
    // The last end is the full length, which loads, so the loop stops one before it. After each
    // failure neither samples nor a space may be left from the fields read before the cut.
    for (std::size_t i = 0; i + 1 < ends.size(); ++i)
    {
        BinaryReader reader(whole.data(), static_cast<uint32_t>(ends[i]));
        TerrainRT terrain(nullptr);
        EXPECT_FALSE(terrain.Load(reader, 13)) << "cut after field " << i;
        EXPECT_EQ(terrain.GetNumXSamples(), 0u);
        EXPECT_EQ(terrain.GetSpace(), nullptr);
    }
    // Changes a copy of the form, so each kind of damage is tried alone, and answers whether the
    // result still loads.
    const auto damaged = [&](auto change) {
        TerrainWriter::RunTime copy = form;
        change(copy);
        bool loaded = true;
        LoadTerrain(copy, &loaded);
        return loaded;
    };
    // These counts are large enough to wrap when turned into a size in 32 bits: 0x40000000 items
    // of 4 bytes come to 0, which would seem to fit. The load must fail on them all the same.
    EXPECT_FALSE(damaged([](auto& t) { t.declaredLayers = 0xFFFFFFFFu; }));
    EXPECT_FALSE(damaged([](auto& t) { t.declaredPlugs = 0x40000000u; }));
    EXPECT_FALSE(damaged([](auto& t) { t.plugs[0].declaredTriangles = 0x0FFFFFFFu; }));
    EXPECT_FALSE(damaged([](auto& t) { t.plugs[0].declaredLayers = 0xFFFFFFFFu; }));
    // Sample counts whose heights would reach far past the data.
    std::vector<uint8_t> header = TerrainWriter::RunTimeTerrain(TerrainWriter::Heights(1, 1, {}));
    // The two sample counts start at bytes 8 and 12, lowest byte first, so setting the first and
    // third byte gives 1 + 65536. That is a power of two plus one and passes the size rule, but
    // its square wraps to 131073 in 32 bits.
    header[8] = header[12] = 1;
    header[10] = header[14] = 1; // 65537 each
    BinaryReader reader(header.data(), static_cast<uint32_t>(header.size()));
    TerrainRT huge(nullptr);
    EXPECT_FALSE(huge.Load(reader, 13));
}

// Bit 0 of a sample is its visibility and layer n has bit n + 1, so eight layers need nine bits
// and thus two bytes. Layer 3 is 0x10 in the first byte and layer 7 is 0x01 in the second. The
// plug's list 2, 8, 7, 100 keeps 2 and 7, the numbers below eight.
TEST(TerrainRTLoad, EightLayersTakeTwoFlagBytesAndAPlugDropsLayersPastTheCount)
{
    TerrainWriter::RunTime form = TerrainWriter::Heights(3, 3, {});
    form.layerTypes.assign(8, "");
    form.bits.assign(9 * 2, 0);
    for (int s = 0; s < 9; ++s)
        form.bits[static_cast<std::size_t>(2 * s)] = 0x03; // visible, layer 0
    form.bits[2 * 4 + 1] = 0x01;                           // layer 7 at sample (1, 1)
    form.bits[2 * 4] = 0x03 | 0x10;                        // and layer 3
    TerrainWriter::Plug plug;
    plug.triangles.push_back({0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 0});
    plug.layers = {2, 8, 7, 100};
    form.plugs = {plug};
    bool loaded = false;
    auto terrain = LoadTerrain(form, &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(terrain->GetBytesPerSample(), 2u);
    EXPECT_TRUE(terrain->HasLayerBit(7, 1, 1));
    EXPECT_FALSE(terrain->HasLayerBit(7, 0, 0));

    std::vector<unsigned> layers;
    // A box of no size on sample (1, 1) still selects that sample, with the layers 0, 3 and 7 set
    // on it above.
    terrain->GetLayersInBox(layers, ABBox(Vec3(1, 0, 1), Vec3()));
    EXPECT_EQ(layers, (std::vector<unsigned>{0, 3, 7}));
    // The list still holds three layers from the call before, so an empty result also shows that
    // the call clears it.
    terrain->GetLayersInBox(layers, ABBox(Vec3(-50, 0, -50), Vec3(1, 1, 1)));
    EXPECT_TRUE(layers.empty()) << "a box before the first column selects nothing";

    std::vector<TerrainObject*> all;
    terrain->GetAllObjects(all);
    const TerrainPlug* found = nullptr;
    for (TerrainObject* object : all)
        if (object->GetRTTIClassInfo().IsA(TerrainPlug::GetStaticClassInfo()))
            found = static_cast<const TerrainPlug*>(object);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetNumFaces(), 1u);
    EXPECT_EQ(found->GetLayers(), (std::vector<unsigned>{2, 7}));
}

// Coordinates outside the grid are brought back to its edge, for samples as well as for cells.
// Heights are x + 10 z, so each expected value can be worked out by hand: (1.5, 0.25) gives 1.5 +
// 2.5 = 4.
TEST(TerrainRTGrid, HeightsNormalsAndOpacitiesStayInsideTheGrid)
{
    TerrainWriter::RunTime form = Sloped(5);
    form.layerTypes = {"", ""};
    // Opacities belong to cells, so five samples a side need 4 * 4 = 16 of them. The single map is
    // for layer 1, because layer 0 has none and answers 255.
    form.opacities = {std::vector<uint8_t>(16, 0)};
    form.opacities[0][3] = 200; // cell (3, 0)
    bool loaded = false;
    auto terrain = LoadTerrain(form, &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(terrain->GetHeightInterpolated(-5.0f, 3.5f), terrain->GetHeightInterpolated(0.0f, 3.5f));
    EXPECT_FLOAT_EQ(terrain->GetHeightInterpolated(0.0f, 3.5f), 35.0f);
    EXPECT_FLOAT_EQ(terrain->GetHeightInterpolated(4.0f, 4.0f), 44.0f) << "the last column uses itself";
    EXPECT_FLOAT_EQ(terrain->GetHeightInterpolated(1.5f, 0.25f), 4.0f);
    // Infinity is not treated as a very large x: the last column would give 4, not 0.
    EXPECT_FLOAT_EQ(terrain->GetHeightInterpolated(kInf, std::nanf("")), 0.0f) << "non-finite reads sample 0";
    EXPECT_FLOAT_EQ(terrain->GetHeight(1000, 2), terrain->GetHeight(4, 2));
    EXPECT_EQ(terrain->GetLayerOpacity(1, 3, 0), 200);
    EXPECT_EQ(terrain->GetLayerOpacity(1, 900, 0), 200) << "clamped to the last cell";
    EXPECT_EQ(terrain->GetLayerOpacity(0, 900, 900), 255);
    EXPECT_EQ(terrain->GetLayerOpacity(5, 0, 0), 0) << "a layer past the count answers 0";
    // Halfway between cell 2 with opacity 0 and cell 3 with 200.
    EXPECT_EQ(terrain->GetLayerOpacityInterpolated(1, 2.5f, 0.0f), 100);
    // 1e30 doesn't fit in an integer, so it has to be limited before it is turned into a sample
    // number.
    const Vec3 n = terrain->GetNormalInterpolated(-100.0f, 1e30f);
    EXPECT_TRUE(n.IsFinite());

    auto flat = LoadTerrain(TerrainWriter::Heights(5, 5, std::vector<float>(25, 3.0f)));
    // The comparison is exact on purpose and takes in the border samples, which lack a neighbour
    // on one side. Even there a flat ground must give a normal straight up.
    for (unsigned z = 0; z < 5; ++z)
        for (unsigned x = 0; x < 5; ++x)
        {
            const Vec3 normal = flat->GetFastNormal(x, z);
            EXPECT_EQ(normal.x, 0.0f);
            EXPECT_EQ(normal.y, 1.0f);
            EXPECT_EQ(normal.z, 0.0f);
        }
    EXPECT_FLOAT_EQ(terrain->GetFastNormal(2, 2).Length(), 1.0f);
}

// A full block has 10 samples and shares its last row with the next, so blocks start every 9
// cells. The 256 cells make 28 full blocks up to 252 and a last one of 4 cells, or 5 samples.
TEST(TerrainBaseBlocks, BlocksAndTheSpaceFollowTheSampleCount)
{
    auto big = LoadTerrain(TerrainWriter::Heights(257, 257, {}));
    EXPECT_EQ(big->NumXBlocks(), 29u);
    EXPECT_EQ(big->NumYBlocks(), 29u);
    const TerrainBlock* last = big->GetBlock(28, 28);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetWidth(), 5u);
    EXPECT_EQ(last->GetDepth(), 5u);
    EXPECT_FLOAT_EQ(last->GetBoundingBox().GetMin().x, 252.0f);
    EXPECT_FLOAT_EQ(last->GetBoundingBox().GetMax().x, 256.0f);
    EXPECT_EQ(big->GetBlock(3, 3)->GetWidth(), 10u);
    ASSERT_NE(big->GetSpace(), nullptr);
    // The root is centred on 144 and reaches about 157 each way, so it covers more than the
    // ground's 0 to 256.
    EXPECT_FLOAT_EQ(big->GetSpace()->GetRoot().centre.x, 144.0f);
    EXPECT_FLOAT_EQ(big->GetSpace()->GetRoot().centre.z, 144.0f);
    EXPECT_FLOAT_EQ(big->GetSpace()->GetRoot().halfExtents.x, 144.0f * 1.09f);

    // A single cell is less than a block but must still get one.
    auto tiny = LoadTerrain(TerrainWriter::Heights(2, 2, {}));
    EXPECT_EQ(tiny->NumXBlocks(), 1u);
    EXPECT_EQ(tiny->NumYBlocks(), 1u);
    EXPECT_EQ(tiny->GetBlock(0, 0)->GetWidth(), 2u);
    EXPECT_EQ(tiny->GetBlock(0, 0)->GetDepth(), 2u);
}

// The heights run from 10 to 20, yet the box starts at 0, so it always includes the zero level.
// Eight cells a side put its centre at 4.
TEST(TerrainBaseBlocks, TheBoxSpansEveryObjectsHeightAndAlwaysZero)
{
    std::vector<float> heights;
    for (int i = 0; i < 81; ++i)
        heights.push_back(10.0f + static_cast<float>(i % 11));
    auto terrain = LoadTerrain(TerrainWriter::Heights(9, 9, heights));
    const ABBox box = terrain->GetBoundingBox();
    EXPECT_FLOAT_EQ(box.GetMin().y, 0.0f);
    EXPECT_FLOAT_EQ(box.GetMax().y, 20.0f);
    EXPECT_FLOAT_EQ(box.centre.x, 4.0f);
    EXPECT_FLOAT_EQ(box.halfExtents.z, 4.0f);

    // With nothing loaded the box still has a height, from 0 to 24.
    TerrainRT empty(nullptr);
    EXPECT_FLOAT_EQ(empty.GetBoundingBox().centre.y, 12.0f);
    EXPECT_FLOAT_EQ(empty.GetBoundingBox().halfExtents.y, 12.0f);

    auto flat = LoadTerrain(TerrainWriter::Heights(9, 9, {}));
    EXPECT_FLOAT_EQ(flat->GetBlock(0, 0)->GetBoundingBox().halfExtents.y, 0.0f);
}

// With the frame at 0, the unsigned difference 0 - (-10) wraps round to 10 and the other to 11, on
// either side of the limit.
TEST(TerrainBaseObjects, AnObjectUnusedForTenFramesStaysLoadedAndAtElevenUnloads)
{
    auto terrain = LoadTerrain(TerrainWriter::Heights(9, 9, {}));
    // Without an engine the frame count is 0: frame - lastFrameUsed wraps.
    BoxTerrainObject ten, eleven;
    ten.SetLastFrameUsed(static_cast<uint32_t>(-10));
    eleven.SetLastFrameUsed(static_cast<uint32_t>(-11));
    terrain->AddLoadedObject(&ten);
    terrain->AddLoadedObject(&eleven);
    // Added twice on purpose: the object must be held once, or it would be unloaded twice.
    terrain->AddLoadedObject(&eleven);
    terrain->UnloadOldObjects();
    EXPECT_EQ(ten.unloads, 0);
    EXPECT_TRUE(terrain->IsLoadedObject(&ten));
    EXPECT_EQ(eleven.unloads, 1);
    EXPECT_FALSE(terrain->IsLoadedObject(&eleven));
    // The two objects are declared after the terrain and so end before it. Unloading here makes
    // the terrain let go of them while they still exist.
    terrain->Unload();
}

TEST(TerrainBaseRays, AGrazingRayHitsAndARayFromBelowPasses)
{
    auto terrain = LoadTerrain(TerrainWriter::Heights(9, 9, {}));
    Intersection hit;
    // Straight down on the corner shared by four cells and on a cell edge.
    for (const Vec3 origin : {Vec3(4, 10, 4), Vec3(4, 10, 2.5f), Vec3(2.5f, 10, 2.5f)})
    {
        terrain->GetIntersection(Ray(origin, Vec3(0, -1, 0)), hit, PhysicsSurface::None);
        EXPECT_FLOAT_EQ(hit.distance, 10.0f);
        EXPECT_FLOAT_EQ(hit.point.y, 0.0f);
    }
    // Seen from below the ground lets the ray through, and the distance 10 left in hit by the loop
    // must be reset.
    terrain->GetIntersection(Ray(Vec3(3.3f, -10, 3.7f), Vec3(0, 1, 0)), hit, PhysicsSurface::None);
    EXPECT_EQ(hit.distance, kInf);
    terrain->GetIntersection(Ray(Vec3(-3, 10, 3), Vec3(0, -1, 0)), hit, PhysicsSurface::None);
    EXPECT_EQ(hit.distance, kInf) << "beside the ground";
}

// The ground lies at height 100, out of the box's way, so all contacts come from the three
// objects. The maximum holds for the sum over them, and since the array has room for 8, a limit
// applied to each object alone would write past its end.
TEST(TerrainBaseCollisions, TheQueryStopsAtTheMaximumAcrossObjects)
{
    auto terrain = LoadTerrain(TerrainWriter::Heights(9, 9, std::vector<float>(81, 100.0f)));
    BoxTerrainObject a(ABBox(Vec3(2, 0, 2), Vec3(1, 1, 1))), b(ABBox(Vec3(2.5f, 0, 2.5f), Vec3(1, 1, 1))),
        c(ABBox(Vec3(3, 0, 3), Vec3(1, 1, 1)));
    terrain->AddObjectToSpace(&a);
    terrain->AddObjectToSpace(&b);
    terrain->AddObjectToSpace(&c);
    CollisionContact contacts[8];
    const OBBox box(Vec3(1, 1, 1), Coords::FromOrigin(Vec3(2.5f, 0, 2.5f)));
    EXPECT_EQ(terrain->FindCollisions(box, contacts, 5, PhysicsSurface::None), 5);
    EXPECT_EQ(terrain->FindCollisions(box, contacts, 8, PhysicsSurface::None), 8);
    // The objects are on the stack and end before the terrain, so its space must not keep pointers
    // to them.
    terrain->RemoveObjectFromSpace(&a);
    terrain->RemoveObjectFromSpace(&b);
    terrain->RemoveObjectFromSpace(&c);
}

// The box runs from x = -3 to 0.5 and only its last part lies over the block. The contacts must
// therefore come from the first cell and stay at or below 0.5.
TEST(TerrainBaseCollisions, ABoxReachingBeforeTheBlockCollidesFromItsFirstCell)
{
    auto terrain = LoadTerrain(TerrainWriter::Heights(17, 17, {}));
    const TerrainBlock* block = terrain->GetBlock(0, 0);
    CollisionContact contacts[32];
    const OBBox box(Vec3(1.75f, 0.5f, 0.5f), Coords::FromOrigin(Vec3(-1.25f, 0.25f, 4.5f)));
    const int n = block->FindCollisions(terrain.get(), box, contacts, 32, PhysicsSurface::None);
    EXPECT_GT(n, 0) << "X from -3 clamps to cell 0, not the block's last cell";
    for (int i = 0; i < n; ++i)
        EXPECT_LE(contacts[i].point.x, 0.5f + 1e-4f);
}

// The tile is created without a mesh, so its box is just a point at its position and a ray
// straight through that point hits nothing.
TEST(TerrainBaseTiles, TilesNearTheEdgeAreNotCutInAndATileWithoutMeshIsNeverHit)
{
    auto terrain = LoadTerrain(TerrainWriter::Heights(33, 33, {}));
    TerrainTile* inside = terrain->CreateTile(Coords::FromOrigin(Vec3(16, 0, 16)), nullptr);
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(inside->IsAttached());
    EXPECT_TRUE(inside->IsInSpace());
    EXPECT_FLOAT_EQ(inside->GetBoundingBox().halfExtents.Length(), 0.0f);
    EXPECT_FLOAT_EQ(inside->GetBoundingBox().centre.x, 16.0f);
    Intersection hit;
    inside->GetIntersection(Ray(Vec3(16, 5, 16), Vec3(0, -1, 0)), hit, PhysicsSurface::None);
    EXPECT_EQ(hit.distance, kInf);

    // On 32 cells a tile is cut in only when it lies more than 2 from each edge, so 2 and 30
    // themselves are out. Being too near the edge takes away the attachment but not its place in
    // the space.
    const struct
    {
        float x;
        bool attached;
    } cases[] = {{2.0f, false}, {2.01f, true}, {30.0f, false}, {29.99f, true}};
    for (const auto& c : cases)
    {
        // One tile is moved through all the cases, so attaching and detaching are both tried more
        // than once.
        terrain->MoveTile(inside, Coords::FromOrigin(Vec3(c.x, 0, 16)));
        EXPECT_EQ(inside->IsAttached(), c.attached) << c.x;
        EXPECT_TRUE(inside->IsInSpace());
    }
    terrain->DestroyTile(inside);
    std::vector<TerrainObject*> all;
    terrain->GetAllObjects(all);
    // Once the tile is destroyed, the blocks are all that is left.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(terrain->NumXBlocks() * terrain->NumYBlocks()));
}

} // namespace
} // namespace GAME
