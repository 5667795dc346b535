#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/World/WorldCoords.h"
#include "Game/Creatures/PetPen.h"
#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

class Monster;

// The ordinary summon: a burst of monsters that join the caster, placed on
// free ground around it. The caster's machine finds the spots and the ids;
// every machine then spawns the same pets under the same ids.
class Skill_SpawnPet : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_SpawnPet)

public:
    Skill_SpawnPet();

    void LoadResources(const LoadTable& table) override;
    void OnDestroy() override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    void SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned targetId,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned seed) override;
    // Dismisses this skill's pets.
    void StopSkill(Character& character) override;
    bool GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position, bool ownPosition,
                        float radius) override;
    void PreLoadResources() override;

    virtual PetPen& GetPetPen(Character& character);
    virtual PetPen_ReleaseType GetPetReleaseType() const { return PetPen_ReleaseTypeKill; }
    virtual bool SpawnQuestPets() const { return false; }
    virtual void SpawnPet(Character& caster, const WorldCoords& coords, unsigned objectId, unsigned seed);
    // Takes the caster's own spot out of `points` and answers where the
    // caster stands after the cast.
    virtual WorldCoords GetNewCasterCoords(Character& caster, std::vector<WorldVec3>& points);
    virtual void SetCasterCoords(Character& /*caster*/, const WorldCoords& /*coords*/) {}
    virtual float GetExtentsMultiplier() const { return 1.5f; }
    virtual bool SwapCasterWithPet() const { return false; }
    virtual bool ShouldJoinWithParent() const { return true; }
    virtual unsigned GetNumPets(Character& character);
    virtual std::string GetSpawnObject(unsigned level) const;
    virtual void PostPetSpawned(Character& caster, Monster* pet);

    // The pets of this skill that live in the caster's pen.
    int GetNumLivingPets(Character& character);
};

} // namespace GAME
