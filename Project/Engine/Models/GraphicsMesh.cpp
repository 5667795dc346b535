/*
 * Loads a skinned model from a block of bytes, checks it, and answers questions about its
 * geometry, bones, hit boxes and description text, also under a given pose. Initialize picks a
 * reader by the version byte; the readers share the Read methods for vertices, faces, bones and
 * materials, which fill the fields in file order. FinishLoad then checks the cross references and
 * shortens long bone palettes, which has to wait because one block may refer to another that
 * follows it. A load that fails ends in Destroy, which gives back shaders, textures and device
 * buffers. The pose methods rely on the parent links that ReadBones has verified.
 */
#include "Engine/Models/GraphicsMesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Physics/PhysicsRagDoll.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Models/SkeletalPose.h"
#include "Engine/Text/TextParser.h"

namespace GAME {

namespace {

// A string of a material that cannot be taken leaves the rest of the chunk
// misread: the reader is marked failed and the load stops.
bool ReadMaterialText(BinaryReader& reader, std::string& text)
{
    if (reader.ReadString(text))
        return true;
    reader.SetFailed();
    return false;
}

// The legacy block states its counts up front, and ReadLegacyBlock refuses larger ones before it
// sizes anything from them. Indices are 16 bits wide, so 65536 vertices, numbered 0 to 65535, are
// as many as a face can address.
constexpr uint32_t kMaxLegacyVertices = 65536;
constexpr uint32_t kMaxLegacyFaces = 65536;
constexpr uint32_t kMaxLegacyFaceSets = 1000;
// Limit for the fourth count of the legacy header, which is range-checked and then not used
// further.
constexpr uint32_t kMaxLegacyUnused = 196608;
constexpr uint32_t kMaxLegacyBones = 256;
constexpr uint32_t kMaxLegacyHitBoxes = 256;
constexpr uint32_t kMaxLegacyMaterials = 1000;
constexpr uint32_t kMaxLegacyElements = 30;
// ReadVertices refuses codes above this before it calls ElementLayout, whose last branch would
// otherwise give them a size of 8 bytes.
constexpr uint32_t kMaxElementType = 14;

// Smallest record sizes, to bound counts by the data before sizing anything.
constexpr uint32_t kBoneBytes = 32 + 4 + 4 + 48;
// Name, half extents, coords and bone index add up to 96 bytes, so a count of 10 is accepted only
// while 960 bytes remain.
constexpr uint32_t kHitBoxBytes = 32 + 12 + 48 + 4;

// A zero vector stays zero instead of turning into NaN.
Vec3 SafeUnit(const Vec3& v)
{
    // Zero vectors do occur here: a contour of one point has no tangent, and a posed hit box can
    // have an axis scaled to nothing.
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

std::string ReadName32(BinaryReader& reader)
{
    // The field may use all 32 bytes without a terminator. The 33rd byte stays zero, so the string
    // ends there at the latest, or at the first zero byte inside the field.
    char field[33] = {};
    reader.ReadBytes(field, 32);
    return std::string(field);
}

// Element byte size and device data type by type code.
void ElementLayout(uint32_t type, int& bytes, int& dataType)
{
    // The sizes matter beyond the device: ReadVertices sums them to find where the blend bytes sit
    // within a vertex.
    if (type <= 3)
    {
        bytes = 12;
        dataType = 2;
    }
    else if (type == 5)
    {
        bytes = 16;
        dataType = 3;
    }
    else if (type == 6 || type == 14)
    {
        bytes = 4;
        dataType = 4;
    }
    else
    {
        bytes = 8;
        dataType = 1;
    }
}

std::string TransparentVariantName(const std::string& shader)
{
    // Puts a T before the last dot, so "skin.fx" becomes "skinT.fx". A name without a dot comes
    // back unchanged, which ReadMaterials takes to mean that there is no variant.
    const std::size_t dot = shader.rfind('.');
    if (dot == std::string::npos)
        return shader;
    return shader.substr(0, dot) + "T" + shader.substr(dot);
}

// ---------------------------------------------------------------------------------------------
// Description text values

int ParseInteger(const std::string& text)
{
    // Reads an optional sign and then digits up to the first other character, so "-12abc" gives
    // -12. Text that does not start with a number gives 0.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        // Once the value has passed the int range further digits are skipped. The largest value
        // this can reach is 21474836479, which fits a long long, so the sum cannot overflow
        // however long the text is.
        if (value <= 0x7FFFFFFF)
            value = value * 10 + (text[i] - '0');
    }
    // Clamping before the sign is applied makes the range symmetric: "99999999999" gives
    // 2147483647 and "-99999999999" gives -2147483647.
    value = std::min<long long>(value, 0x7FFFFFFF);
    return static_cast<int>(negative ? -value : value);
}

// Reads a float at text[i] after blanks; false when there is none.
bool ScanFloat(const std::string& text, std::size_t& i, float& out)
{
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // std::from_chars accepts a leading minus but not a leading plus, so the plus is stepped over
    // by hand.
    if (i < text.size() && text[i] == '+')
        ++i;
    const char* begin = text.data() + i;
    const auto result = std::from_chars(begin, text.data() + text.size(), out);
    // On failure std::from_chars leaves out untouched, also for a number outside the float range.
    // The position has by then moved past the blanks and a plus sign, but not past the text that
    // did not scan.
    if (result.ec != std::errc())
        return false;
    i += static_cast<std::size_t>(result.ptr - begin);
    return true;
}

// Consumes c after optional blanks. On a mismatch the position stays in front of the character
// found, so the caller can try something else there.
bool ScanChar(const std::string& text, std::size_t& i, char c)
{
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i >= text.size() || text[i] != c)
        return false;
    ++i;
    return true;
}

// Takes the number at the start and ignores what follows it, so "1.5 deg" gives 1.5. Text without
// a number gives 0.
float ParseFloat(const std::string& text)
{
    std::size_t i = 0;
    float value = 0.0f;
    return ScanFloat(text, i, value) ? value : 0.0f;
}

// "( x , y , z )"; components that do not scan stay as they were.
void ParseVector(const std::string& text, Vec3& out)
{
    std::size_t i = 0;
    // The scan works on copies, so a vector that breaks off half way has not yet changed out when
    // the second pass starts.
    float v[3] = {out.x, out.y, out.z};
    if (ScanChar(text, i, '(') && ScanFloat(text, i, v[0]) && ScanChar(text, i, ',') && ScanFloat(text, i, v[1]) &&
        ScanChar(text, i, ',') && ScanFloat(text, i, v[2]))
    {
        out = Vec3(v[0], v[1], v[2]);
    }
    else
    {
        // Second pass from the start, storing whatever scans. For "(1, x, 3)" x becomes 1; the y
        // scan stops at the letter, so the next comma is not found there either, and both y and z
        // keep their old values.
        i = 0;
        if (ScanChar(text, i, '(') && ScanFloat(text, i, v[0]))
            out.x = v[0];
        if (ScanChar(text, i, ',') && ScanFloat(text, i, v[1]))
            out.y = v[1];
        if (ScanChar(text, i, ',') && ScanFloat(text, i, v[2]))
            out.z = v[2];
    }
}

// Feeds ReadMIFText with tokens and vectors from one shared position in the text. Each call
// consumes what it returns, so the order of the calls has to follow the layout of the text.
class MIFReader
{
public:
    MIFReader(const char* text, uint32_t length) : parser(text, length) { parser.SetStripQuotes(true); }

    std::string Token() { return parser.GetToken(); }
    bool AtEnd() const { return parser.IsAtEnd(); }
    std::string Vector()
    {
        std::string out;
        parser.ReadDelimited(out, '(', ')', false);
        return out;
    }
    // Components that cannot be parsed keep the value from start, which lets a caller pass the
    // current field and so preserve its default.
    Vec3 ReadVector(const Vec3& start)
    {
        Vec3 v = start;
        ParseVector(Vector(), v);
        return v;
    }
    // The next key of a block; empty at "}" or the end of the text.
    bool NextKey(std::string& key)
    {
        // An empty token ends a block only at the end of the text. That second condition also
        // stops the loops over a block whose closing brace is absent.
        key = Token();
        return key != "}" && !(key.empty() && AtEnd());
    }

private:
    BasicTextParser<char> parser;
};

// Matches the four keys of a placement. With an empty prefix they are "origin", "xAxis", "yAxis"
// and "zAxis"; with "parent" they are "parentOrigin", "parentXAxis" and so on. On true the vector
// has been consumed and stored, so the caller's branch may be empty. On false nothing was read,
// and the caller still has to step over the value.
bool ReadAxisKey(const std::string& key, const char* prefix, MIFReader& reader, Coords& coords)
{
    const std::string p(prefix);
    if (key == p + (p.empty() ? "origin" : "Origin"))
        coords.origin = reader.ReadVector(coords.origin);
    else if (key == p + (p.empty() ? "xAxis" : "XAxis"))
        coords.xAxis = reader.ReadVector(coords.xAxis);
    else if (key == p + (p.empty() ? "yAxis" : "YAxis"))
        coords.yAxis = reader.ReadVector(coords.yAxis);
    else if (key == p + (p.empty() ? "zAxis" : "ZAxis"))
        coords.zAxis = reader.ReadVector(coords.zAxis);
    else
        return false;
    return true;
}

} // namespace

