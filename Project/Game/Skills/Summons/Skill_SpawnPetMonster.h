#pragma once

#include "Game/Skills/Summons/Skill_SpawnPet.h"

namespace GAME {

// A monster's escort: each cast brings only the missing part of the burst,
// and the skill stays disabled while the escort is complete, enabled again
// when one of it is gone.
class Skill_SpawnPetMonster : public Skill_SpawnPet
{
    GAME_DECLARE_CLASS(Skill_SpawnPetMonster)

public:
    Skill_SpawnPetMonster();

    void Update(Character& character, int ms) override;
    unsigned GetNumPets(Character& character) override;

private:
    bool disabledByCompleteEscort = false;
};

} // namespace GAME
