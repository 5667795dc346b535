/*
 * Collects path faces from the collision meshes of grid pieces near a build box. For each region
 * whose level has a grid, the box is moved into region coordinates to find the pieces, and their
 * faces are then moved into mesh coordinates and appended.
 */
#include "Engine/Levels/GridPathMeshCalculator.h"

#include "Engine/Levels/GridRegion.h"
#include "Engine/Levels/Level.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

Vec3 ToVec3(const IntVec3& v)
{
    return Vec3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

} // namespace

void GridPathMeshCalculator::CreateNavigationMesh(const std::vector<Region*>& regions, const IntSpaceBox& box,
                                                  std::vector<PathFace>& faces)
{
    const Vec3 meshOrigin = ToVec3(box.GetMin());
    for (size_t i = 0; i < regions.size(); ++i)
    {
        Region* region = regions[i];
        if (region == nullptr)
            continue;
        Level* level = region->GuaranteedGetLevel(false);
        const GridRegion* grid = level != nullptr ? level->GetGridRegion() : nullptr;
        if (grid == nullptr)
            continue;
        const Vec3 offset = ToVec3(region->GetOffsetFromWorld());
        // With the region offset at 100 and the box minimum at 90 along an axis, the region's
        // origin lies at 10 in the mesh.
        const Coords regionToMesh = Coords::FromOrigin(offset - meshOrigin);
        const ABBox query(ToVec3(box.centre) - offset, ToVec3(box.halfExtents));

        std::vector<const GraphicsMeshInstance*> instances;
        grid->GetCellMeshesInBox(query, instances);
        for (const GraphicsMeshInstance* instance : instances)
        {
            const PhysicsMesh* physics = instance->GetMesh() != nullptr ? instance->GetMesh()->GetPhysicsMesh() : nullptr;
            if (physics == nullptr)
                continue;
            // The right-hand transform applies first: from the piece to its region, then from the
            // region to the mesh.
            const Coords toMesh = regionToMesh * instance->GetObjectToRegionCoords();
            for (uint32_t f = 0; f < physics->GetNumFaces(); ++f)
            {
                const PhysicsMesh::Face& face = physics->GetFace(f);
                // Faces of surface 0 are left out as not walkable.
                if (face.surface == 0)
                    continue;
                PathFace out;
                // The position in the caller's list, in which skipped and null regions still
                // count.
                out.regionIndex = static_cast<int32_t>(i);
                out.onGeometry = true;
                for (int k = 0; k < 3; ++k)
                    out.corners[k] = toMesh.TransformPoint(physics->GetVertex(face.vertices[k]));
                // Faces are not clipped: a piece found by the box gives all its walkable faces,
                // even those outside it.
                faces.push_back(out);
            }
        }
    }
}

} // namespace GAME
