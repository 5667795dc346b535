/*
 * Keeps the editable ground: heights and cut-out flags per sample, texture layers and impassable
 * flags per cell, and the tiles, blocks and plugs placed on it. Samples are cell corners, so a
 * side has one more sample than cells. Changed areas are collected as dirty rectangles, and Update
 * works them off: tile contours bend the heights, tiles cut their openings again, and plugs are
 * rebuilt to close the gap between ground and tile. Layer opacities have their own dirty set.
 * Textures and device buffers are copies of the arrays held here and are made anew after a device
 * reset.
 */
#include "Engine/Terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Levels/ImpassableData.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Terrain/SimplePolygon.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainCells.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainRenderInterface.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/Terrain/TerrainType.h"
#include "Engine/Terrain/TriangulationData.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

const char* const kImpassableShader = "Shaders/Debug/Impassable.ssh";
constexpr uint32_t kGrassVertexBytes = 350 * 4 * 32;
constexpr uint32_t kGrassAnimationBytes = 350 * 4 * 8;
// A cell this much steeper at a corner than its mean is impassable.
constexpr float kSlopeLimit = 0.6f;
// Used as a half extent for boxes that must take in objects at any height, and as the start value
// when searching for a minimum or maximum.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Looked up on every use and null without an engine; the callers then skip their device work and
// leave the plain data usable.
GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

RenderDevice* Device()
{
    GraphicsEngine* graphics = Graphics();
    return graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
}

// Truncation toward zero of a value clamped into [lo, hi] first (NaN gives lo).
int TruncInto(float value, int lo, int hi)
{
    if (!(value >= static_cast<float>(lo)))
        return lo;
    if (!(value <= static_cast<float>(hi)))
        return hi;
    return static_cast<int>(std::trunc(value));
}

// Up to this size a float holds every whole number exactly, and the sum of a few such values still
// fits an int.
constexpr int kBig = 1 << 24;

// Null is no match. The static_casts to tiles, plugs and blocks in this code rest on this check.
bool IsA(const TerrainObject* object, const RTTI_ClassInfo& info)
{
    return object != nullptr && object->GetRTTIClassInfo().IsA(info);
}

// A tile's contour as a polygon whose vertices carry height and normal.
SimplePolygon ContourPolygon(const std::vector<PlanarGraphVertex>& points)
{
    SimplePolygon polygon;
    for (const PlanarGraphVertex& p : points)
    {
        SimplePolygon::Vertex v;
        v.x = p.position.x;
        v.y = p.position.y;
        v.carried[0] = p.height;
        v.carried[1] = p.normal.x;
        v.carried[2] = p.normal.y;
        v.carried[3] = p.normal.z;
        polygon.AddVertex(v);
    }
    return polygon;
}

} // namespace

// A cell's cut-out flag is kept in the sample at its low corner, which has the same indices as the
// cell.
void MakeInvisibleCallback::VisitCell(Terrain& terrain, int x, int z)
{
    terrain.SetInvisible(x, z, true);
}

// This shader lives as long as the object and is given back in the destructor. The one in
// `samplesShader` comes from the same path but is loaded for each terrain content and released by
// Unload.
Terrain::Terrain(Region* region) : TerrainBase(TerrainBaseTypeEditable, region)
{
    if (GraphicsEngine* graphics = Graphics())
        terrainShader = graphics->LoadShader2(kImpassableShader);
    renderInterface = std::make_unique<TerrainRenderInterface>(this);
}

Terrain::~Terrain()
{
    if (GraphicsEngine* graphics = Graphics(); graphics != nullptr && terrainShader != nullptr)
        graphics->UnloadShader2(terrainShader);
    terrainShader = nullptr;
    Unload();
}

void Terrain::LoadShaders()
{
    // Loads only when the pointer is empty, so a repeated call does not take a second reference
    // that Unload would not return.
    if (GraphicsEngine* graphics = Graphics(); graphics != nullptr && samplesShader == nullptr)
        samplesShader = graphics->LoadShader2(kImpassableShader);
}

// Gives every array its size for the new grid, all zero or default. The counts are set before the
// impassable flags are sized, because those are counted in cells: 129 by 129 samples are 16641
// entries, but 128 by 128 cells only 16384.
void Terrain::AllocateSamples(uint32_t numX, uint32_t numY)
{
    const std::size_t count = static_cast<std::size_t>(numX) * numY;
    samples.assign(count, TerrainSample());
    offsets.assign(count, Offset());
    SetSampleCounts(numX, numY);
    impassable.assign(static_cast<std::size_t>(CellsX()) * CellsZ(), 0);
}

bool Terrain::New(uint32_t cellsX, uint32_t cellsY)
{
    // A side the saved form could not be read back with makes no terrain.
    if (!TerrainCells::IsPowerOfTwoOrZero(cellsX) || !TerrainCells::IsPowerOfTwoOrZero(cellsY) || cellsX > kMaxCells ||
        cellsY > kMaxCells)
        return false;
    // The sizes are judged before this point, so a refused call leaves the present terrain as it
    // was. Unload also drops the render interface, which is why a new one follows.
    Unload();
    renderInterface = std::make_unique<TerrainRenderInterface>(this);
    AllocateSamples(cellsX + 1, cellsY + 1);
    LoadShaders();
    InitializeBlocks(true);
    return true;
}

// Reads what Save wrote, in the same order: counts, layers, heights with flags, offsets,
// impassable flags. The old content is gone as soon as the call starts. Any failure leaves an
// empty terrain with a fresh render interface, never a partly filled one.
bool Terrain::Load(BinaryReader& reader, int version)
{
    Unload();
    renderInterface = std::make_unique<TerrainRenderInterface>(this);
    const auto fail = [this]() {
        Unload();
        renderInterface = std::make_unique<TerrainRenderInterface>(this);
        return false;
    };
    if (!reader.CanRead(8))
        return fail();
    const uint32_t numX = reader.ReadUInt32();
    const uint32_t numY = reader.ReadUInt32();
    // Zero counts are refused first, so that numX - 1 cannot wrap around. The sides are tested in
    // cells, one less than the samples.
    if (numX == 0 || numY == 0 || !TerrainCells::IsPowerOfTwoOrZero(numX - 1) ||
        !TerrainCells::IsPowerOfTwoOrZero(numY - 1))
        return fail();
    const uint64_t sampleCount = static_cast<uint64_t>(numX) * numY;
    const uint64_t cellCount = static_cast<uint64_t>(numX - 1) * (numY - 1);
    // Heights, flags and offsets take 20 bytes a sample after the layers:
    // a count the chunk cannot hold is refused before anything is sized.
    if (!reader.CanRead(4 + 20 * sampleCount))
        return fail();
    AllocateSamples(numX, numY);
    const uint32_t layerCount = reader.ReadUInt32();
    layers.clear();
    for (uint32_t i = 0; i < layerCount; ++i)
    {
        if (!reader.CanRead(4))
            return fail();
        const uint32_t length = reader.ReadUInt32();
        std::string name;
        if (length <= kMaxNameBytes && reader.CanRead(length))
        {
            name.assign(reinterpret_cast<const char*>(reader.GetCurrent()), length);
            reader.Skip(length);
        }
        if (!name.empty() && name[0] == '\\')
            name.erase(0, 1);
        // Points into the reader's buffer; InternalAddLayer copies the bytes. The first layer has
        // none in the data, as a base layer is filled with 255.
        const uint8_t* opacities = nullptr;
        if (i > 0)
        {
            if (!reader.CanRead(cellCount))
                return fail();
            opacities = reader.GetCurrent();
            reader.Skip(static_cast<uint32_t>(cellCount));
        }
        // A layer whose type cannot be made is left out.
        InternalAddLayer(name, opacities);
    }
    // New layers start out hidden in every cell. What hides what can only be worked out once all
    // of them are in, so it is done once here.
    UpdateVisibilityMap(DirtyRect(0, 0, static_cast<int>(CellsX()), static_cast<int>(CellsZ())));
    // The layers have moved the reader on since the first check, so the room is tested again: 4
    // bytes of height, 4 of flag and 12 of offsets make 20 a sample.
    if (!reader.CanRead(20 * sampleCount))
        return fail();
    for (TerrainSample& sample : samples)
    {
        sample.height = reader.ReadFloat();
        reader.ReadUInt32(); // the cut-outs come back with the level's tiles
        sample.invisible = false;
    }
    for (Offset& offset : offsets)
    {
        offset.baseHeight = reader.ReadFloat();
        offset.offsetHeight = reader.ReadFloat();
        offset.offsetWeight = reader.ReadFloat();
    }
    // From version 13 the impassable flags are stored, 4 bytes a cell. Earlier data keeps the
    // zeros from AllocateSamples, so every cell is passable.
    if (version >= 13)
    {
        if (!reader.CanRead(4 * cellCount))
            return fail();
        for (uint8_t& flag : impassable)
            flag = reader.ReadUInt32() != 0 ? 1 : 0;
    }
    if (reader.Failed())
        return fail();
    LoadShaders();
    InitializeBlocks(true);
    return true;
}

// The order and sizes here must match Load. The counts are samples, not cells. Layer 0 goes out
// without opacities. A layer without a type gets an empty name, which Load reads past, opacities
// included, and leaves out.
void Terrain::Save(BinaryWriter& writer) const
{
    writer.WriteUInt32(GetNumXSamples());
    writer.WriteUInt32(GetNumYSamples());
    writer.WriteUInt32(static_cast<uint32_t>(layers.size()));
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        writer.WriteString(layers[i].type != nullptr ? layers[i].type->GetObjectName() : std::string());
        if (i > 0)
            writer.WriteBytes(layers[i].opacity.data(), static_cast<uint32_t>(layers[i].opacity.size()));
    }
    {
        BinaryWriteCursor cursor(writer);
        for (const TerrainSample& sample : samples)
        {
            cursor.WriteFloat(sample.height);
            cursor.WriteBool(sample.invisible);
        }
        for (const Offset& offset : offsets)
        {
            cursor.WriteFloat(offset.baseHeight);
            cursor.WriteFloat(offset.offsetHeight);
            cursor.WriteFloat(offset.offsetWeight);
        }
        for (uint8_t flag : impassable)
            cursor.WriteBool(flag != 0);
    }
}

