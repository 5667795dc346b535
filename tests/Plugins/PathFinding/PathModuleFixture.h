/*
 * Gives the path module's tests a loaded engine, three agent shapes and the means to check its
 * answers. SetUp loads the library and makes the shapes, and the Load overloads turn a cell plan
 * into mesh text and then into a mesh. FirstCollision tests a returned path against the plan
 * itself rather than asking the mesh, so a wrong mesh query cannot vouch for a wrong path.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/PathFinding/PathEngineLibrary.h"
#include "Support/PathMeshGenerator.h"

namespace GAME {

// Collects saved bytes.
class ByteSink : public iOutputStream
{
public:
    // Appends by size, so zero bytes are kept and data written in several calls ends up joined in
    // order.
    void Put(const char* data, uint32_t size) override { bytes.append(data, size); }
    virtual ~ByteSink() = default;
    std::string bytes;
};

// Counts its calls and aborts once the budget is spent.
class CountingCallback : public iQueryCallback
{
public:
    explicit CountingCallback(int budget) : budget(budget) {}
    virtual ~CountingCallback() = default;
    int32_t Frequency() override { return 2; }
    // The count rises before the comparison: with a budget of 3 the first two calls return false
    // and the third returns true.
    bool Abort() override { return ++calls >= budget; }
    int budget;
    int calls = 0;
};

// Loads the module and makes the three agent shapes; everything made is deleted afterwards.
class PathModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.Load(&handler));
        engine = library.GetPathEngine();
        for (int i = 0; i < 3; ++i)
        {
            shapes[i] = engine->NewShape(8, kAgentOutlines[i].data());
            ASSERT_NE(shapes[i], nullptr);
        }
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when engine may still be null; a test that has
        // cleaned up itself may null it too.
        if (engine)
            engine->DeleteAllObjects();
    }

    iMesh* Load(const std::string& text)
    {
        return engine->LoadMeshFromBuffer("xml", text.data(), static_cast<uint32_t>(text.size()), nullptr);
    }
    iMesh* Load(const CellPlan& plan, const MeshTextOptions& options = {})
    {
        return Load(PathMeshGenerator::MeshText(plan, options));
    }
    PathEnginePosition At(iMesh* mesh, int32_t x, int32_t y, int32_t z = 0)
    {
        const int32_t point[3] = {x, y, z};
        return mesh->PositionFor3DPoint(point);
    }
    static std::vector<std::array<double, 2>> Outline(int shape)
    {
        std::vector<std::array<double, 2>> outline;
        for (int i = 0; i < 8; ++i)
            outline.push_back({double(kAgentOutlines[shape][2 * i]), double(kAgentOutlines[shape][2 * i + 1])});
        return outline;
    }
    // Walks the path in steps of at most one unit and reports the first place
    // where the shape meets anything but floor, or where `alsoBlocked` says so.
    template <typename Extra>
    static std::string FirstCollision(const CellPlan& plan, iPath* path, int shape, Extra alsoBlocked)
    {
        const std::vector<std::array<double, 2>> outline = Outline(shape);
        // A path with fewer than two points has no legs and so counts as free of collisions.
        for (int32_t i = 1; i < path->Size(); ++i)
        {
            const PathEnginePosition a = path->Position(i - 1), b = path->Position(i);
            const double length = std::hypot(double(b.x - a.x), double(b.y - a.y));
            // A leg of length 10.3 gets 11 steps; the minimum of 1 avoids dividing by zero when
            // two points coincide.
            const int steps = std::max(1, static_cast<int>(std::ceil(length)));
            for (int s = 0; s <= steps; ++s)
            {
                const double x = a.x + (b.x - a.x) * double(s) / steps, y = a.y + (b.y - a.y) * double(s) / steps;
                if (plan.OutlineHitsWall(outline, x, y) || alsoBlocked(x, y))
                    return "leg " + std::to_string(i) + " at " + std::to_string(x) + ", " + std::to_string(y);
            }
        }
        return std::string();
    }
    static std::string FirstCollision(const CellPlan& plan, iPath* path, int shape)
    {
        return FirstCollision(plan, path, shape, [](double, double) { return false; });
    }

    // Declared before library, which gets its address in SetUp, so it is destroyed after it.
    PathEngineErrorHandler handler;
    PathEngineLibrary library;
    iPathEngine* engine = nullptr;
    iShape* shapes[3] = {};
};

} // namespace GAME
