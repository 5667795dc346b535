#pragma once

#include <bit>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "ByteBuffer.h"
#include "Geometry.h"
#include "MeshObjects.h"

namespace GAME::PathModule {

struct Vertex
{
    int32_t x = 0, y = 0, z = 0;
};

struct Face
{
    int32_t vertex[3] = {0, 0, 0};
    // The face across edge k (vertex k to vertex k + 1), -1 for an outer edge.
    int32_t connection[3] = {-1, -1, -1};
    int32_t userData = -1;
    int32_t section = -1;
};

// What a mesh is made from, as read from text or bytes.
struct Ground
{
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
    // Outlines of agents burnt into the ground.
    std::vector<std::vector<Point>> burnt;
};

// Reads the XML text form; connections given on one side only are completed.
bool ParseMeshText(const char* data, size_t size, Ground& ground, std::string& error);
void WriteGround(const Ground& ground, ByteWriter& writer);
bool ReadGround(ByteReader& reader, Ground& ground);

// A crossing of one face edge for one shape: where it may be crossed, and the
// free stretch of the edge (parameters from the edge's first vertex).
struct Crossing
{
    int32_t x = 0, y = 0, cell = -1;
    float t0 = 0, t1 = 0;
    uint8_t open = 0;
};

// The faces' search runs over nodes: two faces that share an edge the shape
// can cross (the longest such edge of each) are one node, so a mesh of quads
// cut into triangles is searched quad by quad; any other face is a node alone.
// A node's ports are its faces' outer edges, the first face's in edge order
// and then the second's (a face alone has ports 0-2).
//
// What a step of the search reads of a node, in one cache line: per port,
// the node across it, the port it arrives at there and its crossing point;
// the shared edge's crossing; which ways through the node the shape may take.
struct alignas(64) SearchNode
{
    int32_t next[4] = {-1, -1, -1, -1}; // -1 where the shape cannot cross
    // The crossings are kept as offsets from the origin, the shared edge's
    // crossing for a pair. A wide node, whose offsets would not fit, keeps
    // them in ShapePreprocess::wideCrossings instead.
    int32_t originX = 0, originY = 0;
    int16_t dx[4] = {0, 0, 0, 0};
    int16_t dy[4] = {0, 0, 0, 0};
    // Bit in * 4 + out: the shape may leave by port out having come in by
    // port in, within a face or through the shared edge's crossing, to
    // another node.
    uint16_t exits = 0;
    // Bit in * 4 + out, ports of different faces: the straight line between
    // their crossings passes the shared edge's free stretch.
    uint16_t direct = 0;
    uint8_t arrival = 0;   // two bits a port: the port reached across it
    uint8_t viaShared = 0; // bit p: port p and the shared edge's crossing are joined
    uint8_t flags = 0;
    static constexpr uint8_t kPair = 1;
    // A corner of an obstacle lies in the node: a step there is an iteration.
    static constexpr uint8_t kBend = 2;
    static constexpr uint8_t kWide = 4;

    bool Pair() const { return (flags & kPair) != 0; }
    bool Bend() const { return (flags & kBend) != 0; }
    bool Wide() const { return (flags & kWide) != 0; }
    int Arrival(int port) const { return (arrival >> (2 * port)) & 3; }
    // The face (0 or 1) a port belongs to.
    int FaceOf(int port) const { return Pair() ? port >> 1 : 0; }
    int Ports() const { return Pair() ? 4 : 3; }
};
static_assert(sizeof(SearchNode) == 64);

// The crossings of a wide node.
struct WideCrossings
{
    int32_t node = 0;
    int32_t x[4] = {0, 0, 0, 0};
    int32_t y[4] = {0, 0, 0, 0};
};

// The faces of a node and the edge of each port, read only to set out the corridor found.
struct SearchNodeFaces
{
    int32_t face[2] = {-1, -1};
    int8_t edge[4] = {-1, -1, -1, -1};
    int8_t sharedEdge[2] = {-1, -1}; // per face, -1 for a face alone
};

// Everything worked out for one shape.
struct ShapePreprocess
{
    std::vector<Point> outline;
    bool collisionReady = false;
    ConvexSet obstacles;
    bool pathReady = false;
    std::vector<Crossing> crossings;  // face * 3 + edge
    // Per face, bit (a + b - 1) when a path may cross between edges a and b:
    // bit 0 edges 0-1, bit 1 edges 0-2, bit 2 edges 1-2.
    std::vector<uint8_t> transitions;
    // Made from the crossings and transitions whenever they change.
    std::vector<SearchNode> searchNodes;
    // The search's state of each node, small so that the many nodes it looks
    // at stay in cache: the cost to reach it, and its tag (the search's stamp
    // above bit 8, bit 0 set once closed, bits 1-3 the entry port, 4 for the
    // start). A node is reached at the crossing of its entry port, so the
    // point itself is not kept. Valid where the stamp is the current search's.
    struct Mark
    {
        float cost = 0;
        uint32_t tag = 0;
    };
    std::vector<Mark> searchMarks;
    // Per node, the node left to reach it (-1 for the start) and the port crossed from there.
    std::vector<std::pair<int32_t, int32_t>> searchParents;
    std::vector<WideCrossings> wideCrossings; // by node
    std::vector<SearchNodeFaces> searchNodeFaces;
    std::vector<int32_t> searchNodeOf; // per face, its node
};

// What obstructs one query: the shape's fixed obstacles and the grown agents of a context.
struct Blockers
{
    const ConvexSet* fixed = nullptr;
    ConvexSet moving;

