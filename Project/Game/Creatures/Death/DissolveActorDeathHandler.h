#pragma once

#include <cstdint>

#include "Game/Creatures/DeathHandler.h"

namespace GAME {

// The body dissolves with a texture, a red light that shrinks and an effect
// ("Dissolve" at once, "DissolveOnCallback" at the animation's "dissolve"),
// or is hidden at the end ("Delete").
class DissolveActorDeathHandler : public DeathHandler
{
public:
    static constexpr float kLightRadius = 10.0f;
    // Radius lost per second.
    static constexpr float kLightShrink = 5.0f;

    using DeathHandler::DeathHandler;
    ~DissolveActorDeathHandler() override;

    void Execute() override;
    void Update(int elapsedMs) override;
    void AnimationCallback(const Name& event) override;
    void ExternalEvent(const Name& event, unsigned flags) override;
    void PostProcess() override;
    bool IsOverideAllowed() const override { return false; }

    uint32_t GetLightId() const { return lightId; }
    uint32_t GetEffectId() const { return effectId; }
    float GetLightRadius() const { return lightRadius; }

private:
    void StartDissolve();

    uint32_t effectId = 0;
    uint32_t lightId = 0;
    float lightRadius = 0.0f;
};

} // namespace GAME
