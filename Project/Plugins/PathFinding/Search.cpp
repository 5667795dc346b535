// Shortest paths: A* over the faces through each edge's crossing point, then a
// funnel over the free stretches of the edges crossed. Every leg of the answer
// is checked with the line test; when a funnel leg clips an obstacle the path
// falls back to the chain of crossing points, straightened where lines are free.
#include <cmath>
#include <limits>
#include <type_traits>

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

// The open list's push and pop make the very choices std::push_heap and
// std::pop_heap make on the keys, so that ties between equal costs go as
// they always have. Keys are the bits of costs that are never negative,
// which order as the costs do. The pop picks each child without a branch,
// which the costs' order could not predict.
template <typename Item> inline void HeapPush(std::vector<Item>& heap, const Item& item)
{
    heap.push_back(item);
    Item* const first = heap.data();
    size_t hole = heap.size() - 1;
    while (hole > 0)
    {
        const size_t parent = (hole - 1) / 2;
        if (first[parent].key <= item.key)
            break;
        first[hole] = first[parent];
        hole = parent;
    }
    first[hole] = item;
}

template <typename Item> inline Item HeapPop(std::vector<Item>& heap)
{
    const Item top = heap.front();
    const Item last = heap.back();
    heap.pop_back();
    const size_t size = heap.size();
    if (size == 0)
        return top;
    Item* const first = heap.data();
    // Down to a leaf along the smaller children (the right one of two
    // equal), then the last item up from there.
    size_t hole = 0;
    const size_t inner = (size - 1) / 2; // holes before this have two children
    while (hole < inner)
    {
        const size_t child = 2 * hole + 2 - static_cast<size_t>(first[2 * hole + 2].key > first[2 * hole + 1].key);
        first[hole] = first[child];
        hole = child;
    }
    if ((size & 1) == 0 && hole == (size - 2) / 2)
    {
        first[hole] = first[2 * hole + 1];
        hole = 2 * hole + 1;
    }
    while (hole > 0)
    {
        const size_t parent = (hole - 1) / 2;
        if (first[parent].key <= last.key)
            break;
        first[hole] = first[parent];
        hole = parent;
    }
    first[hole] = last;
    return top;
}

struct Gate
{
    double leftX, leftY, rightX, rightY;
    int32_t faceA, faceB;
};

} // namespace

