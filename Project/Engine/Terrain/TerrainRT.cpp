/*
 * Holds a terrain read from a binary record: a grid of heights, a set of bits per sample, an
 * opacity byte per cell for each layer above the base, and the plugs. Load fills these arrays and
 * hands the plugs to the object space; LoadRenderData then makes textures and buffers from the
 * arrays, and PostDeviceReset makes them again the same way. Height, normal and layer queries read
 * the arrays directly, while ray and collision queries clamp their cell range and pass it to
 * TerrainCells. Each frame AddToScene lets the visible objects add themselves and then submits one
 * renderable for them together. Grass vertex buffers circulate through a bounded pool that is
 * emptied with the map geometry.
 */
#include "Engine/Terrain/TerrainRT.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Terrain/TerrainCells.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/Terrain/TerrainType.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

// The texture of the base layer, opaque everywhere.
constexpr int kBaseLayerTextureSize = 8;

// Null when the engine or its graphics part does not exist. Callers test for that, so the arrays
// can be loaded and queried without a device.
RenderDevice* Device()
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    return graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
}

// The signed truncation of a bound clamped into [lo, hi] before the cast.
int TruncClamped(float value, int lo, int hi)
{
    // The negated comparison is also true for NaN, which then returns lo. Casting a NaN or an
    // out-of-range float to int is undefined, so both bounds are settled before the cast.
    if (!(value >= static_cast<float>(lo)))
        return value != value ? lo : std::min(lo, hi);
    if (!(value <= static_cast<float>(hi)))
        return hi;
    return static_cast<int>(std::trunc(value));
}

} // namespace

TerrainRT::TerrainRT(Region* region) : TerrainBase(TerrainBaseTypeRunTime, region), renderInterface(this) {}

TerrainRT::~TerrainRT()
{
    // Has to run here, while the layers, buffers and pool are still alive; the base destructor
    // runs after they are gone.
    Unload();
}

// Samples are stored row by row, so with 129 columns sample (3, 2) is at 2 * 129 + 3 = 261.
// Coordinates off the grid take the nearest border sample, which GetFastNormal relies on, and an
// empty terrain is flat at 0.
float TerrainRT::Height(int x, int z) const
{
    const int nx = static_cast<int>(GetNumXSamples()), nz = static_cast<int>(GetNumYSamples());
    if (nx == 0 || nz == 0 || heights.empty())
        return 0.0f;
    x = std::clamp(x, 0, nx - 1);
    z = std::clamp(z, 0, nz - 1);
    return heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(x)];
}

float TerrainRT::GetHeight(unsigned x, unsigned z) const
{
    // The cap keeps a huge unsigned value from turning negative in the cast. Without it 0xffffffff
    // would become -1 and clamp to the first sample instead of the last.
    return Height(static_cast<int>(std::min(x, 0x7fffffffu)), static_cast<int>(std::min(z, 0x7fffffffu)));
}

Vec3 TerrainRT::GetSamplePosition(unsigned x, unsigned z) const
{
    return Vec3(static_cast<float>(x), GetHeight(x, z), static_cast<float>(z));
}

// Takes the slope from the two neighbours on each axis. They are two units apart, which is why y
// is 2: heights of 5 on the left and 3 on the right give (2, 2, 0) before scaling, leaning towards
// the lower side.
Vec3 TerrainRT::GetFastNormal(unsigned ux, unsigned uz) const
{
    const int nx = static_cast<int>(GetNumXSamples()), nz = static_cast<int>(GetNumYSamples());
    if (nx == 0 || nz == 0)
        return Vec3(0.0f, 1.0f, 0.0f);
    const int x = static_cast<int>(std::min<unsigned>(ux, static_cast<unsigned>(nx - 1)));
    const int z = static_cast<int>(std::min<unsigned>(uz, static_cast<unsigned>(nz - 1)));
    // At a border both neighbours are the one inside, so that slope is 0.
    const int left = x == 0 ? x + 1 : x - 1, right = x == nx - 1 ? x - 1 : x + 1;
    // With a single row, up is 1 and down is -1; Height clamps both to row 0, so the slope is
    // still 0.
    const int up = z == 0 ? z + 1 : z - 1, down = z == nz - 1 ? z - 1 : z + 1;
    const Vec3 n(Height(left, z) - Height(right, z), 2.0f, Height(x, up) - Height(x, down));
    return n.Unit();
}