// What one load gathers besides the mesh's own fields: the result so far and
// CPU copies of the indices, checked once every chunk is in.
struct GraphicsMesh::LoadContext
{
    // The version byte, 8 to 11. It selects the reader, decides whether a face set carries its own
    // section and box, and tells FinishLoad whether to fill in those boxes.
    int version = 0;
    // Set when the data was fine but a device object could not be created. Initialize then reports
    // partial success instead of failure.
    bool partial = false;
    // The face chunk may come before the vertex chunk, so an index cannot be compared with
    // vertexCount while it is being read. These copies let FinishLoad do it without locking the
    // device buffers.
    std::vector<uint16_t> indices;
    std::vector<uint16_t> blendedIndices;
};

// ---------------------------------------------------------------------------------------------
// Construction

GraphicsMesh::GraphicsMesh(const std::string& fileName) : GraphicsMesh(nullptr, fileName) {}

// Only stores what it is given; the contents come later through Initialize. With a null graphics
// the mesh uses the engine of gEngine instead.
GraphicsMesh::GraphicsMesh(BaseResourceManager* manager, const std::string& fileName, GraphicsEngine* graphics)
    : Resource(manager, fileName, ResourceTypeMesh), graphics(graphics)
{
}

// Destroy may have run before. It clears and nulls what it releases, so a second run finds nothing
// left to give back.
GraphicsMesh::~GraphicsMesh() { Destroy(); }

