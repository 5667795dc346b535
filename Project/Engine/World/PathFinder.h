#pragma once

#include "Engine/Core/Singleton.h"

namespace GAME {

// The path-finding service over the outside path-finding library. It holds
// nothing until path finding is built; the engine destroys it at shut-down.
class PathFinder : public Singleton<PathFinder>
{
private:
    friend class Singleton<PathFinder>;

    PathFinder() = default;
    ~PathFinder();
};

} // namespace GAME
