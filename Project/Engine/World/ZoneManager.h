#pragma once

#include "Engine/Core/Singleton.h"

namespace GAME {

// The world's zones. One instance, made on the first Get; no zones are
// loaded yet.
class ZoneManager : public Singleton<ZoneManager>
{
public:
    // Deletes the instance if it exists and forgets it; safe when none exists.
    static void Destroy();
    static bool Exists() { return HasInstantiated(); }

private:
    friend class Singleton<ZoneManager>;

    ZoneManager() = default;
    ~ZoneManager() = default;
};

} // namespace GAME
