#pragma once

#include <string>

#include "Game/Creatures/Decoration.h"

namespace GAME {

// How a ring of radius magic grows and fades.
struct RadiusEffect
{
    // Milliseconds per world unit of growth.
    float expansionTime = 1.0f;
    float radius = 1.0f;
    float initialIntensity = 0.0f;
    float finalIntensity = 0.0f;
    std::string effectRecord;
};

// A decoration whose shader shows a ring growing from its centre, one world
// unit per expansion time; it removes itself when the ring has grown to
// twice the radius it was given.
class RadiusMagic : public Decoration
{
    GAME_DECLARE_CLASS(RadiusMagic)

public:
    RadiusMagic() = default;

    bool CanCollide(const Entity* /*other*/) const override { return false; }
    // "radius": the ring's current radius.
    bool GetShaderParam(const char* name, float& value) const override;
    // "strength": fades as the ring grows.
    bool GetShaderParamFloat4(const char* name, Vec4& value) const override;

    void SetEffect(float radius, float expansionMs);
    void SetEffect(const RadiusEffect& value);
    float GetCurrentRadius() const;
    const RadiusEffect& GetEffect() const { return effect; }
    float GetEndRadius() const { return endRadius; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    RadiusEffect effect;
    int elapsed = 0;
    float endRadius = 1.0f;
    bool removed = false;
};

} // namespace GAME
