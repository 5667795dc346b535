/*
 * Stores the precomputed collision and path data of a shape as bytes and reads it back. Both forms
 * share a frame: magic, version, mesh fingerprint and shape outline, then the form's own data,
 * then a checksum over everything before it. Readers check the frame first and refuse data made
 * for another mesh or outline. They parse into local variables and change the caller's
 * ShapePreprocess only once everything has passed, so a failed read leaves it as it was.
 */
#include "Preprocess.h"

#include <cstring>

namespace GAME::PathModule {

namespace {

constexpr char kCollisionMagic[4] = {'t', 'o', 'k', 'C'};
constexpr char kPathMagic[4] = {'t', 'o', 'k', 'P'};
constexpr uint32_t kVersion = 1;
// Library coordinates and outline sizes stay far inside 32 bits.
constexpr int64_t kCoordinateLimit = int64_t(1) << 29;

void WriteOutline(const std::vector<Point>& outline, ByteWriter& writer)
{
    writer.U32(static_cast<uint32_t>(outline.size()));
    for (const Point& p : outline)
    {
        writer.I32(static_cast<int32_t>(p.x));
        writer.I32(static_cast<int32_t>(p.y));
    }
}

// Replaces the contents of points. One coordinate outside the limit fails the whole reader, so the
// caller's later checks see the failure too.
bool ReadPoints(ByteReader& reader, std::vector<Point>& points)
{
    const uint32_t count = reader.Count(8);
    points.resize(count);
    for (Point& p : points)
    {
        p.x = reader.I32();
        p.y = reader.I32();
        if (p.x < -kCoordinateLimit || p.x > kCoordinateLimit || p.y < -kCoordinateLimit || p.y > kCoordinateLimit)
            reader.Fail();
    }
    return reader.Ok();
}

void Begin(const char magic[4], uint32_t fingerprint, const std::vector<Point>& outline, ByteWriter& writer)
{
    writer.Bytes(magic, 4);
    writer.U32(kVersion);
    writer.U32(fingerprint);
    WriteOutline(outline, writer);
}

// Must be the last write, and the writer must have been empty at Begin, because the sum covers all
// it holds and Open sums from the first byte.
void Finish(ByteWriter& writer)
{
    const std::string& bytes = writer.Data();
    writer.U32(Checksum(bytes.data(), bytes.size()));
}

// Checks magic, version and checksum, and reads the fingerprint and outline.
bool Open(const char magic[4], const char* bytes, size_t size, ByteReader& reader, uint32_t& fingerprint,
          std::vector<Point>& outline)
{
    // 16 bytes hold the magic, version, fingerprint and checksum. With fewer, the size arithmetic
    // below could wrap around.
    if (!bytes || size < 16 || std::memcmp(bytes, magic, 4) != 0)
        return false;
    uint32_t stored = 0;
    // The checksum is stored lowest byte first: 01 02 00 00 reads as 513.
    for (int i = 0; i < 4; ++i)
        stored |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[size - 4 + i])) << (8 * i);
    if (stored != Checksum(bytes, size - 4))
        return false;
    // Leaves out the magic in front and the checksum behind. Of 100 bytes the reader sees 92, so
    // reaching its end means the data was used up exactly.
    reader = ByteReader(bytes + 4, size - 8);
    if (reader.U32() != kVersion)
        return false;
    fingerprint = reader.U32();
    return ReadPoints(reader, outline);
}

// Refuses polygons of fewer than three points, and bytes left over after the last polygon.
bool ReadPolygons(ByteReader& reader, ConvexSet& set)
{
    set.Clear();
    const uint32_t count = reader.Count(4);
    std::vector<Point> polygon;
    for (uint32_t i = 0; i < count && reader.Ok(); ++i)
    {
        if (!ReadPoints(reader, polygon) || polygon.size() < 3)
            return false;
        set.Add(polygon);
    }
    return reader.AtEnd();
}

} // namespace

// The result depends on byte order and wraps at 32 bits. Passing an earlier result as hash
// continues a sum over several pieces. The unsigned cast makes bytes above 127 count the same
// whether or not char is signed.
uint32_t Checksum(const char* data, size_t size, uint32_t hash)
{
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<unsigned char>(data[i])) * 16777619u;
    return hash;
}

