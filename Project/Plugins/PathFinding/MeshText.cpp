// The mesh's XML text form and its "tok" ground bytes.
#include <cctype>
#include <cstring>
#include <string_view>

#include "Mesh.h"
#include "Preprocess.h"

namespace GAME::PathModule {

namespace {

// These open the ground bytes, and ReadGround refuses input where either differs. A change to the
// layout needs a new version number, or old bytes would be read with the wrong fields.
constexpr char kGroundMagic[4] = {'t', 'o', 'k', 'G'};
constexpr uint32_t kGroundVersion = 1;

// Walks the text without copying it. The names and values it returns are views into the caller's
// buffer, so they are valid only as long as that buffer is.
class TextScanner
{
public:
    TextScanner(const char* data, size_t size) : text(data, size) {}

    bool AtEnd() const { return position >= text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[position]; }
    bool StartsWith(std::string_view prefix) const { return text.substr(position, prefix.size()) == prefix; }
    // Clamping keeps the position from passing the end of the text, which StartsWith relies on
    // because substr throws for a start beyond the end.
    void Skip(size_t count) { position = std::min(text.size(), position + count); }
    void SkipSpace()
    {
        while (!AtEnd() && (text[position] == ' ' || text[position] == '\t' || text[position] == '\n' ||
                            text[position] == '\r'))
            ++position;
    }
    // Moves to just after the given mark, or stays where it is and returns false when the mark
    // does not occur.
    bool SkipPast(std::string_view end)
    {
        const size_t found = text.find(end, position);
        if (found == std::string_view::npos)
            return false;
        position = found + end.size();
        return true;
    }
    // Returns an empty name when the next character cannot belong to one, so callers must check
    // for that. The cast is needed because isalnum is undefined for negative char values.
    std::string_view Name()
    {
        const size_t start = position;
        while (!AtEnd() && (std::isalnum(static_cast<unsigned char>(text[position])) || text[position] == '_' ||
                            text[position] == ':' || text[position] == '-'))
            ++position;
        return text.substr(start, position - start);
    }
    // The closing quote must be the same character as the opening one, so a value in double quotes
    // may contain single quotes. Entities are not decoded; the value is the raw text.
    bool QuotedValue(std::string_view& value)
    {
        const char quote = Peek();
        if (quote != '"' && quote != '\'')
            return false;
        const size_t end = text.find(quote, position + 1);
        if (end == std::string_view::npos)
            return false;
        value = text.substr(position + 1, end - position - 1);
        position = end + 1;
        return true;
    }

private:
    std::string_view text;
    size_t position = 0;
};

// Accepts an optional sign followed by digits and nothing else, so "12 " and "1.5" both fail. The
// value is written only on success.
bool ParseInteger(std::string_view text, int32_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    int64_t result = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        result = result * 10 + (text[i] - '0');
        // Stopping above 2147483648 keeps the 64-bit sum from overflowing on long digit strings.
        // That one value must pass here because it is valid with a minus sign; without one, the
        // range check below rejects it.
        if (result > (int64_t(1) << 31))
            return false;
    }
    result = negative ? -result : result;
    if (result < INT32_MIN || result > INT32_MAX)
        return false;
    value = static_cast<int32_t>(result);
    return true;
}

struct Attribute
{
    std::string_view name;
    std::string_view value;
};

// Finds the face edge running b -> a, the other side of a -> b.
int FindReverseEdge(const Ground& ground, int32_t face, const Vertex& a, const Vertex& b)
{
    const Face& other = ground.faces[face];
    for (int edge = 0; edge < 3; ++edge)
    {
        const Vertex& start = ground.vertices[other.vertex[edge]];
        const Vertex& end = ground.vertices[other.vertex[(edge + 1) % 3]];
        // Only x and y are compared, so the two faces may use separate vertices for the shared
        // edge, even at different heights.
        if (start.x == b.x && start.y == b.y && end.x == a.x && end.y == a.y)
            return edge;
    }
    return -1;
}

// Makes connections mutual. If face 0 names face 5 across an edge and face 5 has -1 on its
// matching edge, that edge is set to 0. It fails if the faces do not share the edge in opposite
// directions, or if the matching edge already names another face. Vertex indices must have been
// checked before the call.
bool CompleteConnections(Ground& ground, std::string& error)
{
    const int32_t faceCount = static_cast<int32_t>(ground.faces.size());
    for (int32_t f = 0; f < faceCount; ++f)
        for (int edge = 0; edge < 3; ++edge)
        {
            const int32_t other = ground.faces[f].connection[edge];
            if (other == -1)
                continue;
            // -1 was taken above as no neighbour; any other negative number, and a face naming
            // itself, is an error.
            if (other < 0 || other >= faceCount || other == f)
            {
                error = "face " + std::to_string(f) + " connects to a face that does not exist";
                return false;
            }
            const Vertex& a = ground.vertices[ground.faces[f].vertex[edge]];
            const Vertex& b = ground.vertices[ground.faces[f].vertex[(edge + 1) % 3]];
            const int back = FindReverseEdge(ground, other, a, b);
            if (back < 0)
            {
                error = "face " + std::to_string(f) + " connects to a face without the same edge";
                return false;
            }
            int32_t& backConnection = ground.faces[other].connection[back];
            if (backConnection == -1)
                backConnection = f;
            else if (backConnection != f)
            {
                error = "an edge of face " + std::to_string(other) + " connects to two faces";
                return false;
            }
        }
    return true;
}

} // namespace

