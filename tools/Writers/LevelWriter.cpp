/*
 * Assembles a level file from chunks that each call appends to one shared body, so the order of
 * calls is the order in the file. Entities, EntityData and Ground build their content and pass it
 * to Chunk, which adds the id and length. The version is set at construction and decides which
 * fields are written; Build only puts the head in front.
 */
#include "Writers/LevelWriter.h"
#include "Writers/TerrainWriter.h"

#include <cstring>

#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace

LevelWriter& LevelWriter::Chunk(uint32_t id, const std::vector<uint8_t>& chunkBody, int64_t declaredLength)
{
    BinaryWriter writer(64u);
    writer.WriteUInt32(id);
    // Any negative value means the real size, so 0 can still be declared for a chunk that has
    // bytes.
    writer.WriteUInt32(declaredLength >= 0 ? static_cast<uint32_t>(declaredLength)
                                           : static_cast<uint32_t>(chunkBody.size()));
    Append(body, writer.GetBytes());
    Append(body, chunkBody);
    return *this;
}

LevelWriter& LevelWriter::Entities(const std::vector<std::string>& names, const std::vector<Entity>& entities)
{
    BinaryWriter writer(256u);
    writer.WriteUInt32(static_cast<uint32_t>(names.size()));
    for (const std::string& name : names)
        writer.WriteString(name);
    writer.WriteUInt32(static_cast<uint32_t>(entities.size()));
    for (const Entity& entity : entities)
    {
        writer.WriteUInt32(entity.nameIndex);
        writer.WriteCoords(entity.coords);
        if (version >= 12)
        {
            // From version 12 the flag word is written for entities without an id as well, since
            // it tells whether an id follows.
            writer.WriteUInt32(entity.hasId ? 1 : 0);
            if (entity.hasId)
                writer.WriteUniqueId(entity.id);
        }
    }
    return Chunk(5, writer.GetBytes());
}

LevelWriter& LevelWriter::EntityData(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& records)
{
    // No record count is written: the records run on until the chunk's length is used up.
    BinaryWriter writer(256u);
    for (const auto& [index, bytes] : records)
    {
        writer.WriteUInt32(index);
        writer.WriteUInt32(static_cast<uint32_t>(bytes.size()));
        if (!bytes.empty())
            writer.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    return Chunk(20, writer.GetBytes());
}

LevelWriter& LevelWriter::Ground(uint32_t kind, const std::vector<uint8_t>& groundBody)
{
    BinaryWriter writer(64u);
    // Before version 11 the chunk has no kind word, so `kind` is dropped and the body starts at
    // once.
    if (version >= 11)
        writer.WriteUInt32(kind);
    std::vector<uint8_t> bytes = writer.GetBytes();
    Append(bytes, groundBody);
    return Chunk(6, bytes);
}

std::vector<uint8_t> LevelWriter::Build(const char* magic) const
{
    std::vector<uint8_t> out(magic, magic + std::strlen(magic));
    // The magic takes exactly three bytes: a shorter one is padded with zeros and a longer one is
    // cut, which keeps the version at byte 3.
    out.resize(3, 0);
    out.push_back(version);
    Append(out, body);
    return out;
}

std::vector<uint8_t> LevelWriter::RunTimeTerrain(uint32_t numX, uint32_t numY, const std::vector<float>& heights)
{
    TerrainWriter::RunTime terrain = TerrainWriter::Heights(numX, numY, heights);
    terrain.layerTypes = {"records/terrain/grass.dbr", "records/terrain/rock.dbr"};
    terrain.bits.assign(static_cast<std::size_t>(numX) * numY, 3); // visible, layer 0
    // There is one opacity list for the two layer types, with one value per square between
    // samples: 3 x 3 samples need 4. Both sample counts must be at least 1, because the
    // subtraction is unsigned.
    terrain.opacities = {std::vector<uint8_t>(static_cast<std::size_t>(numX - 1) * (numY - 1), 128)};
    TerrainWriter::Plug plug; // one triangle of one layer
    plug.triangles.push_back({});
    plug.layers = {0};
    terrain.plugs.push_back(plug);
    return TerrainWriter::RunTimeTerrain(terrain);
}

} // namespace GAME
