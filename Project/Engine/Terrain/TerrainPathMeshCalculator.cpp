/*
 * Builds walkable triangles from terrain heights in two sweeps over the regions. The first fills
 * one shared Grid with blocked bits and owner indices; the second needs it complete, because a
 * region's edges depend on the squares its neighbours marked. For each region with ground,
 * directed edges are collected in an EdgeSet, joined into straight runs and passed as segments to
 * a TriangulationData, together with tile contours and lattice points. The triangles that come
 * back are filtered by the grid and appended as faces.
 */
#include "Engine/Terrain/TerrainPathMeshCalculator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "Engine/Levels/Level.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/Terrain/TriangulationData.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

// Directed edges keyed by their start.
using EdgeSet = std::multimap<PlanarGraphVertex, PlanarGraphVertex, PlanarGraphVertexLess>;

int ClampInt(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

// One region's share of the grid.
struct RegionGround
{
    const TerrainBase* terrain = nullptr;
    // Only the editable form keeps impassable squares; the run-time form a
    // level is shipped with walks everywhere.
    const Terrain* editable = nullptr;
    IntVec3 offset; // from the grid to the region's samples
    // Half-open range of squares, clipped to the grid. The points x1 and y1 are still valid
    // samples, since n samples span n - 1 squares.
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;

    bool IsEmpty() const { return terrain == nullptr || x0 >= x1 || y0 >= y1; }
};

// Squares start blocked and owned by -1, so ground that no region covers acts as an obstacle and
// gets outline edges. A grid y is a world z.
class Grid
{
public:
    Grid(int width_, int height_)
        : width(width_), height(height_),
          blocked(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), true),
          owner(blocked.size(), -1)
    {
    }

    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
    bool IsBlocked(int x, int y) const { return blocked[Index(x, y)]; }
    int32_t Owner(int x, int y) const { return owner[Index(x, y)]; }

    int width;
    int height;
    std::vector<bool> blocked;
    // Declared after blocked because the constructor sizes it from blocked.size(), and members are
    // initialised in declaration order.
    std::vector<int32_t> owner;
};

// A grid point as a vertex of the region's outline, at its sample's height.
PlanarGraphVertex GridVertex(const RegionGround& ground, int x, int y)
{
    // The height lookup needs the region's own sample index, so the offset is taken off again:
    // with offset.x 10, grid x 12 reads sample 2.
    const float h = ground.terrain->GetHeight(static_cast<unsigned>(x - ground.offset.x),
                                              static_cast<unsigned>(y - ground.offset.z)) +
                    static_cast<float>(ground.offset.y);
    return PlanarGraphVertex(Vec2(static_cast<float>(x), static_cast<float>(y)), h, Vec3());
}

void AddEdge(EdgeSet& edges, const RegionGround& ground, int ax, int ay, int bx, int by)
{
    edges.emplace(GridVertex(ground, ax, ay), GridVertex(ground, bx, by));
}

bool SameVertex(const PlanarGraphVertex& a, const PlanarGraphVertex& b)
{
    const PlanarGraphVertexLess less;
    return !less(a, b) && !less(b, a);
}

// Collapses every straight run of edges (one edge following another, the
// joint used by no other edge) into one edge. An edge that turns straight back
// counts as straight too.
void JoinStraightRuns(EdgeSet& edges, float tolerance)
{
    // Keys are copied first, since the loop erases and inserts edges and an iterator walking the
    // map could be invalidated.
    std::vector<PlanarGraphVertex> starts;
    starts.reserve(edges.size());
    for (const auto& edge : edges)
        starts.push_back(edge.first);
    for (const PlanarGraphVertex& start : starts)
        for (;;)
        {
            // Looked up afresh on each turn, because an earlier run may have swallowed this start.
            // For A to B to C to D, handling B first leaves B to D, and A's turn then joins A to B
            // with that into A to D.
            const auto first = edges.find(start);
            if (first == edges.end())
                break;
            const PlanarGraphVertex middle = first->second;
            const auto second = edges.find(middle);
            // Several edges leaving the middle mean outlines touch there, and joining would pair
            // them arbitrarily. The test against first catches an edge that ends where it starts.
            if (second == edges.end() || second == first || edges.count(middle) != 1)
                break;
            const Vec2 d1 = (first->second.position - first->first.position).Unit();
            const Vec2 d2 = (second->second.position - second->first.position).Unit();
            // Grid edges follow the axes, so the product is near 0 at a turn and near 1 or -1 on a
            // straight run; a tolerance of 0.01 puts the limit at 0.99. Heights are left out, so a
            // run over uneven ground becomes one segment between its end heights.
            if (!(Abs(d1.Dot(d2)) > 1.0f - tolerance))
                break;
            // Copied, since erasing second destroys the vertex it holds.
            const PlanarGraphVertex end = second->second;
            edges.erase(first);
            edges.erase(second);
            if (SameVertex(start, end))
                break; // a run that came back to its start leaves nothing to join
            edges.emplace(start, end);
        }
}

void AddEdges(const EdgeSet& edges, TriangulationData& mesher)
{
    for (const auto& edge : edges)
        mesher.AddSegment(edge.first, edge.second);
}