void WriteCollisionPreprocess(const ShapePreprocess& data, uint32_t meshFingerprint, ByteWriter& writer)
{
    Begin(kCollisionMagic, meshFingerprint, data.outline, writer);
    writer.U32(static_cast<uint32_t>(data.obstacles.Count()));
    for (size_t i = 0; i < data.obstacles.Count(); ++i)
    {
        size_t count = 0;
        const Point* points = data.obstacles.Vertices(i, count);
        writer.U32(static_cast<uint32_t>(count));
        for (size_t j = 0; j < count; ++j)
        {
            writer.I32(static_cast<int32_t>(points[j].x));
            writer.I32(static_cast<int32_t>(points[j].y));
        }
    }
    Finish(writer);
}

// The caller must have set data.outline beforehand, since the stored outline is compared with it
// point by point.
bool ReadCollisionPreprocess(const char* bytes, size_t size, uint32_t meshFingerprint, ShapePreprocess& data)
{
    ByteReader reader(nullptr, 0);
    uint32_t fingerprint = 0;
    std::vector<Point> outline;
    if (!Open(kCollisionMagic, bytes, size, reader, fingerprint, outline) || fingerprint != meshFingerprint ||
        outline != data.outline)
        return false;
    ConvexSet obstacles;
    if (!ReadPolygons(reader, obstacles))
        return false;
    data.obstacles = std::move(obstacles);
    // The bytes hold only the polygons, so the index is built again after reading.
    data.obstacles.Index();
    data.collisionReady = true;
    return true;
}

// Checks form only. There is no mesh or shape to compare with here, so ReadCollisionPreprocess can
// still refuse bytes that pass.
bool CollisionBytesAreWellFormed(const char* bytes, size_t size)
{
    ByteReader reader(nullptr, 0);
    uint32_t fingerprint = 0;
    std::vector<Point> outline;
    ConvexSet obstacles;
    return Open(kCollisionMagic, bytes, size, reader, fingerprint, outline) && ReadPolygons(reader, obstacles);
}

void WritePathPreprocess(const ShapePreprocess& data, uint32_t meshFingerprint, ByteWriter& writer)
{
    Begin(kPathMagic, meshFingerprint, data.outline, writer);
    writer.U32(static_cast<uint32_t>(data.crossings.size()));
    for (const Crossing& crossing : data.crossings)
    {
        // Each crossing takes 21 bytes: one for open, twelve for the three integers and eight for
        // the two floats. ReadPathPreprocess counts on that size.
        writer.U8(crossing.open);
        writer.I32(crossing.x);
        writer.I32(crossing.y);
        writer.I32(crossing.cell);
        writer.F32(crossing.t0);
        writer.F32(crossing.t1);
    }
    writer.U32(static_cast<uint32_t>(data.transitions.size()));
    writer.Bytes(data.transitions.data(), data.transitions.size());
    Finish(writer);
}

bool ReadPathPreprocess(const char* bytes, size_t size, uint32_t meshFingerprint, int32_t faceCount,
                        ShapePreprocess& data)
{
    ByteReader reader(nullptr, 0);
    uint32_t fingerprint = 0;
    std::vector<Point> outline;
    if (!Open(kPathMagic, bytes, size, reader, fingerprint, outline) || fingerprint != meshFingerprint ||
        outline != data.outline)
        return false;
    const uint32_t crossingCount = reader.Count(21);
    // There are three crossings for each face, so a mesh of 4 faces needs exactly 12.
    if (!reader.Ok() || crossingCount != static_cast<uint32_t>(faceCount) * 3)
        return false;
    std::vector<Crossing> crossings(crossingCount);
    for (Crossing& crossing : crossings)
    {
        crossing.open = reader.U8();
        crossing.x = reader.I32();
        crossing.y = reader.I32();
        crossing.cell = reader.I32();
        crossing.t0 = reader.F32();
        crossing.t1 = reader.F32();
        // An open crossing must name an existing face, while a closed one may have -1. A NaN in t0
        // or t1 is refused as well, because its comparisons are false.
        const bool sane = crossing.open <= 1 && crossing.cell >= -1 && crossing.cell < faceCount &&
                          (crossing.open == 0 || crossing.cell >= 0) && crossing.t0 >= 0 && crossing.t0 <= crossing.t1 &&
                          crossing.t1 <= 1;
        if (!sane)
            return false;
    }
    // One byte for each face.
    const uint32_t transitionCount = reader.Count(1);
    if (!reader.Ok() || transitionCount != static_cast<uint32_t>(faceCount))
        return false;
    std::vector<uint8_t> transitions(transitionCount);
    reader.Bytes(transitions.data(), transitions.size());
    if (!reader.AtEnd())
        return false;
    data.crossings = std::move(crossings);
    data.transitions = std::move(transitions);
    data.pathReady = true;
    return true;
}

} // namespace GAME::PathModule
