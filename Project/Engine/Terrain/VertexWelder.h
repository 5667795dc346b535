#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Math/Vec3.h"

namespace GAME {

// Merges points that lie within 0.01 of each other into their average. A
// group gathers the points near its first point only: the grouping is not
// transitive.
class VertexWelder
{
public:
    VertexWelder() = default;
    ~VertexWelder() = default;

    // Rewrites every point as the average of its group; the averages are
    // appended to the welded points and `remap` maps each input point to its
    // average.
    void Weld(std::vector<Vec3>& points);

    const std::vector<int32_t>& GetRemap() const { return remap; }
    const std::vector<Vec3>& GetWeldedPoints() const { return weldedPoints; }

private:
    std::vector<int32_t> remap;
    std::vector<Vec3> weldedPoints;
};

} // namespace GAME
