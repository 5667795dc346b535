#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

class EffectEntity;
class SkillGodBeam;

// A beam that draws power from a character to the caster: the target is
// struck (with nothing to hurt), the beam reaches from it to the caster with
// an effect at the source end, then withdraws with an effect at the caster.
class Skill_RirodaSkillTransfer : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_RirodaSkillTransfer)

public:
    Skill_RirodaSkillTransfer();
    ~Skill_RirodaSkillTransfer() override;

    // "skillGodBeam" (one beam made from it at once), "beamVelocity",
    // "sourceEnd", "targetEnd".
    void Load(const LoadTable& table) override;
    bool PreLoad(int priority, bool force) override;
    void Update(Character& character, int ms) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    bool ShouldMonsterSkillBeInterruptedWhilePursuing() const override { return false; }
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    SkillGodBeam* GetBeam() const;
    float GetProgress() const { return progress; }
    uint32_t GetCurrentTarget() const { return currentTarget; }
    EffectEntity* GetSourceEndEffect() const;
    EffectEntity* GetTargetEndEffect() const;

private:
    // A new effect from the record at the point, emitting, in the world; 0
    // when the record makes none.
    static uint32_t StartEndEffect(const std::string& record, const WorldCoords& coords);
    // Stops the effect and lets it end itself once played out.
    static void DropEndEffect(uint32_t& id);

    uint32_t beam = 0;
    float beamVelocity = 1.0f;
    float progress = 0.0f;
    bool beamInWorld = false;
    uint32_t currentTarget = 0;
    std::string sourceEndName;
    uint32_t sourceEnd = 0;
    std::string targetEndName;
    uint32_t targetEnd = 0;
};

} // namespace GAME
