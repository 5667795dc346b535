#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/OBBox.h"
#include "Engine/PathFinding/PathFace.h"
#include "Engine/Terrain/SimplePolygon.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class Entity;
class GraphicsPrimitiveDrawer;
class Region;
class TerrainTile;

// A tile's contour on the ground plane: x and y are region X and Z, the
// carried words the height and the normal.
using Contour = SimplePolygon;

// A passable triangle of a lattice cell, in the cell's own frame.
struct CellFace
{
    Vec3 corners[3];
};

// What path finding must avoid in one level and how the ground looks to it:
// per ground cell an impassable flag, an invisible flag and a height; per
// lattice cell its passable faces and placement; tile contours; blocking
// boxes and faces by the id of the entity that made them; and the prepared
// buffers for the path-finding library. Shared between the main thread and
// the path-finding thread: every accessor takes the object's lock.
class ImpassableData
{
public:
    static constexpr uint32_t kTag = 116;
    static constexpr int32_t kNoHeight = -9999999;
    static constexpr int kShapeCount = 3;
    // Half-extent of a lattice cell's box in every axis.
    static constexpr float kCellHalfSize = 72.0f;

    ImpassableData();
    virtual ~ImpassableData();

    ImpassableData(const ImpassableData&) = delete;
    ImpassableData& operator=(const ImpassableData&) = delete;

    void Lock() { lock.Enter(); }
    void Unlock() { lock.Exit(); }

    // The stored form; the path and collision buffers are written empty.
    void Save(BinaryWriter& writer);
    // False for a wrong tag, for flags whose count is not X times Z, and for
    // data cut short; the object is then left cleared.
    bool Load(BinaryReader& reader);
    void Clear();
    void CleanForLoad();

    void PrimeForTerrain(int32_t x, int32_t z);
    void PrimeForGrid(int32_t x, int32_t y, int32_t z);
    bool HasBeenLoadedOrPrimed() const { return loadedOrPrimed; }

    int32_t GetCellCountX() const { return countX; }
    int32_t GetCellCountY() const { return countY; }
    int32_t GetCellCountZ() const { return countZ; }

    // Outside the grid, or without flags, everything is impassable.
    bool GetImpassable(int32_t x, int32_t z);
    void SetImpassable(int32_t x, int32_t z, bool value);
    bool GetInvisible(int32_t x, int32_t z);
    void SetInvisible(int32_t x, int32_t z, bool value);
    // Positions are clamped into the grid; kNoHeight without heights.
    int32_t GetHeight(int32_t x, int32_t z);
    void SetHeight(int32_t x, int32_t z, int32_t value);
    const std::vector<uint8_t>& GetImpassableBuffer() const { return impassable; }

    void SetPhysicsOffsetToWorldCoords(int32_t x, int32_t y, int32_t z, const Coords& placement);
    void ClearCell(int32_t x, int32_t y, int32_t z);
    void SetPhysicsFaceData(int32_t x, int32_t y, int32_t z, const std::vector<CellFace>& faces);
    // Appends the cell's faces placed by the cell's placement.
    void GetPhysicsFaceData(int32_t x, int32_t y, int32_t z, std::vector<CellFace>& out);
    void GetCellMeshesInBox(const ABBox& box, std::vector<CellFace>& out);

    const uint8_t* GetTokBuffer() const { return tok.data(); }
    uint32_t GetTokBufferLength() const { return static_cast<uint32_t>(tok.size()); }
    void SetTokBuffer(const uint8_t* bytes, uint32_t length);
    // Shapes outside 0..2 have empty buffers and take nothing.
    const uint8_t* GetPathBuffer(int shape) const;
    uint32_t GetPathBufferLength(int shape) const;
    void SetPathBuffer(int shape, const uint8_t* bytes, uint32_t length);
    const uint8_t* GetCollisionBuffer(int shape) const;
    uint32_t GetCollisionBufferLength(int shape) const;
    void SetCollisionBuffer(int shape, const uint8_t* bytes, uint32_t length);

