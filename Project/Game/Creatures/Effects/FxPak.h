#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/World/Entity.h"

namespace GAME {

class DecalType;
class SoundPak;

// An effect pack: the particle and mesh effects of its record spawn together
// where it enters the world, with a sound, a camera shake, a grass
// disturbance and a ground decal; the pack itself leaves at its first update
// in play (an editor keeps it).
class FxPak : public Entity
{
    GAME_DECLARE_CLASS(FxPak)

public:
    FxPak() = default;
    ~FxPak() override;

    FxPak(const FxPak&) = delete;
    FxPak& operator=(const FxPak&) = delete;

    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    void UpdateBoundingBox() override;

    // The player on whose behalf the pack plays (carried by its camera shake).
    virtual void SetPlayerId(uint32_t id) { playerId = id; }
    // Spawns the effects once: the name lists are emptied.
    virtual void LoadResources();

    float GetCameraShakeDuration() const { return cameraShakeDuration; }
    float GetCameraShakeAmplitude() const { return cameraShakeAmplitude; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    std::vector<std::string> particleEffectNames;
    std::vector<std::string> meshEffectNames;
    uint32_t activateSoundId = 0;
    const DecalType* decal = nullptr;
    float cameraShakeDuration = 0.0f;
    float cameraShakeAmplitude = 0.0f;
    uint32_t playerId = 0;
    float disturbanceRadius = 0.0f;
};

} // namespace GAME
