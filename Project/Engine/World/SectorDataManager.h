#pragma once

namespace GAME {

// The per-sector data of the world (ambience, music, lighting by sector).
// The engine object holds one for its whole life; none is loaded yet.
class SectorDataManager
{
public:
    SectorDataManager() = default;
    virtual ~SectorDataManager() = default;

    SectorDataManager(const SectorDataManager&) = delete;
    SectorDataManager& operator=(const SectorDataManager&) = delete;
};

} // namespace GAME
