/*
 * Measures a closed outline, tests points against it and joins holes into it, so that an area with
 * holes can be cut up as one outline. MergeHole tries the outer vertices in order, first by the
 * corner's shape and then for crossings, and splices the hole in at the first that passes. The
 * corner test takes the outline as counter-clockwise, and the hole is inserted in its own order,
 * so it should run clockwise.
 */
#include "Engine/Terrain/SimplePolygon.h"

#include <algorithm>
#include <cmath>

#include "Engine/Math/Intersection.h"

namespace GAME {

float SignedTriangleArea2(const Vec2& a, const Vec2& b, const Vec2& c)
{
    return (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x);
}

void SimplePolygon::AddVertex(float x, float y)
{
    Vertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertices.push_back(vertex);
}

int SimplePolygon::GetLeftmostVertex() const
{
    int best = -1;
    for (int i = 0; i < GetVertexCount(); ++i)
        if (best < 0 || vertices[i].x < vertices[best].x)
            best = i;
    return best;
}

// The sign is the reverse of SignedTriangleArea2: a counter-clockwise unit square gives -1.
float SimplePolygon::GetClockwiseArea() const
{
    float sum = 0.0f;
    for (int i = 0; i < GetVertexCount(); ++i)
    {
        const Vertex& previous = vertices[Previous(i)];
        const Vertex& current = vertices[i];
        sum += previous.y * current.x - previous.x * current.y;
    }
    return sum * 0.5f;
}

bool SimplePolygon::ContainsPoint(const Vec2& p) const
{
    constexpr float kPi = 3.1415927f;
    float winding = 0.0f;
    for (int i = 0; i < GetVertexCount(); ++i)
    {
        const Vertex& v = vertices[i];
        const Vertex& w = vertices[Next(i)];
        float step = std::atan2(w.y - p.y, w.x - p.x) - std::atan2(v.y - p.y, v.x - p.x);
        // Brings the step back to the short way round: from 170 to -170 degrees the raw difference
        // is -340, the real turn 20. The sum is then a full turn inside and zero outside, with
        // half a turn as the dividing line.
        if (step > kPi)
            step -= 2.0f * kPi;
        else if (step <= -kPi)
            step += 2.0f * kPi;
        winding += step;
    }
    return std::fabs(winding) >= kPi;
}

bool SimplePolygon::IsClockwise() const
{
    if (GetVertexCount() < 3)
        return false;
    // The leftmost vertex lies on the convex hull, so the turn there shows the direction of the
    // whole outline.
    const int corner = GetLeftmostVertex();
    const Vec2 a = vertices[Previous(corner)].GetPoint();
    const Vec2 c = vertices[corner].GetPoint();
    const Vec2 b = vertices[Next(corner)].GetPoint();
    return SignedTriangleArea2(a, c, b) < 0.0f;
}

void SimplePolygon::Reverse()
{
    std::reverse(vertices.begin(), vertices.end());
}

bool SimplePolygon::IsBridgeCorner(int index, const Vec2& h) const
{
    const Vec2 a = vertices[Previous(index)].GetPoint();
    const Vec2 p = vertices[index].GetPoint();
    const Vec2 b = vertices[Next(index)].GetPoint();
    // With p no further right than the hole's leftmost vertex, the bridge does not run through the
    // hole itself.
    if (p.x > h.x)
        return false;
    const float u = (b.y - a.y) * (p.x - a.x) - (p.y - a.y) * (b.x - a.x);
    const float s = (h.y - a.y) * (p.x - a.x) - (p.y - a.y) * (h.x - a.x);
    const float t = (b.y - h.y) * (p.x - h.x) - (p.y - h.y) * (b.x - h.x);
    if (u > 0.0f)
        return s > 0.0f && t > 0.0f; // convex corner: h must lie inside it
    if (u < 0.0f)
        return s > 0.0f || t > 0.0f; // reflex corner: h must not lie in the outside wedge
    return false;
}

bool SimplePolygon::IsBridgeClear(int index, const Vec2& h) const
{
    const Vec2 p = vertices[index].GetPoint();
    for (int l = 0; l < GetVertexCount(); ++l)
    {
        const int next = Next(l);
        // The two edges that meet at p touch the bridge there anyway and would always count as a
        // hit.
        if (l == index || next == index)
            continue;
        if (SegmentsIntersect2D(p, h, vertices[l].GetPoint(), vertices[next].GetPoint()))
            return false;
    }
    return true;
}

int SimplePolygon::MergeHole(const SimplePolygon& hole)
{
    const int m = hole.GetLeftmostVertex();
    if (m < 0)
        return GetVertexCount();
    const Vertex& h = hole.vertices[m];
    for (int index = 0; index < GetVertexCount(); ++index)
    {
        if (!IsBridgeCorner(index, h.GetPoint()) || !IsBridgeClear(index, h.GetPoint()))
            continue;
        // p, bridge to h, once around the hole, back to h, bridge back to p.
        std::vector<Vertex> inserted;
        // Both bridge ends appear twice: a hole of 3 vertices inserts 5, so an outline of 4 grows
        // to 9.
        inserted.reserve(hole.vertices.size() + 2);
        inserted.push_back(h);
        for (int k = hole.Next(m); k != m; k = hole.Next(k))
            inserted.push_back(hole.vertices[k]);
        inserted.push_back(h);
        inserted.push_back(vertices[index]);
        vertices.insert(vertices.begin() + index + 1, inserted.begin(), inserted.end());
        return index + 1;
    }
    return GetVertexCount();
}

} // namespace GAME