// Blends the normals of the four samples around the point, first along x and then along z. The
// blend of unit vectors is shorter than one unit, or equal to it, so the result is scaled again.
Vec3 TerrainRT::GetNormalInterpolated(float x, float z) const
{
    const uint32_t nx = GetNumXSamples(), nz = GetNumYSamples();
    if (nx == 0 || nz == 0)
        return Vec3(0.0f, 1.0f, 0.0f);
    x = TerrainCells::ClampCoordinate(x, nx);
    z = TerrainCells::ClampCoordinate(z, nz);
    const unsigned x0 = static_cast<unsigned>(std::floor(x)), z0 = static_cast<unsigned>(std::floor(z));
    // On the last column or row the second sample falls back to the first, so the blend there has
    // no effect and no index passes the grid.
    const unsigned x1 = x0 + 1 < nx ? x0 + 1 : x0, z1 = z0 + 1 < nz ? z0 + 1 : z0;
    const float fx = x - static_cast<float>(x0), fz = z - static_cast<float>(z0);
    const Vec3 a = GetFastNormal(x0, z0) + (GetFastNormal(x1, z0) - GetFastNormal(x0, z0)) * fx;
    const Vec3 b = GetFastNormal(x0, z1) + (GetFastNormal(x1, z1) - GetFastNormal(x0, z1)) * fx;
    return (a + (b - a) * fz).Unit();
}

// Unlike IsInvisible, a sample off the grid is not clamped but simply has no layers.
bool TerrainRT::HasLayerBit(unsigned layer, unsigned x, unsigned z) const
{
    const uint32_t nx = GetNumXSamples(), nz = GetNumYSamples();
    if (x >= nx || z >= nz || bytesPerSample == 0)
        return false;
    // Bit 0 of a sample is its visibility, so layer n sits at bit n + 1: layer 6 is bit 7 of byte
    // 0, and layer 7 is bit 0 of byte 1.
    const unsigned bit = layer + 1;
    if (bit / 8 >= bytesPerSample)
        return false;
    const std::size_t sample = static_cast<std::size_t>(z) * nx + x;
    return (layerBits[sample * bytesPerSample + bit / 8] & (1u << (bit % 8))) != 0;
}

// A sample is visible when bit 0 of its first byte is set. A terrain with no samples counts as
// invisible throughout.
bool TerrainRT::IsInvisible(int x, int z) const
{
    const int nx = static_cast<int>(GetNumXSamples()), nz = static_cast<int>(GetNumYSamples());
    if (nx == 0 || nz == 0 || bytesPerSample == 0)
        return true;
    x = std::clamp(x, 0, nx - 1);
    z = std::clamp(z, 0, nz - 1);
    const std::size_t sample = static_cast<std::size_t>(z) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(x);
    return (layerBits[sample * bytesPerSample] & 1u) == 0;
}

TerrainType* TerrainRT::GetLayerTerrainType(unsigned layer)
{
    return layer < layers.size() ? layers[layer].type : nullptr;
}

const TerrainType* TerrainRT::GetLayerTerrainType(unsigned layer) const
{
    return layer < layers.size() ? layers[layer].type : nullptr;
}

const RenderTexture* TerrainRT::GetLayerOpacityTexture(unsigned layer) const
{
    return layer < layers.size() ? layers[layer].opacityTexture : nullptr;
}

