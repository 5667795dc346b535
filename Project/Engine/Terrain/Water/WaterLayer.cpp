/*
 * Keeps a flat water surface as a grid of optional blocks, each with a mask of where it is wet,
 * and loads, saves, paints, queries and mirrors it. Initialize sizes the slot array and must run
 * before blocks can be added. A block in a slot is also counted in numBlocks and, when there is a
 * space, listed in it, so blocks come and go through AddBlock, RemoveBlock and DestroyBlocks. The
 * reflection plane is fitted to the blocks present, and loading, painting and mirroring refit it
 * at their end.
 */
#include "Engine/Terrain/Water/WaterLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Math/Plane.h"
#include "Engine/Terrain/Water/Water.h"
#include "Engine/Terrain/Water/WaterType.h"

namespace GAME {

namespace {

// Sample spacing of the mirroring map's blocks: nine cells a block.
constexpr uint32_t kMapBlockStep = 9;
// Bytes of one block record: its index and its mask.
constexpr uint32_t kBlockRecordBytes = 4 + WaterBlock::kMaskBytes;
// A mirroring map larger than this is not made (the sizes come from files).
constexpr uint64_t kMaxMapBytes = 64u << 20;

bool Finite(float value)
{
    return std::isfinite(value);
}

} // namespace

// Leaves the slot array empty; until Initialize fills it, GetBlock and AddBlock return null.
WaterLayer::WaterLayer(uint32_t index, uint32_t numBlocksX, uint32_t numBlocksZ, float blockSize, WaterSpace* space,
                       RenderDevice* device, Water* water)
    : WaterObject(index, space, device, water), numBlocksX(numBlocksX), numBlocksZ(numBlocksZ), blockSize(blockSize)
{
}

WaterLayer::~WaterLayer()
{
    DestroyBlocks();
}

const TerrainBase* WaterLayer::Terrain() const
{
    return water != nullptr ? water->GetTerrain() : nullptr;
}

const GridRegion* WaterLayer::Grid() const
{
    return water != nullptr ? water->GetGridRegion() : nullptr;
}

bool WaterLayer::Initialize(const char* type, float surfaceHeight, const Vec2& size)
{
    // Clearing the array alone would free blocks that the space still lists, so they are taken out
    // first.
    DestroyBlocks();
    blocks.clear();
    blocks.resize(static_cast<std::size_t>(numBlocksX) * numBlocksZ);
    height = surfaceHeight;
    sizeX = size.x;
    sizeZ = size.y;
    UpdateReflectionPlane();
    // The grid, height and size are already set when the type is missing, so Load can go on
    // reading blocks after a false here.
    if (TakeWaterType(type) == nullptr)
    {
        LogLine(1, "Failed to load water type '%s' for water layer.", type != nullptr ? type : "");
        return false;
    }
    return true;
}

bool WaterLayer::Load(BinaryReader& reader, unsigned /*version*/)
{
    std::string name;
    if (!reader.ReadString(name))
        reader.SetFailed();
    const float loadedHeight = reader.ReadFloat();
    const float loadedX = reader.ReadFloat();
    const float loadedZ = reader.ReadFloat();
    // A layer whose surface or size is not a number keeps no blocks.
    const bool usable = Finite(loadedHeight) && Finite(loadedX) && Finite(loadedZ);
    // The result is kept for the end rather than acted on at once: the block records must still be
    // read past, or whatever follows in the stream would be read from the wrong place.
    const bool typed = Initialize(name.c_str(), usable ? loadedHeight : 0.0f,
                                  usable ? Vec2(loadedX, loadedZ) : Vec2(0.0f, 0.0f));
    const uint32_t count = reader.ReadUInt32();
    // Rejects a count that the bytes left cannot hold, which also bounds the loop below.
    if (!reader.CanReadElements(count, kBlockRecordBytes))
    {
        reader.SetFailed();
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t blockIndex = reader.ReadUInt32();
        if (!usable || blockIndex >= numBlocksX * numBlocksZ)
        {
            // Not a block of this grid: its mask is passed over.
            reader.Skip(WaterBlock::kMaskBytes);
            continue;
        }
        // The index runs along x first: with 5 blocks across, 13 is column 3, row 2. A repeated
        // index gets the block already there, and its mask is loaded again.
        WaterBlock* block = AddBlock(blockIndex % numBlocksX, blockIndex / numBlocksX);
        if (block == nullptr)
            return false;
        block->Load(reader);
        block->CreateVertexBuffer(Terrain(), Grid());
    }
    // Initialize fitted the plane while there were no blocks, so it is fitted again now.
    UpdateReflectionPlane();
    return typed && usable && reader.IsValid();
}

void WaterLayer::Save(BinaryWriter& writer) const
{
    writer.WriteString(waterType != nullptr ? waterType->TypeName() : std::string());
    writer.WriteFloat(height);
    writer.WriteFloat(sizeX);
    writer.WriteFloat(sizeZ);
    // The count stands ahead of the records, so the blocks are counted in a pass of their own.
    // Each record carries its slot index, since empty slots are not written.
    uint32_t present = 0;
    for (const auto& block : blocks)
        present += block != nullptr ? 1 : 0;
    writer.WriteUInt32(present);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i] != nullptr)
        {
            writer.WriteUInt32(static_cast<uint32_t>(i));
            blocks[i]->Save(writer);
        }
}

