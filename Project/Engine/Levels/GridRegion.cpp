/*
 * Builds a region out of mesh pieces laid on a three-dimensional grid, and answers collision, ray,
 * fading, drawing and file requests for them. Walls and floor marks live in a lattice with two
 * steps per cell along x and z: even-even points are corners, odd-odd points are cell centres and
 * the rest are wall edges. Edits change the lattice or a cell's feature, and UpdateCell then
 * rebuilds the piece, its portal and its box. The bounding box and the search space are caches
 * made on demand. After Load, PostLoad must run to give the rebuilt portals their saved ids.
 */
#include "Engine/Levels/GridRegion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/GridSystem.h"
#include "Engine/Levels/Level.h"
#include "Engine/Core/Name.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Triangle.h"
#include "Engine/Math/Ray.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

namespace {

// The version Save writes, a sequence of chunks; Load also takes version 1, which is the bare
// contents without chunk headers.
constexpr uint32_t kGridVersion = 2;
constexpr uint32_t kChunkContents = 1;
constexpr uint32_t kChunkPortals = 2;
// Opacity change per unit of elapsed time: 40 units give a step of 0.1, and 400 units cover the
// full range.
constexpr float kFadeRate = 0.0025f;
constexpr float kHalfPi = 1.57079632679f;
const Color kFrustumColour{0.9f, 0.3f, 0.5f, 1.0f};
const Color kSceneColour{1.0f, 0.5f, 0.8f, 1.0f};
constexpr const char* kChokePointName = "ChokePoint";

GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

bool InFrustum(const GraphicsMeshInstance& instance, const Frustum& frustum)
{
    // The axis-aligned box rejects first; the oriented box, which fits a turned piece more
    // closely, decides the rest.
    return instance.GetRegionSpaceABBox().ClassifyFrustum(frustum) != 0 &&
           frustum.IntersectsOBBox(instance.GetRegionSpaceOBBox());
}

} // namespace

GridCell::GridCell() = default;
GridCell::~GridCell() = default;

GridRegion::GridRegion(Region* owner) : region(owner)
{
    SetSystem(kDefaultSystem);
}

GridRegion::~GridRegion()
{
    // Cells go first, while the space they are linked in, the region that destroys their portals
    // and the system that supplies their meshes still exist.
    EmptyAllCells();
    space.reset();
    if (system != nullptr)
        Singleton<ObjectManager>::Get()->DestroyObjectEx(system, __FILE__, __LINE__);
    system = nullptr;
}

// ---- Indexing -------------------------------------------------------------------------

bool GridRegion::InCells(int x, int y, int z) const
{
    return x >= 0 && x < cellsX && y >= 0 && y < cellsY && z >= 0 && z < cellsZ;
}

bool GridRegion::InLattice(int lx, int y, int lz) const
{
    return lx >= 0 && lx < LatticeWidth() && y >= 0 && y < cellsY && lz >= 0 && lz < LatticeDepth();
}

size_t GridRegion::CellIndex(int x, int y, int z) const
{
    // x runs fastest, then y, then z. In a grid of 4 × 2 × 3 cells, cell (1, 1, 2) is at 1 + 4 ×
    // (1 + 2 × 2) = 21. There is no range check here, so callers test InCells first.
    return static_cast<size_t>(x) + static_cast<size_t>(cellsX) * (static_cast<size_t>(y) +
                                                                   static_cast<size_t>(cellsY) * static_cast<size_t>(z));
}

size_t GridRegion::LatticeIndex(int lx, int y, int lz) const
{
    // The same order over lattice points. Four cells along x make a width of 9, so with two floors
    // point (3, 1, 2) is at 3 + 9 × (1 + 2 × 2) = 48.
    return static_cast<size_t>(lx) +
           static_cast<size_t>(LatticeWidth()) *
               (static_cast<size_t>(y) + static_cast<size_t>(cellsY) * static_cast<size_t>(lz));
}

// ---- System ---------------------------------------------------------------------------

void GridRegion::SetSystem(const std::string& recordName)
{
    systemName = recordName;
    ObjectManager* objects = Singleton<ObjectManager>::Get();
    if (system != nullptr)
        objects->DestroyObjectEx(system, __FILE__, __LINE__);
    system = nullptr;
    if (!recordName.empty())
        system = objects->CreateObjectFromFile<GridSystem>(recordName);
    // Both the meshes and the cell spacing come from the system, so the cells are rebuilt, and the
    // bounds after them.
    UpdateAllCells();
    minWallOpacity = system != nullptr ? system->GetMinWallOpacity() : 0.0f;
    InvalidateBoundingBox();
    UpdateRegionBox();
}

Vec3 GridRegion::GetCellSpacing() const
{
    // The spacing of 1 used without a system also keeps the divisions in UpdateTransparency away
    // from zero.
    return system != nullptr ? system->GetCellSpacing() : Vec3(1.0f, 1.0f, 1.0f);
}

Vec3 GridRegion::GetCellCenter(int x, int y, int z) const
{
    const Vec3 s = GetCellSpacing();
    // Centred along x and z, but at floor level along y: with a spacing of (4, 3, 4), cell (2, 1,
    // 0) gives (10, 3, 2).
    return Vec3(s.x * (static_cast<float>(x) + 0.5f), s.y * static_cast<float>(y), s.z * (static_cast<float>(z) + 0.5f));
}

Coords GridRegion::GetCellCoords(int x, int y, int z, int rotation) const
{
    // A rotation counts quarter turns about the vertical axis, so 3 is 270 degrees.
    Coords coords = Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), static_cast<float>(rotation) * kHalfPi);
    coords.origin = GetCellCenter(x, y, z);
    return coords;
}

