/*
 * Turns a world description into one level per region, a map and a world file, in two stages.
 * Compile first reads the source line by line into regions, groups, spawns and sectors, with
 * `current` choosing the region that region-bound statements add to. It then builds each region's
 * level and gives the same bytes to the map and to the output. Names must be declared before they
 * are used, since a lookup sees just the lines read so far. Ids come from positions in these
 * lists, so inserting or reordering statements can change them.
 */
#include "DataBuilder/WorldCompiler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "DataBuilder/GroundCompiler.h"
#include "DataBuilder/SourceText.h"
#include "DataBuilder/WaterCompiler.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Levels/Level.h"
#include "Engine/Levels/SectorLayers.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/World/Sectors/SectorData.h"
#include "Engine/World/Sectors/SectorDataManager.h"
#include "Engine/World/WorldFile.h"
#include "Writers/DdsWriter.h"
#include "Writers/LevelWriter.h"
#include "Writers/MapFileWriter.h"
#include "Writers/WorldFileWriter.h"

namespace GAME {
namespace {

// The largest coordinate accepted, either side of zero. A float holds every whole number up to
// 2^24 = 16777216 exactly, so the conversion to Vec3 in Compile loses nothing, and twice a half
// extent still fits an int32_t.
constexpr int64_t kMaxCoordinate = 1 << 24;

// An entity of a level; one that belongs to a group carries a unique id.
struct EntitySource
{
    std::string record;
    Vec3 point;
    bool hasId = false;
    UniqueId id;
};

// An instance group of the world: its members and its child groups.
struct GroupSource
{
    std::string name;
    std::string type;
    UniqueId id;
    struct Member
    {
        UniqueId id;
        // An index into the region list, exchanged for the region's id when the groups are
        // written.
        size_t region = 0;
        Vec3 point;
    };
    std::vector<Member> members;
    // Ids of the groups that named this one as PARENT; the groups themselves stay in one flat
    // list.
    std::vector<UniqueId> children;
};

// What the statements of one region add up to before BuildLevel writes it. The box runs from
// centre - half to centre + half; a terrain statement replaces the x and z that the region
// statement gave.
struct RegionSource
{
    std::string name;
    int32_t offset[3] = {};
    int32_t centre[3] = {};
    int32_t half[3] = {};
    std::vector<EntitySource> entities;
    GroundCompiler ground;
    WaterCompiler water;
    // The sectors painted over the whole region: (layer, sector id).
    std::vector<std::pair<int, UniqueId>> painted;
    // The zone record the teleport map files the region under; none when empty.
    std::string zoneRecord;
    // The map image's colours, R, G, B at the lowest and highest ground.
    bool hasMinimap = false;
    uint8_t minimapLow[3] = {};
    uint8_t minimapHigh[3] = {};
};

// "RRGGBB" into three bytes.
bool ReadMinimapColour(const std::string& word, uint8_t out[3])
{
    // strtoul accepts signs and spaces and stops quietly at a bad digit, so the word must first
    // prove to be six hex digits. "FF8000" then gives 255, 128, 0.
    if (word.size() != 6 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<uint8_t>(std::strtoul(word.substr(2 * i, 2).c_str(), nullptr, 16));
    return true;
}

// The region's map image: a B, G, R, A image of one texel a unit of its box,
// its top row along the box's far (largest z) edge.
std::vector<uint8_t> BuildMinimapImage(const RegionSource& region)
{
    // One texel a unit holds up to 1024 a side. A larger box is sampled more coarsely: half 1024
    // gives 1024 texels of 2 units each.
    const int width = std::max(1, std::min(1024, 2 * region.half[0]));
    const int height = std::max(1, std::min(1024, 2 * region.half[2]));
    const float left = static_cast<float>(region.centre[0] - region.half[0]);
    const float back = static_cast<float>(region.centre[2] - region.half[2]);
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            // Heights are read at texel centres. With centre 64 and half 64, column 0 reads x =
            // 0.5, and row 0, counted from the far edge, reads z = 127.5.
            const float x = left + (static_cast<float>(column) + 0.5f) * (2.0f * region.half[0]) / width;
            const float z = back + (static_cast<float>(height - 1 - row) + 0.5f) * (2.0f * region.half[2]) / height;
            const float ground = region.ground.HasTerrain() ? region.ground.HeightAt(x, z) : 0.0f;
            // Heights 0 to 16 blend from the low colour to the high one, and heights beyond are
            // held at the nearer end. At height 4, t is 0.25, so a channel going from 10 to 210
            // gets 60.
            const float t = std::clamp(ground / 16.0f, 0.0f, 1.0f);
            uint8_t* texel = &texels[(static_cast<size_t>(row) * width + column) * 4];
            // k runs R, G, B while the texel is stored B, G, R, hence 2 - k.
            for (int k = 0; k < 3; ++k)
                texel[2 - k] = static_cast<uint8_t>(std::lround(region.minimapLow[k] +
                                                                t * (region.minimapHigh[k] - region.minimapLow[k])));
            texel[3] = 255;
        }
    return WriteDds(DdsFileFormat::Bgra8, width, height, {texels});
}

// A sector record the world source names.
struct SectorSource
{
    // Doubles as the layer number: a fill statement stores it in `painted`, and BuildLevel hands
    // it to PrimeForEdit.
    int kind = 0;
    UniqueId id;
};

// "KEY X Y Z" at words[at] into three whole numbers.
bool ReadTriple(const std::vector<std::string>& w, size_t at, const char* key, int32_t out[3], bool positive)
{
    if (w.size() < at + 4 || w[at] != key)
        return false;
    for (int i = 0; i < 3; ++i)
    {
        int64_t value = 0;
        if (!SourceText::ToInt(w[at + 1 + i], value) || std::llabs(value) > kMaxCoordinate || (positive && value <= 0))
            return false;
        out[i] = static_cast<int32_t>(value);
    }
    return true;
}

// Reads w[at] to w[at + 2] without a length check, so callers must test the word count first.
// `point` is written only when all three words are numbers.
bool ReadPoint(const std::vector<std::string>& w, size_t at, Vec3& point)
{
    float v[3];
    for (int i = 0; i < 3; ++i)
        if (!SourceText::ToFloat(w[at + i], v[i]))
            return false;
    point = Vec3(v[0], v[1], v[2]);
    return true;
}

// Entities keep the order of their statements and refer to their record by index. Ground, water
// and sector layers are written only for a region that has them.
std::vector<uint8_t> BuildLevel(const RegionSource& region)
{
    // The name table holds each record once.
    std::vector<std::string> names;
    // Keyed by normalised path, so spellings that normalise alike share an entry. For records A,
    // B, A the table is A, B and the entities get indices 0, 1, 0.
    std::map<std::string, uint32_t> nameIndex;
    std::vector<LevelWriter::Entity> entities;
    for (const EntitySource& source : region.entities)
    {
        const std::string normal = DatabaseArchive::NormalizePath(source.record);
        auto found = nameIndex.find(normal);
        if (found == nameIndex.end())
        {
            found = nameIndex.emplace(normal, static_cast<uint32_t>(names.size())).first;
            names.push_back(normal);
        }
        LevelWriter::Entity entity;
        entity.nameIndex = found->second;
        entity.coords = Coords::FromOrigin(source.point);
        entity.hasId = source.hasId;
        entity.id = source.id;
        entities.push_back(entity);
    }
    LevelWriter writer(13);
    writer.Entities(names, entities);
    if (region.ground.HasTerrain())
        writer.Ground(2, region.ground.BuildRunTimeTerrain());
    // After the ground: the level sizes its water from it.
    if (region.water.HasWater())
        writer.Chunk(Level::kChunkWater, region.water.Build());
    if (!region.painted.empty())
    {
        // One cell per world unit of the region's box in x and z.
        SectorLayers layers;
        layers.Initialize(static_cast<uint32_t>(region.half[0]) * 2, static_cast<uint32_t>(region.half[2]) * 2);
        for (const auto& [layer, id] : region.painted)
        {
            // Fill takes no arguments; the layer and id reach it through PrimeForEdit, so the two
            // calls belong together in this order.
            layers.PrimeForEdit(layer, id);
            layers.Fill();
        }
        BinaryWriter bytes(1024);
        layers.Save(bytes);
        writer.Chunk(Level::kChunkSectorLayers, std::vector<uint8_t>(bytes.GetBuffer(), bytes.GetBuffer() + bytes.GetSize()));
    }
    return writer.Build();
}

// The world's instance groups as the group manager reads them: a word, the
// count, then each group (version 2) with its members and children.
std::vector<uint8_t> BuildInstanceGroups(const std::vector<GroupSource>& groups, const std::vector<RegionId>& regionIds)
{
    BinaryWriter bytes(1024);
    bytes.WriteUInt32(0);
    bytes.WriteUInt32(static_cast<uint32_t>(groups.size()));
    for (const GroupSource& group : groups)
    {
        bytes.WriteUInt32(2);
        bytes.WriteString(group.name);
        bytes.WriteString(group.type);
        bytes.WriteUInt32(static_cast<uint32_t>(group.members.size()));
        for (const GroupSource::Member& member : group.members)
        {
            bytes.WriteUniqueId(member.id);
            // regionIds must hold an id for each region by now, in the order of the region list.
            regionIds[member.region].Write(bytes);
            bytes.WriteVec3(member.point);
        }
        bytes.WriteUniqueId(group.id);
        bytes.WriteUInt32(static_cast<uint32_t>(group.children.size()));
        // A child is written as its id alone; its full record has its own place in this list.
        for (const UniqueId& child : group.children)
            bytes.WriteUniqueId(child);
    }
    return std::vector<uint8_t>(bytes.GetBuffer(), bytes.GetBuffer() + bytes.GetSize());
}

// "sector name ID TAG" or "sector ambient ID MUSIC AMBIENT [EVENT]" ("-" for
// none): a sector-data record of that kind with an id that stays the same
// from one build to the next.
bool AddSector(const std::vector<std::string>& w, SectorDataManager& manager, std::map<std::string, SectorSource>& sectors)
{
    // An ID is taken once across both kinds, since a fill statement looks it up without naming a
    // kind. The length test also keeps w[1] and w[2] in range.
    if (w.size() < 3 || sectors.count(w[2]) != 0)
        return false;
    SectorSource source;
    // The third number is the sector's place in order of declaration, from 1; no sector is
    // removed, so none share it. The first number differs from those used for entities, groups and
    // regions, which keeps the kinds' ids apart.
    source.id = UniqueId(0x53454354u, 0x44454D4Fu, static_cast<uint32_t>(sectors.size() + 1), 0u);
    auto text = [](const std::string& word) { return word == "-" ? std::string() : word; };
    if (w[1] == "name" && w.size() == 4)
    {
        source.kind = kSectorDataName;
        // The manager makes the record and this code fills it in; Compile later saves the records
        // through the manager. Kind and word count are tested beforehand, so a refused statement
        // creates no record.
        auto* data = static_cast<NameSectorData*>(manager.NewSectorData(source.kind));
        data->tag = w[3];
        data->SetName(w[2]);
        data->SetId(source.id);
    }
    else if (w[1] == "ambient" && (w.size() == 5 || w.size() == 6))
    {
        source.kind = kSectorDataAmbient;
        auto* data = static_cast<AmbientSectorData*>(manager.NewSectorData(source.kind));
        // Words 3 to 5 go to sounds[0] to sounds[2]: music, ambient, event. With five words the
        // third sound is left as it was made.
        for (size_t i = 3; i < w.size(); ++i)
            data->sounds[i - 3] = text(w[i]);
        data->SetName(w[2]);
        data->SetId(source.id);
    }
    else
    {
        return false;
    }
    sectors[w[2]] = source;
    return true;
}

} // namespace

// On false, `error` begins with the source name and, for a bad statement, its line number. Each
// failure returns before `output` is touched, so the caller's earlier content is still there.
bool WorldCompiler::Compile(const std::string& name, const std::string& text, Output& output, std::string& error)
{
    std::vector<RegionSource> regions;
    std::vector<MapFileWriter::Spawn> spawns;
    std::vector<GroupSource> groups;
    std::vector<std::string> questFiles;
    SectorDataManager sectorData;
    std::map<std::string, SectorSource> sectors;
    // The region later statements add to: the last one made, or the one
    // "within" names.
    std::size_t current = 0;
    for (const SourceLine& line : SourceText::SplitLines(text))
    {
        const std::vector<std::string>& w = line.words;
        const std::string where = name + ":" + std::to_string(line.number) + ": ";
        if (w[0] == "region")
        {
            RegionSource region;
            if (w.size() != 14 || !ReadTriple(w, 2, "offset", region.offset, false) ||
                !ReadTriple(w, 6, "centre", region.centre, false) || !ReadTriple(w, 10, "half", region.half, true))
            {
                error = where + "region NAME offset X Y Z centre X Y Z half X Y Z, whole numbers";
                return false;
            }
            region.name = w[1];
            regions.push_back(region);
            current = regions.size() - 1;
        }
        else if (w[0] == "within")
        {
            // The word count is tested inside the predicate, so a malformed line matches no region
            // and ends in the same error as an unknown name. If regions share a name, the first is
            // taken.
            const auto found = std::find_if(regions.begin(), regions.end(),
                                            [&w](const RegionSource& r) { return w.size() == 2 && r.name == w[1]; });
            if (found == regions.end())
            {
                error = where + "within NAME, of a region given before";
                return false;
            }
            current = static_cast<std::size_t>(found - regions.begin());
        }
        else if (WaterCompiler::IsWaterStatement(w[0]))
        {
            std::string reason;
            // The water sees this region's ground as built so far: a pool takes its depths from
            // the ground statements above it, not from those below.
            if (regions.empty() || !regions[current].water.Add(w, regions[current].ground, reason))
            {
                error = where + (regions.empty() ? w[0] + ": after a region" : reason);
                return false;
            }
        }
        else if (w[0] == "entity")
        {
            Vec3 point;
            // Five words leave `group` at end(), which is accepted; six need a known group name.
            // Other counts are refused before ReadPoint indexes the words.
            const auto group = w.size() == 6 ? std::find_if(groups.begin(), groups.end(),
                                                             [&w](const GroupSource& g) { return g.name == w[5]; })
                                             : groups.end();
            if (regions.empty() || (w.size() != 5 && group == groups.end()) || !ReadPoint(w, 2, point))
            {
                error = where + "entity RECORD X Y Z [GROUP], after a region and the group";
                return false;
            }
            EntitySource entity{w[1], point, false, UniqueId()};
            if (group != groups.end())
            {
                // Ids that stay the same from one build to the next.
                entity.hasId = true;
                // Made from the places of the region and the entity, both from 1: the third entity
                // of the second region gets 2 and 3. Entities without a group count too, so adding
                // one earlier in the region shifts the later ids.
                entity.id = UniqueId(0x454E5449u, 0x44454D4Fu, static_cast<uint32_t>(current + 1),
                                     static_cast<uint32_t>(regions[current].entities.size() + 1));
                group->members.push_back({entity.id, current, point});
            }
            regions[current].entities.push_back(entity);
        }
        else if (w[0] == "group")
        {
            const auto named = [&w](size_t at) {
                return [&w, at](const GroupSource& g) { return g.name == w[at]; };
            };
            const auto parent = w.size() == 4 ? std::find_if(groups.begin(), groups.end(), named(3)) : groups.end();
            if ((w.size() != 3 && parent == groups.end()) || std::any_of(groups.begin(), groups.end(), named(1)))
            {
                error = where + "group NAME TYPE [PARENT], a new name and a parent given before";
                return false;
            }
            GroupSource group;
            group.name = w[1];
            // A type has no spaces in a word: '_' stands for each.
            group.type = w[2];
            std::replace(group.type.begin(), group.type.end(), '_', ' ');
            group.id = UniqueId(0x47525550u, 0x44454D4Fu, static_cast<uint32_t>(groups.size() + 1), 0u);
            // Must come before the push below: growing `groups` may move its elements and leave
            // `parent` dangling.
            if (parent != groups.end())
                parent->children.push_back(group.id);
            groups.push_back(group);
        }
        else if (GroundCompiler::IsGroundStatement(w[0]))
        {
            std::string reason;
            if (regions.empty() || !regions[current].ground.Add(w, reason))
            {
                error = where + (regions.empty() ? w[0] + ": after a region" : reason);
                return false;
            }
            if (w[0] == "terrain")
            {
                // The region's box spans its ground in x and z.
                RegionSource& region = regions[current];
                // 129 samples give half 64 and centre 64, a box from 0 to 128. The y values stay
                // as the region statement gave them.
                const int32_t half = static_cast<int32_t>(region.ground.GetSamples() - 1) / 2;
                region.centre[0] = region.centre[2] = half;
                region.half[0] = region.half[2] = half;
            }
        }
        else if (w[0] == "spawn")
        {
            int64_t index = -1;
            Vec3 point;
            // REGION is an index from 0 in order of declaration, not a name, and `within` has no
            // effect on it.
            if (w.size() != 5 || !SourceText::ToInt(w[1], index) || index < 0 ||
                index >= static_cast<int64_t>(regions.size()) || !ReadPoint(w, 2, point))
            {
                error = where + "spawn REGION X Y Z, with a region given before";
                return false;
            }
            spawns.push_back(MapFileWriter::Spawn{static_cast<uint32_t>(index), point.x, point.y, point.z});
        }
        else if (w[0] == "sector")
        {
            if (!AddSector(w, sectorData, sectors))
            {
                error = where + "sector name ID TAG, or sector ambient ID MUSIC AMBIENT [EVENT], with a new ID";
                return false;
            }
        }
        else if (w[0] == "quest")
        {
            if (w.size() != 2)
            {
                error = where + "quest FILE";
                return false;
            }
            questFiles.push_back(w[1]);
        }
        else if (w[0] == "minimap")
        {
            if (regions.empty() || w.size() != 3 || !ReadMinimapColour(w[1], regions[current].minimapLow) ||
                !ReadMinimapColour(w[2], regions[current].minimapHigh))
            {
                error = where + "minimap LOW HIGH, colours RRGGBB, after a region";
                return false;
            }
            regions[current].hasMinimap = true;
        }
        else if (w[0] == "zone")
        {
            if (regions.empty() || w.size() != 2 || !regions[current].zoneRecord.empty())
            {
                error = where + "zone RECORD, once, after a region";
                return false;
            }
            regions[current].zoneRecord = w[1];
        }
        else if (w[0] == "fill")
        {
            const auto found = w.size() == 2 ? sectors.find(w[1]) : sectors.end();
            if (regions.empty() || found == sectors.end())
            {
                error = where + "fill ID, after a region and the sector";
                return false;
            }
            // Only noted here and painted in BuildLevel, when the box has its final size, so a
            // fill may come before the region's terrain.
            regions[current].painted.emplace_back(found->second.kind, found->second.id);
        }
        else
        {
            error = where + "\"" + w[0] + "\" not understood";
            return false;
        }
    }
    if (regions.empty())
    {
        error = name + ": a world needs a region";
        return false;
    }

    MapFileWriter map;
    WorldFileWriter world(WorldFile::kVersion);
    std::vector<MapFileWriter::Region> mapRegions;
    std::vector<WorldFileWriter::Region> worldRegions;
    std::vector<RegionId> regionIds;
    output.levels.clear();
    // A map with images has one range a region; a region without one gets none.
    std::vector<MapFileWriter::Range> minimaps;
    const bool withMinimaps =
        std::any_of(regions.begin(), regions.end(), [](const RegionSource& region) { return region.hasMinimap; });
    for (size_t i = 0; i < regions.size(); ++i)
    {
        const RegionSource& source = regions[i];
        // Ids that stay the same from one build to the next.
        const RegionId id(0x4B455354u, 0x44454D4Fu, 1u, static_cast<uint32_t>(i + 1));
        // Built only after all lines are read, since `within` lets a late statement add to an
        // early region.
        std::vector<uint8_t> level = BuildLevel(source);
        MapFileWriter::Region record;
        for (int k = 0; k < 3; ++k)
        {
            record.centre[k] = source.centre[k];
            record.halfExtents[k] = source.half[k];
            record.offset[k] = source.offset[k];
        }
        record.id = id;
        record.zoneRecord = source.zoneRecord;
        record.name = source.name;
        // The map takes the bytes before they are moved into output.levels below; afterwards
        // `level` no longer holds them.
        record.level.data = map.AddData(level);
        mapRegions.push_back(record);
        if (withMinimaps)
        {
            MapFileWriter::Range range;
            if (source.hasMinimap)
                range.data = map.AddData(BuildMinimapImage(source));
            // Pushed even when no image was added, so that a range keeps the same position as its
            // region.
            minimaps.push_back(range);
        }

        WorldFileWriter::Region worldRegion;
        worldRegion.name = source.name;
        worldRegion.centre = Vec3(source.centre[0], source.centre[1], source.centre[2]);
        worldRegion.halfExtents = Vec3(source.half[0], source.half[1], source.half[2]);
        worldRegion.offset = Vec3(source.offset[0], source.offset[1], source.offset[2]);
        worldRegion.id = id;
        worldRegion.zoneRecord = source.zoneRecord;
        worldRegions.push_back(worldRegion);
        regionIds.push_back(id);
        output.levels.emplace_back(source.name, std::move(level));
    }
    map.Regions(mapRegions);
    if (withMinimaps)
        map.Minimaps(minimaps);
    if (!spawns.empty())
        map.SpawnPoints(spawns);
    if (!sectors.empty())
    {
        BinaryWriter bytes(1024);
        sectorData.Save(bytes);
        map.SectorData(std::vector<uint8_t>(bytes.GetBuffer(), bytes.GetBuffer() + bytes.GetSize()));
    }
    // The game reads the quest list from the map; the world file keeps it too.
    if (!questFiles.empty())
        map.QuestFiles(questFiles);
    world.QuestFiles(questFiles);
    world.Regions(worldRegions);
    // The groups go into both files: the game loads its world from the map.
    if (!groups.empty())
    {
        // Has to follow the region loop, which fills regionIds. Serialising once gives both files
        // the same bytes.
        const std::vector<uint8_t> instances = BuildInstanceGroups(groups, regionIds);
        map.InstanceGroups(instances);
        world.InstanceData(instances);
    }
    output.map = map.Build();
    output.world = world.Build();
    return true;
}

} // namespace GAME