// The engine passed at construction wins over the global one. The result can be null, and callers
// in this code check for that, so a mesh can be read without any graphics engine.
GraphicsEngine* GraphicsMesh::GetGraphicsEngine() const
{
    if (graphics != nullptr)
        return graphics;
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

// Null without an engine. The readers then still fill the CPU side, but create no buffers; a
// chunked file with vertices therefore ends as a partial success.
RenderDevice* GraphicsMesh::GetDevice() const
{
    GraphicsEngine* engine = GetGraphicsEngine();
    return engine != nullptr ? engine->GetRenderDevice() : nullptr;
}

// Queues what the materials refer to. A texture used by several parameters is queued once per
// entry in materialTextures, and null entries are passed over.
void GraphicsMesh::PreLoadDependentResources()
{
    ResourceLoader* loader = GetResourceLoader();
    if (loader == nullptr)
        return;
    auto enqueue = [loader](const Resource* resource) {
        if (resource != nullptr)
            loader->EnqueueResource(resource, ResourcePriority::High, true, false);
    };
    for (const GraphicsTexture* texture : materialTextures)
        enqueue(texture);
    for (const Material& material : materials)
    {
        enqueue(material.shader);
        enqueue(material.transparentShader);
    }
}

// Ready means that the mesh itself is loaded and so are its shaders and textures. The transparent
// shaders count only with includeVariants, so a caller that draws opaque faces need not wait for
// them.
bool GraphicsMesh::GetIsReadyToUse(bool includeVariants) const
{
    if (GetLoadedState() != LoadStateLoaded)
        return false;
    // The mesh is marked before its dependents are looked at, so it counts as touched even when
    // the answer turns out to be false.
    MarkAsTouched();
    for (const Material& material : materials)
    {
        if (material.shader != nullptr && !material.shader->GetIsReadyToUse())
            return false;
        if (includeVariants && material.transparentShader != nullptr && !material.transparentShader->GetIsReadyToUse())
            return false;
    }
    for (const GraphicsTexture* texture : materialTextures)
    {
        if (texture != nullptr && !texture->GetIsReadyToUse())
            return false;
    }
    return true;
}

void GraphicsMesh::InitializeDefault()
{
    // Forgets without releasing: a failed load has already destroyed them.
    vertexCount = 0;
    faceCount = 0;
    vertexBuffer = nullptr;
    vertexDeclaration = nullptr;
    indexBuffer = nullptr;
    faceSets.clear();
    hitBoxes.clear();
    bones.clear();
    bounds = ABBox(Vec3(), Vec3(1.0f, 1.0f, 1.0f));
}

// Releases what the mesh holds and returns it to its empty state. It has to cope with a
// half-finished load, since Initialize calls it after a reader gave up at any point.
void GraphicsMesh::Destroy()
{
    GraphicsEngine* engine = GetGraphicsEngine();
    if (engine != nullptr)
    {
        // ReadMaterials adds one entry for each LoadTexture call, duplicates included, so walking
        // the list gives one unload for every load. The lists are cleared only afterwards, because
        // they are the record of what to unload.
        for (const GraphicsTexture* texture : materialTextures)
            engine->UnloadTexture(texture);
        for (const Material& material : materials)
        {
            // Both slots were filled by their own LoadShader2 call, even when they name the same
            // file, so both are unloaded.
            engine->UnloadShader2(material.shader);
            engine->UnloadShader2(material.transparentShader);
        }
    }
    materialTextures.clear();
    materials.clear();
    if (RenderDevice* device = GetDevice())
    {
        if (vertexBuffer != nullptr)
            device->DestroyVertexBuffer(vertexBuffer);
        if (vertexDeclaration != nullptr)
            device->DestroyVertexDeclaration(vertexDeclaration);
        if (indexBuffer != nullptr)
            device->DestroyIndexBuffer(indexBuffer);
        if (blendedIndexBuffer != nullptr)
            device->DestroyIndexBuffer(blendedIndexBuffer);
    }
    vertexBuffer = nullptr;
    vertexDeclaration = nullptr;
    indexBuffer = nullptr;
    blendedIndexBuffer = nullptr;
    vertexCount = 0;
    vertexStride = 0;
    blendIndexOffset = -1;
    blendWeightOffset = -1;
    faceCount = 0;
    blendedFaceCount = 0;
    faceSets.clear();
    hitBoxes.clear();
    bones.clear();
    boneTable.Reset();
    rootMotionBone = Name();
    physicsMesh.reset();
    contours.clear();
    portals.clear();
    bounds = ABBox(Vec3(), Vec3());
    mifData.attachList.clear();
    mifData.entityList.clear();
    mifData.rigidBodies.clear();
    mifData.joints.clear();
    mifData.emitterBones.clear();
    mifData.attachPoints.Reset();
}

// ---------------------------------------------------------------------------------------------
// Reading

Resource::InitResult GraphicsMesh::Initialize(const void* data, int size)
{
    // Checked before any parsing, so a lost device is reported as its own result rather than as
    // bad data. Having no device at all does not stop the load.
    if (RenderDevice* device = GetDevice())
    {
        if (device->DeviceLost())
            return InitResultDeviceUnavailable;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The header is the three letters MSH and one version byte, so 4D 53 48 0B is version 11. The
    // size test comes before the comparison, which reads those bytes.
    if (bytes == nullptr || size < 4 || std::memcmp(bytes, "MSH", 3) != 0 || bytes[3] < 8 || bytes[3] > 11)
    {
        Destroy();
        return InitResultFailed;
    }
    LoadContext context;
    context.version = bytes[3];
    BinaryReader reader(bytes + 4, static_cast<uint32_t>(size - 4));
    bool ok = false;
    if (context.version == 8)
    {
        // Version 8 is a single legacy block, and any bytes left behind it are description text.
        ok = ReadLegacyBlock(reader, context);
        if (ok && reader.GetRemaining() > 0)
            ok = ReadMIFText(reinterpret_cast<const char*>(reader.GetCurrent()), reader.GetRemaining());
    }
    else if (context.version == 9)
    {
        ok = ReadVersion9(reader, context);
    }
    else
    {
        // Versions 10 and 11 share the chunk layout and differ in what a face set holds.
        ok = ReadChunks(reader, context);
    }
    // FinishLoad runs only when reading succeeded. Either failure goes through Destroy, so
    // shaders, textures and buffers taken on the way are given back.
    if (!ok || !FinishLoad(context))
    {
        Destroy();
        return InitResultFailed;
    }
    return context.partial ? InitResultPartialSuccess : InitResultSuccess;
}

// Reads tagged entries until something that is not an entry turns up; from there on the data is
// description text. Fewer than 8 remaining bytes cannot hold an entry header and are treated as
// text too.
bool GraphicsMesh::ReadVersion9(BinaryReader& reader, LoadContext& context)
{
    while (reader.GetRemaining() >= 8)
    {
        // Kept so that the 8 bytes just read can be handed back if they turn out to be text.
        // Letters read as a 32-bit number are far above the entry kinds 0 to 2.
        const uint32_t start = reader.GetPosition();
        const uint32_t kind = reader.ReadUInt32();
        const uint32_t length = reader.ReadUInt32();
        if (kind == 0)
        {
            // An entry of length 0 has no body and is passed over. For names and legacy blocks the
            // length is not used beyond that test: their own contents determine how far the reader
            // advances.
            if (length > 0 && !reader.ReadString(name))
                return false;
        }
        else if (kind == 1)
        {
            if (length > 0 && !ReadLegacyBlock(reader, context))
                return false;
        }
        else if (kind == 2)
        {
            if (length > 0 && !ReadPhysics(reader, length))
                return false;
        }
        else
        {
            // Not an entry: the text starts here.
            reader.SetPosition(start);
            break;
        }
    }
    if (reader.GetRemaining() == 0)
        return true;
    return ReadMIFText(reinterpret_cast<const char*>(reader.GetCurrent()), reader.GetRemaining());
}

// Walks the chunks in whatever order the file has them. Each one is an id, a length and that many
// bytes, and any chunk that fails to read fails the whole load.
bool GraphicsMesh::ReadChunks(BinaryReader& reader, LoadContext& context)
{
    while (!reader.IsAtEnd())
    {
        if (reader.GetRemaining() < 8)
            return false;
        const uint32_t id = reader.ReadUInt32();
        const uint32_t length = reader.ReadUInt32();
        // Tested before the chunk reader is made, since that reader is built over exactly this
        // many bytes.
        if (length > reader.GetRemaining())
            return false;
        // A chunk's reader sees only its declared bytes, so no content runs
        // past them.
        BinaryReader chunk(reader.GetCurrent(), length);
        bool ok = true;
        // Decides how far the outer reader moves after the chunk. When true, the next header is
        // taken from where the chunk's reader stopped; otherwise from the end of the declared
        // length. Text, physics data and unknown ids use the length.
        bool consumedOnly = true;
        switch (id)
        {
        case 0: ok = chunk.ReadString(name); break;
        case 2: ok = ReadPhysics(chunk, length); consumedOnly = false; break;
        case 3:
            ok = ReadMIFText(reinterpret_cast<const char*>(chunk.GetCurrent()), length);
            consumedOnly = false;
            break;
        case 4:
        {
            const uint32_t elementCount = chunk.ReadUInt32();
            ok = ReadVertices(chunk, context, elementCount, false);
            break;
        }
        case 5:
        {
            const uint32_t faces = chunk.ReadUInt32();
            const uint32_t sets = chunk.ReadUInt32();
            ok = ReadIndices(chunk, context, faces, false);
            // Stops a large count early: a set takes 16 bytes or more, so failing a test with 12
            // already proves that the data is too short.
            if (ok && !chunk.CanReadElements(sets, 12))
                ok = false;
            for (uint32_t i = 0; ok && i < sets; ++i)
                ok = ReadFaceSet(chunk, context, context.version == 11);
            break;
        }
        case 6: ok = ReadBones(chunk, chunk.ReadUInt32()); break;
        case 7: ok = ReadMaterials(chunk, context, chunk.ReadUInt32()); break;
        case 8: ok = ReadHitBoxes(chunk, chunk.ReadUInt32(), true); break;
        case 9: ok = ReadContours(chunk); break;
        case 10:
        {
            const Vec3 minimum = chunk.ReadVec3();
            const Vec3 maximum = chunk.ReadVec3();
            // The box is stored as a centre and half extents. A minimum of (-1, 0, 2) and a
            // maximum of (3, 4, 4) give the centre (1, 2, 3) and the half extents (2, 2, 1).
            bounds = ABBox((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
            break;
        }
        case 11: ok = ReadBlendedFaces(chunk, context); break;
        case 12: ok = ReadPortals(chunk); break;
        case 13: ok = ReadSections(chunk); break;
        // An unknown id is not an error; its bytes are skipped by their declared length.
        default: consumedOnly = false; break;
        }
        // A reader method can return true although the data ran out under it, so the chunk's own
        // state is tested as well.
        if (!ok || !chunk.IsValid())
            return false;
        reader.Skip(consumedOnly ? chunk.GetPosition() : length);
    }
    return true;
}

// Reads the fixed sequence of header, layout, box, vertices, indices, face sets, bones, hit boxes
// and materials. Nothing marks where a part begins, so one part read wrongly would shift all that
// follow.
bool GraphicsMesh::ReadLegacyBlock(BinaryReader& reader, LoadContext& context)
{
    const uint32_t vertices = reader.ReadUInt32();
    const uint32_t faces = reader.ReadUInt32();
    const uint32_t sets = reader.ReadUInt32();
    const uint32_t unused = reader.ReadUInt32();
    const uint32_t boneCount = reader.ReadUInt32();
    const uint32_t hitBoxCount = reader.ReadUInt32();
    const uint32_t materialCount = reader.ReadUInt32();
    const uint32_t elementCount = reader.ReadUInt32();
    // The validity test comes first because counts read past the end of the data mean nothing.
    if (!reader.IsValid() || vertices > kMaxLegacyVertices || faces > kMaxLegacyFaces || sets > kMaxLegacyFaceSets ||
        unused > kMaxLegacyUnused || boneCount > kMaxLegacyBones || hitBoxCount > kMaxLegacyHitBoxes ||
        materialCount > kMaxLegacyMaterials || elementCount > kMaxLegacyElements)
        return false;
    // A legacy block must have something to draw. A chunked file may lack vertices, for instance
    // when it carries only physics data.
    if (vertices == 0 || faces == 0 || sets == 0 || elementCount == 0)
        return false;
    // The stride and elements come before the box, then the vertex data.
    const uint32_t stride = reader.ReadUInt32();
    std::vector<uint32_t> types(elementCount);
    for (uint32_t& type : types)
        type = reader.ReadUInt32();
    const Vec3 minimum = reader.ReadVec3();
    const Vec3 maximum = reader.ReadVec3();
    if (!reader.IsValid())
        return false;
    bounds = ABBox((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);

    // Rebuild the layout reader's view: element count, stride, vertex count, types.
    std::vector<uint8_t> header;
    // Appends a number lowest byte first, so 0x01020304 becomes 04 03 02 01.
    auto put = [&header](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // Stride, vertex count and then the types is the order in which ReadVertices reads them. The
    // element count goes in as an argument instead of through these bytes.
    put(stride);
    put(vertices);
    for (uint32_t type : types)
        put(type);
    BinaryReader layout(header.data(), static_cast<uint32_t>(header.size()));
    if (!ReadVertices(layout, context, elementCount, true))
        return false;
    // Vertex data follows in the block itself.
    const uint64_t vertexBytes = static_cast<uint64_t>(vertices) * stride;
    if (!reader.CanRead(vertexBytes))
        return false;
    // ReadVertices has just created the buffer, if there is a device. Without one the vertex data
    // is still skipped below, so that the indices are read from the right place.
    if (vertexBuffer != nullptr)
    {
        if (void* target = vertexBuffer->Lock(0, static_cast<int>(vertexBytes)))
        {
            std::memcpy(target, reader.GetCurrent(), static_cast<std::size_t>(vertexBytes));
            vertexBuffer->Unlock();
        }
    }
    reader.Skip(static_cast<uint32_t>(vertexBytes));
    if (!ReadIndices(reader, context, faces, true))
        return false;
    // Three numbers and a palette length make 16 bytes, the size of a set with an empty palette.
    if (!reader.CanReadElements(sets, 16))
        return false;
    for (uint32_t i = 0; i < sets; ++i)
    {
        if (!ReadFaceSet(reader, context, false))
            return false;
    }
    if (!ReadBones(reader, boneCount) || !ReadHitBoxes(reader, hitBoxCount, false) ||
        !ReadMaterials(reader, context, materialCount))
        return false;
    // Attach points come from the description text, which is read after this block, so clearing
    // them here loses none from that text.
    mifData.attachPoints.Reset();
    return reader.IsValid();
}

// Reads the vertex layout and creates the declaration and the buffer. For a chunk it also copies
// the vertices that follow; with legacy set the reader holds only the layout, and ReadLegacyBlock
// does the copying.
bool GraphicsMesh::ReadVertices(BinaryReader& reader, LoadContext& context, uint32_t elementCount, bool legacy)
{
    const uint32_t stride = reader.ReadUInt32();
    const uint32_t count = reader.ReadUInt32();
    if (!reader.CanReadElements(elementCount, 4))
        return false;
    std::vector<RenderVertexElement> elements(elementCount);
    // Running byte position of the current element. Types 0, 5 and 6 take 12, 16 and 4 bytes, so
    // the weights start at 12, the blend bytes at 28, and the sum ends at 32.
    int offset = 0;
    // -1 stands for a layout without that element. ReduceBonePalettes leaves the mesh alone when
    // either offset is missing.
    int indexOffset = -1;
    int weightOffset = -1;
    for (uint32_t i = 0; i < elementCount; ++i)
    {
        const uint32_t type = reader.ReadUInt32();
        // Codes past the table would be misread by every later element.
        if (type > kMaxElementType)
            return false;
        int bytes = 0;
        int dataType = 0;
        ElementLayout(type, bytes, dataType);
        if (type == 6)
            indexOffset = offset;
        else if (type == 5)
            weightOffset = offset;
        elements[i] = RenderVertexElement{0, static_cast<int32_t>(type), dataType};
        offset += bytes;
    }
    vertexCount = count;
    vertexStride = stride;
    blendIndexOffset = indexOffset;
    blendWeightOffset = weightOffset;
    RenderDevice* device = GetDevice();
    // A second vertex block replaces the first without leaking its objects.
    if (device != nullptr && vertexDeclaration != nullptr)
        device->DestroyVertexDeclaration(vertexDeclaration);
    if (device != nullptr && vertexBuffer != nullptr)
        device->DestroyVertexBuffer(vertexBuffer);
    vertexDeclaration = nullptr;
    vertexBuffer = nullptr;
    if (device != nullptr && elementCount > 0)
    {
        vertexDeclaration = device->CreateVertexDeclaration(elements.data(), static_cast<int>(elementCount));
        // Without its declaration the mesh cannot be drawn either: retried
        // like a missing buffer.
        if (vertexDeclaration == nullptr && !legacy)
            context.partial = true;
    }
    // A mesh without vertices is valid. It returns before the missing-buffer test, so it does not
    // count as partial.
    if (count == 0)
        return true;
    const uint64_t bytes = static_cast<uint64_t>(count) * stride;
    // The device takes the size as an int, so anything above 2147483647 is refused before the
    // casts.
    if (bytes > 0x7FFFFFFF)
        return false;
    if (device != nullptr && bytes > 0)
        vertexBuffer = device->CreateVertexBuffer(0, static_cast<int>(bytes));
    if (legacy)
        return true; // the caller copies the data that follows in the block
    if (!reader.CanRead(bytes))
        return false;
    // The vertices are skipped further down even when there is nowhere to put them, which keeps
    // the reader in step with the data.
    if (vertexBuffer == nullptr)
    {
        context.partial = true;
    }
    else if (void* target = vertexBuffer->Lock(0, static_cast<int>(bytes)))
    {
        std::memcpy(target, reader.GetCurrent(), static_cast<std::size_t>(bytes));
        vertexBuffer->Unlock();
    }
    reader.Skip(static_cast<uint32_t>(bytes));
    return true;
}

// Reads count triangles of three 16-bit indices. They always go into the context for the later
// check, and into a device buffer when one can be made.
bool GraphicsMesh::ReadIndices(BinaryReader& reader, LoadContext& context, uint32_t count, bool legacy)
{
    // Computed in 64 bits because a 32-bit count times three can wrap: 1431655766 faces would come
    // out as 2 indices.
    const uint64_t indexCount = static_cast<uint64_t>(count) * 3;
    if (!reader.CanRead(indexCount * 2) || indexCount > 0x7FFFFFFF)
        return false;
    faceCount = count;
    context.indices.resize(static_cast<std::size_t>(indexCount));
    for (uint16_t& index : context.indices)
        index = reader.ReadUInt16();
    RenderDevice* device = GetDevice();
    // A repeated face chunk replaces the earlier buffer, which must be destroyed here because its
    // only pointer is overwritten next.
    if (device != nullptr && indexBuffer != nullptr)
        device->DestroyIndexBuffer(indexBuffer);
    indexBuffer = nullptr;
    if (count == 0)
        return true;
    if (device != nullptr)
        indexBuffer = device->CreateIndexBuffer(static_cast<int>(indexCount), 2);
    if (indexBuffer == nullptr)
    {
        // Only the chunked form reports a missing buffer as partial; a legacy load goes on without
        // a mark.
        if (!legacy)
            context.partial = true;
        return true;
    }
    if (uint16_t* target = indexBuffer->Lock())
    {
        std::memcpy(target, context.indices.data(), context.indices.size() * 2);
        indexBuffer->Unlock();
    }
    return true;
}

// Appends one face set. Its palette lists bone numbers, and the blend bytes of its vertices are
// positions in that list, not bone numbers. The values are checked in FinishLoad, since bones and
// materials may not have been read yet.
bool GraphicsMesh::ReadFaceSet(BinaryReader& reader, LoadContext& /*context*/, bool withSectionAndBox)
{
    FaceSet set;
    set.materialIndex = reader.ReadUInt32();
    set.firstFace = reader.ReadUInt32();
    set.faceCount = reader.ReadUInt32();
    if (withSectionAndBox)
    {
        set.sectionIndex = reader.ReadUInt32();
        set.boxCentre = reader.ReadVec3();
        set.boxHalfExtents = reader.ReadVec3();
    }
    const uint32_t paletteLength = reader.ReadUInt32();
    // The length comes from the file, so it is compared with the remaining data before the palette
    // is resized to it.
    if (!reader.CanReadElements(paletteLength, 4))
        return false;
    set.palette.resize(paletteLength);
    for (uint32_t& bone : set.palette)
        bone = reader.ReadUInt32();
    faceSets.push_back(std::move(set));
    return reader.IsValid();
}

// Reads the bones, then rebuilds the parent links, bind transforms and depths over the whole
// array. The other methods follow parents and children without guarding against loops, so a
// hierarchy that is not a proper forest is refused here.
bool GraphicsMesh::ReadBones(BinaryReader& reader, uint32_t count)
{
    if (!reader.CanReadElements(count, kBoneBytes))
        return false;
    // Bones are added behind those already present. Child numbers in the file count from the start
    // of the whole array, not from this base.
    const std::size_t base = bones.size();
    bones.resize(base + count);
    for (uint32_t i = 0; i < count; ++i)
    {
        Bone& bone = bones[base + i];
        bone.nameText = ReadName32(reader);
        bone.name = Name::Create(bone.nameText.c_str());
        bone.firstChild = static_cast<int>(reader.ReadUInt32());
        bone.childCount = static_cast<int>(reader.ReadUInt32());
        bone.relative = reader.ReadCoords();
        boneTable.Insert(bone.name, static_cast<int>(base + i));
    }
    if (!reader.IsValid())
        return false;

    // Children must lie within the bones and every bone have one parent at
    // most; otherwise depth and bind transforms would never end.
    const int total = static_cast<int>(bones.size());
    // Reset for earlier bones too, because the links are derived again for the full array and an
    // old parent would look like a second one.
    for (Bone& bone : bones)
        bone.parent = -1;
    for (int b = 0; b < total; ++b)
    {
        const Bone& bone = bones[b];
        // Going through uint32_t undoes the sign: a stored 0xFFFFFFFF counts as 4294967295 and
        // fails the range test, where -1 could have passed it.
        const int64_t first = static_cast<uint32_t>(bone.firstChild);
        const int64_t children = static_cast<uint32_t>(bone.childCount);
        // Without children the first-child number is not used, so it may hold any value.
        if (children == 0)
            continue;
        if (first + children > total)
            return false;
        for (int64_t c = first; c < first + children; ++c)
        {
            // Refuses a bone that is its own child and one that two bones claim.
            if (c == b || bones[c].parent != -1)
                return false;
            bones[c].parent = b;
        }
    }
    // Parents before children: roots first, then each bone's children.
    std::vector<int> order;
    order.reserve(bones.size());
    for (int b = 0; b < total; ++b)
    {
        if (bones[b].parent == -1)
            order.push_back(b);
    }
    // The list grows while it is walked, so the index and the size are read anew each time. Since
    // every bone has one parent at most, none is added twice and the loop ends.
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        const Bone& bone = bones[order[i]];
        for (int c = bone.firstChild; c < bone.firstChild + bone.childCount; ++c)
            order.push_back(c);
    }
    // A bone not reached from a root sits on a cycle.
    if (static_cast<int>(order.size()) != total)
        return false;
    // A parent comes before its children in this order, so its absolute transform is ready when a
    // child multiplies its own onto it.
    for (const int b : order)
    {
        Bone& bone = bones[b];
        bone.absoluteBind = bone.parent < 0 ? bone.relative : bones[bone.parent].absoluteBind * bone.relative;
    }
    // Backwards, so children are done before their parent. Depth counts the steps down to the
    // furthest leaf: in a chain of three the end has 0, the middle 1 and the root 2.
    // ReduceBonePalettes uses it to merge the outermost bones first.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        Bone& bone = bones[*it];
        bone.depth = 0;
        for (int c = bone.firstChild; c < bone.firstChild + bone.childCount; ++c)
            bone.depth = std::max(bone.depth, bones[c].depth + 1);
    }
    return true;
}

// Reads hit boxes and brings their axes to unit length. With dropBad, a box whose half extents are
// not finite is logged and left out, while the rest of the load goes on.
bool GraphicsMesh::ReadHitBoxes(BinaryReader& reader, uint32_t count, bool dropBad)
{
    if (!reader.CanReadElements(count, kHitBoxBytes))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        HitBox box;
        box.name = Name::Create(ReadName32(reader).c_str());
        box.halfExtents = reader.ReadVec3();
        box.coords = reader.ReadCoords();
        // Read as signed, since a negative number means that the box hangs on no bone; FinishLoad
        // checks only the upper end.
        box.boneIndex = reader.ReadInt32();
        box.coords.xAxis = SafeUnit(box.coords.xAxis);
        box.coords.yAxis = SafeUnit(box.coords.yAxis);
        box.coords.zAxis = SafeUnit(box.coords.zAxis);
        if (dropBad && !box.halfExtents.IsFinite())
        {
            LogLine(LogPriorityError, "Mesh '%s' has a bad hit box", GetFileName().c_str());
            continue;
        }
        hitBoxes.push_back(box);
    }
    return reader.IsValid();
}

// Loads the shaders and textures of each material while reading. Whatever has been loaded must be
// in materials or materialTextures before a failure is returned, because Destroy finds there what
// to unload.
bool GraphicsMesh::ReadMaterials(BinaryReader& reader, LoadContext& /*context*/, uint32_t count)
{
    // A material is at least a name length and a parameter count.
    if (!reader.CanReadElements(count, 8))
        return false;
    GraphicsEngine* engine = GetGraphicsEngine();
    FileSystem* files = gEngine != nullptr ? gEngine->GetFileSystem() : nullptr;
    for (uint32_t m = 0; m < count; ++m)
    {
        Material material;
        if (!ReadMaterialText(reader, material.shaderFileName))
            return false;
        if (engine != nullptr)
        {
            material.shader = engine->LoadShader2(material.shaderFileName);
            const std::string variant = TransparentVariantName(material.shaderFileName);
            // The variant is used only when its file exists. Otherwise the ordinary shader is
            // loaded a second time for this slot.
            const bool hasVariant =
                variant != material.shaderFileName && files != nullptr && files->DoesFileExist(variant.c_str());
            material.transparentShader = engine->LoadShader2(hasVariant ? variant : material.shaderFileName);
        }
        const uint32_t parameterCount = reader.ReadUInt32();
        if (!reader.CanReadElements(parameterCount, 8))
        {
            // Stored although incomplete, so that Destroy unloads the two shaders loaded above.
            materials.push_back(std::move(material));
            return false;
        }
        for (uint32_t p = 0; p < parameterCount; ++p)
        {
            Material::Parameter parameter;
            std::string parameterName;
            // The failed read has marked the reader, so leaving the loop is enough: the material
            // is stored below and the validity test then ends the load.
            if (!ReadMaterialText(reader, parameterName))
                break;
            parameter.name = Name::Create(parameterName.c_str());
            parameter.type = reader.ReadUInt32();
            bool keep = true;
            switch (parameter.type)
            {
            case 0: parameter.value.integer = reader.ReadUInt32(); break;
            case 1: parameter.value.integer = reader.ReadUInt32() != 0 ? 1u : 0u; break;
            case 2:
            {
                // The string must be read to reach the next parameter, but its text is not kept.
                // The parameter itself is stored without it, and SetShaderParameters passes over
                // this type.
                std::string dropped;
                ReadMaterialText(reader, dropped);
                break;
            }
            case 3:
                for (int i = 0; i < 12; ++i)
                    parameter.value.floats[i] = reader.ReadFloat();
                break;
            case 4:
                for (int i = 0; i < 16; ++i)
                    parameter.value.floats[i] = reader.ReadFloat();
                break;
            case 7:
            {
                std::string textureName;
                if (!ReadMaterialText(reader, textureName))
                {
                    keep = false;
                    break;
                }
                // A texture that neither shader has a parameter for is not loaded. This is why the
                // shaders have to be loaded before the parameters are read.
                const bool used = (material.shader != nullptr && material.shader->HasParameter(parameter.name)) ||
                                  (material.transparentShader != nullptr &&
                                   material.transparentShader->HasParameter(parameter.name));
                keep = used && engine != nullptr;
                if (keep)
                {
                    parameter.value.texture = engine->LoadTexture(textureName);
                    // The list is what Destroy, PreLoadDependentResources and GetIsReadyToUse work
                    // from; the parameter's pointer alone would leave the texture out of all
                    // three.
                    materialTextures.push_back(parameter.value.texture);
                }
                break;
            }
            case 8:
            case 9:
            case 10:
            case 11:
            {
                // Types 8, 9, 10 and 11 carry 2, 3, 1 and 4 floats, matching the setters that
                // SetShaderParameters calls for them.
                const int n = parameter.type == 8 ? 2 : parameter.type == 9 ? 3 : parameter.type == 10 ? 1 : 4;
                for (int i = 0; i < n; ++i)
                    parameter.value.floats[i] = reader.ReadFloat();
                break;
            }
            default:
                // Types without a layout: whatever follows would be misread.
                materials.push_back(std::move(material));
                return false;
            }
            if (keep)
                material.parameters.push_back(parameter);
        }
        materials.push_back(std::move(material));
        if (!reader.IsValid())
            return false;
    }
    return true;
}

// Reads closed outlines. The file gives a position and a normal for each point; the direction is
// worked out here from the neighbours.
bool GraphicsMesh::ReadContours(BinaryReader& reader)
{
    const uint32_t count = reader.ReadUInt32();
    if (!reader.CanReadElements(count, 4))
        return false;
    for (uint32_t c = 0; c < count; ++c)
    {
        const uint32_t points = reader.ReadUInt32();
        // A position and a normal take 24 bytes together.
        if (!reader.CanReadElements(points, 24))
            return false;
        auto contour = std::make_unique<Contour>();
        contour->points.resize(points);
        for (ContourPoint& point : contour->points)
        {
            point.position = reader.ReadVec3();
            point.normal = reader.ReadVec3();
        }
        const std::size_t n = contour->points.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            // Adding n before subtracting keeps the unsigned index from wrapping at point 0, whose
            // predecessor is the last point.
            const Vec3& previous = contour->points[(i + n - 1) % n].position;
            const Vec3& next = contour->points[(i + 1) % n].position;
            ContourPoint& point = contour->points[i];
            // The direction is perpendicular to both the line between the neighbours and the
            // normal. Neighbours at (0, 0, 0) and (2, 0, 0) with the normal (0, 1, 0) give (0, 0,
            // 1). With one or two points both neighbours are the same, and the direction is zero.
            point.direction = SafeUnit(SafeUnit(next - previous).Cross(point.normal));
        }
        contours.push_back(std::move(contour));
    }
    return reader.IsValid();
}

// Reads a second list of triangles over the same vertices, which RenderBlendedFaces draws on its
// own. It follows ReadIndices, with its own count, context copy and buffer.
bool GraphicsMesh::ReadBlendedFaces(BinaryReader& reader, LoadContext& context)
{
    const uint32_t count = reader.ReadUInt32();
    const uint64_t indexCount = static_cast<uint64_t>(count) * 3;
    if (!reader.CanRead(indexCount * 2))
        return false;
    blendedFaceCount = count;
    context.blendedIndices.resize(static_cast<std::size_t>(indexCount));
    for (uint16_t& index : context.blendedIndices)
        index = reader.ReadUInt16();
    RenderDevice* device = GetDevice();
    if (device != nullptr && blendedIndexBuffer != nullptr)
        device->DestroyIndexBuffer(blendedIndexBuffer);
    blendedIndexBuffer = nullptr;
    if (count == 0)
        return true;
    if (device != nullptr)
        blendedIndexBuffer = device->CreateIndexBuffer(static_cast<int>(indexCount), 2);
    if (blendedIndexBuffer == nullptr)
    {
        context.partial = true;
        return true;
    }
    if (uint16_t* target = blendedIndexBuffer->Lock())
    {
        std::memcpy(target, context.blendedIndices.data(), context.blendedIndices.size() * 2);
        blendedIndexBuffer->Unlock();
    }
    return true;
}

// Reads portals as plain triangle lists: every three corners in a row form one triangle, without
// indices.
bool GraphicsMesh::ReadPortals(BinaryReader& reader)
{
    const uint32_t count = reader.ReadUInt32();
    if (!reader.CanReadElements(count, 4))
        return false;
    for (uint32_t p = 0; p < count; ++p)
    {
        const uint32_t triangles = reader.ReadUInt32();
        // Three corners of 12 bytes each make 36 bytes for a triangle.
        if (!reader.CanReadElements(triangles, 36))
            return false;
        auto portal = std::make_unique<Portal>();
        portal->corners.resize(static_cast<std::size_t>(triangles) * 3);
        for (Vec3& corner : portal->corners)
            corner = reader.ReadVec3();
        portals.push_back(std::move(portal));
    }
    return reader.IsValid();
}

bool GraphicsMesh::ReadSections(BinaryReader& reader)
{
    const uint32_t count = reader.ReadUInt32();
    if (!reader.CanReadElements(count, 4))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string section;
        if (!reader.ReadString(section))
            return false;
        sectionNames.push_back(std::move(section));
    }
    return true;
}

// Hands the whole length to PhysicsMesh. The new mesh is built aside and takes the place of the
// old one only if it initializes.
bool GraphicsMesh::ReadPhysics(BinaryReader& reader, uint32_t length)
{
    if (!reader.CanRead(length))
        return false;
    auto mesh = std::make_unique<PhysicsMesh>();
    if (!mesh->Initialize(reader.GetCurrent(), length))
        return false;
    physicsMesh = std::move(mesh);
    reader.Skip(length);
    return true;
}

// Reads the description text block by block. A word that is no known block name is passed over,
// one token at a time. The result is false when an opening brace is missing, or the equals sign
// after an entity or attach key; other unknown content is tolerated.
bool GraphicsMesh::ReadMIFText(const char* text, uint32_t length)
{
    mifData.rigidBodies.clear();
    mifData.joints.clear();
    MIFReader reader(text, length);
    while (!reader.AtEnd())
    {
        const std::string block = reader.Token();
        if (block == "CreateEntity")
        {
            if (reader.Token() != "{")
                return false;
            // The two lists are matched by position in GetCreationData, so a block should give
            // both an entity and an attach value; one without the other would shift the pairs that
            // follow.
            std::string key;
            while (reader.NextKey(key))
            {
                if (key != "entity" && key != "attach")
                    continue;
                if (reader.Token() != "=")
                    return false;
                (key == "entity" ? mifData.entityList : mifData.attachList).push_back(reader.Token());
            }
        }
        else if (block == "SkeletonEmitterBones")
        {
            if (reader.Token() != "{")
                return false;
            // Cleared for each block, so the last one in the text decides. Its contents are bare
            // names without equals signs.
            mifData.emitterBones.clear();
            std::string bone;
            while (reader.NextKey(bone))
                mifData.emitterBones.push_back(bone);
        }
        else if (block == "AttachPoint")
        {
            if (reader.Token() != "{")
                return false;
            AttachPoint point;
            bool named = false;
            std::string key;
            while (reader.NextKey(key))
            {
                // Steps over the equals sign without checking it.
                reader.Token();
                if (key == "name")
                {
                    point.nameText = reader.Token();
                    point.name = Name::Create(point.nameText.c_str());
                    named = true;
                }
                else if (key == "parent")
                {
                    point.parentText = reader.Token();
                    point.parent = Name::Create(point.parentText.c_str());
                }
                else if (!ReadAxisKey(key, "", reader, point.coords))
                {
                    // The value of an unknown key is taken as one token.
                    reader.Token();
                }
            }
            // Points are looked up by name, so one without a name is dropped.
            if (named)
                mifData.attachPoints.Insert(point.name, point);
        }
        else if (block == "RigidBodyDescription")
        {
            if (reader.Token() != "{")
                return false;
            RigidBodyDescription body;
            std::string key;
            while (reader.NextKey(key))
            {
                // For a plain key this is the equals sign; for FusedBone it is the opening brace
                // of the nested block, which is why the inner loop can start with a key straight
                // away.
                reader.Token();
                if (key == "FusedBone")
                {
                    FusedBone fused;
                    std::string fusedKey;
                    while (reader.NextKey(fusedKey))
                    {
                        reader.Token();
                        if (fusedKey == "name")
                        {
                            fused.nameText = reader.Token();
                            fused.name = Name::Create(fused.nameText.c_str());
                        }
                        else if (!ReadAxisKey(fusedKey, "", reader, fused.placement))
                        {
                            reader.Token();
                        }
                    }
                    body.fusedBones.push_back(fused);
                }
                else if (key == "parentName")
                {
                    body.parentNameText = reader.Token();
                    body.parentName = Name::Create(body.parentNameText.c_str());
                }
                else if (key == "childName")
                {
                    body.childNameText = reader.Token();
                    body.childName = Name::Create(body.childNameText.c_str());
                }
                else if (ReadAxisKey(key, "parent", reader, body.parent) ||
                         ReadAxisKey(key, "child", reader, body.child))
                {
                }
                else if (key == "extents")
                    body.extents = reader.ReadVector(body.extents);
                else if (key == "collides")
                    body.collides = reader.Token() == "true";
                else if (key == "density")
                    body.density = ParseFloat(reader.Token());
                else if (key == "playFallSound")
                    body.playFallSound = reader.Token() == "true";
                else
                    reader.Token();
            }
            // Stored in the order of the text, which is the order GetRigidBodyDescription counts
            // in.
            mifData.rigidBodies.push_back(std::move(body));
        }
        else if (block == "JointDescription")
        {
            if (reader.Token() != "{")
                return false;
            JointDescription joint;
            std::string key;
            while (reader.NextKey(key))
            {
                reader.Token();
                // Each joint key has a value of one token, so it is read before the key is
                // examined and unknown keys need no branch of their own.
                const std::string value = reader.Token();
                if (key == "rigidBody0")
                    joint.rigidBody0 = static_cast<uint32_t>(ParseInteger(value));
                else if (key == "rigidBody1")
                    joint.rigidBody1 = static_cast<uint32_t>(ParseInteger(value));
                else if (key == "jointConnection")
                    joint.jointConnection = static_cast<uint32_t>(ParseInteger(value));
                else if (key == "breakChance")
                    joint.breakChance = ParseInteger(value);
                else if (key == "jointType")
                    joint.jointType = PhysicsRagDoll::ToJointType(value);
                else if (key == "jointAxis0")
                    joint.jointAxis0 = PhysicsRagDoll::ToJointAxis(value);
                else if (key == "jointAxis1")
                    joint.jointAxis1 = PhysicsRagDoll::ToJointAxis(value);
                else if (key == "loStop0")
                    joint.loStop0 = ParseFloat(value);
                else if (key == "hiStop0")
                    joint.hiStop0 = ParseFloat(value);
                else if (key == "loStop1")
                    joint.loStop1 = ParseFloat(value);
                else if (key == "hiStop1")
                    joint.hiStop1 = ParseFloat(value);
                else if (key == "breakable")
                    joint.breakable = value == "true";
            }
            mifData.joints.push_back(joint);
        }
    }
    return true;
}

// Completes what depends on several blocks at once. The checks come first, because the palette
// reduction and the pose methods use these numbers as indices without testing them.
bool GraphicsMesh::FinishLoad(LoadContext& context)
{
    // Up to version 10 a face set has no box of its own and gets that of the whole mesh.
    if (context.version <= 10)
    {
        for (FaceSet& set : faceSets)
        {
            set.boxCentre = bounds.centre;
            set.boxHalfExtents = bounds.halfExtents;
        }
    }
    // One unnamed section makes section number 0 valid in files that list none.
    if (sectionNames.empty())
        sectionNames.emplace_back();

    // Everything the device or the skinning code indexes must lie within
    // what it indexes.
    const uint32_t boneCount = static_cast<uint32_t>(bones.size());
    for (const uint16_t index : context.indices)
    {
        if (index >= vertexCount)
            return false;
    }
    for (const uint16_t index : context.blendedIndices)
    {
        if (index >= vertexCount)
            return false;
    }
    for (const FaceSet& set : faceSets)
    {
        // Added in 64 bits, so a first face near the top of the 32-bit range cannot wrap round to
        // a small sum.
        if (static_cast<uint64_t>(set.firstFace) + set.faceCount > faceCount)
            return false;
        if (set.sectionIndex >= sectionNames.size())
            return false;
        for (const uint32_t bone : set.palette)
        {
            if (bone >= boneCount)
                return false;
        }
        if (set.materialIndex >= materials.size())
            return false;
    }
    for (const HitBox& box : hitBoxes)
    {
        if (box.boneIndex >= static_cast<int>(boneCount))
            return false;
    }

    // Has to follow the palette check above, since it looks up bones by the palette's numbers.
    ReduceBonePalettes(static_cast<int>(vertexStride), blendIndexOffset, blendWeightOffset);

    rootMotionBone = Name();
    // The first bone without a parent, in file order, is taken; further roots are ignored.
    for (const Bone& bone : bones)
    {
        if (bone.parent == -1)
        {
            rootMotionBone = bone.name;
            break;
        }
    }
    // Without vertices the box from the file describes nothing that is drawn, so the physics mesh
    // supplies it.
    if (vertexCount == 0 && physicsMesh != nullptr)
        bounds = physicsMesh->GetBoundingBox();
    return true;
}

// Shortens palettes that exceed the engine's bone limit by merging outer bones into their parents,
// and rewrites the blend bytes to match. The weights are left alone, so what a merged bone pulled
// now follows its parent. With a limit of 2 and the palette hand, arm, chest, the hand merges into
// the arm; the palette becomes arm, chest, and the blend bytes 0, 1, 2 become 0, 0, 1.
void GraphicsMesh::ReduceBonePalettes(int stride, int indexOffset, int weightOffset)
{
    GraphicsEngine* engine = GetGraphicsEngine();
    const std::size_t limit = engine != nullptr ? static_cast<std::size_t>(engine->GetMaxNumBones()) : 27;
    // The four blend bytes must lie within one vertex, and both buffers must exist, because the
    // rewriting happens in the device's copy.
    if (indexOffset < 0 || weightOffset < 0 || indexOffset >= stride || weightOffset >= stride ||
        indexOffset + 4 > stride || vertexBuffer == nullptr || indexBuffer == nullptr)
        return;
    const bool needed =
        std::any_of(faceSets.begin(), faceSets.end(), [limit](const FaceSet& set) { return set.palette.size() > limit; });
    if (!needed)
        return;
    auto* vertices = static_cast<uint8_t*>(vertexBuffer->Lock(0, 0));
    uint16_t* indices = indexBuffer->Lock();
    // Both buffers are needed at once. If one lock fails, the other is released and the palettes
    // stay as they were.
    if (vertices == nullptr || indices == nullptr)
    {
        if (vertices != nullptr)
            vertexBuffer->Unlock();
        if (indices != nullptr)
            indexBuffer->Unlock();
        return;
    }
    // Marks an entry that has no place in the shortened palette yet.
    constexpr int kNoSlot = 255;
    struct Entry
    {
        uint32_t bone;
        uint32_t target;
        int slot;
    };
    for (FaceSet& set : faceSets)
    {
        const std::size_t n = set.palette.size();
        if (n <= limit)
            continue;
        std::size_t excess = n - limit;
        // The whole palette, however long: entries past any fixed size would
        // be lost.
        std::vector<Entry> table(n);
        for (std::size_t k = 0; k < n; ++k)
            table[k] = Entry{set.palette[k], set.palette[k], kNoSlot};
        // Looks in the palette as it was at the start, because that is cleared only after the
        // merging. A bone can therefore be merged into a parent that is itself merged later.
        auto inPalette = [&set](int bone) {
            return bone >= 0 && std::find(set.palette.begin(), set.palette.end(), static_cast<uint32_t>(bone)) !=
                                    set.palette.end();
        };
        // Leaves go first, then bones one and two levels above a leaf, and the loop stops as soon
        // as enough are gone. A bone is merged only when its parent is in the palette too, so the
        // palette gains no new bones.
        for (int depth = 0; depth <= 2 && excess > 0; ++depth)
        {
            for (std::size_t k = 0; k < n && excess > 0; ++k)
            {
                const Bone& bone = bones[set.palette[k]];
                if (bone.depth == depth && inPalette(bone.parent))
                {
                    table[k].target = static_cast<uint32_t>(bone.parent);
                    --excess;
                }
            }
        }
        set.palette.clear();
        for (Entry& entry : table)
        {
            // An entry that still targets itself was not merged. Those are packed together in
            // their old order.
            if (entry.target == entry.bone)
            {
                entry.slot = static_cast<int>(set.palette.size());
                set.palette.push_back(entry.bone);
            }
        }
        // A merged entry takes over the slot of its target. If that target was merged as well, it
        // may have no slot yet and a further round is needed. A chain has three merges at most,
        // one for each depth, so the rounds suffice.
        for (int round = 0; round < 10; ++round)
        {
            bool missing = false;
            for (Entry& entry : table)
            {
                if (entry.slot != kNoSlot)
                    continue;
                for (const Entry& other : table)
                {
                    if (other.slot != kNoSlot && other.bone == entry.target)
                    {
                        entry.slot = other.slot;
                        break;
                    }
                }
                missing = missing || entry.slot == kNoSlot;
            }
            if (!missing)
                break;
        }
        // Triangles share vertices, and each vertex may be translated only once per set: after 5
        // has become 3, a second visit would take the 3 for an old position and translate it
        // again.
        std::vector<bool> rewritten(vertexCount, false);
        const uint64_t begin = static_cast<uint64_t>(set.firstFace) * 3;
        // The end is computed in 64 bits like the start, so the tripled face numbers cannot wrap.
        const uint64_t end = (static_cast<uint64_t>(set.firstFace) + set.faceCount) * 3;
        for (uint64_t i = begin; i < end; ++i)
        {
            const uint16_t vertex = indices[i];
            if (vertex >= vertexCount || rewritten[vertex])
                continue;
            rewritten[vertex] = true;
            uint8_t* blend = vertices + static_cast<std::size_t>(vertex) * static_cast<std::size_t>(stride) + indexOffset;
            for (int b = 0; b < 4; ++b)
            {
                // Bytes that point past the palette are left as they are.
                if (blend[b] < n)
                    blend[b] = static_cast<uint8_t>(table[blend[b]].slot);
            }
        }
    }
    vertexBuffer->Unlock();
    indexBuffer->Unlock();
}

// ---------------------------------------------------------------------------------------------
// Queries

uint32_t GraphicsMesh::GetNumVertices() const
{
    // The fields are filled by Initialize and emptied by Destroy, so the getters call
    // EnsureAvailable before they read one.
    EnsureAvailable();
    return vertexCount;
}

uint32_t GraphicsMesh::GetNumFaces() const
{
    EnsureAvailable();
    return faceCount;
}

uint32_t GraphicsMesh::GetNumFaceSets() const
{
    EnsureAvailable();
    return static_cast<uint32_t>(faceSets.size());
}

const GraphicsMesh::FaceSet& GraphicsMesh::GetFaceSet(int i) const
{
    // The number is not checked; it has to be below the matching count. The same holds for the
    // other getters that take a position. The returned reference points into the mesh and ends
    // with the next Destroy.
    EnsureAvailable();
    return faceSets[i];
}

uint32_t GraphicsMesh::GetNumBones() const
{
    EnsureAvailable();
    return static_cast<uint32_t>(bones.size());
}

const GraphicsMesh::Bone& GraphicsMesh::GetBone(int i) const
{
    EnsureAvailable();
    return bones[i];
}

uint32_t GraphicsMesh::GetNumHitBoxes() const
{
    EnsureAvailable();
    return static_cast<uint32_t>(hitBoxes.size());
}

const GraphicsMesh::HitBox& GraphicsMesh::GetHitBox(int i) const
{
    EnsureAvailable();
    return hitBoxes[i];
}

uint32_t GraphicsMesh::GetNumMaterials() const
{
    EnsureAvailable();
    return static_cast<uint32_t>(materials.size());
}

const GraphicsMesh::Material& GraphicsMesh::GetMaterial(int i) const
{
    EnsureAvailable();
    return materials[i];
}

uint32_t GraphicsMesh::GetNumSections() const
{
    EnsureAvailable();
    return static_cast<uint32_t>(sectionNames.size());
}

const std::string& GraphicsMesh::GetSection(int i) const
{
    EnsureAvailable();
    return sectionNames[i];
}

uint32_t GraphicsMesh::GetNumContours() const
{
    EnsureAvailable();
    return static_cast<uint32_t>(contours.size());
}

const GraphicsMesh::Contour& GraphicsMesh::GetContour(int i) const
{
    EnsureAvailable();
    return *contours[i];
}

uint32_t GraphicsMesh::GetNumPortals() const
{
    EnsureAvailable();
    return static_cast<uint32_t>(portals.size());
}

const GraphicsMesh::Portal& GraphicsMesh::GetPortal(int i) const
{
    EnsureAvailable();
    return *portals[i];
}

const ABBox& GraphicsMesh::GetBoundingBox() const
{
    EnsureAvailable();
    return bounds;
}

RenderVertexBuffer* GraphicsMesh::GetVertexBuffer() const
{
    EnsureAvailable();
    // The buffer still belongs to the mesh, which destroys it in Destroy. It is null when no
    // device was there or when creating it failed.
    return vertexBuffer;
}

RenderVertexDeclaration* GraphicsMesh::GetVertexDeclaration() const
{
    EnsureAvailable();
    return vertexDeclaration;
}

RenderIndexBuffer* GraphicsMesh::GetIndexBuffer() const
{
    EnsureAvailable();
    return indexBuffer;
}

const PhysicsMesh* GraphicsMesh::GetPhysicsMesh() const
{
    EnsureAvailable();
    return physicsMesh.get();
}

void GraphicsMesh::GetMeshRenderInfo(MeshRenderInfo& info) const
{
    EnsureAvailable();
    info.faceCount = faceCount;
    info.vertexCount = vertexCount;
    info.boneCount = static_cast<uint32_t>(bones.size());
    info.vertexBuffer = vertexBuffer;
    info.vertexDeclaration = vertexDeclaration;
    info.indexBuffer = indexBuffer;
    // Points into the mesh's own array, like the buffers beside it, so the info must not be used
    // after the mesh is destroyed or loaded again.
    info.faceSets = faceSets.data();
    info.faceSetCount = static_cast<uint32_t>(faceSets.size());
}

const GraphicsMesh::MIFData& GraphicsMesh::GetMIFData() const
{
    EnsureAvailable();
    return mifData;
}

Name GraphicsMesh::GetRootMotionBone() const
{
    EnsureAvailable();
    return rootMotionBone;
}

int GraphicsMesh::GetBoneIndex(const Name& bone) const
{
    EnsureAvailable();
    const int slot = boneTable.Find(bone);
    // -1 for an unknown name, which GetAbsCoords accepts and answers with the identity.
    return slot >= 0 ? boneTable.GetValue(slot) : -1;
}

uint32_t GraphicsMesh::GetNumRigidBodyDescriptions() const
{
    EnsureAvailable();
    return static_cast<uint32_t>(mifData.rigidBodies.size());
}

const RigidBodyDescription& GraphicsMesh::GetRigidBodyDescription(int i) const
{
    EnsureAvailable();
    return mifData.rigidBodies[i];
}

bool GraphicsMesh::HasRigidBodyData() const
{
    EnsureAvailable();
    return !mifData.rigidBodies.empty();
}

uint32_t GraphicsMesh::GetNumJointDescriptions() const
{
    EnsureAvailable();
    return static_cast<uint32_t>(mifData.joints.size());
}

const JointDescription& GraphicsMesh::GetJointDescription(int i) const
{
    EnsureAvailable();
    return mifData.joints[i];
}

// Works on the lists as they stand, without EnsureAvailable. Both lists are tested because they
// can differ in length, and on false the two strings are left unchanged.
bool GraphicsMesh::GetCreationData(int i, std::string& entity, std::string& attach) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= mifData.attachList.size() ||
        static_cast<std::size_t>(i) >= mifData.entityList.size())
        return false;
    entity = mifData.entityList[i];
    attach = mifData.attachList[i];
    return true;
}

