#pragma once

#include "Game/Creatures/Monster.h"

namespace GAME {

// The kinds of monster a player's pet skills summon; their own behaviour
// (pens, bonuses, scaling with the summoner) comes with the pets.
class Pet : public Monster
{
    GAME_DECLARE_CLASS(Pet)
};

// A pet whose strength does not follow its summoner's.
class PetNonScaling : public Pet
{
    GAME_DECLARE_CLASS(PetNonScaling)
};

} // namespace GAME