// Hands out raw pointers into the layers and a function that reads the samples of this object. The
// result is valid only until a layer or the sample grid changes, so use it at once, as
// SaveRunTimeFormat does.
LayerFlagSource Terrain::FlagSource() const
{
    LayerFlagSource source;
    source.numX = GetNumXSamples();
    source.numY = GetNumYSamples();
    for (const TerrainLayer& layer : layers)
        source.visibility.push_back(layer.visibility.data());
    source.visible = [this](uint32_t x, uint32_t z) { return !samples[SampleIndex(x, z)].invisible; };
    return source;
}

// Writes the header, final heights, layer flags, layers and plugs. Base heights, offsets and
// impassable flags are not written, so Load cannot restore an editable terrain from it.
void Terrain::SaveRunTimeFormat(BinaryWriter& writer) const
{
    const uint32_t header[8] = {1, static_cast<uint32_t>(layers.size()), GetNumXSamples(), GetNumYSamples(), 0, 0, 0, 0};
    for (uint32_t word : header)
        writer.WriteUInt32(word);
    const std::vector<uint8_t> flags = ComputeRunTimeLayerFlags(FlagSource());
    {
        // The cursor's scope is closed before the writer itself is used again for the flags.
        BinaryWriteCursor cursor(writer);
        for (const TerrainSample& sample : samples)
            cursor.WriteFloat(sample.height);
    }
    writer.WriteBytes(flags.data(), static_cast<uint32_t>(flags.size()));
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        writer.WriteString(layers[i].type != nullptr ? layers[i].type->GetObjectName() : std::string());
        if (i > 0)
            writer.WriteBytes(layers[i].opacity.data(), static_cast<uint32_t>(layers[i].opacity.size()));
    }
    // The plugs are gathered first because their count has to precede them in the output.
    std::vector<TerrainObject*> objects;
    GetAllObjects(objects);
    std::vector<const TerrainPlug*> plugs;
    for (TerrainObject* object : objects)
        if (IsA(object, TerrainPlug::GetStaticClassInfo()))
            plugs.push_back(static_cast<const TerrainPlug*>(object));
    writer.WriteUInt32(static_cast<uint32_t>(plugs.size()));
    for (const TerrainPlug* plug : plugs)
        plug->Save(writer);
}

// Releases what the layer holds but leaves its entry in the list; the callers erase or clear that.
// The pointers are reset even when there is no device or object manager to release them through.
void Terrain::DestroyLayer(TerrainLayer& layer)
{
    if (RenderDevice* device = Device(); device != nullptr && layer.opacityTexture != nullptr)
        device->DestroyTexture(layer.opacityTexture);
    layer.opacityTexture = nullptr;
    layer.opacity.clear();
    layer.visibility.clear();
    if (layer.type != nullptr)
        if (ObjectManager* objects = ObjectManager::Get())
            objects->DestroyObjectEx(layer.type, "Terrain.cpp", __LINE__);
    layer.type = nullptr;
}

// Reaches only the pairs waiting in the pool. Pairs handed out by CreateGrassGeometry come back
// through DestroyGrassGeometry.
void Terrain::DestroyGrassPool()
{
    RenderDevice* device = Device();
    for (GrassGeometry& pair : grassGeometryPool)
        if (device != nullptr)
        {
            if (pair.blades != nullptr)
                device->DestroyVertexBuffer(pair.blades);
            if (pair.animation != nullptr)
                device->DestroyVertexBuffer(pair.animation);
        }
    grassGeometryPool.clear();
}

// Returns the object to its empty state and may be called on an already empty one, as each pointer
// is tested and reset. Shrinking the arrays gives their memory back, which clear alone would not
// do.
void Terrain::Unload()
{
    for (TerrainLayer& layer : layers)
        DestroyLayer(layer);
    layers.clear();
    RenderDevice* device = Device();
    if (device != nullptr)
    {
        if (groundVertexBuffer != nullptr)
            device->DestroyVertexBuffer(groundVertexBuffer);
        if (groundVertexDeclaration != nullptr)
            device->DestroyVertexDeclaration(groundVertexDeclaration);
    }
    groundVertexBuffer = nullptr;
    groundVertexDeclaration = nullptr;
    samples.clear();
    samples.shrink_to_fit();
    offsets.clear();
    offsets.shrink_to_fit();
    impassable.clear();
    impassable.shrink_to_fit();
    dirtyRects.Clear();
    opacityDirtyRects.Clear();
    TerrainBase::Unload();
    if (device != nullptr && grassIndexBuffer != nullptr)
        device->DestroyIndexBuffer(grassIndexBuffer);
    grassIndexBuffer = nullptr;
    // Emptied after the base class has unloaded, so that grass pairs handed back to the pool by
    // then are released as well.
    DestroyGrassPool();
    if (GraphicsEngine* graphics = Graphics(); graphics != nullptr && samplesShader != nullptr)
        graphics->UnloadShader2(samplesShader);
    samplesShader = nullptr;
    // From here on there is no layer shader and nothing to add to a scene, until New or Load makes
    // another interface.
    renderInterface.reset();
}

// --- samples and heights ---

float Terrain::Height(int x, int z) const
{
    const int nx = static_cast<int>(GetNumXSamples()), nz = static_cast<int>(GetNumYSamples());
    // Without samples the upper bound would be -1 and the clamp below would have no valid range.
    // Otherwise a position off the grid gives the height of the nearest border sample, which the
    // slope, normal and plug code counts on.
    if (samples.empty())
        return 0.0f;
    return samples[SampleIndex(static_cast<unsigned>(std::clamp(x, 0, nx - 1)),
                               static_cast<unsigned>(std::clamp(z, 0, nz - 1)))]
        .height;
}

float Terrain::GetHeight(unsigned x, unsigned z) const
{
    // The cap keeps a huge unsigned index from turning negative, which would clamp to the first
    // sample instead of the last.
    return Height(static_cast<int>(std::min(x, 0x7fffffffu)), static_cast<int>(std::min(z, 0x7fffffffu)));
}

float Terrain::GetBaseHeight(unsigned x, unsigned z) const
{
    // Outside the grid this gives 0 instead of the border value that GetHeight returns.
    if (x >= GetNumXSamples() || z >= GetNumYSamples())
        return 0.0f;
    return offsets[SampleIndex(x, z)].baseHeight;
}

void Terrain::SetBaseHeight(unsigned x, unsigned z, float height)
{
    if (x >= GetNumXSamples() || z >= GetNumYSamples())
        return;
    const std::size_t i = SampleIndex(x, z);
    Offset& offset = offsets[i];
    offset.baseHeight = height;
    // The visible height lies between the base and the height wanted by the tiles: base 2, offset
    // height 10 and weight 0.25 give 4. Only the sample changes here. Vertices and objects follow
    // after AddDirtyRect and the next Update.
    samples[i].height = offset.baseHeight + (offset.offsetHeight - offset.baseHeight) * offset.offsetWeight;
}

void Terrain::GetTerrainVertex(Vec3& out, unsigned x, unsigned z) const
{
    out = Vec3(static_cast<float>(x), GetHeight(x, z), static_cast<float>(z));
}

float Terrain::GetHeightInterpolated(float x, float z) const
{
    const uint32_t nx = GetNumXSamples(), nz = GetNumYSamples();
    if (samples.empty())
        return 0.0f;
    x = TerrainCells::ClampCoordinate(x, nx);
    z = TerrainCells::ClampCoordinate(z, nz);
    const int i = static_cast<int>(x), j = static_cast<int>(z);
    // On the last sample the neighbour is the sample itself, so no index leaves the grid. Heights
    // 0 and 10 in one row, 20 and 30 in the next, at fx 0.5 and fz 0.25, give a = 5, b = 25 and
    // the result 10.
    const int i1 = static_cast<uint32_t>(i + 1) >= nx ? i : i + 1;
    const int j1 = static_cast<uint32_t>(j + 1) >= nz ? j : j + 1;
    const float fx = x - static_cast<float>(i), fz = z - static_cast<float>(j);
    const float a = Height(i, j) + fx * (Height(i1, j) - Height(i, j));
    const float b = Height(i, j1) + fx * (Height(i1, j1) - Height(i, j1));
    return a + (b - a) * fz;
}

Vec3 Terrain::GetFastNormal(unsigned ux, unsigned uz) const
{
    const int nx = static_cast<int>(GetNumXSamples()), nz = static_cast<int>(GetNumYSamples());
    if (samples.empty())
        return Vec3(0.0f, 1.0f, 0.0f);
    const int x = static_cast<int>(std::min<unsigned>(ux, static_cast<unsigned>(nx - 1)));
    const int z = static_cast<int>(std::min<unsigned>(uz, static_cast<unsigned>(nz - 1)));
    // A neighbour outside the grid is the one on the other side: no slope there.
    const int left = x == 0 ? x + 1 : x - 1, right = x == nx - 1 ? x - 1 : x + 1;
    const int up = z == 0 ? z + 1 : z - 1, down = z == nz - 1 ? z - 1 : z + 1;
    // The neighbours are two units apart, hence the 2. Ground rising by 1 per unit in x gives (-2,
    // 2, 0), which becomes about (-0.71, 0.71, 0). On a side with a single sample, Height clamps
    // both neighbours to that sample.
    return Vec3(Height(left, z) - Height(right, z), 2.0f, Height(x, up) - Height(x, down)).Unit();
}

