#pragma once

#include "Engine/Core/Singleton.h"

namespace GAME {

// The water types shared by record. It holds nothing until water exists.
// Destroy (from Singleton) destroys it if it exists; the engine calls it at
// shut-down.
class WaterTypeManager : public Singleton<WaterTypeManager>
{
private:
    friend class Singleton<WaterTypeManager>;

    WaterTypeManager() = default;
    ~WaterTypeManager();
};

} // namespace GAME
