#pragma once

#include <cstddef>
#include <vector>

#include "Engine/Math/Coords.h"

namespace GAME {

class DecalType;
class Frustum;
class GraphicsSceneRenderer;
class Region;

// The decals of one region: a ring of at most 512 placed decals, the oldest
// replaced when it is full. Until decals are drawn it only keeps what was
// placed (type, placement in the region, value).
class DecalSet
{
public:
    static constexpr std::size_t kMaxPlacedDecals = 512;

    struct PlacedDecal
    {
        const DecalType* type = nullptr;
        Coords coords;
        unsigned value = 0;
    };

    explicit DecalSet(Region* region) : region(region) {}
    virtual ~DecalSet() = default;

    DecalSet(const DecalSet&) = delete;
    DecalSet& operator=(const DecalSet&) = delete;

    Region* GetRegion() const { return region; }
    void Update(int /*elapsedMs*/) {}
    void AddToScene(GraphicsSceneRenderer& /*renderer*/, const Frustum& /*frustum*/) {}

    // A null type places nothing.
    void PlaceDecal(const DecalType* type, const Coords& coords, unsigned value)
    {
        if (type == nullptr)
            return;
        const PlacedDecal decal{type, coords, value};
        if (placed.size() < kMaxPlacedDecals)
            placed.push_back(decal);
        else
            placed[next] = decal;
        next = (next + 1) % kMaxPlacedDecals;
    }
    // In ring order (the oldest is not necessarily first once the ring is full).
    const std::vector<PlacedDecal>& GetPlacedDecals() const { return placed; }

private:
    Region* region;
    std::vector<PlacedDecal> placed;
    std::size_t next = 0;
};

} // namespace GAME