Vec3 Terrain::GetNormalInterpolated(float x, float z) const
{
    const uint32_t nx = GetNumXSamples(), nz = GetNumYSamples();
    if (samples.empty())
        return Vec3(0.0f, 1.0f, 0.0f);
    x = TerrainCells::ClampCoordinate(x, nx);
    z = TerrainCells::ClampCoordinate(z, nz);
    const unsigned i = static_cast<unsigned>(x), j = static_cast<unsigned>(z);
    const unsigned i1 = i + 1 < nx ? i + 1 : i, j1 = j + 1 < nz ? j + 1 : j;
    const float fx = x - static_cast<float>(i), fz = z - static_cast<float>(j);
    const Vec3 a = GetFastNormal(i, j) + (GetFastNormal(i1, j) - GetFastNormal(i, j)) * fx;
    const Vec3 b = GetFastNormal(i, j1) + (GetFastNormal(i1, j1) - GetFastNormal(i, j1)) * fx;
    // Blending unit vectors that point different ways shortens them, so the result is brought back
    // to length 1.
    return (a + (b - a) * fz).Unit();
}

// --- flags ---

bool Terrain::IsInvisible(int x, int z) const
{
    // Outside the grid nothing is cut out. BuildPlugs looks one cell past its rectangles and needs
    // this answer there.
    if (x < 0 || z < 0 || static_cast<uint32_t>(x) >= GetNumXSamples() || static_cast<uint32_t>(z) >= GetNumYSamples())
        return false;
    return samples[SampleIndex(static_cast<unsigned>(x), static_cast<unsigned>(z))].invisible;
}

void Terrain::SetInvisible(int x, int z, bool invisible)
{
    if (x < 0 || z < 0 || static_cast<uint32_t>(x) >= GetNumXSamples() || static_cast<uint32_t>(z) >= GetNumYSamples())
        return;
    samples[SampleIndex(static_cast<unsigned>(x), static_cast<unsigned>(z))].invisible = invisible;
}

void Terrain::MakeVisible(const DirtyRect& rect)
{
    // The rectangle is half-open: x + width is the first column no longer touched.
    const int x0 = std::max(rect.x, 0), z0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, static_cast<int>(GetNumXSamples()));
    const int z1 = std::min(rect.y + rect.height, static_cast<int>(GetNumYSamples()));
    for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x)
            samples[SampleIndex(static_cast<unsigned>(x), static_cast<unsigned>(z))].invisible = false;
}

void Terrain::MakeInvisible(const SimplePolygon& polygon)
{
    MakeInvisibleCallback callback;
    Rasterize(polygon, callback);
}

bool Terrain::IsImpassable(int x, int z) const
{
    // Everything off the grid is blocked, the opposite of the default for cut-outs.
    if (x < 0 || z < 0 || static_cast<uint32_t>(x) >= CellsX() || static_cast<uint32_t>(z) >= CellsZ())
        return true;
    return impassable[CellIndex(static_cast<unsigned>(x), static_cast<unsigned>(z))] != 0;
}

// A value of 0 leaves the cell alone, 1 makes it passable and any other value blocks it. The
// stored flag has the opposite sense, 1 for blocked.
void Terrain::SetPassable(int x, int z, uint8_t value)
{
    if (value == 0 || x < 0 || z < 0 || static_cast<uint32_t>(x) >= CellsX() || static_cast<uint32_t>(z) >= CellsZ())
        return;
    impassable[CellIndex(static_cast<unsigned>(x), static_cast<unsigned>(z))] = value == 1 ? 0 : 1;
}

// Copies the flags cell by cell and keeps no hold on `data`. Data that was neither loaded nor
// primed changes nothing, and neither does a terrain with a single row of samples, which has no
// cells.
void Terrain::SetImpassableData(ImpassableData* data)
{
    if (data == nullptr || !data->HasBeenLoadedOrPrimed() || GetNumYSamples() == 1)
        return;
    for (uint32_t z = 0; z < CellsZ(); ++z)
        for (uint32_t x = 0; x < CellsX(); ++x)
            impassable[CellIndex(x, z)] =
                data->GetImpassable(static_cast<int32_t>(x), static_cast<int32_t>(z)) ? 1 : 0;
}

bool Terrain::SlopeImpassable(int x, int z) const
{
    const float h[4] = {Height(x, z), Height(x + 1, z), Height(x, z + 1), Height(x + 1, z + 1)};
    // Corner heights 0, 0, 0, 1 have the mean 0.25, and the high corner is 0.75 away, so the cell
    // is blocked. With 0, 0, 1, 1 every corner is 0.5 away and the cell stays open.
    const float mean = (h[0] + h[1] + h[2] + h[3]) * 0.25f;
    for (float corner : h)
        if (std::fabs(corner - mean) > kSlopeLimit)
            return true;
    return false;
}

// Overwrites every flag, those set through SetPassable included, so it has to run before any
// painting by hand. A cut-out cell is left open whatever the ground under it does.
void Terrain::PathingFirstPass()
{
    for (uint32_t z = 0; z < CellsZ(); ++z)
        for (uint32_t x = 0; x < CellsX(); ++x)
            impassable[CellIndex(x, z)] =
                !IsInvisible(static_cast<int>(x), static_cast<int>(z)) &&
                        SlopeImpassable(static_cast<int>(x), static_cast<int>(z))
                    ? 1
                    : 0;
}

// --- layers ---

void Terrain::CreateLayerTexture(TerrainLayer& layer)
{
    RenderDevice* device = Device();
    // Does nothing when a texture exists already, when there are no cells, or when the opacities
    // do not match the cell count, since the device would read one byte per cell from them.
    if (device == nullptr || layer.opacityTexture != nullptr || CellsX() == 0 || CellsZ() == 0 ||
        layer.opacity.size() != static_cast<std::size_t>(CellsX()) * CellsZ())
        return;
    layer.opacityTexture =
        device->CreateTexture(static_cast<int>(CellsX()), static_cast<int>(CellsZ()), layer.opacity.data(), true, false);
}

// Creates the type, its textures and the opacity map, and appends the layer on top. `opacities`,
// when given, must hold one byte per cell. Without it the first layer is filled with 255 and later
// ones with 0. The layer stays hidden until the caller runs UpdateVisibilityMap.
bool Terrain::InternalAddLayer(const std::string& typeName, const uint8_t* opacities)
{
    ObjectManager* objects = ObjectManager::Get();
    if (objects == nullptr || typeName.empty())
        return false;
    TerrainType* type = objects->CreateObjectFromFile<TerrainType>(typeName, 0, true);
    if (type == nullptr)
        return false;
    type->LoadTextures();
    TerrainLayer layer;
    layer.type = type;
    const std::size_t cells = static_cast<std::size_t>(CellsX()) * CellsZ();
    if (opacities != nullptr)
        layer.opacity.assign(opacities, opacities + cells);
    else
        layer.opacity.assign(cells, layers.empty() ? 255 : 0);
    CreateLayerTexture(layer);
    layer.visibility.assign(cells, LayerHidden);
    layers.push_back(std::move(layer));
    return true;
}

void Terrain::UpdateAllLayers()
{
    std::vector<TerrainObject*> objects;
    GetAllObjects(objects);
    for (TerrainObject* object : objects)
        object->UpdateLayers();
}

bool Terrain::AddLayer(const std::string& typeName)
{
    if (!InternalAddLayer(typeName, nullptr))
        return false;
    UpdateVisibilityMap(DirtyRect(0, 0, static_cast<int>(CellsX()), static_cast<int>(CellsZ())));
    // A later layer starts at opacity 0 and shows nowhere, so the objects keep their layer lists.
    // Only the first one changes what they draw.
    if (layers.size() == 1)
        UpdateAllLayers();
    return true;
}

void Terrain::DeleteLayer(unsigned layer)
{
    if (layer >= layers.size())
        return;
    // Texture and type are released while the entry still exists; the erase then moves the higher
    // layers down by one index.
    DestroyLayer(layers[layer]);
    layers.erase(layers.begin() + layer);
    if (layer == 0 && !layers.empty())
    {
        // The new base covers everything.
        std::fill(layers[0].opacity.begin(), layers[0].opacity.end(), 255);
        UpdateLayerOpacity(0);
    }
    UpdateVisibilityMap(DirtyRect(0, 0, static_cast<int>(CellsX()), static_cast<int>(CellsZ())));
    UpdateAllLayers();
}

// Up means toward index 0, the base. The whole entry is swapped, so opacities and texture travel
// with the type, and the visibility is worked out again because it depends on the order.
void Terrain::MoveUpLayer(unsigned layer)
{
    if (layer == 0 || layer >= layers.size())
        return;
    std::swap(layers[layer], layers[layer - 1]);
    UpdateVisibilityMap(DirtyRect(0, 0, static_cast<int>(CellsX()), static_cast<int>(CellsZ())));
    UpdateAllLayers();
}

void Terrain::MoveDownLayer(unsigned layer)
{
    if (layer + 1 >= layers.size())
        return;
    std::swap(layers[layer], layers[layer + 1]);
    UpdateVisibilityMap(DirtyRect(0, 0, static_cast<int>(CellsX()), static_cast<int>(CellsZ())));
    UpdateAllLayers();
}

void Terrain::SetLayerTerrainType(unsigned layer, const char* typeName)
{
    ObjectManager* objects = ObjectManager::Get();
    if (layer >= layers.size() || objects == nullptr || typeName == nullptr || *typeName == '\0')
        return;
    // The new type is made before the old one is destroyed, so a name that cannot be loaded leaves
    // the layer as it was. The opacities stay, and therefore the visibility map needs no update.
    TerrainType* type = objects->CreateObjectFromFile<TerrainType>(typeName, 0, true);
    if (type == nullptr)
        return;
    if (layers[layer].type != nullptr)
        objects->DestroyObjectEx(layers[layer].type, "Terrain.cpp", __LINE__);
    layers[layer].type = type;
    type->LoadTextures();
    UpdateAllLayers();
}

// Writes only the array. The texture follows with UpdateLayerOpacity, and visibility and objects
// with AddOpacityDirtyRect. Layer 0 is refused, because the base keeps its full cover.
void Terrain::SetLayerOpacity(unsigned layer, int x, int z, uint8_t value)
{
    if (layer == 0 || layer >= layers.size() || x < 0 || z < 0 || static_cast<uint32_t>(x) >= CellsX() ||
        static_cast<uint32_t>(z) >= CellsZ())
        return;
    layers[layer].opacity[CellIndex(static_cast<unsigned>(x), static_cast<unsigned>(z))] = value;
}

