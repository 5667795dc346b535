/*
 * Loads a static mesh's collision triangles and box tree from a binary block and answers ray and
 * box queries against them. Initialize checks the counts before allocating and the indices after
 * reading, and empties the mesh on failure. The queries can therefore index faces, vertices and
 * nodes without further tests, and on an empty mesh they find nothing. Each query walks the tree
 * from node 0 with its own list of open nodes, skipping subtrees whose box cannot matter. Rays and
 * boxes must be given in the mesh's own space, since they are compared directly with the stored
 * vertices.
 */
#include "Engine/Physics/PhysicsMesh.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Math/Collision.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Ray.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Terrain/FindTriangleBoxCollisions.h"

namespace GAME {

namespace {

// Record sizes as laid out in the data: four 32-bit fields for a face, three for a vertex, ten for
// a node. They must change together with the reads in Initialize.
constexpr uint32_t kFaceBytes = 16;
constexpr uint32_t kVertexBytes = 12;
constexpr uint32_t kNodeBytes = 40;

} // namespace

PhysicsMesh::~PhysicsMesh() = default;

// Lets a mesh be initialised again and leaves a failed load empty. The vectors keep their storage,
// which GetAllocatedSize still counts.
void PhysicsMesh::Clear()
{
    faces.clear();
    vertices.clear();
    nodes.clear();
    bounds = ABBox();
}

bool PhysicsMesh::Initialize(const void* data, std::size_t size)
{
    Clear();
    // The reader takes a 32-bit size, so a larger block would be cut short silently by the cast
    // below.
    if (data == nullptr || size > UINT32_MAX)
        return false;
    BinaryReader reader(data, static_cast<uint32_t>(size));
    const uint32_t version = reader.ReadUInt32();
    const uint32_t faceCount = reader.ReadUInt32();
    const uint32_t vertexCount = reader.ReadUInt32();
    uint32_t nodeCount = 0;
    if (version == 2)
        nodeCount = reader.ReadUInt32();
    if (reader.Failed() || (version != 1 && version != 2))
        return false;
    // Checked before the lists are resized, so a wrong count fails here instead of causing a huge
    // allocation. The sum is 64-bit because 0x10000000 faces of 16 bytes would wrap to 0 in 32
    // bits.
    if (!reader.CanRead(static_cast<uint64_t>(faceCount) * kFaceBytes + static_cast<uint64_t>(vertexCount) * kVertexBytes))
        return false;

    faces.resize(faceCount);
    for (Face& face : faces)
    {
        face.vertices[0] = reader.ReadUInt32();
        face.vertices[1] = reader.ReadUInt32();
        face.vertices[2] = reader.ReadUInt32();
        face.surface = reader.ReadUInt32();
    }
    vertices.resize(vertexCount);
    for (Vec3& vertex : vertices)
        vertex = reader.ReadVec3();

    if (!vertices.empty())
    {
        // Starts as a box of no size at the first vertex, so the result encloses the vertices and
        // nothing else.
        bounds = ABBox(vertices[0], Vec3());
        bounds.AddPoints(vertices.data(), static_cast<unsigned>(vertices.size()));
    }

    if (version == 1)
    {
        // One leaf over everything lets the queries treat both versions alike. With no faces the
        // root counts as an inner node without children, and a walk ends there.
        Node root;
        root.box = bounds;
        root.firstFace = 0;
        root.faceCount = faceCount;
        nodes.push_back(root);
    }
    else
    {
        // The faces and vertices are already filled at this point, so a failure has to clear them.
        if (!reader.CanReadElements(nodeCount, kNodeBytes))
        {
            Clear();
            return false;
        }
        nodes.resize(nodeCount);
        for (Node& node : nodes)
        {
            const Vec3 centre = reader.ReadVec3();
            const Vec3 halfExtents = reader.ReadVec3();
            node.box = ABBox(centre, halfExtents);
            // The face range comes before the children in the data.
            node.firstFace = reader.ReadUInt32();
            node.faceCount = reader.ReadUInt32();
            node.left = reader.ReadInt32();
            node.right = reader.ReadInt32();
        }
    }
    // The indices can only be checked now that all three lists have their final sizes.
    if (reader.Failed() || !IsValid())
    {
        Clear();
        return false;
    }
    return true;
}

bool PhysicsMesh::IsValid() const
{
    const uint64_t vertexCount = vertices.size();
    for (const Face& face : faces)
    {
        for (uint32_t vertex : face.vertices)
        {
            if (vertex >= vertexCount)
                return false;
        }
    }
    const int64_t nodeCount = static_cast<int64_t>(nodes.size());
    for (int64_t index = 0; index < nodeCount; ++index)
    {
        const Node& node = nodes[static_cast<std::size_t>(index)];
        // Added in 64 bits: a firstFace of 0xffffffff with 2 faces would wrap to 1 and pass. The
        // check also ensures that the 32-bit sums in the queries' face loops cannot wrap.
        if (static_cast<uint64_t>(node.firstFace) + node.faceCount > faces.size())
            return false;
        // A child after its node keeps every walk finite.
        for (int32_t child : {node.left, node.right})
        {
            // Node 3 may name node 4 or later, or -1 for none, but not itself or an earlier node.
            if (child != -1 && (child <= index || child >= nodeCount))
                return false;
        }
    }
    return true;
}

std::size_t PhysicsMesh::GetAllocatedSize() const
{
    // Uses capacity, the storage held, which may exceed what the current elements need.
    return faces.capacity() * kFaceBytes + nodes.capacity() * kNodeBytes + vertices.capacity() * kVertexBytes;
}

void PhysicsMesh::GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface skipped) const
{
    intersection = Intersection();
    // Depth first, left before right; a list rather than recursion, since a
    // mesh's tree may be as deep as it has nodes.
    std::vector<uint32_t> open;
    if (!nodes.empty())
        open.push_back(0);
    while (!open.empty())
    {
        const Node& node = nodes[open.back()];
        open.pop_back();
        // Skips a box that is no nearer than the best hit so far: with a hit at distance 5, a box
        // entered at 7 cannot hold a closer one. Written as a negation so that a NaN distance is
        // skipped too.
        if (!(node.box.GetIntersection(ray) < intersection.distance))
            continue;
        if (node.faceCount == 0)
        {
            // The right child is pushed first so that the left one is taken first. A near hit
            // found early lets more of the remaining boxes be skipped.
            if (node.right != -1)
                open.push_back(static_cast<uint32_t>(node.right));
            if (node.left != -1)
                open.push_back(static_cast<uint32_t>(node.left));
            continue;
        }
        for (uint32_t f = node.firstFace; f < node.firstFace + node.faceCount; ++f)
        {
            const Face& face = faces[f];
            // None is no exception here, unlike in FindCollisions: passing it skips the faces
            // whose surface is None.
            if (face.surface == static_cast<uint32_t>(skipped))
                continue;
            Vec3 point;
            const float distance = IntersectRayTriangle(ray.origin, ray.direction, vertices[face.vertices[0]],
                                                        vertices[face.vertices[1]], vertices[face.vertices[2]], point);
            // Being strict, this keeps the first face found when two are equally far.
            if (distance < intersection.distance)
            {
                intersection.distance = distance;
                intersection.point = point;
                intersection.surface = static_cast<PhysicsSurface>(face.surface);
            }
        }
    }
}

