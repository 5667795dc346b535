/*
 * Keeps a byte map of fog over a region and clears it around viewers. Positions are multiplied by
 * the scales to get cells, and rows are flipped on access because memory starts at the far edge.
 * Clearing only ever lowers a cell, so revealed ground stays revealed until the map is
 * initialized, read or destroyed. The cells are the master copy: the texture is made from them,
 * sees later changes only through UpdateTexture, and can be dropped and rebuilt around a device
 * reset.
 */
#include "Engine/Scene/FogOfWar.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Files/Crc32.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"

namespace GAME {

namespace {

constexpr int kMinCells = 16;
constexpr int kMaxCells = 512;
// Five 4-byte fields: check value, width, height and the two scales. The cells follow directly.
constexpr uint32_t kHeaderBytes = 20;
constexpr float kRadiusSquared = FogOfWar::FOWSize * FogOfWar::FOWSize;

// Doubles from 16 until the units fit or 512 is reached: 100 units give 128 cells, 600 give 512.
int CellsFor(int units)
{
    int cells = kMinCells;
    while (cells < units && cells < kMaxCells)
        cells *= 2;
    return cells;
}

// A power of two shares no bits with the number below it: 64 & 63 is 0, but 96 & 95 is 64. The
// lower bound already rules out 0, which would pass the bit test.
bool IsValidSize(uint32_t cells) { return cells >= kMinCells && cells <= kMaxCells && (cells & (cells - 1)) == 0; }

RenderDevice* CurrentDevice()
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    return graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
}

} // namespace

FogOfWar::~FogOfWar() { Destroy(); }

bool FogOfWar::Initialize(int requestedWidth, int requestedDepth)
{
    Destroy();
    width = CellsFor(requestedWidth);
    height = CellsFor(requestedDepth);
    // Cells per world unit: 100 units over 128 cells give 1.28.
    xScale = static_cast<float>(width) / static_cast<float>(requestedWidth);
    yScale = static_cast<float>(height) / static_cast<float>(requestedDepth);
    data.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
    return CreateTexture();
}

bool FogOfWar::IsInFog(const Vec3& position) const
{
    if (data.empty())
        return true;
    // Column and row are checked apart: a column off the map must not wrap
    // into the next row.
    const float row = std::trunc(position.z * yScale);
    const float column = std::trunc(position.x * xScale);
    // Written as a negated test so that a NaN coordinate, which fails every comparison, also
    // counts as fog and never reaches the integer casts.
    if (!(row >= 0.0f && row < static_cast<float>(height) && column >= 0.0f && column < static_cast<float>(width)))
        return true;
    const size_t index =
        static_cast<size_t>(width) * static_cast<size_t>(height - 1 - static_cast<int>(row)) + static_cast<size_t>(column);
    // Cells between clear and fully fogged are split here: 150 still counts as seen, 151 as fog.
    return data[index] > 150;
}

// The square of cells around the viewer's circle, widened by a cell for rounding and clamped to
// the map, with exclusive ends. At x = 50, scale 1.28 and width 128, the columns run from 25 up to
// but not including 103. Callers still test the distance of each cell.
FogOfWar::CellRange FogOfWar::RangeAround(const Vec3& position) const
{
    CellRange range;
    range.firstColumn =
        std::clamp(static_cast<int>(std::lround(position.x * xScale - FOWSize * xScale)) - 1, 0, width);
    range.endColumn = std::clamp(static_cast<int>(std::lround(position.x * xScale + FOWSize * xScale)) + 1, 0, width);
    range.firstRow = std::clamp(static_cast<int>(std::lround(position.z * yScale - FOWSize * yScale)) - 1, 0, height);
    range.endRow = std::clamp(static_cast<int>(std::lround(position.z * yScale + FOWSize * yScale)) + 1, 0, height);
    return range;
}

void FogOfWar::AddVisibility(const Vec3& position, int)
{
    if (data.empty() || !std::isfinite(position.x) || !std::isfinite(position.z))
        return;
    const CellRange range = RangeAround(position);
    for (int row = range.firstRow; row < range.endRow; ++row)
    {
        const float dz = static_cast<float>(row) / yScale - position.z;
        if (dz * dz >= kRadiusSquared)
            continue;
        uint8_t* line = &data[static_cast<size_t>(height - 1 - row) * static_cast<size_t>(width)];
        for (int column = range.firstColumn; column < range.endColumn; ++column)
        {
            const float dx = static_cast<float>(column) / xScale - position.x;
            const float distanceSquared = dz * dz + dx * dx;
            if (distanceSquared >= kRadiusSquared)
                continue;
            const int v = static_cast<int>(std::lround(std::sqrt(distanceSquared) * 8.5f));
            // Clear up to just under 15 units, then rising towards the rim: a distance of 20 gives
            // v = 170 and fog 86, and 25 gives 213 and 172.
            const int fog = v >= 127 ? 2 * v - 254 : 0;
            // The minimum keeps overlapping views from fogging each other's cells again. It also
            // keeps the value within a byte, since close to the rim v reaches 255 and fog 256.
            line[column] = static_cast<uint8_t>(std::min<int>(line[column], fog));
        }
    }
}