// Opacities are stored per cell, one fewer than the samples on each axis, while the layer bits are
// per sample. The base layer stores none and is opaque, even on a terrain without layers; for
// other layers a missing or wrongly sized array reads as 0.
uint8_t TerrainRT::GetLayerOpacity(unsigned layer, unsigned x, unsigned z) const
{
    if (layer == 0)
        return 255;
    const uint32_t cellsX = GetNumXSamples() > 0 ? GetNumXSamples() - 1 : 0;
    const uint32_t cellsZ = GetNumYSamples() > 0 ? GetNumYSamples() - 1 : 0;
    if (layer >= layers.size() || cellsX == 0 || cellsZ == 0)
        return 0;
    const std::vector<uint8_t>& bytes = layers[layer].opacities;
    if (bytes.size() != static_cast<std::size_t>(cellsX) * cellsZ)
        return 0;
    x = std::min(x, cellsX - 1);
    z = std::min(z, cellsZ - 1);
    return bytes[static_cast<std::size_t>(z) * cellsX + x];
}

// Blends the four nearest cell values, treating whole coordinates as cell indexes. Values of 100
// and 200 along x at a fraction of 0.25 give 125; the final cast drops what is left after the
// point.
uint8_t TerrainRT::GetLayerOpacityInterpolated(unsigned layer, float x, float z) const
{
    const uint32_t cellsX = GetNumXSamples() > 0 ? GetNumXSamples() - 1 : 0;
    const uint32_t cellsZ = GetNumYSamples() > 0 ? GetNumYSamples() - 1 : 0;
    if (cellsX == 0 || cellsZ == 0)
        return GetLayerOpacity(layer, 0, 0);
    x = TerrainCells::ClampCoordinate(x, cellsX);
    z = TerrainCells::ClampCoordinate(z, cellsZ);
    const unsigned x0 = static_cast<unsigned>(std::floor(x)), z0 = static_cast<unsigned>(std::floor(z));
    const unsigned x1 = x0 + 1 < cellsX ? x0 + 1 : x0, z1 = z0 + 1 < cellsZ ? z0 + 1 : z0;
    const float fx = x - static_cast<float>(x0), fz = z - static_cast<float>(z0);
    const auto at = [&](unsigned cx, unsigned cz) { return static_cast<float>(GetLayerOpacity(layer, cx, cz)); };
    const float a = at(x0, z0) + fx * (at(x1, z0) - at(x0, z0));
    const float b = at(x0, z1) + fx * (at(x1, z1) - at(x0, z1));
    return static_cast<uint8_t>(std::clamp(a + (b - a) * fz, 0.0f, 255.0f));
}

// Lists in ascending order the layers that have their bit set on at least one sample in the box's
// x and z range; the box's heights are not looked at. The previous content of out is discarded,
// also when the range is empty.
void TerrainRT::GetLayersInBox(std::vector<unsigned>& out, const ABBox& box) const
{
    out.clear();
    // Index of the last cell on each axis, -1 when there is only one sample and -2 when there are
    // none.
    const int lastX = static_cast<int>(GetNumXSamples()) - 2, lastZ = static_cast<int>(GetNumYSamples()) - 2;
    if (lastX < 0 || lastZ < 0)
        return;
    const Vec3 min = box.GetMin(), max = box.GetMax();
    // The clamp leaves one step of room on both sides so that a box beside the grid gives an empty
    // range and not the border cells. A max.x of -3 gives xHi = -1, below xLo = 0; a min.x far
    // beyond the end gives xLo = lastX + 1, above xHi.
    const int xLo = std::max(0, TruncClamped(min.x, -1, lastX + 1));
    // The upper bound is pushed out by half a cell before truncation: a max.x of 4.6 becomes 5.1
    // and takes in column 5, while 4.4 becomes 4.9 and stops at column 4.
    const int xHi = std::min(lastX, TruncClamped(max.x + 0.5f, -1, lastX + 1));
    const int zLo = std::max(0, TruncClamped(min.z, -1, lastZ + 1));
    const int zHi = std::min(lastZ, TruncClamped(max.z + 0.5f, -1, lastZ + 1));
    if (xLo > xHi || zLo > zHi)
        return;
    // The counter is signed so that the loop can end below 0. Going down and inserting at the
    // front leaves the list ascending.
    for (int layer = static_cast<int>(layers.size()) - 1; layer >= 0; --layer)
    {
        bool present = false;
        for (int z = zLo; z <= zHi && !present; ++z)
            for (int x = xLo; x <= xHi && !present; ++x)
                present = HasLayerBit(static_cast<unsigned>(layer), static_cast<unsigned>(x), static_cast<unsigned>(z));
        if (present)
            out.insert(out.begin(), static_cast<unsigned>(layer));
    }
}