void GridRegion::UpdateRegionBox()
{
    if (region == nullptr || region->GetWorld() == nullptr)
        return;
    // The world is told only when this is the grid its level currently holds; a grid still being
    // constructed or not yet installed changes nothing there.
    if (Level* level = region->GetLevelPtr(); level != nullptr && level->GetGridRegion() == this)
        region->GetWorld()->UpdateRegionBoundingBox(level);
}

// ---- Cells ----------------------------------------------------------------------------

void GridRegion::EmptyCell(GridCell& cell)
{
    // The portal must be destroyed through the region that made it; just dropping the pointer
    // would leave it there.
    if (cell.portal != nullptr && region != nullptr)
        region->DestroyPortal(cell.portal);
    cell.portal = nullptr;
    cell.instance.reset();
    if (space)
        space->Remove(cell);
}

void GridRegion::EmptyAllCells()
{
    for (std::unique_ptr<GridCell>& cell : cells)
        if (cell)
            EmptyCell(*cell);
}

void GridRegion::UpdateAllCells()
{
    for (int z = 0; z < cellsZ; ++z)
        for (int y = 0; y < cellsY; ++y)
            for (int x = 0; x < cellsX; ++x)
                UpdateCell(x, y, z);
}

void GridRegion::UpdateCell(int x, int y, int z)
{
    // Callers rely on this test: SetLatticeValue and SetCellFeature pass neighbours that may lie
    // outside the grid. Without a system the cell stays as it is.
    if (system == nullptr || !InCells(x, y, z))
        return;
    const FeatureCell& feature = featureCells[CellIndex(x, y, z)];
    const GraphicsMesh* chosen = nullptr;
    int rotation = 0;
    // A feature overrides the wall pattern. Stored numbers start at 1, with 0 for none, so feature
    // 3 takes mesh 2 of the system.
    if (feature.feature > 0)
    {
        chosen = system->GetFeatureMesh(feature.feature - 1);
        rotation = feature.rotation;
    }
    else
    {
        const int lx = 2 * x, lz = 2 * z;
        // The corners go round the cell: (0, 0), (2, 0), (2, 2), (0, 2) from its first lattice
        // point. Adding the value to '0' gives a digit character for values 0 to 9.
        char corners[5] = {
            static_cast<char>('0' + GetLatticeValue(lx, y, lz)), static_cast<char>('0' + GetLatticeValue(lx + 2, y, lz)),
            static_cast<char>('0' + GetLatticeValue(lx + 2, y, lz + 2)),
            static_cast<char>('0' + GetLatticeValue(lx, y, lz + 2)), 0};
        // Edge k lies between corners k and k + 1, the last one closing the ring. With corners
        // 1100 and a first edge of 1, the edges become 1xxx: the second and fourth join unequal
        // corners, and the third joins two empty ones.
        char edges[5] = {static_cast<char>('0' + GetLatticeValue(lx + 1, y, lz)),
                         static_cast<char>('0' + GetLatticeValue(lx + 2, y, lz + 1)),
                         static_cast<char>('0' + GetLatticeValue(lx + 1, y, lz + 2)),
                         static_cast<char>('0' + GetLatticeValue(lx, y, lz + 1)), 0};
        // An edge counts only between two equal wall corners.
        for (int k = 0; k < 4; ++k)
            if (corners[k] != corners[(k + 1) % 4] || corners[k] == '0')
                edges[k] = 'x';
        chosen = system->GetMeshForCell(corners, edges, GetCellFloor(x, y, z) != 0, rotation);
    }

    // The cell's instance holds its own reference, taken before the old one
    // goes so a shared mesh is never released in between.
    GraphicsEngine* graphics = Graphics();
    const GraphicsMesh* counted = chosen != nullptr && graphics != nullptr ? graphics->LoadMesh(chosen->GetFileName()) : nullptr;
    const GraphicsMesh* own = counted != nullptr ? counted : chosen;

    // AllocateArrays fills all the slots, so a cell inside the grid has an object here even when
    // it shows no piece.
    GridCell& cell = *cells[CellIndex(x, y, z)];
    // The cell leaves the space before its box changes, and is inserted again below once the new
    // box is set.
    EmptyCell(cell);
    if (own != nullptr)
    {
        const Coords coords = GetCellCoords(x, y, z, rotation);
        // Only a mesh with exactly one portal gets one in the region. It is new on each rebuild,
        // so ids given to the previous portal are not carried over.
        if (own->GetNumPortals() == 1 && region != nullptr)
        {
            Portal* portal = region->CreatePortal();
            portal->SetCoords(coords);
            const std::vector<Vec3>& corners = own->GetPortal(0).corners;
            std::vector<Triangle> triangles;
            // Corners come in threes, one triangle each; a remainder of one or two is ignored.
            for (size_t i = 0; i + 2 < corners.size(); i += 3)
                triangles.emplace_back(corners[i], corners[i + 1], corners[i + 2]);
            portal->SetTriangles(triangles);
            if (const AttachPoint* choke = own->GetAttachPoint(Name::Create(kChokePointName)))
                portal->SetLocalChokePoint(choke->coords);
            cell.portal = portal;
        }
        cell.instance = std::make_unique<GraphicsMeshInstance>();
        // A reference the engine counts is handed over; a mesh without one
        // is never released by the instance.
        cell.instance->SetMesh(own);
        cell.instance->UpdateBoundingBox(true);
        cell.instance->SetObjectToRegionCoords(coords);
        cell.rotation = rotation;
        // Read after the mesh and the placement are set, since the region-space box depends on
        // both.
        cell.box = cell.instance->GetRegionSpaceABBox();
        if (space)
            space->Insert(cell);
    }
    else
    {
        cell.rotation = 0;
    }
    // The next GetBoundingBox works the bounds out again; rebuilding many cells therefore costs
    // one computation, not one per cell.
    InvalidateBoundingBox();
}

