#pragma once

#include <cstdint>
#include <string>

#include "Engine/Core/UniqueId.h"
#include "Engine/Math/Color.h"

namespace GAME {

// The base of every per-sector settings record: a name, an id the level's
// sector layers map their cell values to, and the two colours the editor
// overlay draws the sector with.
class SectorData
{
public:
    // A new record: "New Sector Style", a fresh id and two random overlay
    // colours (alpha 0.5).
    SectorData();
    virtual ~SectorData() = default;

    const std::string& GetName() const { return name; }
    void SetName(const std::string& value) { name = value; }
    const UniqueId& GetId() const { return id; }
    void SetId(const UniqueId& value) { id = value; }
    const Color& GetAlphaColor() const { return alphaColor; }
    void SetAlphaColor(const Color& value) { alphaColor = value; }
    const Color& GetOmegaColor() const { return omegaColor; }
    void SetOmegaColor(const Color& value) { omegaColor = value; }

private:
    std::string name;
    UniqueId id;
    Color alphaColor;
    Color omegaColor;
};

// The six kinds of sector settings, in the order of the manager's lists, the
// sector-data file and a level's sector layers.
enum SectorDataKind : int
{
    kSectorDataFog = 0,
    kSectorDataName = 1,
    kSectorDataAmbient = 2,
    kSectorDataBoss = 3,
    kSectorDataDayNightCycle = 4,
    kSectorDataBloom = 5,
    kSectorDataKindCount = 6
};

// Settings the fog renderer reads; only stored here.
class FogSectorData : public SectorData
{
public:
    static constexpr int kFloatCount = 18;
    static constexpr int kIntCount = 4;
    FogSectorData();
    float floats[kFloatCount];
    uint32_t ints[kIntCount];
};

// The area name shown to the player.
class NameSectorData : public SectorData
{
public:
    std::string tag = "tagNothing";
    bool firstFlag = false;
    bool secondFlag = true;
};

// The ambient sound settings of a sector.
class AmbientSectorData : public SectorData
{
public:
    std::string sounds[3];
};

// A sector with boss music: the base record alone.
class BossSectorData : public SectorData
{
};

class BloomSectorData : public SectorData
{
public:
    static constexpr int kReservedBytes = 20;
    float values[3] = {0.25f, 1.0f, 0.5f};
    uint8_t reserved[kReservedBytes] = {};
};

} // namespace GAME
