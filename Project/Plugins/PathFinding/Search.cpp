// Shortest paths: A* over the faces through each edge's crossing point, then a
// funnel over the free stretches of the edges crossed. Every leg of the answer
// is checked with the line test; when a funnel leg clips an obstacle the path
// falls back to the chain of crossing points, straightened where lines are free.
#include <cmath>
#include <limits>

#include "Mesh.h"

namespace GAME::PathModule {

namespace {

double Distance(double ax, double ay, double bx, double by)
{
    return std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
}

// Positive when c lies to the left of a -> b.
double Side(double ax, double ay, double bx, double by, double cx, double cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The length of a way that starts at x, y.
double WayLength(double x, double y, const std::vector<PathEnginePosition>& way)
{
    double length = 0;
    for (const PathEnginePosition& p : way)
    {
        length += Distance(x, y, p.x, p.y);
        x = p.x;
        y = p.y;
    }
    return length;
}

// Whether the segment p -> q meets the pair's shared free stretch, ends included.
bool CrossesGate(double px, double py, double qx, double qy, const SearchFace& face, int shared)
{
    const double cx = face.x[shared], cy = face.y[shared];
    const double ax = cx + face.gate[0], ay = cy + face.gate[1], bx = cx + face.gate[2], by = cy + face.gate[3];
    const double p = Side(ax, ay, bx, by, px, py), q = Side(ax, ay, bx, by, qx, qy);
    const double a = Side(px, py, qx, qy, ax, ay), b = Side(px, py, qx, qy, bx, by);
    return ((p <= 0 && q >= 0) || (p >= 0 && q <= 0)) && ((a <= 0 && b >= 0) || (a >= 0 && b <= 0));
}

struct Gate
{
    double leftX, leftY, rightX, rightY;
    int32_t faceA, faceB;
};

} // namespace

bool Mesh::SearchFaces(const ShapePreprocess& data, const Blockers& blockers, const PathEnginePosition& from,
                       const PathEnginePosition& to, iQueryCallback* callback, Corridor& corridor, bool& aborted)
{
    aborted = false;
    const int32_t nodeCount = data.searchNodeCount;
    if (nodes.size() != static_cast<size_t>(nodeCount))
        nodes.assign(nodeCount, SearchNode{0, -1, -1, 0, -1, -1, false});
    if (++searchStamp == 0)
    {
        for (SearchNode& node : nodes)
            node.stamp = 0;
        searchStamp = 1;
    }
    const std::vector<SearchFace>& faces = data.searchFaces;
    const bool moving = blockers.moving.Count() != 0;
    const int32_t frequency = callback ? std::max(1, callback->Frequency()) : 0;
    const double goalX = to.x, goalY = to.y;
    auto estimate = [&](double x, double y) { return static_cast<float>(Distance(x, y, goalX, goalY)); };
    auto nodeOf = [&](int32_t face) { return data.searchNodeOf[face]; };
    auto legFree = [&](double ax, double ay, double bx, double by) {
        return !moving || !blockers.moving.SegmentBlocked(ax, ay, bx, by);
    };
    // The ways out of the start's face, worked out once each when first asked for.
    bool startWayTried[3] = {false, false, false};
    bool startWayFound[3] = {false, false, false};
    auto startWay = [&](int k) -> const std::vector<PathEnginePosition>* {
        if (!startWayTried[k])
        {
            startWayTried[k] = true;
            const Crossing& crossing = data.crossings[static_cast<size_t>(from.cell) * 3 + k];
            corridor.startWays[k].clear();
            // Out of the start's face straight, or round what stands in it.
            startWayFound[k] =
                Detour(blockers, from, {crossing.x, crossing.y, crossing.cell}, kDetourDepth, corridor.startWays[k]);
        }
        return startWayFound[k] ? &corridor.startWays[k] : nullptr;
    };

    // The search's iterations, the unit the callback's frequency counts, are
    // its steps at obstacles' corners: where a shortest way may bend. Open
    // ground between them costs none, however finely it is cut into faces.
    std::vector<Box>& movingBoxes = searchMovingBoxes;
    movingBoxes.clear();
    for (size_t i = 0; i < blockers.moving.Count(); ++i)
    {
        size_t count = 0;
        const Point* vertices = blockers.moving.Vertices(i, count);
        movingBoxes.push_back(BoundsOf(vertices, count));
    }
    auto nearMoving = [&](int32_t face) {
        Point corners[3];
        for (int k = 0; k < 3; ++k)
        {
            const Vertex& v = ground.vertices[ground.faces[face].vertex[k]];
            corners[k] = {v.x, v.y};
        }
        const Box box = BoundsOf(corners, 3);
        return std::any_of(movingBoxes.begin(), movingBoxes.end(), [&](const Box& b) { return b.Overlaps(box); });
    };
    int64_t iterations = 0;

    std::vector<HeapItem>& heap = searchHeap;
    heap.clear();
    const int32_t startNode = nodeOf(from.cell);
    nodes[startNode] = SearchNode{0, -1, from.cell, searchStamp, -1, -1, false};
    heap.push_back({estimate(from.x, from.y), startNode});
    float goalCost = std::numeric_limits<float>::infinity();
    int32_t goalFace = -1;
    while (!heap.empty())
    {
        std::pop_heap(heap.begin(), heap.end());
        const HeapItem item = heap.back();
        heap.pop_back();
        if (item.node == nodeCount)
            break; // the goal itself: nothing left can beat it
        SearchNode& node = nodes[item.node];
        if (node.closed)
            continue;
        node.closed = true;
        const float nodeCost = node.cost;
        const int32_t entry = node.entryFace;
        const int entryEdge = node.entryEdge;
        const SearchFace& here = faces[entry];
        if (frequency &&
            (here.Bend() || (moving && (nearMoving(entry) || (here.partner >= 0 && nearMoving(here.partner))))) &&
            ++iterations % frequency == 0 && callback->Abort())
        {
            aborted = true;
            return false;
        }
        // The edge of the entry face we came in by, and where.
        const int32_t nodeX = entryEdge < 0 ? from.x : here.x[entryEdge];
        const int32_t nodeY = entryEdge < 0 ? from.y : here.y[entryEdge];
        // On into the partner over the shared edge, when the way is open:
        // the cost to its crossing.
        const int shared = here.PartnerEdge();
        if (shared >= 0)
            __builtin_prefetch(&faces[here.partner]);
        bool intoPartner = shared >= 0 && (entryEdge < 0 || (here.Transitions() & (1 << (entryEdge + shared - 1))));
        const int32_t sharedX = shared >= 0 ? here.x[shared] : 0, sharedY = shared >= 0 ? here.y[shared] : 0;
        double sharedCost = 0;
        if (intoPartner)
        {
            if (entryEdge < 0)
            {
                const std::vector<PathEnginePosition>* way = startWay(shared);
                intoPartner = way != nullptr;
                if (way)
                    sharedCost = WayLength(from.x, from.y, *way);
            }
            else
            {
                intoPartner = legFree(nodeX, nodeY, sharedX, sharedY);
                sharedCost = Distance(nodeX, nodeY, sharedX, sharedY);
            }
        }
        // The goal, straight on or round what stands in its face.
        const bool goalHere = entry == to.cell;
        if ((goalHere || (intoPartner && here.partner == to.cell)))
        {
            const int32_t wayX = goalHere ? nodeX : sharedX, wayY = goalHere ? nodeY : sharedY;
            const double before = nodeCost + (goalHere ? 0 : sharedCost);
            if (before + Distance(wayX, wayY, goalX, goalY) < goalCost)
            {
                std::vector<PathEnginePosition> way;
                if (Detour(blockers, {wayX, wayY, to.cell}, to, kDetourDepth, way))
                {
                    const float cost = static_cast<float>(before + WayLength(wayX, wayY, way));
                    if (cost < goalCost)
                    {
                        goalCost = cost;
                        goalFace = to.cell;
                        corridor.goalWay = std::move(way);
                        heap.push_back({cost, nodeCount});
                        std::push_heap(heap.begin(), heap.end());
                    }
                }
            }
        }
        for (int side = 0; side < 2; ++side)
        {
            if (side == 1 && !intoPartner)
                break;
            const int32_t face = side == 0 ? entry : here.partner;
            const SearchFace& at = side == 0 ? here : faces[face];
            const int in = side == 0 ? entryEdge : here.back[shared];
            for (int k = 0; k < 3; ++k)
            {
                const int32_t next = at.next[k];
                if (next < 0 || k == in || k == at.PartnerEdge())
                    continue;
                if (in >= 0 && !(at.Transitions() & (1 << (in + k - 1))))
                    continue;
                const int32_t nextNode = at.nextNode[k];
                if (nextNode == item.node)
                    continue;
                SearchNode& target = nodes[nextNode];
                if (target.stamp == searchStamp && target.closed)
                    continue;
                const int32_t x = at.x[k], y = at.y[k];
                float cost;
                bool direct = false;
                if (side == 0 && entryEdge < 0)
                {
                    const std::vector<PathEnginePosition>* way = startWay(k);
                    if (!way)
                        continue;
                    cost = static_cast<float>(WayLength(from.x, from.y, *way));
                }
                else if (side == 0)
                    cost = nodeCost + static_cast<float>(Distance(nodeX, nodeY, x, y));
                else
                {
                    // Straight across the pair where that line passes the shared
                    // edge's free stretch; through its crossing otherwise.
                    direct = entryEdge >= 0 && here.GateUsable() && CrossesGate(nodeX, nodeY, x, y, here, shared);
                    cost = nodeCost + static_cast<float>(direct ? Distance(nodeX, nodeY, x, y)
                                                                : sharedCost + Distance(sharedX, sharedY, x, y));
                }
                if (target.stamp == searchStamp && cost >= target.cost)
                    continue;
                if (side == 0 ? entryEdge >= 0 && !legFree(nodeX, nodeY, x, y)
                              : !(direct ? legFree(nodeX, nodeY, x, y) : legFree(sharedX, sharedY, x, y)))
                    continue;
                target = SearchNode{cost, face, next, searchStamp, static_cast<int8_t>(k),
                                    static_cast<int8_t>(at.back[k]), false};
                heap.push_back({cost + estimate(x, y), nextNode});
                std::push_heap(heap.begin(), heap.end());
                // Its face is read when it is expanded, often soon after.
                __builtin_prefetch(&faces[next]);
            }
        }
    }
    if (goalFace < 0)
        return false;
    // Back from the goal's face; a node entered by one face of its pair and
    // left by the other holds both.
    corridor.faces.clear();
    corridor.exits.clear();
    int8_t exit = -1;
    for (int32_t face = goalFace; face >= 0;)
    {
        const SearchNode& node = nodes[nodeOf(face)];
        if (face != node.entryFace)
        {
            corridor.faces.push_back(face);
            corridor.exits.push_back(exit);
            exit = static_cast<int8_t>(faces[node.entryFace].PartnerEdge());
            face = node.entryFace;
        }
        corridor.faces.push_back(face);
        corridor.exits.push_back(exit);
        exit = node.parentEdge;
        face = node.parent;
    }
    std::reverse(corridor.faces.begin(), corridor.faces.end());
    std::reverse(corridor.exits.begin(), corridor.exits.end());
    return true;
}

bool Blockers::FirstBlocking(const Point& a, const Point& b, std::vector<Point>& polygon) const
{
    const double ax = static_cast<double>(a.x), ay = static_cast<double>(a.y);
    const double bx = static_cast<double>(b.x), by = static_cast<double>(b.y);
    double fixedEntry = 2, movingEntry = 2;
    std::vector<Point> other;
    const bool inFixed = fixed->FirstBlocking(ax, ay, bx, by, polygon, fixedEntry);
    const bool inMoving = moving.Count() != 0 && moving.FirstBlocking(ax, ay, bx, by, other, movingEntry);
    if (inMoving && (!inFixed || movingEntry < fixedEntry))
        polygon.swap(other);
    return inFixed || inMoving;
}

bool Mesh::Detour(const Blockers& blockers, const PathEnginePosition& a, const PathEnginePosition& b, int depth,
                  std::vector<PathEnginePosition>& out) const
{
    const Point pa{a.x, a.y}, pb{b.x, b.y};
    if (SegmentFree(blockers, pa, pb))
    {
        out.push_back(b);
        return true;
    }
    std::vector<Point> polygon;
    if (depth == 0 || !blockers.FirstBlocking(pa, pb, polygon))
        return false;
    // The shortest ways round a convex obstacle follow the hull of it and the two ends.
    polygon.push_back(pa);
    polygon.push_back(pb);
    const std::vector<Point> hull = ConvexHull(polygon);
    const auto indexA = std::find(hull.begin(), hull.end(), pa) - hull.begin();
    const auto indexB = std::find(hull.begin(), hull.end(), pb) - hull.begin();
    const long n = static_cast<long>(hull.size());
    if (indexA == n || indexB == n)
        return false;
    std::vector<PathEnginePosition> best;
    double bestLength = std::numeric_limits<double>::infinity();
    for (int direction : {1, -1})
    {
        std::vector<PathEnginePosition> way;
        PathEnginePosition from = a;
        double length = 0;
        bool sound = true;
        for (long i = (indexA + direction + n) % n; sound; i = (i + direction + n) % n)
        {
            PathEnginePosition to = b;
            if (i != indexB)
            {
                // Corners inside another obstacle are no use; the legs round them are repaired instead.
                if (blockers.PointBlocked(hull[i]))
                    continue;
                const int32_t cell = LocatePointNear(hull[i].x, hull[i].y, from.cell);
                if (cell < 0)
                {
                    sound = false;
                    break;
                }
                to = {static_cast<int32_t>(hull[i].x), static_cast<int32_t>(hull[i].y), cell};
            }
            const size_t before = way.size();
            sound = Detour(blockers, from, to, depth - 1, way);
            for (size_t j = before; j < way.size() && sound; ++j)
            {
                const PathEnginePosition& p = j == before ? from : way[j - 1];
                length += Distance(p.x, p.y, way[j].x, way[j].y);
            }
            from = to;
            if (i == indexB)
                break;
        }
        if (sound && length < bestLength)
        {
            bestLength = length;
            best = std::move(way);
        }
    }
    if (best.empty())
        return false;
    out.insert(out.end(), best.begin(), best.end());
    return true;
}

std::vector<PathEnginePosition> Mesh::Smooth(const Blockers& blockers, const std::vector<PathEnginePosition>& chain)
{
    // Each leg of the chain is known to be free; skip points while the line stays free.
    std::vector<PathEnginePosition> result{chain.front()};
    size_t anchor = 0;
    for (size_t k = 1; k + 1 < chain.size(); ++k)
    {
        const PathEnginePosition& a = chain[anchor];
        const PathEnginePosition& b = chain[k + 1];
        if (!SegmentFree(blockers, {a.x, a.y}, {b.x, b.y}))
        {
            result.push_back(chain[k]);
            anchor = k;
        }
    }
    result.push_back(chain.back());
    return result;
}

iPath* Mesh::FindShortestPath(iShape* shape, iCollisionContext* context, const PathEnginePosition& from,
                              const PathEnginePosition& to, iQueryCallback* callback)
{
    if (!shape || !PositionIsOnMesh(from) || !PositionIsOnMesh(to))
        return nullptr;
    Shape& outline = *AsShape(shape);
    const ShapePreprocess& data = PathFor(outline);
    Blockers blockers;
    MakeBlockers(outline, context, nullptr, blockers);
    if (blockers.PointBlocked({from.x, from.y}) || blockers.PointBlocked({to.x, to.y}))
        return nullptr;

    std::vector<PathEnginePosition> points{from};
    if (SegmentFree(blockers, {from.x, from.y}, {to.x, to.y}))
        points.push_back(to);
    else if (from.cell == to.cell && Detour(blockers, from, to, kDetourDepth, points))
        // Within one face the faces' search has nothing to go on: go round what is in the way.
        points = Smooth(blockers, points);
    else
    {
        Corridor found;
        bool aborted = false;
        if (!SearchFaces(data, blockers, from, to, callback, found, aborted))
            return nullptr;
        const std::vector<int32_t>& corridor = found.faces;

        // The gates between consecutive faces: free stretches, left and right as walked.
        std::vector<Gate> gates;
        std::vector<PathEnginePosition> chain{from};
        for (size_t i = 1; i < corridor.size(); ++i)
        {
            const int32_t face = corridor[i - 1];
            const int k = found.exits[i - 1];
            const Crossing& crossing = data.crossings[face * 3 + k];
            const Vertex& a = ground.vertices[ground.faces[face].vertex[k]];
            const Vertex& b = ground.vertices[ground.faces[face].vertex[(k + 1) % 3]];
            // Faces run clockwise, so walking out over edge k its first vertex is on the left.
            gates.push_back({a.x + (b.x - a.x) * double(crossing.t0), a.y + (b.y - a.y) * double(crossing.t0),
                             a.x + (b.x - a.x) * double(crossing.t1), a.y + (b.y - a.y) * double(crossing.t1), face,
                             corridor[i]});
            if (i == 1)
                chain.insert(chain.end(), found.startWays[k].begin(), found.startWays[k].end());
            else
                chain.push_back({crossing.x, crossing.y, crossing.cell});
        }
        chain.insert(chain.end(), found.goalWay.begin(), found.goalWay.end());
        gates.push_back({double(to.x), double(to.y), double(to.x), double(to.y), to.cell, to.cell});

        // The funnel over the gates.
        std::vector<PathEnginePosition> funnel{from};
        double apexX = from.x, apexY = from.y;
        double leftX = apexX, leftY = apexY, rightX = apexX, rightY = apexY;
        size_t leftIndex = 0, rightIndex = 0;
        bool funnelSound = true;
        auto addCorner = [&](double x, double y, const Gate& gate) {
            const int64_t cx = std::llround(x), cy = std::llround(y);
            int32_t cell = FaceContains(gate.faceA, cx, cy)   ? gate.faceA
                           : FaceContains(gate.faceB, cx, cy) ? gate.faceB
                                                              : LocatePointNear(cx, cy, gate.faceA);
            if (cell < 0)
                funnelSound = false;
            funnel.push_back({static_cast<int32_t>(cx), static_cast<int32_t>(cy), cell});
        };
        // Gate indices here count from 1; 0 is the start.
        for (size_t i = 1; i <= gates.size() && funnelSound; ++i)
        {
            const Gate& gate = gates[i - 1];
            // Tighten the right side.
            if (Side(apexX, apexY, rightX, rightY, gate.rightX, gate.rightY) >= 0)
            {
                if ((apexX == rightX && apexY == rightY) ||
                    Side(apexX, apexY, leftX, leftY, gate.rightX, gate.rightY) < 0)
                {
                    rightX = gate.rightX;
                    rightY = gate.rightY;
                    rightIndex = i;
                }
                else if (leftIndex == 0)
                    funnelSound = false;
                else
                {
                    // The right side crossed the left: the left point is a corner.
                    addCorner(leftX, leftY, gates[leftIndex - 1]);
                    apexX = leftX;
                    apexY = leftY;
                    rightX = leftX;
                    rightY = leftY;
                    rightIndex = leftIndex;
                    i = leftIndex;
                    continue;
                }
            }
            // Tighten the left side.
            if (Side(apexX, apexY, leftX, leftY, gate.leftX, gate.leftY) <= 0)
            {
                if ((apexX == leftX && apexY == leftY) ||
                    Side(apexX, apexY, rightX, rightY, gate.leftX, gate.leftY) > 0)
                {
                    leftX = gate.leftX;
                    leftY = gate.leftY;
                    leftIndex = i;
                }
                else if (rightIndex == 0)
                    funnelSound = false;
                else
                {
                    addCorner(rightX, rightY, gates[rightIndex - 1]);
                    apexX = rightX;
                    apexY = rightY;
                    leftX = rightX;
                    leftY = rightY;
                    leftIndex = rightIndex;
                    i = rightIndex;
                    continue;
                }
            }
        }
        funnel.push_back(to);
        // Funnel legs that cut a grown corner go round it.
        std::vector<PathEnginePosition> repaired{from};
        for (size_t i = 1; i < funnel.size() && funnelSound; ++i)
            funnelSound = Detour(blockers, funnel[i - 1], funnel[i], kDetourDepth, repaired);
        if (!funnelSound)
        {
            // The crossings' chain; a leg across a face may have to go round a corner.
            repaired.assign(1, from);
            for (size_t i = 1; i < chain.size(); ++i)
                if (!Detour(blockers, chain[i - 1], chain[i], kDetourDepth, repaired))
                    return nullptr;
        }
        points = Smooth(blockers, repaired);
    }
    // Corners the funnel repeats add nothing; the goal's own position is kept.
    std::vector<PathEnginePosition> unique;
    for (const PathEnginePosition& p : points)
        if (!unique.empty() && unique.back().x == p.x && unique.back().y == p.y)
            unique.back() = p;
        else
            unique.push_back(p);
    if (unique.size() == 1)
        unique.insert(unique.begin(), points.front());
    Path* path = new Path(*this, std::move(unique));
    paths.insert(path);
    return path;
}

} // namespace GAME::PathModule
