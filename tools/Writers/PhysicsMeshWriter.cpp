/*
 * Collects vertices, faces and tree nodes, then writes them as one little-endian block. Node boxes
 * are computed when a node is added, from the geometry present at that moment, so vertices and
 * faces have to come before Leaf and Inner. Write changes nothing and can be called again after
 * more has been added.
 */
#include "Writers/PhysicsMeshWriter.h"

#include <algorithm>
#include <cstring>

namespace GAME {

namespace {

// Shifting makes the byte order independent of the host: 0x01020304 becomes 04 03 02 01.
void Word(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Float(std::vector<uint8_t>& bytes, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Word(bytes, bits);
}

void Vector(std::vector<uint8_t>& bytes, const Vec3& v)
{
    Float(bytes, v.x);
    Float(bytes, v.y);
    Float(bytes, v.z);
}

} // namespace

PhysicsMeshWriter& PhysicsMeshWriter::Vertex(const Vec3& vertex)
{
    vertices.push_back(vertex);
    return *this;
}

PhysicsMeshWriter& PhysicsMeshWriter::Face(uint32_t v0, uint32_t v1, uint32_t v2, uint32_t surface)
{
    faces.push_back(FaceData{{v0, v1, v2}, surface});
    return *this;
}

PhysicsMeshWriter& PhysicsMeshWriter::AddNode(const Node& node)
{
    nodes.push_back(node);
    return *this;
}

// With no points the node keeps the centre and extents it came with. On an axis running from -1 to
// 3 the centre is 1 and the half extent 2.
void PhysicsMeshWriter::Box(const std::vector<Vec3>& points, Node& node) const
{
    if (points.empty())
        return;
    Vec3 low = points[0];
    Vec3 high = points[0];
    for (const Vec3& p : points)
    {
        low = Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    node.centre = (low + high) * 0.5f;
    node.halfExtents = (high - low) * 0.5f;
}

PhysicsMeshWriter& PhysicsMeshWriter::Leaf(uint32_t first, uint32_t count, int32_t left, int32_t right)
{
    Node node;
    node.firstFace = first;
    node.faceCount = count;
    node.left = left;
    node.right = right;
    std::vector<Vec3> points;
    // Faces and vertex indices out of range are skipped for the box only; the node still records
    // first and count as given.
    for (uint32_t f = first; f < first + count && f < faces.size(); ++f)
        for (uint32_t v : faces[f].vertices)
            if (v < vertices.size())
                points.push_back(vertices[v]);
    Box(points, node);
    return AddNode(node);
}

PhysicsMeshWriter& PhysicsMeshWriter::Inner(int32_t left, int32_t right)
{
    Node node;
    node.left = left;
    node.right = right;
    Box(vertices, node);
    return AddNode(node);
}

PhysicsMeshWriter& PhysicsMeshWriter::Square(float y, float half, uint32_t surface)
{
    // New indices start after the existing vertices: with 4 present, the faces are (4, 5, 6) and
    // (4, 6, 7).
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    Vertex(Vec3(-half, y, -half)).Vertex(Vec3(-half, y, half)).Vertex(Vec3(half, y, half)).Vertex(Vec3(half, y, -half));
    // Counter-clockwise seen from above, so the faces' normals point up.
    return Face(base, base + 1, base + 2, surface).Face(base, base + 2, base + 3, surface);
}

std::vector<uint8_t> PhysicsMeshWriter::Write() const
{
    std::vector<uint8_t> bytes;
    Word(bytes, version);
    // An override changes this word alone: a count of 100 with two faces writes 100, then two
    // faces.
    Word(bytes, faceCount.value_or(static_cast<uint32_t>(faces.size())));
    Word(bytes, vertexCount.value_or(static_cast<uint32_t>(vertices.size())));
    // In other versions both the node count and the nodes are left out, even if some were added.
    if (version == 2)
        Word(bytes, nodeCount.value_or(static_cast<uint32_t>(nodes.size())));
    for (const FaceData& face : faces)
    {
        for (uint32_t v : face.vertices)
            Word(bytes, v);
        Word(bytes, face.surface);
    }
    for (const Vec3& v : vertices)
        Vector(bytes, v);
    if (version == 2)
    {
        for (const Node& node : nodes)
        {
            Vector(bytes, node.centre);
            Vector(bytes, node.halfExtents);
            Word(bytes, node.firstFace);
            Word(bytes, node.faceCount);
            // The cast keeps the bit pattern, so -1 is written as 0xFFFFFFFF.
            Word(bytes, static_cast<uint32_t>(node.left));
            Word(bytes, static_cast<uint32_t>(node.right));
        }
    }
    return bytes;
}

} // namespace GAME