// Null for an unknown name. Otherwise the pointer leads into the table and holds until the attach
// points are reset.
const AttachPoint* GraphicsMesh::GetAttachPoint(const Name& point) const
{
    const int slot = mifData.attachPoints.Find(point);
    return slot >= 0 ? &mifData.attachPoints.GetValue(slot) : nullptr;
}

// Appends to names without clearing it, in the table's slot order rather than that of the text.
void GraphicsMesh::GetAllAttachedPoints(std::vector<Name>& names) const
{
    const auto& table = mifData.attachPoints;
    for (int s = table.First(); s < NameHashTable<AttachPoint>::kSlots; s = table.Next(s))
        names.push_back(table.GetKey(s));
}

// True only when every material's shader file name contains the text; one that does not is enough
// for false. A mesh without materials gives true.
bool GraphicsMesh::UsesShaderOfType(const char* text) const
{
    for (const Material& material : materials)
    {
        if (material.shaderFileName.find(text != nullptr ? text : "") == std::string::npos)
            return false;
    }
    return true;
}

OBBox GraphicsMesh::GetOBBox() const { return OBBox(bounds.halfExtents, Coords()); }

// ---------------------------------------------------------------------------------------------
// Posed geometry

Coords GraphicsMesh::GetAbsCoords(const SkeletalPose& pose, int bone) const
{
    EnsureAvailable();
    // Starts as the identity and is returned that way for a bone number outside the array, -1
    // included.
    Coords m;
    // Parents always exist and never cycle (checked at load), so this ends.
    while (bone >= 0 && static_cast<std::size_t>(bone) < bones.size())
    {
        const Bone& b = bones[bone];
        // Each ancestor is multiplied on from the left, so for a knee below a hip the result is
        // hip times knee. Within one bone the pose is applied after the fixed placement relative
        // to the parent.
        m = (b.relative * pose.GetBoneCoords(b.name)) * m;
        bone = b.parent;
    }
    return m;
}