const GraphicsMeshInstance* GridRegion::GetCellInstance(int x, int y, int z) const
{
    // Null both outside the grid and for a cell without a piece.
    return InCells(x, y, z) ? cells[CellIndex(x, y, z)]->instance.get() : nullptr;
}

Portal* GridRegion::GetCellPortal(int x, int y, int z) const
{
    return InCells(x, y, z) ? cells[CellIndex(x, y, z)]->portal : nullptr;
}

int GridRegion::GetCellRotation(int x, int y, int z) const
{
    return InCells(x, y, z) ? cells[CellIndex(x, y, z)]->rotation : 0;
}

// ---- Edits ----------------------------------------------------------------------------

int GridRegion::GetLatticeValue(int lx, int y, int lz) const
{
    // Points outside the lattice read as 0, the same as a point without a wall.
    return InLattice(lx, y, lz) ? lattice[LatticeIndex(lx, y, lz)] : 0;
}

void GridRegion::SetLatticeValue(int lx, int y, int lz, int value)
{
    if (!InLattice(lx, y, lz))
        return;
    lattice[LatticeIndex(lx, y, lz)] = static_cast<signed char>(value);
    // An odd coordinate lies inside one cell, an even one on the border between two. Point (4, 3)
    // belongs to cells (2, 1) and (1, 1), a corner to four cells, a centre to one. At the far
    // border cx is one past the last cell; UpdateCell ignores it and the cx - 1 call reaches the
    // real one.
    const int cx = lx / 2, cz = lz / 2;
    UpdateCell(cx, y, cz);
    if (lz % 2 == 0)
        UpdateCell(cx, y, cz - 1);
    if (lx % 2 == 0)
        UpdateCell(cx - 1, y, cz);
    if (lx % 2 == 0 && lz % 2 == 0)
        UpdateCell(cx - 1, y, cz - 1);
}

int GridRegion::GetCellFloor(int x, int y, int z) const
{
    return GetLatticeValue(2 * x + 1, y, 2 * z + 1);
}

void GridRegion::SetCellFloor(int x, int y, int z, int value)
{
    if (!InCells(x, y, z))
        return;
    // A cell's centre point belongs to no other cell, so one update is enough. InCells has already
    // shown that the point is in the lattice.
    lattice[LatticeIndex(2 * x + 1, y, 2 * z + 1)] = static_cast<signed char>(value);
    UpdateCell(x, y, z);
}

int GridRegion::GetCellFeature(int x, int y, int z, int* rotation) const
{
    if (!InCells(x, y, z))
    {
        // The rotation is set on this path too, so a caller never reads it uninitialized.
        if (rotation != nullptr)
            *rotation = 0;
        return 0;
    }
    const FeatureCell& cell = featureCells[CellIndex(x, y, z)];
    if (rotation != nullptr)
        *rotation = cell.rotation;
    return cell.feature;
}

void GridRegion::SetCellFeature(int x, int y, int z, int feature, int rotation)
{
    if (!InCells(x, y, z))
        return;
    const int features = system != nullptr ? system->GetNumFeatures() : 0;
    // Keeps the number within the meshes the system has, as UpdateCell uses it as an index.
    // Without a system only 0, no feature, remains.
    feature = std::clamp(feature, 0, features);
    rotation = std::clamp(rotation, 0, 3);
    featureCells[CellIndex(x, y, z)] = {static_cast<signed char>(feature), static_cast<signed char>(rotation)};
    UpdateCell(x, y, z);
    UpdateCell(x - 1, y, z);
    UpdateCell(x + 1, y, z);
}

void GridRegion::AllocateArrays()
{
    // Sized from the current cell counts, which must be set beforehand. All earlier contents are
    // lost; Rotate moves its arrays out first for that reason.
    const size_t cellCount = static_cast<size_t>(cellsX) * cellsY * cellsZ;
    const size_t latticeCount = static_cast<size_t>(LatticeWidth()) * cellsY * LatticeDepth();
    lattice.assign(latticeCount, 0);
    featureCells.assign(cellCount, FeatureCell());
    transparency.assign(latticeCount, 1.0f);
    visited.assign(latticeCount, 1);
    cells.clear();
    cells.reserve(cellCount);
    // Cells are separate heap objects, so the pointers the space keeps to them do not depend on
    // where the vector stores its elements.
    for (size_t i = 0; i < cellCount; ++i)
        cells.push_back(std::make_unique<GridCell>());
}

void GridRegion::Resize(int x, int y, int z)
{
    x = std::max(x, 0);
    y = std::max(y, 0);
    z = std::max(z, 0);
    // The same size keeps the lattice and features; a change of size starts from an empty grid,
    // with nothing copied over.
    if (x == cellsX && y == cellsY && z == cellsZ && !lattice.empty())
        return;
    // Must precede AllocateArrays, which drops the cells without destroying their portals. The
    // space is reset as it was made for the old extents; EnsureSpace makes another when a query
    // needs it.
    EmptyAllCells();
    space.reset();
    cellsX = x;
    cellsY = y;
    cellsZ = z;
    AllocateArrays();
    UpdateAllCells();
    ClearTransparency();
    InvalidateBoundingBox();
}