    void AddTile(const TerrainTile& tile, const IntVec3& offset);
    void RemoveTile(const TerrainTile& tile);
    void GetOverlappingContours(std::vector<Contour>& out, const ABBox& box);
    static bool PolygonIsInsideBox(const Contour& contour, const ABBox& box);

    // Entities add nothing of their own here (the path mesh takes their
    // faces and boxes when it is built).
    void AddEntity(Entity* /*entity*/) {}
    // The box and faces that an entity produced, kept under its object id.
    void StoreBox(int32_t objectId, const OBBox& box);
    void StoreFace(int32_t objectId, const PathFace& face);
    void RemoveEntity(const Entity& entity);
    void RemoveObject(int32_t objectId);
    void GetOverlappingBoxes(std::vector<OBBox>& out, const ABBox& box);
    void GetOverlappingPathFaces(std::vector<PathFace>& out, const ABBox& box);
    // Moves every box, only when some component of the shift is positive.
    void ShiftBoxes(const Vec3& shift);
    void DebugRenderBoxes(GraphicsPrimitiveDrawer& drawer);

    void Invalidate();
    void Validate() { valid = true; }
    bool GetIsValid() const { return valid; }
    void EnableInvalidate() { invalidationEnabled = true; }
    void DisableInvalidate() { invalidationEnabled = false; }
    std::vector<PathFace>& GetPathFaceCache() { return faceCache; }

    void MirrorX();
    void MirrorZ();
    // Exchanges x and z; meant for square grids (the counts are kept).
    void MirrorXZ();

    void SetOffset(const IntVec3& value) { offset = value; }
    const IntVec3& GetOffset() const { return offset; }
    void SetBoundingBox(const ABBox& box) { boundingBox = box; }
    const ABBox& GetBoundingBox() const { return boundingBox; }
    void SetRegionHint(int32_t hint) { regionHint = hint; }
    int32_t GetRegionHint() const { return regionHint; }
    void SetRegion(Region* value) { region = value; }
    Region* GetRegion() const { return region; }

private:
    bool InGround(int32_t x, int32_t z) const { return x >= 0 && z >= 0 && x < countX && z < countZ; }
    bool InLattice(int32_t x, int32_t y, int32_t z) const
    {
        return x >= 0 && y >= 0 && z >= 0 && x < countX && y < countY && z < countZ;
    }
    std::size_t LatticeIndex(int32_t x, int32_t y, int32_t z) const
    {
        return static_cast<std::size_t>(x) +
               (static_cast<std::size_t>(y) + static_cast<std::size_t>(z) * countY) * static_cast<std::size_t>(countX);
    }
    void AppendPlaced(std::size_t cell, std::vector<CellFace>& out) const;
    template <class Remap>
    void Mirror(Remap&& remap);

    CriticalSection lock;
    std::vector<PathFace> faceCache;
    std::multimap<const TerrainTile*, Contour> tileContours;
    std::map<int32_t, OBBox> boxes;
    std::multimap<int32_t, PathFace> faces;
    int32_t countX = 0;
    int32_t countY = 0;
    int32_t countZ = 0;
    std::vector<std::vector<CellFace>> cellFaces;
    std::vector<Coords> cellPlacements;
    std::vector<int32_t> heights;
    std::vector<uint8_t> impassable;
    std::vector<uint8_t> invisible;
    std::array<std::vector<uint8_t>, kShapeCount> pathBuffers;
    std::array<std::vector<uint8_t>, kShapeCount> collisionBuffers;
    std::vector<uint8_t> tok;
    IntVec3 offset;
    ABBox boundingBox{Vec3(), Vec3(1.0f, 1.0f, 1.0f)};
    int32_t regionHint = -1;
    bool loadedOrPrimed = false;
    bool valid = true;
    Region* region = nullptr;
    bool invalidationEnabled = true;
};

} // namespace GAME
