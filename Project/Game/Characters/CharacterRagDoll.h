#pragma once

#include <cstdint>
#include <string>

#include "Engine/Math/Vec3.h"
#include "Engine/Physics/PhysicsRagDoll.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class Character;

// A dead character's body as a rag doll. The killing blow decides how it
// starts moving: it crumples on as its animation moved it, is thrown along
// the blow, or falls apart at random. When the simulation stops it tells the
// character's death handling that the body has come to rest.
class CharacterRagDoll : public PhysicsRagDoll
{
public:
    enum Effect : int32_t
    {
        Crumple = 0,
        TakeHit = 1,
        Random = 2,
    };

    // How the character was killed, handed over by the killing blow.
    struct EffectData
    {
        Effect effect = Random;
        Vec3 direction = Vec3(0.0f, 1.0f, 0.0f);
        // The hit strength, set by the character hit.
        float force = 1.0f;
        float amplification = 1.0f;
    };

    // Bounds of the thrown body's speed and of the sideways scatter per body.
    static constexpr float kMinHitSpeed = 3.0f;
    static constexpr float kMaxHitSpeed = 12.0f;
    static constexpr float kMinHitSpread = 3.0f;
    static constexpr float kMaxHitSpread = 6.0f;
    static constexpr float kHitLift = 0.333f;
    static constexpr float kRandomSpread = 5.0f;
    static constexpr float kRandomLift = 3.0f;
    // A crumpling body keeps this share of the character's motion and never
    // starts faster than the cap.
    static constexpr float kCrumpleCarry = 0.8f;
    static constexpr float kMaxCrumpleSpeed = 4.5f;
    static constexpr float kElevation = 3.0f;
    static constexpr const char* kCompleteEvent = "PhysicsComplete";

    // The character is not owned; it owns this rag doll.
    explicit CharacterRagDoll(Character* character);
    ~CharacterRagDoll() override;

    // The first velocities by the character's effect data.
    void SetInitialState() override;
    // Tells the death manager, once, that the body came to rest.
    void OnDisabled() override;

    // Exact, case-sensitive matches of the records' texts.
    static Effect GetEffectEnum(const std::string& name);
    // "Push": attacker towards victim; "Pull": the reverse; otherwise, or
    // when the two cannot be told apart, zero.
    static Vec3 GetDirectionVec(const std::string& name, const WorldVec3& attacker, const WorldVec3& victim);
    // "Right" and "Left" of the attacker; otherwise zero.
    static Vec3 GetPushVec(const std::string& name, const WorldCoords& attacker);
    // "Upward" and "Downward"; otherwise zero.
    static Vec3 GetElevationVec(const std::string& name);

    Character* GetCharacter() const { return character; }

private:
    void SetCrumple();
    void SetTakeHit();
    void SetRandom();

    Character* character;
    bool completeReported = false;
};

} // namespace GAME
