/*
 * Checks the per-layer tables that turn small cell values into record ids, and the grid of cells
 * that refers to them. PrimeForEdit selects a layer and gives an id its value there, Edit and Fill
 * write that value into cells, and GetTargetId goes from a cell through the table back to the id.
 * Save and Load carry tables and cells through bytes, and ValidateMapping drops entries whose
 * records the engine's sector data manager no longer holds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/SectorLayers.h"
#include "Engine/World/Sectors/SectorDataManager.h"
#include "Support/EngineFixture.h"

namespace GAME {
namespace {

UniqueId Id(uint32_t word) { return UniqueId(word, 0, 0, 0); }

TEST(SectorLayersTest, PrimeForEditPicksTheSmallestFreeValue)
{
    SectorLayers layers;
    layers.PrimeForEdit(2, Id(10));
    EXPECT_EQ(layers.GetEditLayer(), 2);
    EXPECT_EQ(layers.GetEditValue(), 1);
    layers.PrimeForEdit(2, Id(11));
    layers.PrimeForEdit(2, Id(12));
    EXPECT_EQ(layers.GetEditValue(), 3);
    // An id already in the layer's table gets its old value back: 10, 11 and 12 hold 1, 2 and 3,
    // so priming 10 again selects 1, not 4.
    layers.PrimeForEdit(2, Id(10));
    EXPECT_EQ(layers.GetEditValue(), 1);
    // A different layer has its own table.
    layers.PrimeForEdit(0, Id(12));
    EXPECT_EQ(layers.GetEditValue(), 1);
    EXPECT_EQ(layers.GetUniqueIdForValue(2, 2), Id(11));
    EXPECT_TRUE(layers.GetUniqueIdForValue(2, 9).IsNull());
}

TEST(SectorLayersTest, EditFillAndClampedLookups)
{
    SectorLayers layers;
    EXPECT_TRUE(layers.GetTargetId(0, 0, 0).IsNull()); // empty grid
    layers.Initialize(64, 64);
    EXPECT_TRUE(layers.IsInitialized());
    layers.PrimeForEdit(1, Id(5));
    layers.Edit(0, 63, true);
    layers.Edit(64, 0, true); // outside: ignored
    layers.Edit(-1, 0, true);
    // Reads clamp where writes do not: (-5, 1000) on a 64 by 64 grid becomes (0, 63), the one cell
    // painted above.
    EXPECT_EQ(layers.GetTargetId(1, -5, 1000), Id(5));
    EXPECT_TRUE(layers.GetTargetId(1, 1, 63).IsNull());
    EXPECT_TRUE(layers.GetTargetId(0, 0, 63).IsNull());
    layers.Edit(0, 63, false);
    EXPECT_TRUE(layers.GetTargetId(1, 0, 63).IsNull());
    // Fill spreads the value primed last, here the one for id 5 on layer 1, without priming again.
    layers.Fill();
    EXPECT_EQ(layers.GetTargetId(1, 40, 7), Id(5));
    layers.Destroy();
    EXPECT_FALSE(layers.IsInitialized());
    EXPECT_EQ(layers.GetWidth(), 0u);
}

std::vector<uint8_t> Saved(const SectorLayers& layers)
{
    BinaryWriter writer(256u);
    layers.Save(writer);
    return writer.GetBytes();
}

TEST(SectorLayersTest, SaveLoadRoundTripsAndTakesTheFilesSize)
{
    SectorLayers source;
    source.Initialize(3, 5);
    source.PrimeForEdit(0, Id(1));
    source.Edit(2, 4, true);
    source.PrimeForEdit(5, Id(2));
    source.PrimeForEdit(5, Id(3));
    source.Edit(1, 0, true);
    const std::vector<uint8_t> bytes = Saved(source);
    // In file order: version and layer count (8), six table counts (24), three table entries of 17
    // bytes (51), width and height (8), and one byte per cell for six layers (90), 181 in all.
    EXPECT_EQ(bytes.size(), 8u + 6u * 4u + 3u * 17u + 8u + 3u * 5u * 6u);

    // A layer grid of another size takes the file's size instead of being
    // written past.
    SectorLayers loaded;
    loaded.Initialize(1, 1);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(loaded.Load(reader));
    EXPECT_EQ(loaded.GetWidth(), 3u);
    EXPECT_EQ(loaded.GetHeight(), 5u);
    EXPECT_EQ(loaded.GetTargetId(0, 2, 4), Id(1));
    EXPECT_EQ(loaded.GetTargetId(5, 1, 0), Id(3));
    EXPECT_TRUE(loaded.GetTargetId(5, 2, 4).IsNull());
}

TEST(SectorLayersTest, DamagedLayersFail)
{
    SectorLayers source;
    source.Initialize(4, 4);
    const std::vector<uint8_t> good = Saved(source);
    // Numbers are stored low byte first, so byte 0 alters the version and byte 4 the layer count,
    // while bytes 8 to 10 turn the first table's count from 0 into 16777215, far more entries than
    // the data holds.
    std::vector<uint8_t> badVersion = good;
    badVersion[0] = 2;
    std::vector<uint8_t> sevenLayers = good;
    sevenLayers[4] = 7;
    // The cells need 4 × 4 × 6 = 96 bytes; this copy has 95.
    std::vector<uint8_t> cutCells(good.begin(), good.end() - 1);
    std::vector<uint8_t> hugeTable = good;
    hugeTable[8] = hugeTable[9] = hugeTable[10] = 0xff;
    for (const std::vector<uint8_t>& bytes : {badVersion, sevenLayers, cutCells, hugeTable})
    {
        SectorLayers layers;
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_FALSE(layers.Load(reader));
        EXPECT_FALSE(layers.IsInitialized());
    }
}

class SectorLayersValidation : public InitializedEngineFixture
{
};

TEST_F(SectorLayersValidation, DeletedRecordsLoseTheirCellsOnTallGrids)
{
    SectorDataManager& manager = engine->GetSectorDataManager();
    const UniqueId kept = manager.NewSectorData(kSectorDataAmbient)->GetId();
    const UniqueId dropped = manager.NewSectorData(kSectorDataAmbient)->GetId();
    SectorLayers layers;
    // Taller than wide, so an index or loop that swapped width and height would miss the cells in
    // rows 7 and 8.
    layers.Initialize(2, 9);
    // Priming order decides the values: dropped gets 1 and kept gets 2, the reverse of their order
    // in the manager.
    layers.PrimeForEdit(kSectorDataAmbient, dropped);
    layers.Edit(1, 8, true);
    layers.Edit(0, 3, true);
    layers.PrimeForEdit(kSectorDataAmbient, kept);
    layers.Edit(1, 7, true);
    manager.DeleteSectorData(kSectorDataAmbient, 1);
    layers.ValidateMapping();
    EXPECT_TRUE(layers.GetTargetId(kSectorDataAmbient, 1, 8).IsNull());
    EXPECT_EQ(layers.GetValue(kSectorDataAmbient, 0, 3), 0);
    EXPECT_EQ(layers.GetTargetId(kSectorDataAmbient, 1, 7), kept);
    // The surviving entry moved up; its value is unchanged.
    EXPECT_EQ(layers.GetUniqueIdForValue(kSectorDataAmbient, 2), kept);
    EXPECT_TRUE(layers.GetUniqueIdForValue(kSectorDataAmbient, 1).IsNull());
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

TEST(SectorLayersFile, SizesTheFileCannotBackAreRefused)
{
    // Version 1, no layers, then a 100000 × 100000 grid with no cells.
    BinaryWriter writer(64u);
    writer.WriteUInt32(1);
    writer.WriteUInt32(0);
    // The cell count would be 10,000,000,000, which does not fit in 32 bits, so a wrapped product
    // could look small enough to accept.
    writer.WriteUInt32(100000);
    writer.WriteUInt32(100000);
    SectorLayers layers;
    BinaryReader reader(writer.GetBuffer(), writer.GetSize());
    EXPECT_FALSE(layers.Load(reader));
    EXPECT_EQ(layers.GetWidth(), 0u);

    // A grid of no cells in one direction keeps its size through a round trip.
    BinaryWriter thin(64u);
    thin.WriteUInt32(1);
    thin.WriteUInt32(6);
    for (int layer = 0; layer < 6; ++layer)
        thin.WriteUInt32(0);
    thin.WriteUInt32(0);
    thin.WriteUInt32(7);
    BinaryReader thinReader(thin.GetBuffer(), thin.GetSize());
    // The object that refused the first file is used again here, so a failed Load must leave it
    // able to take a good one.
    ASSERT_TRUE(layers.Load(thinReader));
    BinaryWriter saved(64u);
    layers.Save(saved);
    SectorLayers copy;
    BinaryReader again(saved.GetBuffer(), saved.GetSize());
    ASSERT_TRUE(copy.Load(again));
    EXPECT_EQ(copy.GetHeight(), 7u);
}

} // namespace
} // namespace GAME
