// Grid files: whatever the bytes, a load either fails or leaves arrays that
// match the counts; what loaded saves and reads back the same.
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Levels/GridRegion.h"
#include "FuzzSupport.h"

using namespace GAME;

// Loads the input as a grid, runs queries on it, then saves it and loads the result into a second
// grid that must match in counts, file name and lattice values. Input that fails to load ends the
// run early without a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    GridRegion loaded(nullptr);
    if (!loaded.Load(reader))
        return 0;
    const int x = loaded.GetXNumCells(), y = loaded.GetYNumCells(), z = loaded.GetZNumCells();
    // At least one input byte per lattice value: 2 by 1 by 3 cells give 5 * 1 * 7 = 35 values, so
    // at least 35 bytes.
    FUZZ_CHECK(static_cast<uint64_t>(2 * x + 1) * y * (2 * z + 1) <= size);
    loaded.PostLoad();
    loaded.GetLatticeValue(2 * x, y - 1, 2 * z);
    loaded.GetCellFeature(x - 1, y - 1, z - 1);
    loaded.UpdateTransparency(Vec3(-3.0f, 5.0f, -3.0f), Vec3(0.5f, 0.0f, 0.5f), 100.0f);

    BinaryWriter writer(64u);
    loaded.Save(writer);
    BinaryReader written(writer.GetBuffer(), writer.GetSize());
    GridRegion copy(nullptr);
    FUZZ_CHECK(copy.Load(written));
    FUZZ_CHECK(copy.GetXNumCells() == x && copy.GetYNumCells() == y && copy.GetZNumCells() == z);
    FUZZ_CHECK(copy.GetSystemFileName() == loaded.GetSystemFileName());
    for (int lz = 0; lz <= 2 * z; ++lz)
        for (int fy = 0; fy < y; ++fy)
            for (int lx = 0; lx <= 2 * x; ++lx)
                FUZZ_CHECK(copy.GetLatticeValue(lx, fy, lz) == loaded.GetLatticeValue(lx, fy, lz));
    // Comes last because the comparison above needs the grid as it was saved.
    loaded.Rotate();
    return 0;
}
