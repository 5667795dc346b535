// Sector settings, a level's sector layers and the day-night chunk: read the
// bytes; whatever reads whole writes out and reads back the same.
#include "Engine/Audio/DayNightCycle.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Levels/SectorLayers.h"
#include "Engine/World/Sectors/SectorDataManager.h"
#include "FuzzSupport.h"

using namespace GAME;

namespace {

// Gives a manager's state as bytes, so that two managers can be compared without looking at their
// fields.
std::vector<uint8_t> Saved(const SectorDataManager& manager)
{
    BinaryWriter writer(64u);
    manager.Save(writer);
    return writer.GetBytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the reader, so one corpus covers all three.
    if (size == 0)
        return 0;
    const uint8_t which = data[0] % 3;
    // The selector byte is left out of what the reader sees; a one-byte input therefore gives it
    // zero bytes to read.
    BinaryReader reader(data + 1, static_cast<uint32_t>(size - 1));
    if (which == 0)
    {
        SectorDataManager manager;
        if (manager.Load(reader))
        {
            // The comparison is between two saved forms and not with the input, so input that
            // loads but is laid out differently from what Save writes still passes. Saving,
            // loading and saving again must give identical bytes.
            const std::vector<uint8_t> first = Saved(manager);
            SectorDataManager copy;
            BinaryReader again(first.data(), static_cast<uint32_t>(first.size()));
            FUZZ_CHECK(copy.Load(again));
            FUZZ_CHECK(Saved(copy) == first);
        }
    }
    else if (which == 1)
    {
        SectorLayers layers;
        if (layers.Load(reader))
        {
            BinaryWriter writer(64u);
            layers.Save(writer);
            SectorLayers copy;
            // The reader is given the writer's own buffer, so the writer has to stay in scope
            // until the copy has loaded.
            BinaryReader again(writer.GetBuffer(), writer.GetSize());
            FUZZ_CHECK(copy.Load(again));
            FUZZ_CHECK(copy.GetWidth() == layers.GetWidth() && copy.GetHeight() == layers.GetHeight());
            // Each layer is compared at the one cell (3, 5) only. The map's size is not checked
            // first, so the cell may lie outside a small map, and both objects must still answer
            // alike.
            for (int layer = 0; layer < SectorLayers::kLayerCount; ++layer)
                FUZZ_CHECK(copy.GetTargetId(layer, 3, 5) == layers.GetTargetId(layer, 3, 5));
        }
    }
    else
    {
        DayNightCycle cycle;
        if (cycle.Read(reader))
        {
            BinaryWriter writer(64u);
            cycle.Write(writer);
            DayNightCycle copy;
            BinaryReader again(writer.GetBuffer(), writer.GetSize());
            FUZZ_CHECK(copy.Read(again));
            // Only the number of light setups is compared; the two calls after it just run on the
            // copy, with their results unused.
            FUZZ_CHECK(copy.GetNumLightSetups() == cycle.GetNumLightSetups());
            Color light, sky, ground;
            copy.GetLighting(12.0f, light, sky, ground);
            copy.GetLightDirection(3.0f, false);
        }
    }
    return 0;
}