// Reads the elements as a flat sequence: closing tags are skipped without matching them to opening
// ones, and elements other than vert and tri are parsed but ignored. On failure the error is set
// and ground may already hold part of the data, so the caller should discard it.
bool ParseMeshText(const char* data, size_t size, Ground& ground, std::string& error)
{
    TextScanner scanner(data, size);
    std::vector<Attribute> attributes;
    while (true)
    {
        scanner.SkipSpace();
        if (scanner.AtEnd())
            break;
        if (scanner.Peek() != '<')
        {
            error = "text outside an element";
            return false;
        }
        if (scanner.StartsWith("<!--") || scanner.StartsWith("<?") || scanner.StartsWith("</"))
        {
            const bool closed = scanner.StartsWith("<!--") ? scanner.SkipPast("-->")
                                : scanner.StartsWith("<?") ? scanner.SkipPast("?>")
                                                           : scanner.SkipPast(">");
            if (!closed)
            {
                error = "unterminated markup";
                return false;
            }
            continue;
        }
        scanner.Skip(1);
        const std::string_view element = scanner.Name();
        attributes.clear();
        // This loop also ends on text cut off inside a tag, because at the end the name comes back
        // empty and is reported as a malformed attribute.
        while (true)
        {
            scanner.SkipSpace();
            if (scanner.StartsWith("/>"))
            {
                scanner.Skip(2);
                break;
            }
            if (scanner.Peek() == '>')
            {
                scanner.Skip(1);
                break;
            }
            Attribute attribute;
            attribute.name = scanner.Name();
            scanner.SkipSpace();
            if (attribute.name.empty() || scanner.Peek() != '=')
            {
                error = "malformed attribute";
                return false;
            }
            scanner.Skip(1);
            scanner.SkipSpace();
            if (!scanner.QuotedValue(attribute.value))
            {
                error = "malformed attribute value";
                return false;
            }
            attributes.push_back(attribute);
        }
        // An absent optional attribute leaves the value as the struct initialised it, but one that
        // is present and not a whole number fails even when optional. If a name is repeated, the
        // first one counts.
        auto integer = [&](std::string_view name, int32_t& value, bool required) {
            for (const Attribute& attribute : attributes)
                if (attribute.name == name)
                    return ParseInteger(attribute.value, value);
            return !required;
        };
        if (element == "vert")
        {
            Vertex vertex;
            if (!integer("x", vertex.x, true) || !integer("y", vertex.y, true) || !integer("z", vertex.z, false))
            {
                error = "vertex " + std::to_string(ground.vertices.size()) + " lacks whole x and y";
                return false;
            }
            ground.vertices.push_back(vertex);
        }
        else if (element == "tri")
        {
            Face face;
            static const char* const starts[3] = {"edge0StartVert", "edge1StartVert", "edge2StartVert"};
            static const char* const connections[3] = {"edge0Connection", "edge1Connection", "edge2Connection"};
            bool good = integer("userData", face.userData, false) && integer("sectionID", face.section, false);
            // Start vertices are required, while a connection may be left out and is then possibly
            // filled in from the neighbour's side by CompleteConnections.
            for (int edge = 0; edge < 3 && good; ++edge)
                good = integer(starts[edge], face.vertex[edge], true) &&
                       integer(connections[edge], face.connection[edge], false);
            if (!good)
            {
                error = "triangle " + std::to_string(ground.faces.size()) + " has a missing or bad attribute";
                return false;
            }
            ground.faces.push_back(face);
        }
    }
    if (ground.faces.empty())
    {
        error = "no triangles";
        return false;
    }
    // Checked only once all the text is read, since a triangle may come before the vertices it
    // names. It has to precede CompleteConnections, which indexes the vertices without checking.
    for (const Face& face : ground.faces)
        for (int32_t vertex : face.vertex)
            if (vertex < 0 || static_cast<size_t>(vertex) >= ground.vertices.size())
            {
                error = "a triangle names a vertex that does not exist";
                return false;
            }
    return CompleteConnections(ground, error);
}

