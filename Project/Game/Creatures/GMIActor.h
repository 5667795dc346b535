#pragma once

#include <cstdint>
#include <string>

#include "Engine/Core/Name.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GMIEffect.h"

namespace GAME {

class GMIEffectIcey;
class WorldCoords;

// An actor that carries an encasing effect (a block of ice around a frozen
// creature): it can be set free later to fall away or stay where it is.
class GMIActor : public Actor, public GMIEffectListener
{
public:
    virtual void BeginEffects() = 0;
    // Ends the effect and puts the actor into the world at the coordinates;
    // shattering also hands it to physics with the liberate velocity.
    virtual void Liberate(const WorldCoords& coords, bool shatter) = 0;

    void SetLiberateVelocity(const Vec3& velocity) { liberateVelocity = velocity; }
    const Vec3& GetLiberateVelocity() const { return liberateVelocity; }
    // The uniform scale factor the effect gets when it is made.
    void SetScaleFactor(float value) { scaleFactor = value; }
    float GetScaleFactor() const { return scaleFactor; }
    void SetBoneName(const Name& bone) { boneName = bone; }
    const Name& GetBoneName() const { return boneName; }
    // True once the effect reported that it finished.
    bool IsComplete() const { return complete; }

protected:
    GMIActor() = default;
    void SetComplete() { complete = true; }

    Vec3 liberateVelocity;
    float scaleFactor = 1.0f;
    Name boneName;

private:
    bool complete = false;
};

// The ice chunk of a frozen character.
class GMIActor_Icy : public GMIActor
{
    GAME_DECLARE_CLASS(GMIActor_Icy)

public:
    GMIActor_Icy() = default;

    void Load(const LoadTable& table) override;
    void UpdateSelf(int elapsedMs) override;
    void BeginEffects() override;
    void Liberate(const WorldCoords& coords, bool shatter) override;
    void OnGMIEffectFinished(int effectId) override;

    GMIEffectIcey* GetIcyEffect() const { return icyEffect; }
    uint32_t GetParticleEffect() const { return particleEffect; }

private:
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
