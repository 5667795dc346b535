// Path, line and point queries of the module on generated floor plans.
#include "PathModuleFixture.h"

namespace GAME {
namespace {

struct CorridorCase
{
    int32_t width;
    bool passes[3];
};

// A corridor lets a shape through exactly when it is wider than the shape.
TEST_F(PathModuleTest, CorridorPassesExactlyTheShapesNarrowerThanIt)
{
    const CorridorCase cases[] = {
        {50, {false, false, false}}, {90, {true, false, false}}, {200, {true, true, false}}, {300, {true, true, true}},
    };
    for (const CorridorCase& c : cases)
    {
        const CellPlan plan = PathMeshGenerator::Corridor(c.width, 600, 400);
        iMesh* mesh = Load(plan);
        ASSERT_NE(mesh, nullptr);
        const auto start = plan.Centre(0, 1);
        const auto goal = plan.Centre(2, 1);
        for (int shape = 0; shape < 3; ++shape)
        {
            // Start and goal well inside the rooms, where every shape is free.
            const PathEnginePosition from = At(mesh, 150, start[1]);
            const PathEnginePosition to = At(mesh, goal[0] + 50, goal[1]);
            ASSERT_FALSE(mesh->TestPointCollision(shapes[shape], nullptr, from));
            ASSERT_FALSE(mesh->TestPointCollision(shapes[shape], nullptr, to));
            iPath* path = mesh->FindShortestPath(shapes[shape], nullptr, from, to, nullptr);
            EXPECT_EQ(path != nullptr, c.passes[shape]) << "width " << c.width << " shape " << shape;
            if (path)
            {
                EXPECT_EQ(FirstCollision(plan, path, shape), "") << "width " << c.width << " shape " << shape;
                EXPECT_EQ(path->Position(0).x, from.x);
                EXPECT_EQ(path->Position(path->Size() - 1).x, to.x);
                path->Destroy();
            }
        }
        mesh->Destroy();
    }
}

// Seeded rooms with pillars: the lanes between pillars let shape 0 reach every
// floor cell, and no path of any shape touches a wall or pillar grown by the shape.
TEST_F(PathModuleTest, PathsInRoomsWithPillarsStayClearOfWallsAndPillars)
{
    for (uint32_t seed : {1u, 2u, 3u})
    {
        const CellPlan plan = PathMeshGenerator::RoomsWithPillars(seed, 3, 3, 9, 100, 2, 0.6);
        iMesh* mesh = Load(plan);
        ASSERT_NE(mesh, nullptr);
        int found[2] = {0, 0};
        for (const auto& pair : PathMeshGenerator::RandomPairs(plan, seed, 40))
            for (int shape = 0; shape < 2; ++shape)
            {
                const PathEnginePosition from = At(mesh, pair[0], pair[1]);
                const PathEnginePosition to = At(mesh, pair[2], pair[3]);
                ASSERT_TRUE(from.IsValid());
                iPath* path = mesh->FindShortestPath(shapes[shape], nullptr, from, to, nullptr);
                if (shape == 0)
                {
                    ASSERT_NE(path, nullptr) << "seed " << seed << " from " << pair[0] << "," << pair[1] << " to "
                                             << pair[2] << "," << pair[3];
                }
                if (!path)
                    continue;
                ++found[shape];
                EXPECT_EQ(FirstCollision(plan, path, shape), "") << "seed " << seed << " shape " << shape;
                path->Destroy();
            }
        EXPECT_GT(found[1], 0) << "seed " << seed;
        mesh->Destroy();
    }
}

TEST_F(PathModuleTest, FreeStraightLineGivesTwoPoints)
{
    const CellPlan plan = PathMeshGenerator::Grid(1, 12, 8, 100, 0.0);
    iMesh* mesh = Load(plan);
    ASSERT_NE(mesh, nullptr);
    const PathEnginePosition from = At(mesh, 150, 150), to = At(mesh, 1050, 650);
    EXPECT_FALSE(mesh->TestLineCollision(shapes[1], nullptr, from, to));
    iPath* path = mesh->FindShortestPath(shapes[1], nullptr, from, to, nullptr);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->Size(), 2);
    EXPECT_EQ(path->Position(0).x, 150);
    EXPECT_EQ(path->Position(1).y, 650);
    EXPECT_EQ(path->GetLength(), static_cast<uint32_t>(std::llround(std::hypot(900.0, 500.0))));
}

// Agents in a context and agents burnt into the mesh both obstruct, grown by the moving shape.
TEST_F(PathModuleTest, PathsGoRoundContextAndBurntAgents)
{
    const CellPlan plan = PathMeshGenerator::Grid(1, 16, 7, 100, 0.0);
    // Two agents of shape 2 across the middle leave gaps of 10 and 20 and one of 110 at the top.
    const int32_t wall[][2] = {{800, 150}, {800, 450}};
    for (bool burn : {false, true})
    {
        iMesh* mesh = Load(plan);
        ASSERT_NE(mesh, nullptr);
        iCollisionContext* context = mesh->NewContext();
        std::vector<iAgent*> agents;
        for (const auto& p : wall)
        {
            agents.push_back(mesh->PlaceAgent(shapes[2], At(mesh, p[0], p[1])));
            ASSERT_NE(agents.back(), nullptr);
            context->AddAgent(agents.back());
        }
        iCollisionContext* used = context;
        if (burn)
        {
            mesh->BurnContextIntoMesh(context);
            context->Destroy();
            for (iAgent* agent : agents)
                agent->Destroy();
            used = nullptr;
        }
        const PathEnginePosition from = At(mesh, 150, 350), to = At(mesh, 1450, 350);
        EXPECT_TRUE(mesh->TestLineCollision(shapes[0], used, from, to));
        EXPECT_TRUE(mesh->TestPointCollision(shapes[0], used, At(mesh, 800 + 140 + 39, 450)));
        EXPECT_FALSE(mesh->TestPointCollision(shapes[0], used, At(mesh, 800 + 140 + 41, 450)));
        auto hitsWall = [&](double x, double y) {
            for (const auto& p : wall)
            {
                const double dx = std::fabs(x - p[0]), dy = std::fabs(y - p[1]);
                // Octagon of shape 2 plus octagon of shape 0: |dx| < 180, |dy| < 180, |dx| + |dy| < 270.
                if (dx < 180 && dy < 180 && dx + dy < 270)
                    return true;
            }
            return false;
        };
        for (int shape : {0, 1})
        {
            iPath* path = mesh->FindShortestPath(shapes[shape], used, from, to, nullptr);
            if (shape == 1)
            {
                // No gap leaves room for shape 1.
                EXPECT_EQ(path, nullptr) << "burnt " << burn;
                continue;
            }
            ASSERT_NE(path, nullptr) << "burnt " << burn;
            EXPECT_GT(path->Size(), 2);
            EXPECT_EQ(FirstCollision(plan, path, shape, hitsWall), "") << "burnt " << burn;
        }
        mesh->Destroy();
    }
}

TEST_F(PathModuleTest, QueryCallbackAbortsTheSearch)
{
    const CellPlan plan = PathMeshGenerator::RoomsWithPillars(4, 3, 3, 9, 100, 2, 0.6);
    iMesh* mesh = Load(plan);
    ASSERT_NE(mesh, nullptr);
    const PathEnginePosition from = At(mesh, 150, 150), to = At(mesh, 2850, 2850);
    CountingCallback stingy(3);
    EXPECT_EQ(mesh->FindShortestPath(shapes[0], nullptr, from, to, &stingy), nullptr);
    EXPECT_EQ(stingy.calls, 3);
    CountingCallback generous(1000000);
    iPath* path = mesh->FindShortestPath(shapes[0], nullptr, from, to, &generous);
    ASSERT_NE(path, nullptr);
    EXPECT_GT(generous.calls, 3);
}

// A floor of 20 x 20 cells of 100 units, without the cells `wall` names.
template <typename Wall> CellPlan Floor20(Wall wall)
{
    CellPlan plan;
    plan.columnWidths.assign(20, 100);
    plan.rowHeights.assign(20, 100);
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 20; ++column)
            plan.floor.push_back(wall(column, row) ? 0 : 1);
    return plan;
}

