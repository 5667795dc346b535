#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// Builds a campaign's map file, its world file and one level file per region
// from a description. Statements:
//   region NAME offset X Y Z centre X Y Z half X Y Z
//                              a region: its level's name, where it lies in
//                              the world and its box (region-relative),
//                              whole units
//   entity RECORD X Y Z [GROUP]
//                              an object of the last region, placed upright
//                              at a region-relative point; with GROUP it
//                              gets a unique id and joins that group
//   group NAME TYPE [PARENT]   an instance group of the type ('_' for each
//                              space: "Patrol_Points"), a child of the group
//                              PARENT given before; kept in the map and
//                              world files
//   spawn REGION X Y Z         a player spawn point in region REGION (from 0)
//   terrain, hill, dip, layer, paint
//                              the last region's ground (see GroundCompiler)
//   sector name ID TAG         a sector record (the map's sector data): an
//   sector ambient ID MUSIC AMBIENT [EVENT]
//                              area name, or the music playlist, ambient
//                              playlist and event music records ("-" none)
//   fill ID                    the sector over the whole last region (its
//                              level's layer of the sector's kind)
//   watertype, waterlayer, pool, waterpath, waves, point
//                              the last region's water (see WaterCompiler)
//   quest FILE                 a quest file the world lists, in order
//   minimap LOW HIGH           the last region's map image (one texel a unit
//                              of its box), its ground shaded from colour LOW
//                              (RRGGBB, at height 0 and below) to HIGH (at 16
//                              and above)
//   zone RECORD                the last region's zone record: the teleport
//                              map lists the region's teleporters under it
//   within NAME                the statements after it add to that region,
//                              given before, until the next region
// "The last region" is the one made last, or the one "within" names.
// The map file carries every level at the position its region record names;
// the same levels are also given as files of their own.
class WorldCompiler
{
public:
    struct Output
    {
        std::vector<uint8_t> map;
        std::vector<uint8_t> world;
        // (region name, level file) in region order.
        std::vector<std::pair<std::string, std::vector<uint8_t>>> levels;
    };

    static bool Compile(const std::string& name, const std::string& text, Output& output, std::string& error);
};

} // namespace GAME
