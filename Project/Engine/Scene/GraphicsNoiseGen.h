#pragma once

#include "Engine/Core/Singleton.h"

namespace GAME {

// The shared generator of noise textures (water and terrain detail). It holds
// nothing until those users exist; the engine destroys it at shut-down.
class GraphicsNoiseGen : public Singleton<GraphicsNoiseGen>
{
private:
    friend class Singleton<GraphicsNoiseGen>;

    GraphicsNoiseGen() = default;
    ~GraphicsNoiseGen();
};

} // namespace GAME
