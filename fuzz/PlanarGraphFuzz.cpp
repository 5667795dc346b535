// The planar-graph triangulation: any points and segments (repeated, crossing,
// collinear, non-finite, naming points that do not exist) give triangles
// whose corners are input points, counter-clockwise with area; none without
// segments.
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "Engine/Terrain/TriangulatePoints.h"
#include "Support/PlanarGraphChecks.h"

using namespace GAME;

// Input: a mode byte, a point count byte, then per point either two raw
// floats (mode odd) or two 16-bit grid coordinates in sixteenths, then
// segments as byte pairs of point indices (with a few out of range).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    const bool raw = (data[0] & 1) != 0;
    const int pointCount = data[1];
    std::size_t at = 2;
    std::vector<Vec2> points;
    for (int i = 0; i < pointCount; ++i) {
        if (raw) {
            if (at + 8 > size)
                break;
            float x, y;
            std::memcpy(&x, data + at, 4);
            std::memcpy(&y, data + at + 4, 4);
            points.emplace_back(x, y);
            at += 8;
        } else {
            if (at + 4 > size)
                break;
            const auto x = static_cast<int16_t>(data[at] | (data[at + 1] << 8));
            const auto y = static_cast<int16_t>(data[at + 2] | (data[at + 3] << 8));
            points.emplace_back(static_cast<float>(x) / 16.0f, static_cast<float>(y) / 16.0f);
            at += 4;
        }
    }
    std::vector<std::pair<int32_t, int32_t>> segments;
    for (; at + 2 <= size; at += 2)
        segments.emplace_back(static_cast<int32_t>(data[at]) - 2, static_cast<int32_t>(data[at + 1]) - 2);
    IndexTriangle* triangles = nullptr;
    int count = -1;
    TriangulatePoints(points.data(), static_cast<int>(points.size()), segments.data(),
                      static_cast<int>(segments.size()), triangles, count);
    FUZZ_CHECK(count >= 0 && (count == 0) == (triangles == nullptr));
    if (segments.empty())
        FUZZ_CHECK(count == 0);
    const std::string problem = PlanarGraphChecks::CheckTriangles(points, triangles, count);
    if (!problem.empty())
        std::fprintf(stderr, "%s\n", problem.c_str());
    FUZZ_CHECK(problem.empty());
    delete[] triangles;
    return 0;
}