// Ignores what the blocks return, so one without visible water stays; Cleanup is the call that
// removes those.
void WaterLayer::Update()
{
    for (const auto& block : blocks)
        if (block != nullptr)
            block->Update(Terrain(), Grid());
}

void WaterLayer::UpdateArea(const Vec3& centre, float radius, bool wet)
{
    // Zero blocks would make count - 1 wrap below, and a value that is not finite would break the
    // conversion to a block index.
    if (!Finite(centre.x) || !Finite(centre.z) || !Finite(radius) || numBlocksX == 0 || numBlocksZ == 0)
        return;
    const float inverse = 1.0f / blockSize;
    // Turns a span into first and last block, both included. With blockSize 9 and four columns,
    // centre 20 and radius 5 cover 15 to 25, so columns 1 and 2. A brush beyond the grid is
    // clamped to the edge blocks.
    auto range = [&](float low, float high, uint32_t count, uint32_t& first, uint32_t& last) {
        const float top = static_cast<float>(count - 1);
        first = static_cast<uint32_t>(std::trunc(std::clamp(low * inverse, 0.0f, top)));
        last = static_cast<uint32_t>(std::trunc(std::clamp(high * inverse, 0.0f, top)));
    };
    uint32_t c0, c1, r0, r1;
    range(centre.x - radius, centre.x + radius, numBlocksX, c0, c1);
    range(centre.z - radius, centre.z + radius, numBlocksZ, r0, r1);
    for (uint32_t c = c0; c <= c1; ++c)
        for (uint32_t r = r0; r <= r1; ++r)
        {
            WaterBlock* block = GetBlock(c, r);
            // Water is added only where some ground of the block lies at or below the surface. If
            // none does, a wet stroke falls to the branch below and paints an existing block dry
            // instead.
            if (wet && TestBlockArea(c, r))
            {
                if (block == nullptr)
                {
                    block = AddBlock(c, r);
                    if (block == nullptr)
                        continue;
                    block->CreateVertexBuffer(Terrain(), Grid());
                }
                // A false from Paint removes the block, even one just added for this stroke.
                if (!block->Paint(centre, radius, true, Terrain(), Grid()))
                    RemoveBlock(c, r);
            }
            else if (block != nullptr && !block->Paint(centre, radius, false, Terrain(), Grid()))
                RemoveBlock(c, r);
        }
    UpdateReflectionPlane();
}

// Removes the blocks whose Update reports no visible water. Slots keep their places, so removing
// during the walk does not disturb it.
void WaterLayer::Cleanup()
{
    for (uint32_t r = 0; r < numBlocksZ; ++r)
        for (uint32_t c = 0; c < numBlocksX; ++c)
            if (WaterBlock* block = GetBlock(c, r); block != nullptr && !block->Update(Terrain(), Grid()))
                RemoveBlock(c, r);
}

// Null stands for a place outside the grid, a layer not yet initialised or a slot without water;
// callers treat all three alike.
WaterBlock* WaterLayer::GetBlock(uint32_t column, uint32_t row) const
{
    if (!InGrid(column, row) || blocks.empty())
        return nullptr;
    return blocks[column + row * numBlocksX].get();
}