// The budget the movement code gives (30 calls, one every 2 iterations) is
// spent at obstacles' corners, not on open ground however finely it is cut:
// a way round one agent on an open floor and the long way round a wall, by a
// gap anywhere along it, are found within it; a forest of pillars is not.
// Faces beside a wall's end are crossed round the end, so every gap leads through.
TEST_F(PathModuleTest, TheMovementBudgetCoversOpenGroundAndTheLongWayRoundAWall)
{
    struct Case
    {
        std::string name;
        CellPlan plan;
        bool agentInTheWay;
        int32_t from[2], to[2];
        double longerThan;
    };
    std::vector<Case> cases{{"round an agent", Floor20([](int, int) { return false; }), true, {1000, 300},
                             {1000, 1700}, 1400}};
    for (int gap : {0, 4, 8, 16, 17, 18, 19})
        cases.push_back({"round a wall by the gap at " + std::to_string(gap),
                         Floor20([gap](int column, int row) { return row == 10 && column != gap; }), false,
                         {1000, 500}, {1000, 1500}, 1000});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        iMesh* mesh = Load(c.plan);
        ASSERT_NE(mesh, nullptr);
        iCollisionContext* context = mesh->NewContext();
        if (c.agentInTheWay)
            context->AddAgent(mesh->PlaceAgent(shapes[1], At(mesh, 1000, 1000)));
        const PathEnginePosition from = At(mesh, c.from[0], c.from[1]), to = At(mesh, c.to[0], c.to[1]);
        ASSERT_TRUE(mesh->TestLineCollision(shapes[0], context, from, to));
        CountingCallback movement(30);
        iPath* path = mesh->FindShortestPath(shapes[0], context, from, to, &movement);
        ASSERT_NE(path, nullptr) << movement.calls << " calls";
        EXPECT_LT(movement.calls, 30);
        EXPECT_GT(path->GetLength(), c.longerThan);
        EXPECT_EQ(path->Position(path->Size() - 1).y, to.y);
        EXPECT_EQ(FirstCollision(c.plan, path, 0, [&](double x, double y) {
                      // Shape 1 grown by shape 0.
                      const double dx = std::fabs(x - 1000), dy = std::fabs(y - 1000);
                      return c.agentInTheWay && dx < 130 && dy < 130 && dx + dy < 195;
                  }),
                  "");
        mesh->Destroy();
    }
    const CellPlan forest = Floor20([](int column, int row) { return column % 2 == 1 && row % 2 == 1; });
    iMesh* mesh = Load(forest);
    ASSERT_NE(mesh, nullptr);
    const PathEnginePosition from = At(mesh, 50, 50), to = At(mesh, 1850, 1850);
    CountingCallback movement(30);
    EXPECT_EQ(mesh->FindShortestPath(shapes[0], nullptr, from, to, &movement), nullptr);
    EXPECT_EQ(movement.calls, 30);
    iPath* path = mesh->FindShortestPath(shapes[0], nullptr, from, to, nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(FirstCollision(forest, path, 0), "");
    mesh->Destroy();
}

