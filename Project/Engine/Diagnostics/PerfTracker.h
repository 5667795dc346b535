#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class World;
class WorldVec3;

// What one frame measured, as the tracker takes it.
struct PerfFrameFigures
{
    uint32_t faces = 0;
    uint32_t drawCalls = 0;
    uint32_t reflections = 0;
    uint32_t lights = 0;
    uint32_t shadowedLights = 0;
    // Bytes.
    uint32_t freeVideoMemory = 0;
    uint32_t processMemory = 0;
    uint32_t objects = 0;
};

// The worst figures seen in one 10 x 10 cell of a region.
struct PerfTrackerCell
{
    // The region-local position of the last sample taken here, truncated.
    int16_t x = 0;
    int16_t z = 0;
    uint32_t faces = 0;
    uint32_t drawCalls = 0;
    uint32_t objects = 0;
    // MiB.
    uint16_t freeVideoMemory = 65535;
    uint16_t processMemory = 0;
    uint8_t reflections = 0;
    uint8_t lights = 0;
    uint8_t shadowedLights = 0;
    uint8_t frameRate = 255;
};

// The cells of one region, made at its first sample. Cells are stored row by
// row, a row running along x.
struct PerfTrackerRegion
{
    uint32_t width = 0;
    uint32_t depth = 0;
    float originX = 0.0f;
    float originZ = 0.0f;
    bool hasCells = false;
    std::vector<PerfTrackerCell> cells;
};

// Records how demanding each place of the world is while the player walks
// through it: every second of play it forms one sample of the frame rate and
// of the renderer's and the process's load, and keeps per 10 x 10 cell of
// each region the worst values sampled there. The engine writes the cells to
// a CSV file when the world unloads, then empties the tracker.
class PerfTracker
{
public:
    // Longer frames (loading hitches) are not counted.
    static constexpr int kMaxFrameTime = 250;
    // A sample is formed once more than this much time has accumulated.
    static constexpr uint32_t kSampleTime = 1000;
    static constexpr uint32_t kUnknownFreeVideoMemory = 2147483647u;
    // A region whose grid would need more cells than this gets none: its box
    // is not a real one.
    static constexpr uint64_t kMaxCellsPerRegion = 1u << 22;

    PerfTracker();

    // One frame of the engine at the player's position: reads the figures
    // from the engine's graphics engine, the process and the object manager.
    // Nothing without an engine, its world, or a graphics engine over a
    // render device.
    void Update(const WorldVec3& position, int elapsedMs);
    // One frame with the figures given, in the given world.
    void Update(const World& world, const WorldVec3& position, int elapsedMs, const PerfFrameFigures& figures);

    // True when the region table has entries.
    bool HasData() const { return !regions.empty(); }
    // The region table, one entry per region of the world it was built for.
    const std::vector<PerfTrackerRegion>& GetRegions() const { return regions; }

    // Writes the CSV file (binary, replacing any file), with each region's
    // name and world offset taken from `world` (none without a world or its
    // region). False when the path is null, there is no data or the file
    // cannot be created.
    bool Write(const char* path, const World* world) const;

    // Empties the accumulators and the region table.
    void Reset();

    // Names and writes "<userFolder>/PerfStats/<world name>_<version>_<date>_<time>.csv",
    // creating the "PerfStats" folder, then empties the tracker. The world
    // name is the world's file name without folders and extension; date and
    // time are today's with '-' in place of their separators. Nothing at all
    // without a world, data or world file name; with an empty name, or no
    // user folder, nothing is written but the tracker is emptied. Returns the
    // path written, empty when none.
    std::string WriteStatsFile(const std::string& userFolder, const World* world, const std::string& version);

    // The file's path; empty when any part is empty. The world file name is
    // cut to its name without folders and extension, so it cannot leave the
    // folder whatever it holds; the date and time lose their '/' and ':'.
    static std::string MakeStatsFilePath(const std::string& userFolder, const std::string& worldFileName,
                                         const std::string& version, const std::string& date,
                                         const std::string& time);

private:
    // Starts the next sample; the free video memory starts from `freeVideoMemory`.
    void ClearAccumulators(uint32_t freeVideoMemory);
    // Makes the region's grid from its box; false when the box has no sane size.
    static bool CreateCells(PerfTrackerRegion& region, float minX, float maxX, float minZ, float maxZ);

    // The sample being built: its length, its frames and the worst figures
    // of those frames (the lowest free video memory, the highest of the rest).
    uint32_t time = 0;
    uint32_t frames = 0;
    PerfFrameFigures worst;

    std::vector<PerfTrackerRegion> regions;
};

} // namespace GAME
