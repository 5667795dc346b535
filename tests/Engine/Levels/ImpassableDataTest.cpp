/*
 * Checks a cell grid that holds impassable and invisible flags, heights, byte buffers, placed mesh
 * faces and object boxes. The loading tests describe a grid in an ImpassableWriter, turn it into
 * bytes with Build, pass those through LoadBytes and read the result back through the getters. The
 * other tests start from PrimeForTerrain, PrimeForGrid or a bare object and fill it through its
 * setters. Flags are stored row by row, so cell (x, z) sits at index z * X + x.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Levels/ImpassableData.h"
#include "Writers/ImpassableWriter.h"

namespace GAME {
namespace {

bool LoadBytes(ImpassableData& data, const std::vector<uint8_t>& bytes)
{
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return data.Load(reader);
}

// The six flags are two rows of three: the first marks cell (0, 0) and the last, at index 1 * 3 +
// 2 = 5, marks (2, 1). The path and collision buffers belong to different shapes and differ in
// length, so a mix-up of shape or kind shows in the expected lengths.
ImpassableWriter ThreeByTwo()
{
    ImpassableWriter writer;
    writer.x = 3;
    writer.y = 1;
    writer.z = 2;
    writer.flags = {1, 0, 0, 0, 0, 1};
    writer.tok = {9, 8, 7};
    writer.pathBuffers[1] = {1, 2};
    writer.collisionBuffers[2] = {3};
    return writer;
}

TEST(ImpassableDataTest, LoadsFlagsAndBuffersAndRefusesBadData)
{
    ImpassableData data;
    ASSERT_TRUE(LoadBytes(data, ThreeByTwo().Build()));
    EXPECT_TRUE(data.HasBeenLoadedOrPrimed());
    EXPECT_TRUE(data.GetImpassable(0, 0));
    EXPECT_FALSE(data.GetImpassable(1, 0));
    EXPECT_TRUE(data.GetImpassable(2, 1));
    EXPECT_TRUE(data.GetImpassable(3, 0)); // outside
    EXPECT_FALSE(data.GetInvisible(2, 1));
    EXPECT_EQ(data.GetHeight(1, 1), ImpassableData::kNoHeight);
    EXPECT_EQ(data.GetTokBufferLength(), 3u);
    EXPECT_EQ(data.GetPathBufferLength(1), 2u);
    EXPECT_EQ(data.GetCollisionBufferLength(2), 1u);

    struct Case
    {
        const char* what;
        ImpassableWriter writer;
        std::size_t cut; // bytes dropped from the end
    };
    ImpassableWriter badTag = ThreeByTwo();
    badTag.tag = 117;
    ImpassableWriter shortFlags = ThreeByTwo();
    shortFlags.flags.pop_back();
    ImpassableWriter longFlags = ThreeByTwo();
    longFlags.flags.push_back(1);
    // X * Z is 0x10000 * 0x10000 = 2^32, which does not fit in 32 bits and would wrap to 0.
    ImpassableWriter hugeCells = ThreeByTwo();
    hugeCells.x = 0x10000;
    hugeCells.z = 0x10000;
    hugeCells.flags.clear();
    hugeCells.flags.resize(0);
    const Case cases[] = {
        {"tag", badTag, 0},
        {"flags fewer than X*Z", shortFlags, 0},
        {"flags more than X*Z", longFlags, 0},
        {"cut inside a buffer", ThreeByTwo(), 2},
        {"cut before the buffers", ThreeByTwo(), 20},
    };
    // A refused load must leave the object as if nothing had been read, even when the damage comes
    // after the flags, as with the cut inside a buffer.
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = c.writer.Build();
        // The subtraction is unsigned, so a cut must not be larger than the built file.
        bytes.resize(bytes.size() - c.cut);
        ImpassableData refused;
        EXPECT_FALSE(LoadBytes(refused, bytes)) << c.what;
        EXPECT_FALSE(refused.HasBeenLoadedOrPrimed()) << c.what;
        EXPECT_TRUE(refused.GetImpassableBuffer().empty()) << c.what;
        EXPECT_EQ(refused.GetTokBufferLength(), 0u) << c.what;
    }
    // Huge counts without flags load: nothing is allocated for them.
    ImpassableData bare;
    EXPECT_TRUE(LoadBytes(bare, hugeCells.Build()));
}

TEST(ImpassableDataTest, WithoutFlagsEverythingIsImpassable)
{
    ImpassableWriter writer;
    writer.x = 4;
    writer.z = 4;
    ImpassableData data;
    ASSERT_TRUE(LoadBytes(data, writer.Build()));
    // With four cells along x, 0 and 3 are the first and last inside, while -1 and 4 lie just
    // outside. Missing flags and a position off the grid give the same answers.
    for (int32_t x : {-1, 0, 3, 4})
    {
        EXPECT_TRUE(data.GetImpassable(x, 1));
        EXPECT_FALSE(data.GetInvisible(x, 1));
        EXPECT_EQ(data.GetHeight(x, 1), ImpassableData::kNoHeight);
    }
}

TEST(ImpassableDataTest, SaveLoadRoundTripKeepsFlagsAndTokButNotPreparedBuffers)
{
    ImpassableData source;
    ASSERT_TRUE(LoadBytes(source, ThreeByTwo().Build()));
    // This is index 1 * 3 + 1 = 4, the one flag by which the copy differs from the bytes first
    // loaded.
    source.SetImpassable(1, 1, true);
    BinaryWriter writer(64u);
    source.Save(writer);
    ImpassableData copy;
    ASSERT_TRUE(LoadBytes(copy, writer.GetBytes()));
    EXPECT_EQ(copy.GetCellCountX(), 3);
    EXPECT_EQ(copy.GetCellCountY(), 1);
    EXPECT_EQ(copy.GetCellCountZ(), 2);
    EXPECT_EQ(copy.GetImpassableBuffer(), (std::vector<uint8_t>{1, 0, 0, 0, 1, 1}));
    EXPECT_EQ(std::vector<uint8_t>(copy.GetTokBuffer(), copy.GetTokBuffer() + copy.GetTokBufferLength()),
              (std::vector<uint8_t>{9, 8, 7}));
    // The source was loaded with two path bytes for shape 1 and one collision byte for shape 2;
    // neither may reach the copy.
    for (int shape = 0; shape < ImpassableData::kShapeCount; ++shape)
    {
        EXPECT_EQ(copy.GetPathBufferLength(shape), 0u);
        EXPECT_EQ(copy.GetCollisionBufferLength(shape), 0u);
    }
}

TEST(ImpassableDataTest, HeightsClampAndMirrorsMoveEveryGrid)
{
    ImpassableData data;
    data.PrimeForTerrain(3, 3);
    // A height of 10 * z + x names its own cell, so a wrong read shows at once: 20 can come only
    // from (0, 2).
    for (int32_t z = 0; z < 3; ++z)
        for (int32_t x = 0; x < 3; ++x)
            data.SetHeight(x, z, 10 * z + x);
    EXPECT_EQ(data.GetHeight(-5, 3 + 3), 20); // reads (0, Z - 1)
    // x = 7 clamps to 2 and z = -2 clamps to 0, so this reads cell (2, 0).
    EXPECT_EQ(data.GetHeight(7, -2), 2);

    data.SetImpassable(0, 0, true);
    data.SetInvisible(2, 0, true);
    struct Case
    {
        void (ImpassableData::*mirror)();
        int32_t heightAt00;
        int32_t impassableAt[2]; // where (0, 0) goes
        int32_t invisibleAt[2];
    };
    // MirrorX turns x into 2 - x, MirrorZ turns z into 2 - z, and MirrorXZ swaps the two. The
    // invisible cell (2, 0) therefore ends at (0, 0), (2, 2) and (0, 2), and the height expected
    // at (0, 0) is that of the cell moved there.
    const Case cases[] = {
        {&ImpassableData::MirrorX, 2, {2, 0}, {0, 0}},
        {&ImpassableData::MirrorZ, 20, {0, 2}, {2, 2}},
        {&ImpassableData::MirrorXZ, 0, {0, 0}, {0, 2}},
    };
    for (const Case& c : cases)
    {
        // A fresh grid for each mirror keeps one result from feeding the next.
        ImpassableData copy;
        copy.PrimeForTerrain(3, 3);
        for (int32_t z = 0; z < 3; ++z)
            for (int32_t x = 0; x < 3; ++x)
                copy.SetHeight(x, z, 10 * z + x);
        copy.SetImpassable(0, 0, true);
        copy.SetInvisible(2, 0, true);
        (copy.*c.mirror)();
        EXPECT_EQ(copy.GetHeight(0, 0), c.heightAt00);
        EXPECT_TRUE(copy.GetImpassable(c.impassableAt[0], c.impassableAt[1]));
        EXPECT_TRUE(copy.GetInvisible(c.invisibleAt[0], c.invisibleAt[1]));
    }
}

TEST(ImpassableDataTest, LatticeCellsArePlacedAndFoundByBox)
{
    ImpassableData data;
    data.PrimeForGrid(2, 1, 2);
    const CellFace face{{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)}};
    data.SetPhysicsFaceData(1, 0, 1, {face});
    data.SetPhysicsOffsetToWorldCoords(1, 0, 1, Coords::FromOrigin(Vec3(200, 0, 200)));
    data.SetPhysicsFaceData(5, 0, 0, {face}); // outside: ignored
    std::vector<CellFace> found;
    data.GetPhysicsFaceData(1, 0, 1, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].corners[1].x, 201.0f);
    found.clear();
    data.GetCellMeshesInBox(ABBox(Vec3(100, 0, 100), Vec3(20, 20, 20)), found);
    EXPECT_TRUE(found.empty());
    // This box lies around 140 while the face starts at 200, so the search goes by the cell's own
    // box, not by the face's corners.
    data.GetCellMeshesInBox(ABBox(Vec3(140, 0, 140), Vec3(1, 1, 1)), found);
    EXPECT_EQ(found.size(), 1u);
    data.ClearCell(1, 0, 1);
    found.clear();
    data.GetPhysicsFaceData(1, 0, 1, found);
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(data.GetIsValid());
}

TEST(ImpassableDataTest, BoxesShiftOnlyWithAPositiveComponent)
{
    ImpassableData data;
    data.StoreBox(7, OBBox(Vec3(1, 1, 1), Coords::FromOrigin(Vec3(10, 0, 0))));
    // The boxes have to be valid first, or the loss of validity below could not be seen.
    data.Validate();
    struct Case
    {
        Vec3 shift;
        float expectedY;
        bool invalidated;
    };
    // The order matters, as both shifts act on the same object: the one that must change nothing
    // runs while the data is still valid.
    const Case cases[] = {{Vec3(-1, 0, 0), 0.0f, false}, {Vec3(0, 0.5f, 0), 0.5f, true}};
    for (const Case& c : cases)
    {
        data.ShiftBoxes(c.shift);
        std::vector<OBBox> boxes;
        data.GetOverlappingBoxes(boxes, ABBox(Vec3(10, 400, 0), Vec3(1, 1, 1))); // 500 taller
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_FLOAT_EQ(boxes[0].placement.origin.y, c.expectedY);
        EXPECT_EQ(boxes[0].placement.origin.x, 10.0f);
        EXPECT_EQ(data.GetIsValid(), !c.invalidated);
    }
    data.RemoveObject(7);
    std::vector<OBBox> boxes;
    // The query sits right on the removed box, so an empty result comes from RemoveObject and not
    // from a miss.
    data.GetOverlappingBoxes(boxes, ABBox(Vec3(10, 0, 0), Vec3(1, 1, 1)));
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace GAME