// When the array fills up the walk stops, so the contacts kept are the first in tree order, not
// the deepest.
int PhysicsMesh::FindCollisions(const OBBox& box, CollisionContact* contacts, int capacity,
                                PhysicsSurface skipped) const
{
    if (contacts == nullptr || capacity <= 0)
        return 0;
    int found = 0;
    std::vector<uint32_t> open;
    if (!nodes.empty())
        open.push_back(0);
    while (!open.empty() && found < capacity)
    {
        const Node& node = nodes[open.back()];
        open.pop_back();
        if (!node.box.Intersects(box))
            continue;
        if (node.faceCount == 0)
        {
            if (node.right != -1)
                open.push_back(static_cast<uint32_t>(node.right));
            if (node.left != -1)
                open.push_back(static_cast<uint32_t>(node.left));
            continue;
        }
        for (uint32_t f = node.firstFace; f < node.firstFace + node.faceCount && found < capacity; ++f)
        {
            const Face& face = faces[f];
            // None means that nothing is skipped, so faces carrying that value still collide.
            if (skipped != PhysicsSurface::None && face.surface == static_cast<uint32_t>(skipped))
                continue;
            // Each triangle appends after the contacts already found and is offered only the room
            // left: with a capacity of 8 and 6 found, it may add 2.
            const int added =
                FindTriangleBoxCollisions(vertices[face.vertices[0]], vertices[face.vertices[1]],
                                          vertices[face.vertices[2]], box, contacts + found, capacity - found);
            for (int i = found; i < found + added; ++i)
            {
                // The face's own surface is not reported to the caller; it serves only for the
                // skip test above.
                contacts[i].surface = PhysicsSurface::None;
                contacts[i].other = nullptr;
            }
            found += added;
        }
    }
    return found;
}

void PhysicsMesh::DebugRender(Region* region, const Coords& placement) const
{
    if (region == nullptr || nodes.empty() || !DebugRenderManager::HasInstantiated())
        return;
    DebugRenderManager* debug = DebugRenderManager::Get();
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    // Depth first, left before right; never more visits than nodes, whatever
    // the children name.
    std::vector<int32_t> open{0};
    for (std::size_t visits = 0; !open.empty() && visits < nodes.size(); ++visits)
    {
        const int32_t index = open.back();
        open.pop_back();
        if (index < 0 || static_cast<std::size_t>(index) >= nodes.size())
            continue;
        const Node& node = nodes[static_cast<std::size_t>(index)];
        // The box centre is in mesh space, so it is applied first and the placement then carries
        // it into the region, turning the box with the mesh.
        debug->RenderBox(region, OBBox(node.box.halfExtents, placement * Coords::FromOrigin(node.box.centre)), red);
        if (node.faceCount > 0)
            continue;
        open.push_back(node.right);
        open.push_back(node.left);
    }
}

} // namespace GAME
