#pragma once

#include "Engine/Math/Frustum.h"

namespace GAME {

class Region;

// A view volume expressed in a region's frame.
class WorldFrustum {
public:
    // No region and no planes.
    WorldFrustum() = default;
    WorldFrustum(Region* region_, const Frustum& frustum_) : region(region_), frustum(frustum_) {}

    void Initialize(Region* newRegion, const Frustum& newFrustum)
    {
        region = newRegion;
        frustum = newFrustum;
    }

    Region* GetRegion() const { return region; }
    const Frustum& GetRegionFrustum() const { return frustum; }
    // Callers may widen the volume in place.
    Frustum& GetRegionFrustum() { return frustum; }

    // The same volume in `other`'s frame: each plane (n, w) becomes (n, w - n . d)
    // with d = this region's offset - other's offset. `out` is left untouched when
    // either region is null.
    void GetRelativeFrustum(const Region* other, Frustum& out) const;

private:
    Region* region = nullptr;
    Frustum frustum;
};

} // namespace GAME