// Uploads the entire map, so call it once after a series of SetLayerOpacity calls, not after each
// one.
void Terrain::UpdateLayerOpacity(unsigned layer)
{
    if (layer < layers.size() && layers[layer].opacityTexture != nullptr && !layers[layer].opacity.empty())
        layers[layer].opacityTexture->Update(layers[layer].opacity.data());
}

TerrainType* Terrain::GetLayerTerrainType(unsigned layer)
{
    return layer < layers.size() ? layers[layer].type : nullptr;
}

const TerrainType* Terrain::GetLayerTerrainType(unsigned layer) const
{
    return layer < layers.size() ? layers[layer].type : nullptr;
}

const RenderTexture* Terrain::GetLayerOpacityTexture(unsigned layer) const
{
    return layer < layers.size() ? layers[layer].opacityTexture : nullptr;
}

uint8_t Terrain::GetLayerOpacity(unsigned layer, unsigned x, unsigned z) const
{
    if (layer >= layers.size() || x >= CellsX() || z >= CellsZ())
        return 0;
    return layers[layer].opacity[CellIndex(x, z)];
}

uint8_t Terrain::GetLayerOpacityInterpolated(unsigned layer, float x, float z) const
{
    const int cellsX = static_cast<int>(CellsX()), cellsZ = static_cast<int>(CellsZ());
    if (layer >= layers.size() || cellsX == 0 || cellsZ == 0)
        return 0;
    // Kept near the grid; the blend may reach half a cell past its edge.
    if (!(x >= -1.0f))
        x = -1.0f;
    if (!(z >= -1.0f))
        z = -1.0f;
    x = std::min(x, static_cast<float>(cellsX));
    z = std::min(z, static_cast<float>(cellsZ));
    const int i = std::clamp(static_cast<int>(x), 0, cellsX - 1), j = std::clamp(static_cast<int>(z), 0, cellsZ - 1);
    const int i1 = i + 1 < cellsX ? i + 1 : i, j1 = j + 1 < cellsZ ? j + 1 : j;
    // Left of the first cell fx is negative and the blend runs on past it: opacities 100 and 200
    // at x = -0.5 give 50. Past the last cell both samples are the same one and the value stays
    // level.
    const float fx = x - static_cast<float>(i), fz = z - static_cast<float>(j);
    const auto at = [&](int cx, int cz) {
        return static_cast<float>(layers[layer].opacity[CellIndex(static_cast<unsigned>(cx), static_cast<unsigned>(cz))]);
    };
    const float a = at(i, j) + fx * (at(i1, j) - at(i, j));
    const float b = at(i, j1) + fx * (at(i1, j1) - at(i, j1));
    // Running on past the edge can leave the byte range: 200 and 0 at x = -1 would give 400, so
    // the value is clamped before the conversion.
    return static_cast<uint8_t>(std::clamp(a + (b - a) * fz, 0.0f, 255.0f));
}

Terrain::TerrainLayer* Terrain::GetTerrainLayer(int layer)
{
    return layer >= 0 && static_cast<std::size_t>(layer) < layers.size() ? &layers[static_cast<std::size_t>(layer)]
                                                                          : nullptr;
}

const Terrain::TerrainLayer* Terrain::GetTerrainLayer(int layer) const
{
    return layer >= 0 && static_cast<std::size_t>(layer) < layers.size() ? &layers[static_cast<std::size_t>(layer)]
                                                                          : nullptr;
}

uint32_t Terrain::GetLayerVisibility(unsigned layer, int x, int z) const
{
    if (layer >= layers.size() || x < 0 || z < 0 || static_cast<uint32_t>(x) >= CellsX() ||
        static_cast<uint32_t>(z) >= CellsZ())
        return LayerHidden;
    return layers[layer].visibility[CellIndex(static_cast<unsigned>(x), static_cast<unsigned>(z))];
}

void Terrain::UpdateVisibilityMap(const DirtyRect& cells)
{
    std::vector<const uint8_t*> opacity;
    std::vector<uint32_t*> visibility;
    for (TerrainLayer& layer : layers)
    {
        opacity.push_back(layer.opacity.data());
        visibility.push_back(layer.visibility.data());
    }
    // The last two arguments are the last column and row included, hence the -1.
    UpdateLayerVisibility(opacity, visibility, CellsX(), CellsZ(), cells.x, cells.y, cells.x + cells.width - 1,
                          cells.y + cells.height - 1);
}

void Terrain::GetLayersInBox(std::vector<unsigned>& out, const ABBox& box) const
{
    out.clear();
    // N samples make N - 1 cells, so the last cell index is N - 2.
    const int lastX = static_cast<int>(GetNumXSamples()) - 2, lastZ = static_cast<int>(GetNumYSamples()) - 2;
    if (lastX < 0 || lastZ < 0 || layers.empty())
        return;
    // The limits reach one cell beyond the grid on either side, so that a box lying wholly outside
    // ends with x0 > x1. With 128 cells, a box starting at 200 gives x0 = 128 and x1 = 127.
    const int x0 = std::max(0, TruncInto(box.centre.x - box.halfExtents.x, -1, lastX + 1));
    const int x1 = std::min(lastX, TruncInto(box.centre.x + box.halfExtents.x + 0.5f, -1, lastX + 1));
    const int z0 = std::max(0, TruncInto(box.centre.z - box.halfExtents.z, -1, lastZ + 1));
    const int z1 = std::min(lastZ, TruncInto(box.centre.z + box.halfExtents.z + 0.5f, -1, lastZ + 1));
    if (x0 > x1 || z0 > z1)
        return;
    // Runs from the top layer down and stops at one that is opaque in all cells of the box, since
    // nothing below it can be seen there. Inserting at the front keeps the result in ascending
    // order.
    for (int layer = static_cast<int>(layers.size()) - 1; layer >= 0; --layer)
    {
        bool shows = false, covers = true;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
            {
                const uint32_t value = layers[static_cast<std::size_t>(layer)]
                                           .visibility[CellIndex(static_cast<unsigned>(x), static_cast<unsigned>(z))];
                shows = shows || value == LayerPartial || value == LayerOpaque;
                covers = covers && value == LayerOpaque;
            }
        if (shows)
            out.insert(out.begin(), static_cast<unsigned>(layer));
        if (covers)
            break;
    }
}

// --- queries ---

bool Terrain::ClampCells(int& x0, int& z0, int& x1, int& z1) const
{
    return !samples.empty() && TerrainCells::ClampRange(x0, z0, x1, z1, GetNumXSamples(), GetNumYSamples());
}

void Terrain::GetIntersection(const Ray& ray, int x0, int z0, int x1, int z1, Intersection& hit, int& cellX,
                              int& cellZ) const
{
    // Without samples, or when no cell range is left, `hit` and the cell indices keep the values
    // the caller gave them.
    if (ClampCells(x0, z0, x1, z1))
        TerrainCells::Intersect(*this, *this, ray, x0, z0, x1, z1, hit, cellX, cellZ);
}

void Terrain::FindCollisions(CollisionBox& box, int x0, int z0, int x1, int z1, PhysicsSurface /*surface*/) const
{
    if (ClampCells(x0, z0, x1, z1))
        TerrainCells::Collide(*this, box, x0, z0, x1, z1);
}

int Terrain::FindCollisions(const OBBox& box, int x0, int z0, int x1, int z1, CollisionContact* contacts, int maximum,
                            PhysicsSurface /*surface*/) const
{
    if (contacts == nullptr || maximum <= 0 || !ClampCells(x0, z0, x1, z1))
        return 0;
    return TerrainCells::Collide(*this, box, x0, z0, x1, z1, contacts, maximum);
}

GraphicsShader2* Terrain::GetLayerShader() const
{
    return renderInterface ? renderInterface->GetLayerShader() : nullptr;
}

bool Terrain::LowQuality() const
{
    return renderInterface && renderInterface->LowQuality();
}

// --- rebuilding ---

void Terrain::AddDirtyRect(const DirtyRect& rect)
{
    // Clipped into the sample grid; nothing when nothing is left.
    const int x0 = std::max(rect.x, 0), z0 = std::max(rect.y, 0);
    // A negative width or height counts as nothing instead of turning the rectangle around.
    const int x1 = std::min(rect.x + std::max(rect.width, 0), static_cast<int>(GetNumXSamples()));
    const int z1 = std::min(rect.y + std::max(rect.height, 0), static_cast<int>(GetNumYSamples()));
    if (x0 < x1 && z0 < z1)
        dirtyRects.AddRect(DirtyRect(x0, z0, x1 - x0, z1 - z0));
}

// Counted in cells, while AddDirtyRect counts samples, so the limit is one lower on each side.
void Terrain::AddOpacityDirtyRect(const DirtyRect& rect)
{
    const int x0 = std::max(rect.x, 0), z0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + std::max(rect.width, 0), static_cast<int>(CellsX()));
    const int z1 = std::min(rect.y + std::max(rect.height, 0), static_cast<int>(CellsZ()));
    if (x0 < x1 && z0 < z1)
        opacityDirtyRects.AddRect(DirtyRect(x0, z0, x1 - x0, z1 - z0));
}

// Rebuilding comes first because it deletes and creates objects; unloading and updating then work
// on the final set.
void Terrain::Update(const Frustum* frustums, unsigned count, int elapsedMs)
{
    ProcessDirtyRects();
    ProcessDirtyOpacityRects();
    UnloadOldObjects();
    UpdateObjects(frustums, count, elapsedMs);
}