// Changes the four bounds in place, so callers must use them only after this returns true; they
// treat false as having no cells to test.
bool TerrainRT::ClampCells(int& x0, int& z0, int& x1, int& z1) const
{
    return !heights.empty() && TerrainCells::ClampRange(x0, z0, x1, z1, GetNumXSamples(), GetNumYSamples());
}

void TerrainRT::GetIntersection(const Ray& ray, int x0, int z0, int x1, int z1, Intersection& hit, int& cellX,
                                int& cellZ) const
{
    // When the range is refused, the hit and the cell outputs keep the values the caller gave
    // them.
    if (ClampCells(x0, z0, x1, z1))
        TerrainCells::Intersect(*this, *this, ray, x0, z0, x1, z1, hit, cellX, cellZ);
}

int TerrainRT::FindCollisions(const OBBox& box, int x0, int z0, int x1, int z1, CollisionContact* contacts,
                              int maximum, PhysicsSurface /*surface*/) const
{
    if (contacts == nullptr || maximum <= 0 || !ClampCells(x0, z0, x1, z1))
        return 0;
    return TerrainCells::Collide(*this, box, x0, z0, x1, z1, contacts, maximum);
}

void TerrainRT::FindCollisions(CollisionBox& box, int x0, int z0, int x1, int z1, PhysicsSurface /*surface*/) const
{
    if (ClampCells(x0, z0, x1, z1))
        TerrainCells::Collide(*this, box, x0, z0, x1, z1);
}

// Returns the terrain to its empty state. Load calls it before reading and again on failures after
// the arrays are sized, so it has to cope with a half-filled terrain, and with running twice.
void TerrainRT::Unload()
{
    RenderDevice* device = Device();
    for (Layer& layer : layers)
    {
        if (device != nullptr && layer.opacityTexture != nullptr)
            device->DestroyTexture(layer.opacityTexture);
        if (layer.type != nullptr)
            if (ObjectManager* objects = ObjectManager::Get())
                objects->DestroyObjectEx(layer.type, "TerrainRT", 78);
    }
    layers.clear();
    if (device != nullptr)
    {
        if (vertexBuffer != nullptr)
            device->DestroyVertexBuffer(vertexBuffer);
        if (vertexDeclaration != nullptr)
            device->DestroyVertexDeclaration(vertexDeclaration);
    }
    vertexBuffer = nullptr;
    vertexDeclaration = nullptr;
    heights.clear();
    heights.shrink_to_fit();
    layerBits.clear();
    layerBits.shrink_to_fit();
    bytesPerSample = 0;
    TerrainBase::Unload();
    if (device != nullptr && grassIndexBuffer != nullptr)
        device->DestroyIndexBuffer(grassIndexBuffer);
    grassIndexBuffer = nullptr;
    // The pool goes last, so pairs returned through DestroyGrassGeometry during the steps above
    // are released as well.
    DestroyGrassPool();
}

