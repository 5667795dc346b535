#pragma once

#include <string>

#include "Engine/World/WorldCoords.h"

namespace GAME {

class Actor;
class EffectEntity;

// One particle effect made from a record and attached to an actor. When the
// owner goes, an effect that was ever started is left in the world to let its
// particles finish; one never started is deleted. The owner calls ReleaseFx
// or DeleteFx before destroying this.
class SpecialFX
{
public:
    SpecialFX() = default;
    SpecialFX(const SpecialFX&) = default;
    SpecialFX& operator=(const SpecialFX&) = default;
    virtual ~SpecialFX() = default;

    // Creates the effect stopped and attached to the actor; an empty name makes none.
    virtual void LoadFX(const std::string& record, Actor* actor);
    virtual void StartFx();
    virtual void StopFx();
    virtual void ReleaseFx(const WorldCoords& coords);

    void PreLoad(int elapsedMs, bool force);
    void Reload(Actor* actor);
    void Reset();

    EffectEntity* GetEffect() const { return effect; }
    bool WasStarted() const { return started; }
    const std::string& GetRecord() const { return record; }

private:
    virtual void DeleteFx();

    std::string record;
    EffectEntity* effect = nullptr;
    Actor* actor = nullptr;
    bool started = false;
};

} // namespace GAME