void Terrain::ProcessDirtyRects()
{
    if (dirtyRects.GetNumRects() == 0)
        return;
    // All heights are finished before anything reads them. Normals and plugs look at neighbouring
    // samples, which may belong to another rectangle of the set.
    for (int i = 0; i < dirtyRects.GetNumRects(); ++i)
        UpdateHeightMap(dirtyRects.GetRect(i));
    UpdateVertexBuffer(dirtyRects);
    std::vector<TerrainObject*> objects;
    GetObjectsInDirtySet(objects, dirtyRects, kObjectMargin);
    for (TerrainObject* object : objects)
        object->HeightsChanged();
    // Every rectangle is made visible before any tile cuts again. Done one by one, a later
    // rectangle overlapping an earlier one would wipe out fresh cut-outs. Openings of a tile that
    // has moved away vanish by this step too.
    for (int i = 0; i < dirtyRects.GetNumRects(); ++i)
        MakeVisible(dirtyRects.GetRect(i));
    for (TerrainObject* object : objects)
    {
        if (!IsA(object, TerrainTile::GetStaticClassInfo()))
            continue;
        const auto* tile = static_cast<const TerrainTile*>(object);
        // A tile that is not attached shapes neither heights nor openings, so it cuts nothing.
        if (!tile->IsAttached())
            continue;
        for (int c = 0; c < tile->GetNumContours(); ++c)
        {
            std::vector<PlanarGraphVertex> contour;
            tile->GetContour(contour, c);
            MakeInvisible(ContourPolygon(contour));
        }
    }
    for (TerrainObject* object : objects)
    {
        if (IsA(object, TerrainPlug::GetStaticClassInfo()))
        {
            // The rim cells it answered rays over are rebuilt with it.
            dirtyRects.AddRect(GetRectForBox(object->GetReachBox()));
            // Taken out of the space before it is deleted, because BuildPlugs searches the space
            // again and must not meet it. `objects` still holds the stale pointer but is not read
            // after this loop.
            RemoveObjectFromSpace(object);
            delete object;
        }
        else if (IsA(object, TerrainBlock::GetStaticClassInfo()))
        {
            auto* block = static_cast<TerrainBlock*>(object);
            // A block stays in place and only drops its old content. Its box is computed from the
            // new heights before the space is told of the change.
            block->Unload();
            block->ComputeBoundingBox();
            UpdateObjectInSpace(block);
        }
    }
    // Comes last, as it reads the final heights and cut-outs. The set has grown by the reach of
    // the deleted plugs, so the ground they closed is covered again.
    BuildPlugs(dirtyRects);
    dirtyRects.Clear();
}

void Terrain::ProcessDirtyOpacityRects()
{
    if (opacityDirtyRects.GetNumRects() == 0)
        return;
    // Visibility is brought up to date for all rectangles first, since the objects derive their
    // layers from it.
    for (int i = 0; i < opacityDirtyRects.GetNumRects(); ++i)
        UpdateVisibilityMap(opacityDirtyRects.GetRect(i));
    std::vector<TerrainObject*> objects;
    GetObjectsInDirtySet(objects, opacityDirtyRects, 0.0f);
    for (TerrainObject* object : objects)
        object->UpdateLayers();
    opacityDirtyRects.Clear();
}

// Recomputes the pull of the tiles on each sample in the rectangle. Every contour point of an
// attached tile acts on samples less than 5 units away. A sample takes the weighted mean of the
// point heights and moves toward it from its base height by the strongest single weight. Base
// heights are only read, so the call can be repeated.
void Terrain::UpdateHeightMap(const DirtyRect& input)
{
    const int rx = std::max(input.x, 0), rz = std::max(input.y, 0);
    const int width = std::min(input.x + input.width, static_cast<int>(GetNumXSamples())) - rx;
    const int height = std::min(input.y + input.height, static_cast<int>(GetNumYSamples())) - rz;
    if (width <= 0 || height <= 0)
        return;
    std::vector<TerrainObject*> objects;
    const float hw = 0.5f * static_cast<float>(width), hh = 0.5f * static_cast<float>(height);
    GetObjectsInBox(objects, ABBox(Vec3(static_cast<float>(rx) + hw, 0.0f, static_cast<float>(rz) + hh),
                                   Vec3(hw, kInfinity, hh)));
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // One entry per sample of the rectangle: the sum of weights, the sum of weight times height,
    // and the strongest blending weight.
    std::vector<float> sumW(count, 0.0f), sumWH(count, 0.0f), maxW(count, 0.0f);
    const float pi = 3.14159265358979f;
    for (TerrainObject* object : objects)
    {
        if (!IsA(object, TerrainTile::GetStaticClassInfo()))
            continue;
        const auto* tile = static_cast<const TerrainTile*>(object);
        if (!tile->IsAttached())
            continue;
        for (int c = 0; c < tile->GetNumContours(); ++c)
        {
            std::vector<PlanarGraphVertex> contour;
            tile->GetContour(contour, c);
            for (const PlanarGraphVertex& point : contour)
            {
                const float cx = point.position.x - static_cast<float>(rx);
                const float cz = point.position.y - static_cast<float>(rz);
                if (!std::isfinite(cx) || !std::isfinite(cz))
                    continue;
                // The clamp keeps far-off points within what an int can hold before the
                // conversion.
                const auto round = [](float v) { return static_cast<int>(std::nearbyint(std::clamp(v, -1.0e8f, 1.0e8f))); };
                // A point at 10 covers the samples 5 to 15: the end, 16, is not included.
                const int i0 = std::max(round(cx - 5.0f), 0), i1 = std::min(round(cx + 6.0f), width);
                const int j0 = std::max(round(cz - 5.0f), 0), j1 = std::min(round(cz + 6.0f), height);
                for (int j = j0; j < j1; ++j)
                    for (int i = i0; i < i1; ++i)
                    {
                        const float dx = cx - static_cast<float>(i), dz = cz - static_cast<float>(j);
                        // q falls from 1 at the point to 0 at distance 5, where 0.04 * 25 reaches
                        // 1. The cosine turns it into a smooth s: about 3.54 units away q and s
                        // are both 0.5.
                        float q = 1.0f - 0.04f * (dx * dx + dz * dz);
                        if (!(q > 0.0f))
                            q = 0.0f;
                        const float s = (std::cos(pi * (1.0f - q)) + 1.0f) * 0.5f;
                        const float s4 = s * s * s * s, s8 = s4 * s4;
                        const std::size_t k = static_cast<std::size_t>(j) * static_cast<std::size_t>(width) +
                                              static_cast<std::size_t>(i);
                        // The fourth power sets how far the ground follows, the eighth how the
                        // points share the mean, so the nearest point dominates it. With s = 0.5
                        // these are 0.0625 and about 0.004; a single point at height 8 over base 2
                        // then lifts the sample to 2.375.
                        maxW[k] = std::max(maxW[k], s4);
                        sumW[k] += s8;
                        sumWH[k] += s8 * point.height;
                    }
            }
        }
    }
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
        {
            const std::size_t k = static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i);
            const std::size_t s = SampleIndex(static_cast<unsigned>(rx + i), static_cast<unsigned>(rz + j));
            Offset& offset = offsets[s];
            if (sumW[k] != 0.0f)
            {
                offset.offsetHeight = sumWH[k] / sumW[k];
                offset.offsetWeight = maxW[k];
            }
            else
                offset.offsetHeight = offset.offsetWeight = 0.0f;
            samples[s].height = offset.baseHeight + (offset.offsetHeight - offset.baseHeight) * offset.offsetWeight;
        }
}

void Terrain::UpdateVertexBuffer(const DirtyRectSet& set)
{
    // Before CreateMapGeometry there is nothing to refresh; that call writes the entire grid
    // itself.
    if (groundVertexBuffer == nullptr)
        return;
    auto* out = static_cast<uint8_t*>(groundVertexBuffer->Lock(0, 0, 0));
    if (out == nullptr)
    {
        LogLine(1, "Couldn't lock terrain vertex buffer");
        return;
    }
    for (int r = 0; r < set.GetNumRects(); ++r)
    {
        const DirtyRect& rect = set.GetRect(r);
        const int x0 = std::max(rect.x, 0), z0 = std::max(rect.y, 0);
        const int x1 = std::min(rect.x + rect.width, static_cast<int>(GetNumXSamples()));
        const int z1 = std::min(rect.y + rect.height, static_cast<int>(GetNumYSamples()));
        for (int z = z0; z < z1; ++z)
            for (int x = x0; x < x1; ++x)
            {
                const auto ux = static_cast<unsigned>(x), uz = static_cast<unsigned>(z);
                const Vec3 n = GetFastNormal(ux, uz);
                // Position and then normal, three floats each, as the declaration in
                // CreateMapGeometry describes them. The vertex sits at the sample's own index, so
                // the buffer keeps the grid's order.
                const float vertex[6] = {static_cast<float>(x), samples[SampleIndex(ux, uz)].height,
                                         static_cast<float>(z), n.x, n.y, n.z};
                std::memcpy(out + SampleIndex(ux, uz) * kVertexBytes, vertex, sizeof(vertex));
            }
    }
    groundVertexBuffer->Unlock();
}