// Hands back a block already there unchanged. A new one has no vertex buffer yet, and the
// reflection plane is not refitted: both are left to the caller.
WaterBlock* WaterLayer::AddBlock(uint32_t column, uint32_t row)
{
    if (!InGrid(column, row) || blocks.empty())
        return nullptr;
    auto& slot = blocks[column + row * numBlocksX];
    if (slot != nullptr)
        return slot.get();
    slot = std::make_unique<WaterBlock>(device, this);
    slot->SetWaterType(waterType);
    ++numBlocks;
    // The slot must be filled before this call, which finds the block through GetBlock, and the
    // bounds must be set before Insert, as the space reads an element's box.
    CalculateBlockBounds(column, row);
    if (space != nullptr)
        space->Insert(*slot);
    return slot.get();
}

void WaterLayer::RemoveBlock(uint32_t column, uint32_t row)
{
    if (!InGrid(column, row) || blocks.empty())
        return;
    auto& slot = blocks[column + row * numBlocksX];
    if (slot == nullptr)
        return;
    // The space links elements by raw pointer, so the block leaves it before it is freed.
    if (space != nullptr)
        space->Remove(*slot);
    slot.reset();
    if (numBlocks > 0)
        --numBlocks;
}

// Empties the slots but keeps the array's length, so ConstructFromMap can fill them again without
// Initialize.
void WaterLayer::DestroyBlocks()
{
    for (auto& block : blocks)
    {
        if (block != nullptr && space != nullptr)
            space->Remove(*block);
        block.reset();
    }
    numBlocks = 0;
}

void WaterLayer::CalculateBlockBounds(uint32_t column, uint32_t row)
{
    WaterBlock* block = GetBlock(column, row);
    if (block == nullptr)
        return;
    const float minX = static_cast<float>(column) * blockSize;
    const float minZ = static_cast<float>(row) * blockSize;
    // A size smaller than the block's start (a damaged record) gives a block
    // of no extent rather than a negative one.
    const float maxX = std::max(std::min(static_cast<float>(column + 1) * blockSize, sizeX), minX);
    const float maxZ = std::max(std::min(static_cast<float>(row + 1) * blockSize, sizeZ), minZ);
    // The box is given as centre and half extents. With blockSize 9 and sizeX 30, column 3 runs
    // from 27 to 30: centre 28.5, half extent 1.5. The half height of 1 gives the flat surface
    // some thickness.
    block->SetBounds(ABBox(Vec3(0.5f * (minX + maxX), height, 0.5f * (minZ + maxZ)),
                           Vec3(0.5f * (maxX - minX), 1.0f, 0.5f * (maxZ - minZ))));
}

// Drops the vertex buffers but keeps blocks and masks, so ConstructBlockGeometry can build the
// buffers again.
void WaterLayer::DestroyBlockGeometry()
{
    for (auto& block : blocks)
        if (block != nullptr)
            block->DestroyVertexBuffer();
}

void WaterLayer::ConstructBlockGeometry()
{
    for (uint32_t r = 0; r < numBlocksZ; ++r)
        for (uint32_t c = 0; c < numBlocksX; ++c)
            if (WaterBlock* block = GetBlock(c, r))
            {
                // Bounds are worked out afresh from the present height and size before the buffer
                // is made.
                CalculateBlockBounds(c, r);
                block->CreateVertexBuffer(Terrain(), Grid());
            }
}

// Samples the ground one unit apart from the block's low corner and stops at the first sample at
// or below the surface. Without terrain or grid region the ground counts as 0, so the answer then
// depends on the height alone.
bool WaterLayer::TestBlockArea(uint32_t column, uint32_t row) const
{
    for (int j = 0; j < WaterBlock::kSamples; ++j)
        for (int i = 0; i < WaterBlock::kSamples; ++i)
        {
            const float x = static_cast<float>(column) * blockSize + static_cast<float>(i);
            const float z = static_cast<float>(row) * blockSize + static_cast<float>(j);
            if (WaterGroundHeight(x, z, Terrain(), Grid()) <= height)
                return true;
        }
    return false;
}

// Looks at x and z only; the point's height plays no part.
bool WaterLayer::IsPointInLayer(const Vec3& point) const
{
    if (!Finite(point.x) || !Finite(point.z))
        return false;
    // Besides limiting the layer, this keeps negative or huge values from the conversion to
    // unsigned below, where they would be undefined.
    if (point.x < 0.0f || point.x >= blockSize * static_cast<float>(numBlocksX) || point.z < 0.0f ||
        point.z >= blockSize * static_cast<float>(numBlocksZ))
        return false;
    const float across = point.x / blockSize;
    const float along = point.z / blockSize;
    const uint32_t column = static_cast<uint32_t>(std::trunc(across));
    const uint32_t row = static_cast<uint32_t>(std::trunc(along));
    const WaterBlock* block = GetBlock(column, row);
    if (block == nullptr)
        return false;
    // The mask is asked with the place inside the block as a fraction: with blockSize 9, x = 31.5
    // gives 3.5, so column 3 and 0.5.
    return block->IsWet(across - static_cast<float>(column), along - static_cast<float>(row));
}