void GridRegion::Rotate()
{
    const int oldX = cellsX, oldZ = cellsZ;
    const int oldWidth = LatticeWidth(), oldDepth = LatticeDepth();
    // Moved out because AllocateArrays refills the members at the new size. The pieces are not
    // moved but built again from the turned data.
    std::vector<signed char> oldLattice = std::move(lattice);
    std::vector<float> oldTransparency = std::move(transparency);
    std::vector<unsigned char> oldVisited = std::move(visited);
    std::vector<FeatureCell> oldFeatures = std::move(featureCells);
    EmptyAllCells();
    space.reset();

    // (x, z) turns to (z, X - 1 - x): a quarter turn about the vertical axis
    // in the sense cell rotations use.
    cellsX = oldZ;
    cellsZ = oldX;
    AllocateArrays();
    for (int lz = 0; lz < oldDepth; ++lz)
        for (int y = 0; y < cellsY; ++y)
            for (int lx = 0; lx < oldWidth; ++lx)
            {
                // Computed by hand from the old width, as LatticeIndex already works with the
                // turned sizes.
                const size_t from = static_cast<size_t>(lx) +
                                    static_cast<size_t>(oldWidth) * (static_cast<size_t>(y) +
                                                                     static_cast<size_t>(cellsY) * static_cast<size_t>(lz));
                // The lattice form of the cell rule. With 4 cells along the old x, the centre of
                // cell 0 at lx = 1 goes to 8 - 1 = 7, the centre of cell 3, which is what X - 1 -
                // x gives.
                const size_t to = LatticeIndex(lz, y, 2 * oldX - lx);
                lattice[to] = oldLattice[from];
                transparency[to] = oldTransparency[from];
                visited[to] = oldVisited[from];
            }
    for (int z = 0; z < oldZ; ++z)
        for (int y = 0; y < cellsY; ++y)
            for (int x = 0; x < oldX; ++x)
            {
                FeatureCell cell = oldFeatures[static_cast<size_t>(x) +
                                               static_cast<size_t>(oldX) *
                                                   (static_cast<size_t>(y) + static_cast<size_t>(cellsY) * z)];
                // A feature turns with the grid, and 3 wraps round to 0.
                cell.rotation = static_cast<signed char>((cell.rotation + 1) % 4);
                featureCells[CellIndex(z, y, oldX - 1 - x)] = cell;
            }
    UpdateAllCells();
    InvalidateBoundingBox();
}

// ---- Bounds and the cell space --------------------------------------------------------

ABBox GridRegion::GetBoundingBox() const
{
    if (boxValid)
        return boundingBox;
    const Vec3 s = GetCellSpacing();
    // Starts from the whole grid, empty cells included, and only grows where a collision mesh
    // sticks out. Four cells of spacing 4 span 0 to 16; a piece reaching from -1 to 17 makes the
    // centre 8 and the half extent 9.
    Vec3 low(0.0f, 0.0f, 0.0f);
    Vec3 high(s.x * cellsX, s.y * cellsY, s.z * cellsZ);
    for (const std::unique_ptr<GridCell>& cell : cells)
    {
        if (!cell->instance || cell->instance->GetMesh() == nullptr)
            continue;
        const PhysicsMesh* physics = cell->instance->GetMesh()->GetPhysicsMesh();
        if (physics == nullptr)
            continue;
        const ABBox& local = physics->GetBoundingBox();
        const Coords& placement = cell->instance->GetObjectToRegionCoords();
        Coords boxPlacement = placement;
        // The oriented box keeps the piece's axes but sits at the placed centre of its local box,
        // which need not be the piece's own origin.
        boxPlacement.origin = placement.TransformPoint(local.centre);
        const ABBox placed = ABBox::FromOBBox(OBBox(local.halfExtents, boxPlacement));
        low = Vec3(std::min(low.x, placed.GetMin().x), std::min(low.y, placed.GetMin().y),
                   std::min(low.z, placed.GetMin().z));
        high = Vec3(std::max(high.x, placed.GetMax().x), std::max(high.y, placed.GetMax().y),
                    std::max(high.z, placed.GetMax().z));
    }
    boundingBox = ABBox((low + high) * 0.5f, (high - low) * 0.5f);
    boxValid = true;
    return boundingBox;
}

void GridRegion::EnsureSpace() const
{
    // Built by the first query and kept. From then on UpdateCell and EmptyCell insert and remove
    // cells themselves, so only cells with a piece are added here.
    if (space)
        return;
    const ABBox box = GetBoundingBox();
    space = std::make_unique<Space<GridCell>>(box.centre.x, box.centre.z, box.halfExtents.x, box.halfExtents.z);
    for (const std::unique_ptr<GridCell>& cell : cells)
        if (cell->instance)
            space->Insert(*cell);
}

void GridRegion::GetCellMeshesInBox(const ABBox& box, std::vector<const GraphicsMeshInstance*>& out) const
{
    // Results are appended; what `out` already holds stays.
    EnsureSpace();
    std::vector<GridCell*> found;
    space->GetInBox(found, box, false);
    for (GridCell* cell : found)
        if (cell->instance)
            out.push_back(cell->instance.get());
}

// ---- Queries --------------------------------------------------------------------------

int GridRegion::FindCollisions(const OBBox& box, CollisionContact* contacts, int maximum, PhysicsSurface skipped) const
{
    if (contacts == nullptr || maximum <= 0)
        return 0;
    std::vector<const GraphicsMeshInstance*> instances;
    // The space takes only axis-aligned boxes, so the search uses the box around the oriented one
    // and the mesh test below does the exact work.
    GetCellMeshesInBox(ABBox::FromOBBox(box), instances);
    int count = 0;
    for (const GraphicsMeshInstance* instance : instances)
    {
        if (count >= maximum)
            break;
        const PhysicsMesh* physics = instance->GetMesh() != nullptr ? instance->GetMesh()->GetPhysicsMesh() : nullptr;
        if (physics == nullptr)
            continue;
        const Coords& toRegion = instance->GetObjectToRegionCoords();
        // The box goes into the piece's coordinates, not the mesh into the region's. Placements
        // only turn and shift, so the half extents stay the same.
        const OBBox local(box.halfExtents, toRegion.GetInverse() * box.placement);
        // Given only the room that is left, so the pieces together cannot write past `maximum`.
        const int found = physics->FindCollisions(local, contacts + count, maximum - count, skipped);
        for (int i = count; i < count + found; ++i)
        {
            // Back to region coordinates: a point takes the full placement, a normal only the
            // turn.
            contacts[i].point = toRegion.TransformPoint(contacts[i].point);
            contacts[i].normal = toRegion.TransformVector(contacts[i].normal);
        }
        count += found;
    }
    return count;
}

