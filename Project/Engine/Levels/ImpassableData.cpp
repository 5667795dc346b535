/*
 * Keeps the obstacle data of one level and reads and writes its ground flags in a binary form.
 * PrimeForTerrain and PrimeForGrid size the per-cell arrays, and Load fills the ground ones; while
 * an array is empty its setters do nothing. Edits to impassable flags, lattice cells, tiles and
 * boxes go through Invalidate, which, unless switched off, empties the face cache and marks the
 * object invalid until Validate is called. The queries with an output vector append to it, so
 * results of several calls add up.
 */
#include "Engine/Levels/ImpassableData.h"

#include "Engine/Terrain/TerrainTile.h"

#include <algorithm>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/World/Entity.h"

namespace GAME {

namespace {

// Reads a length and then that many bytes. The length is checked before anything is copied, and a
// block that is too long marks the reader as failed, so later checks of the reader see it too.
bool ReadBlock(BinaryReader& reader, std::vector<uint8_t>& out)
{
    const uint32_t length = reader.ReadUInt32();
    if (!reader.CanRead(length))
    {
        reader.SetFailed();
        return false;
    }
    out.assign(reader.GetCurrent(), reader.GetCurrent() + length);
    reader.Skip(length);
    return true;
}

void Assign(std::vector<uint8_t>& out, const uint8_t* bytes, uint32_t length)
{
    // Null bytes or a zero length empty the buffer, which gives callers a way to drop it.
    if (bytes == nullptr || length == 0)
        out.clear();
    else
        out.assign(bytes, bytes + length);
}

} // namespace

ImpassableData::ImpassableData() = default;

ImpassableData::~ImpassableData() = default;

// The field order here must stay in step with Load, which reads the same fields back one by one.
// Invisible flags, heights and lattice cells are not written.
void ImpassableData::Save(BinaryWriter& writer)
{
    CriticalSectionLock guard(lock);
    writer.WriteUInt32(kTag);
    writer.WriteUInt32(static_cast<uint32_t>(countX));
    writer.WriteUInt32(static_cast<uint32_t>(countY));
    writer.WriteUInt32(static_cast<uint32_t>(countZ));
    writer.WriteUInt32(static_cast<uint32_t>(impassable.size()));
    // The count is written even when it is 0, and Load then expects no flag bytes after it.
    if (!impassable.empty())
        writer.WriteBytes(impassable.data(), static_cast<uint32_t>(impassable.size()));
    writer.WriteUInt32(0);
    writer.WriteUInt32(7);
    writer.WriteUInt32(static_cast<uint32_t>(tok.size()));
    if (!tok.empty())
        writer.WriteBytes(tok.data(), static_cast<uint32_t>(tok.size()));
    // The prepared buffers are made again from the data; they are not kept.
    for (int i = 0; i < 2 * kShapeCount; ++i)
        writer.WriteUInt32(0);
}

bool ImpassableData::Load(BinaryReader& reader)
{
    Clear();
    CriticalSectionLock guard(lock);
    if (reader.ReadUInt32() != kTag)
        return false;
    const uint32_t x = reader.ReadUInt32();
    const uint32_t y = reader.ReadUInt32();
    const uint32_t z = reader.ReadUInt32();
    const uint32_t n = reader.ReadUInt32();
    // The counts are kept as signed 32-bit values, so larger ones are refused before the casts
    // below could turn them negative.
    if (reader.Failed() || x > 0x7FFFFFFF || y > 0x7FFFFFFF || z > 0x7FFFFFFF)
        return false;
    if (n > 0)
    {
        // Flags that do not cover exactly the X by Z cells are refused.
        if (static_cast<uint64_t>(x) * z != n || !reader.CanRead(n))
            return false;
        impassable.assign(reader.GetCurrent(), reader.GetCurrent() + n);
        reader.Skip(n);
        // The stored form has no invisible flags or heights, so both start at their defaults, in
        // arrays of the same size as the flags.
        invisible.assign(n, 0);
        heights.assign(n, kNoHeight);
    }
    countX = static_cast<int32_t>(x);
    countY = static_cast<int32_t>(y);
    countZ = static_cast<int32_t>(z);
    // Save puts two words here that are not used; they must still be read to reach the block that
    // follows.
    reader.ReadUInt32();
    reader.ReadUInt32();
    // Once a block fails, ok stops the reading of the others, as their lengths would come from the
    // wrong place.
    bool ok = ReadBlock(reader, tok);
    for (auto& buffer : pathBuffers)
        ok = ok && ReadBlock(reader, buffer);
    for (auto& buffer : collisionBuffers)
        ok = ok && ReadBlock(reader, buffer);
    if (!ok || reader.Failed())
    {
        // Clear takes the lock again while guard holds it, so the lock has to allow a second entry
        // by the same thread. Clear leaves the counts alone, hence the line after it.
        Clear();
        countX = countY = countZ = 0;
        return false;
    }
    loadedOrPrimed = true;
    return true;
}

// Empties the cell arrays and the prepared buffers. The counts, tile contours, boxes and faces
// stay; CleanForLoad drops the last three.
void ImpassableData::Clear()
{
    CriticalSectionLock guard(lock);
    impassable.clear();
    invisible.clear();
    heights.clear();
    cellFaces.clear();
    cellPlacements.clear();
    tok.clear();
    for (auto& buffer : pathBuffers)
        buffer.clear();
    for (auto& buffer : collisionBuffers)
        buffer.clear();
}

void ImpassableData::CleanForLoad()
{
    CriticalSectionLock guard(lock);
    tileContours.clear();
    boxes.clear();
    faces.clear();
}

// Sizes the ground arrays for x by z cells, with negative counts taken as 0. An array that already
// has the right number of cells keeps its contents, so flags from Load survive priming with the
// same counts.
void ImpassableData::PrimeForTerrain(int32_t x, int32_t z)
{
    CriticalSectionLock guard(lock);
    countX = std::max(x, 0);
    countZ = std::max(z, 0);
    const std::size_t cells = static_cast<std::size_t>(countX) * static_cast<std::size_t>(countZ);
    if (impassable.size() != cells)
        impassable.assign(cells, 0);
    if (invisible.size() != cells)
        invisible.assign(cells, 0);
    if (heights.size() != cells)
        heights.assign(cells, kNoHeight);
    loadedOrPrimed = true;
}

void ImpassableData::PrimeForGrid(int32_t x, int32_t y, int32_t z)
{
    CriticalSectionLock guard(lock);
    // A lattice that already has cells is left as it is, counts included, so priming again cannot
    // wipe its faces. Clear has to come first to change its size.
    if (!cellFaces.empty())
        return;
    countX = std::max(x, 0);
    countY = std::max(y, 0);
    countZ = std::max(z, 0);
    const std::size_t cells = static_cast<std::size_t>(countX) * countY * countZ;
    // Faces and placements are sized together here and emptied together in Clear, so one lattice
    // index is valid in both.
    cellFaces.assign(cells, {});
    cellPlacements.assign(cells, Coords());
    loadedOrPrimed = true;
}

bool ImpassableData::GetImpassable(int32_t x, int32_t z)
{
    CriticalSectionLock guard(lock);
    if (!InGround(x, z) || impassable.empty())
        return true;
    // Cells lie row by row along x: with countX = 10, cell (3, 2) is at index 23.
    return impassable[static_cast<std::size_t>(z) * countX + x] != 0;
}

void ImpassableData::SetImpassable(int32_t x, int32_t z, bool value)
{
    CriticalSectionLock guard(lock);
    if (!InGround(x, z) || impassable.empty())
        return;
    impassable[static_cast<std::size_t>(z) * countX + x] = value ? 1 : 0;
    Invalidate();
}

bool ImpassableData::GetInvisible(int32_t x, int32_t z)
{
    CriticalSectionLock guard(lock);
    // Outside the grid a cell counts as not invisible, whereas GetImpassable reports such a cell
    // as blocked.
    if (!InGround(x, z) || invisible.empty())
        return false;
    return invisible[static_cast<std::size_t>(z) * countX + x] != 0;
}

void ImpassableData::SetInvisible(int32_t x, int32_t z, bool value)
{
    CriticalSectionLock guard(lock);
    if (InGround(x, z) && !invisible.empty())
        invisible[static_cast<std::size_t>(z) * countX + x] = value ? 1 : 0;
}

int32_t ImpassableData::GetHeight(int32_t x, int32_t z)
{
    CriticalSectionLock guard(lock);
    // This check must come before the clamps, since std::clamp needs an upper bound that is not
    // below the lower one.
    if (heights.empty() || countX <= 0 || countZ <= 0)
        return kNoHeight;
    // Positions outside take the nearest border cell: with countX = 10, x = -3 reads column 0 and
    // x = 12 reads column 9.
    x = std::clamp(x, 0, countX - 1);
    z = std::clamp(z, 0, countZ - 1);
    return heights[static_cast<std::size_t>(z) * countX + x];
}

void ImpassableData::SetHeight(int32_t x, int32_t z, int32_t value)
{
    CriticalSectionLock guard(lock);
    if (heights.empty() || countX <= 0 || countZ <= 0)
        return;
    x = std::clamp(x, 0, countX - 1);
    z = std::clamp(z, 0, countZ - 1);
    heights[static_cast<std::size_t>(z) * countX + x] = value;
}

void ImpassableData::SetPhysicsOffsetToWorldCoords(int32_t x, int32_t y, int32_t z, const Coords& placement)
{
    CriticalSectionLock guard(lock);
    if (!InLattice(x, y, z) || cellPlacements.empty())
        return;
    // Faces stay in the cell's own frame and are placed only when read, so a new placement moves
    // the cell without touching its faces.
    cellPlacements[LatticeIndex(x, y, z)] = placement;
    Invalidate();
}

void ImpassableData::ClearCell(int32_t x, int32_t y, int32_t z)
{
    CriticalSectionLock guard(lock);
    if (!InLattice(x, y, z) || cellFaces.empty())
        return;
    cellFaces[LatticeIndex(x, y, z)].clear();
    Invalidate();
}

void ImpassableData::SetPhysicsFaceData(int32_t x, int32_t y, int32_t z, const std::vector<CellFace>& newFaces)
{
    CriticalSectionLock guard(lock);
    if (!InLattice(x, y, z) || cellFaces.empty())
        return;
    cellFaces[LatticeIndex(x, y, z)] = newFaces;
    Invalidate();
}

// Appends copies of the cell's faces in the frame its placement maps to. It takes no lock and
// checks no range: the caller holds the lock and passes a valid index.
void ImpassableData::AppendPlaced(std::size_t cell, std::vector<CellFace>& out) const
{
    const Coords& placement = cellPlacements[cell];
    for (const CellFace& face : cellFaces[cell])
    {
        CellFace placed;
        for (int k = 0; k < 3; ++k)
            placed.corners[k] = placement.TransformPoint(face.corners[k]);
        out.push_back(placed);
    }
}

void ImpassableData::GetPhysicsFaceData(int32_t x, int32_t y, int32_t z, std::vector<CellFace>& out)
{
    CriticalSectionLock guard(lock);
    if (InLattice(x, y, z) && !cellFaces.empty())
        AppendPlaced(LatticeIndex(x, y, z), out);
}

void ImpassableData::GetCellMeshesInBox(const ABBox& box, std::vector<CellFace>& out)
{
    CriticalSectionLock guard(lock);
    for (std::size_t cell = 0; cell < cellFaces.size(); ++cell)
    {
        // The test box is centred on the placement's origin and ignores its rotation. It reaches
        // 72 units each way, and a hit appends all faces of the cell, not just those within the
        // box.
        const ABBox cellBox(cellPlacements[cell].origin, Vec3(kCellHalfSize, kCellHalfSize, kCellHalfSize));
        if (cellBox.Intersects(box))
            AppendPlaced(cell, out);
    }
}

void ImpassableData::SetTokBuffer(const uint8_t* bytes, uint32_t length)
{
    CriticalSectionLock guard(lock);
    Assign(tok, bytes, length);
}

// The pointer leads into the stored vector and goes stale when that buffer is set again or
// cleared. Use it together with the length, as an empty buffer may give null or not.
const uint8_t* ImpassableData::GetPathBuffer(int shape) const
{
    return shape >= 0 && shape < kShapeCount ? pathBuffers[shape].data() : nullptr;
}

uint32_t ImpassableData::GetPathBufferLength(int shape) const
{
    return shape >= 0 && shape < kShapeCount ? static_cast<uint32_t>(pathBuffers[shape].size()) : 0;
}

void ImpassableData::SetPathBuffer(int shape, const uint8_t* bytes, uint32_t length)
{
    CriticalSectionLock guard(lock);
    if (shape >= 0 && shape < kShapeCount)
        Assign(pathBuffers[shape], bytes, length);
}

const uint8_t* ImpassableData::GetCollisionBuffer(int shape) const
{
    return shape >= 0 && shape < kShapeCount ? collisionBuffers[shape].data() : nullptr;
}

uint32_t ImpassableData::GetCollisionBufferLength(int shape) const
{
    return shape >= 0 && shape < kShapeCount ? static_cast<uint32_t>(collisionBuffers[shape].size()) : 0;
}

void ImpassableData::SetCollisionBuffer(int shape, const uint8_t* bytes, uint32_t length)
{
    CriticalSectionLock guard(lock);
    if (shape >= 0 && shape < kShapeCount)
        Assign(collisionBuffers[shape], bytes, length);
}

// Copies the tile's contours, moved by shift, and files them under the tile's address. The address
// serves just as a key. Adding a tile again without RemoveTile stores its contours a second time.
void ImpassableData::AddTile(const TerrainTile& tile, const IntVec3& shift)
{
    CriticalSectionLock guard(lock);
    const Vec3 move(static_cast<float>(shift.x), static_cast<float>(shift.y), static_cast<float>(shift.z));
    std::vector<PlanarGraphVertex> points;
    for (int i = 0; i < tile.GetNumContours(); ++i)
    {
        tile.GetContour(points, i);
        Contour placed;
        for (const PlanarGraphVertex& point : points)
        {
            SimplePolygon::Vertex vertex;
            vertex.x = point.position.x + move.x;
            // A contour is flat, so its y takes region Z and the height travels in the first
            // carried word. Normals are directions and do not change with the shift.
            vertex.y = point.position.y + move.z;
            vertex.carried[0] = point.height + move.y;
            vertex.carried[1] = point.normal.x;
            vertex.carried[2] = point.normal.y;
            vertex.carried[3] = point.normal.z;
            placed.AddVertex(vertex);
        }
        tileContours.emplace(&tile, std::move(placed));
    }
    Invalidate();
}

void ImpassableData::RemoveTile(const TerrainTile& tile)
{
    CriticalSectionLock guard(lock);
    tileContours.erase(&tile);
    Invalidate();
}

// True when no vertex lies outside the box in X and Z; height is ignored. A vertex on the border
// counts as inside, and so does a contour without vertices.
bool ImpassableData::PolygonIsInsideBox(const Contour& contour, const ABBox& box)
{
    const Vec3 min = box.GetMin(), max = box.GetMax();
    for (const SimplePolygon::Vertex& point : contour.GetVertices())
        if (point.x < min.x || point.x > max.x || point.y < min.z || point.y > max.z)
            return false;
    return true;
}

void ImpassableData::GetOverlappingContours(std::vector<Contour>& out, const ABBox& box)
{
    CriticalSectionLock guard(lock);
    // A contour that crosses the border of the box is left out, since PolygonIsInsideBox wants
    // every vertex within it.
    for (const auto& [tile, contour] : tileContours)
        if (PolygonIsInsideBox(contour, box))
            out.push_back(contour);
}

void ImpassableData::StoreBox(int32_t objectId, const OBBox& box)
{
    CriticalSectionLock guard(lock);
    // An id has one box, so storing again replaces it. Faces are kept in a multimap instead, where
    // each StoreFace adds one more for the id.
    boxes[objectId] = box;
    Invalidate();
}

void ImpassableData::StoreFace(int32_t objectId, const PathFace& face)
{
    CriticalSectionLock guard(lock);
    faces.emplace(objectId, face);
}

void ImpassableData::RemoveEntity(const Entity& entity)
{
    RemoveObject(static_cast<int32_t>(entity.GetObjectId()));
}

void ImpassableData::RemoveObject(int32_t objectId)
{
    CriticalSectionLock guard(lock);
    if (boxes.erase(objectId) > 0)
        Invalidate();
    faces.erase(objectId);
}

void ImpassableData::GetOverlappingBoxes(std::vector<OBBox>& out, const ABBox& box)
{
    CriticalSectionLock guard(lock);
    ABBox tall = box;
    // Stretches the query up and down so that boxes well above or below still count: a half-height
    // of 10 becomes 510.
    tall.halfExtents.y += 500.0f;
    for (const auto& [id, stored] : boxes)
        if (tall.Intersects(stored))
            out.push_back(stored);
}

void ImpassableData::GetOverlappingPathFaces(std::vector<PathFace>& out, const ABBox& /*box*/)
{
    CriticalSectionLock guard(lock);
    for (const auto& [id, face] : faces)
        out.push_back(face);
}

void ImpassableData::ShiftBoxes(const Vec3& shift)
{
    if (!(shift.x > 0.0f || shift.y > 0.0f || shift.z > 0.0f))
        return;
    CriticalSectionLock guard(lock);
    // Only the origin moves; the direction and size of each box stay the same.
    for (auto& [id, box] : boxes)
        box.placement.origin = box.placement.origin + shift;
    Invalidate();
}

void ImpassableData::DebugRenderBoxes(GraphicsPrimitiveDrawer& drawer)
{
    CriticalSectionLock guard(lock);
    drawer.SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    for (const auto& [id, box] : boxes)
        DrawWireframeBox(drawer, box);
}

// Takes no lock of its own; the methods here call it with the lock held. While invalidation is
// disabled, changes leave no trace, and enabling it again does not make up for them.
void ImpassableData::Invalidate()
{
    if (!invalidationEnabled)
        return;
    faceCache.clear();
    valid = false;
}

template <class Remap>
void ImpassableData::Mirror(Remap&& remap)
{
    CriticalSectionLock guard(lock);
    if (countX <= 0 || countZ <= 0)
        return;
    auto apply = [&](auto& grid) {
        // Skips arrays that are empty or sized for other counts, where the index below would not
        // fit.
        if (grid.size() != static_cast<std::size_t>(countX) * countZ)
            return;
        // Reading from a copy is needed because a target cell may still be waiting to be read as a
        // source.
        auto copy = grid;
        for (int32_t z = 0; z < countZ; ++z)
            for (int32_t x = 0; x < countX; ++x)
            {
                int32_t tx = x, tz = z;
                remap(tx, tz);
                // Targets outside the grid are dropped. With 3 by 2 cells, exchanging x and z
                // sends (2, 0) to (0, 2), which does not exist.
                if (InGround(tx, tz))
                    grid[static_cast<std::size_t>(tz) * countX + tx] = copy[static_cast<std::size_t>(z) * countX + x];
            }
    };
    apply(impassable);
    apply(invisible);
    apply(heights);
}

void ImpassableData::MirrorX()
{
    const int32_t last = countX - 1;
    // With five columns last is 4, so column 1 goes to 3, column 4 to 0 and column 2 stays.
    Mirror([last](int32_t& x, int32_t&) { x = last - x; });
}

void ImpassableData::MirrorZ()
{
    const int32_t last = countZ - 1;
    Mirror([last](int32_t&, int32_t& z) { z = last - z; });
}

void ImpassableData::MirrorXZ()
{
    Mirror([](int32_t& x, int32_t& z) { std::swap(x, z); });
}

} // namespace GAME