Coords GraphicsMesh::GetAbsCoords(const SkeletalPose& pose, const Name& bone) const
{
    return GetAbsCoords(pose, GetBoneIndex(bone));
}

// Fills out for a bone and everything below it, given the posed transform of its parent. The array
// is indexed by bone number, so it must have room for all bones even when only a branch is
// visited.
void GraphicsMesh::VisitBone(const SkeletalPose& pose, int bone, const Coords& parent, Coords* out) const
{
    // Depth first without recursion: (bone, parent transform) pairs.
    std::vector<std::pair<int, Coords>> stack{{bone, parent}};
    while (!stack.empty())
    {
        // Copied rather than referenced, because the pop below and the later additions change the
        // storage behind it.
        const auto [b, above] = stack.back();
        stack.pop_back();
        const Bone& entry = bones[b];
        const Coords t = (above * entry.relative) * pose.GetBoneCoords(entry.name);
        // The inverse bind transform takes a vertex from mesh space into the bone's space before
        // the pose moves it. In the unposed state t equals absoluteBind, and the product is the
        // identity.
        out[b] = t * entry.absoluteBind.GetInverse();
        for (int c = entry.firstChild; c < entry.firstChild + entry.childCount; ++c)
            stack.emplace_back(c, t);
    }
}

// Writes one matrix for each bone, so out must hold at least as many as GetNumBones returns. Each
// root starts from the identity, and VisitBone covers its branch.
void GraphicsMesh::GetAbsCoords(const SkeletalPose& pose, Coords* out) const
{
    EnsureAvailable();
    for (std::size_t b = 0; b < bones.size(); ++b)
    {
        if (bones[b].parent == -1)
            VisitBone(pose, static_cast<int>(b), Coords(), out);
    }
}

