#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class Region;

struct CollisionContact;
struct Intersection;
struct OBBox;
struct Ray;

// The collision geometry of a static mesh: triangles with a surface each and
// a tree of boxes over them, read from a mesh file's physics data.
//
// The data, little-endian: u32 version (1 or 2), u32 faceCount, u32
// vertexCount, u32 nodeCount (version 2 only); faceCount x {u32 vertex0,
// vertex1, vertex2, surface}; vertexCount x {float x, y, z}; version 2 only:
// nodeCount x {float centre x, y, z, half extent x, y, z; u32 firstFace;
// u32 faceCount; i32 left; i32 right}. A version 1 mesh gets one leaf over
// all its faces.
class PhysicsMesh
{
public:
    struct Face
    {
        uint32_t vertices[3] = {0, 0, 0};
        // A PhysicsSurface value; the path-mesh build keeps non-zero ones.
        uint32_t surface = 0;
    };

    // A leaf (faceCount > 0) holds faces[firstFace .. firstFace + faceCount);
    // an inner node has two children (-1: none). Node 0 is the root.
    struct Node
    {
        ABBox box;
        int32_t left = -1;
        int32_t right = -1;
        uint32_t firstFace = 0;
        uint32_t faceCount = 0;
    };

    PhysicsMesh() = default;
    virtual ~PhysicsMesh();

    PhysicsMesh(const PhysicsMesh&) = delete;
    PhysicsMesh& operator=(const PhysicsMesh&) = delete;

    // Reads the data above. False, leaving the mesh empty, for another
    // version, data shorter than its counts, a child that is out of range or
    // not after its node (which would loop), a leaf's faces past the face
    // list, or a face's vertex past the vertex list.
    bool Initialize(const void* data, std::size_t size);

    const ABBox& GetBoundingBox() const { return bounds; }
    uint32_t GetNumVertices() const { return static_cast<uint32_t>(vertices.size()); }
    uint32_t GetNumFaces() const { return static_cast<uint32_t>(faces.size()); }
    uint32_t GetNumNodes() const { return static_cast<uint32_t>(nodes.size()); }
    const Vec3& GetVertex(uint32_t index) const { return vertices[index]; }
    const Face& GetFace(uint32_t index) const { return faces[index]; }
    const Node& GetNode(uint32_t index) const { return nodes[index]; }
    // Bytes reserved by the three lists: 16 a face, 40 a node, 12 a vertex.
    std::size_t GetAllocatedSize() const;

    // The nearest hit of the ray with a face whose surface is not `skipped`;
    // the intersection starts empty.
    void GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface skipped) const;
    // Contacts of the box with the faces whose surface is not `skipped` (None
    // skips nothing): surface 100 and no entity each. Returns the count.
    int FindCollisions(const OBBox& box, CollisionContact* contacts, int capacity, PhysicsSurface skipped) const;
    // Posts every tree node's box, depth first, placed by `placement` in the
    // region, in red to the debug queue (when there is one).
    void DebugRender(Region* region, const Coords& placement) const;

private:
    void Clear();
    bool IsValid() const;

    std::vector<Face> faces;
    std::vector<Vec3> vertices;
    ABBox bounds;
    std::vector<Node> nodes;
};

} // namespace GAME