void FogOfWar::AddFogOfWarVisibility(FogOfWar* a, FogOfWar* b, const Vec3& position, int unused)
{
    if (a == nullptr || b == nullptr || a->data.empty() || b->data.empty())
        return;
    // One cell index and one distance serve both maps in the loop below, which holds only when
    // their sizes and scales match. Otherwise each map is cleared by itself.
    if (!(*a == *b) || a->data.size() != b->data.size())
    {
        a->AddVisibility(position, unused);
        b->AddVisibility(position, unused);
        return;
    }
    if (!std::isfinite(position.x) || !std::isfinite(position.z))
        return;
    const CellRange range = a->RangeAround(position);
    for (int row = range.firstRow; row < range.endRow; ++row)
    {
        const float dz = static_cast<float>(row) / a->yScale - position.z;
        const size_t lineStart = static_cast<size_t>(a->height - 1 - row) * static_cast<size_t>(a->width);
        for (int column = range.firstColumn; column < range.endColumn; ++column)
        {
            const float dx = static_cast<float>(column) / a->xScale - position.x;
            const float distanceSquared = dz * dz + dx * dx;
            uint8_t& cellA = a->data[lineStart + static_cast<size_t>(column)];
            uint8_t& cellB = b->data[lineStart + static_cast<size_t>(column)];
            if (distanceSquared >= kRadiusSquared || (cellA == 0 && cellB == 0))
                continue;
            // This ramp follows the squared distance, not the distance as in AddVisibility: 20
            // units give 0, since 400 is below 450, and 25 units give 99. Just inside the rim it
            // reaches 255, so it fits a byte.
            const int fog =
                distanceSquared < 450.0f ? 0 : static_cast<int>(std::lround((distanceSquared - 450.0f) * 0.56666666f));
            cellA = static_cast<uint8_t>(std::min<int>(cellA, fog));
            cellB = static_cast<uint8_t>(std::min<int>(cellB, fog));
        }
    }
}

bool FogOfWar::operator==(const FogOfWar& other) const
{
    return width == other.width && height == other.height && xScale == other.xScale && yScale == other.yScale;
}

void FogOfWar::UpdateTexture()
{
    if (!data.empty() && texture != nullptr)
        texture->Update(data.data());
}

void FogOfWar::Read(const std::string& path)
{
    BinaryReader reader(path);
    const uint32_t length = reader.GetSize();
    if (!reader.IsValid() || length < kHeaderBytes)
        return;
    const uint32_t check = reader.ReadUInt32();
    // A check value of 1 means there is no checksum to compare. Any other value must equal the CRC
    // of everything after the first four bytes.
    if (check != 1 && check != Crc32(reader.GetCurrent(), static_cast<int>(length - 4)))
        return;
    const uint32_t fileWidth = reader.ReadUInt32();
    const uint32_t fileHeight = reader.ReadUInt32();
    // The length must match exactly, for example 276 bytes for 16 × 16 cells, so the copy below
    // cannot run past the data. Members are assigned only after this test, which keeps the old map
    // on failure.
    if (!IsValidSize(fileWidth) || !IsValidSize(fileHeight) ||
        length != static_cast<uint64_t>(fileWidth) * fileHeight + kHeaderBytes)
        return;
    const float fileXScale = reader.ReadFloat();
    const float fileYScale = reader.ReadFloat();
    width = static_cast<int>(fileWidth);
    height = static_cast<int>(fileHeight);
    xScale = fileXScale;
    yScale = fileYScale;
    data.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
    // Column by column on disk, row by row in memory.
    const uint8_t* cells = reader.GetCurrent();
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            data[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = *cells++;
    CreateTexture();
}

void FogOfWar::Write(const std::string& path) const
{
    // The file writer makes the path's folders; nothing is written when the
    // file cannot be made.
    BinaryWriter file(path);
    if (!file.IsValid())
        return;
    file.WriteUInt32(1); // no check
    file.WriteUInt32(static_cast<uint32_t>(width));
    file.WriteUInt32(static_cast<uint32_t>(height));
    file.WriteFloat(xScale);
    file.WriteFloat(yScale);
    // Must keep the same column-first order as Read, or the map comes back transposed.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            file.WriteUInt8(data[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
    file.Close();
}

bool FogOfWar::CreateTexture()
{
    // The old texture goes first, even if no new one can be made. A false result leaves the cells
    // usable without a texture.
    DestroyTexture();
    RenderDevice* device = CurrentDevice();
    if (device == nullptr || data.empty())
        return false;
    texture = device->CreateTexture(width, height, data.data(), false, true);
    return texture != nullptr;
}

void FogOfWar::DestroyTexture()
{
    if (texture == nullptr)
        return;
    if (RenderDevice* device = CurrentDevice())
        device->DestroyTexture(texture);
    // Cleared even when there is no device left to release it, so that later calls do not use the
    // old pointer.
    texture = nullptr;
}

void FogOfWar::Destroy()
{
    DestroyTexture();
    data.clear();
    data.shrink_to_fit();
    width = 0;
    height = 0;
}

void FogOfWar::PreDeviceReset() { DestroyTexture(); }

// Rebuilds the texture from the cells, which PreDeviceReset leaves alone, so no visibility is
// lost.
void FogOfWar::PostDeviceReset()
{
    if (!data.empty())
        CreateTexture();
}

} // namespace GAME
