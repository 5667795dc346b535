#pragma once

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

} // namespace GAME
