/*
 * Turns a mesh node into a flat binary record and back. The record is the base class's data, six
 * 32-bit counts, then the faces, vertices, normals, texture coordinates, influence lists and
 * colours in the order of those counts. Read and Write must agree on that sequence, since nothing
 * in the record marks where one array ends and the next begins. Material indices are checked
 * separately by CheckConsistency, because the number of materials comes from the caller.
 */
#include "Engine/Models/SceneMeshNode.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

// The file keeps a corner's last two values in reverse order.
constexpr int kCornerFileOrder[5] = {0, 1, 2, 4, 3};

// Three corners of five indices, plus material and extra, make 17 words or 68 bytes.
constexpr uint32_t kFaceBytes = 17 * 4;
constexpr uint32_t kVec3Bytes = 12;
constexpr uint32_t kVec2Bytes = 8;
constexpr uint32_t kColorBytes = 16;
constexpr uint32_t kInfluenceBytes = 8;

} // namespace

// Fills a local node and assigns it to this one only at the end, so a false return leaves this
// node unchanged, though the reader has already moved on.
bool SceneMeshNode::Read(BinaryReader& reader)
{
    SceneMeshNode parsed;
    parsed.CopyHeader(*this);
    if (!parsed.SceneModelNode::Read(reader))
        return false;
    uint32_t counts[6];
    for (uint32_t& count : counts)
        count = reader.ReadUInt32();
    const auto [faceCount, vertexCount, normalCount, texCoordCount, influenceCount, colorCount] = counts;

    // Every count is checked against what is left before anything is sized
    // by it; influence lists take at least their own count word.
    if (!reader.CanReadElements(faceCount, kFaceBytes))
        return false;
    parsed.faces.resize(faceCount);
    for (Face& face : parsed.faces)
    {
        // File values 10, 11, 12, 13, 14 land in the corner as 10, 11, 12, 14, 13. Swapping twice
        // restores the order, so Write can use the same table.
        for (auto& corner : face.corners)
            for (int slot : kCornerFileOrder)
                corner[slot] = reader.ReadInt32();
        face.material = reader.ReadInt32();
        face.extra = reader.ReadInt32();
    }
    if (!reader.CanReadElements(vertexCount, kVec3Bytes))
        return false;
    parsed.vertices.resize(vertexCount);
    for (Vec3& vertex : parsed.vertices)
        vertex = reader.ReadVec3();
    if (!reader.CanReadElements(normalCount, kVec3Bytes))
        return false;
    parsed.normals.resize(normalCount);
    for (Vec3& normal : parsed.normals)
        normal = reader.ReadVec3();
    if (!reader.CanReadElements(texCoordCount, kVec2Bytes))
        return false;
    parsed.textureCoords.resize(texCoordCount);
    for (Vec2& coord : parsed.textureCoords)
    {
        coord.x = reader.ReadFloat();
        coord.y = reader.ReadFloat();
    }
    if (!reader.CanReadElements(influenceCount, 4))
        return false;
    parsed.influences.resize(influenceCount);
    for (InfluenceList& list : parsed.influences)
    {
        const uint32_t count = reader.ReadUInt32();
        // The earlier check covered only one count word per list, so each list's own length needs
        // checking before it sizes memory.
        if (!reader.CanReadElements(count, kInfluenceBytes))
            return false;
        list.resize(count);
        for (Influence& influence : list)
        {
            influence.bone = reader.ReadInt32();
            influence.weight = reader.ReadFloat();
        }
    }
    if (!reader.CanReadElements(colorCount, kColorBytes))
        return false;
    parsed.colors.resize(colorCount);
    for (Color& color : parsed.colors)
    {
        color.red = reader.ReadFloat();
        color.green = reader.ReadFloat();
        color.blue = reader.ReadFloat();
        color.alpha = reader.ReadFloat();
    }
    // The single reads above are not tested one by one; this catches a reader that became invalid
    // before the result is kept.
    if (!reader.IsValid())
        return false;
    *this = std::move(parsed);
    return true;
}

void SceneMeshNode::Write(BinaryWriter& writer) const
{
    SceneModelNode::Write(writer);
    for (std::size_t count : {faces.size(), vertices.size(), normals.size(), textureCoords.size(), influences.size(),
                              colors.size()})
        writer.WriteUInt32(static_cast<uint32_t>(count));
    for (const Face& face : faces)
    {
        for (const auto& corner : face.corners)
            for (int slot : kCornerFileOrder)
                writer.WriteInt32(corner[slot]);
        writer.WriteInt32(face.material);
        writer.WriteInt32(face.extra);
    }
    for (const Vec3& vertex : vertices)
        writer.WriteVec3(vertex);
    for (const Vec3& normal : normals)
        writer.WriteVec3(normal);
    for (const Vec2& coord : textureCoords)
    {
        writer.WriteFloat(coord.x);
        writer.WriteFloat(coord.y);
    }
    for (const InfluenceList& list : influences)
    {
        // An empty list still writes its count, so it takes 4 bytes, and a list of two takes 4 + 2
        // * 8 = 20.
        writer.WriteUInt32(static_cast<uint32_t>(list.size()));
        for (const Influence& influence : list)
        {
            writer.WriteInt32(influence.bone);
            writer.WriteFloat(influence.weight);
        }
    }
    for (const Color& color : colors)
    {
        writer.WriteFloat(color.red);
        writer.WriteFloat(color.green);
        writer.WriteFloat(color.blue);
        writer.WriteFloat(color.alpha);
    }
}

bool SceneMeshNode::CheckConsistency(unsigned materialCount) const
{
    for (const Face& face : faces)
    {
        if (face.material == -1)
            continue;
        // The negative test comes first because the cast would turn -2 into a huge unsigned value.
        // With three materials, 0 to 2 pass and 3 fails; with none, only -1 passes.
        if (face.material < 0 || static_cast<unsigned>(face.material) >= materialCount)
            return false;
    }
    return true;
}

} // namespace GAME
