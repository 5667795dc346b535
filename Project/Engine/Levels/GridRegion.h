#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/UniqueId.h"
#include "Engine/Levels/Space.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Collision.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/RegionId.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class Entity;
class Frustum;
class GraphicsMesh;
class GraphicsMeshInstance;
class GraphicsSceneRenderer;
class GridSystem;
class Portal;
class Region;
class WorldVec3;
struct Ray;

// One cell of a grid: the piece placed in it and its links in the cell space.
struct GridCell
{
    GridCell();
    ~GridCell();

    std::unique_ptr<GraphicsMeshInstance> instance;
    int rotation = 0;
    Portal* portal = nullptr;
    ABBox box;
    SpaceNode<GridCell>* node = nullptr;
    GridCell* previous = nullptr;
    GridCell* next = nullptr;
};

template <>
struct SpaceTraits<GridCell>
{
    static ABBox GetBox(const GridCell& cell, bool /*alternate*/) { return cell.box; }
    static SpaceNode<GridCell>* GetNode(const GridCell& cell) { return cell.node; }
    static void SetNode(GridCell& cell, SpaceNode<GridCell>* node) { cell.node = node; }
    static GridCell* GetPrevious(const GridCell& cell) { return cell.previous; }
    static void SetPrevious(GridCell& cell, GridCell* other) { cell.previous = other; }
    static GridCell* GetNext(const GridCell& cell) { return cell.next; }
    static void SetNext(GridCell& cell, GridCell* other) { cell.next = other; }
};

// The cell lattice of an underground level: wall and floor marks from which
// each cell picks a wall piece (or a placed feature), the portals those pieces
// carry, the fading of walls between camera and player, and collision and ray
// queries against the pieces.
class GridRegion
{
public:
    static constexpr const char* kDefaultSystem = "Records/Underground/Egypt/EgyptCrypt.dbr";
    // Longest system record name a grid file may hold.
    static constexpr uint32_t kMaxNameLength = 1048576;

    explicit GridRegion(Region* region);
    virtual ~GridRegion();

    GridRegion(const GridRegion&) = delete;
    GridRegion& operator=(const GridRegion&) = delete;

    // False for a version other than 1 or 2 or data that does not hold what
    // it announces.
    bool Load(BinaryReader& reader);
    void Save(BinaryWriter& writer) const;
    // Gives the saved ids to the portals of cells inside the grid.
    void PostLoad();
    void PreLoad(int value, const Frustum* frustums, unsigned count);

    void SetSystem(const std::string& recordName);
    const GridSystem* GetSystem() const { return system; }
    const std::string& GetSystemFileName() const { return systemName; }

    // Contents are not kept.
    void Resize(int x, int y, int z);
    // A quarter turn: X and Z exchange.
    void Rotate();
    int GetXNumCells() const { return cellsX; }
    int GetYNumCells() const { return cellsY; }
    int GetZNumCells() const { return cellsZ; }

    // Lattice points are (0 .. 2X, 0 .. Y - 1, 0 .. 2Z); 0 outside.
    int GetLatticeValue(int lx, int y, int lz) const;
    void SetLatticeValue(int lx, int y, int lz, int value);
    int GetCellFloor(int x, int y, int z) const;
    void SetCellFloor(int x, int y, int z, int value);
    // Feature 0 is none, n is feature n - 1; 0 outside.
    int GetCellFeature(int x, int y, int z, int* rotation = nullptr) const;
    void SetCellFeature(int x, int y, int z, int feature, int rotation);
    // The cell's mesh instance and portal; null when empty or outside.
    const GraphicsMeshInstance* GetCellInstance(int x, int y, int z) const;
    Portal* GetCellPortal(int x, int y, int z) const;
    int GetCellRotation(int x, int y, int z) const;

    // (1, 1, 1) without a system.
    Vec3 GetCellSpacing() const;
    Vec3 GetCellCenter(int x, int y, int z) const;
    Coords GetCellCoords(int x, int y, int z, int rotation) const;
    float GetGroundHeight(float /*x*/, float /*z*/) const { return 0.0f; }

