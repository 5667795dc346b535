#pragma once

#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Singleton.h"

namespace GAME {

class GraphicsCanvas;
class Region;

// The acts of the world, in the order of the teleport map's zone lists.
enum ZonePage : int
{
    ZonePageGreece = 0,
    ZonePageEgypt = 1,
    ZonePageOrient = 2,
    ZonePageOlympus = 3,
    ZonePageHades = 4
};

// The zones of the teleport map: five lists of zone records, one per act,
// and for each zone its name tags, map index and key colour. One instance,
// made on the first Get from "Records/InGameUI/TeleportMap/TeleportMap.dbr".
class ZoneManager : public Singleton<ZoneManager>
{
public:
    struct ZoneData
    {
        std::string zoneNameTag;
        std::string teleportNameTag;
        uint32_t reserved[2] = {0, 0};
        int mapIndex = 0;
        float red = 0.0f;
        float green = 0.0f;
        float blue = 0.0f;
    };

    // Deletes the instance if it exists and forgets it; safe when none exists.
    static void Destroy();
    static bool Exists() { return HasInstantiated(); }

    // Pages past Olympus answer the Hades list.
    const std::vector<std::string>& GetZoneList(ZonePage page) const;
    // The zone stored under exactly this (converted) path, or null.
    const ZoneData* GetZoneData(const std::string& path) const;
    // The act whose list holds the region's zone record; 0 when none does.
    ZonePage GetActFromRegion(const Region* region) const;
    // A colour key of every zone, one under the other, each square followed by
    // the zone's name.
    void RenderKey(GraphicsCanvas& canvas) const;

private:
    friend class Singleton<ZoneManager>;

    ZoneManager();
    ~ZoneManager() = default;

    void LoadZone(const std::string& path);
    void RenderZoneKey(int x, int y, const ZoneData& zone, GraphicsCanvas& canvas) const;

    std::vector<std::string> lists[5];
    std::map<std::string, ZoneData> zones;
};

} // namespace GAME