TEST_F(PathModuleTest, ObstructedEndsGiveNoPath)
{
    const CellPlan plan = PathMeshGenerator::Grid(1, 8, 8, 100, 0.0);
    iMesh* mesh = Load(plan);
    ASSERT_NE(mesh, nullptr);
    // Within the shape's half width of the outer edge.
    const PathEnginePosition nearEdge = At(mesh, 30, 400), inside = At(mesh, 400, 400);
    EXPECT_TRUE(mesh->TestPointCollision(shapes[0], nullptr, nearEdge));
    EXPECT_EQ(mesh->FindShortestPath(shapes[0], nullptr, nearEdge, inside, nullptr), nullptr);
    EXPECT_EQ(mesh->FindShortestPath(shapes[0], nullptr, inside, nearEdge, nullptr), nullptr);
    EXPECT_TRUE(mesh->TestPointCollision(shapes[0], nullptr, PathEnginePosition{400, 400, -1}));
}

TEST_F(PathModuleTest, ClosestUnobstructedPositionMovesOutOfTheWay)
{
    const CellPlan plan = PathMeshGenerator::Grid(1, 8, 8, 100, 0.0);
    iMesh* mesh = Load(plan);
    ASSERT_NE(mesh, nullptr);
    const PathEnginePosition nearEdge = At(mesh, 10, 400);
    const PathEnginePosition free = mesh->FindClosestUnobstructedPosition(shapes[0], nullptr, nearEdge, 150);
    ASSERT_TRUE(free.IsValid());
    EXPECT_FALSE(mesh->TestPointCollision(shapes[0], nullptr, free));
    EXPECT_NEAR(free.x, 40, 2);
    EXPECT_NEAR(free.y, 400, 2);
    EXPECT_FALSE(mesh->FindClosestUnobstructedPosition(shapes[0], nullptr, nearEdge, 20).IsValid());
    // A free position is its own answer.
    const PathEnginePosition inside = At(mesh, 400, 400);
    EXPECT_EQ(mesh->FindClosestUnobstructedPosition(shapes[0], nullptr, inside, 150).x, 400);
}