float WaterLayer::RayIntersection(const Ray& ray, float maxDistance) const
{
    // The normal is turned to face the ray, so the surface can be hit from above and below.
    // Multiplying the height by normal.y keeps both forms on the same plane, y = height.
    const Vec3 normal(0.0f, ray.direction.y < 0.0f ? 1.0f : -1.0f, 0.0f);
    const Plane plane(normal, -height * normal.y);
    const float t = plane.GetIntersection(ray);
    // The negated comparison also refuses a distance that is not a number. A hit on a dry part or
    // outside the blocks counts as a miss.
    if (!(t < maxDistance) || !IsPointInLayer(ray.GetPoint(t)))
        return kNoHitDistance;
    return t;
}

// Without a water type the caller's velocity is left untouched. The flow's second component goes
// to z.
void WaterLayer::CalcSurfaceVelocity(Vec3& velocity) const
{
    if (waterType == nullptr)
        return;
    const Vec2 flow = waterType->CalculateVelocity();
    velocity = Vec3(flow.x, 0.0f, flow.y);
}

void WaterLayer::UpdateReflectionPlane()
{
    // The limits start turned inside out, so the first block found replaces both. Blocks in
    // columns 1 and 2 of size 9 give 9 to 27: centre 18, half extent 9. Whole blocks are used
    // here, not cut at sizeX as in CalculateBlockBounds.
    float minX = static_cast<float>(numBlocksX) * blockSize, maxX = 0.0f;
    float minZ = static_cast<float>(numBlocksZ) * blockSize, maxZ = 0.0f;
    for (uint32_t r = 0; r < numBlocksZ; ++r)
        for (uint32_t c = 0; c < numBlocksX; ++c)
            if (GetBlock(c, r) != nullptr)
            {
                minX = std::min(minX, static_cast<float>(c) * blockSize);
                maxX = std::max(maxX, static_cast<float>(c + 1) * blockSize);
                minZ = std::min(minZ, static_cast<float>(r) * blockSize);
                maxZ = std::max(maxZ, static_cast<float>(r + 1) * blockSize);
            }
    reflectionPlane.SetBounds(ABBox(Vec3(0.5f * (minX + maxX), height, 0.5f * (minZ + maxZ)),
                                    Vec3(0.5f * (maxX - minX), 0.0f, 0.5f * (maxZ - minZ))));
    reflectionPlane.SetPlane(Plane(Vec3(0.0f, 1.0f, 0.0f), -height));
}

// ---------------------------------------------------------------------------------------------
// Mirroring through a sample map

uint32_t WaterLayer::MapWidth() const
{
    // One map cell per unit: 120.7 gives 120. Zero, negative and not-a-number sizes fail the
    // comparison and give 0, and the cap is applied before the conversion so that it cannot
    // overflow.
    return sizeX > 0.0f ? static_cast<uint32_t>(std::min(std::trunc(sizeX), 65535.0f)) : 0;
}

uint32_t WaterLayer::MapHeight() const
{
    return sizeZ > 0.0f ? static_cast<uint32_t>(std::min(std::trunc(sizeZ), 65535.0f)) : 0;
}

// The buffer must hold MapWidth() * MapHeight() bytes. Places without a block stay 0, and a cell
// reached from two blocks keeps the value written last.
void WaterLayer::SaveToMap(uint8_t* map) const
{
    const uint32_t w = MapWidth(), h = MapHeight();
    std::fill(map, map + static_cast<std::size_t>(w) * h, uint8_t(0));
    for (uint32_t r = 0; r < numBlocksZ; ++r)
        for (uint32_t c = 0; c < numBlocksX; ++c)
        {
            const WaterBlock* block = GetBlock(c, r);
            if (block == nullptr)
                continue;
            for (uint32_t j = 0; j < WaterBlock::kSamples; ++j)
                for (uint32_t i = 0; i < WaterBlock::kSamples; ++i)
                {
                    const uint32_t x = c * kMapBlockStep + i, z = r * kMapBlockStep + j;
                    // Blocks at the far edges can reach past the map, so samples beyond it are
                    // dropped.
                    if (x < w && z < h)
                        map[x + z * w] = block->GetMask(static_cast<int>(i), static_cast<int>(j));
                }
        }
}

