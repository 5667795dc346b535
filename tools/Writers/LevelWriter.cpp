#include "Writers/LevelWriter.h"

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
            writer.WriteUInt32(entity.hasId ? 1 : 0);
            if (entity.hasId)
                writer.WriteUniqueId(entity.id);
        }
    }
    return Chunk(5, writer.GetBytes());
}

LevelWriter& LevelWriter::EntityData(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& records)
{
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
    if (version >= 11)
        writer.WriteUInt32(kind);
    std::vector<uint8_t> bytes = writer.GetBytes();
    Append(bytes, groundBody);
    return Chunk(6, bytes);
}

std::vector<uint8_t> LevelWriter::Build(const char* magic) const
{
    std::vector<uint8_t> out(magic, magic + std::strlen(magic));
    out.resize(3, 0);
    out.push_back(version);
    Append(out, body);
    return out;
}

std::vector<uint8_t> LevelWriter::RunTimeTerrain(uint32_t numX, uint32_t numY, const std::vector<float>& heights)
{
    BinaryWriter writer(1024u);
    writer.WriteUInt32(1);
    writer.WriteUInt32(2); // layers
    writer.WriteUInt32(numX);
    writer.WriteUInt32(numY);
    for (int i = 0; i < 4; ++i)
        writer.WriteUInt32(0);
    for (float height : heights)
        writer.WriteFloat(height);
    for (std::size_t i = 0; i < heights.size(); ++i)
        writer.WriteUInt8(3); // visible, layer 0
    writer.WriteString("records/terrain/grass.dbr");
    writer.WriteString("records/terrain/rock.dbr");
    for (uint32_t i = 0; i < (numX - 1) * (numY - 1); ++i)
        writer.WriteUInt8(128);
    writer.WriteUInt32(1); // one plug of one triangle and one layer
    writer.WriteUInt32(1);
    for (int i = 0; i < 18; ++i)
        writer.WriteFloat(0.0f);
    writer.WriteUInt32(1);
    writer.WriteUInt32(0);
    return writer.GetBytes();
}

} // namespace GAME
