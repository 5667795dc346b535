/*
 * Compares the base, prefix and suffix names in an item's replica info with the wanted ones, as
 * paths.
 */
#include "Game/Items/Inventory/ItemMatching.h"

#include <algorithm>

#include "Game/Items/Item.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

namespace {

bool ItemMatchesAffix(const std::string& affix, const std::vector<std::string>& names)
{
    // An item without this affix matches only an empty list. One that has it fails an empty list,
    // since any_of over no names is false.
    if (affix.empty())
        return names.empty();
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return IsSamePath(affix, name); });
}

} // namespace

bool ItemMatchesNames(const Item& item, const std::string& baseName, const std::vector<std::string>& prefixNames,
                      const std::vector<std::string>& suffixNames, bool completeOnly)
{
    if (completeOnly && !item.IsComplete())
        return false;
    ItemReplicaInfo info;
    item.GetItemReplicaInfo(info);
    return IsSamePath(info.baseName, baseName) && ItemMatchesAffix(info.prefixName, prefixNames) &&
           ItemMatchesAffix(info.suffixName, suffixNames);
}

} // namespace GAME
