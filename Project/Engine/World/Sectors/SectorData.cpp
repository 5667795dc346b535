/*
 * Sets the starting values of new sector records: the base constructor gives name, id and overlay
 * colours, then the fog constructor fills its two arrays.
 */
#include "Engine/World/Sectors/SectorData.h"

#include "Engine/Math/Rand15.h"

namespace GAME {

namespace {

// Three components in [0, 0.999] from the shared generator, alpha 0.5.
Color RandomOverlayColor()
{
    Color color;
    color.red = static_cast<float>(Rand15() % 1000) * 0.001f;
    color.green = static_cast<float>(Rand15() % 1000) * 0.001f;
    color.blue = static_cast<float>(Rand15() % 1000) * 0.001f;
    color.alpha = 0.5f;
    return color;
}

} // namespace

SectorData::SectorData() : name("New Sector Style"), id(UniqueId::CreateNew())
{
    alphaColor = RandomOverlayColor();
    omegaColor = RandomOverlayColor();
}

FogSectorData::FogSectorData()
{
    // The class gives these arrays no initialisers; floats 16 and 17 start at 0.
    for (int index = 0; index < kFloatCount; ++index)
        floats[index] = index < 16 ? 1.0f : 0.0f;
    ints[0] = 10;
    ints[1] = 50;
    ints[2] = 10;
    ints[3] = 0;
}

} // namespace GAME