    bool PointBlocked(const Point& p) const
    {
        return fixed->ContainsStrictly(p) || (moving.Count() != 0 && moving.ContainsStrictly(p));
    }
    bool FirstBlocking(const Point& a, const Point& b, std::vector<Point>& polygon) const;
    bool SegmentBlocked(double ax, double ay, double bx, double by) const
    {
        return fixed->SegmentBlocked(ax, ay, bx, by) ||
               (moving.Count() != 0 && moving.SegmentBlocked(ax, ay, bx, by));
    }
};

class Mesh final : public iMesh
{
public:
    // Null, with the reason, when the ground does not make a sound mesh.
    static Mesh* Create(ModuleEngine& engine, Ground ground, std::string& error);

    void Destroy() override;
    int32_t GetNumberOfFaces() const override { return static_cast<int32_t>(ground.faces.size()); }
    bool GetFaceCorner(int32_t face, int32_t corner, int32_t& x, int32_t& y, int32_t& z) const override;
    int32_t GetEdgeConnection(int32_t face, int32_t edge) const override;
    int32_t GetFaceOf(const PathEnginePosition& position) const override;
    int32_t GetFaceAttribute(int32_t face, int32_t attribute) const override;
    PathEnginePosition PositionFor3DPoint(const int32_t point[3]) const override;
    PathEnginePosition PositionNear3DPoint(const int32_t point[3], int32_t horizontalRange,
                                           int32_t verticalRange) const override;
    int32_t HeightAtPosition(const PathEnginePosition& position) const override;
    void BurnContextIntoMesh(iCollisionContext* context) override;
    bool SaveGround(const char* format, bool includeMapping, iOutputStream* stream) const override;
    void SetTerrainCallback(int32_t section, iTerrainCallback* callback) override;
    void GenerateCollisionPreprocessFor(iShape* shape) override;
    void SaveCollisionPreprocessFor(iShape* shape, iOutputStream* stream) override;
    bool LoadCollisionPreprocessFor(iShape* shape, const char* data, uint32_t size) override;
    void GeneratePathfindPreprocessFor(iShape* shape) override;
    void SavePathfindPreprocessFor(iShape* shape, iOutputStream* stream) override;
    bool LoadPathfindPreprocessFor(iShape* shape, const char* data, uint32_t size) override;
    iAgent* PlaceAgent(iShape* shape, const PathEnginePosition& position) override;
    iCollisionContext* NewContext() override;
    bool TestPointCollision(iShape* shape, iCollisionContext* context, const PathEnginePosition& position) override;
    bool TestLineCollision(iShape* shape, iCollisionContext* context, const PathEnginePosition& from,
                           const PathEnginePosition& to) override;
    bool TestLineCollisionXY(iShape* shape, iCollisionContext* context, const PathEnginePosition& from, int32_t x,
                             int32_t y) override;
    PathEnginePosition FindClosestUnobstructedPosition(iShape* shape, iCollisionContext* context,
                                                       const PathEnginePosition& position,
                                                       int32_t maximumDistance) override;
    iPath* FindShortestPath(iShape* shape, iCollisionContext* context, const PathEnginePosition& from,
                            const PathEnginePosition& to, iQueryCallback* callback) override;
    iPath* GenerateCurvedPath(iShape* shape, iPath* basePath, iCollisionContext* context, int32_t startVectorX,
                              int32_t startVectorY, int32_t sectionLength, float turnRatio1,
                              float turnRatio2) override;
    PathEnginePosition PositionForOutline(int32_t section, int32_t x, int32_t y, int32_t pointCount,
                                          const int32_t* coordinates) const override;

