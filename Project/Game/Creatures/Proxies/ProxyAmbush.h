#pragma once

#include <cstdint>
#include <vector>

#include "Game/Creatures/Proxy.h"

namespace GAME {

// A proxy that holds its monsters back and lets them out one at a time, at
// random intervals, while a player is within its alert sphere.
class ProxyAmbush : public Proxy
{
    GAME_DECLARE_CLASS(ProxyAmbush)

public:
    ProxyAmbush() = default;
    ~ProxyAmbush() override;

    void Load(const LoadTable& table) override;
    void UpdateSelf(int elapsedMs) override;
    void PoolComplete(ProxyPool* pool, const std::vector<WorldCoords>& locations) override;
    void SaveState(BinaryWriter& writer) const override;
    void RestoreState(BinaryReader& reader) override;
    bool ShouldSaveState() const override { return true; }

    // True when a player stands within the alert sphere.
    bool IsAlert() const;
    const std::vector<uint32_t>& GetWaiting() const { return waiting; }
    const std::vector<uint32_t>& GetActive() const { return active; }
    float GetAlertArea() const { return alertArea; }
    int GetMinSpawnTime() const { return minSpawnTime; }
    int GetMaxSpawnTime() const { return maxSpawnTime; }
    int GetSpawnTimer() const { return spawnTimer; }

private:
    void PlaceNextObject();

    std::vector<uint32_t> waiting;
    float alertArea = 0.0f;
    int32_t minSpawnTime = 0;
    int32_t maxSpawnTime = 0;
    int32_t minProxyPopulation = 0;
    int32_t maxProxyPopulation = 0;
    std::vector<uint32_t> active;
    int32_t spawnTimer = 0;
};

} // namespace GAME
