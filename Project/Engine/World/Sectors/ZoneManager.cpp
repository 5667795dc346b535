/*
 * Builds the teleport map's zone tables in the constructor, then answers lookups and draws a
 * colour key from them. The page lists hold converted record paths, and the same converted path is
 * the key of the zone map, so a list entry can be looked up directly. A region's own record path
 * is converted too before it is compared, as a path spelled differently would not match.
 */
#include "Engine/World/Sectors/ZoneManager.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Math/Rect.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

constexpr const char* kTeleportMapRecord = "Records/InGameUI/TeleportMap/TeleportMap.dbr";
// Indexed by page number, so the order has to match ZonePage: key 1, the Egypt list, fills
// lists[1], which is what GetZoneList returns for ZonePageEgypt.
constexpr const char* kZoneListKeys[5] = {"GreeceZoneList", "EgyptZoneList", "OrientZoneList", "OlympusZoneList",
                                          "HadesZoneList"};
constexpr const char* kKeyTextStyle = "Records/UI/FontStyles/LargeTabText_White.dbr";

// The depot answers an empty table for a record it cannot find.
const LoadTable* LoadRecord(const std::string& path)
{
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(path);
    return table != nullptr && !table->GetFields().empty() ? table : nullptr;
}

std::string Converted(std::string path)
{
    FileSystem::ConvertFileName(path);
    return path;
}

} // namespace

void ZoneManager::Destroy()
{
    TraceEngineCall("ZoneManager::Destroy");
    Singleton<ZoneManager>::Destroy();
}

ZoneManager::ZoneManager()
{
    const LoadTable* map = LoadRecord(kTeleportMapRecord);
    if (map == nullptr)
        return;
    for (int page = 0; page < 5; ++page)
    {
        std::vector<std::string> entries;
        map->GetArrayValue(kZoneListKeys[page], entries);
        for (const std::string& entry : entries)
        {
            const std::string path = Converted(entry);
            // The path is listed even when its record cannot be loaded, so GetZoneData can return
            // null for a path taken from a list.
            lists[page].push_back(path);
            LoadZone(path);
        }
    }
}

void ZoneManager::LoadZone(const std::string& path)
{
    const LoadTable* record = LoadRecord(path);
    if (record == nullptr)
        return;
    ZoneData zone;
    zone.zoneNameTag = record->GetValue("ZoneNameTag", "");
    // The colour is drawn at random and not read from the record. A non-negative draw leaves a
    // remainder of 0 to 254, so a channel lies between 0 and 254/255, about 0.996.
    zone.red = static_cast<float>(Rand15() % 255) / 255.0f;
    zone.green = static_cast<float>(Rand15() % 255) / 255.0f;
    zone.blue = static_cast<float>(Rand15() % 255) / 255.0f;
    zone.mapIndex = record->GetInt("mapIndex", 0);
    zone.teleportNameTag = record->GetValue("TeleportNameTag", "");
    // A path listed twice is loaded twice; the later zone replaces the earlier one, random colour
    // included.
    zones[path] = zone;
}

const std::vector<std::string>& ZoneManager::GetZoneList(ZonePage page) const
{
    // Values below Greece get the Hades list as well, so the index stays inside the array.
    return page >= ZonePageGreece && page < ZonePageHades ? lists[page] : lists[ZonePageHades];
}

const ZoneManager::ZoneData* ZoneManager::GetZoneData(const std::string& path) const
{
    const auto found = zones.find(path);
    return found != zones.end() ? &found->second : nullptr;
}

ZonePage ZoneManager::GetActFromRegion(const Region* region) const
{
    if (region == nullptr)
        return ZonePageGreece;
    const std::string record = Converted(region->GetZoneRecord());
    // The first page that lists the record wins when several do.
    for (int page = 0; page < 5; ++page)
        for (const std::string& entry : lists[page])
            if (entry == record)
                return static_cast<ZonePage>(page);
    return ZonePageGreece;
}

void ZoneManager::RenderKey(GraphicsCanvas& canvas) const
{
    int y = 0;
    for (const auto& [path, zone] : zones)
    {
        RenderZoneKey(0, y, zone, canvas);
        // A 30-unit square and a gap of 4: rows start at 0, 34, 68, in the map's order, sorted by
        // record path.
        y += 34;
    }
}

void ZoneManager::RenderZoneKey(int x, int y, const ZoneData& zone, GraphicsCanvas& canvas) const
{
    const float left = static_cast<float>(x);
    const float top = static_cast<float>(y);
    // The coloured square is inset by 1 on each side, which leaves this white one showing as a
    // border.
    canvas.RenderRect(Rect(left, top, 30.0f, 30.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
    canvas.RenderRect(Rect(left + 1.0f, top + 1.0f, 28.0f, 28.0f), Color(zone.red, zone.green, zone.blue, 1.0f));
    const char16_t* name = LocalizationManager::Instance()->Localize("SimpleStringFormat", zone.zoneNameTag);
    canvas.RenderText(x + 40, y + 10, name, kKeyTextStyle, 1.0f);
}

} // namespace GAME
