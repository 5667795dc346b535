#pragma once

#include <vector>

namespace GAME {

class Character;
class GameTextLine;
class Item;

// Strength, dexterity and intelligence needs of relics and artifacts: unlike
// equipment they know no kind-specific reduction, only a global one that
// eases (a negative one never makes them harder).
bool AreAttributeRequirementsMet(const Item& item, const Character* character);
// The "Strength", "Dexterity" and "Intelligence" requirement lines.
void AppendAttributeRequirementText(const Item& item, const Character* character, std::vector<GameTextLine>& lines);

} // namespace GAME
