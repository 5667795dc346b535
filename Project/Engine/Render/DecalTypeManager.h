#pragma once

#include "Engine/Core/Singleton.h"

namespace GAME {

// The decal types shared by record. It holds nothing until decals exist; the
// engine destroys it at shut-down, after leaked objects are logged.
class DecalTypeManager : public Singleton<DecalTypeManager>
{
private:
    friend class Singleton<DecalTypeManager>;

    DecalTypeManager() = default;
    ~DecalTypeManager();
};

} // namespace GAME
