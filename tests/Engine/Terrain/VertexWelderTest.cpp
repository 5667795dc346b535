/*
 * Welds small point lists and compares the moved points and the index remap with hand-worked
 * results. Weld changes the list in place, while the welder keeps the distinct points of every
 * call and a remap from input index to welded point. The second test depends on that by reusing
 * one welder for several calls.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Terrain/VertexWelder.h"
#include "Support/GeometryChecks.h"

namespace GAME {

TEST(VertexWelderTest, WeldsPointsNearTheFirstOfEachGroup)
{
    struct Case
    {
        const char* what;
        std::vector<Vec3> points;
        std::vector<Vec3> welded;
        std::vector<int32_t> remap;
    };
    // Distance counts from a group's first point: in the first case 0.011 is only 0.006 from the
    // second point but 0.011 from the first, so it starts group 1. Members then move to their
    // mean, (0 + 0.005) / 2 = 0.0025.
    const std::vector<Case> cases = {
        {"not transitive",
         {Vec3(0, 0, 0), Vec3(0.005f, 0, 0), Vec3(0.011f, 0, 0)},
         {Vec3(0.0025f, 0, 0), Vec3(0.0025f, 0, 0), Vec3(0.011f, 0, 0)},
         {0, 0, 1}},
        {"across a cell boundary",
         {Vec3(0.999f, 5, 5), Vec3(1.001f, 5, 5)},
         {Vec3(1.0f, 5, 5), Vec3(1.0f, 5, 5)},
         {0, 0}},
        {"negative side of a boundary",
         {Vec3(-0.002f, -3, 0), Vec3(0.002f, -3, 0), Vec3(4, 4, 4)},
         {Vec3(0, -3, 0), Vec3(0, -3, 0), Vec3(4, 4, 4)},
         {0, 0, 1}},
        {"0.01 apart stays apart", {Vec3(2, 2, 2), Vec3(2, 2, 2.0101f)}, {Vec3(2, 2, 2), Vec3(2, 2, 2.0101f)}, {0, 1}},
        {"later group members", {Vec3(7, 0, 0), Vec3(9, 0, 0), Vec3(7, 0, 0.004f)},
         {Vec3(7, 0, 0.002f), Vec3(9, 0, 0), Vec3(7, 0, 0.002f)}, {0, 1, 0}},
        {"empty", {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        VertexWelder welder;
        std::vector<Vec3> points = c.points;
        welder.Weld(points);
        ASSERT_EQ(c.welded.size(), points.size()) << c.what;
        for (std::size_t i = 0; i < points.size(); ++i)
            ExpectVec3Near(c.welded[i], points[i], c.what);
        EXPECT_EQ(c.remap, welder.GetRemap()) << c.what;
    }
}

TEST(VertexWelderTest, WeldedPointsGrowWithEveryWeld)
{
    VertexWelder welder;
    std::vector<Vec3> first = {Vec3(0, 0, 0), Vec3(0.001f, 0, 0)};
    welder.Weld(first);
    std::vector<Vec3> second = {Vec3(3, 0, 0)};
    welder.Weld(second);
    ASSERT_EQ(2u, welder.GetWeldedPoints().size());
    // The remap covers the latest call only, yet its indices point into the accumulated list, so
    // the single new point maps to 1.
    EXPECT_EQ(std::vector<int32_t>{1}, welder.GetRemap());
    ExpectVec3Near(Vec3(3, 0, 0), welder.GetWeldedPoints()[1]);

    // Points without a number or far out stay alone and do not disturb the rest.
    std::vector<Vec3> odd = {Vec3(NAN, 0, 0), Vec3(3e20f, 0, 0), Vec3(1, 1, 1), Vec3(1, 1, 1.001f)};
    welder.Weld(odd);
    EXPECT_EQ(3e20f, odd[1].x);
    ExpectVec3Near(Vec3(1, 1, 1.0005f), odd[2]);
}

} // namespace GAME
