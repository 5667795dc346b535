#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Coords.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

struct RigidBodyDescription;
struct JointDescription;

// A material parameter as the file stores it: `type`, then the integer (0,
// 1), the text (2, and the texture name of 7) or the floats (3, 4, 8 to 11);
// other types write nothing after the code.
struct MshParameter
{
    std::string name;
    uint32_t type = 0;
    uint32_t integer = 0;
    std::string text;
    std::vector<float> floats;
};

struct MshMaterial
{
    std::string shader;
    std::vector<MshParameter> parameters;
};

struct MshBone
{
    std::string name;
    uint32_t firstChild = 0;
    uint32_t childCount = 0;
    Coords relative;
};

struct MshHitBox
{
    std::string name;
    Vec3 halfExtents{1.0f, 1.0f, 1.0f};
    Coords coords;
    int32_t bone = -1;
};

// Section and box are written in version 11 only.
struct MshFaceSet
{
    uint32_t material = 0;
    uint32_t firstFace = 0;
    uint32_t faceCount = 0;
    uint32_t section = 0;
    Vec3 boxCentre;
    Vec3 boxHalfExtents;
    std::vector<uint32_t> palette;
};

struct MshContourPoint
{
    Vec3 position;
    Vec3 normal;
};

struct MshChunk
{
    uint32_t id = 0;
    std::vector<uint8_t> data;
};

// Everything a mesh file can hold. Counts written are the list sizes, except
// `vertexCount`, which defaults (when < 0) to the vertex bytes over the stride.
struct MshMesh
{
    std::string name;
    std::vector<uint32_t> elements;
    uint32_t stride = 0;
    int64_t vertexCount = -1;
    std::vector<uint8_t> vertexData;
    std::vector<uint16_t> indices; // three per face
    std::vector<MshFaceSet> faceSets;
    std::vector<MshBone> bones;
    std::vector<MshMaterial> materials;
    std::vector<MshHitBox> hitBoxes;
    std::vector<std::vector<MshContourPoint>> contours;
    bool hasBounds = false;
    Vec3 boundsMin;
    Vec3 boundsMax;
    std::vector<uint16_t> blendedIndices;
    std::vector<std::vector<Vec3>> portals; // three corners per triangle
    std::vector<std::string> sections;
    std::vector<uint8_t> physics;           // from PhysicsMeshWriter
    std::string mifText;
    // Written after the others, as they are (unknown ids, broken chunks).
    std::vector<MshChunk> extraChunks;

    uint32_t VertexCount() const;
    // Appends vertices of position (type 0) only, stride 12.
    void AddPositions(const std::vector<Vec3>& positions);
};

// Versions 10 and 11: chunks 0 and 2 to 13 for what the mesh holds, then the
// extra chunks.
std::vector<uint8_t> WriteMsh(const MshMesh& mesh, uint8_t version = 11);
// Version 8: the legacy block, then the text.
std::vector<uint8_t> WriteLegacyMsh(const MshMesh& mesh);
// Version 9: entries for the name (kind 0), the legacy block (1) and the
// physics mesh (2, when there is one), then the text.
std::vector<uint8_t> WriteMshVersion9(const MshMesh& mesh);
// The legacy block alone.
std::vector<uint8_t> WriteLegacyBlock(const MshMesh& mesh);

// Builds the description text blocks.
class MifWriter
{
public:
    MifWriter& AttachPoint(const std::string& name, const std::string& parent, const Coords& coords);
    MifWriter& CreateEntity(const std::string& entity, const std::string& attach);
    MifWriter& EmitterBones(const std::vector<std::string>& bones);
    // Bone names are written from the description's texts.
    MifWriter& RigidBody(const RigidBodyDescription& body);
    MifWriter& Joint(const JointDescription& joint);
    MifWriter& Raw(const std::string& text);
    const std::string& Text() const { return text; }

private:
    std::string text;
};

} // namespace GAME
