#include "Engine/Terrain/TerrainBase.h"

#include <algorithm>
#include <cmath>

#include "Engine/Terrain/FindTriangleBoxCollisions.h"

namespace GAME {

void TerrainBase::SetSamples(uint32_t x, uint32_t y, std::vector<float> values)
{
    numX = x;
    numY = y;
    heights = std::move(values);
}

void TerrainBase::SetHeight(uint32_t x, uint32_t z, float height)
{
    if (x < numX && z < numY)
        heights[static_cast<std::size_t>(z) * numX + x] = height;
}

float TerrainBase::GetHeight(uint32_t x, uint32_t z) const
{
    if (numX == 0 || numY == 0)
        return 0.0f;
    return heights[static_cast<std::size_t>(std::min(z, numY - 1)) * numX + std::min(x, numX - 1)];
}

float TerrainBase::GetHeightInterpolated(float x, float z) const
{
    if (numX == 0 || numY == 0 || !std::isfinite(x) || !std::isfinite(z))
        return 0.0f;
    const float maxX = static_cast<float>(numX - 1), maxZ = static_cast<float>(numY - 1);
    x = std::clamp(x, 0.0f, maxX);
    z = std::clamp(z, 0.0f, maxZ);
    const uint32_t x0 = std::min(static_cast<uint32_t>(x), numX > 1 ? numX - 2 : 0);
    const uint32_t z0 = std::min(static_cast<uint32_t>(z), numY > 1 ? numY - 2 : 0);
    const uint32_t x1 = std::min(x0 + 1, numX - 1), z1 = std::min(z0 + 1, numY - 1);
    const float fx = x - static_cast<float>(x0), fz = z - static_cast<float>(z0);
    auto at = [&](uint32_t sx, uint32_t sz) { return heights[static_cast<std::size_t>(sz) * numX + sx]; };
    const float near = at(x0, z0) + (at(x1, z0) - at(x0, z0)) * fx;
    const float far = at(x0, z1) + (at(x1, z1) - at(x0, z1)) * fx;
    return near + (far - near) * fz;
}

ABBox TerrainBase::GetBoundingBox() const
{
    if (heights.empty())
        return ABBox();
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    const float hx = 0.5f * static_cast<float>(numX - 1), hz = 0.5f * static_cast<float>(numY - 1);
    return ABBox(Vec3(hx, 0.5f * (*low + *high), hz), Vec3(hx, 0.5f * (*high - *low), hz));
}

void TerrainBase::GetCellTriangles(uint32_t x, uint32_t z, Vec3 corners[6]) const
{
    auto at = [&](uint32_t sx, uint32_t sz) {
        return Vec3(static_cast<float>(sx), heights[static_cast<std::size_t>(sz) * numX + sx], static_cast<float>(sz));
    };
    corners[0] = at(x, z);
    corners[1] = at(x, z + 1);
    corners[2] = at(x + 1, z);
    corners[3] = at(x + 1, z);
    corners[4] = at(x, z + 1);
    corners[5] = at(x + 1, z + 1);
}

void TerrainBase::GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface /*skipped*/) const
{
    if (numX < 2 || numY < 2)
        return;
    // The cells under the part of the ray that crosses the ground's box.
    const ABBox box = GetBoundingBox();
    const float enter = box.GetIntersection(ray);
    if (!(enter < kNoHitDistance))
        return;
    float leave = enter;
    const float extent = box.halfExtents.Length() * 2.0f + 1.0f;
    leave = enter + extent;
    const Vec3 a = ray.GetPoint(enter), b = ray.GetPoint(leave);
    const auto cellRange = [](float p, float q, uint32_t count) {
        const float lo = std::max(0.0f, std::floor(std::min(p, q)));
        const float hi = std::min(static_cast<float>(count - 2), std::floor(std::max(p, q)));
        return std::pair<float, float>(lo, hi);
    };
    const auto [x0, x1] = cellRange(a.x, b.x, numX);
    const auto [z0, z1] = cellRange(a.z, b.z, numY);
    for (float zf = z0; zf <= z1; zf += 1.0f)
        for (float xf = x0; xf <= x1; xf += 1.0f)
        {
            Vec3 corners[6];
            GetCellTriangles(static_cast<uint32_t>(xf), static_cast<uint32_t>(zf), corners);
            for (int t = 0; t < 2; ++t)
            {
                Vec3 point;
                const float distance = IntersectRayTriangle(ray.origin, ray.direction, corners[3 * t],
                                                            corners[3 * t + 1], corners[3 * t + 2], point);
                if (distance < hit.distance)
                {
                    hit.distance = distance;
                    hit.point = point;
                    hit.surface = PhysicsSurface::None;
                }
            }
        }
}

int TerrainBase::FindCollisions(const OBBox& box, CollisionContact* contacts, int maximum, PhysicsSurface /*skipped*/) const
{
    if (numX < 2 || numY < 2 || contacts == nullptr || maximum <= 0)
        return 0;
    const ABBox bound = ABBox::FromOBBox(box);
    const Vec3 min = bound.GetMin(), max = bound.GetMax();
    if (!(max.x >= 0.0f && max.z >= 0.0f && min.x <= static_cast<float>(numX - 1) &&
          min.z <= static_cast<float>(numY - 1)))
        return 0;
    const uint32_t x0 = static_cast<uint32_t>(std::max(0.0f, std::floor(min.x)));
    const uint32_t z0 = static_cast<uint32_t>(std::max(0.0f, std::floor(min.z)));
    const uint32_t x1 = std::min(numX - 2, static_cast<uint32_t>(std::floor(max.x)));
    const uint32_t z1 = std::min(numY - 2, static_cast<uint32_t>(std::floor(max.z)));
    int count = 0;
    for (uint32_t z = z0; z <= z1 && count < maximum; ++z)
        for (uint32_t x = x0; x <= x1 && count < maximum; ++x)
        {
            Vec3 corners[6];
            GetCellTriangles(x, z, corners);
            for (int t = 0; t < 2 && count < maximum; ++t)
                count += FindTriangleBoxCollisions(corners[3 * t], corners[3 * t + 1], corners[3 * t + 2], box,
                                                   contacts + count, maximum - count);
        }
    return count;
}

} // namespace GAME
