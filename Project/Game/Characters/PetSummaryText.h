#pragma once

#include <vector>

#include "Game/Rules/GameText.h"

namespace GAME {

class Character;

// The summary a pet skill shows of the creature it makes: life and mana, the
// creature's description, then its pet-displayable skills, or its hand-hit
// damage when it shows none. A creature of the scenery always lists mana and
// damage; a monster only those it has.
void AppendPetSummaryText(const Character& character, GameTextClass textClass, std::vector<GameTextLine>& lines,
                          bool onlyWhatItHas);

} // namespace GAME