TEST_F(PathModuleTest, AgentAdvancesAlongAPathUntilBlocked)
{
    const CellPlan plan = PathMeshGenerator::Grid(1, 12, 4, 100, 0.0);
    iMesh* mesh = Load(plan);
    ASSERT_NE(mesh, nullptr);
    const PathEnginePosition from = At(mesh, 150, 200), to = At(mesh, 1050, 200);
    iPath* path = mesh->FindShortestPath(shapes[0], nullptr, from, to, nullptr);
    ASSERT_NE(path, nullptr);
    iAgent* agent = mesh->PlaceAgent(shapes[0], from);
    ASSERT_NE(agent, nullptr);
    float fx = 0, fy = 0;
    // The smallest step still moves one unit.
    EXPECT_FALSE(agent->AdvanceAlongPath(path, 1, nullptr, fx, fy));
    EXPECT_EQ(agent->GetPosition().x, 151);
    EXPECT_EQ(path->GetLength(), 899u);
    EXPECT_FALSE(agent->AdvanceAlongPath(path, 99.25f, nullptr, fx, fy));
    EXPECT_EQ(agent->GetPosition().x, 250);
    EXPECT_NEAR(fx, 0.25f, 1e-4);
    // Another agent ahead blocks the way and the agent stays where it is.
    iCollisionContext* context = mesh->NewContext();
    iAgent* blocker = mesh->PlaceAgent(shapes[0], At(mesh, 400, 200));
    context->AddAgent(blocker);
    context->AddAgent(agent);
    EXPECT_TRUE(agent->AdvanceAlongPath(path, 200, context, fx, fy));
    EXPECT_EQ(agent->GetPosition().x, 250);
    context->RemoveAgent(blocker);
    EXPECT_EQ(context->GetNumberOfAgents(), 1);
    EXPECT_FALSE(agent->AdvanceAlongPath(path, 2000, context, fx, fy));
    EXPECT_EQ(agent->GetPosition().x, 1050);
    EXPECT_EQ(path->Size(), 1);
    // Destroying an agent takes it out of its contexts.
    agent->Destroy();
    EXPECT_EQ(context->GetNumberOfAgents(), 0);
}

