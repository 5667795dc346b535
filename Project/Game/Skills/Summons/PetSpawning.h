#pragma once

#include <string>

#include "Game/Creatures/PetPen.h"

namespace GAME {

class Character;
class Monster;
class Skill;
class WorldCoords;

// How a skill's pet is made, which differs between the summoning kinds.
struct PetSpawnOptions
{
    bool joinCaster = true;
    bool questPet = false;
};

// The pet of `record` under `objectId`, made on every machine alike: it
// joins the caster, takes a monster caster's anger, lives for the skill's
// time to live, enters the world at `coords` and the pen (when given) under
// the skill's id. Null (and a log line) when the record makes no monster.
Monster* SpawnSkillPet(Skill& skill, Character& caster, PetPen* pen, const std::string& record,
                       const WorldCoords& coords, unsigned objectId, const PetSpawnOptions& options);

// Past the skill's pet limit (0 for none) the oldest pet of the skill goes:
// one per spawn, so a cast brings its whole burst and the oldest make room.
void ReleaseBeyondPetLimit(Skill& skill, PetPen& pen, PetPen_ReleaseType type);

} // namespace GAME
