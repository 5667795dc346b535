// The run-time terrain's queries on a 257 x 257 grid: a ray walks the object
// space to the blocks under it against a plain grid walk along the ray over
// a height array (each cell the ray crosses, in order, both faces tested,
// the first hit kept), and the interpolated height against bilinear reads of
// the same array. Before timing, both ray sides must hit every ray at the
// same distance as testing every cell's faces does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Core/BinaryWriter.h"

namespace {

constexpr uint32_t kSamples = 257;
constexpr int kRays = 16;
constexpr int kHeights = 4096;

std::vector<float> Hills()
{
    std::vector<float> heights;
    for (uint32_t z = 0; z < kSamples; ++z)
        for (uint32_t x = 0; x < kSamples; ++x)
            heights.push_back(8.0f * std::sin(0.07f * static_cast<float>(x)) * std::cos(0.05f * static_cast<float>(z)));
    return heights;
}

struct Scene
{
    std::vector<float> heights = Hills();
    GAME::TerrainRT terrain{nullptr};
    std::vector<GAME::Ray> rays;
    std::vector<std::pair<float, float>> points;

    Scene()
    {
        // The run-time form: header, heights, a visible byte a sample, no
        // layers, no plugs.
        GAME::BinaryWriter writer(1u << 20);
        for (uint32_t word : {1u, 0u, kSamples, kSamples, 0u, 0u, 0u, 0u})
            writer.WriteUInt32(word);
        for (float h : heights)
            writer.WriteFloat(h);
        for (std::size_t i = 0; i < heights.size(); ++i)
            writer.WriteUInt8(1);
        writer.WriteUInt32(0);
        const std::vector<uint8_t> bytes = writer.GetBytes();
        GAME::BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        terrain.Load(reader, 13);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> place(1.0f, static_cast<float>(kSamples - 2));
        for (int i = 0; i < kRays; ++i)
        {
            const GAME::Vec3 target(place(random), 0.0f, place(random));
            const GAME::Vec3 origin(target.x + 20.0f, 200.0f, target.z - 10.0f);
            rays.emplace_back(origin, (target - origin).Unit());
        }
        for (int i = 0; i < kHeights; ++i)
            points.emplace_back(place(random), place(random));
    }
    float At(uint32_t x, uint32_t z) const { return heights[static_cast<std::size_t>(z) * kSamples + x]; }
};

const Scene& GetScene()
{
    static const Scene scene;
    return scene;
}

// Both faces of the cell whose corner is (x, z), split as the terrain splits it.
float IntersectCell(const Scene& scene, const GAME::Ray& ray, uint32_t x, uint32_t z)
{
    const GAME::Vec3 a(static_cast<float>(x), scene.At(x, z), static_cast<float>(z));
    const GAME::Vec3 b(static_cast<float>(x), scene.At(x, z + 1), static_cast<float>(z + 1));
    const GAME::Vec3 c(static_cast<float>(x + 1), scene.At(x + 1, z + 1), static_cast<float>(z + 1));
    const GAME::Vec3 d(static_cast<float>(x + 1), scene.At(x + 1, z), static_cast<float>(z));
    return std::min(GAME::IntersectRayTriangle(ray, a, b, c), GAME::IntersectRayTriangle(ray, c, d, a));
}

// Every cell: the answer both timed sides are checked against.
float IntersectEveryCell(const Scene& scene, const GAME::Ray& ray)
{
    float best = GAME::kNoHitDistance;
    for (uint32_t z = 0; z + 1 < kSamples; ++z)
        for (uint32_t x = 0; x + 1 < kSamples; ++x)
            best = std::min(best, IntersectCell(scene, ray, x, z));
    return best;
}

// The cells under the ray in the order it crosses them (a 2-D digital
// differential analyser over x and z, from where the ray enters the grid);
// the first cell with a hit holds the nearest one.
float GridWalk(const Scene& scene, const GAME::Ray& ray)
{
    constexpr float kEdge = static_cast<float>(kSamples - 1);
    const float origin[2] = {ray.origin.x, ray.origin.z};
    const float direction[2] = {ray.direction.x, ray.direction.z};
    float enter = 0.0f;
    float leave = GAME::kNoHitDistance;
    for (int axis = 0; axis < 2; ++axis)
    {
        if (direction[axis] == 0.0f)
        {
            if (origin[axis] < 0.0f || origin[axis] > kEdge)
                return GAME::kNoHitDistance;
            continue;
        }
        float near = (0.0f - origin[axis]) / direction[axis];
        float far = (kEdge - origin[axis]) / direction[axis];
        if (near > far)
            std::swap(near, far);
        enter = std::max(enter, near);
        leave = std::min(leave, far);
    }
    if (enter > leave)
        return GAME::kNoHitDistance;

    int cell[2];
    int step[2];
    float next[2];
    float delta[2];
    for (int axis = 0; axis < 2; ++axis)
    {
        const float at = origin[axis] + direction[axis] * enter;
        cell[axis] = std::clamp(static_cast<int>(std::floor(at)), 0, static_cast<int>(kSamples) - 2);
        step[axis] = direction[axis] > 0.0f ? 1 : -1;
        if (direction[axis] == 0.0f)
        {
            next[axis] = delta[axis] = GAME::kNoHitDistance;
            continue;
        }
        const float boundary = static_cast<float>(cell[axis] + (direction[axis] > 0.0f ? 1 : 0));
        next[axis] = (boundary - origin[axis]) / direction[axis];
        delta[axis] = std::fabs(1.0f / direction[axis]);
    }
    for (;;)
    {
        const float hit = IntersectCell(scene, ray, static_cast<uint32_t>(cell[0]), static_cast<uint32_t>(cell[1]));
        if (hit < GAME::kNoHitDistance)
            return hit;
        const int axis = next[0] < next[1] ? 0 : 1;
        if (next[axis] > leave)
            return GAME::kNoHitDistance;
        cell[axis] += step[axis];
        if (cell[axis] < 0 || cell[axis] > static_cast<int>(kSamples) - 2)
            return GAME::kNoHitDistance;
        next[axis] += delta[axis];
    }
}

// Both timed sides hit every ray, at the distance every cell gives.
bool RaysAgree(const Scene& scene)
{
    for (const GAME::Ray& ray : scene.rays)
    {
        const float expected = IntersectEveryCell(scene, ray);
        GAME::Intersection hit;
        scene.terrain.GetIntersection(ray, hit, GAME::PhysicsSurface::None);
        const float tolerance = 1e-3f * std::max(1.0f, expected);
        if (expected >= GAME::kNoHitDistance || std::fabs(hit.distance - expected) > tolerance ||
            std::fabs(GridWalk(scene, ray) - expected) > tolerance)
            return false;
    }
    return true;
}

bool CheckRays(benchmark::State& state)
{
    static const bool agree = RaysAgree(GetScene());
    if (!agree)
        state.SkipWithError("the terrain, the grid walk and every cell's faces hit a ray at different distances");
    return agree;
}

void TerrainRay_Ours(benchmark::State& state)
{
    const Scene& scene = GetScene();
    if (!CheckRays(state))
        return;
    for (auto _ : state)
        for (const GAME::Ray& ray : scene.rays)
        {
            GAME::Intersection hit;
            scene.terrain.GetIntersection(ray, hit, GAME::PhysicsSurface::None);
            benchmark::DoNotOptimize(hit.distance);
        }
    state.SetItemsProcessed(state.iterations() * kRays);
}

void TerrainRay_Baseline(benchmark::State& state)
{
    const Scene& scene = GetScene();
    if (!CheckRays(state))
        return;
    for (auto _ : state)
        for (const GAME::Ray& ray : scene.rays)
            benchmark::DoNotOptimize(GridWalk(scene, ray));
    state.SetItemsProcessed(state.iterations() * kRays);
}

void HeightInterpolated_Ours(benchmark::State& state)
{
    const Scene& scene = GetScene();
    for (auto _ : state)
        for (const auto& [x, z] : scene.points)
            benchmark::DoNotOptimize(scene.terrain.GetHeightInterpolated(x, z));
    state.SetItemsProcessed(state.iterations() * kHeights);
}

void HeightInterpolated_Baseline(benchmark::State& state)
{
    const Scene& scene = GetScene();
    for (auto _ : state)
        for (const auto& [x, z] : scene.points)
        {
            const auto x0 = static_cast<uint32_t>(x), z0 = static_cast<uint32_t>(z);
            const float fx = x - static_cast<float>(x0), fz = z - static_cast<float>(z0);
            const float a = scene.At(x0, z0) + fx * (scene.At(x0 + 1, z0) - scene.At(x0, z0));
            const float b = scene.At(x0, z0 + 1) + fx * (scene.At(x0 + 1, z0 + 1) - scene.At(x0, z0 + 1));
            benchmark::DoNotOptimize(a + (b - a) * fz);
        }
    state.SetItemsProcessed(state.iterations() * kHeights);
}

} // namespace

BENCHMARK(TerrainRay_Ours)->Name("TerrainRay/Ours");
BENCHMARK(TerrainRay_Baseline)->Name("TerrainRay/Baseline");
BENCHMARK(HeightInterpolated_Ours)->Name("HeightInterpolated/Ours");
BENCHMARK(HeightInterpolated_Baseline)->Name("HeightInterpolated/Baseline");
