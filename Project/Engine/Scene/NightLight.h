#pragma once

#include "Engine/Scene/Light.h"

namespace GAME {

// A light whose intensity follows the day-night cycle, so torches and windows
// brighten at night: each update it takes the ambience manager's night-light
// scale (of its kind of region, or blended between both kinds) and shadow
// intensity.
class NightLight : public Light
{
    GAME_DECLARE_CLASS(NightLight)

public:
    NightLight() = default;
    ~NightLight() override = default;

    // The light's keys, then "useInterpolatedEnvironment".
    void Load(const LoadTable& table) override;

    void SetUseInterpolatedEnvironment(bool value) { useInterpolatedEnvironment = value; }
    bool GetUseInterpolatedEnvironment() const { return useInterpolatedEnvironment; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    bool useInterpolatedEnvironment = false;
};

} // namespace GAME