// Visits the cells that the shifted polygon touches, band by band between successive corner
// heights. Within a band the edges are sorted by x and taken in pairs, the area between the first
// and second being inside. A cell can be visited more than once, when bands meet in its row, so
// the callback must bear repeats.
void Terrain::Rasterize(const SimplePolygon& polygon, TerrainRasterizeCallback& callback) const
{
    const int n = polygon.GetVertexCount();
    if (n < 3)
        return;
    struct Point
    {
        float x;
        float z;
    };
    std::vector<Point> points(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
    {
        const SimplePolygon::Vertex& v = polygon.GetVertex(k);
        // One corner that is not finite discards the whole polygon, before any cell has been
        // visited.
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            return;
        points[static_cast<std::size_t>(k)] = {v.x, v.y};
    }
    // Every corner moves half a unit out along the mean of its edges' normals.
    std::vector<Point> push(static_cast<std::size_t>(n), Point{0.0f, 0.0f});
    for (int k = 0; k < n; ++k)
    {
        const Point& a = points[static_cast<std::size_t>(k)];
        const Point& b = points[static_cast<std::size_t>((k + 1) % n)];
        const float dx = b.x - a.x, dz = b.z - a.z;
        // (-dz, dx) lies to the left of the edge, with x to the right and z up, so it points
        // outward for a clockwise outline. A longer edge weighs more. The corner (0, 0) of a
        // clockwise unit square moves to about (-0.35, -0.35).
        for (int end : {k, (k + 1) % n})
        {
            push[static_cast<std::size_t>(end)].x += -dz;
            push[static_cast<std::size_t>(end)].z += dx;
        }
    }
    for (int k = 0; k < n; ++k)
    {
        Point& p = push[static_cast<std::size_t>(k)];
        const float length = std::sqrt(p.x * p.x + p.z * p.z);
        // A corner whose two normals cancel out has no direction and stays where it is.
        if (length > 0.0f)
        {
            p.x /= length;
            p.z /= length;
        }
        points[static_cast<std::size_t>(k)].x += 0.5f * p.x;
        points[static_cast<std::size_t>(k)].z += 0.5f * p.z;
    }
    std::vector<float> zs;
    for (const Point& p : points)
        zs.push_back(p.z);
    // The sorted corner heights bound the bands. No edge starts or ends inside a band, so one
    // order of the edges holds throughout it.
    std::sort(zs.begin(), zs.end());
    struct Edge
    {
        Point lower;
        Point upper;
        float dxdz;
        float XAt(float z) const { return lower.x + (z - lower.z) * dxdz; }
    };
    std::vector<Edge> waiting;
    for (int k = 0; k < n; ++k)
    {
        Point a = points[static_cast<std::size_t>(k)], b = points[static_cast<std::size_t>((k + 1) % n)];
        // A level edge spans no band, and its slope would divide by zero. The edges that meet it
        // bound the area.
        if (a.z == b.z)
            continue;
        if (b.z < a.z)
            std::swap(a, b);
        waiting.push_back({a, b, (b.x - a.x) / (b.z - a.z)});
    }
    std::sort(waiting.begin(), waiting.end(), [](const Edge& a, const Edge& b) {
        return a.lower.z != b.lower.z ? a.lower.z < b.lower.z : a.lower.x < b.lower.x;
    });
    const int cellsX = static_cast<int>(CellsX()), cellsZ = static_cast<int>(CellsZ());
    // The callback takes a terrain it may change, as MakeInvisibleCallback does, though this
    // method itself changes nothing.
    auto& self = const_cast<Terrain&>(*this);
    std::vector<Edge> active;
    std::size_t nextWaiting = 0, nextZ = 0;
    float current = zs.front();
    for (;;)
    {
        // Steps over corners at the same height, so that no band is empty.
        while (nextZ < zs.size() && zs[nextZ] == current)
            ++nextZ;
        if (nextZ >= zs.size())
            break;
        const float next = zs[nextZ];
        // Brings in the edges that begin at the bottom of this band; they leave again below once
        // their top is reached.
        while (nextWaiting < waiting.size() && waiting[nextWaiting].lower.z < next)
            active.push_back(waiting[nextWaiting++]);
        const float middle = 0.5f * (current + next);
        std::sort(active.begin(), active.end(),
                  [middle](const Edge& a, const Edge& b) { return a.XAt(middle) < b.XAt(middle); });
        // Rows outside the grid are not visited.
        const int firstRow = std::max(TruncInto(current, -kBig, kBig), 0);
        const int lastRow = std::min(TruncInto(next, -kBig, kBig), cellsZ - 1);
        for (int i = firstRow; i <= lastRow; ++i)
        {
            const float bandLo = static_cast<float>(i), bandHi = static_cast<float>(i + 1);
            for (std::size_t e = 0; e + 1 < active.size(); e += 2)
            {
                const Edge& first = active[e];
                const Edge& second = active[e + 1];
                // An edge is straight, so its extreme x within a row lies at one end of the part
                // inside that row. Limiting it to the edge's own span keeps it from being extended
                // past its corners.
                const float left = std::min(first.XAt(std::max(bandLo, first.lower.z)),
                                            first.XAt(std::min(bandHi, first.upper.z)));
                const float right = std::max(second.XAt(std::max(bandLo, second.lower.z)),
                                             second.XAt(std::min(bandHi, second.upper.z)));
                const int x0 = std::max(TruncInto(left, -kBig, kBig), 0);
                const int x1 = std::min(TruncInto(right, -kBig, kBig), cellsX - 1);
                // The second condition matters left of the grid: a span ending at -0.5 truncates
                // to column 0, yet 0 <= -0.5 fails and the column is not visited.
                for (int x = x0; x <= x1 && static_cast<float>(x) <= right; ++x)
                    callback.VisitCell(self, x, i);
            }
        }
        active.erase(std::remove_if(active.begin(), active.end(), [next](const Edge& e) { return e.upper.z <= next; }),
                     active.end());
        current = next;
    }
}

// Fills the gap between the stepped border of the cut-out cells and the smooth contours of the
// tiles. Both go into one mesher as segments, together with the outlines of plugs that stay. The
// triangles found are sorted into square buckets, and each bucket that receives any becomes a new
// plug in the space.
void Terrain::BuildPlugs(const DirtyRectSet& set)
{
    TriangulationData mesh;
    mesh.SetGridStep(kPlugGridStep);
    const auto P = [this](int a, int b) {
        // A negative index is raised to 0 before it becomes unsigned, where it would wrap to the
        // far side; Height clamps by itself.
        return PlanarGraphVertex(Vec2(static_cast<float>(a), static_cast<float>(b)), Height(a, b),
                                 GetFastNormal(static_cast<unsigned>(std::max(a, 0)), static_cast<unsigned>(std::max(b, 0))));
    };
    const auto cut = [this](int x, int z) { return IsInvisible(x, z); };
    for (int r = 0; r < set.GetNumRects(); ++r)
    {
        const DirtyRect& rect = set.GetRect(r);
        const int x = rect.x, z = rect.y, w = rect.width, h = rect.height;
        // Compares each cell with the one to its left. The segment runs so that the cut-out cell
        // lies on its left, giving a counter-clockwise border. Starting at x - 1 takes in the
        // rectangle's low side and leaves the high side to whatever adjoins it.
        for (int i = z; i <= z + h - 1; ++i)
            for (int k = x - 1; k <= x + w - 2; ++k)
            {
                const bool a = cut(k, i), b = cut(k + 1, i);
                if (!a && b)
                    mesh.AddSegment(P(k + 1, i + 1), P(k + 1, i));
                else if (a && !b)
                    mesh.AddSegment(P(k + 1, i), P(k + 1, i + 1));
            }
        // The same for cells one above the other: the ground border between rows j and j + 1,
        // again with the cut-out on the left.
        for (int j = z - 1; j <= z + h - 2; ++j)
            for (int k = x; k <= x + w - 1; ++k)
            {
                const bool a = cut(k, j), b = cut(k, j + 1);
                if (!a && b)
                    mesh.AddSegment(P(k, j + 1), P(k + 1, j + 1));
                else if (a && !b)
                    mesh.AddSegment(P(k + 1, j + 1), P(k, j + 1));
            }
    }
    std::vector<TerrainObject*> objects;
    GetObjectsInDirtySet(objects, set, 0.0f);
    std::vector<SimplePolygon> openings;
    for (TerrainObject* object : objects)
    {
        if (!IsA(object, TerrainTile::GetStaticClassInfo()) || !static_cast<TerrainTile*>(object)->IsAttached())
            continue;
        const auto* tile = static_cast<const TerrainTile*>(object);
        for (int c = 0; c < tile->GetNumContours(); ++c)
        {
            std::vector<PlanarGraphVertex> contour;
            tile->GetContour(contour, c);
            // The modulo closes the contour with a segment from its last point to the first.
            for (std::size_t k = 0; k < contour.size(); ++k)
                mesh.AddSegment(contour[k], contour[(k + 1) % contour.size()]);
            if (contour.size() >= 3)
                openings.push_back(ContourPolygon(contour));
        }
    }
    // The mesher fills every area the segments enclose, the tiles' own
    // openings too; plugs only close the ring between the ground and a tile.
    const auto underTile = [&openings](const TerrainPlug::Triangle& t) {
        // Judged by its centre, because the corners of a triangle beside the opening lie on the
        // contour itself.
        const Vec2 centre = (t[0].position + t[1].position + t[2].position) * (1.0f / 3.0f);
        for (const SimplePolygon& opening : openings)
            if (opening.ContainsPoint(centre))
                return true;
        return false;
    };
    // Plugs still in the space were not deleted for this rebuild. Their outline edges enter
    // reversed, the direction in which a triangle on the other side of the edge has them.
    for (TerrainObject* object : objects)
        if (IsA(object, TerrainPlug::GetStaticClassInfo()))
            for (const TerrainPlug::Edge& edge : static_cast<const TerrainPlug*>(object)->GetOutline())
                mesh.ToggleSegment(edge.second, edge.first);
    // Triangulate fills in the array; it is released with delete[] at the end, which accepts null
    // as well.
    IndexTriangle* triangles = nullptr;
    int count = 0;
    mesh.Triangulate(triangles, count);
    if (triangles != nullptr && count > 0)
    {
        float minX = kInfinity, minZ = kInfinity, maxX = -kInfinity, maxZ = -kInfinity;
        for (int t = 0; t < count; ++t)
            for (int32_t corner : triangles[t].corners)
            {
                const Vec2 p = mesh.GetVertex(corner).position;
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minZ = std::min(minZ, p.y);
                maxZ = std::max(maxZ, p.y);
            }
        // Rounding down to a multiple of kPlugBucket gives the buckets fixed borders, independent
        // of where this set happens to begin.
        const float x0 = std::floor(minX / kPlugBucket) * kPlugBucket, z0 = std::floor(minZ / kPlugBucket) * kPlugBucket;
        // The extra 1 counts the bucket holding the far edge: an extent of 2.5 buckets needs 3
        // columns, 0 to 2.
        const int columns = TruncInto((maxX - x0) / kPlugBucket + 1.0f, 1, kBig);
        const int rows = TruncInto((maxZ - z0) / kPlugBucket + 1.0f, 1, kBig);
        std::vector<TerrainPlug*> slots(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), nullptr);
        for (int t = 0; t < count; ++t)
        {
            const TerrainPlug::Triangle triangle = {mesh.GetVertex(triangles[t].corners[0]),
                                                    mesh.GetVertex(triangles[t].corners[1]),
                                                    mesh.GetVertex(triangles[t].corners[2])};
            if (underTile(triangle))
                continue;
            // The first corner alone decides the bucket, so a triangle crossing a border still
            // belongs to just one plug.
            const int column = TruncInto((triangle[0].position.x - x0) / kPlugBucket, 0, columns - 1);
            const int row = TruncInto((triangle[0].position.y - z0) / kPlugBucket, 0, rows - 1);
            TerrainPlug*& plug = slots[static_cast<std::size_t>(column + row * columns)];
            if (plug == nullptr)
            {
                plug = new TerrainPlug();
                plug->SetTerrain(this);
            }
            plug->AddTriangle(triangle);
        }
        // The cells of the set and the row and column before it, as the
        // segments above read them.
        std::vector<TerrainPlug::CellRange> ranges;
        for (int r = 0; r < set.GetNumRects(); ++r)
        {
            const DirtyRect& rect = set.GetRect(r);
            ranges.push_back({rect.x - 1, rect.y - 1, rect.x + rect.width - 1, rect.y + rect.height - 1});
        }
        TerrainPlug::AssignRimCells(*this, slots, ranges);
        for (TerrainPlug* plug : slots)
        {
            if (plug == nullptr)
                continue;
            // Outline and box follow once all triangles are in. The box has to be ready before the
            // plug enters the space, and the plug stays there until ProcessDirtyRects removes and
            // deletes it.
            plug->BuildOutline();
            plug->ComputeBoundingBox();
            plug->BuildDeviceBuffers();
            AddObjectToSpace(plug);
            plug->UpdateLayers();
        }
    }
    delete[] triangles;
}

