#pragma once

#include <cstdint>
#include <string>

#include "Engine/Math/Vec3.h"

namespace GAME {

// How a character's body falls when it dies. So far only the record of the
// killing blow that a hit hands to the character; the physics of the body
// come with the ragdoll itself.
class CharacterRagDoll
{
public:
    enum Effect : int32_t
    {
        Crumple = 0,
        TakeHit = 1,
        Random = 2,
    };

    struct EffectData
    {
        Effect effect = Random;
        Vec3 direction = Vec3(0.0f, 1.0f, 0.0f);
        // The hit strength, set by the character hit.
        float force = 1.0f;
        float amplification = 1.0f;
    };

    // "Crumple" and "TakeHit" exactly; anything else falls apart at random.
    static Effect GetEffectEnum(const std::string& name)
    {
        if (name == "Crumple")
            return Crumple;
        if (name == "TakeHit")
            return TakeHit;
        return Random;
    }
};

} // namespace GAME
