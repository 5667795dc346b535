#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Engine/Math/Vec3.h"

namespace GAME {

// Writes physics mesh data of any shape for tests: version 1 (faces and
// vertices) or version 2 (with the box tree), and data that lies about its
// counts. The counts written are the list sizes unless overridden.
class PhysicsMeshWriter
{
public:
    struct Node
    {
        Vec3 centre;
        Vec3 halfExtents;
        uint32_t firstFace = 0;
        uint32_t faceCount = 0;
        int32_t left = -1;
        int32_t right = -1;
    };

    explicit PhysicsMeshWriter(uint32_t version = 2) : version(version) {}

    PhysicsMeshWriter& Vertex(const Vec3& vertex);
    PhysicsMeshWriter& Face(uint32_t v0, uint32_t v1, uint32_t v2, uint32_t surface);
    PhysicsMeshWriter& AddNode(const Node& node);
    // A leaf over faces [first, first + count) boxed around their vertices.
    PhysicsMeshWriter& Leaf(uint32_t first, uint32_t count, int32_t left = -1, int32_t right = -1);
    // An inner node boxed around every vertex.
    PhysicsMeshWriter& Inner(int32_t left, int32_t right);

    // A flat square of side 2 * half at height y, centred on (0, y, 0), as
    // two faces facing up, appended with the given surface.
    PhysicsMeshWriter& Square(float y, float half, uint32_t surface);

    PhysicsMeshWriter& FaceCount(uint32_t count) { faceCount = count; return *this; }
    PhysicsMeshWriter& VertexCount(uint32_t count) { vertexCount = count; return *this; }
    PhysicsMeshWriter& NodeCount(uint32_t count) { nodeCount = count; return *this; }

    uint32_t GetNumFaces() const { return static_cast<uint32_t>(faces.size()); }
    std::vector<uint8_t> Write() const;

private:
    struct FaceData
    {
        uint32_t vertices[3];
        uint32_t surface;
    };

    void Box(const std::vector<Vec3>& points, Node& node) const;

    uint32_t version;
    std::vector<Vec3> vertices;
    std::vector<FaceData> faces;
    std::vector<Node> nodes;
    std::optional<uint32_t> faceCount;
    std::optional<uint32_t> vertexCount;
    std::optional<uint32_t> nodeCount;
};

} // namespace GAME
