/*
 * Tests and cuts triangles and outlines in the ground plane, with positive areas meaning
 * counter-clockwise throughout. TriangulatePolygon clips ears through IsEar and hands out
 * counter-clockwise triangles whatever the outline's direction. FlipToDelaunay then improves such
 * a list in place by exchanging the diagonals of neighbouring triangles, and it needs that common
 * direction to find who borders whom. Nothing is remembered between calls; results go into the
 * containers the caller passes.
 */
#include "Engine/Terrain/PolygonTools.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Engine/Math/Intersection.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Terrain/TriangulationData.h"

namespace GAME {

namespace {

// Start vertex first, then end vertex, so a->b and b->a are different keys. FlipToDelaunay depends
// on that to tell the two sides of a shared edge apart.
struct EdgeLess
{
    bool operator()(const std::pair<PlanarGraphVertex, PlanarGraphVertex>& a,
                    const std::pair<PlanarGraphVertex, PlanarGraphVertex>& b) const
    {
        const PlanarGraphVertexLess less;
        if (less(a.first, b.first))
            return true;
        if (less(b.first, a.first))
            return false;
        return less(a.second, b.second);
    }
};

// The angle at `apex` between the directions to a and to b.
float AngleAt(const Vec2& apex, const Vec2& a, const Vec2& b)
{
    // Rounding can push the product of two unit vectors slightly past 1, where acos would give
    // NaN, hence the clamp.
    const float cosine = (a - apex).Unit().Dot((b - apex).Unit());
    return std::acos(Clamp(cosine, -1.0f, 1.0f));
}

// Entry k of `neighbours` is the index of the triangle across the edge from corner k to corner k +
// 1, or -1 on the border.
struct WorkingTriangle
{
    VertexTriangle triangle;
    int neighbours[3] = {-1, -1, -1};
};

// A result of -1 means the two no longer touch, which is how FlipToDelaunay drops pairs that an
// earlier flip has outdated.
int SlotOf(const WorkingTriangle& triangle, int neighbour)
{
    for (int k = 0; k < 3; ++k)
        if (triangle.neighbours[k] == neighbour)
            return k;
    return -1;
}

void Replace(std::vector<WorkingTriangle>& work, int outer, int from, int to)
{
    if (outer < 0)
        return;
    for (int& n : work[static_cast<std::size_t>(outer)].neighbours)
        if (n == from)
            n = to;
}

// The smaller index goes first, so the set holds a pair once whichever side reports it; a border
// (-1) makes no pair.
void AddPair(std::set<std::pair<int, int>>& pending, int a, int b)
{
    if (a >= 0 && b >= 0)
        pending.insert({std::min(a, b), std::max(a, b)});
}

} // namespace

bool IsPointStrictlyInsideTriangle(const VertexTriangle& triangle, const Vec2& p)
{
    const Vec2& c0 = triangle.corners[0].position;
    const Vec2& c1 = triangle.corners[1].position;
    const Vec2& c2 = triangle.corners[2].position;
    // Dividing by the signed area makes the weights work for either winding. For (0,0), (4,0),
    // (0,4) and the point (1,1) it is 16, and the weights are 0.5, 0.25 and 0.25.
    const float doubleArea = (c2.y - c0.y) * (c1.x - c0.x) - (c1.y - c0.y) * (c2.x - c0.x);
    if (doubleArea == 0.0f)
        return false; // no interior to be inside of
    const float k = 1.0f / doubleArea;
    const float weight0 = k * ((c2.y - p.y) * (c1.x - p.x) - (c2.x - p.x) * (c1.y - p.y));
    if (weight0 <= 0.0f)
        return false;
    const float weight1 = k * ((c2.y - c0.y) * (p.x - c0.x) - (p.y - c0.y) * (c2.x - c0.x));
    return weight1 > 0.0f && 1.0f - (weight0 + weight1) > 0.0f;
}

bool IsTriangleLeftOfLine(const VertexTriangle& triangle, const Vec2& a, const Vec2& b)
{
    for (const PlanarGraphVertex& corner : triangle.corners)
    {
        const Vec2& v = corner.position;
        // A corner on a or b gives exactly zero below and would fail the strict test, so a
        // triangle that has a->b as an edge is judged by its third corner.
        if (v == a || v == b)
            continue;
        if ((v.x - b.x) * (a.y - b.y) + (v.y - b.y) * (b.x - a.x) <= 0.0f)
            return false;
    }
    return true;
}

bool TrianglesOverlap(const VertexTriangle& a, const VertexTriangle& b)
{
    for (int k = 0; k < 3; ++k)
        for (int m = 0; m < 3; ++m)
        {
            float s = 0.0f, t = 0.0f;
            if (SegmentsIntersect2D(a.corners[k].position, a.corners[(k + 1) % 3].position, b.corners[m].position,
                                    b.corners[(m + 1) % 3].position, s, t) &&
                s != 0.0f && s != 1.0f && t != 0.0f && t != 1.0f)
                return true;
        }
    // A triangle lying wholly within the other crosses none of its edges; only this corner test
    // finds it.
    for (int k = 0; k < 3; ++k)
        if (IsPointStrictlyInsideTriangle(a, b.corners[k].position) ||
            IsPointStrictlyInsideTriangle(b, a.corners[k].position))
            return true;
    return false;
}

void SnapTriangleToGrid(VertexTriangle& triangle, double step)
{
    for (PlanarGraphVertex& corner : triangle.corners)
        corner.position = SnapToGrid(corner.position, step);
}

float SignedDoubleArea(const Vec2& a, const Vec2& b, const Vec2& c)
{
    return (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x);
}

float PolygonSignedArea(const std::vector<PlanarGraphVertex>& polygon)
{
    const std::size_t n = polygon.size();
    float sum = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
    {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0. An empty
        // polygon skips the loop and has area 0.
        const Vec2& previous = polygon[(i + n - 1) % n].position;
        const Vec2& current = polygon[i].position;
        sum += previous.x * current.y - current.x * previous.y;
    }
    return 0.5f * sum;
}

bool IsPointInTriangle(float ax, float ay, float bx, float by, float cx, float cy, float px, float py)
{
    return (cx - bx) * (py - by) - (px - bx) * (cy - by) >= 0.0f &&
           (ax - cx) * (py - cy) - (ay - cy) * (px - cx) >= 0.0f &&
           (bx - ax) * (py - ay) - (by - ay) * (px - ax) >= 0.0f;
}

bool IsEar(const std::vector<PlanarGraphVertex>& polygon, int u, int v, int w, int n, const std::vector<int>& slots)
{
    const auto at = [&](int slot) { return polygon[static_cast<std::size_t>(slots[static_cast<std::size_t>(slot)])].position; };
    const Vec2 a = at(u), b = at(v), c = at(w);
    // Rejects reflex and straight corners alike, so no triangle without area is ever clipped.
    if ((c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x) <= 0.0f)
        return false;
    for (int i = 0; i < n; ++i)
    {
        const Vec2 p = at(i);
        if (p == a || p == b || p == c)
            continue;
        if (IsPointInTriangle(a.x, a.y, b.x, b.y, c.x, c.y, p.x, p.y))
            return false;
    }
    return true;
}

void MakeEdgeKey(std::set<std::pair<unsigned, unsigned>>& edges, unsigned a, unsigned b)
{
    edges.insert({std::min(a, b), std::max(a, b)});
}

void TriangulatePolygon(const std::vector<PlanarGraphVertex>& polygon, std::vector<VertexTriangle>& triangles)
{
    const int n = static_cast<int>(polygon.size());
    if (n < 3)
        return;
    // The vertices still to be clipped, in counter-clockwise order; a clockwise outline is entered
    // backwards. For a square the first try is the corner at slot 0 with slots 3 and 1 beside it,
    // and the second ear is what remains.
    std::vector<int> slots(static_cast<std::size_t>(n));
    const bool counterClockwise = PolygonSignedArea(polygon) > 0.0f;
    for (int i = 0; i < n; ++i)
        slots[static_cast<std::size_t>(i)] = counterClockwise ? i : n - 1 - i;

    int m = n;
    // Two full rounds without an ear end the search; each clipped ear starts the count afresh for
    // the smaller outline.
    int budget = 2 * m;
    int v = n - 1;
    while (m > 2)
    {
        if (budget <= 0)
            return; // not a simple polygon: no ear is left
        --budget;
        int u = v;
        // Clipping the last slot leaves v one past the end, so the start may have to wrap here.
        if (u >= m)
            u = 0;
        v = u + 1;
        if (v >= m)
            v = 0;
        int w = v + 1;
        if (w >= m)
            w = 0;
        if (IsEar(polygon, u, v, w, m, slots))
        {
            VertexTriangle ear;
            ear.corners[0] = polygon[static_cast<std::size_t>(slots[static_cast<std::size_t>(u)])];
            ear.corners[1] = polygon[static_cast<std::size_t>(slots[static_cast<std::size_t>(v)])];
            ear.corners[2] = polygon[static_cast<std::size_t>(slots[static_cast<std::size_t>(w)])];
            triangles.push_back(ear);
            slots.erase(slots.begin() + v);
            --m;
            budget = 2 * m;
        }
    }
}

void FlipToDelaunay(std::vector<VertexTriangle>& triangles)
{
    using Edge = std::pair<PlanarGraphVertex, PlanarGraphVertex>;
    // Maps each directed edge to its triangle. The neighbour across an edge is the owner of the
    // reversed edge, found only if both ends match in height and normal too. When two triangles
    // have the same directed edge, the first one keeps it.
    std::map<Edge, int, EdgeLess> edges;
    for (std::size_t t = 0; t < triangles.size(); ++t)
        for (int k = 0; k < 3; ++k)
            edges.emplace(Edge(triangles[t].corners[k], triangles[t].corners[(k + 1) % 3]), static_cast<int>(t));

    std::vector<WorkingTriangle> work(triangles.size());
    for (std::size_t t = 0; t < triangles.size(); ++t)
    {
        work[t].triangle = triangles[t];
        for (int k = 0; k < 3; ++k)
        {
            const auto found = edges.find(Edge(triangles[t].corners[(k + 1) % 3], triangles[t].corners[k]));
            if (found != edges.end())
                work[t].neighbours[k] = found->second;
        }
    }

    std::set<std::pair<int, int>> pending;
    for (std::size_t t = 0; t < work.size(); ++t)
        for (int n : work[t].neighbours)
            AddPair(pending, static_cast<int>(t), n);

    // Four corners on a circle, as in a square, add up to 180 degrees and stay as they are. The
    // extra degree keeps rounding from flipping such a pair back and forth.
    const float threshold = DegreesToRadians(181.0f);
    while (!pending.empty())
    {
        const auto [p, q] = *pending.begin();
        pending.erase(pending.begin());
        WorkingTriangle& tp = work[static_cast<std::size_t>(p)];
        WorkingTriangle& tq = work[static_cast<std::size_t>(q)];
        const int i = SlotOf(tp, q), j = SlotOf(tq, p);
        if (i < 0 || j < 0)
            continue;
        // Copied, since the corners are overwritten below while these are still needed. The edge
        // runs a->b in p and b->a in q.
        const PlanarGraphVertex a = tp.triangle.corners[i];
        const PlanarGraphVertex b = tp.triangle.corners[(i + 1) % 3];
        const PlanarGraphVertex oppositeP = tp.triangle.corners[(i + 2) % 3];
        const PlanarGraphVertex oppositeQ = tq.triangle.corners[(j + 2) % 3];
        const float alpha = AngleAt(oppositeP.position, a.position, b.position);
        const float beta = AngleAt(oppositeQ.position, a.position, b.position);
        if (!(alpha + beta > threshold))
            continue;

        // Outer neighbours: across b->P and P->a in p, across a->Q and Q->b in q.
        const int acrossBP = tp.neighbours[(i + 1) % 3];
        const int acrossPA = tp.neighbours[(i + 2) % 3];
        const int acrossAQ = tq.neighbours[(j + 1) % 3];
        const int acrossQB = tq.neighbours[(j + 2) % 3];

        // The new diagonal joins the two opposite corners: p becomes b, P, Q and q becomes a, Q,
        // P, both still counter-clockwise.
        tp.triangle.corners[0] = b;
        tp.triangle.corners[1] = oppositeP;
        tp.triangle.corners[2] = oppositeQ;
        tp.neighbours[0] = acrossBP;
        tp.neighbours[1] = q;
        tp.neighbours[2] = acrossQB;

        tq.triangle.corners[0] = a;
        tq.triangle.corners[1] = oppositeQ;
        tq.triangle.corners[2] = oppositeP;
        tq.neighbours[0] = acrossAQ;
        tq.neighbours[1] = p;
        tq.neighbours[2] = acrossPA;

        // Only two outer edges change owner, P->a going to q and Q->b to p, so only those two
        // neighbours need their links turned.
        Replace(work, acrossPA, p, q);
        Replace(work, acrossQB, q, p);
        // The outer edges now face different angles and are tested again. The new diagonal needs
        // no test: the four angles make 360 degrees, so less than 179 remain at a and b.
        AddPair(pending, p, acrossBP);
        AddPair(pending, p, acrossQB);
        AddPair(pending, q, acrossAQ);
        AddPair(pending, q, acrossPA);
    }

    for (std::size_t t = 0; t < work.size(); ++t)
        triangles[t] = work[t].triangle;
}

} // namespace GAME