// Field order and widths here must match ReadGround exactly. ReadGround also calls this function
// to verify its checksum, so the output must depend on nothing but the ground.
void WriteGround(const Ground& ground, ByteWriter& writer)
{
    writer.Bytes(kGroundMagic, 4);
    writer.U32(kGroundVersion);
    writer.U32(static_cast<uint32_t>(ground.vertices.size()));
    for (const Vertex& vertex : ground.vertices)
    {
        writer.I32(vertex.x);
        writer.I32(vertex.y);
        writer.I32(vertex.z);
    }
    writer.U32(static_cast<uint32_t>(ground.faces.size()));
    for (const Face& face : ground.faces)
    {
        for (int32_t vertex : face.vertex)
            writer.I32(vertex);
        for (int32_t connection : face.connection)
            writer.I32(connection);
        writer.I32(face.userData);
        writer.I32(face.section);
    }
    writer.U32(static_cast<uint32_t>(ground.burnt.size()));
    for (const std::vector<Point>& outline : ground.burnt)
    {
        writer.U32(static_cast<uint32_t>(outline.size()));
        for (const Point& p : outline)
        {
            // Points are narrowed to 32 bits here, so outline coordinates have to fit or they
            // would read back changed.
            writer.I32(static_cast<int32_t>(p.x));
            writer.I32(static_cast<int32_t>(p.y));
        }
    }
    // The checksum covers everything the writer holds, so the writer must be empty when
    // WriteGround starts; ReadGround compares against a fresh one.
    const std::string& bytes = writer.Data();
    writer.U32(Checksum(bytes.data(), bytes.size()));
}

// Reads what WriteGround wrote and stops after the checksum. Bytes that follow are left for the
// caller to notice, as LoadMeshFromBuffer does with AtEnd. A false result can leave ground partly
// filled.
bool ReadGround(ByteReader& reader, Ground& ground)
{
    char magic[4] = {};
    reader.Bytes(magic, 4);
    if (!reader.Ok() || std::memcmp(magic, kGroundMagic, 4) != 0 || reader.U32() != kGroundVersion)
        return false;
    // 12 is the size in bytes of one vertex, three 32-bit values. The counts below follow the same
    // pattern: 32 for a face's eight values and 8 for a point.
    ground.vertices.resize(reader.Count(12));
    for (Vertex& vertex : ground.vertices)
    {
        vertex.x = reader.I32();
        vertex.y = reader.I32();
        vertex.z = reader.I32();
    }
    ground.faces.resize(reader.Count(32));
    for (Face& face : ground.faces)
    {
        for (int32_t& vertex : face.vertex)
            vertex = reader.I32();
        for (int32_t& connection : face.connection)
            connection = reader.I32();
        face.userData = reader.I32();
        face.section = reader.I32();
    }
    // An outline may be empty, so the least it takes is the 4 bytes of its own count.
    ground.burnt.resize(reader.Count(4));
    for (std::vector<Point>& outline : ground.burnt)
    {
        outline.resize(reader.Count(8));
        for (Point& p : outline)
        {
            p.x = reader.I32();
            p.y = reader.I32();
        }
    }
    if (!reader.Ok())
        return false;
    // The checksum covers every byte before it; writing again gives those bytes.
    ByteWriter again;
    WriteGround(ground, again);
    const std::string& bytes = again.Data();
    // The last 4 bytes are the checksum WriteGround just appended. A ground with three vertices,
    // one face and no burnt outlines takes 92 bytes, of which the first 88 are summed.
    const uint32_t expected = Checksum(bytes.data(), bytes.size() - 4);
    return reader.U32() == expected && reader.Ok();
}

} // namespace GAME::PathModule
