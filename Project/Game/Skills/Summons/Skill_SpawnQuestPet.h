#pragma once

#include "Game/Skills/Summons/Skill_SpawnPet.h"

namespace GAME {

// Quest companions: they appear at the chosen point, live in the quest pet
// pen and leave their leader rather than die when released. A skill that
// names no pet record dismisses them.
class Skill_SpawnQuestPet : public Skill_SpawnPet
{
    GAME_DECLARE_CLASS(Skill_SpawnQuestPet)

public:
    Skill_SpawnQuestPet();

    PetPen& GetPetPen(Character& character) override;
    PetPen_ReleaseType GetPetReleaseType() const override { return PetPen_ReleaseTypeUnJoin; }
    bool SpawnQuestPets() const override { return true; }
    void SpawnPet(Character& caster, const WorldCoords& coords, unsigned objectId, unsigned seed) override;
};

} // namespace GAME
