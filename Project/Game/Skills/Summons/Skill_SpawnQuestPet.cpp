/*
 * Redirects the ordinary summon to the quest pen and turns a skill without spawn records into a
 * dismissal.
 */
#include "Game/Skills/Summons/Skill_SpawnQuestPet.h"

#include "Game/Characters/Character.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_SpawnQuestPet, Skill_SpawnPet)

Skill_SpawnQuestPet::Skill_SpawnQuestPet()
{
    kindLabel = "^bSpawn Quest Pet";
}

PetPen& Skill_SpawnQuestPet::GetPetPen(Character& character)
{
    return character.GetQuestPetPen();
}

void Skill_SpawnQuestPet::SpawnPet(Character& caster, const WorldCoords& coords, unsigned objectId, unsigned seed)
{
    // Empties the whole quest pen, whichever skill filled it; the base call still follows.
    if (GetSkillProfile()->GetNumberOfSpawnObjects() == 0)
        GetPetPen(caster).ReleaseAllPets(PetPen_ReleaseTypeUnJoin);
    Skill_SpawnPet::SpawnPet(caster, coords, objectId, seed);
}

} // namespace GAME