int GridRegion::FindCollisions(const Entity& entity, const Region* relativeTo, CollisionContact* contacts, int maximum,
                               PhysicsSurface skipped) const
{
    OBBox box;
    // An entity without a collision proxy collides with nothing.
    if (!entity.GetCollisionProxy(box))
        return 0;
    // The box is in the entity's region; move it into the given one.
    if (relativeTo != nullptr && entity.GetRegion() != nullptr && entity.GetRegion() != relativeTo)
        box.placement.origin += entity.GetRegion()->GetOffsetRelativeTo(*relativeTo);
    return FindCollisions(box, contacts, maximum, skipped);
}

void GridRegion::FindCollisions(const ABBox& box, std::vector<OBBox>& boxes) const
{
    std::vector<const GraphicsMeshInstance*> instances;
    // Gives the placed bounds of the pieces near the box, one per collision mesh, without testing
    // single faces or the exact overlap.
    GetCellMeshesInBox(box, instances);
    for (const GraphicsMeshInstance* instance : instances)
    {
        const PhysicsMesh* physics = instance->GetMesh() != nullptr ? instance->GetMesh()->GetPhysicsMesh() : nullptr;
        if (physics == nullptr)
            continue;
        const ABBox& local = physics->GetBoundingBox();
        Coords placement = instance->GetObjectToRegionCoords();
        placement.origin = placement.TransformPoint(local.centre);
        boxes.emplace_back(local.halfExtents, placement);
    }
}

void GridRegion::GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface skipped) const
{
    // Infinity lets the first hit win the comparison below, and is what the caller finds when
    // nothing is struck.
    hit.distance = std::numeric_limits<float>::infinity();
    for (const std::unique_ptr<GridCell>& cell : cells)
    {
        if (!cell->instance || cell->instance->GetMesh() == nullptr)
            continue;
        const PhysicsMesh* physics = cell->instance->GetMesh()->GetPhysicsMesh();
        if (physics == nullptr)
            continue;
        const Coords& toRegion = cell->instance->GetObjectToRegionCoords();
        const Coords toObject = toRegion.GetInverse();
        // The placement does not scale, so the direction keeps its length and distances from
        // different pieces can be compared.
        const Ray local(toObject.TransformPoint(ray.origin), toObject.TransformVector(ray.direction));
        Intersection candidate;
        physics->GetIntersection(local, candidate, skipped);
        if (candidate.IsHit() && candidate.distance < hit.distance)
        {
            hit = candidate;
            hit.point = toRegion.TransformPoint(candidate.point);
        }
    }
}

// ---- Transparency ---------------------------------------------------------------------

float GridRegion::GetTransparency(int lx, int y, int lz) const
{
    // A point outside the lattice counts as fully opaque.
    return InLattice(lx, y, lz) ? transparency[LatticeIndex(lx, y, lz)] : 1.0f;
}

void GridRegion::ClearTransparency()
{
    std::fill(transparency.begin(), transparency.end(), 1.0f);
    std::fill(visited.begin(), visited.end(), 0);
}

void GridRegion::UpdateTransparency(const WorldVec3& camera, const WorldVec3& target, float elapsed)
{
    if (region == nullptr)
        return;
    UpdateTransparency(region->GetRelativePosition(camera), region->GetRelativePosition(target), elapsed);
}

// Fades the walls between the camera and the target in three steps that must keep this order: wall
// points recover, the walls reached from the target's cell lose opacity, and corners then take
// over the result.
void GridRegion::UpdateTransparency(const Vec3& camera, const Vec3& target, float elapsed)
{
    if (lattice.empty())
        return;
    const float step = elapsed * kFadeRate;
    // Every wall point (all but cell centres) recovers; corners too, or a
    // corner once faded would never come back.
    for (int lz = 0; lz < LatticeDepth(); ++lz)
        for (int y = 0; y < cellsY; ++y)
            for (int lx = 0; lx < LatticeWidth(); ++lx)
                if (lx % 2 == 0 || lz % 2 == 0)
                {
                    float& value = transparency[LatticeIndex(lx, y, lz)];
                    value = std::min(value + step, 1.0f);
                }
    // Clearing the marks once for both spreads below means that a wall they both reach fades once
    // per update.
    std::fill(visited.begin(), visited.end(), 0);

    spreadCamera = camera;
    spreadTarget = target;
    const Vec3 s = GetCellSpacing();
    // Floor, not a plain cast, because a cast would put -0.5 into cell 0 instead of cell -1.
    const int cx = static_cast<int>(std::floor(target.x / s.x));
    const int cy = static_cast<int>(std::floor(target.y / s.y));
    const int cz = static_cast<int>(std::floor(target.z / s.z));
    const Vec3 d = camera - target;
    // Twice the recovery, so a reached wall still loses one step. With a step of 0.1, a wall at
    // 0.8 recovers to 0.9 and then fades to 0.7, while an unreached one stays at 0.9.
    const float amount = 2.0f * step;
    // Starts from the target cell's wall on the camera's side. For cell 3 the centre is 7, so the
    // start is 8 with the camera at larger x and 6 otherwise; the next call does the same along z.
    // Starts outside the lattice are dropped by the spread.
    SpreadTransparency(2 * cx + 1 + (d.x > 0.0f ? 1 : -1), cy, 2 * cz + 1, amount);
    SpreadTransparency(2 * cx + 1, cy, 2 * cz + 1 + (d.z > 0.0f ? 1 : -1), amount);

    // A corner is as faded as the most faded wall beside it.
    for (int lz = 0; lz < LatticeDepth(); lz += 2)
        for (int y = 0; y < cellsY; ++y)
            for (int lx = 0; lx < LatticeWidth(); lx += 2)
            {
                float value = std::min(transparency[LatticeIndex(lx, y, lz)], 1.0f);
                // The neighbours of a corner are wall edges, which this pass does not write, so
                // the order of the corners does not matter.
                const int around[4][2] = {{lx - 1, lz}, {lx + 1, lz}, {lx, lz - 1}, {lx, lz + 1}};
                for (const auto& p : around)
                    if (InLattice(p[0], y, p[1]))
                        value = std::min(value, transparency[LatticeIndex(p[0], y, p[1])]);
                transparency[LatticeIndex(lx, y, lz)] = value;
            }
}