// Reads header, heights, sample bits, layers and plugs in exactly that order. False means the
// record was refused or cut short, and the terrain is then empty.
bool TerrainRT::Load(BinaryReader& reader, int /*version*/)
{
    Unload();
    if (!reader.CanRead(kHeaderBytes))
        return false;
    reader.ReadUInt32(); // version, not checked
    const uint32_t layerCount = reader.ReadUInt32();
    const uint32_t numX = reader.ReadUInt32();
    const uint32_t numY = reader.ReadUInt32();
    reader.Skip(16);
    if (numX == 0 || numY == 0 || !TerrainCells::IsPowerOfTwoOrZero(numX - 1) || !TerrainCells::IsPowerOfTwoOrZero(numY - 1))
        return false;
    const uint64_t samples = static_cast<uint64_t>(numX) * numY;
    // One visibility bit plus one bit per layer, rounded up to whole bytes: 7 layers fit in 1
    // byte, 8 layers need 9 bits and so 2 bytes.
    const uint64_t perSample = static_cast<uint64_t>(layerCount) / 8 + 1;
    // Every count is checked against the bytes left before anything is sized.
    if (!reader.CanRead(samples * 4) || !reader.CanRead(samples * 4 + samples * perSample))
        return false;
    bytesPerSample = static_cast<uint32_t>(perSample);
    heights.resize(static_cast<std::size_t>(samples));
    for (float& h : heights)
        h = reader.ReadFloat();
    layerBits.resize(static_cast<std::size_t>(samples * perSample));
    reader.ReadBytes(layerBits.data(), static_cast<uint32_t>(layerBits.size()));
    // One byte per cell, in the size that GetLayerOpacity checks for. It is 0 when either axis has
    // a single sample.
    const uint64_t opacityBytes = static_cast<uint64_t>(numX - 1) * (numY - 1);
    // Each layer takes at least its string's length word.
    if (!reader.CanRead(static_cast<uint64_t>(layerCount) * 4))
    {
        Unload();
        return false;
    }
    // The counts are set only once the heights and bits are filled, since the queries use them to
    // index those arrays.
    SetSampleCounts(numX, numY);
    layers.resize(layerCount);
    for (uint32_t l = 0; l < layerCount; ++l)
    {
        std::string path;
        if (!reader.ReadString(path))
        {
            Unload();
            return false;
        }
        // A layer with no path, or one whose type cannot be loaded, stays in the list with a null
        // type. Dropping it would shift the indexes that the sample bits and the plugs refer to.
        if (!path.empty())
        {
            ObjectManager* objects = ObjectManager::Get();
            layers[l].type = objects != nullptr ? objects->CreateObjectFromFile<TerrainType>(path, 0, true) : nullptr;
            if (layers[l].type == nullptr)
                LogLine(1, "Failed to load terrain type %s.", path.c_str());
        }
        // The record holds no opacities for the base layer; reading any here would put every later
        // layer out of step.
        if (l > 0)
        {
            if (!reader.CanRead(opacityBytes))
            {
                Unload();
                return false;
            }
            layers[l].opacities.resize(static_cast<std::size_t>(opacityBytes));
            reader.ReadBytes(layers[l].opacities.data(), static_cast<uint32_t>(opacityBytes));
        }
    }
    InitializeBlocks(false);
    const uint32_t plugCount = reader.ReadUInt32();
    if (reader.Failed())
    {
        Unload();
        return false;
    }
    // Owns the plugs until they enter the object space, so a return on a bad record frees those
    // already read. The vector grows one record at a time, so a false plug count allocates nothing
    // up front and ends at the first record that fails.
    std::vector<std::unique_ptr<TerrainPlug>> plugs;
    for (uint32_t p = 0; p < plugCount; ++p)
    {
        auto plug = std::make_unique<TerrainPlug>();
        if (!plug->Load(reader, layerCount))
        {
            Unload();
            return false;
        }
        plug->SetTerrain(this);
        plugs.push_back(std::move(plug));
    }
    // Every plug is read before any takes the rim cells beside it.
    std::vector<TerrainPlug*> loaded;
    for (const auto& plug : plugs)
        loaded.push_back(plug.get());
    TerrainPlug::AssignRimCells(*this, loaded,
                                {{0, 0, static_cast<int>(GetNumXSamples()) - 2, static_cast<int>(GetNumYSamples()) - 2}});
    for (auto& plug : plugs)
    {
        plug->ComputeBoundingBox();
        plug->BuildDeviceBuffers();
        // Ownership passes to the object space here. The box is computed first because the space
        // files the plug by its bounds.
        AddObjectToSpace(plug.release());
    }
    return true;
}