    void SetHighestVisibleFloor(int floor) { highestVisibleFloor = floor; }
    int GetHighestVisibleFloor() const { return highestVisibleFloor; }

    ABBox GetBoundingBox() const;
    void InvalidateBoundingBox() { boxValid = false; }

    void Update(const Frustum* frustums, unsigned count, int value);
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum& frustum, const Frustum* relative);

    // Positions in any region; taken relative to this one.
    void UpdateTransparency(const WorldVec3& camera, const WorldVec3& target, float elapsed);
    // The same with positions already relative to this region.
    void UpdateTransparency(const Vec3& camera, const Vec3& target, float elapsed);
    void UpdateTransparency(const Frustum& frustum);
    void ClearTransparency();
    // Lowers the wall segment at the point and the segments it runs on into,
    // each point once per update.
    void SpreadTransparency(int lx, int y, int lz, float amount);
    // 1 outside the lattice.
    float GetTransparency(int lx, int y, int lz) const;
    float GetMinWallOpacity() const { return minWallOpacity; }

    void GetCellMeshesInBox(const ABBox& box, std::vector<const GraphicsMeshInstance*>& out) const;
    int FindCollisions(const OBBox& box, CollisionContact* contacts, int maximum, PhysicsSurface skipped) const;
    int FindCollisions(const Entity& entity, const Region* relativeTo, CollisionContact* contacts, int maximum,
                       PhysicsSurface skipped) const;
    // Region-space boxes of the pieces in the box that have a collision mesh.
    void FindCollisions(const ABBox& box, std::vector<OBBox>& boxes) const;
    void GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface skipped) const;

    void RenderLattice(int lx, int y, int lz) const;
    void RenderLattice() const;
    void GeometryBusStop() {}

    Region* GetRegion() const { return region; }

private:
    struct FeatureCell
    {
        signed char feature = 0;
        signed char rotation = 0;
    };
    struct SavedPortal
    {
        UniqueId id;
        UniqueId connectedId;
        RegionId connectedRegion;
        uint32_t x = 0, y = 0, z = 0;
    };

    bool InCells(int x, int y, int z) const;
    bool InLattice(int lx, int y, int lz) const;
    size_t CellIndex(int x, int y, int z) const;
    size_t LatticeIndex(int lx, int y, int lz) const;
    int LatticeWidth() const { return 2 * cellsX + 1; }
    int LatticeDepth() const { return 2 * cellsZ + 1; }

    void UpdateCell(int x, int y, int z);
    void UpdateAllCells();
    void EmptyCell(GridCell& cell);
    void EmptyAllCells();
    void AllocateArrays();
    void EnsureSpace() const;
    void UpdateRegionBox();
    bool LoadContents(BinaryReader& reader);
    bool LoadPortals(BinaryReader& reader);
    // Non-zero lattice value on the given floor; false outside.
    bool Wall(int lx, int y, int lz) const { return GetLatticeValue(lx, y, lz) != 0; }
    template <class Visit>
    void ForEachCellInBox(const ABBox& box, Visit&& visit) const;

    Region* region;
    mutable std::unique_ptr<Space<GridCell>> space;
    std::string systemName;
    GridSystem* system = nullptr;
    int cellsX = 0, cellsY = 0, cellsZ = 0;
    std::vector<std::unique_ptr<GridCell>> cells;
    std::vector<signed char> lattice;
    std::vector<FeatureCell> featureCells;
    std::vector<float> transparency;
    std::vector<unsigned char> visited;
    float minWallOpacity = 0.0f;
    int highestVisibleFloor = 0;
    mutable ABBox boundingBox;
    mutable bool boxValid = false;
    std::vector<SavedPortal> savedPortals;
    // The camera and target of the running transparency update.
    Vec3 spreadCamera;
    Vec3 spreadTarget;
};

} // namespace GAME
