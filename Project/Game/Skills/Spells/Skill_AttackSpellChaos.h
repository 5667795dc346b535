#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/World/WorldVec3.h"
#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

class ChaosBeam;

// A beam that reaches out from the caster's hand to its foe, strikes it on
// arrival (unless the foe has got farther than the beam's reach) and draws
// back. The beam runs through its states in Update on every machine; only
// the controlling one sends the strike.
class Skill_AttackSpellChaos : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_AttackSpellChaos)

public:
    enum BeamState : int32_t
    {
        BeamIdle = 0,
        BeamRequested = 1,
        BeamStarting = 2,
        BeamReaching = 3,
        BeamWithdrawing = 4,
        BeamFinishing = 5,
    };

    Skill_AttackSpellChaos();
    ~Skill_AttackSpellChaos() override;

    // "maxDistance", "headVelocity", "tailVelocity", "chaosBeamName".
    void Load(const LoadTable& table) override;
    void Update(Character& character, int ms) override;
    bool SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    void StopSkill(Character& character) override;
    bool GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position, bool ownPosition,
                        float radius) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    BeamState GetBeamState() const { return beamState; }
    uint32_t GetBeamTarget() const { return targetId; }
    float GetHead() const { return head; }
    float GetTail() const { return tail; }
    uint32_t GetBeamId() const { return beamId; }

private:
    ChaosBeam* GetBeam() const;
    void ReleaseBeam();
    void Reach(Character& character, int ms);
    void Withdraw(Character& character, int ms);

    uint32_t targetId = 0;
    BeamState beamState = BeamIdle;
    float head = 0.0f;
    float tail = 0.0f;
    WorldVec3 endPoint;
    float maxDistance = 0.0f;
    float headVelocity = 0.0f;
    float tailVelocity = 0.0f;
    std::string beamName;
    uint32_t beamId = 0;
};

} // namespace GAME