// Makes one texel per cell for a layer with opacities, and a small opaque texture for one without,
// as the base layer is. A layer that already has its texture is left alone, so repeated calls do
// not make a second one.
void TerrainRT::CreateLayerTexture(Layer& layer)
{
    RenderDevice* device = Device();
    if (device == nullptr || layer.opacityTexture != nullptr)
        return;
    const uint32_t cellsX = GetNumXSamples() > 0 ? GetNumXSamples() - 1 : 0;
    const uint32_t cellsZ = GetNumYSamples() > 0 ? GetNumYSamples() - 1 : 0;
    if (!layer.opacities.empty() && cellsX > 0 && cellsZ > 0)
    {
        std::vector<uint8_t> texels(layer.opacities.size() * 4);
        for (std::size_t i = 0; i < layer.opacities.size(); ++i)
        {
            const int opacity = layer.opacities[i];
            texels[4 * i + 0] = 0;
            texels[4 * i + 1] = 0;
            // A ramp that is full for low opacities and gone by the middle: 63 and below give 255,
            // 100 gives (127 - 100) * 4 = 108, and 127 and above give 0. Alpha carries the opacity
            // unchanged.
            texels[4 * i + 2] = static_cast<uint8_t>(std::clamp((127 - opacity) * 4, 0, 255));
            texels[4 * i + 3] = static_cast<uint8_t>(opacity);
        }
        layer.opacityTexture = device->CreateTextureRGBA(static_cast<int>(cellsX), static_cast<int>(cellsZ),
                                                         texels.data(), false, false);
        return;
    }
    const std::vector<uint8_t> opaque(kBaseLayerTextureSize * kBaseLayerTextureSize, 255);
    layer.opacityTexture = device->CreateTexture(kBaseLayerTextureSize, kBaseLayerTextureSize, opaque.data(), true, false);
}

// Needs a loaded terrain. The flag it sets is what tells PostDeviceReset that there are textures
// and buffers to make again.
bool TerrainRT::LoadRenderData()
{
    for (Layer& layer : layers)
    {
        if (layer.type != nullptr)
            layer.type->LoadTextures();
        CreateLayerTexture(layer);
    }
    CreateMapGeometry();
    renderDataLoaded = true;
    return true;
}

void TerrainRT::PreDeviceReset()
{
    TerrainBase::PreDeviceReset();
    if (RenderDevice* device = Device())
        for (Layer& layer : layers)
            if (layer.opacityTexture != nullptr)
                device->DestroyTexture(layer.opacityTexture);
    DestroyMapGeometry();
}

void TerrainRT::PostDeviceReset()
{
    if (renderDataLoaded)
    {
        // The same textures LoadRenderData makes, so the ground looks the
        // same after a reset.
        for (Layer& layer : layers)
            CreateLayerTexture(layer);
        // Built from the heights kept in memory, so a reset needs no second read of the record.
        CreateMapGeometry();
    }
    // The base comes last here and first in PreDeviceReset, so the two mirror each other around
    // the terrain's own resources.
    TerrainBase::PostDeviceReset();
}

void TerrainRT::ReloadGenerationDependentData()
{
    for (Layer& layer : layers)
        if (layer.type != nullptr)
            layer.type->ReloadBumpmaps();
}