// Walkable cells beside blocked ones, the walkable cell on the left.
void AddOutlineEdges(const Grid& grid, const RegionGround& ground, EdgeSet& edges)
{
    for (int y = ground.y0; y < ground.y1; ++y)
        for (int x = ground.x0; x < ground.x1; ++x)
        {
            if (grid.IsBlocked(x, y))
                continue;
            // Neighbours are looked up in the whole grid, so a blocked square of another region
            // counts too, while the box's edge is left to AddBorderEdges. For square (2, 3) with
            // (2, 4) blocked, the edge runs from (3, 4) to (2, 4).
            if (y < grid.height - 1 && grid.IsBlocked(x, y + 1))
                AddEdge(edges, ground, x + 1, y + 1, x, y + 1);
            if (y > 0 && grid.IsBlocked(x, y - 1))
                AddEdge(edges, ground, x, y, x + 1, y);
            if (x < grid.width - 1 && grid.IsBlocked(x + 1, y))
                AddEdge(edges, ground, x + 1, y, x + 1, y + 1);
            if (x > 0 && grid.IsBlocked(x - 1, y))
                AddEdge(edges, ground, x, y + 1, x, y);
        }
}

// The range's border edges facing the box's edge or cells of region `across`.
void AddBorderEdges(const Grid& grid, const RegionGround& ground, int32_t across, EdgeSet& edges)
{
    const int x0 = ground.x0, x1 = ground.x1, y0 = ground.y0, y1 = ground.y1;
    for (int y = y0; y < y1; ++y)
    {
        // The box-edge test comes first, so Owner is not asked about a column outside the grid.
        // The box's edge has no region across and qualifies whatever value across has.
        if (!grid.IsBlocked(x0, y) && (x0 < 1 || grid.Owner(x0 - 1, y) == across))
            AddEdge(edges, ground, x0, y + 1, x0, y);
        if (!grid.IsBlocked(x1 - 1, y) && (x1 - 1 >= grid.width - 1 || grid.Owner(x1, y) == across))
            AddEdge(edges, ground, x1, y, x1, y + 1);
    }
    for (int x = x0; x < x1; ++x)
    {
        if (!grid.IsBlocked(x, y0) && (y0 < 1 || grid.Owner(x, y0 - 1) == across))
            AddEdge(edges, ground, x, y0, x + 1, y0);
        if (!grid.IsBlocked(x, y1 - 1) && (y1 - 1 >= grid.height - 1 || grid.Owner(x, y1) == across))
            AddEdge(edges, ground, x + 1, y1, x, y1);
    }
}

Vec3 ToVec3(const IntVec3& v)
{
    return Vec3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

} // namespace

