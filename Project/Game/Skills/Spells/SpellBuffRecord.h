#pragma once

#include <string>

namespace GAME {

class Character;
class LoadTable;
class Skill;

// The kinds that lay a buff read its record name ("buffSkillName") from
// their own record; from then on the skill goes by the buff's name, and its
// profile and resources are the buff's. Answers the buff's name, empty when
// the record names none.
std::string TakeSpellBuffRecord(Skill& skill, const LoadTable& table);

// The instant bonus of the skill's profile at its current level: life and
// mana points and the bonus effect, given to the target.
void GiveSpellInstantBonus(const Skill& skill, Character& target);

} // namespace GAME
