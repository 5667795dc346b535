#pragma once

#include <cstddef>
#include <vector>

#include "Engine/Math/Vec2.h"

namespace GAME {

// Twice the signed area of triangle a, b, c: positive when a, b, c turn
// counter-clockwise (x to the right, y up).
float SignedTriangleArea2(const Vec2& a, const Vec2& b, const Vec2& c);

// A planar outline on the ground plane (world x and z as x and y), implicitly
// closed: the vertex before index 0 is the last one.
class SimplePolygon
{
public:
    // Six 32-bit words; only x and y are read here, the rest travels with the
    // vertex (the terrain keeps a height and a normal there).
    struct Vertex
    {
        float x = 0.0f;
        float y = 0.0f;
        float carried[4] = {0.0f, 0.0f, 0.0f, 0.0f};

        Vec2 GetPoint() const { return Vec2(x, y); }
    };

    SimplePolygon() = default;
    explicit SimplePolygon(std::vector<Vertex> vertices) : vertices(std::move(vertices)) {}

    int GetVertexCount() const { return static_cast<int>(vertices.size()); }
    const Vertex& GetVertex(int index) const { return vertices[static_cast<std::size_t>(index)]; }
    const std::vector<Vertex>& GetVertices() const { return vertices; }
    void AddVertex(const Vertex& vertex) { vertices.push_back(vertex); }
    void AddVertex(float x, float y);

    // Index of the vertex with the smallest x, the first on ties; -1 when empty.
    int GetLeftmostVertex() const;
    // Positive for a clockwise outline, negative for a counter-clockwise one.
    float GetClockwiseArea() const;
    // By the winding angle around p, so either orientation works.
    bool ContainsPoint(const Vec2& p) const;
    // Judged at the leftmost vertex; false for fewer than three vertices.
    bool IsClockwise() const;
    void Clear() { vertices.clear(); }
    void Reverse();

    // Joins `hole` into this outline through a bridge from an outer vertex to the
    // hole's leftmost vertex, so the result can be cut into triangles as one simple
    // polygon. Returns the index of the first inserted vertex, or the vertex count
    // (nothing changed) when no bridge was found or the hole is empty.
    int MergeHole(const SimplePolygon& hole);

private:
    int Previous(int index) const { return index == 0 ? GetVertexCount() - 1 : index - 1; }
    int Next(int index) const { return index + 1 == GetVertexCount() ? 0 : index + 1; }
    bool IsBridgeCorner(int index, const Vec2& h) const;
    bool IsBridgeClear(int index, const Vec2& h) const;

    std::vector<Vertex> vertices;
};

} // namespace GAME