void Terrain::GetObjectsInDirtySet(std::vector<TerrainObject*>& out, const DirtyRectSet& set, float margin) const
{
    const ABBox bounds = GetBoundingBox();
    for (int r = 0; r < set.GetNumRects(); ++r)
    {
        const DirtyRect& rect = set.GetRect(r);
        const float hw = 0.5f * static_cast<float>(rect.width), hh = 0.5f * static_cast<float>(rect.height);
        GetObjectsInBox(out, ABBox(Vec3(static_cast<float>(rect.x) + hw, bounds.centre.y, static_cast<float>(rect.y) + hh),
                                   Vec3(hw + margin, bounds.halfExtents.y, hh + margin)));
    }
    // An object touching several rectangles is found once for each. The duplicates must go, as
    // ProcessDirtyRects deletes the plugs it gets from here. The resulting order is by address and
    // carries no meaning.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void Terrain::GetBlocksInDirtySet(const DirtyRectSet& set, std::vector<int>& out) const
{
    const int blocksX = static_cast<int>(NumXBlocks()), blocksZ = static_cast<int>(NumYBlocks());
    const int step = static_cast<int>(kBlockCells);
    for (int r = 0; r < set.GetNumRects(); ++r)
    {
        const DirtyRect& rect = set.GetRect(r);
        // Blocks are included from one cell before the rectangle to eight past it, limited to the
        // grid of blocks.
        const int c0 = rect.x == 0 ? 0 : (rect.x - 1) / step, c1 = std::min((rect.x + rect.width + 8) / step, blocksX - 1);
        const int r0 = rect.y == 0 ? 0 : (rect.y - 1) / step, r1 = std::min((rect.y + rect.height + 8) / step, blocksZ - 1);
        for (int row = r0; row <= r1; ++row)
            for (int column = c0; column <= c1; ++column)
            {
                const int index = row * blocksX + column;
                // `out` works as a set, so overlapping rectangles add a block once, and entries
                // the caller put there before are respected.
                if (std::find(out.begin(), out.end(), index) == out.end())
                    out.push_back(index);
            }
    }
}

// Grows the box by a margin and turns it into whole cells. Centre 10 with half extent 2 starts at
// 6 and is 8 wide. The width is taken before a negative start is raised to 0, so a box over the
// low edge gets a rectangle reaching somewhat further.
DirtyRect Terrain::GetRectForBox(const ABBox& box) const
{
    const float cx = box.centre.x, cz = box.centre.z, hx = box.halfExtents.x, hz = box.halfExtents.z;
    DirtyRect rect;
    rect.x = TruncInto(cx - hx - 0.5f - 1.0f, -kBig, kBig);
    rect.y = TruncInto(cz - hz - 0.5f - 1.0f, -kBig, kBig);
    rect.width = TruncInto(cx + hx + 0.5f - static_cast<float>(rect.x) + 2.0f, -kBig, kBig);
    rect.height = TruncInto(cz + hz + 0.5f - static_cast<float>(rect.y) + 2.0f, -kBig, kBig);
    rect.x = std::max(rect.x, 0);
    rect.y = std::max(rect.y, 0);
    const int numX = static_cast<int>(GetNumXSamples()), numY = static_cast<int>(GetNumYSamples());
    // The end stays one short of the sample count, at the number of cells: with 129 samples and a
    // start of 120, the width becomes 8.
    if (rect.x + rect.width >= numX)
        rect.width = numX - rect.x - 1;
    if (rect.y + rect.height >= numY)
        rect.height = numY - rect.y - 1;
    return rect;
}

ABBox Terrain::GetBoxForRect(const DirtyRect& rect) const
{
    const float hw = 0.5f * static_cast<float>(rect.width), hh = 0.5f * static_cast<float>(rect.height);
    return ABBox(Vec3(static_cast<float>(rect.x) + hw, 0.0f, static_cast<float>(rect.y) + hh), Vec3(hw, 5.0f, hh));
}

bool Terrain::Overlap(const DirtyRectSet& set, const SimplePolygon& polygon) const
{
    DirtyRect bounds(0, 0, 0, 0);
    for (const SimplePolygon::Vertex& v : polygon.GetVertices())
    {
        const int px = TruncInto(v.x, -kBig, kBig), pz = TruncInto(v.y, -kBig, kBig);
        if (px < bounds.x)
            bounds.x = px;
        if (pz < bounds.y)
            bounds.y = pz;
        if (v.x >= static_cast<float>(bounds.x + bounds.width))
            bounds.width = TruncInto(v.x + 0.5f, -kBig, kBig) - bounds.x + 1;
        if (v.y >= static_cast<float>(bounds.y + bounds.height))
            bounds.height = TruncInto(v.y + 0.5f, -kBig, kBig) - bounds.y + 1;
    }
    for (int r = 0; r < set.GetNumRects(); ++r)
        if (DirtyRect::Overlap(bounds, set.GetRect(r)))
            return true;
    return false;
}

// Tests the tile against the border of the terrain, not against other tiles. A contour point
// within one unit of an edge makes it true, and so does a null tile. With 129 samples a side,
// points must lie strictly between 1 and 127.
bool Terrain::IsTileOverlapping(TerrainTile* tile) const
{
    if (tile == nullptr)
        return true;
    const float maxX = static_cast<float>(GetNumXSamples() > 0 ? GetNumXSamples() - 1 : 0);
    const float maxZ = static_cast<float>(GetNumYSamples() > 0 ? GetNumYSamples() - 1 : 0);
    for (int c = 0; c < tile->GetNumContours(); ++c)
    {
        std::vector<PlanarGraphVertex> contour;
        tile->GetContour(contour, c);
        for (const PlanarGraphVertex& p : contour)
            if (p.position.x <= 1.0f || p.position.y <= 1.0f || p.position.x >= maxX - 1.0f ||
                p.position.y >= maxZ - 1.0f)
                return true;
    }
    return false;
}

// Marks the ground around each contour, widened by the tile's own distance, as one rectangle per
// contour. When a tile moves, both its old and its new place need marking, so that the old pull
// and opening are undone.
void Terrain::AddTileDirtyRects(const TerrainTile* tile)
{
    if (tile == nullptr)
        return;
    const float m = tile->GetMaxDistance();
    for (int c = 0; c < tile->GetNumContours(); ++c)
    {
        std::vector<PlanarGraphVertex> contour;
        tile->GetContour(contour, c);
        if (contour.empty())
            continue;
        float minX = kInfinity, minZ = kInfinity, maxX = -kInfinity, maxZ = -kInfinity;
        for (const PlanarGraphVertex& p : contour)
        {
            minX = std::min(minX, p.position.x);
            maxX = std::max(maxX, p.position.x);
            minZ = std::min(minZ, p.position.y);
            maxZ = std::max(maxZ, p.position.y);
        }
        DirtyRect rect;
        rect.x = std::max(TruncInto(minX - m, -kBig, kBig), 0);
        rect.y = std::max(TruncInto(minZ - m, -kBig, kBig), 0);
        // The 1.5 makes up for the truncation at both ends. A contour from 10.2 to 14.6 with a
        // distance of 5 starts at sample 5 and gets the width 15, ending with sample 19.
        rect.width = std::min(TruncInto((maxX + m) - (minX - m) + 1.5f, -kBig, kBig),
                              static_cast<int>(GetNumXSamples()) - rect.x);
        rect.height = std::min(TruncInto((maxZ + m) - (minZ - m) + 1.5f, -kBig, kBig),
                               static_cast<int>(GetNumYSamples()) - rect.y);
        AddDirtyRect(rect);
    }
}

// --- device geometry ---

void Terrain::CreateMapGeometry()
{
    RenderDevice* device = Device();
    if (samples.empty() || device == nullptr)
        return;
    const RenderVertexElement elements[2] = {{0, RenderVertexUsagePosition, RenderVertexFloat3},
                                             {0, RenderVertexUsageNormal, RenderVertexFloat3}};
    // Whatever exists already is kept and only the missing parts are created, so the call also
    // completes a set that was made in part.
    if (groundVertexDeclaration == nullptr)
        groundVertexDeclaration = device->CreateVertexDeclaration(elements, 2);
    if (groundVertexBuffer == nullptr)
        groundVertexBuffer = device->CreateVertexBuffer(
            0, static_cast<int>(static_cast<uint64_t>(GetNumXSamples()) * GetNumYSamples() * kVertexBytes));
    if (groundVertexBuffer == nullptr)
    {
        LogLine(1, "Couldn't create terrain vertex buffer");
        return;
    }
    // A new buffer holds no vertices yet, so the whole grid is passed as one dirty rectangle.
    DirtyRectSet all;
    all.AddRect(DirtyRect(0, 0, static_cast<int>(GetNumXSamples()), static_cast<int>(GetNumYSamples())));
    UpdateVertexBuffer(all);
    if (grassIndexBuffer == nullptr)
        grassIndexBuffer = device->CreateIndexBuffer(static_cast<int>(kGrassIndices), 2);
    TerrainCells::FillGrassIndices(grassIndexBuffer, kGrassIndices / 6);
}

// The pooled grass pairs are device buffers as well and have to go along with the ground's.
void Terrain::DestroyMapGeometry()
{
    TerrainCells::DestroyMapBuffers(Device(), groundVertexBuffer, groundVertexDeclaration, grassIndexBuffer);
    DestroyGrassPool();
}

// Takes a waiting pair from the pool before creating one. Nothing is cleared, so the caller must
// fill the buffers itself. Without a device, or when creation fails, the pointers may be null.
TerrainBase::GrassGeometry Terrain::CreateGrassGeometry()
{
    if (!grassGeometryPool.empty())
    {
        GrassGeometry pair = grassGeometryPool.front();
        grassGeometryPool.pop_front();
        return pair;
    }
    GrassGeometry pair;
    if (RenderDevice* device = Device())
    {
        pair.blades = device->CreateVertexBuffer(1, static_cast<int>(kGrassVertexBytes));
        pair.animation = device->CreateVertexBuffer(1, static_cast<int>(kGrassAnimationBytes));
    }
    return pair;
}

// Returns a complete pair to the pool, or releases it once kMaxPooledGrass pairs are waiting. The
// caller's copy is reset in every case, so it cannot go on using buffers that may soon belong to
// someone else.
void Terrain::DestroyGrassGeometry(GrassGeometry& pair)
{
    if (pair.blades == nullptr)
    {
        // A half-made pair holds at most its second buffer.
        if (pair.animation != nullptr)
            if (RenderDevice* device = Device())
                device->DestroyVertexBuffer(pair.animation);
        pair = GrassGeometry();
        return;
    }
    if (grassGeometryPool.size() < kMaxPooledGrass)
        grassGeometryPool.push_back(pair);
    else if (RenderDevice* device = Device())
    {
        device->DestroyVertexBuffer(pair.blades);
        if (pair.animation != nullptr)
            device->DestroyVertexBuffer(pair.animation);
    }
    pair = GrassGeometry();
}

void Terrain::PreDeviceReset()
{
    // The base class goes first, so that grass pairs returned to the pool meanwhile are released
    // by DestroyMapGeometry below. Opacities and samples stay in memory for PostDeviceReset.
    TerrainBase::PreDeviceReset();
    if (RenderDevice* device = Device())
        for (TerrainLayer& layer : layers)
            if (layer.opacityTexture != nullptr)
                device->DestroyTexture(layer.opacityTexture);
    for (TerrainLayer& layer : layers)
        layer.opacityTexture = nullptr;
    DestroyMapGeometry();
}

// Restores the opacity textures and ground buffers from the arrays before the base class does its
// part, the reverse of the order in PreDeviceReset.
void Terrain::PostDeviceReset()
{
    for (TerrainLayer& layer : layers)
        CreateLayerTexture(layer);
    CreateMapGeometry();
    TerrainBase::PostDeviceReset();
}

void Terrain::ReloadGenerationDependentData()
{
    for (TerrainLayer& layer : layers)
        if (layer.type != nullptr)
            layer.type->ReloadBumpmaps();
}

// --- debug drawings ---

namespace {

// Batches end and reach the device once they hold more than this many vertices.
constexpr int kDebugBatch = 900;

// Called after each whole line or triangle, so that none is split.
void EndBatchWhenFull(GraphicsPrimitiveDrawer& drawer, int type, int& given)
{
    // Tested after a whole shape, so a batch goes slightly over: 902 vertices for lines, 906 for
    // the cells drawn as two triangles each.
    if (given > kDebugBatch)
    {
        drawer.End();
        drawer.Flush();
        drawer.Begin(type);
        given = 0;
    }
}

} // namespace

void Terrain::RenderBorder(GraphicsPrimitiveDrawer& drawer)
{
    const int nx = static_cast<int>(GetNumXSamples()), nz = static_cast<int>(GetNumYSamples());
    if (samples.empty())
        return;
    const auto at = [this](int x, int z) { return Vec3(static_cast<float>(x), Height(x, z), static_cast<float>(z)); };
    drawer.SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
    int given = 0;
    const auto line = [&](const Vec3& a, const Vec3& b) {
        drawer.SetVertex(a);
        drawer.SetVertex(b);
        given += 2;
        EndBatchWhenFull(drawer, GraphicsPrimitiveDrawer::PrimitiveLines, given);
    };
    // Draws one line per cell along both opposite sides at once, following the ground. A side with
    // a single sample has no lines.
    for (int x = 0; x + 1 < nx; ++x)
    {
        line(at(x, 0), at(x + 1, 0));
        line(at(x, nz - 1), at(x + 1, nz - 1));
    }
    for (int z = 0; z + 1 < nz; ++z)
    {
        line(at(0, z), at(0, z + 1));
        line(at(nx - 1, z), at(nx - 1, z + 1));
    }
    drawer.End();
    drawer.Flush();
}

void Terrain::RenderImpassableAreas(GraphicsPrimitiveDrawer& drawer, const Coords& coords) const
{
    GraphicsEngine* graphics = Graphics();
    if (samples.empty() || graphics == nullptr)
        return;
    drawer.SetShader(graphics->GetOverlayShader());
    // Moves the corners through `coords`, whereas RenderBorder draws in the terrain's own
    // coordinates.
    const auto at = [&](int x, int z) {
        return coords.TransformPoint(Vec3(static_cast<float>(x), Height(x, z), static_cast<float>(z)));
    };
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveTriangles);
    int given = 0;
    const auto corner = [&](int x, int z) { drawer.SetVertex(at(x, z)); };
    for (int z = 0; z < static_cast<int>(CellsZ()); ++z)
        for (int x = 0; x < static_cast<int>(CellsX()); ++x)
        {
            if (impassable[CellIndex(static_cast<unsigned>(x), static_cast<unsigned>(z))] == 0)
                continue;
            // Neighbouring cells alternate between red and black like a chessboard, so that single
            // cells can be told apart: (0, 0) is red, (1, 0) black and (1, 1) red.
            drawer.SetColor((x & 1) == (z & 1) ? Color(1.0f, 0.0f, 0.0f, 0.25f) : Color(0.0f, 0.0f, 0.0f, 0.25f));
            // Two triangles that share the diagonal from (x, z + 1) to (x + 1, z).
            corner(x, z + 1);
            corner(x + 1, z + 1);
            corner(x + 1, z);
            corner(x, z + 1);
            corner(x + 1, z);
            corner(x, z);
            given += 6;
            EndBatchWhenFull(drawer, GraphicsPrimitiveDrawer::PrimitiveTriangles, given);
        }
    drawer.End();
    drawer.Flush();
}