// Fades connected walls of one floor, starting at a wall edge. An edge with odd z runs along z,
// one with even z along x. The spread continues straight along a wall and turns at its ends only
// into walls that stand between camera and target.
void GridRegion::SpreadTransparency(int startX, int y, int startZ, float amount)
{
    // A work list, not recursion: a wide floor would run deep enough to
    // overflow the stack.
    struct Point
    {
        int x, z;
    };
    std::vector<Point> work{{startX, startZ}};
    const Vec3 s = GetCellSpacing();
    const Vec3& c = spreadCamera;
    const Vec3& t = spreadTarget;
    auto L = [&](int a, int b) { return Wall(a, y, b); };
    while (!work.empty())
    {
        const Point p = work.back();
        work.pop_back();
        const int x = p.x, z = p.z;
        // A point may be queued by several neighbours. The mark lets it fade only once, and so
        // also makes the loop end.
        if (!InLattice(x, y, z) || visited[LatticeIndex(x, y, z)] != 0)
            continue;
        if (!L(x, z))
            continue;
        // An edge counts as a wall piece only when the corners at both its ends are walls too.
        if (z % 2 != 0 ? (!L(x, z - 1) || !L(x, z + 1)) : (!L(x - 1, z) || !L(x + 1, z)))
            continue;
        const size_t index = LatticeIndex(x, y, z);
        visited[index] = 1;
        // The opacity never falls below the minimum the system gives, or 0 without a system.
        transparency[index] = std::max(transparency[index] - amount, minWallOpacity);

        // Pushed in reverse so that points are taken in the order the rules
        // list them.
        std::vector<Point> next;
        if (z % 2 != 0)
        {
            const int X = cellsX;
            // Tells whether a wall leaves this one sideways at corner row k, towards smaller x:
            // the edge next to the corner and the corner beyond it must both be walls. The test of
            // x keeps both points inside the lattice; wPlus is the same towards larger x.
            auto wMinus = [&](int k) { return x > 1 && L(x - 1, k) && L(x - 2, k); };
            auto wPlus = [&](int k) { return x < 2 * X - 1 && L(x + 1, k) && L(x + 2, k); };
            const bool pMinus = x > 1 && L(x - 2, z);
            const bool pPlus = x < 2 * X - 1 && L(x + 2, z);
            // A side wall at the next corner stops the spread unless the cell on that side is
            // walled all round. At (4, 3), walls at (3, 2) and (2, 2) block the step to (4, 1),
            // unless (2, 3), (3, 4) and (2, 4) are walls as well, closing cell (1, 1).
            if ((!wMinus(z - 1) || (pMinus && wMinus(z + 1))) && (!wPlus(z - 1) || (pPlus && wPlus(z + 1))))
                next.push_back({x, z - 2});
            // The same rule for the other end, with the two corner rows exchanged.
            if ((!wMinus(z + 1) || (pMinus && wMinus(z - 1))) && (!wPlus(z + 1) || (pPlus && wPlus(z - 1))))
                next.push_back({x, z + 2});
            const Point ends[4] = {{x - 1, z - 1}, {x - 1, z + 1}, {x + 1, z - 1}, {x + 1, z + 1}};
            for (int i = 0; i < 4; ++i)
            {
                const Point& e = ends[i];
                // On the grid's outer border there is no wall to turn into on the far side.
                if ((i < 2 && x <= 0) || (i >= 2 && x >= 2 * X))
                    continue;
                // Half a spacing per lattice step: row 6 with a spacing of 4 lies at 12. With the
                // camera at 15 and the target at 10 the wall is between them and fades; with both
                // beyond 12 it is left alone.
                const float h = static_cast<float>(e.z) * s.z * 0.5f;
                if (L(e.x, e.z) && ((h < c.z) != (h < t.z)))
                    next.push_back(e);
            }
        }
        else
        {
            const int Z = cellsZ;
            // The rules above with x and z exchanged, for walls that run along x: side walls now
            // leave along z, and the camera test compares x.
            auto vMinus = [&](int k) { return z > 1 && L(k, z - 1) && L(k, z - 2); };
            auto vPlus = [&](int k) { return z < 2 * Z - 1 && L(k, z + 1) && L(k, z + 2); };
            const bool qMinus = z > 1 && L(x, z - 2);
            const bool qPlus = z < 2 * Z - 1 && L(x, z + 2);
            if ((!vMinus(x - 1) || (qMinus && vMinus(x + 1))) && (!vPlus(x - 1) || (qPlus && vPlus(x + 1))))
                next.push_back({x - 2, z});
            if ((!vMinus(x + 1) || (qMinus && vMinus(x - 1))) && (!vPlus(x + 1) || (qPlus && vPlus(x - 1))))
                next.push_back({x + 2, z});
            const Point ends[4] = {{x - 1, z - 1}, {x + 1, z - 1}, {x - 1, z + 1}, {x + 1, z + 1}};
            for (int i = 0; i < 4; ++i)
            {
                const Point& e = ends[i];
                // Corners are listed so that the first two point to smaller z, matching the border
                // tests here.
                if ((i < 2 && z <= 0) || (i >= 2 && z >= 2 * Z))
                    continue;
                const float h = static_cast<float>(e.x) * s.x * 0.5f;
                if (L(e.x, e.z) && ((h < c.x) != (h < t.x)))
                    next.push_back(e);
            }
        }
        for (auto it = next.rbegin(); it != next.rend(); ++it)
            work.push_back(*it);
    }
}