void GraphicsMesh::GetAbsCoords(const SkeletalPose& pose, Coords* out, const GraphicsMesh* other,
                                const SkeletalPose& otherPose) const
{
    // Poses this mesh as something worn by the other one: a root that exists there by name takes
    // its place from that skeleton, and a root that does not is posed as usual.
    EnsureAvailable();
    for (std::size_t r = 0; r < bones.size(); ++r)
    {
        const Bone& root = bones[r];
        if (root.parent != -1)
            continue;
        const int j = other != nullptr ? other->GetBoneIndex(root.name) : -1;
        if (j < 0)
        {
            VisitBone(pose, static_cast<int>(r), Coords(), out);
            continue;
        }
        // The other mesh's posed transform replaces the root's own placement and pose entirely.
        // Bones below the root still use the first pose, also where the other mesh has bones of
        // the same name.
        const Coords worn = other->GetAbsCoords(otherPose, j);
        out[r] = worn * root.absoluteBind.GetInverse();
        for (int c = root.firstChild; c < root.firstChild + root.childCount; ++c)
            VisitBone(pose, c, worn, out);
    }
}

GraphicsMesh::HitBox GraphicsMesh::GetHitBox(unsigned i, const SkeletalPose& pose) const
{
    EnsureAvailable();
    const HitBox& box = hitBoxes[i];
    // A box on no bone does not move with the pose and is returned as it was loaded.
    if (box.boneIndex < 0)
        return box;
    Coords m = GetAbsCoords(pose, box.boneIndex) * box.coords;
    // The lengths hold the scaling that the bones bring in. It is moved into the half extents so
    // that the axes can be unit length: an axis of length 2 with a half extent of 0.5 becomes a
    // unit axis with 1.0.
    const float lx = m.xAxis.Length();
    const float ly = m.yAxis.Length();
    const float lz = m.zAxis.Length();
    m.xAxis = SafeUnit(m.xAxis);
    m.yAxis = SafeUnit(m.yAxis);
    m.zAxis = SafeUnit(m.zAxis);
    HitBox posed = box;
    posed.coords = m;
    posed.halfExtents = Vec3(box.halfExtents.x * lx, box.halfExtents.y * ly, box.halfExtents.z * lz);
    return posed;
}

