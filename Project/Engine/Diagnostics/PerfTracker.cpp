/*
 * Samples rendering and memory figures while the player moves through a world and keeps the worst
 * of them per grid cell of each region, to be written as a CSV file. The public Update gathers one
 * frame's figures and passes them to the second Update, which folds them into the running worst
 * values. Once enough time has built up, that sample is merged into the cell under the current
 * position and the accumulators start again. WriteStatsFile names the file, has Write print the
 * cells and then resets the tracker, so it belongs at the end of a world's run.
 */
#include "Engine/Diagnostics/PerfTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Engine/Framework/Engine.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Framework/EngineLog.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/Utility.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

namespace {

// Cells per unit of length: a cell covers 10 x 10 units of a region's x-z plane.
constexpr float kCellScale = 0.1f;
constexpr uint32_t kBytesPerMiB = 1u << 20;

// Counts are kept as the largest value the cell can hold rather than wrapped:
// 300 frames a second must not read as 44.
uint8_t SaturateByte(uint64_t value)
{
    return static_cast<uint8_t>(std::min<uint64_t>(value, 255));
}

uint16_t SaturateWord(uint64_t value)
{
    return static_cast<uint16_t>(std::min<uint64_t>(value, 65535));
}

// The negated test sends NaN to 0 along with zero and negative sizes. 4096 MiB is 4294967296
// bytes, one more than 32 bits hold, so it becomes 0xFFFFFFFF, which later divides back to 4095
// MiB.
uint32_t SaturateMiBToBytes(float megabytes)
{
    if (!(megabytes > 0.0f))
        return 0;
    const double bytes = static_cast<double>(megabytes) * kBytesPerMiB;
    return bytes >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

uint32_t SaturateToUnsigned(long long value)
{
    if (value < 0)
        return 0;
    return static_cast<uint32_t>(std::min<unsigned long long>(static_cast<unsigned long long>(value), 0xFFFFFFFFu));
}

// Truncated toward zero and held to the 16 bits the cell keeps.
int16_t TruncateToInt16(float value)
{
    // Both range tests are negated so that NaN is caught by the first and becomes 0. The range has
    // to be settled before the cast, because converting a float that does not fit the integer type
    // is undefined.
    if (!(value > -32768.0f))
        return value != value ? 0 : -32768;
    if (!(value < 32767.0f))
        return 32767;
    return static_cast<int16_t>(value);
}

// Makes a date or time usable inside a file name: "12:30:05" becomes "12-30-05". A '/' left in
// would be read as a folder.
std::string ReplaceSeparators(std::string text)
{
    std::replace(text.begin(), text.end(), '/', '-');
    std::replace(text.begin(), text.end(), ':', '-');
    return text;
}

} // namespace

PerfTracker::PerfTracker()
{
    ClearAccumulators(kUnknownFreeVideoMemory);
}

// Starts a new sample. Free video memory is tracked as a minimum, so it needs a starting value
// from the caller, while the other figures start from their defaults and grow.
void PerfTracker::ClearAccumulators(uint32_t newFreeVideoMemory)
{
    time = 0;
    frames = 0;
    worst = PerfFrameFigures();
    worst.freeVideoMemory = newFreeVideoMemory;
}

void PerfTracker::Reset()
{
    ClearAccumulators(kUnknownFreeVideoMemory);
    regions.clear();
    // clear alone keeps the vector's capacity; this asks for that memory back as well.
    regions.shrink_to_fit();
}

void PerfTracker::Update(const WorldVec3& position, int elapsedMs)
{
    // Tested before the statistics are gathered, so a frame that cannot be recorded costs nothing
    // more.
    if (elapsedMs < 0 || elapsedMs > kMaxFrameTime || position.GetRegion() == nullptr || gEngine == nullptr)
        return;
    const World* world = gEngine->GetWorld();
    GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    // The canvas exists only over a created render device.
    if (world == nullptr || graphics == nullptr || !graphics->IsInitialized())
        return;

    GraphicsStats stats;
    graphics->GetStats(stats);
    PerfFrameFigures figures;
    figures.faces = SaturateToUnsigned(stats.faces);
    figures.drawCalls = SaturateToUnsigned(stats.drawCalls);
    figures.reflections = SaturateToUnsigned(stats.reflections);
    figures.lights = SaturateToUnsigned(stats.lights);
    figures.shadowedLights = SaturateToUnsigned(stats.shadowCastingLights);
    // The device's figure, as the statistics carry it.
    figures.freeVideoMemory = SaturateMiBToBytes(stats.freeVideoMemoryMB);
    // Held to the 32-bit maximum while still a size_t, so the conversion to long long cannot turn
    // a huge value negative.
    figures.processMemory = SaturateToUnsigned(static_cast<long long>(
        std::min<size_t>(GetProcessMemoryUsage(), std::numeric_limits<uint32_t>::max())));
    if (Singleton<ObjectManager>::HasInstantiated())
        figures.objects = Singleton<ObjectManager>::Get()->GetNumObjects();
    Update(*world, position, elapsedMs, figures);
}

void PerfTracker::Update(const World& world, const WorldVec3& position, int elapsedMs,
                         const PerfFrameFigures& figures)
{
    // Negative lengths come only from a clock going back: not a frame.
    if (elapsedMs < 0 || elapsedMs > kMaxFrameTime)
        return;
    const Region* region = position.GetRegion();
    if (region == nullptr)
        return;

    // Another world (or a changed one): what was collected no longer fits.
    const size_t regionCount = static_cast<size_t>(std::max(world.GetNumRegions(), 0));
    // Emptied before resizing, because resize alone would keep the old entries and their grids.
    // Afterwards there is one entry per region, and a region's index is its place in the vector.
    if (regions.size() != regionCount)
    {
        regions.clear();
        regions.resize(regionCount);
    }
    const int index = region->GetIndex();
    // A frame whose region has no entry returns before the accumulators change, so it adds neither
    // time nor figures to the sample.
    if (index < 0 || static_cast<size_t>(index) >= regions.size())
        return;

    time += static_cast<uint32_t>(elapsedMs);
    frames += 1;
    worst.faces = std::max(worst.faces, figures.faces);
    worst.drawCalls = std::max(worst.drawCalls, figures.drawCalls);
    // For free memory the worst case is the lowest value, so this one takes the minimum.
    worst.freeVideoMemory = std::min(worst.freeVideoMemory, figures.freeVideoMemory);
    worst.processMemory = std::max(worst.processMemory, figures.processMemory);
    worst.objects = std::max(worst.objects, figures.objects);
    worst.reflections = std::max(worst.reflections, figures.reflections);
    worst.lights = std::max(worst.lights, figures.lights);
    worst.shadowedLights = std::max(worst.shadowedLights, figures.shadowedLights);

    // Short of a full sample, the figures just stay accumulated for the next frame.
    if (time <= kSampleTime)
        return;

    PerfTrackerCell sample;
    sample.faces = worst.faces;
    sample.drawCalls = worst.drawCalls;
    sample.objects = worst.objects;
    sample.freeVideoMemory = SaturateWord(worst.freeVideoMemory / kBytesPerMiB);
    sample.processMemory = SaturateWord(worst.processMemory / kBytesPerMiB);
    sample.reflections = SaturateByte(worst.reflections);
    sample.lights = SaturateByte(worst.lights);
    sample.shadowedLights = SaturateByte(worst.shadowedLights);
    // The average rate over the sample, rounded down: 30 frames in 1010 ms give 29. The product is
    // formed in 64 bits, and time is above kSampleTime here, so it is not zero.
    sample.frameRate = SaturateByte(static_cast<uint64_t>(frames) * 1000u / time);

    // The whole sample is credited to the region and cell of its last frame, even if earlier
    // frames were spent elsewhere.
    PerfTrackerRegion& entry = regions[static_cast<size_t>(index)];
    // Grids are made on a region's first sample, so regions never visited take no cell memory. If
    // CreateCells refuses the box, hasCells stays false and the next sample there tries again.
    bool haveGrid = entry.hasCells;
    if (!haveGrid)
    {
        const Vec3 boxMin = region->GetBoundingBox().GetMin();
        const Vec3 boxMax = region->GetBoundingBox().GetMax();
        haveGrid = CreateCells(entry, boxMin.x, boxMax.x, boxMin.z, boxMax.z);
    }

    if (haveGrid)
    {
        const Vec3& local = position.GetRegionPosition();
        // Positions are measured from the corner of the region's box: 37 units along x from
        // originX is column 3. floor keeps a point just below the origin at -1, outside the grid,
        // where truncation would put it in column 0.
        const float column = std::floor((local.x - entry.originX) * kCellScale);
        const float row = std::floor((local.z - entry.originZ) * kCellScale);
        // Written so that a NaN position falls outside too.
        if (column >= 0.0f && column < static_cast<float>(entry.width) && row >= 0.0f &&
            row < static_cast<float>(entry.depth))
        {
            // Cells are stored row by row: in a grid 5 wide, row 2 and column 3 give index 13. The
            // casts come after the range test, since converting a negative or NaN float to size_t
            // is undefined.
            const size_t cellIndex =
                static_cast<size_t>(row) * entry.width + static_cast<size_t>(column);
            PerfTrackerCell& cell = entry.cells[cellIndex];
            // The position is overwritten, not merged, so a cell reports the place of its latest
            // sample even when its worst figures came from earlier ones.
            cell.x = TruncateToInt16(local.x);
            cell.z = TruncateToInt16(local.z);
            cell.faces = std::max(cell.faces, sample.faces);
            cell.drawCalls = std::max(cell.drawCalls, sample.drawCalls);
            cell.objects = std::max(cell.objects, sample.objects);
            cell.freeVideoMemory = std::min(cell.freeVideoMemory, sample.freeVideoMemory);
            cell.processMemory = std::max(cell.processMemory, sample.processMemory);
            cell.reflections = std::max(cell.reflections, sample.reflections);
            cell.lights = std::max(cell.lights, sample.lights);
            cell.shadowedLights = std::max(cell.shadowedLights, sample.shadowedLights);
            cell.frameRate = std::min(cell.frameRate, sample.frameRate);
        }
    }

    // Runs even when no cell took the sample, so figures from outside the grid do not leak into
    // the next one. The new minimum starts from this frame's free memory.
    ClearAccumulators(figures.freeVideoMemory);
}

bool PerfTracker::CreateCells(PerfTrackerRegion& region, float minX, float maxX, float minZ, float maxZ)
{
    // Rounded up so that a partial cell at the far edge is still covered: a box of 95 x 42 units
    // gets 10 x 5 cells.
    const float width = std::ceil((maxX - minX) * kCellScale);
    const float depth = std::ceil((maxZ - minZ) * kCellScale);
    // Also false for NaN and infinite boxes.
    if (!(width >= 0.0f && depth >= 0.0f && width <= static_cast<float>(kMaxCellsPerRegion) &&
          depth <= static_cast<float>(kMaxCellsPerRegion)))
        return false;
    // Each side was limited above, so the casts are defined and the 64-bit product cannot wrap;
    // the product still needs its own check, as two allowed sides can exceed the limit together.
    const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(depth);
    if (count > kMaxCellsPerRegion)
        return false;

    region.width = static_cast<uint32_t>(width);
    region.depth = static_cast<uint32_t>(depth);
    region.originX = minX;
    region.originZ = minZ;
    // A flat box gives a count of 0: the region then has a grid with no cells, and the range test
    // in Update turns every sample away.
    region.cells.assign(static_cast<size_t>(count), PerfTrackerCell());
    region.hasCells = true;
    return true;
}

// Prints one line per cell that has draw calls, region by region. World may be null: the names are
// then empty and the positions carry no region offset.
bool PerfTracker::Write(const char* path, const World* world) const
{
    if (path == nullptr || !HasData())
        return false;
    // Binary mode, so that the "\r\n" written below reaches the file unchanged.
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;

    std::fputs("Location, Region, Minimum FPS, Draw Calls, Faces, Lights, Shadowed Lights, Reflections, Objects, "
               "Free Video Memory (MB), System Memory (MB) \r\n",
               file);
    for (size_t index = 0; index < regions.size(); ++index)
    {
        const PerfTrackerRegion& entry = regions[index];
        if (!entry.hasCells)
            continue;
        const Region* region =
            world != nullptr && index <= static_cast<size_t>(std::numeric_limits<int>::max())
                ? world->GetRegion(static_cast<int>(index))
                : nullptr;
        const char* name = region != nullptr ? region->GetName().c_str() : "";
        const IntVec3 offset = region != nullptr ? region->GetOffsetFromWorld() : IntVec3();
        for (const PerfTrackerCell& cell : entry.cells)
        {
            // Cells with no draw calls are taken as never sampled and left out.
            if (cell.drawCalls == 0)
                continue;
            // Summed as doubles: an offset near the int limit must not overflow.
            std::fprintf(file, "<%.0f %.0f %.0f>, %s, %u, %u, %u, %u, %u, %u, %u, %u, %u \r\n",
                         static_cast<double>(cell.x) + offset.x, 0.0, static_cast<double>(cell.z) + offset.z, name,
                         static_cast<unsigned>(cell.frameRate), cell.drawCalls, cell.faces,
                         static_cast<unsigned>(cell.lights), static_cast<unsigned>(cell.shadowedLights),
                         static_cast<unsigned>(cell.reflections), cell.objects,
                         static_cast<unsigned>(cell.freeVideoMemory), static_cast<unsigned>(cell.processMemory));
        }
    }
    // Read before closing, because the stream is gone afterwards. fclose flushes what is still
    // buffered, so its own failure also counts as a failed write; it stands first in the condition
    // so that the file is closed in either case.
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

// Builds the path only and touches no disk. "Maps/Harbour.wld" under "/home/user" gives
// "/home/user/PerfStats/Harbour_", followed by the version, date and time. An empty result means
// there is no usable name.
std::string PerfTracker::MakeStatsFilePath(const std::string& userFolder, const std::string& worldFileName,
                                           const std::string& version, const std::string& date,
                                           const std::string& time)
{
    // Both separators go with the folders, so nothing of the world's file
    // name can lead out of the statistics folder.
    const std::string worldName = GetFileName(worldFileName, true);
    // Without a user folder the path would start at the file system's root.
    if (userFolder.empty() || worldName.empty())
        return std::string();
    std::string folder = ToSystemPath(userFolder);
    // back() needs a non-empty string, which the check on userFolder above ensures.
    if (folder.back() != '/')
        folder += '/';
    return folder + "PerfStats/" + worldName + "_" + version + "_" + ReplaceSeparators(date) + "_" +
           ReplaceSeparators(time) + ".csv";
}

std::string PerfTracker::WriteStatsFile(const std::string& userFolder, const World* world,
                                        const std::string& version)
{
    // This early return leaves the tracker as it is; past this point the collected data is always
    // cleared.
    if (world == nullptr || !HasData())
        return std::string();

    // A world loaded from no file has no name to write under; its data is
    // cleared all the same, as after any world.
    const char* worldFileName = world->GetFileName();
    std::string path = MakeStatsFilePath(userFolder, worldFileName != nullptr ? worldFileName : "", version,
                                         EngineLog::GetDateText(), EngineLog::GetTimeText());
    if (!path.empty())
    {
        // The "PerfStats" folder; when it exists already, the write goes on.
        CreateFolder(path.substr(0, path.rfind('/')));
        // An empty path is how the caller learns that nothing was fully written.
        if (!Write(path.c_str(), world))
            path.clear();
    }
    // Must follow Write, which reads the regions. The data is dropped after a failed write too, so
    // a later call cannot mix it with another world's.
    Reset();
    return path;
}

} // namespace GAME
