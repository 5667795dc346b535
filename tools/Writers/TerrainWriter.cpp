/*
 * Serialises terrain bodies in a run-time and an editable layout. Write produces the run-time body
 * and can note the buffer size after each field, so RunTimeTerrain and FieldEnds share one pass
 * and the offsets match the bytes. Plugs go through WritePlug both inside a body and alone. Short
 * sample and cell lists are padded to the size the grid needs, while declared counts replace only
 * the number written.
 */
#include "Writers/TerrainWriter.h"

#include "Engine/Core/BinaryWriter.h"

#include <algorithm>
#include <cstdint>

namespace GAME {

namespace {

// Offsets are measured from the start of the writer, not of the plug, so within a terrain they are
// positions in the whole body.
void WritePlug(BinaryWriter& writer, const TerrainWriter::Plug& plug, std::vector<std::size_t>* ends)
{
    const auto mark = [&] {
        if (ends != nullptr)
            ends->push_back(writer.GetBytes().size());
    };
    // With two triangles and a declared count of 5, the data still holds only two records of 18
    // floats, 144 bytes.
    writer.WriteUInt32(plug.declaredTriangles.value_or(static_cast<uint32_t>(plug.triangles.size())));
    mark();
    for (const TerrainWriter::PlugTriangle& triangle : plug.triangles)
    {
        for (float value : triangle)
            writer.WriteFloat(value);
        mark();
    }
    writer.WriteUInt32(plug.declaredLayers.value_or(static_cast<uint32_t>(plug.layers.size())));
    mark();
    for (uint32_t layer : plug.layers)
    {
        writer.WriteUInt32(layer);
        mark();
    }
}

// The writer grows by a few bytes at a time, so large grids get their room at
// the start: otherwise each write past the end copies the whole buffer.
uint32_t Room(std::size_t bytes)
{
    // The cap keeps a huge size from wrapping to a small one in the cast.
    return static_cast<uint32_t>(std::min<std::size_t>(bytes + 1024u, UINT32_MAX));
}

std::vector<uint8_t> Write(const TerrainWriter::RunTime& t, std::vector<std::size_t>* ends)
{
    // Widening before the multiplication keeps large grids from overflowing 32 bits.
    const std::size_t samples = static_cast<std::size_t>(t.numX) * t.numY;
    BinaryWriter writer(Room(32 + samples * (4 + TerrainWriter::BytesPerSample(
                                                     static_cast<uint32_t>(t.layerTypes.size())))));
    const auto mark = [&] {
        if (ends != nullptr)
            ends->push_back(writer.GetBytes().size());
    };
    const auto layerCount = static_cast<uint32_t>(t.layerTypes.size());
    writer.WriteUInt32(t.version);
    mark();
    writer.WriteUInt32(t.declaredLayers.value_or(layerCount));
    mark();
    writer.WriteUInt32(t.numX);
    mark();
    writer.WriteUInt32(t.numY);
    mark();
    // The four zero words count as one field: the ends so far are 4, 8, 12, 16 and then 32.
    for (int i = 0; i < 4; ++i)
        writer.WriteUInt32(0);
    mark();
    for (std::size_t i = 0; i < samples; ++i)
        writer.WriteFloat(i < t.heights.size() ? t.heights[i] : 0.0f);
    mark();
    const uint32_t perSample = TerrainWriter::BytesPerSample(layerCount);
    for (std::size_t i = 0; i < samples; ++i)
        for (uint32_t b = 0; b < perSample; ++b)
        {
            // Given bits are copied as they are, and missing bytes become 0, unlike the full mask
            // used when the list is empty.
            if (!t.bits.empty())
            {
                const std::size_t at = i * perSample + b;
                writer.WriteUInt8(at < t.bits.size() ? t.bits[at] : 0);
                continue;
            }
            // Visible, and every layer present.
            uint8_t byte = 0;
            // Bit 0 is visibility and bits 1 to layerCount are the layers. Three layers give one
            // byte, 0x0F; eight need two, 0xFF and 0x01.
            for (uint32_t bit = 8 * b; bit < 8 * b + 8; ++bit)
                if (bit == 0 || bit <= layerCount)
                    byte = static_cast<uint8_t>(byte | (1u << (bit % 8)));
            writer.WriteUInt8(byte);
        }
    mark();
    // Cells lie between samples, so 3 by 2 samples make 2 cells. The test for zero matters because
    // the unsigned subtraction would wrap.
    const std::size_t cells = t.numX > 0 && t.numY > 0 ? static_cast<std::size_t>(t.numX - 1) * (t.numY - 1) : 0;
    for (uint32_t l = 0; l < layerCount; ++l)
    {
        writer.WriteString(t.layerTypes[l]);
        mark();
        if (l == 0)
            continue;
        // The first layer has no opacities, so the list is shifted by one: entry 0 belongs to
        // layer 1.
        const std::vector<uint8_t>* bytes = l - 1 < t.opacities.size() ? &t.opacities[l - 1] : nullptr;
        for (std::size_t c = 0; c < cells; ++c)
            writer.WriteUInt8(bytes != nullptr && c < bytes->size() ? (*bytes)[c] : 255);
        mark();
    }
    writer.WriteUInt32(t.declaredPlugs.value_or(static_cast<uint32_t>(t.plugs.size())));
    mark();
    for (const TerrainWriter::Plug& plug : t.plugs)
        WritePlug(writer, plug, ends);
    return writer.GetBytes();
}

} // namespace

std::vector<uint8_t> TerrainWriter::RunTimeTerrain(const RunTime& terrain)
{
    return Write(terrain, nullptr);
}

std::vector<std::size_t> TerrainWriter::FieldEnds(const RunTime& terrain)
{
    std::vector<std::size_t> ends;
    Write(terrain, &ends);
    return ends;
}

std::vector<uint8_t> TerrainWriter::PlugRecord(const Plug& plug)
{
    BinaryWriter writer(256u);
    WritePlug(writer, plug, nullptr);
    return writer.GetBytes();
}

TerrainWriter::RunTime TerrainWriter::Heights(uint32_t numX, uint32_t numY, std::vector<float> heights)
{
    RunTime t;
    t.numX = numX;
    t.numY = numY;
    t.heights = std::move(heights);
    return t;
}

std::vector<uint8_t> TerrainWriter::EditableTerrain(const Editable& t)
{
    const std::size_t cells = t.numX > 0 && t.numY > 0 ? static_cast<std::size_t>(t.numX - 1) * (t.numY - 1) : 0;
    const std::size_t samples = static_cast<std::size_t>(t.numX) * t.numY;
    // The estimate allows 12 bytes of counts, 20 a sample for height, flag and offsets, and 4 a
    // cell for the impassable flags.
    std::size_t bytes = 12 + samples * 20 + cells * 4;
    for (const std::string& type : t.layerTypes)
        bytes += 4 + type.size() + cells;
    BinaryWriter writer(Room(bytes));
    writer.WriteUInt32(t.numX);
    writer.WriteUInt32(t.numY);
    writer.WriteUInt32(t.declaredLayers.value_or(static_cast<uint32_t>(t.layerTypes.size())));
    for (std::size_t l = 0; l < t.layerTypes.size(); ++l)
    {
        writer.WriteString(t.layerTypes[l]);
        if (l == 0)
            continue;
        for (std::size_t c = 0; c < cells; ++c)
            writer.WriteUInt8(l - 1 < t.opacities.size() && c < t.opacities[l - 1].size() ? t.opacities[l - 1][c] : 0);
    }
    // Height and flag alternate sample by sample, while the offsets follow in a pass of their own.
    // Merging the two loops would change the layout.
    for (std::size_t i = 0; i < samples; ++i)
    {
        writer.WriteFloat(i < t.heights.size() ? t.heights[i] : 0.0f);
        writer.WriteBool(i < t.invisible.size() && t.invisible[i] != 0);
    }
    for (std::size_t i = 0; i < samples; ++i)
        for (int k = 0; k < 3; ++k)
            writer.WriteFloat(i < t.offsets.size() ? t.offsets[i][static_cast<std::size_t>(k)] : 0.0f);
    // When off, the block is left out entirely instead of filled with zeros, and nothing in the
    // body tells the reader so.
    if (t.withImpassable)
        for (std::size_t c = 0; c < cells; ++c)
            writer.WriteBool(c < t.impassable.size() && t.impassable[c] != 0);
    return writer.GetBytes();
}

} // namespace GAME
