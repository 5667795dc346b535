#pragma once

#include <string>
#include <vector>

namespace GAME {

class Item;

// Whether the item was made from that base (as a path) and carries one of the
// listed prefixes and suffixes, an empty list asking for none; with
// completeOnly the item must also be complete. Carried and worn items are
// matched alike.
bool ItemMatchesNames(const Item& item, const std::string& baseName, const std::vector<std::string>& prefixNames,
                      const std::vector<std::string>& suffixNames, bool completeOnly);

} // namespace GAME