TEST_F(PathModuleTest, CurvedPathKeepsTheBasePathsPoints)
{
    const CellPlan plan = PathMeshGenerator::Corridor(200, 400, 400);
    iMesh* mesh = Load(plan);
    ASSERT_NE(mesh, nullptr);
    iPath* base = mesh->FindShortestPath(shapes[0], nullptr, At(mesh, 100, 100), At(mesh, 1100, 700), nullptr);
    ASSERT_NE(base, nullptr);
    iPath* curved = mesh->GenerateCurvedPath(shapes[0], base, nullptr, 100, 0, 1000, 0.1f, 0.2f);
    ASSERT_NE(curved, nullptr);
    ASSERT_EQ(curved->Size(), base->Size());
    for (int32_t i = 0; i < base->Size(); ++i)
        EXPECT_EQ(curved->Position(i).x, base->Position(i).x);
    base->Destroy();
    EXPECT_EQ(curved->Position(0).x, 100);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

// Agents standing in large faces, where the faces alone say nothing of the way round them:
// between a start and goal on one face, and in the way from a face's edge to the goal.
TEST_F(PathModuleTest, PathsGoRoundAgentsWithinLargeFaces)
{
    struct Case
    {
        int32_t from[2], to[2], agent[2];
    };
    const Case cases[] = {
        {{150, 700}, {700, 850}, {425, 775}},
        {{700, 150}, {700, 850}, {700, 650}},
    };
    const CellPlan plan = PathMeshGenerator::Grid(1, 1, 1, 1000, 0.0);
    for (const Case& c : cases)
    {
        iMesh* mesh = Load(plan);
        ASSERT_NE(mesh, nullptr);
        const PathEnginePosition from = At(mesh, c.from[0], c.from[1]), to = At(mesh, c.to[0], c.to[1]);
        iCollisionContext* context = mesh->NewContext();
        context->AddAgent(mesh->PlaceAgent(shapes[1], At(mesh, c.agent[0], c.agent[1])));
        ASSERT_TRUE(mesh->TestLineCollision(shapes[0], context, from, to));
        iPath* path = mesh->FindShortestPath(shapes[0], context, from, to, nullptr);
        ASSERT_NE(path, nullptr) << c.agent[0] << "," << c.agent[1];
        auto hitsAgent = [&](double x, double y) {
            // Octagons of shapes 1 and 0 together: |dx|, |dy| < 130 and |dx| + |dy| < 195.
            const double dx = std::fabs(x - c.agent[0]), dy = std::fabs(y - c.agent[1]);
            return dx < 130 && dy < 130 && dx + dy < 195;
        };
        EXPECT_EQ(FirstCollision(plan, path, 0, hitsAgent), "") << c.agent[0] << "," << c.agent[1];
        // Going round costs little more than the straight line.
        const double straight = std::hypot(double(to.x - from.x), double(to.y - from.y));
        EXPECT_LT(path->GetLength(), straight + 150) << c.agent[0] << "," << c.agent[1];
        mesh->Destroy();
    }
}

struct HoleCase
{
    const char* what;
    int columns, rows;
    std::vector<std::array<int, 2>> holes; // cells that are not floor
    std::array<int32_t, 4> ends;          // start x, y, goal x, y
    double shortest;                        // round the holes' corners
    int32_t scale = 1;                      // cells of 100 units times this
};

// A point-sized agent on a grid of square cells takes the shortest way round
// the holes, hugging their corners, however the search groups the cells' faces
// and however large the cells (offsets within a face beyond 16 bits).
TEST_F(PathModuleTest, PointAgentTakesTheShortestWayRoundHoles)
{
    const double side = std::hypot(150.0, 50.0);
    const HoleCase cases[] = {
        {"one hole in a row", 5, 3, {{2, 1}}, {50, 150, 450, 150}, 2 * side + 100},
        {"an L-shaped detour", 3, 3, {{1, 1}, {2, 1}}, {250, 50, 250, 250}, 2 * side + 100},
        {"the short side of a wall", 5, 4, {{2, 1}, {2, 2}}, {50, 150, 450, 150}, 2 * side + 100},
        {"round the near end of a wall", 5, 4, {{1, 1}, {2, 1}, {3, 1}}, {150, 50, 150, 250},
         std::hypot(50.0, 50.0) * 2 + 100},
        {"one hole in a row of large cells", 5, 3, {{2, 1}}, {50, 150, 450, 150}, 2 * side + 100, 1000},
        {"the near end of a wall of large cells", 5, 4, {{1, 1}, {2, 1}, {3, 1}}, {150, 50, 150, 250},
         std::hypot(50.0, 50.0) * 2 + 100, 1000},
    };
    const int32_t point[8] = {-1, 1, 1, 1, 1, -1, -1, -1};
    iShape* agent = engine->NewShape(4, point);
    ASSERT_NE(agent, nullptr);
    for (const HoleCase& c : cases)
    {
        CellPlan plan;
        plan.columnWidths.assign(c.columns, 100 * c.scale);
        plan.rowHeights.assign(c.rows, 100 * c.scale);
        plan.floor.assign(static_cast<size_t>(c.columns * c.rows), 1);
        for (const auto& hole : c.holes)
            plan.floor[hole[1] * c.columns + hole[0]] = 0;
        iMesh* mesh = Load(plan);
        ASSERT_NE(mesh, nullptr) << c.what;
        iPath* path = mesh->FindShortestPath(agent, nullptr, At(mesh, c.ends[0] * c.scale, c.ends[1] * c.scale),
                                             At(mesh, c.ends[2] * c.scale, c.ends[3] * c.scale), nullptr);
        ASSERT_NE(path, nullptr) << c.what;
        // Grown corners and their margins add a few units.
        EXPECT_NEAR(path->GetLength(), c.shortest * c.scale, 8.0) << c.what;
        EXPECT_EQ(path->Position(path->Size() - 1).x, c.ends[2] * c.scale) << c.what;
        path->Destroy();
        mesh->Destroy();
    }
}

} // namespace
} // namespace GAME
