#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// A place in a level where the Light of Ra skill strikes; seen only in the
// editor.
class LightOfRaMarker : public Actor
{
    GAME_DECLARE_CLASS(LightOfRaMarker)

public:
    LightOfRaMarker();
};

// A place in a level where a water geyser rises; seen only in the editor,
// as a sphere unless its record names a mesh.
class CharonGeyserMarker : public Actor
{
    GAME_DECLARE_CLASS(CharonGeyserMarker)

public:
    CharonGeyserMarker();
    void Load(const LoadTable& table) override;
};

} // namespace GAME