// An unknown attach point gives the identity. A known point whose parent bone is not in this mesh
// gives the point's own coords, since the bone lookup then yields the identity.
void GraphicsMesh::GetAttachedCoords(const SkeletalPose& pose, const Name& attachPoint, Coords& out) const
{
    EnsureAvailable();
    const AttachPoint* point = GetAttachPoint(attachPoint);
    if (point == nullptr)
    {
        out = Coords();
        return;
    }
    out = GetAbsCoords(pose, GetBoneIndex(point->parent)) * point->coords;
}

// ---------------------------------------------------------------------------------------------
// Rendering support

void GraphicsMesh::SetShaderParameters(GraphicsShader2* shader, int material) const
{
    // An invalid material number is ignored, so a caller may pass -1.
    if (shader == nullptr || material < 0 || static_cast<std::size_t>(material) >= materials.size())
        return;
    for (const Material::Parameter& parameter : materials[material].parameters)
    {
        const float* f = parameter.value.floats;
        // Types 7 to 11 are sent to the shader. The others that ReadMaterials keeps are passed
        // over here.
        switch (parameter.type)
        {
        case 7:
            shader->SetTexture(parameter.name, 0,
                               parameter.value.texture != nullptr ? parameter.value.texture->GetTexture() : nullptr);
            break;
        case 8: shader->SetFloat2(parameter.name, 0, f[0], f[1]); break;
        case 9: shader->SetFloat3(parameter.name, 0, f[0], f[1], f[2]); break;
        case 10: shader->SetFloat(parameter.name, 0, f[0]); break;
        case 11: shader->SetFloat4(parameter.name, 0, f[0], f[1], f[2], f[3]); break;
        default: break;
        }
    }
}

