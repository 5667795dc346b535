#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Models/Actor.h"

namespace GAME {

// A spawn point that brings its monsters into the world; the spawning rules fill it.
class Proxy : public Actor
{
    GAME_DECLARE_CLASS(Proxy)

public:
    Proxy() = default;

    // The creatures the proxy placed itself, which quests bind to by the
    // proxy's name.
    const std::vector<uint32_t>& GetPrimaryObjects() const { return primaryObjects; }
    void SetPrimaryObjects(const std::vector<uint32_t>& ids) { primaryObjects = ids; }

private:
    std::vector<uint32_t> primaryObjects;
};

} // namespace GAME