// Reads the map with the present size and block counts, so these must already match it; MirrorXZ
// swaps them before calling.
void WaterLayer::ConstructFromMap(const uint8_t* map)
{
    DestroyBlocks();
    const uint32_t w = MapWidth(), h = MapHeight();
    for (uint32_t r = 0; r < numBlocksZ; ++r)
        for (uint32_t c = 0; c < numBlocksX; ++c)
        {
            WaterBlock* block = nullptr;
            for (uint32_t j = 0; j < WaterBlock::kSamples; ++j)
                for (uint32_t i = 0; i < WaterBlock::kSamples; ++i)
                {
                    const uint32_t x = c * kMapBlockStep + i, z = r * kMapBlockStep + j;
                    if (x >= w || z >= h || map[x + z * w] == 0)
                        continue;
                    // A block is made at its first cell that is not 0, so a wholly dry place gets
                    // none.
                    if (block == nullptr)
                    {
                        block = AddBlock(c, r);
                        if (block == nullptr)
                            continue;
                        block->CreateVertexBuffer(Terrain(), Grid());
                    }
                    block->SetMask(static_cast<int>(i), static_cast<int>(j), map[x + z * w]);
                }
            // Waits until the last SetMask of the block, so that Update works on the complete
            // mask.
            if (block != nullptr)
                block->Update(Terrain(), Grid());
        }
}

namespace {

// A map of w × h bytes, or an empty one when it cannot be made.
std::vector<uint8_t> MakeMap(uint32_t w, uint32_t h)
{
    const uint64_t bytes = static_cast<uint64_t>(w) * h;
    // The limit is 67,108,864 bytes, so 8192 by 8192 still passes. An empty result makes the
    // mirror calls return with the layer unchanged.
    if (bytes == 0 || bytes > kMaxMapBytes)
        return {};
    return std::vector<uint8_t>(static_cast<std::size_t>(bytes));
}

} // namespace

// The centre is not used: the map is reversed about its own middle, whatever the caller passes.
void WaterLayer::MirrorX(float /*centreX*/)
{
    const uint32_t w = MapWidth(), h = MapHeight();
    std::vector<uint8_t> map = MakeMap(w, h);
    if (map.empty())
        return;
    SaveToMap(map.data());
    // Going only to w / 2 keeps each pair from being swapped back. With w = 5, columns 0 and 4 and
    // columns 1 and 3 change places, and column 2 stays.
    for (uint32_t z = 0; z < h; ++z)
        for (uint32_t x = 0; x < w / 2; ++x)
            std::swap(map[x + z * w], map[(w - 1 - x) + z * w]);
    ConstructFromMap(map.data());
    UpdateReflectionPlane();
}

void WaterLayer::MirrorZ(float /*centreZ*/)
{
    const uint32_t w = MapWidth(), h = MapHeight();
    std::vector<uint8_t> map = MakeMap(w, h);
    if (map.empty())
        return;
    SaveToMap(map.data());
    // The same for whole rows, stopping at h / 2.
    for (uint32_t z = 0; z < h / 2; ++z)
        for (uint32_t x = 0; x < w; ++x)
            std::swap(map[x + z * w], map[x + (h - 1 - z) * w]);
    ConstructFromMap(map.data());
    UpdateReflectionPlane();
}

void WaterLayer::MirrorXZ()
{
    const uint32_t w = MapWidth(), h = MapHeight();
    std::vector<uint8_t> map = MakeMap(w, h);
    if (map.empty())
        return;
    SaveToMap(map.data());
    std::vector<uint8_t> transposed(map.size());
    // The new map is h cells wide. With w = 4 and h = 3, the cell x = 3, z = 1 moves from index 7
    // to 1 + 3 * 3 = 10.
    for (uint32_t z = 0; z < h; ++z)
        for (uint32_t x = 0; x < w; ++x)
            transposed[z + x * h] = map[x + z * w];
    // The blocks go while the grid is still the old one.
    DestroyBlocks();
    // Size and block counts change together before the rebuild, which takes the new map's width
    // from them. The product of the counts is the same, so the slot array keeps its length and
    // only the meaning of its indices changes.
    std::swap(sizeX, sizeZ);
    std::swap(numBlocksX, numBlocksZ);
    ConstructFromMap(transposed.data());
    UpdateReflectionPlane();
}

} // namespace GAME
