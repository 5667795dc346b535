#pragma once

#include <cstdint>
#include <string>

#include "Engine/Core/Name.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GMIEffect.h"

namespace GAME {

class GMIEffectIcey;
class SoundPak;
class WorldCoords;

// A piece of an effect that encases a character, such as a block of ice
// around a frozen creature: an actor whose mesh carries an effect that
// inflates over it, which is later set free (liberated) to fall away under
// physics or to stay where it is, and which plays a fall sound when it first
// hits something.
class GMIActor : public Actor, public GMIEffectListener
{
public:
    ~GMIActor() override;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void CollisionCallback(const CollisionData& data) override;
    // Only decorations, tiles and doors stop a falling piece.
    bool CanCollide(const Entity* other) const override;

    virtual void BeginEffects() = 0;
    // Ends the effect and puts the actor into the world at the coordinates;
    // with physics it falls with the liberate velocity.
    virtual void Liberate(const WorldCoords& coords, bool physics) = 0;

    void SetLiberateVelocity(const Vec3& velocity) { liberateVelocity = velocity; }
    // Sideways up to 2.5 either way, upward 0 to 5.
    void SetLiberateVelocityRandom();
    const Vec3& GetLiberateVelocity() const { return liberateVelocity; }
    // The uniform scale factor the effect gets when it is made.
    void SetScaleFactor(float value) { scaleFactor = value; }
    float GetScaleFactor() const { return scaleFactor; }
    void SetBoneName(const Name& bone) { boneName = bone; }
    const Name& GetBoneName() const { return boneName; }
    // True once the effect reported that it finished.
    bool IsComplete() const { return complete; }
    bool IsFallSoundArmed() const { return fallSoundArmed; }

protected:
    GMIActor() = default;
    void SetComplete() { complete = true; }
    void ArmFallSound(bool armed) { fallSoundArmed = armed; }

    float scaleFactor = 1.0f;
    Vec3 liberateVelocity;
    Name boneName;

private:
    SoundPak* FindSound(uint32_t id) const;

    bool complete = false;
    bool fallSoundArmed = true;
    // Held by object id: a torn-down object manager may free them first.
    uint32_t fallSound = 0;
    uint32_t fallSoundWater = 0;
};

// The ice chunk of a frozen character, with an optional particle effect.
class GMIActor_Icy : public GMIActor
{
    GAME_DECLARE_CLASS(GMIActor_Icy)

public:
    GMIActor_Icy() = default;

    void Load(const LoadTable& table) override;
    void BeginEffects() override;
    void Liberate(const WorldCoords& coords, bool physics) override;
    void OnGMIEffectFinished(int effectId) override;
    // The effect deflates quickly (melting) or slowly (shattered).
    void Finish(bool quick);

    GMIEffectIcey* GetIcyEffect() const { return icyEffect; }
    uint32_t GetParticleEffect() const { return particleEffect; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    // Detached, no longer emitting, left in the world to die out.
    void ReleaseParticleEffect();

    // Installed in, and owned by, the mesh instance once made.
    GMIEffectIcey* icyEffect = nullptr;
    std::string icyTextureName;
    float expansionTarget = 0.0f;
    float inflationRate = 0.0f;
    float deflationQuick = 0.0f;
    float deflationSlow = 0.0f;
    std::string particleFxName;
    uint32_t particleEffect = 0;
};

} // namespace GAME