void TerrainRT::AddToScene(GraphicsSceneRenderer& renderer, const Frustum& frustum)
{
    Region* region = GetRegion();
    if (region == nullptr)
        return;
    // The list is a member that is cleared after use, which keeps its storage from frame to frame.
    GetObjectsInFrustum(visibleObjects, &frustum, 1, nullptr);
    const uint32_t frame = GetTerrainFrameCount();
    for (TerrainObject* object : visibleObjects)
    {
        object->SetLastFrameUsed(frame);
        object->AddToScene(renderer, this);
    }
    // With nothing visible the shared renderable is neither updated nor submitted. Otherwise it is
    // updated first, as its region offset, frustum and objects belong to this frame.
    if (!visibleObjects.empty())
    {
        renderInterface.Update(region->GetOffsetFromWorld(), frustum, visibleObjects);
        renderer.AddRenderable(&renderInterface, region);
    }
    visibleObjects.clear();
}

void TerrainRT::Update(const Frustum* frustums, unsigned count, int elapsedMs)
{
    UnloadOldObjects();
    UpdateObjects(frustums, count, elapsedMs);
}

void TerrainRT::PreLoad(int value, const Frustum* frustums, unsigned count)
{
    std::vector<TerrainObject*> objects;
    std::vector<bool> inFirst;
    GetObjectsInFrustum(objects, frustums, count, &inFirst);
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        // The flags run parallel to the objects; an object without one counts as not being in the
        // first frustum. The same flag must go to both calls, so that the check and the loading
        // agree.
        const bool first = i < inFirst.size() && inFirst[i];
        if (!objects[i]->IsPreLoaded(first))
            objects[i]->PreLoad(value, first);
    }
}

void TerrainRT::DisplaceGrass(float x, float z, float radius, float strength)
{
    RecordGrassDisplacement(x, z, radius, strength);
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<TerrainObject*> objects;
    // The infinite half height makes the box a column, so objects are found by x and z alone,
    // whatever the height of their ground.
    GetObjectsInBox(objects, ABBox(Vec3(x, 0.0f, z), Vec3(radius, inf, radius)));
    for (TerrainObject* object : objects)
        object->DisplaceGrass(x, z, radius, strength);
}

void TerrainRT::CreateGrassWind(const PhysicsGrassWind& wind)
{
    RecordGrassWind(wind);
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<TerrainObject*> objects;
    GetObjectsInBox(objects, ABBox(Vec3(wind.centreX, 0.0f, wind.centreZ), Vec3(wind.radius, inf, wind.radius)));
    for (TerrainObject* object : objects)
        object->CreateGrassWind(wind);
}

void TerrainRT::RemoveGrassWind()
{
    ClearGrassWinds();
    std::vector<TerrainObject*> objects;
    // Goes to all objects and not to those in a box, as the winds are cleared together, wherever
    // they were.
    GetAllObjects(objects);
    for (TerrainObject* object : objects)
        object->RemoveGrassWind();
}