// Draws the faces of ReadBlendedFaces in one call over the mesh's ordinary vertex buffer. It does
// nothing when any of the objects it needs is missing, as after a partial load.
void GraphicsMesh::RenderBlendedFaces(RenderDevice* device, GraphicsShader2* shader) const
{
    if (device == nullptr || shader == nullptr || vertexBuffer == nullptr || vertexDeclaration == nullptr ||
        blendedIndexBuffer == nullptr || blendedFaceCount == 0)
        return;
    // Buffers and declaration are set before the draw call, which works on what the device has
    // bound at that moment.
    device->SetIndexBuffer(blendedIndexBuffer);
    device->SetVertexBuffer(0, vertexBuffer, 0, vertexDeclaration->GetVertexSize());
    device->SetVertexDeclaration(vertexDeclaration);
    shader->Render(GetFileName().c_str());
    device->DrawIndexedPrimitives(0, 0, static_cast<int>(vertexCount), static_cast<int>(blendedFaceCount), 0, 0);
}

// Replaces the physics mesh from separate data. Unlike ReadPhysics, a failure here also drops the
// one held before.
bool GraphicsMesh::LoadPhysicsMesh(const void* data, std::size_t size)
{
    auto mesh = std::make_unique<PhysicsMesh>();
    if (!mesh->Initialize(data, size))
    {
        physicsMesh.reset();
        return false;
    }
    physicsMesh = std::move(mesh);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Accounting

void GraphicsMesh::LogInfo() const
{
    // Reads the fields directly instead of through the getters, so the log shows the present state
    // without asking for the mesh to be available.
    Resource::LogInfo();
    LogLine(LogPriorityInfo, "   numVerts: %u", vertexCount);
    LogLine(LogPriorityInfo, "   numFaces: %u", faceCount);
    LogLine(LogPriorityInfo, "   numFaceSets: %u", static_cast<unsigned>(faceSets.size()));
    LogLine(LogPriorityInfo, "   numBlendedFaces: %u", blendedFaceCount);
    LogLine(LogPriorityInfo, "   bounds origin: (%f, %f, %f)", bounds.centre.x, bounds.centre.y, bounds.centre.z);
    LogLine(LogPriorityInfo, "   bounds extents: (%f, %f, %f)", bounds.halfExtents.x, bounds.halfExtents.y,
            bounds.halfExtents.z);
    LogLine(LogPriorityInfo, "   vertexBuffer: %p", static_cast<const void*>(vertexBuffer));
    LogLine(LogPriorityInfo, "   indexBuffer: %p", static_cast<const void*>(indexBuffer));
    LogLine(LogPriorityInfo, "   physicsMesh: %p", static_cast<const void*>(physicsMesh.get()));
}

// Adds up an estimate of the memory on the CPU side. Where a container's capacity is used, it
// counts what has been reserved, which can be more than what is filled.
unsigned GraphicsMesh::GetSystemMemoryUsage() const
{
    std::size_t total = sizeof(*this) + name.capacity();
    for (const FaceSet& set : faceSets)
        total += sizeof(FaceSet) + set.palette.capacity() * sizeof(uint32_t);
    for (const std::string& section : sectionNames)
        total += sizeof(std::string) + section.capacity();
    total += hitBoxes.capacity() * sizeof(HitBox);
    for (const Bone& bone : bones)
        total += sizeof(Bone) + bone.nameText.capacity();
    // The table reserves its slots as a block, so once it has storage it counts in full however
    // few bones there are. The attach points further down are treated the same way.
    if (boneTable.HasStorage())
        total += NameHashTable<int>::kSlots * (sizeof(Name) + sizeof(int));
    for (const Material& material : materials)
        total += sizeof(Material) + material.shaderFileName.capacity() +
                 material.parameters.capacity() * sizeof(Material::Parameter);
    total += materialTextures.capacity() * sizeof(void*);
    for (const auto& contour : contours)
        total += sizeof(Contour) + contour->points.capacity() * sizeof(ContourPoint);
    for (const auto& portal : portals)
        total += sizeof(Portal) + portal->corners.capacity() * sizeof(Vec3);
    if (mifData.attachPoints.HasStorage())
        total += NameHashTable<AttachPoint>::kSlots * (sizeof(Name) + sizeof(AttachPoint));
    for (const std::string& text : mifData.attachList)
        total += sizeof(std::string) + text.capacity();
    for (const std::string& text : mifData.entityList)
        total += sizeof(std::string) + text.capacity();
    for (const std::string& text : mifData.emitterBones)
        total += sizeof(std::string) + text.capacity();
    total += mifData.rigidBodies.capacity() * sizeof(RigidBodyDescription);
    total += mifData.joints.capacity() * sizeof(JointDescription);
    // The physics mesh reports its own size, since it is held through a pointer that sizeof does
    // not follow.
    if (physicsMesh != nullptr)
        total += physicsMesh->GetAllocatedSize();
    return static_cast<unsigned>(total);
}

unsigned GraphicsMesh::GetVideoMemoryUsage() const
{
    unsigned total = 0;
    // A buffer that was never created adds nothing, so a mesh read without a device reports 0.
    if (vertexBuffer != nullptr)
        total += static_cast<unsigned>(vertexBuffer->GetSize());
    if (indexBuffer != nullptr)
        total += static_cast<unsigned>(indexBuffer->GetSize());
    return total;
}

} // namespace GAME