    // For the objects made on the mesh.
    bool FaceContains(int32_t face, int64_t x, int64_t y) const;
    bool PositionIsOnMesh(const PathEnginePosition& position) const;
    // The face holding x, y, preferring the one whose surface is nearest `height`; -1 when none.
    int32_t LocatePoint(int64_t x, int64_t y, double height) const;
    // Looks at `near` and its neighbours before searching everywhere.
    int32_t LocatePointNear(int64_t x, int64_t y, int32_t near) const;
    double SurfaceHeight(int32_t face, double x, double y) const;
    bool MakeBlockers(const Shape& shape, iCollisionContext* context, const Agent* except, Blockers& blockers);
    void Forget(Agent* agent) { agents.erase(agent); }
    void Forget(Context* context) { contexts.erase(context); }
    void Forget(Path* path) { paths.erase(path); }
    ModuleEngine& Engine() const { return engine; }

private:
    Mesh(ModuleEngine& engine, Ground ground);
    ~Mesh();

    void IndexFaces();
    // Marks the faces at a corner of an obstacle: where the ground's edge turns
    // round one, or where an outline burnt in has a corner.
    void MarkBendFaces();
    uint32_t Fingerprint() const;
    ShapePreprocess& PreprocessFor(const Shape& shape);
    ShapePreprocess& CollisionFor(const Shape& shape);
    ShapePreprocess& PathFor(const Shape& shape);
    void BuildCollision(ShapePreprocess& data);
    void BuildPaths(ShapePreprocess& data);
    void BuildSearchNodes(ShapePreprocess& data) const;
    void ForgetPreprocess() { preprocess.clear(); }
    bool SegmentFree(const Blockers& blockers, const Point& a, const Point& b) const
    {
        return !blockers.SegmentBlocked(static_cast<double>(a.x), static_cast<double>(a.y),
                                        static_cast<double>(b.x), static_cast<double>(b.y));
    }
    std::vector<PathEnginePosition> Smooth(const Blockers& blockers, const std::vector<PathEnginePosition>& chain);
    // Obstacles met one inside the other, at most, while going round one leg.
    static constexpr int kDetourDepth = 4;
    // Appends a free way from a to b (b included, a not): the leg itself, or a
    // way round the obstacles in it. False when none is found within `depth` detours.
    bool Detour(const Blockers& blockers, const PathEnginePosition& a, const PathEnginePosition& b, int depth,
                std::vector<PathEnginePosition>& out) const;
    // The faces from the start's to the goal's; the ways (free legs, ends included) from the
    // start to the crossing of each of its face's edges and from the last crossing to the goal.
    struct Corridor
    {
        std::vector<int32_t> faces;
        std::vector<int8_t> exits; // the edge of faces[i] crossed into faces[i + 1]
        std::vector<PathEnginePosition> startWays[3];
        std::vector<PathEnginePosition> goalWay;
    };
    bool SearchFaces(ShapePreprocess& data, const Blockers& blockers, const PathEnginePosition& from,
                     const PathEnginePosition& to, iQueryCallback* callback, Corridor& corridor, bool& aborted);
    Shape* AsShape(iShape* shape) const;
    void ReportError(const char* description) const;

    ModuleEngine& engine;
    Ground ground;
    std::vector<iTerrainCallback*> terrainCallbacks; // by section
    // Surface planes z = a x + b y + c, one per face.
    std::vector<double> planes;
    // Faces by bucket, as in ConvexSet.
    int64_t originX = 0, originY = 0, bucketSize = 256, columns = 0, rows = 0;
    std::vector<uint32_t> bucketStart;
    std::vector<int32_t> bucketFaces;
    // Per face, 1 when MarkBendFaces found a corner in it.
    std::vector<uint8_t> bendFaces;

    std::vector<std::unique_ptr<ShapePreprocess>> preprocess;
    std::unordered_set<Agent*> agents;
    std::unordered_set<Context*> contexts;
    std::unordered_set<Path*> paths;

    struct HeapItem
    {
        uint32_t key; // the bits of the cost to the goal through the node
        int32_t node; // or the node count for the goal
    };
    static uint32_t KeyOf(float cost) { return std::bit_cast<uint32_t>(cost); }
    // Kept between searches, so a query allocates no heap of its own.
    std::vector<HeapItem> searchHeap;
    std::vector<Box> searchMovingBoxes;
    // Stamps fill the bits of a node's tag above its flags.
    static constexpr uint32_t kStampLimit = uint32_t(1) << 24;
    uint32_t searchStamp = 0;
};

} // namespace GAME::PathModule
