/*
 * Implements the shapes, agents, collision contexts and paths handed to callers, and how their
 * lifetimes interlock. A shape is reference counted: its maker holds one reference and each agent
 * another, so it outlives its maker's Destroy while an agent still uses it. Agents and contexts
 * point at each other, and each destructor unlinks itself from the other side. Destroying an
 * agent, context or path first has the mesh forget it. Moving an agent along a path updates both
 * the agent's position and the path's points, so the next call carries on from there.
 */
#include "MeshObjects.h"

#include <algorithm>
#include <cmath>

#include "Mesh.h"
#include "ModuleEngine.h"

namespace GAME::PathModule {

Shape::Shape(ModuleEngine& engine, std::vector<Point> givenPoints) : engine(engine), given(std::move(givenPoints))
{
    // The hull serves the geometry, while the given points are kept so that GetVertex answers in
    // the caller's own order.
    outline = ConvexHull(given);
    for (const Point& p : outline)
        mirrored.push_back({-p.x, -p.y});
}

void Shape::Destroy()
{
    // The exchange lets only the first Destroy drop the maker's reference; a second call would
    // otherwise take one that belongs to an agent.
    if (!releasedByMaker.exchange(true))
        Release();
}

void Shape::GetVertex(int32_t index, int32_t& x, int32_t& y) const
{
    if (index < 0 || static_cast<size_t>(index) >= given.size())
    {
        x = y = 0;
        return;
    }
    x = static_cast<int32_t>(given[index].x);
    y = static_cast<int32_t>(given[index].y);
}

void Shape::Release()
{
    if (--references == 0)
    {
        engine.Forget(this);
        delete this;
    }
}

Agent::Agent(Mesh& mesh, Shape& shape, const PathEnginePosition& position)
    : mesh(mesh), shape(shape), position(position)
{
    shape.AddReference();
}

Agent::~Agent()
{
    // Context::Forget edits only the context's own list, so this loop's vector does not change
    // under it.
    for (Context* context : contexts)
        context->Forget(this);
    shape.Release();
}

void Agent::Destroy()
{
    mesh.Forget(this);
    delete this;
}

iMesh* Agent::GetMesh() const
{
    return &mesh;
}

std::vector<Point> Agent::Footprint() const
{
    std::vector<Point> points;
    for (const Point& p : shape.Outline())
        points.push_back({p.x + position.x, p.y + position.y});
    return points;
}

// Returns true when the way is blocked or no cell is found at the destination, leaving agent and
// path as they were. False means the move was made or there was nothing to do.
bool Agent::AdvanceAlongPath(iPath* pathInterface, float distance, iCollisionContext* context, float& fractionX,
                             float& fractionY)
{
    fractionX = fractionY = 0;
    Path* path = static_cast<Path*>(pathInterface);
    if (!path || path->Points().empty() || !(distance > 0))
        return false;
    std::vector<PathEnginePosition>& points = path->Points();
    // Walk from where the agent stands through the path's later points.
    double x = position.x, y = position.y, left = distance;
    size_t next = 1;
    std::vector<Point> passed{{position.x, position.y}};
    while (next < points.size() && left > 0)
    {
        const double dx = points[next].x - x, dy = points[next].y - y;
        const double length = std::sqrt(dx * dx + dy * dy);
        // A leg of zero length always lands here, so the division below never has a zero divisor.
        if (length <= left)
        {
            x = points[next].x;
            y = points[next].y;
            left -= length;
            passed.push_back({points[next].x, points[next].y});
            ++next;
        }
        else
        {
            // With 25 left on a leg from (0, 0) to (30, 40), length 50, the agent stops at (15,
            // 20).
            x += dx * left / length;
            y += dy * left / length;
            left = 0;
        }
    }
    const int64_t wholeX = std::llround(x), wholeY = std::llround(y);
    passed.push_back({wholeX, wholeY});
    Blockers blockers;
    mesh.MakeBlockers(shape, context, this, blockers);
    // Each leg is tested by itself, since a straight line from start to end would cut the path's
    // corners.
    for (size_t i = 1; i < passed.size(); ++i)
        if (blockers.SegmentBlocked(passed[i - 1].x, passed[i - 1].y, passed[i].x, passed[i].y))
            return true;
    const int32_t near = next - 1 < points.size() ? points[next - 1].cell : position.cell;
    int32_t cell = mesh.LocatePointNear(wholeX, wholeY, near);
    if (cell < 0)
        cell = mesh.LocatePointNear(wholeX, wholeY, position.cell);
    if (cell < 0)
        return true;
    position = {static_cast<int32_t>(wholeX), static_cast<int32_t>(wholeY), cell};
    // An exact x of 12.75 is stored as 13 and gives a fraction of -0.25.
    fractionX = static_cast<float>(x - wholeX);
    fractionY = static_cast<float>(y - wholeY);
    // The path now runs from here.
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(next));
    // At least this point remains, so a finished path can be advanced again without moving.
    points.insert(points.begin(), position);
    return false;
}

Context::~Context()
{
    for (Agent* agent : agents)
        agent->contexts.erase(std::remove(agent->contexts.begin(), agent->contexts.end(), this),
                              agent->contexts.end());
}

void Context::Destroy()
{
    mesh.Forget(this);
    delete this;
}

void Context::AddAgent(iAgent* agentInterface)
{
    Agent* agent = static_cast<Agent*>(agentInterface);
    if (!agent || std::find(agents.begin(), agents.end(), agent) != agents.end())
        return;
    agents.push_back(agent);
    agent->contexts.push_back(this);
}

void Context::RemoveAgent(iAgent* agentInterface)
{
    Agent* agent = static_cast<Agent*>(agentInterface);
    const auto found = std::find(agents.begin(), agents.end(), agent);
    if (found == agents.end())
        return;
    agents.erase(found);
    agent->contexts.erase(std::remove(agent->contexts.begin(), agent->contexts.end(), this), agent->contexts.end());
}

iAgent* Context::GetAgent(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < agents.size() ? agents[index] : nullptr;
}

void Context::Forget(Agent* agent)
{
    agents.erase(std::remove(agents.begin(), agents.end(), agent), agents.end());
}

void Path::Destroy()
{
    mesh.Forget(this);
    delete this;
}

PathEnginePosition Path::Position(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < points.size() ? points[index] : PathEnginePosition{};
}

uint32_t Path::GetLength() const
{
    double length = 0;
    // Rounding waits for the sum: two legs of 1.41 give 3, not 2.
    for (size_t i = 1; i < points.size(); ++i)
        length += std::hypot(double(points[i].x - points[i - 1].x), double(points[i].y - points[i - 1].y));
    return static_cast<uint32_t>(std::llround(length));
}

} // namespace GAME::PathModule
