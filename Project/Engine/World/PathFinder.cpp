/*
 * Finds paths over the registered path meshes through the PathEngine library and keeps meshes,
 * portals and dynamic obstacles linked to one another, in whatever order they arrive.
 * PathFinderCore holds the shared state: a box tree narrows a position to candidate meshes, and
 * each candidate's own test decides. A path stays in one mesh or crosses a single portal into
 * another. Levels are requested before the finder's lock is taken, never under it. Library meshes
 * are destroyed on a background thread, which has to end before the library is unloaded.
 */
#include "Engine/World/PathFinder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <limits>
#include <mutex>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Core/Thread.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/IntSpaceBox.h"
#include "Engine/Math/Rand15.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/PathFinding/PathEngineLibrary.h"
#include "Engine/PathFinding/PathMesh.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

namespace {

// Agent outlines in library units, half widths 0.4, 0.9 and 1.4.
constexpr int32_t kShapeOutlines[PathFinder::kNumShapes][16] = {
    {20, 40, 40, 20, 40, -20, 20, -40, -20, -40, -40, -20, -40, 20, -20, 40},
    {45, 90, 90, 45, 90, -45, 45, -90, -45, -90, -90, -45, -90, 45, -45, 90},
    {70, 140, 140, 70, 140, -70, 70, -140, -70, -140, -140, -70, -140, 70, -70, 140},
};
constexpr int kLeafCapacity = 1;
// Deeper than any sensible set of meshes needs; stops a split that keeps
// sending every item one way.
constexpr int kMaxIndexDepth = 48;

int32_t Axis(const IntVec3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Adds the region's offset to the position within it and cuts off the fraction towards zero:
// offset 100 with -0.5 gives 99, and offset 0 with -0.5 gives 0. The index works in these whole
// world units.
IntVec3 IntegerPoint(const WorldVec3& position)
{
    const IntVec3 offset = position.GetRegion() != nullptr ? position.GetRegion()->GetOffsetFromWorld() : IntVec3();
    const Vec3& p = position.GetRegionPosition();
    auto whole = [](int32_t o, float v) {
        // Summed in double because a float can't hold every whole number above 16777216, which
        // would shift points in far regions. Infinite or NaN sums become 0 and large ones are
        // clamped, since casting them to an integer would be undefined.
        const double sum = std::trunc(static_cast<double>(o) + static_cast<double>(v));
        return static_cast<int32_t>(std::isfinite(sum) ? std::clamp(sum, -2147483647.0, 2147483647.0) : 0.0);
    };
    return IntVec3(whole(offset.x, p.x), whole(offset.y, p.y), whole(offset.z, p.z));
}

// A binary tree over the meshes' boxes, one mesh per leaf once balanced.
class PathMeshIndex
{
public:
    // Walks down by comparing centres, adds the mesh to the leaf it reaches, then refreshes all
    // boxes and splits that leaf if it is over capacity. Refreshing moves the centres of inner
    // nodes, so a later walk for the same mesh may take another branch. Lookups therefore rely on
    // the boxes and never on this walk.
    void Insert(const IntSpaceBox& box, PathMesh* mesh)
    {
        Node* node = &root;
        while (!node->leaf)
            node = node->children[GoesSecond(Axis(box.centre, node->axis), Axis(node->box.centre, node->axis))].get();
        node->boxes.push_back(box);
        node->meshes.push_back(mesh);
        Recompute(root);
        Rebalance(root, 0);
    }

    void Remove(PathMesh* mesh)
    {
        RemoveFrom(root, mesh);
        Recompute(root);
    }

    void QueryBox(const IntSpaceBox& box, std::vector<PathMesh*>& out) const { QueryBox(root, box, out); }
    void QueryPoint(const Vec3& point, std::vector<PathMesh*>& out) const { QueryPoint(root, point, out); }
    void All(std::vector<PathMesh*>& out) const { All(root, out); }

private:
    struct Node
    {
        IntSpaceBox box;
        bool leaf = true;
        int axis = 0;
        std::vector<IntSpaceBox> boxes;
        std::vector<PathMesh*> meshes;
        std::unique_ptr<Node> children[2];
    };

    // Items level with the centre go to a random side. Without that, meshes sharing one centre
    // would all go the same way and never be separated.
    static int GoesSecond(int32_t item, int32_t centre)
    {
        if (item != centre)
            return item > centre ? 1 : 0;
        return (Rand15() & 1) != 0 ? 0 : 1;
    }

    static void Recompute(Node& node)
    {
        if (node.leaf)
        {
            // An emptied leaf keeps its last box. Queries may still enter it, but they find
            // nothing there, and Insert can fill it again.
            if (node.boxes.empty())
                return;
            node.box = node.boxes.front();
            for (const IntSpaceBox& box : node.boxes)
                node.box.Merge(box);
            return;
        }
        // The children come first, as the parent's box is merged from theirs.
        Recompute(*node.children[0]);
        Recompute(*node.children[1]);
        node.box = node.children[0]->box;
        node.box.Merge(node.children[1]->box);
    }

    // Splits leaves that hold more than kLeafCapacity meshes. Inner nodes are only passed through:
    // existing splits are never undone or moved.
    static void Rebalance(Node& node, int depth)
    {
        if (!node.leaf)
        {
            Rebalance(*node.children[0], depth + 1);
            Rebalance(*node.children[1], depth + 1);
            return;
        }
        if (node.boxes.size() <= static_cast<size_t>(kLeafCapacity) || depth >= kMaxIndexDepth)
            return;
        // Per axis, the number of centres below the middle minus the number above it, so a value
        // near 0 means an even split. Counts of 1, 3 and -3 choose x. Unless x or y is strictly
        // the smallest in size, z is taken.
        int counts[3] = {0, 0, 0};
        for (const IntSpaceBox& box : node.boxes)
            for (int axis = 0; axis < 3; ++axis)
            {
                const int32_t c = Axis(box.centre, axis), mid = Axis(node.box.centre, axis);
                counts[axis] += c < mid ? 1 : (c > mid ? -1 : ((Rand15() & 1) != 0 ? 1 : -1));
            }
        const int ax = std::abs(counts[0]), ay = std::abs(counts[1]), az = std::abs(counts[2]);
        const int axis = ax < ay && ax < az ? 0 : (ay < ax && ay < az ? 1 : 2);
        auto first = std::make_unique<Node>();
        auto second = std::make_unique<Node>();
        for (size_t i = 0; i < node.boxes.size(); ++i)
        {
            Node& to = GoesSecond(Axis(node.boxes[i].centre, axis), Axis(node.box.centre, axis)) != 0 ? *second : *first;
            to.boxes.push_back(node.boxes[i]);
            to.meshes.push_back(node.meshes[i]);
        }
        // An empty side keeps the parent's box so that it never widens a query.
        first->box = node.box;
        second->box = node.box;
        Recompute(*first);
        Recompute(*second);
        Rebalance(*first, depth + 1);
        Rebalance(*second, depth + 1);
        // Cleared only after both halves have their copies. From here on the node holds no meshes
        // itself, which the other walks rely on when they skip its lists.
        node.boxes.clear();
        node.meshes.clear();
        node.leaf = false;
        node.axis = axis;
        node.children[0] = std::move(first);
        node.children[1] = std::move(second);
    }

    // Searches the whole tree, because the branch a mesh went down can't be worked out again from
    // its box. The `return` after a match leaves this leaf only, and the tree keeps its shape.
    static void RemoveFrom(Node& node, PathMesh* mesh)
    {
        if (!node.leaf)
        {
            RemoveFrom(*node.children[0], mesh);
            RemoveFrom(*node.children[1], mesh);
            return;
        }
        // Both lists are erased at the same index, since a mesh and its box are matched by
        // position alone.
        for (size_t i = 0; i < node.meshes.size(); ++i)
            if (node.meshes[i] == mesh)
            {
                node.meshes.erase(node.meshes.begin() + static_cast<std::ptrdiff_t>(i));
                node.boxes.erase(node.boxes.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    // Skips a branch when its merged box misses the query, then tests each mesh's own box. Results
    // are added to `out`, which is not cleared first.
    static void QueryBox(const Node& node, const IntSpaceBox& box, std::vector<PathMesh*>& out)
    {
        if (!node.box.Intersects(box))
            return;
        if (!node.leaf)
        {
            QueryBox(*node.children[0], box, out);
            QueryBox(*node.children[1], box, out);
            return;
        }
        for (size_t i = 0; i < node.boxes.size(); ++i)
            if (node.boxes[i].Intersects(box))
                out.push_back(node.meshes[i]);
    }

    static void QueryPoint(const Node& node, const Vec3& point, std::vector<PathMesh*>& out)
    {
        if (!node.box.Contains(point))
            return;
        if (!node.leaf)
        {
            QueryPoint(*node.children[0], point, out);
            QueryPoint(*node.children[1], point, out);
            return;
        }
        for (size_t i = 0; i < node.boxes.size(); ++i)
            if (node.boxes[i].Contains(point))
                out.push_back(node.meshes[i]);
    }

    static void All(const Node& node, std::vector<PathMesh*>& out)
    {
        if (!node.leaf)
        {
            All(*node.children[0], out);
            All(*node.children[1], out);
            return;
        }
        out.insert(out.end(), node.meshes.begin(), node.meshes.end());
    }

    Node root;
};

// Destroys library meshes away from the frame.
class PathMeshDeleteThread : public Thread
{
public:
    // Holds the queue's lock just for the push, so a caller never waits for a mesh that is being
    // destroyed.
    void Queue(iMesh* mesh)
    {
        CriticalSectionLock lock(section);
        queue.push_back(mesh);
    }
    // Only raises the flag. The thread sees it at its next pass and empties the queue before it
    // ends, so wait for the exit before unloading the library.
    void Stop() { stop = true; }
    // Forgets every queued mesh, waiting for one being destroyed; `then` runs
    // while the thread is still kept from destroying anything.
    template <typename Then>
    void Discard(Then then)
    {
        // `busy` is taken before `section` here and in Run. Keep that order, or the two could
        // deadlock.
        std::lock_guard<std::mutex> working(busy);
        {
            CriticalSectionLock lock(section);
            // Dropped, not destroyed: Clean passes a `then` that deletes all library objects, and
            // destroying these meshes as well would free them twice.
            queue.clear();
        }
        then();
    }
    // For a finder that never started the thread: empties the queue here.
    void Drain()
    {
        for (;;)
        {
            iMesh* mesh = Take();
            if (mesh == nullptr)
                return;
            mesh->Destroy();
        }
    }

protected:
    void Run() override
    {
        while (!stop)
        {
            {
                // Destroyed outside the queue's lock.
                std::lock_guard<std::mutex> working(busy);
                // One mesh per pass, with `busy` released before the sleep, so Discard waits for
                // one destruction at most and not for the whole queue.
                if (iMesh* mesh = Take())
                    mesh->Destroy();
            }
            ThreadSleep(1);
        }
        Drain();
    }

private:
    iMesh* Take()
    {
        CriticalSectionLock lock(section);
        if (queue.empty())
            return nullptr;
        iMesh* mesh = queue.front();
        queue.pop_front();
        return mesh;
    }

    CriticalSection section;
    // Held while a mesh is taken and destroyed.
    std::mutex busy;
    std::deque<iMesh*> queue;
    std::atomic<bool> stop{false};
};

} // namespace

// The state behind PathFinder. Meshes, portals and obstacles are each listed here so that
// whichever arrives later can be matched with those already present.
struct PathFinderCore
{
    // The library gets this handler's address when it loads. Being declared earlier, the handler
    // is also destroyed later than the library.
    PathEngineErrorHandler handler;
    PathMeshDeleteThread deleteThread;
    bool threadStarted = false;
    int nextUniqueIndex = 1;
    // Has to allow the same thread in again: AddMesh calls HasMesh, and FillPointSet calls
    // ClearFillData, while already holding it.
    CriticalSection lock;
    PathMeshIndex index;
    std::vector<PathMesh*> meshes;
    PathEngineLibrary library;
    iShape* shapes[PathFinder::kNumShapes] = {};
    // The mesh being filled by FillPointSet. It stays chosen across calls until ClearFillData, and
    // the agents in fillAgents were all added to its collision context.
    PathMesh* fillMesh = nullptr;
    std::vector<iAgent*> fillAgents;
    std::vector<Portal*> portals;
    bool debugging = false;
    // Obstacles live here until DestroyObstacle, including those that currently stand in no mesh.
    std::vector<PathObstacle*> obstacles;
    // Path meshes holding a library mesh of this module; their own lock, so
    // that building on the loading thread never waits on a query.
    CriticalSection ownersLock;
    std::vector<PathMesh*> owners;

    // Overwrites the pointers without destroying old shapes, so it may run only at the start or
    // once the library has deleted them. Without an engine the shapes are null, and path queries
    // then find nothing.
    void MakeShapes()
    {
        iPathEngine* engine = library.GetPathEngine();
        for (int i = 0; i < PathFinder::kNumShapes; ++i)
            shapes[i] = engine != nullptr ? engine->NewShape(8, kShapeOutlines[i]) : nullptr;
    }

    // Every owner forgets its library objects, which are about to go.
    void ReleaseOwners()
    {
        std::vector<PathMesh*> released;
        {
            // The list is swapped out under the lock and walked outside it, so an owner that calls
            // back into TrackMesh or UntrackMesh can't disturb the loop.
            CriticalSectionLock lock(ownersLock);
            released.swap(owners);
        }
        for (PathMesh* mesh : released)
            mesh->OnLibraryDeleted();
    }

    iShape* Shape(int i) const { return i >= 0 && i < PathFinder::kNumShapes ? shapes[i] : nullptr; }

    // Collects the meshes that claim a position. The tree is asked with a margin of 5 units each
    // way, so at x = 100 boxes reaching into 95 to 105 count. HoldsPosition then makes the real
    // decision, and more than one mesh may pass.
    void MeshesHolding(const WorldVec3& position, std::vector<PathMesh*>& out) const
    {
        std::vector<PathMesh*> found;
        index.QueryBox(IntSpaceBox(IntegerPoint(position), IntVec3(5, 5, 5)), found);
        for (PathMesh* mesh : found)
            if (mesh->HoldsPosition(position))
                out.push_back(mesh);
    }

    // Puts the obstacle into one mesh as a library agent. Used agents fill the front of the array
    // without gaps, and numAgents counts them. With the array full, the obstacle is left out of
    // this mesh and a line is logged.
    void PlaceObstacle(PathObstacle& obstacle, PathMesh& mesh)
    {
        if (obstacle.numAgents >= PathObstacle::kMaxAgents)
        {
            LogLine(1, "Could Not Place Dynamic Obstacle... numAgents >= maxAgents");
            return;
        }
        iCollisionContext* context = mesh.GetCollisionContext();
        iAgent* agent = nullptr;
        // A positive radius marks a sphere, which is placed as a hexagon. Anything else is placed
        // by the outline of its box.
        if (obstacle.sphere.radius > 0.0f)
            agent = mesh.PlaceHexagonObstacle(context, mesh.ToMesh(WorldVec3(obstacle.region, obstacle.sphere.centre)),
                                              obstacle.sphere.radius);
        else
        {
            // Works on a copy, because the obstacle keeps its box in region space for the other
            // meshes it may be placed in.
            OBBox inMesh = obstacle.box;
            inMesh.placement.origin = mesh.ToMesh(WorldVec3(obstacle.region, obstacle.box.placement.origin));
            agent = mesh.PlaceOutlineObstacle(context, inMesh);
        }
        // No agent means the obstacle does not stand in this mesh, and it stays registered all the
        // same. With the engine's debug switch on, such a box is drawn in red.
        if (agent != nullptr)
            obstacle.agents[obstacle.numAgents++] = agent;
        else if (obstacle.sphere.radius <= 0.0f && gEngine != nullptr && gEngine->GetTobrinDebug() &&
                 DebugRenderManager::HasInstantiated())
            DebugRenderManager::Get()->RenderBox(obstacle.region, obstacle.box, Color(1.0f, 0.0f, 0.0f, 1.0f));
    }

    // Destroys the obstacle's agent in this mesh and moves the last one into the gap: from A, B,
    // C, taking out A leaves C, B. It matches by library mesh, so it has to run while the path
    // mesh still has the one the agent was placed in.
    static void TakeOut(PathObstacle& obstacle, PathMesh& mesh)
    {
        for (int i = 0; i < obstacle.numAgents; ++i)
            if (obstacle.agents[i]->GetMesh() == mesh.GetLibraryMesh())
            {
                obstacle.agents[i]->Destroy();
                obstacle.agents[i] = obstacle.agents[obstacle.numAgents - 1];
                obstacle.agents[--obstacle.numAgents] = nullptr;
                return;
            }
    }

    // Places the obstacle in each mesh near it and registers it. The search box is rounded up and
    // widened by 2, so a half extent of 1.2 becomes 4, which also makes up for the fraction
    // IntegerPoint cuts off.
    PathObstacle* Create(PathObstacle* obstacle)
    {
        const ABBox around = ABBox::FromOBBox(obstacle->box);
        const WorldVec3 centre(obstacle->region, obstacle->box.placement.origin);
        const IntVec3 half(static_cast<int32_t>(std::ceil(around.halfExtents.x)) + 2,
                           static_cast<int32_t>(std::ceil(around.halfExtents.y)) + 2,
                           static_cast<int32_t>(std::ceil(around.halfExtents.z)) + 2);
        std::vector<PathMesh*> found;
        index.QueryBox(IntSpaceBox(IntegerPoint(centre), half), found);
        for (PathMesh* mesh : found)
            PlaceObstacle(*obstacle, *mesh);
        // Registered even when no mesh was found, so that AddMesh can place it once a mesh turns
        // up.
        obstacles.push_back(obstacle);
        return obstacle;
    }

    // The first path from `from` to a portal whose far side the goal mesh
    // holds, or a shorter one; the far side's choke point is where it ends.
    Path* PortalLeg(iShape* shape, PathMesh& startMesh, PathMesh& goalMesh, const WorldVec3& from,
                    const Vec3& startDirection, float sectionLength, float turnRatio1, float turnRatio2,
                    float goalSearchRange, unsigned maxChecks, WorldVec3& handOver, Vec3& startShift)
    {
        // `handOver` and `startShift` are written only along with a new best path. When null is
        // returned they keep what the caller had in them.
        Path* best = nullptr;
        WorldVec3 bestChoke;
        for (Portal* portal : std::vector<Portal*>(startMesh.GetPortals()))
        {
            if (!portal->GetIsOpen())
                continue;
            if (debugging && DebugRenderManager::HasInstantiated())
            {
                const WorldVec3 choke = portal->GetChokePoint().GetOrigin();
                if (choke.GetRegion() != nullptr)
                    DebugRenderManager::Get()->RenderBox(choke.GetRegion(),
                                                         ABBox(choke.GetRegionPosition(), Vec3(0.5f, 0.5f, 0.5f)),
                                                         Color(1.0f, 1.0f, 0.0f, 1.0f));
            }
            Region* connected = portal->GetConnectedRegion();
            if (connected == nullptr || !connected->IsLevelLoaded())
                continue;
            // The level is loaded (checked above), so the partner is looked
            // up directly: asking the region for its level would take the
            // region lock under this finder's lock.
            Portal* partner = connected->GetPortal(portal->GetConnectedPortalId());
            // Both sides must be open; a closed partner blocks the crossing as much as a closed
            // portal here.
            if (partner == nullptr || !partner->GetIsOpen())
                continue;
            const WorldVec3 farSide = partner->GetChokePoint().GetOrigin();
            // Only one crossing is tried: a portal counts when its far side already lies in the
            // goal mesh, so goals two portals away are not reached.
            if (!goalMesh.HoldsPosition(farSide))
                continue;
            const WorldVec3 choke = portal->GetChokePoint().GetOrigin();
            Vec3 shift;
            Path* path = startMesh.FindPath(shape, from, choke, startDirection, sectionLength, turnRatio1, turnRatio2,
                                            goalSearchRange, maxChecks, shift);
            if (path == nullptr)
                continue;
            // Strictly shorter, so the earlier portal stays when two lengths are equal. The loser
            // is deleted at once, leaving a single path to hand back.
            if (best == nullptr || path->GetLength() < best->GetLength())
            {
                delete best;
                best = path;
                bestChoke = choke;
                handOver = farSide;
                startShift = shift;
            }
            else
                delete path;
        }
        // The search may end short of the choke point, so a last segment closes the gap.
        if (best != nullptr)
            best->AddSegment(best->GetEnd(), bestChoke);
        return best;
    }
};

namespace {
// Goes up when a finder is made and again when it is gone: 1 during the first one's life, 2 after
// it, 3 for the next. A value remembered earlier that still matches means the same library module
// is loaded.
std::atomic<int> generation{0};

PathMeshService* MakePathFinder()
{
    return PathFinder::Get();
}

// Unlike MakePathFinder, this never creates a finder, so asking during shutdown does not bring one
// back.
PathMeshService* FindPathFinder()
{
    return PathFinder::HasInstantiated() ? PathFinder::Get() : nullptr;
}

// Installed as the library loads: a path mesh built before anything else asked for the
// finder makes it, as any other first caller does.
[[maybe_unused]] const bool gPathMeshServiceInstalled = [] {
    PathMeshService::Install(&MakePathFinder, &FindPathFinder);
    return true;
}();
}

int PathFinder::GetGeneration()
{
    return generation.load();
}

PathFinder::PathFinder() : core(std::make_unique<PathFinderCore>())
{
    ++generation;
    // A failed load still leaves a usable object: the shapes stay null, so queries return nothing,
    // and the thread stays unstarted, so BackgroundDeleteMesh destroys directly.
    if (!core->library.Load(&core->handler))
    {
        LogLine(1, "Couldn't load PathEngine.dll");
        return;
    }
    LogLine(1, "PathEngine loaded version %d.%d", core->library.GetRelease(), core->library.GetMinorRelease());
    core->MakeShapes();
    core->deleteThread.Start(nullptr);
    core->deleteThread.SetPriority(0);
    core->threadStarted = true;
}

PathFinder::~PathFinder()
{
    TraceEngineCall("PathFinder::~PathFinder");
    // The order matters. The thread has to end first, then what is left in the queue is destroyed
    // and the owners let go of their objects, all while the module's code is still loaded.
    core->deleteThread.Stop();
    if (core->threadStarted)
        core->deleteThread.WaitForExit();
    core->deleteThread.Drain();
    // Meshes that outlive the finder must not reach into the unloaded module.
    core->ReleaseOwners();
    core->library.Unload();
    // Meshes of this finder's module are gone with it.
    ++generation;
}

// Tries each pair of a mesh holding the start and a mesh holding the goal, directly when they are
// the same mesh and through a portal when not. It returns the best path or null, and the
// candidates that lose are deleted on the way.
Path* PathFinder::FindPath(int shape, const WorldVec3& from, const WorldVec3& to, const Vec3& startDirection,
                           float sectionLength, float turnRatio1, float turnRatio2, float goalSearchRange,
                           unsigned maxChecks)
{
    if (from.GetRegion() == nullptr || to.GetRegion() == nullptr)
        return nullptr;
    // Has to come before the lock: the region takes its own lock here, and holding both in the
    // opposite order to another thread could deadlock.
    from.GetRegion()->GuaranteedGetLevel(false);
    to.GetRegion()->GuaranteedGetLevel(false);
    CriticalSectionLock lock(core->lock);
    iShape* agentShape = core->Shape(shape);
    if (agentShape == nullptr)
        return nullptr;
    if (core->debugging)
        LogLine(0, "Finding path from region '%s' to region '%s'", from.GetRegion()->GetName().c_str(),
                to.GetRegion()->GetName().c_str());
    std::vector<PathMesh*> starts, goals;
    core->MeshesHolding(from, starts);
    core->MeshesHolding(to, goals);
    Path* best = nullptr;
    float bestOffset = std::numeric_limits<float>::infinity();
    for (PathMesh* start : starts)
        for (PathMesh* goal : goals)
        {
            Path* candidate = nullptr;
            Vec3 shift;
            if (start == goal)
                candidate = start->FindPath(agentShape, from, to, startDirection, sectionLength, turnRatio1, turnRatio2,
                                            goalSearchRange, maxChecks, shift);
            else
            {
                WorldVec3 handOver;
                Path* first = core->PortalLeg(agentShape, *start, *goal, from, startDirection, sectionLength,
                                              turnRatio1, turnRatio2, goalSearchRange, maxChecks, handOver, shift);
                if (first == nullptr)
                    continue;
                // The shift of the second leg starts at the portal and says nothing about the real
                // start, so it plays no part in the choice.
                Vec3 unused;
                Path* second = goal->FindPath(agentShape, handOver, to, startDirection, sectionLength, turnRatio1,
                                              turnRatio2, goalSearchRange, maxChecks, unused);
                if (second == nullptr)
                {
                    delete first;
                    continue;
                }
                // The first leg ends at the near choke point. This adds the stretch from the far
                // choke point to where the second leg begins.
                first->AddSegment(handOver, second->GetStart());
                first->Append(second);
                candidate = first;
            }
            if (candidate == nullptr)
                continue;
            const float offset = shift.Length();
            // How little the start had to be moved comes before length: an equal or smaller shift
            // wins whatever the lengths are. Length decides only when the new shift is larger by a
            // rounding error, about 0.0000002 at a shift of 1.
            const bool wins = best == nullptr || offset <= bestOffset ||
                              (offset - bestOffset <= (std::abs(offset) + 1.0f) * 1e-7f &&
                               candidate->GetLength() < best->GetLength());
            if (wins)
            {
                delete best;
                best = candidate;
                bestOffset = offset;
            }
            else
                delete candidate;
        }
    return best;
}

// Asks the goal's meshes for candidates under the lock, then puts them on the floor without it.
// The first that reaches the floor is returned, and a point without a region means there was none.
WorldVec3 PathFinder::GetFurthestPoint(int shape, const WorldVec3& from, const WorldVec3& to)
{
    if (from.GetRegion() == nullptr || to.GetRegion() == nullptr)
        return WorldVec3();
    from.GetRegion()->GuaranteedGetLevel(false);
    to.GetRegion()->GuaranteedGetLevel(false);
    std::vector<WorldVec3> candidates;
    {
        CriticalSectionLock lock(core->lock);
        iShape* agentShape = core->Shape(shape);
        if (agentShape == nullptr)
            return WorldVec3();
        if (core->debugging)
            LogLine(0, "Finding furthest point from region '%s' to region '%s'", from.GetRegion()->GetName().c_str(),
                    to.GetRegion()->GetName().c_str());
        std::vector<PathMesh*> starts, goals;
        core->MeshesHolding(from, starts);
        core->MeshesHolding(to, goals);
        // Both ends need a mesh: when none holds `from`, the loop never runs and there are no
        // candidates.
        for (size_t s = 0; s < starts.size(); ++s)
            for (PathMesh* goal : goals)
            {
                WorldVec3 point = goal->GetFurthestPoint(agentShape, from, to);
                if (point.GetRegion() != nullptr)
                    candidates.push_back(point);
            }
    }
    // Putting a point on the floor asks its region for the level, which takes
    // the region lock: never while this finder's lock is held.
    for (WorldVec3& point : candidates)
        if (point.TranslateToFloor(Vec3()))
            return point;
    return WorldVec3();
}

// True means blocked. That is also the answer without a region or when no mesh holds the position.
bool PathFinder::TestPointCollide(const WorldVec3& position)
{
    if (position.GetRegion() == nullptr)
        return true;
    CriticalSectionLock lock(core->lock);
    std::vector<PathMesh*> found;
    core->MeshesHolding(position, found);
    // Held means near a mesh; free space must lie under the point itself.
    for (PathMesh* mesh : found)
        if (mesh->PositionNear(mesh->ToMesh(position), 0.01f, 2.0f).IsValid())
            return false;
    return true;
}

// Gives one free spot near the centre per distance, in the order of the distances. Each spot is
// then occupied by a square agent, so the next search has to go around it. With clearAfter false
// the agents stay, and later calls fill on around them until ClearFillData.
bool PathFinder::FillPointSet(const WorldVec3& centre, const std::vector<float>& distances,
                              std::vector<WorldVec3>& points, bool clearAfter)
{
    Region* region = centre.GetRegion();
    if (region != nullptr && region->GetWorld() != nullptr)
    {
        std::vector<Region*> around;
        region->GetWorld()->GetRegionsInBox(around, ABBox(centre.GetRegionPosition(), Vec3(17, 17, 17)), region);
        for (Region* r : around)
            r->GuaranteedGetLevel(false);
    }
    CriticalSectionLock lock(core->lock);
    // Failure is all or nothing for the caller: every point goes, including any that were in the
    // list before the call.
    auto fail = [&]() {
        points.clear();
        if (clearAfter)
            ClearFillData();
        return false;
    };
    if (region == nullptr || core->Shape(0) == nullptr)
        return fail();
    for (float distance : distances)
    {
        // Chosen once and kept for the remaining distances, because the agents block only in the
        // collision context they were added to.
        if (core->fillMesh == nullptr)
        {
            std::vector<PathMesh*> found;
            const IntVec3 point = IntegerPoint(centre);
            core->index.QueryPoint(Vec3(static_cast<float>(point.x), static_cast<float>(point.y),
                                        static_cast<float>(point.z)),
                                   found);
            for (PathMesh* mesh : found)
                if (mesh->PositionNear(mesh->ToMesh(centre), 0.01f, 3.0f).IsValid())
                {
                    core->fillMesh = mesh;
                    break;
                }
            if (core->fillMesh == nullptr)
                return fail();
        }
        PathMesh* mesh = core->fillMesh;
        iMesh* library = mesh->GetLibraryMesh();
        iCollisionContext* context = mesh->GetCollisionContext();
        // At least 0.5, so a distance of 0.2 or even 0 still takes up room and pushes the next
        // point away.
        const float half = std::max(distance, 0.5f);
        const PathEnginePosition placed = mesh->PositionNear(mesh->ToMesh(centre), 0.01f, 3.0f);
        if (!placed.IsValid())
            return fail();
        const PathEnginePosition free = library->FindClosestUnobstructedPosition(core->Shape(0), context, placed, 5000);
        if (!free.IsValid())
            return fail();
        // The cap keeps the cast within 32 bits, and the negated corners below with it.
        const int32_t h = static_cast<int32_t>(std::trunc(std::min(half / PathMesh::kScale, 1.0e8f)));
        // The corners run clockwise, like the outlines in kShapeOutlines.
        const int32_t square[8] = {-h, -h, -h, h, h, h, h, -h};
        iShape* shape = GetPathEngine()->NewShape(4, square);
        if (shape == nullptr)
            return fail();
        if (iAgent* agent = library->PlaceAgent(shape, free))
        {
            context->AddAgent(agent);
            core->fillAgents.push_back(agent);
        }
        shape->Destroy();
        points.push_back(mesh->ToWorld(free));
    }
    if (clearAfter)
        ClearFillData();
    return true;
}

// Does nothing when no fill is under way, so it can be called at any time. Each agent leaves the
// collision context before it is destroyed, so the context never holds a dead one.
void PathFinder::ClearFillData()
{
    CriticalSectionLock lock(core->lock);
    if (core->fillMesh != nullptr)
        if (iCollisionContext* context = core->fillMesh->GetCollisionContext())
            for (iAgent* agent : core->fillAgents)
            {
                context->RemoveAgent(agent);
                agent->Destroy();
            }
    core->fillMesh = nullptr;
    core->fillAgents.clear();
}

// The live list, not a copy: it grows with the next fill and is emptied by ClearFillData.
const std::vector<iAgent*>& PathFinder::GetFillAgents() const
{
    return core->fillAgents;
}

PathObstacle* PathFinder::CreateObstacle(Region* region, const OBBox& box)
{
    if (region == nullptr)
        return nullptr;
    CriticalSectionLock lock(core->lock);
    auto* obstacle = new PathObstacle;
    obstacle->region = region;
    obstacle->box = box;
    return core->Create(obstacle);
}

PathObstacle* PathFinder::CreateObstacle(Region* region, const Sphere& sphere)
{
    if (region == nullptr)
        return nullptr;
    CriticalSectionLock lock(core->lock);
    auto* obstacle = new PathObstacle;
    obstacle->region = region;
    obstacle->sphere = sphere;
    // A sphere also gets a box, a cube with half extents equal to the radius, because Create
    // searches for meshes by the box alone.
    obstacle->box = OBBox(Vec3(sphere.radius, sphere.radius, sphere.radius), Coords::FromOrigin(sphere.centre));
    return core->Create(obstacle);
}

void PathFinder::DestroyObstacle(PathObstacle*& obstacle)
{
    CriticalSectionLock lock(core->lock);
    // Only the address is compared until it is found in the list, so an obstacle that was already
    // destroyed through another pointer is not touched.
    const auto found = std::find(core->obstacles.begin(), core->obstacles.end(), obstacle);
    if (obstacle == nullptr || found == core->obstacles.end())
        return;
    core->obstacles.erase(found);
    for (int i = 0; i < obstacle->numAgents; ++i)
        obstacle->agents[i]->Destroy();
    delete obstacle;
    obstacle = nullptr;
}

// Refuses a null mesh, one without a library mesh and one already registered. A mesh that arrives
// late is brought up to date here with the portals and obstacles that came before it.
void PathFinder::AddMesh(PathMesh* mesh)
{
    CriticalSectionLock lock(core->lock);
    if (mesh == nullptr || !mesh->HasMesh() || HasMesh(mesh))
        return;
    core->index.Insert(mesh->GetBox(), mesh);
    core->meshes.push_back(mesh);
    for (Portal* portal : core->portals)
        if (mesh->HoldsPosition(portal->GetChokePoint().GetOrigin()))
            mesh->AddPortal(portal);
    for (PathObstacle* obstacle : core->obstacles)
        core->PlaceObstacle(*obstacle, *mesh);
}

void PathFinder::RemoveMesh(PathMesh* mesh)
{
    CriticalSectionLock lock(core->lock);
    if (!HasMesh(mesh))
        return;
    // The fill agents and obstacle agents are taken out first, while the mesh can still be
    // reached. fillMesh would otherwise keep pointing at a mesh that is no longer registered.
    if (core->fillMesh == mesh)
        ClearFillData();
    for (PathObstacle* obstacle : core->obstacles)
        PathFinderCore::TakeOut(*obstacle, *mesh);
    // Portals going away later tell registered meshes only.
    for (Portal* portal : std::vector<Portal*>(mesh->GetPortals()))
        mesh->RemovePortal(portal);
    core->index.Remove(mesh);
    core->meshes.erase(std::remove(core->meshes.begin(), core->meshes.end(), mesh), core->meshes.end());
}

bool PathFinder::HasMesh(const PathMesh* mesh) const
{
    CriticalSectionLock lock(core->lock);
    return std::find(core->meshes.begin(), core->meshes.end(), mesh) != core->meshes.end();
}

// Tells the meshes around the choke point now and remembers the portal once for the meshes that
// AddMesh brings later.
void PathFinder::AddPortal(Portal* portal)
{
    if (portal == nullptr)
        return;
    CriticalSectionLock lock(core->lock);
    const WorldVec3 choke = portal->GetChokePoint().GetOrigin();
    std::vector<PathMesh*> found;
    core->MeshesHolding(choke, found);
    for (PathMesh* mesh : found)
        mesh->AddPortal(portal);
    if (std::find(core->portals.begin(), core->portals.end(), portal) == core->portals.end())
        core->portals.push_back(portal);
}

void PathFinder::RemovePortal(Portal* portal)
{
    CriticalSectionLock lock(core->lock);
    // All meshes are told, not just those near the choke point, so none keeps the portal if it has
    // moved since it was added.
    for (PathMesh* mesh : core->meshes)
        mesh->RemovePortal(portal);
    core->portals.erase(std::remove(core->portals.begin(), core->portals.end(), portal), core->portals.end());
}

int PathFinder::GetShapeIndexFromExtents(float extent)
{
    // Float extents miss the midpoints by a rounding step either way; a tie,
    // 0.6 or 1.1 as written, keeps the smaller shape.
    constexpr double kTie = 1e-6;
    const double e = extent;
    const double d0 = std::abs(e - 0.4), d1 = std::abs(e - 0.8), d2 = std::abs(e - 1.4);
    // Each term that holds adds one. An extent of 1.2 lies 0.8, 0.4 and 0.2 away, so both hold and
    // the result is 2. For 0.6f the first two differ by about 0.00000005, less than kTie, and it
    // stays 0.
    return (d1 < d0 - kTie ? 1 : 0) + (d2 < std::min(d0, d1) - kTie ? 1 : 0);
}

iShape* PathFinder::GetAgentShape(int index) const
{
    return core->Shape(index);
}

iPathEngine* PathFinder::GetPathEngine() const
{
    return core->library.GetPathEngine();
}

void PathFinder::BackgroundDeleteMesh(iMesh* mesh)
{
    if (mesh == nullptr)
        return;
    if (core->threadStarted)
        core->deleteThread.Queue(mesh);
    else
        mesh->Destroy();
}

void PathFinder::EnableDebugging(bool enable)
{
    core->debugging = enable;
}

bool PathFinder::IsDebuggingEnabled() const
{
    return core->debugging;
}

// Throws away all library objects but keeps the finder running. Meshes and portals have to be
// added again afterwards, while obstacles stay registered, so pointers to them remain valid and
// AddMesh places them anew.
void PathFinder::Clean()
{
    CriticalSectionLock lock(core->lock);
    ClearFillData();
    for (PathObstacle* obstacle : core->obstacles)
    {
        for (int i = 0; i < obstacle->numAgents; ++i)
            obstacle->agents[i]->Destroy();
        // The agents are gone, so the slots are emptied; a later TakeOut or DestroyObstacle would
        // otherwise use them again.
        std::fill(std::begin(obstacle->agents), std::end(obstacle->agents), nullptr);
        obstacle->numAgents = 0;
    }
    core->index = PathMeshIndex();
    core->meshes.clear();
    core->portals.clear();
    // Owners let go before the objects are deleted, so none is left holding a library mesh that no
    // longer exists.
    core->ReleaseOwners();
    iPathEngine* engine = GetPathEngine();
    core->deleteThread.Discard([&]() {
        if (engine != nullptr)
            engine->DeleteAllObjects();
    });
    // The old shapes were deleted with everything else, and queries need new ones.
    core->MakeShapes();
}

void PathFinder::TrackMesh(PathMesh* mesh)
{
    CriticalSectionLock lock(core->ownersLock);
    if (mesh != nullptr && std::find(core->owners.begin(), core->owners.end(), mesh) == core->owners.end())
        core->owners.push_back(mesh);
}

// A tracked mesh has to be taken out before it is deleted, as ReleaseOwners calls each owner
// through its pointer.
void PathFinder::UntrackMesh(PathMesh* mesh)
{
    CriticalSectionLock lock(core->ownersLock);
    core->owners.erase(std::remove(core->owners.begin(), core->owners.end(), mesh), core->owners.end());
}

int PathFinder::GetUniqueIndex()
{
    // Raised before it is returned, so the first index given out is 2.
    return ++core->nextUniqueIndex;
}

// Drops faces with non-finite corners, repeated corners or no area, and renumbers the neighbour
// links of the rest. If face 1 of three is dropped, face 2 becomes 1, links to 2 become 1, and
// links to the dropped face become -1.
void PathFinder::RemoveInvalidFaces(std::vector<PathFace>& faces)
{
    auto valid = [](const PathFace& face) {
        for (const Vec3& corner : face.corners)
            if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.z))
                return false;
        const Vec3& a = face.corners[0];
        const Vec3& b = face.corners[1];
        const Vec3& c = face.corners[2];
        if (a == b || b == c || c == a)
            return false;
        // Seen in the library's whole units, where a sliver may have no area left.
        auto units = [](float v) { return std::trunc(static_cast<double>(v) / 0.01 + 0.5); };
        // Twice the signed area seen from above, in x and z only, so an upright face has none and
        // is dropped. The units are whole numbers, so the limit below simply tells zero from
        // non-zero.
        const double area = (units(b.z) - units(a.z)) * (units(c.x) - units(a.x)) -
                            (units(c.z) - units(a.z)) * (units(b.x) - units(a.x));
        return std::abs(area) >= 0.0001;
    };
    std::vector<int32_t> renumber(faces.size(), -1);
    std::vector<PathFace> kept;
    kept.reserve(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (valid(faces[i]))
        {
            renumber[i] = static_cast<int32_t>(kept.size());
            kept.push_back(faces[i]);
        }
    // Needs a pass of its own: a face may link to a later one, whose new number is known only once
    // all have been tested. Links that were negative or out of range become -1 too.
    for (PathFace& face : kept)
        for (int32_t& neighbour : face.neighbours)
            neighbour = neighbour >= 0 && static_cast<std::size_t>(neighbour) < renumber.size() ? renumber[neighbour] : -1;
    faces = std::move(kept);
}

} // namespace GAME
