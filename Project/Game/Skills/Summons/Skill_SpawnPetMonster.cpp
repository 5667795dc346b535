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
    const bool complete = GetNumLivingPets(character) >= static_cast<int>(Skill_SpawnPet::GetNumPets(character));
    // Disabled by a complete escort, enabled again once one of it is gone;
    // a skill disabled for any other reason is left as it is.
    if (IsSkillEnabled() && complete) {
        SetEnabledState(false);
        disabledByCompleteEscort = true;
    } else if (!IsSkillEnabled() && disabledByCompleteEscort && !complete) {
        SetEnabledState(true);
        disabledByCompleteEscort = false;
    }
}

} // namespace GAME