// --- scene and grass ---

void Terrain::AddToScene(GraphicsSceneRenderer& renderer, const Frustum& frustum)
{
    Region* region = GetRegion();
    if (region == nullptr || !renderInterface)
        return;
    std::vector<TerrainObject*> objects;
    GetObjectsInFrustum(objects, &frustum, 1, nullptr);
    for (TerrainObject* object : objects)
    {
        object->Touch();
        object->AddToScene(renderer, this);
    }
    if (!objects.empty())
    {
        // The render interface gets the visible objects and the region's offset before it is
        // queued, and a single renderable then stands for the whole terrain. With nothing in view
        // it is not queued at all.
        renderInterface->Update(region->GetOffsetFromWorld(), frustum, objects);
        renderer.AddRenderable(renderInterface.get(), region);
    }
}

void Terrain::PreLoad(int value, const Frustum* frustums, unsigned count)
{
    std::vector<TerrainObject*> objects;
    std::vector<bool> inFirst;
    GetObjectsInFrustum(objects, frustums, count, &inFirst);
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (!objects[i]->IsPreLoaded(true))
            objects[i]->PreLoad(value, true);
}

// Records the displacement in the terrain and then passes it to the objects nearby, whatever their
// height. The search box is a square around the circle, so objects in its corners are told too and
// get centre and radius to judge by.
void Terrain::DisplaceGrass(float x, float z, float radius, float strength)
{
    RecordGrassDisplacement(x, z, radius, strength);
    std::vector<TerrainObject*> objects;
    GetObjectsInBox(objects, ABBox(Vec3(x, 0.0f, z), Vec3(radius, kInfinity, radius)));
    for (TerrainObject* object : objects)
        object->DisplaceGrass(x, z, radius, strength);
}

void Terrain::CreateGrassWind(const PhysicsGrassWind& wind)
{
    RecordGrassWind(wind);
    std::vector<TerrainObject*> objects;
    GetObjectsInBox(objects,
                    ABBox(Vec3(wind.centreX, 0.0f, wind.centreZ), Vec3(wind.radius, kInfinity, wind.radius)));
    for (TerrainObject* object : objects)
        object->CreateGrassWind(wind);
}

void Terrain::RemoveGrassWind()
{
    ClearGrassWinds();
    std::vector<TerrainObject*> objects;
    // No position is given, so every object is told, not just those near a wind.
    GetAllObjects(objects);
    for (TerrainObject* object : objects)
        object->RemoveGrassWind();
}

} // namespace GAME
