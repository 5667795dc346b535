/*
 * Tests the grass that terrain blocks grow: how many blades a layer gets, how they move, and when
 * their buffers are released. PrepareGrass builds the blades of a block whose grass is marked
 * dirty, and edits, long disuse or a device reset mark it dirty again, so tests call it before
 * looking at the result. Pushes and wind set velocities at lattice points, which Update then turns
 * into offsets. Released buffers go into a pool kept by the terrain and are taken from there for
 * the next build.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Physics/PhysicsGrassWind.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainObject.h"
#include "Engine/Terrain/TerrainRenderInterface.h"
#include "Support/TerrainDoubles.h"
#include "Support/NullDevice.h"
#include "Support/TerrainGroundFixture.h"

namespace GAME {
namespace {

TEST(GrassHash, MatchesTheIntegerHashOnKnownKeys)
{
    // The exact results are pinned, so a change to the hash shows up here even if its values would
    // still look well spread.
    const struct
    {
        uint32_t key;
        uint32_t hash;
    } cases[] = {{0u, 1177991625u}, {1u, 1656419744u}};
    for (const auto& c : cases)
        EXPECT_EQ(GrassHash(c.key), c.hash) << c.key;
}

class TerrainGrassTest : public TerrainGroundFixture
{
protected:
    // A 16 x 16 terrain whose base layer grows grass: block 0 is full (10 x 10
    // samples).
    TerrainBlock& Meadow(const char* type = kBladedType)
    {
        // The layer has to exist before the grass is prepared, or there is nothing to grow. The
        // check is an EXPECT because ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        Terrain& ground = New(16);
        EXPECT_TRUE(ground.AddLayer(type));
        TerrainBlock& block = *ground.GetBlock(0, 0);
        block.PrepareGrass();
        return block;
    }
    // The blade vertices of one grass record: 8 floats each.
    static std::vector<float> Blades(const TerrainBlock::GrassLayer& grass)
    {
        // The record must have a blade buffer. A layer that grows nothing has a null one, which
        // callers rule out first.
        auto* bytes = static_cast<const uint8_t*>(grass.geometry.blades->Lock(0, 0, 0));
        // Each blade has four vertices of 8 floats, so 256 blades give 8192 floats and vertex v of
        // blade b starts at 32 * b + 8 * v.
        std::vector<float> values(8 * 4 * grass.count);
        // Copied while the buffer is locked, because the pointer may not be used after Unlock.
        std::memcpy(values.data(), bytes, values.size() * sizeof(float));
        grass.geometry.blades->Unlock();
        return values;
    }
    // The lattice point (gx, gz) of block 0.
    static Vec2 Point(int gx, int gz) { return Vec2(0.58f * static_cast<float>(gx), 0.58f * static_cast<float>(gz)); }
    static Vec2 Velocity(const TerrainBlock& block, int gx, int gz)
    {
        // Velocities are stored row by row: gz selects the row and gx the place in it.
        return block.GetGrassVelocities()[static_cast<std::size_t>(gz * TerrainBlock::kLattice + gx)];
    }
};

TEST_F(TerrainGrassTest, AFullBlockOffersSixteenBySixteenPointsAndRebuildsTheSameBlades)
{
    TerrainBlock& block = Meadow();
    ASSERT_EQ(block.GetGrassLayers().size(), 1u);
    const TerrainBlock::GrassLayer& grass = block.GetGrassLayers()[0];
    ASSERT_NE(grass.geometry.blades, nullptr);
    // One variation and no spacing: every lattice point grows a blade.
    EXPECT_EQ(grass.count, 16u * 16u);
    EXPECT_LE(grass.count, TerrainBlock::kMaxBlades);
    const std::vector<float> first = Blades(grass);
    // Each blade stands 1.5 units (its type's height at full opacity) above
    // the ground it grows from.
    EXPECT_FLOAT_EQ(first[1] - first[8 * 3 + 1], 1.5f);

    // This only marks the grass; the blades are made anew by PrepareGrass. Equal floats afterwards
    // show that placement depends on nothing that changes from one build to the next.
    block.HeightsChanged();
    EXPECT_TRUE(block.IsGrassDirty());
    block.PrepareGrass();
    EXPECT_EQ(Blades(block.GetGrassLayers()[0]), first);
}

TEST_F(TerrainGrassTest, ALayerUnderAnOpaqueLayerGrowsNothing)
{
    Terrain& ground = New(16);
    // Layers are numbered in the order they are added, so the bladed type is layer 0, the base,
    // and the tall one layer 1 above it.
    ASSERT_TRUE(ground.AddLayer(kBladedType));
    ASSERT_TRUE(ground.AddLayer(kTallType));
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x)
            ground.SetLayerOpacity(1, x, z, 255);
    // The rectangle covers the same 16 x 16 samples the loop has written. Processing it makes the
    // block read its layers again, which has to happen before the grass is prepared.
    ground.AddOpacityDirtyRect(DirtyRect(0, 0, 16, 16));
    ground.ProcessDirtyOpacityRects();
    TerrainBlock& block = *ground.GetBlock(0, 0);
    // The covered base is no longer in the block's list; put both in view by
    // checking what the top layer grows and the base would.
    block.PrepareGrass();
    ASSERT_EQ(block.GetLayers(), std::vector<unsigned>{1});
    EXPECT_EQ(block.FindGrassLayer(1)->count, 256u);

    // With the top half transparent the base shows there, and grows only
    // where the top layer leaves it room.
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x)
            ground.SetLayerOpacity(1, x, z, z < 8 ? 0 : 255);
    ground.AddOpacityDirtyRect(DirtyRect(0, 0, 16, 16));
    ground.ProcessDirtyOpacityRects();
    block.PrepareGrass();
    ASSERT_EQ(block.GetLayers(), (std::vector<unsigned>{0, 1}));
    // Neither count may reach 256, the number of lattice points, since each layer now has only a
    // part of the block to grow in.
    const uint32_t base = block.FindGrassLayer(0)->count, top = block.FindGrassLayer(1)->count;
    EXPECT_GT(base, 0u);
    EXPECT_GT(top, 0u);
    EXPECT_LT(base, 256u);
    EXPECT_LT(top, 256u);
}

TEST_F(TerrainGrassTest, LowQualityDropsShortBladesAndHalvesTheOthers)
{
    // The bladed type, 1.5 high at full quality, falls away entirely. The tall type stays, and its
    // expected 1.0 is the height after halving.
    const struct
    {
        const char* type;
        bool grows;
        float height;
    } cases[] = {{kBladedType, false, 0.0f}, {kTallType, true, 1.0f}};
    for (const auto& c : cases)
    {
        Terrain& ground = New(16);
        ASSERT_TRUE(ground.AddLayer(c.type));
        SetLowQuality(true);
        // The terrain picks up the quality setting during this update, so it has to run after the
        // switch and before the grass is prepared.
        ground.GetRenderInterface()->Update(IntVec3(), Frustum(), {});
        ASSERT_TRUE(ground.LowQuality());
        TerrainBlock& block = *ground.GetBlock(0, 0);
        block.PrepareGrass();
        const TerrainBlock::GrassLayer& grass = block.GetGrassLayers()[0];
        // The layer keeps its record even when nothing grows. The missing buffer is the sign, and
        // the blades may be read only if it is there.
        EXPECT_EQ(grass.geometry.blades != nullptr, c.grows) << c.type;
        if (c.grows)
        {
            const std::vector<float> blades = Blades(grass);
            EXPECT_FLOAT_EQ(blades[1] - blades[8 * 3 + 1], c.height) << c.type;
        }
        // Switched back so that the next case, which builds its own terrain, does not start in low
        // quality.
        SetLowQuality(false);
    }
}

TEST_F(TerrainGrassTest, ADisplacementAtALatticePointLeavesItFiniteAndClamped)
{
    TerrainBlock& block = Meadow();
    const Vec2 centre = Point(5, 5);
    // The centre is exactly on a lattice point, so the distance there is 0 and dividing by it to
    // get a direction would give a value that is not finite. The strength of 100 is far beyond the
    // clamp.
    block.DisplaceGrass(centre.x, centre.y, 2.0f, 100.0f);
    const Vec2 own = Velocity(block, 5, 5);
    EXPECT_TRUE(std::isfinite(own.x) && std::isfinite(own.y));
    EXPECT_EQ(own, Vec2(0.0f, 0.0f)) << "no direction to push in";
    // A neighbour is pushed away from the centre, clamped to 2.
    EXPECT_EQ(Velocity(block, 6, 5), Vec2(2.0f, 0.0f));
    // The second component is the one along z: row 4 lies before row 5, so the push goes toward
    // negative z.
    EXPECT_EQ(Velocity(block, 5, 4), Vec2(0.0f, -2.0f));
    // Outside the radius nothing moves.
    EXPECT_EQ(Velocity(block, 10, 5), Vec2(0.0f, 0.0f));
}

TEST_F(TerrainGrassTest, LongStepsAreCutToFiftyMilliseconds)
{
    TerrainBlock& a = Meadow();
    // The fixture holds one terrain, which Meadow has just filled, so the second is set up by hand
    // with the same size and layer.
    Terrain other(nullptr);
    ASSERT_TRUE(other.New(16, 16));
    ASSERT_TRUE(other.AddLayer(kBladedType));
    TerrainBlock& b = *other.GetBlock(0, 0);
    b.PrepareGrass();
    const Vec2 p = Point(5, 5);
    // Shifting the centre by 0.1 takes it off the lattice point, so that point gets a direction to
    // move in as well.
    for (TerrainBlock* block : {&a, &b})
        block->DisplaceGrass(p.x + 0.1f, p.y, 2.0f, 0.5f);
    // A step of 200 is cut to 50, so both blocks must arrive at exactly equal offsets from equal
    // pushes.
    a.Update(terrain.get(), 200);
    b.Update(&other, 50);
    EXPECT_EQ(a.GetGrassOffsets(), b.GetGrassOffsets());
    // Guards against the comparison passing because nothing moved. The index is row 5, place 4 in
    // rows of 17, a neighbour well within the radius.
    EXPECT_NE(a.GetGrassOffsets()[5 * 17 + 4], Vec2(0.0f, 0.0f));
}

TEST_F(TerrainGrassTest, WindPushesDownwindPointsMoreTowardItsRimAndNotItsCentre)
{
    TerrainBlock& block = Meadow();
    PhysicsGrassWind wind;
    wind.strength = 1.0f;
    wind.radius = 2.0f;
    const Vec2 centre = Point(5, 5);
    wind.centreX = centre.x;
    wind.centreZ = centre.y;
    // The direction points along x and is not of unit length. The other component is left as it is
    // by default, and the last check expects no push along z.
    wind.directionX = 3.0f;
    block.CreateGrassWind(wind);
    EXPECT_EQ(Velocity(block, 5, 5), Vec2(0.0f, 0.0f));
    EXPECT_EQ(Velocity(block, 4, 5), Vec2(0.0f, 0.0f)) << "upwind";
    // These points are 0.58 and 1.74 from the centre, so both are inside the radius of 2 and the
    // farther one must move faster.
    const float near = Velocity(block, 6, 5).x, far = Velocity(block, 8, 5).x;
    EXPECT_GT(near, 0.0f);
    EXPECT_GT(far, near);
    EXPECT_EQ(Velocity(block, 6, 5).y, 0.0f);
}

TEST_F(TerrainGrassTest, GrassIsReleasedWhenUnusedOrEditedOrResetOrTheQualityFlips)
{
    Terrain& ground = New(16);
    ASSERT_TRUE(ground.AddLayer(kBladedType));
    TerrainBlock& block = *ground.GetBlock(0, 0);
    // Each part of the test starts through this, so the dirty flag is known to be clear and a
    // later set flag comes from the event under test.
    const auto built = [&] {
        block.PrepareGrass();
        return !block.IsGrassDirty() && !block.GetGrassLayers().empty();
    };
    const uint32_t frame = GetTerrainFrameCount();

    ASSERT_TRUE(built());
    block.SetLastFrameUsed(frame - 10);
    ground.UnloadOldObjects();
    EXPECT_FALSE(block.IsGrassDirty()) << "ten unused frames keep it";
    block.SetLastFrameUsed(frame - 11);
    ground.UnloadOldObjects();
    EXPECT_TRUE(block.IsGrassDirty()) << "eleven release it";
    EXPECT_EQ(ground.GetNumPooledGrass(), 1u) << "its buffers went back to the pool";

    ASSERT_TRUE(built());
    // The rebuild took the pair released above, so the pool drops from 1 to 0 instead of new
    // buffers being made.
    EXPECT_EQ(ground.GetNumPooledGrass(), 0u) << "and came from it again";
    ground.SetBaseHeight(3, 3, 1.0f);
    ground.AddDirtyRect(DirtyRect(3, 3, 1, 1));
    ground.ProcessDirtyRects();
    EXPECT_TRUE(block.IsGrassDirty()) << "height edit";

    ASSERT_TRUE(built());
    ground.SetLayerOpacity(0, 2, 2, 0); // the base ignores it, yet the layers are re-read
    ground.AddOpacityDirtyRect(DirtyRect(2, 2, 1, 1));
    ground.ProcessDirtyOpacityRects();
    EXPECT_TRUE(block.IsGrassDirty()) << "layer edit";

    ASSERT_TRUE(built());
    // The reset is done in two halves. Grass is released in the first, and the second has to
    // follow before the next build.
    ground.PreDeviceReset();
    EXPECT_TRUE(block.IsGrassDirty()) << "device reset";
    ground.PostDeviceReset();

    ASSERT_TRUE(built());
    // Nothing is edited here: the update notices the changed quality, and the following
    // PrepareGrass rebuilds on its own.
    SetLowQuality(true);
    ground.GetRenderInterface()->Update(IntVec3(), Frustum(), {});
    block.PrepareGrass();
    EXPECT_TRUE(block.GetGrassLayers()[0].geometry.blades == nullptr) << "quality flip rebuilt without short grass";
    SetLowQuality(false);
}

TEST_F(TerrainGrassTest, ThePoolKeepsSixteenPairs)
{
    Terrain& ground = New(16);
    std::vector<TerrainBase::GrassGeometry> pairs;
    // All 17 pairs are held at the same time, so none can be a reused one and the pool is still
    // empty when the releases begin.
    for (int i = 0; i < 17; ++i)
        pairs.push_back(ground.CreateGrassGeometry());
    for (TerrainBase::GrassGeometry& pair : pairs)
    {
        ASSERT_NE(pair.blades, nullptr);
        // At 128 bytes a blade, four vertices of 8 floats, this holds 350 blades.
        EXPECT_EQ(pair.blades->GetSize(), 44800);
        EXPECT_EQ(pair.animation->GetSize(), 11200);
    }
    for (std::size_t i = 0; i < 16; ++i)
        ground.DestroyGrassGeometry(pairs[i]);
    EXPECT_EQ(ground.GetNumPooledGrass(), 16u);
    // Counted after the pool is full, so the difference below comes from the last pair alone: one
    // blade buffer and one animation buffer.
    const int liveBefore = control->GetLiveObjectCount();
    ground.DestroyGrassGeometry(pairs[16]);
    EXPECT_EQ(ground.GetNumPooledGrass(), 16u);
    EXPECT_EQ(control->GetLiveObjectCount(), liveBefore - 2) << "the seventeenth pair is destroyed";
}

} // namespace
} // namespace GAME