void GridRegion::UpdateTransparency(const Frustum& frustum)
{
    for (const std::unique_ptr<GridCell>& cell : cells)
        if (cell->instance && InFrustum(*cell->instance, frustum))
            cell->instance->SetTransparency(frustum, region, kFrustumColour, false);
}

// ---- Frames ---------------------------------------------------------------------------

void GridRegion::PreLoad(int value, const Frustum* /*frustums*/, unsigned /*count*/)
{
    // The pieces are shared by the system, so it is preloaded as a whole, whatever the frustums
    // show.
    if (system != nullptr)
        system->PreLoad(value);
}

void GridRegion::Update(const Frustum* frustums, unsigned count, int value)
{
    if (frustums == nullptr)
        return;
    for (const std::unique_ptr<GridCell>& cell : cells)
    {
        if (!cell->instance)
            continue;
        // Stops at the first frustum that sees the cell, so one seen by several is updated once
        // per call.
        for (unsigned i = 0; i < count; ++i)
            if (InFrustum(*cell->instance, frustums[i]))
            {
                cell->instance->UpdateSectionOpacities(value, minWallOpacity);
                break;
            }
    }
}

void GridRegion::AddToScene(GraphicsSceneRenderer& renderer, const Frustum& frustum, const Frustum* relative)
{
    if (!renderer.IsRenderFlagSet(RenderFlagGridTiles))
        return;
    for (const std::unique_ptr<GridCell>& cell : cells)
    {
        GraphicsMeshInstance* instance = cell->instance.get();
        if (instance == nullptr || !InFrustum(*instance, frustum))
            continue;
        // The instance marks the sections that lie in the frustum itself.
        if (relative != nullptr)
            instance->SetTransparency(*relative, region, kSceneColour, false);
        instance->PrepareForRendering();
        renderer.AddRenderable(instance, region);
    }
}

void GridRegion::RenderLattice(int lx, int y, int lz) const
{
    if (!InLattice(lx, y, lz) || !DebugRenderManager::HasInstantiated())
        return;
    DebugRenderManager* debug = DebugRenderManager::Get();
    const Vec3 spacing = GetCellSpacing();
    // There are two lattice steps per cell along x and z but one per floor: lx = 5 with a spacing
    // of 4 is at 10.
    const Vec3 point(spacing.x * 0.5f * static_cast<float>(lx), spacing.y * static_cast<float>(y),
                     spacing.z * 0.5f * static_cast<float>(lz));
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    debug->RenderBox(region, ABBox(point, Vec3(0.1f, 0.1f, 0.1f)), white);
    // A cell's centre shows 0, not its floor mark.
    const int value = (lx % 2 == 1 && lz % 2 == 1) ? 0 : GetLatticeValue(lx, y, lz);
    char text[64];
    std::snprintf(text, sizeof(text), "(%d, %d) - %d", lx, lz, value);
    debug->RenderText(text, region, point, white);
}

void GridRegion::RenderLattice() const
{
    for (int lz = 0; lz < LatticeDepth(); ++lz)
        for (int y = 0; y < cellsY; ++y)
            for (int lx = 0; lx < LatticeWidth(); ++lx)
                RenderLattice(lx, y, lz);
}

// ---- Grid file ------------------------------------------------------------------------

bool GridRegion::LoadContents(BinaryReader& reader)
{
    std::string name;
    const uint32_t length = reader.ReadUInt32();
    if (reader.Failed())
        return false;
    // The bytes are taken only when the length is plausible and the data holds them.
    if (length <= kMaxNameLength && reader.CanRead(length))
    {
        name.resize(length);
        reader.ReadBytes(name.data(), length);
    }
    // Otherwise the name reads empty and the counts follow the length word.
    const uint32_t x = reader.ReadUInt32();
    const uint32_t y = reader.ReadUInt32();
    const uint32_t z = reader.ReadUInt32();
    if (reader.Failed())
        return false;
    // The counts must fit the data before anything is sized from them.
    const uint64_t latticeBytes = (2ull * x + 1) * y * (2ull * z + 1);
    // Two bytes per cell, feature and rotation. The limit on x and z below keeps 2 x + 1 within a
    // 32-bit int: 2 × 0x3fffffff + 1 is 0x7fffffff.
    const uint64_t featureBytes = 2ull * x * y * z;
    // No floors means no cells; a width without floors would only be loops
    // over nothing.
    if (x > 0x3fffffffu || y > 0x7fffffffu || z > 0x3fffffffu || (y == 0 && (x != 0 || z != 0)) ||
        !reader.CanRead(latticeBytes + featureBytes))
        return false;

    // Nothing in the grid has changed up to here, so contents refused above leave it as it was.
    SetSystem(name);
    Resize(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z));
    // In the file z runs fastest and x slowest, the reverse of memory, so values go through the
    // index one by one. They are stored without updating cells; Load rebuilds them all once at the
    // end.
    for (int lx = 0; lx < LatticeWidth(); ++lx)
        for (int fy = 0; fy < cellsY; ++fy)
            for (int lz = 0; lz < LatticeDepth(); ++lz)
                lattice[LatticeIndex(lx, fy, lz)] = reader.ReadInt8();
    for (int cx = 0; cx < cellsX; ++cx)
        for (int fy = 0; fy < cellsY; ++fy)
            for (int cz = 0; cz < cellsZ; ++cz)
            {
                FeatureCell& cell = featureCells[CellIndex(cx, fy, cz)];
                cell.feature = reader.ReadInt8();
                cell.rotation = reader.ReadInt8();
            }
    // All floors are visible after loading; with no floors this is -1.
    highestVisibleFloor = cellsY - 1;
    return !reader.Failed();
}

