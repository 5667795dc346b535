#pragma once

namespace GAME {

// The world's zones. One instance, made on the first Get; no zones are
// loaded yet.
class ZoneManager
{
public:
    static ZoneManager* Get();
    // Deletes the instance if it exists and forgets it; safe when none exists.
    static void Destroy();
    static bool Exists();

    ZoneManager(const ZoneManager&) = delete;
    ZoneManager& operator=(const ZoneManager&) = delete;

private:
    ZoneManager() = default;
    ~ZoneManager() = default;
};

} // namespace GAME