// Hands out the pair that has waited longest in the pool, or a new one when the pool is empty. A
// reused pair still holds its former contents, so the caller must fill it. Without a device and
// with an empty pool both pointers are null.
TerrainBase::GrassGeometry TerrainRT::CreateGrassGeometry()
{
    if (!grassPool.empty())
    {
        GrassGeometry pair = grassPool.front();
        grassPool.pop_front();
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

// Takes the pair back into the pool, or destroys it when the pool is full. The caller's copy is
// emptied either way, so it cannot go on using buffers that another owner may get, and returning
// it a second time does nothing.
void TerrainRT::DestroyGrassGeometry(GrassGeometry& pair)
{
    if (pair.blades == nullptr)
        return;
    if (grassPool.size() >= kMaxPooledGrass)
    {
        if (RenderDevice* device = Device())
        {
            device->DestroyVertexBuffer(pair.blades);
            if (pair.animation != nullptr)
                device->DestroyVertexBuffer(pair.animation);
        }
        pair = GrassGeometry();
        return;
    }
    grassPool.push_back(pair);
    pair = GrassGeometry();
}

void TerrainRT::DestroyGrassPool()
{
    RenderDevice* device = Device();
    for (GrassGeometry& pair : grassPool)
        if (device != nullptr)
        {
            if (pair.blades != nullptr)
                device->DestroyVertexBuffer(pair.blades);
            if (pair.animation != nullptr)
                device->DestroyVertexBuffer(pair.animation);
        }
    grassPool.clear();
}

// Builds the vertex buffer for the whole grid and the index buffer shared by the grass. Needs the
// heights and the sample counts; with no heights or no device it leaves things as they are.
void TerrainRT::CreateMapGeometry()
{
    RenderDevice* device = Device();
    if (heights.empty() || device == nullptr)
        return;
    // Releases the former buffers before their pointers are overwritten. This also empties the
    // grass pool.
    DestroyMapGeometry();
    const RenderVertexElement elements[2] = {{0, RenderVertexUsagePosition, RenderVertexFloat3},
                                             {0, RenderVertexUsageNormal, RenderVertexFloat3}};
    vertexDeclaration = device->CreateVertexDeclaration(elements, 2);
    const uint32_t nx = GetNumXSamples(), nz = GetNumYSamples();
    // The size is multiplied in 64 bits before it is narrowed. The bytes per vertex must match the
    // six floats written below, 24 bytes, or the loop would not fit the buffer.
    vertexBuffer = device->CreateVertexBuffer(0, static_cast<int>(static_cast<uint64_t>(nx) * nz * kVertexBytes));
    if (vertexBuffer == nullptr)
    {
        LogLine(1, "Couldn't create terrain vertex buffer");
        return;
    }
    if (auto* out = static_cast<uint8_t*>(vertexBuffer->Lock(0, 0, 0)))
    {
        // Vertices follow the order of the heights, so sample (x, z) is vertex z * nx + x and an
        // index can be computed from the cell.
        for (uint32_t z = 0; z < nz; ++z)
            for (uint32_t x = 0; x < nx; ++x)
            {
                const Vec3 n = GetFastNormal(x, z);
                const float values[6] = {static_cast<float>(x), GetHeight(x, z), static_cast<float>(z), n.x, n.y, n.z};
                std::memcpy(out, values, sizeof(values));
                out += sizeof(values);
            }
        vertexBuffer->Unlock();
    }
    else
        LogLine(1, "Couldn't lock terrain vertex buffer");
    grassIndexBuffer = device->CreateIndexBuffer(static_cast<int>(kGrassIndices), 2);
    TerrainCells::FillGrassIndices(grassIndexBuffer, kGrassBlades);
}

void TerrainRT::DestroyMapGeometry()
{
    TerrainCells::DestroyMapBuffers(Device(), vertexBuffer, vertexDeclaration, grassIndexBuffer);
    DestroyGrassPool();
}

// True when the tile reaches within the margin of the terrain's border or beyond it, on x or z;
// heights play no part. On a terrain from 0 to 128 with margin m, a tile passes as inside only if
// it lies strictly between m and 128 - m on both axes. A null tile counts as overlapping.
bool TerrainRT::IsTileOverlapping(TerrainTile* tile) const
{
    if (tile == nullptr)
        return true;
    const ABBox terrainBox = GetBoundingBox();
    const Vec3 tMin = tile->GetBoundingBox().GetMin(), tMax = tile->GetBoundingBox().GetMax();
    const Vec3 gMin = terrainBox.GetMin(), gMax = terrainBox.GetMax();
    return tMin.x <= gMin.x + kTileEdgeMargin || tMin.z <= gMin.z + kTileEdgeMargin ||
           tMax.x >= gMax.x - kTileEdgeMargin || tMax.z >= gMax.z - kTileEdgeMargin;
}

} // namespace GAME
