/*
 * Turns a mesh description into the bytes of an MSH file, in a chunked layout or in two older ones
 * built around a single legacy block. The small helpers write one kind of record each and are
 * shared by the layouts, so a change to one of them reaches several versions. Chunk bodies are
 * built in a writer of their own, since the length stands in front of the content. MifWriter is
 * separate: it collects description text, which a caller can take with Text() and store in a
 * mesh's mifText.
 */
#include "Writers/MshWriter.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Physics/RagDollDescription.h"

namespace GAME {

namespace {

// Fixed field of 32 bytes: a shorter name is padded with zeros, a longer one is cut. "Head" gives
// 4 letters and 28 zeros, while a name of 32 or more characters fills the field and leaves no
// terminator.
void WriteName32(BinaryWriter& writer, const std::string& name)
{
    char field[32] = {};
    std::memcpy(field, name.data(), std::min<std::size_t>(32, name.size()));
    writer.WriteBytes(field, 32);
}

// The flag selects the longer record. Without it a set with two palette bones takes six words, 24
// bytes: three for material and faces, one for the palette size, two for the bones. The palette
// has a variable length, so the records can't be indexed by a fixed size.
void WriteFaceSet(BinaryWriter& writer, const MshFaceSet& set, bool withSectionAndBox)
{
    writer.WriteUInt32(set.material);
    writer.WriteUInt32(set.firstFace);
    writer.WriteUInt32(set.faceCount);
    if (withSectionAndBox)
    {
        writer.WriteUInt32(set.section);
        writer.WriteVec3(set.boxCentre);
        writer.WriteVec3(set.boxHalfExtents);
    }
    writer.WriteUInt32(static_cast<uint32_t>(set.palette.size()));
    for (uint32_t bone : set.palette)
        writer.WriteUInt32(bone);
}

// Writes no count; the callers put it in front, inside the chunk or at the head of the legacy
// block. The child range is written as given, so the order of the bones in the list must already
// agree with it.
void WriteBones(BinaryWriter& writer, const MshMesh& mesh)
{
    for (const MshBone& bone : mesh.bones)
    {
        WriteName32(writer, bone.name);
        writer.WriteUInt32(bone.firstChild);
        writer.WriteUInt32(bone.childCount);
        writer.WriteCoords(bone.relative);
    }
}

// Like WriteBones, this leaves the count to the caller. The bone index is signed because -1 is its
// default.
void WriteHitBoxes(BinaryWriter& writer, const MshMesh& mesh)
{
    for (const MshHitBox& box : mesh.hitBoxes)
    {
        WriteName32(writer, box.name);
        writer.WriteVec3(box.halfExtents);
        writer.WriteCoords(box.coords);
        writer.WriteInt32(box.bone);
    }
}

// The parameter count is written per material, but the number of materials is left to the caller.
void WriteMaterials(BinaryWriter& writer, const MshMesh& mesh)
{
    for (const MshMaterial& material : mesh.materials)
    {
        writer.WriteString(material.shader);
        writer.WriteUInt32(static_cast<uint32_t>(material.parameters.size()));
        for (const MshParameter& parameter : material.parameters)
        {
            writer.WriteString(parameter.name);
            writer.WriteUInt32(parameter.type);
            // The type code alone decides which member is written; the others are ignored. A
            // parameter of type 7 with integer set to 5 still writes only its text.
            switch (parameter.type)
            {
            case 0:
            case 1: writer.WriteUInt32(parameter.integer); break;
            case 2:
            case 7: writer.WriteString(parameter.text); break;
            case 3:
            case 4:
            case 8:
            case 9:
            case 10:
            case 11:
                // No float count goes into the file, so the list must already have the length its
                // type calls for. One float too many would shift what follows.
                for (float v : parameter.floats)
                    writer.WriteFloat(v);
                break;
            default: break;
            }
        }
    }
}

void WriteIndices(BinaryWriter& writer, const std::vector<uint16_t>& indices)
{
    for (uint16_t index : indices)
        writer.WriteUInt16(index);
}

// The length word covers the content only, not the 8 bytes of id and length before it: 5 bytes of
// data make a chunk of 13 bytes with a length of 5.
std::vector<uint8_t> Chunk(uint32_t id, const std::vector<uint8_t>& data)
{
    BinaryWriter writer(64);
    writer.WriteUInt32(id);
    writer.WriteUInt32(static_cast<uint32_t>(data.size()));
    writer.WriteBytes(data.data(), static_cast<uint32_t>(data.size()));
    return writer.GetBytes();
}

// Lets the callback fill a temporary writer, so the size is known before the header is written.
// The callback must write to the writer it is handed; bytes sent to the file directly would land
// ahead of the chunk's id.
template <typename Fill>
void AddChunk(BinaryWriter& file, uint32_t id, Fill fill)
{
    BinaryWriter body(256);
    fill(body);
    const std::vector<uint8_t> bytes = Chunk(id, body.GetBytes());
    file.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// %g keeps six significant digits, so 0.1 is written as 0.1 and 1234567 as 1.23457e+06. Three such
// numbers fit well within the buffer.
std::string Vector(const Vec3& v)
{
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "(%g, %g, %g)", v.x, v.y, v.z);
    return buffer;
}

// The prefix changes the case of the key: an empty one gives "origin" and "xAxis", "parent" gives
// "parentOrigin" and "parentXAxis". The result ends in a line break, so callers can append the
// next key or a closing brace directly.
std::string Axes(const Coords& c, const std::string& prefix)
{
    const bool bare = prefix.empty();
    return "    " + prefix + (bare ? "origin" : "Origin") + " = " + Vector(c.origin) + "\n    " + prefix +
           (bare ? "xAxis" : "XAxis") + " = " + Vector(c.xAxis) + "\n    " + prefix + (bare ? "yAxis" : "YAxis") +
           " = " + Vector(c.yAxis) + "\n    " + prefix + (bare ? "zAxis" : "ZAxis") + " = " + Vector(c.zAxis) + "\n";
}

// A value outside the four named types is written as "none" rather than rejected.
const char* JointTypeText(JointType type)
{
    switch (type)
    {
    case JointTypeBall: return "ball";
    case JointTypeHinge: return "hinge";
    case JointTypeFixed: return "fixed";
    case JointTypeUniversal: return "universal";
    default: return "none";
    }
}

// Anything other than Y or Z comes out as "x".
const char* AxisText(JointAxis axis) { return axis == JointAxisY ? "y" : axis == JointAxisZ ? "z" : "x"; }

} // namespace

// An explicit count wins, even when it disagrees with the data. Otherwise whole vertices are
// counted: 30 bytes at stride 12 give 2. The stride test avoids a division by zero.
uint32_t MshMesh::VertexCount() const
{
    if (vertexCount >= 0)
        return static_cast<uint32_t>(vertexCount);
    return stride == 0 ? 0 : static_cast<uint32_t>(vertexData.size() / stride);
}

// Replaces the layout but appends the data, so repeated calls build up one list. Vertex bytes
// already present must have the same position-only layout, as they are counted with stride 12 from
// then on.
void MshMesh::AddPositions(const std::vector<Vec3>& positions)
{
    elements = {0};
    stride = 12;
    for (const Vec3& p : positions)
    {
        const float v[3] = {p.x, p.y, p.z};
        const auto* bytes = reinterpret_cast<const uint8_t*>(v);
        vertexData.insert(vertexData.end(), bytes, bytes + 12);
    }
}

// A chunk is written only when the mesh has something for it, so an empty mesh gives just the
// 4-byte header. The version is stored as passed and otherwise affects only the face set records.
std::vector<uint8_t> WriteMsh(const MshMesh& mesh, uint8_t version)
{
    BinaryWriter file(1024);
    file.WriteBytes("MSH", 3);
    file.WriteUInt8(version);
    if (!mesh.name.empty())
        AddChunk(file, 0, [&](BinaryWriter& w) { w.WriteString(mesh.name); });
    if (!mesh.elements.empty())
    {
        AddChunk(file, 4, [&](BinaryWriter& w) {
            w.WriteUInt32(static_cast<uint32_t>(mesh.elements.size()));
            w.WriteUInt32(mesh.stride);
            w.WriteUInt32(mesh.VertexCount());
            for (uint32_t type : mesh.elements)
                w.WriteUInt32(type);
            w.WriteBytes(mesh.vertexData.data(), static_cast<uint32_t>(mesh.vertexData.size()));
        });
    }
    // Either list is enough to bring the chunk about, so face sets without indices can be written,
    // with a face count of 0.
    if (!mesh.indices.empty() || !mesh.faceSets.empty())
    {
        AddChunk(file, 5, [&](BinaryWriter& w) {
            // The count is in whole faces, while WriteIndices writes the full list: 7 indices give
            // a count of 2 and still 7 values.
            w.WriteUInt32(static_cast<uint32_t>(mesh.indices.size() / 3));
            w.WriteUInt32(static_cast<uint32_t>(mesh.faceSets.size()));
            WriteIndices(w, mesh.indices);
            // Captured from the version argument: 11 gets the section and box, 10 the short
            // record.
            for (const MshFaceSet& set : mesh.faceSets)
                WriteFaceSet(w, set, version >= 11);
        });
    }
    if (!mesh.bones.empty())
    {
        AddChunk(file, 6, [&](BinaryWriter& w) {
            w.WriteUInt32(static_cast<uint32_t>(mesh.bones.size()));
            WriteBones(w, mesh);
        });
    }
    if (!mesh.materials.empty())
    {
        AddChunk(file, 7, [&](BinaryWriter& w) {
            w.WriteUInt32(static_cast<uint32_t>(mesh.materials.size()));
            WriteMaterials(w, mesh);
        });
    }
    if (!mesh.hitBoxes.empty())
    {
        AddChunk(file, 8, [&](BinaryWriter& w) {
            w.WriteUInt32(static_cast<uint32_t>(mesh.hitBoxes.size()));
            WriteHitBoxes(w, mesh);
        });
    }
    if (!mesh.contours.empty())
    {
        AddChunk(file, 9, [&](BinaryWriter& w) {
            w.WriteUInt32(static_cast<uint32_t>(mesh.contours.size()));
            for (const auto& contour : mesh.contours)
            {
                w.WriteUInt32(static_cast<uint32_t>(contour.size()));
                for (const MshContourPoint& point : contour)
                {
                    w.WriteVec3(point.position);
                    w.WriteVec3(point.normal);
                }
            }
        });
    }
    // A flag is needed here because bounds of all zeros are a valid value and can't stand for
    // "none".
    if (mesh.hasBounds)
    {
        AddChunk(file, 10, [&](BinaryWriter& w) {
            w.WriteVec3(mesh.boundsMin);
            w.WriteVec3(mesh.boundsMax);
        });
    }
    if (!mesh.blendedIndices.empty())
    {
        AddChunk(file, 11, [&](BinaryWriter& w) {
            w.WriteUInt32(static_cast<uint32_t>(mesh.blendedIndices.size() / 3));
            WriteIndices(w, mesh.blendedIndices);
        });
    }
    if (!mesh.portals.empty())
    {
        AddChunk(file, 12, [&](BinaryWriter& w) {
            w.WriteUInt32(static_cast<uint32_t>(mesh.portals.size()));
            for (const auto& portal : mesh.portals)
            {
                // Corners are stored flat, so a portal of two triangles holds 6 corners and writes
                // a count of 2.
                w.WriteUInt32(static_cast<uint32_t>(portal.size() / 3));
                for (const Vec3& corner : portal)
                    w.WriteVec3(corner);
            }
        });
    }
    if (!mesh.sections.empty())
    {
        AddChunk(file, 13, [&](BinaryWriter& w) {
            w.WriteUInt32(static_cast<uint32_t>(mesh.sections.size()));
            for (const std::string& section : mesh.sections)
                w.WriteString(section);
        });
    }
    // Physics data and description text go in as raw bytes with no inner count; the chunk's length
    // alone marks their end. Their ids are lower than those above, so the chunks are not in id
    // order.
    if (!mesh.physics.empty())
        AddChunk(file, 2, [&](BinaryWriter& w) { w.WriteBytes(mesh.physics.data(), static_cast<uint32_t>(mesh.physics.size())); });
    if (!mesh.mifText.empty())
        AddChunk(file, 3, [&](BinaryWriter& w) { w.WriteBytes(mesh.mifText.data(), static_cast<uint32_t>(mesh.mifText.size())); });
    // Ids are not compared with those already written, so an extra chunk may repeat one of them.
    for (const MshChunk& chunk : mesh.extraChunks)
    {
        const std::vector<uint8_t> bytes = Chunk(chunk.id, chunk.data);
        file.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    return file.GetBytes();
}

// One run of data without chunk headers: the counts come first, then the arrays in a fixed order.
// A reader can find each array only by working through the ones before it, so neither the counts
// nor the order can change alone. Empty lists still write their zero count.
std::vector<uint8_t> WriteLegacyBlock(const MshMesh& mesh)
{
    BinaryWriter w(1024);
    w.WriteUInt32(mesh.VertexCount());
    w.WriteUInt32(static_cast<uint32_t>(mesh.indices.size() / 3));
    w.WriteUInt32(static_cast<uint32_t>(mesh.faceSets.size()));
    w.WriteUInt32(0);
    w.WriteUInt32(static_cast<uint32_t>(mesh.bones.size()));
    w.WriteUInt32(static_cast<uint32_t>(mesh.hitBoxes.size()));
    w.WriteUInt32(static_cast<uint32_t>(mesh.materials.size()));
    w.WriteUInt32(static_cast<uint32_t>(mesh.elements.size()));
    w.WriteUInt32(mesh.stride);
    for (uint32_t type : mesh.elements)
        w.WriteUInt32(type);
    // Written whatever hasBounds says, because this layout has a fixed place for the bounds.
    w.WriteVec3(mesh.boundsMin);
    w.WriteVec3(mesh.boundsMax);
    w.WriteBytes(mesh.vertexData.data(), static_cast<uint32_t>(mesh.vertexData.size()));
    WriteIndices(w, mesh.indices);
    // The legacy record is always the short one, without section and box.
    for (const MshFaceSet& set : mesh.faceSets)
        WriteFaceSet(w, set, false);
    WriteBones(w, mesh);
    WriteHitBoxes(w, mesh);
    WriteMaterials(w, mesh);
    return w.GetBytes();
}

// The text follows the block with no length or marker of its own; it runs to the end of the file.
// Physics data, contours, portals and sections are not written in this layout.
std::vector<uint8_t> WriteLegacyMsh(const MshMesh& mesh)
{
    BinaryWriter file(1024);
    file.WriteBytes("MSH", 3);
    file.WriteUInt8(8);
    const std::vector<uint8_t> block = WriteLegacyBlock(mesh);
    file.WriteBytes(block.data(), static_cast<uint32_t>(block.size()));
    file.WriteBytes(mesh.mifText.data(), static_cast<uint32_t>(mesh.mifText.size()));
    return file.GetBytes();
}

// Puts the legacy block inside a chunk, so its length is known, but leaves the text bare at the
// end as in version 8. The name chunk is written even for an empty name, unlike in WriteMsh.
std::vector<uint8_t> WriteMshVersion9(const MshMesh& mesh)
{
    BinaryWriter file(1024);
    file.WriteBytes("MSH", 3);
    file.WriteUInt8(9);
    {
        BinaryWriter name(64);
        name.WriteString(mesh.name);
        const std::vector<uint8_t> bytes = Chunk(0, name.GetBytes());
        file.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    const std::vector<uint8_t> block = Chunk(1, WriteLegacyBlock(mesh));
    file.WriteBytes(block.data(), static_cast<uint32_t>(block.size()));
    if (!mesh.physics.empty())
    {
        const std::vector<uint8_t> physics = Chunk(2, mesh.physics);
        file.WriteBytes(physics.data(), static_cast<uint32_t>(physics.size()));
    }
    file.WriteBytes(mesh.mifText.data(), static_cast<uint32_t>(mesh.mifText.size()));
    return file.GetBytes();
}

// Each method appends one finished block and returns the writer, so calls can be chained and the
// blocks stand in call order.
MifWriter& MifWriter::AttachPoint(const std::string& name, const std::string& parent, const Coords& coords)
{
    text += "AttachPoint\n{\n    name = \"" + name + "\"\n    parent = \"" + parent + "\"\n" + Axes(coords, "") + "}\n";
    return *this;
}

MifWriter& MifWriter::CreateEntity(const std::string& entity, const std::string& attach)
{
    text += "CreateEntity\n{\n    entity = \"" + entity + "\"\n    attach = \"" + attach + "\"\n}\n";
    return *this;
}

// The bones are bare names, one per line, without a key or quotes.
MifWriter& MifWriter::EmitterBones(const std::vector<std::string>& bones)
{
    text += "SkeletonEmitterBones\n{\n";
    for (const std::string& bone : bones)
        text += "    " + bone + "\n";
    text += "}\n";
    return *this;
}

// Both placements share one block, told apart by the prefixes that Axes puts on the keys.
MifWriter& MifWriter::RigidBody(const RigidBodyDescription& body)
{
    text += "RigidBodyDescription\n{\n    parentName = \"" + body.parentNameText + "\"\n    childName = \"" +
            body.childNameText + "\"\n" + Axes(body.parent, "parent") + Axes(body.child, "child") +
            "    extents = " + Vector(body.extents) + "\n    collides = " + (body.collides ? "true" : "false") +
            "\n    density = " + std::to_string(body.density) + "\n    playFallSound = " +
            (body.playFallSound ? "true" : "false") + "\n";
    // Fused bones are nested blocks, so they must be added before the outer brace closes. Their
    // axes use the plain keys, since the inner block already separates them.
    for (const FusedBone& bone : body.fusedBones)
        text += "    FusedBone\n    {\n    name = \"" + bone.nameText + "\"\n" + Axes(bone.placement, "") + "    }\n";
    text += "}\n";
    return *this;
}

// The bodies are given by number, not by bone name as in RigidBody. With only numbers and short
// words to fill in, the longest block stays under 350 characters and fits the buffer.
MifWriter& MifWriter::Joint(const JointDescription& joint)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer),
                  "JointDescription\n{\n    rigidBody0 = %u\n    rigidBody1 = %u\n    jointType = %s\n"
                  "    jointConnection = %u\n    jointAxis0 = %s\n    loStop0 = %g\n    hiStop0 = %g\n"
                  "    jointAxis1 = %s\n    loStop1 = %g\n    hiStop1 = %g\n    breakable = %s\n"
                  "    breakChance = %d\n}\n",
                  joint.rigidBody0, joint.rigidBody1, JointTypeText(joint.jointType), joint.jointConnection,
                  AxisText(joint.jointAxis0), joint.loStop0, joint.hiStop0, AxisText(joint.jointAxis1), joint.loStop1,
                  joint.hiStop1, joint.breakable ? "true" : "false", joint.breakChance);
    text += buffer;
    return *this;
}

// Adds text unchanged, with no braces or line break, so the caller supplies both.
MifWriter& MifWriter::Raw(const std::string& more)
{
    text += more;
    return *this;
}

} // namespace GAME
