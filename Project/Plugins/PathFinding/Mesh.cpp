/*
 * Answers position, height and collision queries on a triangulated ground and prepares, per shape
 * outline, the tables a path search runs on. Create checks the ground and the constructor then
 * fits face planes, fills a bucket grid and marks the faces where a way may bend, in that order.
 * Shape data is made on demand in a chain: PreprocessFor finds the entry, CollisionFor adds grown
 * obstacles, PathFor adds crossings, transitions and search nodes. Burning a context changes the
 * ground, so ForgetPreprocess follows it. Agents, contexts and paths made here are registered with
 * the mesh, and Destroy deletes those still registered.
 */
#include "Mesh.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

#include "ModuleEngine.h"
#include "Preprocess.h"

namespace GAME::PathModule {

namespace {

// Coordinates stay well inside 32 bits so that every product fits 64.
constexpr int64_t kCoordinateLimit = int64_t(1) << 28;
// Funnel corners keep this far (library units) from the edge of a free stretch,
// so that rounding them to whole units does not put them on an obstacle.
constexpr double kCornerMargin = 2.0;

// Gives each unordered pair of a face's edges its own bit: edges 0 and 1 give 1, 0 and 2 give 2, 1
// and 2 give 4. The two edges must differ; the order does not matter.
int PairBit(int edgeA, int edgeB)
{
    return 1 << (edgeA + edgeB - 1);
}

// Whether the segments p -> q and a -> b meet, ends included.
bool SegmentsMeet(double px, double py, double qx, double qy, double ax, double ay, double bx, double by)
{
    auto side = [](double ax, double ay, double bx, double by, double cx, double cy) {
        return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    };
    // Each value's sign tells on which side of one segment an end of the other lies. The segments
    // meet when the ends of each lie on opposite sides of the other, and a zero, an end on the
    // line, counts for both sides.
    const double p = side(ax, ay, bx, by, px, py), q = side(ax, ay, bx, by, qx, qy);
    const double a = side(px, py, qx, qy, ax, ay), b = side(px, py, qx, qy, bx, by);
    return ((p <= 0 && q >= 0) || (p >= 0 && q <= 0)) && ((a <= 0 && b >= 0) || (a >= 0 && b <= 0));
}

// Hands a whole byte string to an output stream in one call, and does nothing when the stream is
// null.
struct Stream
{
    iOutputStream* stream;
    void Put(const std::string& bytes) const
    {
        if (stream)
            stream->Put(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
};

} // namespace

// Checks everything the later code relies on before a Mesh exists: coordinates in range, faces
// clockwise seen from above with area, edge connections that agree from both sides, and burnt
// outlines that are real hulls. On failure it returns null with the reason in error; on success
// the caller gets a mesh that is ended through Destroy.
Mesh* Mesh::Create(ModuleEngine& engine, Ground ground, std::string& error)
{
    if (ground.faces.empty())
    {
        error = "no faces";
        return nullptr;
    }
    // With coordinates up to 2^28, differences reach 2^29 and their products 2^58, so Cross cannot
    // overflow 64 bits. The check comes first because the face loop below already calls Cross on
    // these vertices.
    for (const Vertex& v : ground.vertices)
        if (std::llabs(v.x) > kCoordinateLimit || std::llabs(v.y) > kCoordinateLimit ||
            std::llabs(v.z) > kCoordinateLimit)
        {
            error = "a vertex lies too far out";
            return nullptr;
        }
    const int32_t faceCount = static_cast<int32_t>(ground.faces.size());
    for (int32_t f = 0; f < faceCount; ++f)
    {
        const Face& face = ground.faces[f];
        Point corners[3];
        for (int k = 0; k < 3; ++k)
        {
            if (face.vertex[k] < 0 || static_cast<size_t>(face.vertex[k]) >= ground.vertices.size())
            {
                error = "face " + std::to_string(f) + " names a vertex that does not exist";
                return nullptr;
            }
            corners[k] = {ground.vertices[face.vertex[k]].x, ground.vertices[face.vertex[k]].y};
        }
        // Faces must run clockwise, which makes Cross negative. FaceContains depends on this sign,
        // and the plane fit in the constructor divides by the same quantity, so zero area has to
        // be refused here.
        if (Cross(corners[0], corners[1], corners[2]) >= 0)
        {
            error = "face " + std::to_string(f) + " has no area or runs counter-clockwise seen from above";
            return nullptr;
        }
        for (int k = 0; k < 3; ++k)
        {
            const int32_t other = face.connection[k];
            if (other == -1)
                continue;
            // A connection must name another existing face; a face may not connect to itself. The
            // -1 of an outer edge was passed over above.
            bool matched = other >= 0 && other < faceCount && other != f;
            if (matched)
            {
                matched = false;
                const Face& back = ground.faces[other];
                for (int j = 0; j < 3; ++j)
                {
                    // The other face may come later in the list and not have been checked yet, so
                    // its vertex numbers are tested before they are used as indices.
                    if (back.connection[j] != f || back.vertex[j] < 0 || back.vertex[(j + 1) % 3] < 0 ||
                        static_cast<size_t>(back.vertex[j]) >= ground.vertices.size() ||
                        static_cast<size_t>(back.vertex[(j + 1) % 3]) >= ground.vertices.size())
                        continue;
                    const Vertex& s = ground.vertices[back.vertex[j]];
                    const Vertex& e = ground.vertices[back.vertex[(j + 1) % 3]];
                    // Two clockwise faces run their common edge in opposite directions, so the
                    // other face's start must be this edge's end. Points are compared by x and y,
                    // not by vertex number, so faces with separate copies of a vertex may still
                    // connect.
                    if (s.x == corners[(k + 1) % 3].x && s.y == corners[(k + 1) % 3].y && e.x == corners[k].x &&
                        e.y == corners[k].y)
                        matched = true;
                }
            }
            if (!matched)
            {
                error = "edge " + std::to_string(k) + " of face " + std::to_string(f) +
                        " does not meet a face that connects back";
                return nullptr;
            }
        }
    }
    for (std::vector<Point>& outline : ground.burnt)
    {
        for (const Point& p : outline)
            if (std::llabs(p.x) > kCoordinateLimit || std::llabs(p.y) > kCoordinateLimit)
            {
                error = "a burnt outline lies too far out";
                return nullptr;
            }
        // The hull replaces the outline in the ground itself, so later code can take every burnt
        // outline as convex and counter-clockwise.
        outline = ConvexHull(outline);
        if (outline.size() < 3)
        {
            error = "a burnt outline has no area";
            return nullptr;
        }
    }
    return new Mesh(engine, std::move(ground));
}

Mesh::Mesh(ModuleEngine& engine, Ground groundIn) : engine(engine), ground(std::move(groundIn))
{
    // Three doubles per face, p, q and r at face * 3, giving the height as p * x + q * y + r.
    planes.resize(ground.faces.size() * 3);
    for (size_t f = 0; f < ground.faces.size(); ++f)
    {
        const Vertex& a = ground.vertices[ground.faces[f].vertex[0]];
        const Vertex& b = ground.vertices[ground.faces[f].vertex[1]];
        const Vertex& c = ground.vertices[ground.faces[f].vertex[2]];
        // Solve z = px + qy + r through the three corners.
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        // Twice the face's signed area in the plane. Create has refused faces where it is zero, so
        // the divisions below are defined.
        const double determinant = ux * vy - uy * vx;
        const double p = (uz * vy - uy * vz) / determinant;
        const double q = (ux * vz - uz * vx) / determinant;
        planes[f * 3] = p;
        planes[f * 3 + 1] = q;
        planes[f * 3 + 2] = a.z - p * a.x - q * a.y;
    }
    // The grid must come first: MarkBendFaces looks up burnt outline corners through the buckets.
    IndexFaces();
    MarkBendFaces();
}

Mesh::~Mesh() = default;

// Deletes what is still registered and then the mesh itself, so no pointer to any of it may be
// used afterwards. The loops run over copies of the sets, so an object that takes itself out of
// its set while being deleted does not upset the iteration. Contexts go before agents, since they
// hold agent pointers.
void Mesh::Destroy()
{
    for (Path* path : std::unordered_set<Path*>(paths))
        delete path;
    for (Context* context : std::unordered_set<Context*>(contexts))
        delete context;
    for (Agent* agent : std::unordered_set<Agent*>(agents))
        delete agent;
    engine.Forget(this);
    delete this;
}

// Builds the grid by a counting sort: count the faces per bucket, turn the counts into start
// offsets, then drop the face numbers into place. A face is listed in every bucket its bounding
// box touches, so the bucket of a point holds every face that contains the point.
void Mesh::IndexFaces()
{
    Box all{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    double area = 0;
    for (const Face& face : ground.faces)
    {
        Point corners[3];
        for (int k = 0; k < 3; ++k)
            corners[k] = {ground.vertices[face.vertex[k]].x, ground.vertices[face.vertex[k]].y};
        const Box box = BoundsOf(corners, 3);
        all.minX = std::min(all.minX, box.minX);
        all.minY = std::min(all.minY, box.minY);
        all.maxX = std::max(all.maxX, box.maxX);
        all.maxY = std::max(all.maxY, box.maxY);
        // The sum of the box areas sets the bucket size below, which is twice the square root of
        // the mean and at least 16. Boxes averaging 10000 square units give buckets 200 wide.
        area += static_cast<double>(box.maxX - box.minX + 1) * static_cast<double>(box.maxY - box.minY + 1);
    }
    originX = all.minX;
    originY = all.minY;
    // A bucket about the size of a few faces.
    bucketSize = std::max<int64_t>(16, static_cast<int64_t>(2 * std::sqrt(area / ground.faces.size())));
    // Keeps a large ground with tiny faces from asking for a huge grid: the size doubles until the
    // whole columns times the whole rows come to 4000000 or less.
    while ((all.maxX - all.minX) / bucketSize * ((all.maxY - all.minY) / bucketSize) > 4000000)
        bucketSize *= 2;
    columns = (all.maxX - all.minX) / bucketSize + 1;
    rows = (all.maxY - all.minY) / bucketSize + 1;
    std::vector<uint32_t> counts(static_cast<size_t>(columns * rows) + 1, 0);
    auto forBuckets = [&](const Face& face, auto&& visit) {
        Point corners[3];
        for (int k = 0; k < 3; ++k)
            corners[k] = {ground.vertices[face.vertex[k]].x, ground.vertices[face.vertex[k]].y};
        const Box box = BoundsOf(corners, 3);
        // Both ends are included, so a face whose border lies exactly on a bucket boundary is
        // found from either side. The differences are not negative because the origin is the
        // smallest corner, so the division rounds down.
        for (int64_t row = (box.minY - originY) / bucketSize; row <= (box.maxY - originY) / bucketSize; ++row)
            for (int64_t column = (box.minX - originX) / bucketSize; column <= (box.maxX - originX) / bucketSize;
                 ++column)
                visit(static_cast<size_t>(row * columns + column));
    };
    // Counting one place further on makes the running sum give starts. Buckets with 2 and 1 faces
    // are counted as 0, 2, 1 and sum to 0, 2, 3: bucket 0 owns entries 0 and 1, bucket 1 owns
    // entry 2.
    for (const Face& face : ground.faces)
        forBuckets(face, [&](size_t bucket) { ++counts[bucket + 1]; });
    for (size_t i = 1; i < counts.size(); ++i)
        counts[i] += counts[i - 1];
    // The starts are copied before the fill, because the loop below uses counts as write positions
    // and moves them on.
    bucketStart = counts;
    bucketFaces.resize(counts.back());
    // Faces go in by rising number, so each bucket's list is sorted. LocatePoint's choice between
    // equal heights rests on that.
    for (int32_t f = 0; f < static_cast<int32_t>(ground.faces.size()); ++f)
        forBuckets(ground.faces[f], [&](size_t bucket) { bucketFaces[counts[bucket]++] = f; });
}

// Sets a flag for each face that touches a point where a shortest way can turn: a corner the
// ground wraps round, or a corner of a burnt outline. BuildSearchNodes copies the flags into its
// nodes. It starts from zero, so it can run again after the burnt outlines change.
void Mesh::MarkBendFaces()
{
    const size_t faceCount = ground.faces.size();
    bendFaces.assign(faceCount, 0);
    // Each face's angle at each corner; corners meet where their points are one.
    struct CornerAngle
    {
        int32_t x, y, z, face;
        double angle;
    };
    std::vector<CornerAngle> angles;
    angles.reserve(faceCount * 3);
    for (size_t f = 0; f < faceCount; ++f)
        for (int k = 0; k < 3; ++k)
        {
            const Vertex& at = ground.vertices[ground.faces[f].vertex[k]];
            const Vertex& next = ground.vertices[ground.faces[f].vertex[(k + 1) % 3]];
            const Vertex& previous = ground.vertices[ground.faces[f].vertex[(k + 2) % 3]];
            const double ux = next.x - at.x, uy = next.y - at.y, vx = previous.x - at.x, vy = previous.y - at.y;
            // The angle is measured in the plane, without height. The absolute cross product makes
            // it independent of the winding, between 0 and a half turn.
            angles.push_back({at.x, at.y, at.z, static_cast<int32_t>(f),
                              std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy)});
        }
    // Sorting brings equal points together, including height, so a bridge's corner is not mixed
    // with the ground below it. Equal coordinates count as one corner even under different vertex
    // numbers.
    std::sort(angles.begin(), angles.end(), [](const CornerAngle& a, const CornerAngle& b) {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    });
    // Inside the ground the angles round a point make a full turn; on its
    // edge, more than a half turn means the ground wraps round an obstacle's
    // corner there, where a shortest way may bend.
    constexpr double kPi = 3.14159265358979323846, kSlack = 1e-9;
    for (size_t first = 0; first < angles.size();)
    {
        size_t end = first;
        double sum = 0;
        while (end < angles.size() && angles[end].x == angles[first].x && angles[end].y == angles[first].y &&
               angles[end].z == angles[first].z)
            sum += angles[end++].angle;
        // Three square corners meeting at a point sum to 270 degrees and are marked. A straight
        // outer edge gives 180, an outward corner 90 and an inner point 360, none of which can
        // bend a way. The slack absorbs rounding in the sums.
        if (sum > kPi + kSlack && sum < 2 * kPi - kSlack)
            for (size_t i = first; i < end; ++i)
                bendFaces[angles[i].face] = 1;
        first = end;
    }
    // Every corner of an outline burnt in is one too.
    for (const std::vector<Point>& outline : ground.burnt)
        for (const Point& p : outline)
        {
            if (p.x < originX || p.y < originY)
                continue;
            const int64_t column = (p.x - originX) / bucketSize, row = (p.y - originY) / bucketSize;
            if (column >= columns || row >= rows)
                continue;
            const size_t bucket = static_cast<size_t>(row * columns + column);
            // A corner on a shared edge lies in both faces, so the loop does not stop at the first
            // hit but marks each face that contains it.
            for (uint32_t i = bucketStart[bucket]; i < bucketStart[bucket + 1]; ++i)
                if (FaceContains(bucketFaces[i], p.x, p.y))
                    bendFaces[bucketFaces[i]] = 1;
        }
}

// Serialises the whole ground on every call and takes a checksum of the bytes. The save and load
// methods pass it along with preprocess data to tie that data to this ground, so the cost grows
// with the mesh.
uint32_t Mesh::Fingerprint() const
{
    ByteWriter writer;
    WriteGround(ground, writer);
    return Checksum(writer.Data().data(), writer.Data().size());
}

// Tests x and y against the three edges; inside is to the right of each because faces run
// clockwise. The border counts as inside, so a point on a shared edge is in both faces. The face
// number is not checked here.
bool Mesh::FaceContains(int32_t face, int64_t x, int64_t y) const
{
    const Face& f = ground.faces[face];
    const Point p{x, y};
    for (int k = 0; k < 3; ++k)
    {
        const Vertex& a = ground.vertices[f.vertex[k]];
        const Vertex& b = ground.vertices[f.vertex[(k + 1) % 3]];
        if (Cross({a.x, a.y}, {b.x, b.y}, p) > 0)
            return false;
    }
    return true;
}

// Height plays no part: the cell must exist and its face must cover x and y. The range test has to
// come first since FaceContains indexes with the cell unchecked.
bool Mesh::PositionIsOnMesh(const PathEnginePosition& position) const
{
    return position.cell >= 0 && position.cell < GetNumberOfFaces() &&
           FaceContains(position.cell, position.x, position.y);
}

// The terrain callback of the face's section answers when there is one, otherwise the face's
// plane. The point need not lie in the face; the plane simply carries on beyond it, which
// LocatePointNear uses. The face number must be valid.
double Mesh::SurfaceHeight(int32_t face, double x, double y) const
{
    const int32_t section = ground.faces[face].section;
    if (section >= 0 && static_cast<size_t>(section) < terrainCallbacks.size() && terrainCallbacks[section])
    {
        // The floor keeps the fraction between 0 and 1 for negative coordinates as well: -2.25
        // becomes -3 and 0.75. Only when both coordinates are whole is the simpler call used.
        const double fx = std::floor(x), fy = std::floor(y);
        if (fx == x && fy == y)
            return terrainCallbacks[section]->GetHeightAt(static_cast<int32_t>(fx), static_cast<int32_t>(fy));
        return terrainCallbacks[section]->GetHeightAtWithPrecision(static_cast<int32_t>(fx), static_cast<int32_t>(fy),
                                                                   static_cast<float>(x - fx),
                                                                   static_cast<float>(y - fy));
    }
    return planes[face * 3] * x + planes[face * 3 + 1] * y + planes[face * 3 + 2];
}

// Finds the face over x, y whose surface is nearest to the given height, which tells stacked
// floors apart, or -1 when no face covers the point.
int32_t Mesh::LocatePoint(int64_t x, int64_t y, double height) const
{
    // This cannot be left to the column test: division rounds toward zero, so a point 5 units left
    // of the origin would land in column 0.
    if (x < originX || y < originY)
        return -1;
    const int64_t column = (x - originX) / bucketSize, row = (y - originY) / bucketSize;
    if (column >= columns || row >= rows)
        return -1;
    const size_t bucket = static_cast<size_t>(row * columns + column);
    int32_t best = -1;
    double bestGap = std::numeric_limits<double>::infinity();
    for (uint32_t i = bucketStart[bucket]; i < bucketStart[bucket + 1]; ++i)
    {
        const int32_t face = bucketFaces[i];
        if (!FaceContains(face, x, y))
            continue;
        const double gap = std::fabs(SurfaceHeight(face, static_cast<double>(x), static_cast<double>(y)) - height);
        // With the strict comparison the first of several equal gaps stays, which is the lowest
        // face number. This happens on shared edges, where both faces may give the same height.
        if (gap < bestGap)
        {
            bestGap = gap;
            best = face;
        }
    }
    return best;
}

// Tries the given face, then its neighbours, and only then searches the grid. An answer from a
// neighbour is taken without comparing heights, since connected faces belong to the same surface.
int32_t Mesh::LocatePointNear(int64_t x, int64_t y, int32_t near) const
{
    if (near >= 0 && near < GetNumberOfFaces())
    {
        if (FaceContains(near, x, y))
            return near;
        for (int32_t other : ground.faces[near].connection)
            if (other >= 0 && FaceContains(other, x, y))
                return other;
        // The near face's surface, carried on to the new point, serves as the expected height, so
        // the search prefers a face on the same floor.
        return LocatePoint(x, y, SurfaceHeight(near, static_cast<double>(x), static_cast<double>(y)));
    }
    // Without a usable near face there is nothing to judge the floor by, so the surface nearest
    // height 0 is taken.
    return LocatePoint(x, y, 0);
}

// On a bad face or corner number it returns false and leaves x, y and z as they were.
bool Mesh::GetFaceCorner(int32_t face, int32_t corner, int32_t& x, int32_t& y, int32_t& z) const
{
    if (face < 0 || face >= GetNumberOfFaces() || corner < 0 || corner > 2)
        return false;
    const Vertex& v = ground.vertices[ground.faces[face].vertex[corner]];
    x = v.x;
    y = v.y;
    z = v.z;
    return true;
}

// The result -1 stands both for an outer edge and for a face or edge number out of range.
int32_t Mesh::GetEdgeConnection(int32_t face, int32_t edge) const
{
    if (face < 0 || face >= GetNumberOfFaces() || edge < 0 || edge > 2)
        return -1;
    return ground.faces[face].connection[edge];
}

// Checks only that the cell exists, not that x and y lie in it; PositionIsOnMesh does both.
int32_t Mesh::GetFaceOf(const PathEnginePosition& position) const
{
    return position.cell >= 0 && position.cell < GetNumberOfFaces() ? position.cell : -1;
}

// User data is the one attribute known here; another attribute or a bad face gives -1.
int32_t Mesh::GetFaceAttribute(int32_t face, int32_t attribute) const
{
    if (face < 0 || face >= GetNumberOfFaces() || attribute != kUserDataAttribute)
        return -1;
    return ground.faces[face].userData;
}

// Drops the point onto the ground below it. When nothing is found the result stays a default
// position.
PathEnginePosition Mesh::PositionFor3DPoint(const int32_t point[3]) const
{
    PathEnginePosition result;
    if (!point || point[0] < originX || point[1] < originY)
        return result;
    const int64_t column = (point[0] - originX) / bucketSize, row = (point[1] - originY) / bucketSize;
    if (column >= columns || row >= rows)
        return result;
    // The nearest surface at or just above the point, looking down.
    const size_t bucket = static_cast<size_t>(row * columns + column);
    double bestHeight = -std::numeric_limits<double>::infinity();
    for (uint32_t i = bucketStart[bucket]; i < bucketStart[bucket + 1]; ++i)
    {
        const int32_t face = bucketFaces[i];
        if (!FaceContains(face, point[0], point[1]))
            continue;
        const double height = SurfaceHeight(face, point[0], point[1]);
        // Takes the highest surface that is at most 2 units above the point. With floors at 0 and
        // 100, a point at height 99 lands on 100, while one at 97 falls to 0.
        if (height <= point[2] + 2.0 && height > bestHeight)
        {
            bestHeight = height;
            result = {point[0], point[1], face};
        }
    }
    return result;
}

namespace {

// The nearest point of a segment to p.
void ClosestOnSegment(double ax, double ay, double bx, double by, double px, double py, double& cx, double& cy)
{
    const double dx = bx - ax, dy = by - ay;
    const double length = dx * dx + dy * dy;
    // The share of the way from a to b where p projects; an empty segment gives 0 and so its
    // start. Clamping then turns a projection beyond an end into that end: from 0 to 10 along x, a
    // point at x = 14 gives 1.4, hence 1.
    double t = length > 0 ? ((px - ax) * dx + (py - ay) * dy) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    cx = ax + dx * t;
    cy = ay + dy * t;
}

} // namespace

// Looks for the point of the ground nearest to the given one in the plane, within a square of
// horizontalRange to each side and verticalRange up or down. Equal plane distances are settled by
// the smaller height difference, so among stacked floors the closest wins.
PathEnginePosition Mesh::PositionNear3DPoint(const int32_t point[3], int32_t horizontalRange,
                                             int32_t verticalRange) const
{
    PathEnginePosition result;
    if (!point || horizontalRange < 0 || verticalRange < 0)
        return result;
    const double px = point[0], py = point[1], pz = point[2];
    // Widened to 64 bits so that adding it to a coordinate cannot overflow.
    const int64_t range = horizontalRange;
    const int64_t firstColumn = std::max<int64_t>(0, (point[0] - range - originX) / bucketSize);
    const int64_t lastColumn = std::min<int64_t>(columns - 1, (point[0] + range - originX) / bucketSize);
    const int64_t firstRow = std::max<int64_t>(0, (point[1] - range - originY) / bucketSize);
    const int64_t lastRow = std::min<int64_t>(rows - 1, (point[1] + range - originY) / bucketSize);
    // A window wholly left of or below the grid has to leave here, because the divisions above
    // round toward zero and could make it look like column or row 0.
    if (point[0] + range < originX || point[1] + range < originY)
        return result;
    double bestDistance = std::numeric_limits<double>::infinity();
    double bestGap = 0;
    for (int64_t row = firstRow; row <= lastRow; ++row)
        for (int64_t column = firstColumn; column <= lastColumn; ++column)
        {
            const size_t bucket = static_cast<size_t>(row * columns + column);
            for (uint32_t i = bucketStart[bucket]; i < bucketStart[bucket + 1]; ++i)
            {
                const int32_t face = bucketFaces[i];
                double cx = px, cy = py;
                if (!FaceContains(face, point[0], point[1]))
                {
                    double best = std::numeric_limits<double>::infinity();
                    for (int k = 0; k < 3; ++k)
                    {
                        const Vertex& a = ground.vertices[ground.faces[face].vertex[k]];
                        const Vertex& b = ground.vertices[ground.faces[face].vertex[(k + 1) % 3]];
                        double ex, ey;
                        ClosestOnSegment(a.x, a.y, b.x, b.y, px, py, ex, ey);
                        const double d = (ex - px) * (ex - px) + (ey - py) * (ey - py);
                        if (d < best)
                        {
                            best = d;
                            cx = ex;
                            cy = ey;
                        }
                    }
                }
                if (std::fabs(cx - px) > range || std::fabs(cy - py) > range)
                    continue;
                const double gap = std::fabs(SurfaceHeight(face, cx, cy) - pz);
                if (gap > verticalRange)
                    continue;
                const double distance = (cx - px) * (cx - px) + (cy - py) * (cy - py);
                // The second half also turns away a face met again in another bucket, since its
                // distance and gap repeat exactly.
                if (distance > bestDistance || (distance == bestDistance && gap >= bestGap))
                    continue;
                // A whole point inside the face, pulled toward its middle where rounding leaves it.
                const Vertex& a = ground.vertices[ground.faces[face].vertex[0]];
                const Vertex& b = ground.vertices[ground.faces[face].vertex[1]];
                const Vertex& c = ground.vertices[ground.faces[face].vertex[2]];
                const double mx = (a.x + b.x + c.x) / 3.0, my = (a.y + b.y + c.y) / 3.0;
                // Rounding can push a border point out of a thin face, so it is moved by growing
                // shares toward the face's centroid until a whole point fits both the face and the
                // range. If even the rounded centroid fails, the face is passed over.
                for (double pull : {0.0, 0.02, 0.1, 0.3, 1.0})
                {
                    const int64_t x = std::llround(cx + (mx - cx) * pull);
                    const int64_t y = std::llround(cy + (my - cy) * pull);
                    if (FaceContains(face, x, y) && std::llabs(x - point[0]) <= range &&
                        std::llabs(y - point[1]) <= range)
                    {
                        // The distance kept is that of the exact nearest point, not of the rounded
                        // one, so faces are compared without the rounding and pull.
                        bestDistance = distance;
                        bestGap = gap;
                        result = {static_cast<int32_t>(x), static_cast<int32_t>(y), face};
                        break;
                    }
                }
            }
        }
    return result;
}

// Rounds the surface height to a whole unit, and gives 0 for a cell that does not exist.
int32_t Mesh::HeightAtPosition(const PathEnginePosition& position) const
{
    if (position.cell < 0 || position.cell >= GetNumberOfFaces())
        return 0;
    return static_cast<int32_t>(std::llround(SurfaceHeight(position.cell, position.x, position.y)));
}

// Adds the footprints of the context's agents on this mesh to the ground as lasting obstacles. The
// agents themselves stay in the context. Footprints without area are passed over, and when nothing
// was added the prepared data is kept.
void Mesh::BurnContextIntoMesh(iCollisionContext* context)
{
    if (!context)
        return;
    bool burnt = false;
    for (Agent* agent : static_cast<Context*>(context)->Agents())
        if (agent->GetMesh() == static_cast<iMesh*>(this))
        {
            std::vector<Point> outline = ConvexHull(agent->Footprint());
            if (outline.size() >= 3)
            {
                ground.burnt.push_back(std::move(outline));
                burnt = true;
            }
        }
    if (burnt)
    {
        // The faces are unchanged, so the grid stays valid; the bend flags and the shape data
        // depend on the burnt outlines and have to be renewed.
        MarkBendFaces();
        ForgetPreprocess();
    }
}

// Writes the ground in the one format known here, "tok"; another format, a null format or a null
// stream gives false. The unnamed flag has no effect.
bool Mesh::SaveGround(const char* format, bool, iOutputStream* stream) const
{
    if (!format || std::strcmp(format, "tok") != 0 || !stream)
        return false;
    ByteWriter writer;
    WriteGround(ground, writer);
    Stream{stream}.Put(writer.Data());
    return true;
}

// The table grows to hold the section, up to 1 << 20, with empty places null. Setting null returns
// a section to its face planes, as SurfaceHeight tests for it. Calls with a section out of range
// are ignored.
void Mesh::SetTerrainCallback(int32_t section, iTerrainCallback* callback)
{
    if (section < 0 || section > 1 << 20)
        return;
    if (static_cast<size_t>(section) >= terrainCallbacks.size())
        terrainCallbacks.resize(section + 1, nullptr);
    terrainCallbacks[section] = callback;
}

// An unchecked cast: the shape must really be a Shape.
Shape* Mesh::AsShape(iShape* shape) const
{
    return static_cast<Shape*>(shape);
}

void Mesh::ReportError(const char* description) const
{
    engine.ReportError("NonFatal", description);
}

// Entries are keyed by outline, so two shapes with the same points share one. Each entry sits in
// its own allocation, so references handed out stay good when the vector grows.
ShapePreprocess& Mesh::PreprocessFor(const Shape& shape)
{
    for (const std::unique_ptr<ShapePreprocess>& data : preprocess)
        if (data->outline == shape.Outline())
            return *data;
    preprocess.push_back(std::make_unique<ShapePreprocess>());
    preprocess.back()->outline = shape.Outline();
    return *preprocess.back();
}

// Builds the obstacles on first use and afterwards returns the stored ones.
ShapePreprocess& Mesh::CollisionFor(const Shape& shape)
{
    ShapePreprocess& data = PreprocessFor(shape);
    if (!data.collisionReady)
        BuildCollision(data);
    return data;
}

// Goes through CollisionFor because crossings and transitions are worked out against the
// obstacles.
ShapePreprocess& Mesh::PathFor(const Shape& shape)
{
    ShapePreprocess& data = CollisionFor(shape);
    if (!data.pathReady)
        BuildPaths(data);
    return data;
}

// Reduces the shape to a point. Its origin may not lie where the shape would overlap an obstacle,
// and that region is the obstacle plus the mirrored shape. For a square from -10 to 10 and a wall
// from (0, 0) to (100, 0), it is the rectangle from (-10, -10) to (110, 10).
void Mesh::BuildCollision(ShapePreprocess& data)
{
    // Where the shape's origin may not go: every outer edge and burnt outline
    // grown by the shape turned about the origin.
    std::vector<Point> mirrored;
    for (const Point& p : data.outline)
        mirrored.push_back({-p.x, -p.y});
    data.obstacles.Clear();
    std::vector<Point> grown;
    for (const Face& face : ground.faces)
        for (int k = 0; k < 3; ++k)
        {
            if (face.connection[k] != -1)
                continue;
            const Vertex& a = ground.vertices[face.vertex[k]];
            const Vertex& b = ground.vertices[face.vertex[(k + 1) % 3]];
            grown.clear();
            for (const Point& m : mirrored)
            {
                // The hull of the mirrored outline placed at both ends of the edge is the edge
                // grown by the shape, so no general sum is needed for a segment.
                grown.push_back({a.x + m.x, a.y + m.y});
                grown.push_back({b.x + m.x, b.y + m.y});
            }
            data.obstacles.Add(ConvexHull(grown));
        }
    for (const std::vector<Point>& outline : ground.burnt)
        data.obstacles.Add(MinkowskiSum(outline, mirrored));
    data.obstacles.Index();
    data.collisionReady = true;
    // Path data made from earlier obstacles no longer fits, so PathFor must build it again.
    data.pathReady = false;
}

// Works out, for each connected edge, one stretch and one whole point where the shape can cross,
// and then, for each face, which pairs of crossings can reach each other. The second pass needs
// the crossings of all three edges and so waits until the first is complete. Entry f * 3 + k
// belongs to edge k of face f.
void Mesh::BuildPaths(ShapePreprocess& data)
{
    const int32_t faceCount = GetNumberOfFaces();
    data.crossings.assign(static_cast<size_t>(faceCount) * 3, Crossing{});
    data.transitions.assign(faceCount, 0);
    std::vector<std::pair<double, double>> blocked;
    for (int32_t f = 0; f < faceCount; ++f)
        for (int k = 0; k < 3; ++k)
        {
            const int32_t other = ground.faces[f].connection[k];
            if (other < 0)
                continue;
            Crossing& crossing = data.crossings[f * 3 + k];
            if (other < f)
            {
                // Already worked out from the other side, which runs the edge the other way.
                for (int j = 0; j < 3; ++j)
                    if (ground.faces[other].connection[j] == f)
                    {
                        crossing = data.crossings[other * 3 + j];
                        // Running the edge backwards turns t into 1 - t, and the swap keeps t0 the
                        // smaller: 0.1 to 0.4 becomes 0.6 to 0.9.
                        std::swap(crossing.t0, crossing.t1);
                        crossing.t0 = 1 - crossing.t0;
                        crossing.t1 = 1 - crossing.t1;
                    }
                continue;
            }
            const Vertex& a = ground.vertices[ground.faces[f].vertex[k]];
            const Vertex& b = ground.vertices[ground.faces[f].vertex[(k + 1) % 3]];
            blocked.clear();
            data.obstacles.BlockedIntervals(a.x, a.y, b.x, b.y, blocked);
            // The sweep below walks the edge from 0 to 1 and needs the intervals in order of their
            // starts.
            std::sort(blocked.begin(), blocked.end());
            // The free stretch nearest the middle of the edge.
            double bestLow = 0, bestHigh = -1, bestGap = 2;
            double low = 0;
            // Rates a free stretch by its distance from the middle of the edge, 0 when it covers
            // 0.5. With 0.3 to 0.6 blocked, the stretch 0 to 0.3 has gap 0.2 and 0.6 to 1 has gap
            // 0.1, so the latter wins.
            auto offer = [&](double from, double to) {
                // Overlapping blocked intervals make a start lie before low; that is no free
                // stretch. A stretch of a single point still counts.
                if (to < from)
                    return;
                const double gap = 0.5 < from ? from - 0.5 : (0.5 > to ? 0.5 - to : 0);
                if (gap < bestGap)
                {
                    bestGap = gap;
                    bestLow = from;
                    bestHigh = to;
                }
            };
            for (const auto& [start, end] : blocked)
            {
                offer(low, start);
                // The maximum matters when one interval lies within another: after 0.1 to 0.5, the
                // interval 0.2 to 0.3 must not pull low back.
                low = std::max(low, end);
            }
            offer(low, 1.0);
            if (bestHigh < bestLow)
                continue;
            const double length = std::hypot(double(b.x - a.x), double(b.y - a.y));
            // The margin as a share of the edge: 2 units on an edge of 100 is 0.02, so a free
            // stretch 0.6 to 1 becomes 0.62 to 0.98. The length is not zero because each face has
            // area.
            const double margin = kCornerMargin / length;
            double t0 = bestLow + margin, t1 = bestHigh - margin;
            const double middle = (bestLow + bestHigh) / 2;
            // A stretch shorter than both margins together would turn inside out, so it shrinks to
            // its middle.
            if (t0 > t1)
                t0 = t1 = middle;
            // As near the middle of the edge as the stretch allows; for 0.62 to 0.98 that is 0.62.
            const double t = std::clamp(0.5, t0, t1);
            const double x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
            // A whole point for the crossing that is still free and on one of the two faces.
            bool found = false;
            // First the rounded point, then the four whole points around the exact one: low x with
            // high y, high x with low y, both low, both high. If each is blocked or off both
            // faces, the crossing stays as it was assigned at the start.
            for (int attempt = 0; attempt < 5 && !found; ++attempt)
            {
                const int64_t cx = attempt == 0 ? std::llround(x) : (attempt & 1 ? std::floor(x) : std::ceil(x));
                const int64_t cy = attempt == 0 ? std::llround(y) : (attempt & 2 ? std::floor(y) : std::ceil(y));
                if (data.obstacles.ContainsStrictly({cx, cy}))
                    continue;
                // The rounded point may fall on either side of the edge, so the crossing records
                // which face it is in; Detour receives that cell below.
                const int32_t cell = FaceContains(f, cx, cy) ? f : (FaceContains(other, cx, cy) ? other : -1);
                if (cell < 0)
                    continue;
                crossing = {static_cast<int32_t>(cx), static_cast<int32_t>(cy), cell, static_cast<float>(t0),
                            static_cast<float>(t1), 1};
                found = true;
            }
        }
    for (int32_t f = 0; f < faceCount; ++f)
        for (int i = 0; i < 3; ++i)
        {
            const int j = (i + 1) % 3;
            const Crossing& first = data.crossings[f * 3 + i];
            const Crossing& second = data.crossings[f * 3 + j];
            // A pair can be joined only when both edges can be crossed.
            if (!first.open || !second.open)
                continue;
            // Straight across, or round the corners grown into the face: a
            // face beside a wall's end is crossed round the end.
            bool passable = !data.obstacles.SegmentBlocked(first.x, first.y, second.x, second.y);
            if (!passable)
            {
                // Only the fixed obstacles count here, as the result is kept for the shape and
                // used whatever agents a query brings.
                Blockers fixed;
                fixed.fixed = &data.obstacles;
                std::vector<PathEnginePosition> way;
                passable = Detour(fixed, {first.x, first.y, first.cell}, {second.x, second.y, second.cell},
                                  kDetourDepth, way);
            }
            if (passable)
                data.transitions[f] |= static_cast<uint8_t>(PairBit(i, j));
        }
    // The nodes are made from the crossings and transitions, so this comes after both passes and
    // before the data is declared ready.
    BuildSearchNodes(data);
    data.pathReady = true;
}

// Packs the faces into the nodes of the path search. Two faces that share their longest open edge
// become one node, which saves the search a step. Each node has ports, its edges to other faces:
// three for a face alone, four for a pair, with ports 0 and 1 on the first face and 2 and 3 on the
// second. It needs crossings, transitions and bend flags to be filled.
void Mesh::BuildSearchNodes(ShapePreprocess& data) const
{
    const int32_t faceCount = GetNumberOfFaces();
    // Per face and edge, the face across it where the shape can cross, and that face's edge back.
    std::vector<std::array<int32_t, 3>> across(static_cast<size_t>(faceCount), {-1, -1, -1});
    std::vector<std::array<int8_t, 3>> back(static_cast<size_t>(faceCount), {0, 0, 0});
    for (int32_t f = 0; f < faceCount; ++f)
        for (int k = 0; k < 3; ++k)
        {
            const int32_t other = ground.faces[f].connection[k];
            if (other < 0 || !data.crossings[static_cast<size_t>(f) * 3 + k].open)
                continue;
            across[f][k] = other;
            for (int j = 0; j < 3; ++j)
                if (ground.faces[other].connection[j] == f)
                    back[f][k] = static_cast<int8_t>(j);
        }
    // Pairs: faces whose longest open edges are one and the same.
    auto edgeLength = [&](int32_t f, int k) {
        const Vertex& a = ground.vertices[ground.faces[f].vertex[k]];
        const Vertex& b = ground.vertices[ground.faces[f].vertex[(k + 1) % 3]];
        return std::hypot(double(b.x - a.x), double(b.y - a.y));
    };
    // The longest edge the shape can cross, or -1 when there is none; of equal lengths the lower
    // edge number stays.
    auto longestOpen = [&](int32_t f) {
        int best = -1;
        for (int k = 0; k < 3; ++k)
            if (across[f][k] >= 0 && (best < 0 || edgeLength(f, k) > edgeLength(f, best)))
                best = k;
        return best;
    };
    std::vector<int32_t> partner(static_cast<size_t>(faceCount), -1);
    std::vector<int8_t> sharedEdge(static_cast<size_t>(faceCount), -1);
    for (int32_t f = 0; f < faceCount; ++f)
    {
        const int k = longestOpen(f);
        if (partner[f] >= 0 || k < 0)
            continue;
        const int32_t other = across[f][k];
        // Both faces must choose the same edge, and neither may be taken. If the other face has a
        // longer open edge elsewhere, this one is not paired with it.
        if (partner[other] >= 0 || longestOpen(other) != back[f][k])
            continue;
        partner[f] = other;
        partner[other] = f;
        sharedEdge[f] = static_cast<int8_t>(k);
        sharedEdge[other] = back[f][k];
    }
    // Nodes numbered densely: a face alone, or a pair at its lower face.
    data.searchNodeOf.assign(static_cast<size_t>(faceCount), -1);
    data.searchNodeFaces.clear();
    for (int32_t f = 0; f < faceCount; ++f)
    {
        // The lower face of the pair came earlier in this loop and already made the node, so the
        // upper one only takes over its number.
        if (partner[f] >= 0 && partner[f] < f)
        {
            data.searchNodeOf[f] = data.searchNodeOf[partner[f]];
            continue;
        }
        data.searchNodeOf[f] = static_cast<int32_t>(data.searchNodeFaces.size());
        SearchNodeFaces node;
        node.face[0] = f;
        node.face[1] = partner[f];
        int port = 0;
        for (int side = 0; side < (partner[f] >= 0 ? 2 : 1); ++side)
        {
            const int32_t face = node.face[side];
            node.sharedEdge[side] = sharedEdge[face];
            // A face alone has shared edge -1, so all three edges become ports; in a pair the
            // shared edge is left out and each face gives two.
            for (int k = 0; k < 3; ++k)
                if (k != sharedEdge[face])
                    node.edge[port++] = static_cast<int8_t>(k);
        }
        data.searchNodeFaces.push_back(node);
    }
    // The port an edge has in its face's node. The second face's ports begin at 2. Within a face,
    // the first port is compared, then the second, and what is left is the third port of a face
    // alone.
    auto portOf = [&](int32_t face, int edge) {
        const SearchNodeFaces& node = data.searchNodeFaces[data.searchNodeOf[face]];
        const int first = node.face[0] == face ? 0 : 2;
        return node.edge[first] == edge ? first : first + 1 + (node.edge[first + 1] != edge);
    };
    data.searchNodes.assign(data.searchNodeFaces.size(), SearchNode{});
    data.searchMarks.assign(data.searchNodeFaces.size(), ShapePreprocess::Mark{});
    data.searchParents.assign(data.searchNodeFaces.size(), {-1, 0});
    data.wideCrossings.clear();
    for (size_t n = 0; n < data.searchNodeFaces.size(); ++n)
    {
        const SearchNodeFaces& node = data.searchNodeFaces[n];
        SearchNode& search = data.searchNodes[n];
        const bool pair = node.face[1] >= 0;
        search.flags = static_cast<uint8_t>((pair ? SearchNode::kPair : 0) |
                                            (bendFaces[node.face[0]] || (pair && bendFaces[node.face[1]])
                                                 ? SearchNode::kBend
                                                 : 0));
        const int ports = pair ? 4 : 3;
        WideCrossings crossings;
        crossings.node = static_cast<int32_t>(n);
        for (int p = 0; p < ports; ++p)
        {
            const int side = pair ? p >> 1 : 0;
            const int32_t face = node.face[side];
            const int k = node.edge[p];
            const Crossing& crossing = data.crossings[static_cast<size_t>(face) * 3 + k];
            crossings.x[p] = crossing.x;
            crossings.y[p] = crossing.y;
            if (across[face][k] >= 0)
            {
                search.next[p] = data.searchNodeOf[across[face][k]];
                // Two bits per port tell by which port of the neighbour one arrives. Leaving by
                // port 2 and arriving at port 3 sets 3 << 4, which is 48.
                search.arrival |= static_cast<uint8_t>(portOf(across[face][k], back[face][k]) << (2 * p));
            }
            // Bit p is set when port p and the shared edge can reach each other inside p's own
            // face.
            if (pair && (data.transitions[face] & PairBit(k, node.sharedEdge[side])))
                search.viaShared |= static_cast<uint8_t>(1 << p);
        }
        for (int p = 0; p < ports; ++p)
            for (int q = 0; q < ports; ++q)
            {
                if (q == p)
                    continue;
                const int side = pair ? p >> 1 : 0;
                // Ports on one face depend on that face's transition. Ports on different faces
                // need both halves, from p to the shared edge and from there to q.
                const bool open =
                    (pair ? q >> 1 : 0) == side
                        ? data.transitions[node.face[side]] & PairBit(node.edge[p], node.edge[q])
                        : (search.viaShared >> p) & (search.viaShared >> q) & 1;
                // Bit p * 4 + q stands for entering by p and leaving by q, so entering by 1 and
                // leaving by 2 is bit 6. Exits that lead nowhere or back into the same node are
                // left out.
                if (open && search.next[q] >= 0 && search.next[q] != static_cast<int32_t>(n))
                    search.exits |= static_cast<uint16_t>(1 << (p * 4 + q));
            }
        search.originX = crossings.x[0];
        search.originY = crossings.y[0];
        if (pair)
        {
            const Crossing& shared =
                data.crossings[static_cast<size_t>(node.face[0]) * 3 + node.sharedEdge[0]];
            // A pair measures its offsets from the crossing of the shared edge, which lies between
            // its ports, instead of from port 0.
            search.originX = shared.x;
            search.originY = shared.y;
        }
        bool fits = true;
        for (int p = 0; p < ports; ++p)
        {
            const int64_t dx = int64_t(crossings.x[p]) - search.originX, dy = int64_t(crossings.y[p]) - search.originY;
            // Offsets are stored in 16 bits. One larger than 32767 either way makes the whole node
            // wide, and the offsets from that port on are written as 0.
            fits = fits && std::abs(dx) <= std::numeric_limits<int16_t>::max() &&
                   std::abs(dy) <= std::numeric_limits<int16_t>::max();
            search.dx[p] = static_cast<int16_t>(fits ? dx : 0);
            search.dy[p] = static_cast<int16_t>(fits ? dy : 0);
        }
        // A wide node's offsets are not to be read; its full coordinates are kept aside with the
        // node number. They are added by rising node number.
        if (!fits)
        {
            search.flags |= SearchNode::kWide;
            data.wideCrossings.push_back(crossings);
        }
        if (!pair)
            continue;
        const int32_t face = node.face[0];
        const int k = node.sharedEdge[0];
        const Crossing& crossing = data.crossings[static_cast<size_t>(face) * 3 + k];
        // The shared edge's free stretch, ends rounded to whole units.
        const Vertex& a = ground.vertices[ground.faces[face].vertex[k]];
        const Vertex& b = ground.vertices[ground.faces[face].vertex[(k + 1) % 3]];
        // The ends of the shared edge's free stretch as x, y, x, y.
        double gate[4];
        for (int end = 0; end < 2; ++end)
        {
            const double t = end == 0 ? crossing.t0 : crossing.t1;
            gate[end * 2] = static_cast<double>(std::llround(a.x + (b.x - a.x) * t));
            gate[end * 2 + 1] = static_cast<double>(std::llround(a.y + (b.y - a.y) * t));
        }
        // Marks the port pairs on different faces whose straight connection passes through the
        // shared edge's free stretch, so that no bend at that edge is needed. The test is
        // symmetric, so both p to q and q to p are set. It looks at the stretch alone, not at
        // obstacles inside the faces.
        for (int p = 0; p < 4; ++p)
            for (int q = 0; q < 4; ++q)
                if ((p >> 1) != (q >> 1) && SegmentsMeet(crossings.x[p], crossings.y[p], crossings.x[q],
                                                         crossings.y[q], gate[0], gate[1], gate[2], gate[3]))
                    search.direct |= static_cast<uint16_t>(1 << (p * 4 + q));
    }
}

// Building is a side effect of fetching the data; when it is ready already, nothing is done. A
// null shape is ignored.
void Mesh::GenerateCollisionPreprocessFor(iShape* shape)
{
    if (shape)
        CollisionFor(*AsShape(shape));
}

void Mesh::GeneratePathfindPreprocessFor(iShape* shape)
{
    if (shape)
        PathFor(*AsShape(shape));
}

// Builds the obstacles first if they are missing, so a save can take as long as the build.
void Mesh::SaveCollisionPreprocessFor(iShape* shape, iOutputStream* stream)
{
    if (!shape || !stream)
        return;
    ByteWriter writer;
    WriteCollisionPreprocess(CollisionFor(*AsShape(shape)), Fingerprint(), writer);
    Stream{stream}.Put(writer.Data());
}

// Writes the path data, building it and the obstacles under it when needed.
void Mesh::SavePathfindPreprocessFor(iShape* shape, iOutputStream* stream)
{
    if (!shape || !stream)
        return;
    ByteWriter writer;
    WritePathPreprocess(PathFor(*AsShape(shape)), Fingerprint(), writer);
    Stream{stream}.Put(writer.Data());
}

// Takes obstacles from saved bytes instead of building them. Failure is reported as non-fatal and
// returns false.
bool Mesh::LoadCollisionPreprocessFor(iShape* shape, const char* data, uint32_t size)
{
    if (!shape)
        return false;
    ShapePreprocess& target = PreprocessFor(*AsShape(shape));
    // The bytes are read into a separate object, so a refused buffer leaves the data in use
    // untouched.
    ShapePreprocess loaded;
    loaded.outline = target.outline;
    if (!ReadCollisionPreprocess(data, size, Fingerprint(), loaded))
    {
        ReportError("LoadCollisionPreprocessFor: the bytes are not a collision preprocess of this mesh and shape");
        return false;
    }
    target.obstacles = std::move(loaded.obstacles);
    target.collisionReady = true;
    // Paths built on the replaced obstacles must be worked out again, so collision data has to be
    // loaded before path data.
    target.pathReady = false;
    return true;
}

// Takes crossings and transitions from saved bytes. The obstacles are not among what is taken
// over, so they are built here unless they were loaded or built before.
bool Mesh::LoadPathfindPreprocessFor(iShape* shape, const char* data, uint32_t size)
{
    if (!shape)
        return false;
    ShapePreprocess& target = CollisionFor(*AsShape(shape));
    ShapePreprocess loaded;
    loaded.outline = target.outline;
    if (!ReadPathPreprocess(data, size, Fingerprint(), GetNumberOfFaces(), loaded))
    {
        ReportError("LoadPathfindPreprocessFor: the bytes are not a path preprocess of this mesh and shape");
        return false;
    }
    target.crossings = std::move(loaded.crossings);
    target.transitions = std::move(loaded.transitions);
    // The search nodes are not taken from the buffer but derived anew, which needs the loaded
    // crossings and transitions in place.
    BuildSearchNodes(target);
    target.pathReady = true;
    return true;
}

// Returns null for a null shape or a position off the mesh. The agent is registered so that
// Destroy can delete it.
iAgent* Mesh::PlaceAgent(iShape* shape, const PathEnginePosition& position)
{
    if (!shape || !PositionIsOnMesh(position))
        return nullptr;
    Agent* agent = new Agent(*this, *AsShape(shape), position);
    agents.insert(agent);
    return agent;
}

iCollisionContext* Mesh::NewContext()
{
    Context* context = new Context(*this);
    contexts.insert(context);
    return context;
}

// Gathers what a shape must avoid: the fixed obstacles and, from the context, the footprints of
// agents on this mesh grown by the shape. The exception lets one agent be left out. The return
// value is true in every case.
bool Mesh::MakeBlockers(const Shape& shape, iCollisionContext* context, const Agent* except, Blockers& blockers)
{
    // This points into the stored shape data and is not a copy, so the blockers must not outlive
    // that data.
    blockers.fixed = &CollisionFor(shape).obstacles;
    blockers.moving.Clear();
    if (!context)
        return true;
    for (Agent* agent : static_cast<Context*>(context)->Agents())
        if (agent != except && agent->GetMesh() == static_cast<iMesh*>(this))
            blockers.moving.Add(MinkowskiSum(agent->Footprint(), shape.Mirrored()));
    return true;
}

// A null shape or a position off the mesh counts as a collision, so callers get the cautious
// answer.
bool Mesh::TestPointCollision(iShape* shape, iCollisionContext* context, const PathEnginePosition& position)
{
    if (!shape || !PositionIsOnMesh(position))
        return true;
    Blockers blockers;
    MakeBlockers(*AsShape(shape), context, nullptr, blockers);
    return blockers.PointBlocked({position.x, position.y});
}

// Checks that the target is on the mesh, then goes on with its x and y alone.
bool Mesh::TestLineCollision(iShape* shape, iCollisionContext* context, const PathEnginePosition& from,
                             const PathEnginePosition& to)
{
    if (!PositionIsOnMesh(to))
        return true;
    return TestLineCollisionXY(shape, context, from, to.x, to.y);
}

// True when the way is blocked, and also when the shape is null, the start is off the mesh or no
// face covers the target. That is settled before the blockers are gathered, which costs more.
bool Mesh::TestLineCollisionXY(iShape* shape, iCollisionContext* context, const PathEnginePosition& from, int32_t x,
                               int32_t y)
{
    if (!shape || !PositionIsOnMesh(from) || LocatePointNear(x, y, from.cell) < 0)
        return true;
    Blockers blockers;
    MakeBlockers(*AsShape(shape), context, nullptr, blockers);
    return !SegmentFree(blockers, {from.x, from.y}, {x, y});
}

// Returns the position itself when it is free, otherwise samples rings around it. The answer is
// near in a straight line; nothing here checks that it can be reached from the start. With a
// maximum distance of 0 only the start is tried.
PathEnginePosition Mesh::FindClosestUnobstructedPosition(iShape* shape, iCollisionContext* context,
                                                         const PathEnginePosition& position, int32_t maximumDistance)
{
    PathEnginePosition none;
    if (!shape || !PositionIsOnMesh(position) || maximumDistance < 0)
        return none;
    Blockers blockers;
    MakeBlockers(*AsShape(shape), context, nullptr, blockers);
    if (!blockers.PointBlocked({position.x, position.y}))
        return position;
    const double height = SurfaceHeight(position.cell, position.x, position.y);
    // Rings outward, finer near the start; the first free point of the nearest ring wins.
    double radius = 1;
    while (radius <= maximumDistance)
    {
        // Up to radius 16 the rings are 1 apart, beyond that a sixteenth of the radius. This
        // limits the samples to about 100 per ring: radius 32 gives step 2 and 100 samples, while
        // radius 1 gets the minimum of 8.
        const double step = std::max(1.0, radius / 16);
        const int samples = std::max(8, static_cast<int>(2 * M_PI * radius / step));
        PathEnginePosition best;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (int i = 0; i < samples; ++i)
        {
            const double angle = 2 * M_PI * i / samples;
            const int64_t x = position.x + std::llround(std::cos(angle) * radius);
            const int64_t y = position.y + std::llround(std::sin(angle) * radius);
            // Rounding moves a sample off its ring, so its true distance is measured. At radius 1
            // and 45 degrees the sample is (1, 1), 1.41 away, which a maximum of 1 refuses.
            const double distance = std::hypot(double(x - position.x), double(y - position.y));
            if (distance > maximumDistance || distance >= bestDistance)
                continue;
            if (blockers.PointBlocked({x, y}))
                continue;
            // The start's height makes the search prefer a face on the same floor.
            const int32_t cell = LocatePoint(x, y, height);
            if (cell < 0)
                continue;
            best = {static_cast<int32_t>(x), static_cast<int32_t>(y), cell};
            bestDistance = distance;
        }
        if (best.IsValid())
            return best;
        radius += step;
    }
    return none;
}

// Returns a separate path with the same points, registered with the mesh like any other; the
// shape, the context and the curve settings have no effect.
iPath* Mesh::GenerateCurvedPath(iShape*, iPath* basePath, iCollisionContext*, int32_t, int32_t, int32_t, float, float)
{
    // The straight path is itself a fair answer: its corners are where it must turn.
    if (!basePath)
        return nullptr;
    Path* copy = new Path(*this, static_cast<Path*>(basePath)->Points());
    paths.insert(copy);
    return copy;
}

// Finds a point on a face in the section, with -1 meaning any section, as near as possible to x,
// y. The coordinates are pairs relative to x, y. Fewer than three points, an outline too far out
// or one without area gives a default position.
PathEnginePosition Mesh::PositionForOutline(int32_t section, int32_t x, int32_t y, int32_t pointCount,
                                            const int32_t* coordinates) const
{
    PathEnginePosition result;
    if (pointCount < 3 || !coordinates)
        return result;
    std::vector<Point> outline;
    for (int32_t i = 0; i < pointCount; ++i)
    {
        const Point p{int64_t(x) + coordinates[2 * i], int64_t(y) + coordinates[2 * i + 1]};
        // Twice the vertex limit is still within bounds for Cross: differences reach 2^30 and
        // products 2^60.
        if (std::llabs(p.x) > kCoordinateLimit * 2 || std::llabs(p.y) > kCoordinateLimit * 2)
            return result;
        outline.push_back(p);
    }
    outline = ConvexHull(outline);
    if (outline.size() < 3)
        return result;
    const Box box = BoundsOf(outline.data(), outline.size());
    // The point of a face in the section nearest the centre, as long as the outline covers it.
    double bestDistance = std::numeric_limits<double>::infinity();
    const int64_t firstColumn = std::max<int64_t>(0, (box.minX - originX) / bucketSize);
    const int64_t lastColumn = std::min<int64_t>(columns - 1, (box.maxX - originX) / bucketSize);
    const int64_t firstRow = std::max<int64_t>(0, (box.minY - originY) / bucketSize);
    const int64_t lastRow = std::min<int64_t>(rows - 1, (box.maxY - originY) / bucketSize);
    // As in PositionNear3DPoint, an outline left of or below the grid must stop here, because the
    // divisions round toward zero.
    if (box.maxX < originX || box.maxY < originY)
        return result;
    for (int64_t row = firstRow; row <= lastRow; ++row)
        for (int64_t column = firstColumn; column <= lastColumn; ++column)
        {
            const size_t bucket = static_cast<size_t>(row * columns + column);
            for (uint32_t i = bucketStart[bucket]; i < bucketStart[bucket + 1]; ++i)
            {
                const int32_t face = bucketFaces[i];
                if (section != -1 && ground.faces[face].section != section)
                    continue;
                // The centre itself lies on this face, a distance of 0 that nothing can beat. The
                // first such face is kept, and later ones do not replace it.
                if (FaceContains(face, x, y))
                {
                    if (bestDistance > 0)
                        result = {x, y, face};
                    bestDistance = 0;
                    continue;
                }
                double cx = 0, cy = 0, best = std::numeric_limits<double>::infinity();
                for (int k = 0; k < 3; ++k)
                {
                    const Vertex& a = ground.vertices[ground.faces[face].vertex[k]];
                    const Vertex& b = ground.vertices[ground.faces[face].vertex[(k + 1) % 3]];
                    double ex, ey;
                    ClosestOnSegment(a.x, a.y, b.x, b.y, x, y, ex, ey);
                    const double d = (ex - x) * (ex - x) + (ey - y) * (ey - y);
                    if (d < best)
                    {
                        best = d;
                        cx = ex;
                        cy = ey;
                    }
                }
                // Both values are squared distances. Equal ones are passed over too, which covers
                // a face met again in another bucket.
                if (best >= bestDistance)
                    continue;
                const Vertex& a = ground.vertices[ground.faces[face].vertex[0]];
                const Vertex& b = ground.vertices[ground.faces[face].vertex[1]];
                const Vertex& c = ground.vertices[ground.faces[face].vertex[2]];
                const double mx = (a.x + b.x + c.x) / 3.0, my = (a.y + b.y + c.y) / 3.0;
                for (double pull : {0.0, 0.02, 0.1, 0.3, 1.0})
                {
                    const Point p{std::llround(cx + (mx - cx) * pull), std::llround(cy + (my - cy) * pull)};
                    bool covered = true;
                    // The hull runs counter-clockwise, so inside is to the left and Cross is not
                    // negative, the reverse of the test for faces. A point on the outline counts
                    // as covered.
                    for (size_t j = 0; j < outline.size() && covered; ++j)
                        covered = Cross(outline[j], outline[(j + 1) % outline.size()], p) >= 0;
                    if (covered && FaceContains(face, p.x, p.y))
                    {
                        bestDistance = best;
                        result = {static_cast<int32_t>(p.x), static_cast<int32_t>(p.y), face};
                        break;
                    }
                }
            }
        }
    return result;
}

} // namespace GAME::PathModule
