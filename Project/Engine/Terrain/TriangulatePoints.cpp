// The one source that sees CGAL: its constrained Delaunay triangulation with
// exact predicates stands in for the 2-D mesher library. It is compiled on
// its own with CGAL's flags (-frounding-math) so the rest of the engine is not.
#include "Engine/Terrain/TriangulatePoints.h"

#include <cmath>
#include <limits>
#include <queue>
#include <vector>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_face_base_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_data_structure_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

namespace GAME {

namespace {

// The input index of a vertex; -1 for one the triangulation added where
// constraints cross.
struct VertexInfo
{
    int index = -1;
};

// Whether the face lies outside the graph.
struct FaceInfo
{
    bool outside = false;
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
using FaceBaseInfo = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceBaseInfo>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure, CGAL::Exact_predicates_tag>;

// Marks every face reachable from the infinite face without crossing a
// constrained edge.
void MarkOutside(Cdt& cdt)
{
    std::queue<Cdt::Face_handle> open;
    for (auto face = cdt.all_faces_begin(); face != cdt.all_faces_end(); ++face)
        if (cdt.is_infinite(face))
        {
            face->info().outside = true;
            open.push(face);
        }
    while (!open.empty())
    {
        const Cdt::Face_handle face = open.front();
        open.pop();
        for (int i = 0; i < 3; ++i)
        {
            if (cdt.is_constrained(Cdt::Edge(face, i)))
                continue;
            const Cdt::Face_handle next = face->neighbor(i);
            if (!next->info().outside)
            {
                next->info().outside = true;
                open.push(next);
            }
        }
    }
}

// The input point nearest to an added vertex, in single precision; the
// lowest index on ties.
int NearestInput(const Vec2* points, int pointCount, const Kernel::Point_2& p)
{
    const float x = static_cast<float>(p.x()), y = static_cast<float>(p.y());
    int best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < pointCount; ++i)
    {
        const float dx = points[i].x - x, dy = points[i].y - y;
        const float d = dx * dx + dy * dy;
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int IndexOf(const Cdt::Vertex_handle& vertex, const Vec2* points, int pointCount)
{
    return vertex->info().index >= 0 ? vertex->info().index : NearestInput(points, pointCount, vertex->point());
}

void Run(const Vec2* points, int pointCount, const std::pair<int32_t, int32_t>* segments, int segmentCount,
         IndexTriangle*& triangles, int& count)
{
    Cdt cdt;
    std::vector<Cdt::Vertex_handle> handles(static_cast<std::size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i)
    {
        handles[static_cast<std::size_t>(i)] = cdt.insert(Kernel::Point_2(points[i].x, points[i].y));
        // A repeated position keeps its first index.
        if (handles[static_cast<std::size_t>(i)]->info().index < 0)
            handles[static_cast<std::size_t>(i)]->info().index = i;
    }
    for (int s = 0; s < segmentCount; ++s)
    {
        const int a = segments[s].first, b = segments[s].second;
        if (a < 0 || b < 0 || a >= pointCount || b >= pointCount)
            continue;
        const Cdt::Vertex_handle va = handles[static_cast<std::size_t>(a)];
        const Cdt::Vertex_handle vb = handles[static_cast<std::size_t>(b)];
        // A segment whose ends coincide is skipped.
        if (va == vb)
            continue;
        cdt.insert_constraint(va, vb);
    }
    if (cdt.dimension() < 2)
        return;
    MarkOutside(cdt);
    const std::size_t total = cdt.number_of_faces();
    if (total == 0)
        return;
    auto* result = new IndexTriangle[total];
    int kept = 0;
    for (auto face = cdt.finite_faces_begin(); face != cdt.finite_faces_end(); ++face)
    {
        if (face->info().outside)
            continue;
        IndexTriangle t;
        for (int i = 0; i < 3; ++i)
            t.corners[i] = IndexOf(face->vertex(i), points, pointCount);
        // Only a triangle that lost a corner goes. One that the move turned
        // over stays: with its neighbours it still covers the area once
        // (counted with orientation), where leaving it out opens a hole.
        if (t.corners[0] == t.corners[1] || t.corners[1] == t.corners[2] || t.corners[0] == t.corners[2])
            continue;
        result[kept++] = t;
    }
    if (kept == 0)
    {
        delete[] result;
        return;
    }
    triangles = result;
    count = kept;
}

} // namespace

void TriangulatePoints(const Vec2* points, int pointCount, const std::pair<int32_t, int32_t>* segments,
                       int segmentCount, IndexTriangle*& triangles, int& count)
{
    triangles = nullptr;
    count = 0;
    if (points == nullptr || pointCount < 3 || (segmentCount > 0 && segments == nullptr))
        return;
    for (int i = 0; i < pointCount; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return;
    try
    {
        Run(points, pointCount, segments, segmentCount, triangles, count);
    }
    catch (...)
    {
        // The library's failures (its assertions throw) give no triangles.
        delete[] triangles;
        triangles = nullptr;
        count = 0;
    }
}

} // namespace GAME