void TerrainPathMeshCalculator::CreateNavigationMesh(const std::vector<Region*>& regions, const IntSpaceBox& box,
                                                     std::vector<PathFace>& faces)
{
    const int width = 2 * box.halfExtents.x;
    const int height = 2 * box.halfExtents.z;
    if (width <= 0 || height <= 0)
        return;
    const IntVec3 gridOrigin = box.GetMin();
    Grid grid(width, height);

    // Marking: walkable squares clear their bit; a later region wins overlaps.
    std::vector<RegionGround> grounds(regions.size());
    for (std::size_t i = 0; i < regions.size(); ++i)
    {
        Region* region = regions[i];
        Level* level = region != nullptr ? region->GuaranteedGetLevel(false) : nullptr;
        const TerrainBase* terrain = level != nullptr ? level->GetTerrain() : nullptr;
        if (terrain == nullptr)
            continue;
        const Terrain* editable = level->GetEditableTerrain();
        RegionGround& ground = grounds[i];
        ground.terrain = terrain;
        ground.editable = editable;
        ground.offset = region->GetOffsetFromWorld() - gridOrigin;
        const int numX = static_cast<int>(terrain->GetNumXSamples());
        const int numY = static_cast<int>(terrain->GetNumYSamples());
        // With width 40, 33 samples at offset 20 span squares 20 to 51 and are cut to the range 20
        // to 40. At offset 50 both ends become 40, which IsEmpty reports as empty.
        ground.x0 = ClampInt(ground.offset.x, 0, width);
        ground.x1 = ClampInt(numX + ground.offset.x - 1, 0, width);
        ground.y0 = ClampInt(ground.offset.z, 0, height);
        ground.y1 = ClampInt(numY + ground.offset.z - 1, 0, height);
        for (int y = ground.y0; y < ground.y1; ++y)
            for (int x = ground.x0; x < ground.x1; ++x)
            {
                const int sx = x - ground.offset.x, sy = y - ground.offset.z;
                // Cut-away ground is left to the tiles and plugs there: walkable.
                grid.blocked[grid.Index(x, y)] =
                    editable != nullptr && editable->IsImpassable(sx, sy) && !editable->IsInvisible(sx, sy);
                grid.owner[grid.Index(x, y)] = static_cast<int32_t>(i);
            }
    }

    for (std::size_t d = 0; d < grounds.size(); ++d)
    {
        const RegionGround& ground = grounds[d];
        if (ground.IsEmpty())
            continue;
        // A fresh mesher for each region, so the triangles it returns can be tagged with d.
        TriangulationData mesher;
        EdgeSet edges;
        AddOutlineEdges(grid, ground, edges);
        JoinStraightRuns(edges, kJoinTolerance);
        AddEdges(edges, mesher);
        // One batch per region across, each joined on its own, so a border
        // segment ends wherever the region across changes.
        for (std::size_t across = 0; across < regions.size(); ++across)
        {
            edges.clear();
            AddBorderEdges(grid, ground, static_cast<int32_t>(across), edges);
            JoinStraightRuns(edges, kJoinTolerance);
            AddEdges(edges, mesher);
        }
        const IntVec3 regionOffset = regions[d]->GetOffsetFromWorld();
        // The tile query takes a box relative to the region, while what it yields is moved by
        // ground.offset into the grid's frame.
        const ABBox regionBox(ToVec3(box.centre - regionOffset), ToVec3(box.halfExtents));
        AddTileEdges(*ground.terrain, regionBox, ground.offset, mesher);
        AddExtraPoints(*ground.terrain, regionBox, ground.offset, mesher);

        IndexTriangle* triangles = nullptr;
        int count = 0;
        mesher.Triangulate(triangles, count);
        for (int t = 0; t < count; ++t)
        {
            PathFace face;
            face.regionIndex = static_cast<int32_t>(d);
            face.onGeometry = false;
            for (int k = 0; k < 3; ++k)
            {
                // Turning planar y into z makes a counterclockwise triangle's normal point down;
                // reading the corners as 2, 1, 0 turns it up again.
                const PlanarGraphVertex v = mesher.GetVertex(triangles[t].corners[2 - k]);
                face.corners[k] = Vec3(v.position.x, v.height, v.position.y);
            }
            // The outline encloses blocked patches inside walkable ground too;
            // their faces would route walkers through impassable squares.
            const float cx = (face.corners[0].x + face.corners[1].x + face.corners[2].x) / 3.0f;
            const float cy = (face.corners[0].z + face.corners[1].z + face.corners[2].z) / 3.0f;
            // Uses floor rather than a plain cast, which would round -0.2 to square 0; -1 fails
            // the range test instead. That test has to precede IsBlocked, which indexes unchecked.
            const int cellX = static_cast<int>(std::floor(cx)), cellY = static_cast<int>(std::floor(cy));
            if (cellX >= 0 && cellY >= 0 && cellX < width && cellY < height && grid.IsBlocked(cellX, cellY))
                continue;
            faces.push_back(face);
        }
        // The array from Triangulate belongs to this loop, and deleting it is harmless when it
        // stayed null.
        delete[] triangles;
    }
}

void TerrainPathMeshCalculator::AddTileEdges(const TerrainBase& terrain, const ABBox& box, const IntVec3& offset,
                                             TriangulationData& mesher)
{
    std::vector<TerrainObject*> objects;
    terrain.GetObjectsInBox(objects, box);
    std::vector<PlanarGraphVertex> contour;
    const auto moved = [&](const PlanarGraphVertex& v) {
        return PlanarGraphVertex(
            Vec2(v.position.x + static_cast<float>(offset.x), v.position.y + static_cast<float>(offset.z)),
            v.height + static_cast<float>(offset.y), v.normal);
    };
    for (TerrainObject* object : objects)
    {
        const TerrainTile* tile = DynamicCast<TerrainTile>(object);
        if (tile == nullptr || !tile->IsAttached())
            continue;
        for (int c = 0; c < tile->GetNumContours(); ++c)
        {
            tile->GetContour(contour, c);
            const std::size_t n = contour.size();
            // The modulo closes the loop: four points give 0-1, 1-2, 2-3 and 3-0. An empty contour
            // skips the body, so n is not zero in the modulo.
            for (std::size_t k = 0; k < n; ++k)
                mesher.AddSegment(moved(contour[k]), moved(contour[(k + 1) % n]));
        }
    }
}

void TerrainPathMeshCalculator::AddExtraPoints(const TerrainBase& terrain, const ABBox& /*box*/, const IntVec3& offset,
                                               TriangulationData& mesher)
{
    const int numX = static_cast<int>(terrain.GetNumXSamples());
    const int numY = static_cast<int>(terrain.GetNumYSamples());
    // With 61 samples the loop visits 0, 20, 40 and 60, of which 0 and 60 lie on the edge, leaving
    // 20 and 40.
    for (int x = 0; x < numX; x += kExtraPointSpacing)
        for (int y = 0; y < numY; y += kExtraPointSpacing)
        {
            // A point on the terrain's edge would split the border there, where
            // the neighbour across has no point: the two meshes would not join.
            if (x == 0 || y == 0 || x == numX - 1 || y == numY - 1)
                continue;
            const float h = terrain.GetHeightInterpolated(static_cast<float>(x), static_cast<float>(y)) +
                            static_cast<float>(offset.y);
            mesher.AddPoint(PlanarGraphVertex(
                Vec2(static_cast<float>(x + offset.x), static_cast<float>(y + offset.z)), h, Vec3()));
        }
}

} // namespace GAME
