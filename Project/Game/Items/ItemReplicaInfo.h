#pragma once

#include <cstdint>
#include <string>

namespace GAME {

// Everything that makes one item instance: the item is re-created from this
// alone on load, over the network and in markets.
struct ItemReplicaInfo
{
    uint32_t objectId = 0;
    std::string baseName;   // record of the item; decides its class
    std::string prefixName; // empty for none
    std::string suffixName; // empty for none
    std::string relicName;  // empty for none
    std::string relicBonus;
    uint32_t seed = 0; // 0 when unset
    uint32_t var1 = 0; // meaning given by the kind of item
};

} // namespace GAME
