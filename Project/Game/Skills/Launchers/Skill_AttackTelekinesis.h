#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Core/Name.h"
#include "Engine/Math/Coords.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

class CharFxPak;

// Reaches with a beam for a loose object nearby, lifts it over the caster's
// head, holds it there wobbling while the cast loops, and throws it at the
// target at the animation's hit; whoever the thrown object reports is struck.
class Skill_AttackTelekinesis : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_AttackTelekinesis)

public:
    enum Phase
    {
        PhaseIdle = 0,
        PhaseBeamReaching = 1,
        PhaseWaitingForPuppet = 2,
        PhaseLifting = 3,
        PhaseMovingOverHead = 4,
        PhaseHolding = 5,
        PhaseThrown = 6,
    };
    // How far round the caster loose objects are looked for.
    static constexpr float kSearchRadius = 12.0f;

    Skill_AttackTelekinesis();
    ~Skill_AttackTelekinesis() override;

    void Load(const LoadTable& table) override;
    void Install(Character* character) override;
    void UnInstall(Character* character) override;
    bool PreLoad(int priority, bool force) override;
    void Update(Character& character, int ms) override;
    bool SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    void Cancel(Character& character) override;
    void StopSkill(Character& character) override;
    void SwipeAction(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    bool EndAction(Character& character) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    bool IsTelkineFinished() const { return phase == PhaseIdle; }
    int GetPhase() const { return phase; }
    uint32_t GetHeldObject() const { return heldObject; }
    uint32_t GetObjectToThrow() const { return objectToThrow; }
    uint32_t GetBeamId() const { return beamId; }
    uint32_t GetPuppetId() const { return puppetId; }

private:
    WorldCoords WobbleCoords(const WorldCoords& coords) const;
    void FindObjectToThrow(const WorldVec3& position);
    bool ClaimObject(Character& character);
    bool RetrieveObject() const;
    void ThrowObject(Character& character, const WorldVec3& targetPosition, uint32_t targetId);
    void ReleaseObject();
    // Lets puppet, beam, beam sound and effect pack go, as after a throw.
    void LetGo();
    void MoveBeam(int ms);
    void LiftEntity(int ms);
    void MoveEntity(int ms);
    void WobbleEntity();
    // The puppet at the coordinates, the object at them turned by the carry rotation.
    void PlaceCarried(const WorldCoords& coords);

    uint32_t objectToThrow = 0;
    uint32_t heldObject = 0;
    int phase = PhaseIdle;
    unsigned wobblePhase = 0;
    float wobbleOffset1 = 0.0f;
    float wobbleOffset2 = 0.0f;
    int wobbleAmplitude = 10;
    WorldVec3 handPoint;
    float liftSpeed = 2.0f;
    float headVelocity = 0.0f;
    float moveOverHeadVelocity = 3.0f;
    Name loopingAnimation;
    Name endingAnimation;
    float beamProgress = 0.0f;
    std::string beamName;
    uint32_t beamId = 0;
    // The beam's sound pack by object id; made at load, destroyed with the skill.
    uint32_t beamSound = 0;
    std::unique_ptr<CharFxPak> beamOriginFx;
    std::string puppetName;
    uint32_t puppetId = 0;
    float moveDistance = 0.0f;
    float moved = 0.0f;
    WorldCoords carryCoords;
    WorldCoords handCoords;
    WorldCoords claimCoords;
    Coords carryRotation = Coords::Identity();
};

} // namespace GAME
