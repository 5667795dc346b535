#include "Game/Skills/Summons/Skill_SpawnPetMonster.h"

#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_SpawnPetMonster, Skill_SpawnPet)

Skill_SpawnPetMonster::Skill_SpawnPetMonster()
{
    kindLabel = "^bSpawn Pet Monster";
}

unsigned Skill_SpawnPetMonster::GetNumPets(Character& character)
{
    const int missing = static_cast<int>(Skill_SpawnPet::GetNumPets(character)) - GetNumLivingPets(character);
    return missing > 0 ? static_cast<unsigned>(missing) : 0u;
}

void Skill_SpawnPetMonster::Update(Character& character, int ms)
{
    Skill_SpawnPet::Update(character, ms);
    if (IsSkillEnabled())
        SetEnabledState(GetNumLivingPets(character) < static_cast<int>(Skill_SpawnPet::GetNumPets(character)));
}

} // namespace GAME