bool GridRegion::LoadPortals(BinaryReader& reader)
{
    const uint32_t count = reader.ReadUInt32();
    // Each record: two ids and a region id of 16 bytes each, and three words.
    if (reader.Failed() || !reader.CanReadElements(count, 60))
        return false;
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i)
    {
        SavedPortal saved;
        saved.id = reader.ReadUniqueId();
        saved.connectedId = reader.ReadUniqueId();
        saved.connectedRegion.Read(reader);
        saved.x = reader.ReadUInt32();
        saved.y = reader.ReadUInt32();
        saved.z = reader.ReadUInt32();
        // Kept aside, because the portals these ids belong to exist only once the cells are built.
        // PostLoad applies them.
        savedPortals.push_back(saved);
    }
    return !reader.Failed();
}

bool GridRegion::Load(BinaryReader& reader)
{
    savedPortals.clear();
    const uint32_t version = reader.ReadUInt32();
    if (reader.Failed() || (version != 1 && version != 2))
        return false;
    if (version == 1)
    {
        if (!LoadContents(reader))
            return false;
    }
    else
    {
        bool sawContents = false;
        while (!reader.IsAtEnd())
        {
            // A chunk starts with two words, its id and its length.
            if (reader.GetRemaining() < 8)
                return false;
            const uint32_t id = reader.ReadUInt32();
            const uint32_t length = reader.ReadUInt32();
            if (!reader.CanRead(length))
                return false;
            // Parsing is confined to the chunk's own bytes. An unknown id is passed over, and the
            // portal chunk may come before the contents, as its records wait for PostLoad.
            BinaryReader chunk = reader.ReadSubReader(length);
            if (id == kChunkContents)
            {
                if (!LoadContents(chunk))
                    return false;
                sawContents = true;
            }
            if (id == kChunkPortals && !LoadPortals(chunk))
                return false;
        }
        // Portals are optional, but a file without contents is refused.
        if (!sawContents)
            return false;
    }
    UpdateAllCells();
    return true;
}

void GridRegion::Save(BinaryWriter& writer) const
{
    writer.WriteUInt32(kGridVersion);
    writer.BeginChunk(kChunkContents);
    // The name is a length and its bytes, with no terminator, as LoadContents expects.
    writer.WriteUInt32(static_cast<uint32_t>(systemName.size()));
    writer.WriteBytes(systemName.data(), static_cast<uint32_t>(systemName.size()));
    writer.WriteUInt32(static_cast<uint32_t>(cellsX));
    writer.WriteUInt32(static_cast<uint32_t>(cellsY));
    writer.WriteUInt32(static_cast<uint32_t>(cellsZ));
    // The loop order is part of the format and must stay the same as in LoadContents; so must the
    // one for the features below.
    for (int lx = 0; lx < LatticeWidth(); ++lx)
        for (int y = 0; y < cellsY; ++y)
            for (int lz = 0; lz < LatticeDepth(); ++lz)
                writer.WriteUInt8(static_cast<uint8_t>(lattice[LatticeIndex(lx, y, lz)]));
    for (int x = 0; x < cellsX; ++x)
        for (int y = 0; y < cellsY; ++y)
            for (int z = 0; z < cellsZ; ++z)
            {
                const FeatureCell& cell = featureCells[CellIndex(x, y, z)];
                writer.WriteUInt8(static_cast<uint8_t>(cell.feature));
                writer.WriteUInt8(static_cast<uint8_t>(cell.rotation));
            }
    writer.EndChunk();

    uint32_t portalCount = 0;
    // Counted first because the number precedes the records. A grid without portals gets no portal
    // chunk at all.
    for (const std::unique_ptr<GridCell>& cell : cells)
        if (cell->portal != nullptr)
            ++portalCount;
    if (portalCount == 0)
        return;
    writer.BeginChunk(kChunkPortals);
    writer.WriteUInt32(portalCount);
    for (int z = 0; z < cellsZ; ++z)
        for (int y = 0; y < cellsY; ++y)
            for (int x = 0; x < cellsX; ++x)
            {
                const Portal* portal = cells[CellIndex(x, y, z)]->portal;
                if (portal == nullptr)
                    continue;
                // Three ids of 16 bytes and three words, the 60 bytes per record that LoadPortals
                // checks for. The cell position lets PostLoad find the portal again, whatever the
                // order of the records.
                writer.WriteUniqueId(portal->GetId());
                writer.WriteUniqueId(portal->GetConnectedPortalId());
                portal->GetConnectedRegionId().Write(writer);
                writer.WriteUInt32(static_cast<uint32_t>(x));
                writer.WriteUInt32(static_cast<uint32_t>(y));
                writer.WriteUInt32(static_cast<uint32_t>(z));
            }
    writer.EndChunk();
}

void GridRegion::PostLoad()
{
    for (const SavedPortal& saved : savedPortals)
    {
        // Compared as unsigned before the casts to int, so a huge value from the file cannot turn
        // into a negative index.
        if (saved.x >= static_cast<uint32_t>(cellsX) || saved.y >= static_cast<uint32_t>(cellsY) ||
            saved.z >= static_cast<uint32_t>(cellsZ))
            continue;
        Portal* portal = cells[CellIndex(static_cast<int>(saved.x), static_cast<int>(saved.y), static_cast<int>(saved.z))]
                             ->portal;
        // The cell may now show a piece without a portal, as the mesh comes from the current
        // system; its record is then ignored.
        if (portal == nullptr)
            continue;
        // Replaces the id the portal got when UpdateCell made it, so that links from other regions
        // match again.
        portal->SetId(saved.id);
        portal->SetConnectedPortalId(saved.connectedId);
        portal->SetConnectedRegionId(saved.connectedRegion);
    }
}

} // namespace GAME
