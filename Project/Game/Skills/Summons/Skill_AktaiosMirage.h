#pragma once

#include <string>

#include "Game/Skills/Summons/Skill_SpawnPet.h"

namespace GAME {

// The caster slips into one of the spots it finds and leaves look-alike
// decoys on the others; foes close by lose track of it.
class Skill_AktaiosMirage : public Skill_SpawnPet
{
    GAME_DECLARE_CLASS(Skill_AktaiosMirage)

public:
    Skill_AktaiosMirage();

    void Load(const LoadTable& table) override;
    // Not while a decoy of this skill lives.
    bool SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown) override;
    void SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned targetId,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned seed) override;
    WorldCoords GetNewCasterCoords(Character& caster, std::vector<WorldVec3>& points) override;
    void SetCasterCoords(Character& caster, const WorldCoords& coords) override;
    float GetExtentsMultiplier() const override { return 2.0f; }
    bool SwapCasterWithPet() const override { return true; }
    void PostPetSpawned(Character& caster, Monster* pet) override;

    // Foes and players this close lose the caster.
    static constexpr float kConfuseRadius = 50.0f;

private:
    std::string casterHintEffect;
};

} // namespace GAME
