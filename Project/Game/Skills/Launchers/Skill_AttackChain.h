#pragma once

#include <cstdint>
#include <vector>

#include "Engine/World/WorldVec3.h"
#include "Game/Skills/Effects/LightningChain.h"
#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

// Lightning that jumps from the caster to the target and on from foe to foe:
// the caster's machine picks the chain, every machine then draws one bolt
// at a time and strikes each foe when its bolt arrives. A new chain starts
// only after the last one's bolts have faded.
class Skill_AttackChain : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_AttackChain)

public:
    // Casts farther than this (squared) from the caster do nothing.
    static constexpr float kReachSquared = 1000.0f;

    Skill_AttackChain();
    ~Skill_AttackChain() override;

    void Update(Character& character, int ms) override;
    void CreateUISpecializedText1(GameTextClass textClass, std::vector<GameTextLine>& lines) const override;
    void CreateUINextSpecializedText1(std::vector<GameTextLine>& lines) const override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    bool IsChaining() const { return chain.IsActive(); }

private:
    uint32_t CreateLightning(const WorldVec3& from, const WorldVec3& to);
    void OnLightningComplete(Character& character, uint32_t targetId, const WorldVec3& end, const WorldVec3& start);
    LightningChain::Hooks ChainHooks(Character& character);

    LightningChain chain;
    unsigned storedSeed = 0;
};

} // namespace GAME