bool Mesh::SearchFaces(ShapePreprocess& data, const Blockers& blockers, const PathEnginePosition& from,
                       const PathEnginePosition& to, iQueryCallback* callback, Corridor& corridor, bool& aborted)
{
    aborted = false;
    const int32_t nodeCount = static_cast<int32_t>(data.searchNodes.size());
    if (++searchStamp == kStampLimit)
    {
        for (const std::unique_ptr<ShapePreprocess>& shape : preprocess)
            for (ShapePreprocess::Mark& mark : shape->searchMarks)
                mark.tag = 0;
        searchStamp = 1;
    }
    const SearchNode* const nodes = data.searchNodes.data();
    ShapePreprocess::Mark* const marks = data.searchMarks.data();
    std::pair<int32_t, int32_t>* const parents = data.searchParents.data();
    const uint32_t current = searchStamp << 8;
    constexpr uint32_t kClosed = 1, kStartPort = 4;
    auto crossingOf = [&](int32_t at, const SearchNode& node, int port, int32_t& x, int32_t& y) {
        if (!node.Wide())
        {
            x = node.originX + node.dx[port];
            y = node.originY + node.dy[port];
            return;
        }
        const auto wide = std::lower_bound(data.wideCrossings.begin(), data.wideCrossings.end(), at,
                                           [](const WideCrossings& w, int32_t n) { return w.node < n; });
        x = wide->x[port];
        y = wide->y[port];
    };
    const SearchNodeFaces* const nodeFaces = data.searchNodeFaces.data();
    const bool moving = blockers.moving.Count() != 0;
    const int32_t frequency = callback ? std::max(1, callback->Frequency()) : 0;
    const double goalX = to.x, goalY = to.y;
    auto estimate = [&](double x, double y) { return static_cast<float>(Distance(x, y, goalX, goalY)); };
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
        if (face < 0)
            return false;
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
    const int32_t startNode = data.searchNodeOf[from.cell];
    const int startSide = nodeFaces[startNode].face[0] == from.cell ? 0 : 1;
    const int32_t goalNode = data.searchNodeOf[to.cell];
    const int goalSide = nodeFaces[goalNode].face[0] == to.cell ? 0 : 1;
    marks[startNode] = {0, current | kStartPort << 1};
    parents[startNode] = {-1, 0};
    heap.push_back({KeyOf(estimate(from.x, from.y)), startNode});
    float goalCost = std::numeric_limits<float>::infinity();
    bool goalFound = false;
    while (!heap.empty())
    {
        const HeapItem item = HeapPop(heap);
        if (item.node == nodeCount)
            break; // the goal itself: nothing left can beat it
        ShapePreprocess::Mark& mark = marks[item.node];
        if (mark.tag & kClosed)
            continue;
        mark.tag |= kClosed;
        const SearchNode& here = nodes[item.node];
        const float nodeCost = mark.cost;
        const int entryPort = (mark.tag >> 1) & 7;
        const int in = entryPort == kStartPort ? -1 : entryPort;
        const bool pair = here.Pair();
        if (frequency &&
            (here.Bend() ||
             (moving && (nearMoving(nodeFaces[item.node].face[0]) || nearMoving(nodeFaces[item.node].face[1])))) &&
            ++iterations % frequency == 0 && callback->Abort())
        {
            aborted = true;
            return false;
        }
        // The face we came in by, and where.
        const int side = in < 0 ? startSide : here.FaceOf(in);
        int32_t nodeX = from.x, nodeY = from.y;
        if (in >= 0)
            crossingOf(item.node, here, in, nodeX, nodeY);
        // On into the other face over the shared edge, when the way is open:
        // the cost to its crossing.
        bool intoPartner = pair && (in < 0 || ((here.viaShared >> in) & 1));
        const int32_t sharedX = here.originX, sharedY = here.originY;
        double sharedCost = 0;
        if (intoPartner)
        {
            if (in < 0)
            {
                const std::vector<PathEnginePosition>* way = startWay(nodeFaces[item.node].sharedEdge[side]);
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
        const bool goalHere = item.node == goalNode && side == goalSide;
        if (goalHere || (item.node == goalNode && intoPartner))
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
                        goalFound = true;
                        corridor.goalWay = std::move(way);
                        HeapPush(heap, HeapItem{KeyOf(cost), nodeCount});
                    }
                }
            }
        }
        // The ports the shape may leave by: from the start, every port of
        // its face and those of the other face joined to the shared edge.
        unsigned exits = 0;
        if (in >= 0)
            exits = (here.exits >> (in * 4)) & 15;
        else
            for (int port = 0; port < here.Ports(); ++port)
                if (here.next[port] >= 0 && here.next[port] != item.node &&
                    (here.FaceOf(port) == side || ((here.viaShared >> port) & 1)))
                    exits |= 1u << port;
        auto relax = [&](int out, auto sameFaceTag) {
            constexpr bool sameFace = decltype(sameFaceTag)::value;
            const int32_t nextNode = here.next[out];
            ShapePreprocess::Mark& target = marks[nextNode];
            const bool seen = (target.tag & ~0xffu) == current;
            if (seen && (target.tag & kClosed))
                return;
            int32_t x, y;
            crossingOf(item.node, here, out, x, y);
            float cost;
            bool direct = false;
            if (sameFace && in < 0)
            {
                const std::vector<PathEnginePosition>* way = startWay(nodeFaces[item.node].edge[out]);
                if (!way)
                    return;
                cost = static_cast<float>(WayLength(from.x, from.y, *way));
            }
            else if (sameFace)
                cost = nodeCost + static_cast<float>(Distance(nodeX, nodeY, x, y));
            else
            {
                // Straight across the pair where that line passes the shared
                // edge's free stretch; through its crossing otherwise.
                direct = in >= 0 && ((here.direct >> (in * 4 + out)) & 1);
                cost = nodeCost + static_cast<float>(direct ? Distance(nodeX, nodeY, x, y)
                                                            : sharedCost + Distance(sharedX, sharedY, x, y));
            }
            if (seen && cost >= target.cost)
                return;
            if (sameFace ? in >= 0 && !legFree(nodeX, nodeY, x, y)
                         : !(direct ? legFree(nodeX, nodeY, x, y) : legFree(sharedX, sharedY, x, y)))
                return;
            target = {cost, current | static_cast<uint32_t>(here.Arrival(out)) << 1};
            parents[nextNode] = {item.node, out};
            HeapPush(heap, HeapItem{KeyOf(cost + estimate(x, y)), nextNode});
            // Its links are read when it is expanded, often soon after.
            __builtin_prefetch(&nodes[nextNode]);
        };
        // The entry face's ports first, then the other face's.
        const unsigned entryFace = !pair ? 15u : side == 0 ? 3u : 12u;
        for (unsigned ports = exits & entryFace; ports != 0; ports &= ports - 1)
            relax(__builtin_ctz(ports), std::true_type{});
        if (intoPartner)
            for (unsigned ports = exits & ~entryFace; ports != 0; ports &= ports - 1)
                relax(__builtin_ctz(ports), std::false_type{});
    }
    if (!goalFound)
        return false;
    // Back from the goal's face; a node entered by one face of its pair and
    // left by the other holds both.
    corridor.faces.clear();
    corridor.exits.clear();
    int8_t exit = -1;
    int side = goalSide;
    for (int32_t at = goalNode; at >= 0;)
    {
        const int entryPort = (marks[at].tag >> 1) & 7;
        const auto [parent, parentPort] = parents[at];
        const SearchNodeFaces& faces = nodeFaces[at];
        const int entrySide = entryPort == kStartPort ? startSide : nodes[at].FaceOf(entryPort);
        if (side != entrySide)
        {
            corridor.faces.push_back(faces.face[side]);
            corridor.exits.push_back(exit);
            exit = faces.sharedEdge[entrySide];
            side = entrySide;
        }
        corridor.faces.push_back(faces.face[side]);
        corridor.exits.push_back(exit);
        if (parent < 0)
            break;
        exit = nodeFaces[parent].edge[parentPort];
        side = nodes[parent].FaceOf(parentPort);
        at = parent;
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
    ShapePreprocess& data = PathFor(outline);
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
