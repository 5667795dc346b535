#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Engine/Terrain/FindTriangleBoxCollisions.h"
#include "Engine/Terrain/TerrainBase.h"

namespace GAME {

class RenderDevice;
class RenderIndexBuffer;
class RenderVertexBuffer;
class RenderVertexDeclaration;

// The ground triangles of grid cells, shared by both terrain kinds. Cell (x, z)
// has T1 = ((x, z), (x, z + 1), (x + 1, z + 1)) and T2 = ((x + 1, z + 1),
// (x + 1, z), (x, z)), corners at sample heights. `Grid` answers
// Height(int x, int z) and IsInvisible(int x, int z); the cell range is
// already clamped into the grid.
namespace TerrainCells {

// Device buffers both terrain kinds share the shape of.
// Writes the grass index pattern, one quad of two triangles (0, 3, 2, 2, 1, 0)
// per blade, four vertices apart; nothing for a null buffer or a failed lock.
void FillGrassIndices(RenderIndexBuffer* buffer, uint32_t blades);
// Destroys the ground's vertex buffer and declaration and the grass index
// buffer on the device (when there is one); all three end null.
void DestroyMapBuffers(RenderDevice* device, RenderVertexBuffer*& vertices, RenderVertexDeclaration*& declaration,
                       RenderIndexBuffer*& grassIndices);

// A grid side of 2^n + 1 samples.
inline bool IsPowerOfTwoOrZero(uint32_t value)
{
    return (value & (value - 1)) == 0;
}

// A sample coordinate clamped into [0, count - 1]; non-finite ones read 0.
// One branch on the usual path, a position inside the grid.
inline float ClampCoordinate(float value, uint32_t count)
{
    const float last = static_cast<float>(count > 0 ? count - 1 : 0);
    if (value > 0.0f && value < last)
        return value;
    return value >= last && value < std::numeric_limits<float>::infinity() ? last : 0.0f;
}

// Clamps a cell range into a grid of numX by numZ samples; false when nothing
// of it is left.
inline bool ClampRange(int& x0, int& z0, int& x1, int& z1, uint32_t numX, uint32_t numZ)
{
    const int lastX = static_cast<int>(numX) - 2, lastZ = static_cast<int>(numZ) - 2;
    if (lastX < 0 || lastZ < 0)
        return false;
    x0 = std::max(x0, 0);
    z0 = std::max(z0, 0);
    x1 = std::min(x1, lastX);
    z1 = std::min(z1, lastZ);
    return x0 <= x1 && z0 <= z1;
}

template <class Grid>
void GetCorners(const Grid& grid, int x, int z, Vec3& a, Vec3& b, Vec3& c, Vec3& d)
{
    a = Vec3(static_cast<float>(x), grid.Height(x, z), static_cast<float>(z));
    b = Vec3(static_cast<float>(x), grid.Height(x, z + 1), static_cast<float>(z + 1));
    c = Vec3(static_cast<float>(x + 1), grid.Height(x + 1, z + 1), static_cast<float>(z + 1));
    d = Vec3(static_cast<float>(x + 1), grid.Height(x + 1, z), static_cast<float>(z));
}

// Rays are stricter than drawing and contacts: a cell answers them only when
// all four of its corner samples are visible.
template <class Grid>
bool AllCornersVisible(const Grid& grid, int x, int z)
{
    return !grid.IsInvisible(x, z) && !grid.IsInvisible(x + 1, z) && !grid.IsInvisible(x, z + 1) &&
           !grid.IsInvisible(x + 1, z + 1);
}

// The nearer of the ray's distances to the cell's two faces (T1 first).
template <class Grid>
float IntersectCell(const TerrainBase& terrain, const Grid& grid, const Ray& ray, int x, int z)
{
    Vec3 a, b, c, d;
    GetCorners(grid, x, z, a, b, c, d);
    TerrainBase::IntersectionFace faces[2] = {{a, b, c, Plane()}, {c, d, a, Plane()}};
    float nearest = kNoHitDistance;
    for (TerrainBase::IntersectionFace& face : faces)
    {
        face.plane.SetFromPoints(face.p0, face.p1, face.p2);
        nearest = std::min(nearest, terrain.GetFaceIntersection(face, ray));
    }
    return nearest;
}

// A cell the ground draws (its own sample is visible) but that rays pass by:
// the plug beside it answers them (TerrainPlug::AssignRimCells).
template <class Grid>
bool IsRimCell(const Grid& grid, int x, int z)
{
    return !grid.IsInvisible(x, z) && !AllCornersVisible(grid, x, z);
}

template <class Grid>
void Intersect(const TerrainBase& terrain, const Grid& grid, const Ray& ray, int x0, int z0, int x1, int z1,
               Intersection& hit, int& cellX, int& cellZ)
{
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
        {
            if (!AllCornersVisible(grid, x, z))
                continue;
            const float distance = IntersectCell(terrain, grid, ray, x, z);
            if (distance < hit.distance)
            {
                hit.distance = distance;
                cellX = x;
                cellZ = z;
            }
        }
}

// A cell collides when its own sample is visible; stops at `maximum`.
template <class Grid>
int Collide(const Grid& grid, const OBBox& box, int x0, int z0, int x1, int z1, CollisionContact* contacts, int maximum)
{
    int count = 0;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
        {
            if (grid.IsInvisible(x, z))
                continue;
            Vec3 a, b, c, d;
            GetCorners(grid, x, z, a, b, c, d);
            const int first = FindTriangleBoxCollisions(a, b, c, box, contacts + count, maximum - count);
            const int second =
                FindTriangleBoxCollisions(c, d, a, box, contacts + count + first, maximum - count - first);
            for (int i = 0; i < first + second; ++i)
                contacts[count + i].other = nullptr;
            count += first + second;
            if (count >= maximum)
                return count;
        }
    return count;
}

// Each cell adds at most 12 contacts to the box's own record.
template <class Grid>
void Collide(const Grid& grid, CollisionBox& box, int x0, int z0, int x1, int z1)
{
    constexpr int kCellContacts = 12;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
        {
            if (grid.IsInvisible(x, z))
                continue;
            Vec3 a, b, c, d;
            GetCorners(grid, x, z, a, b, c, d);
            CollisionContact found[kCellContacts];
            const int first = FindTriangleBoxCollisions(a, b, c, box.box, found, kCellContacts);
            const int second = FindTriangleBoxCollisions(c, d, a, box.box, found + first, kCellContacts - first);
            for (int i = 0; i < first + second; ++i)
            {
                found[i].other = nullptr;
                box.AddContact(found[i]);
            }
        }
}

} // namespace TerrainCells

} // namespace GAME
