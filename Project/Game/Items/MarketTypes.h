#pragma once

#include <cstdint>

namespace GAME {

// The item categories of a market: 1 armor, 2 melee weapons, 3 ranged and
// magical weapons, 4 everything else; 6 to 24 name the stock generators.
enum Market_TypeEnum : int32_t
{
    Market_TypeDefault = 0,
    Market_TypeArmor = 1,
    Market_TypeMelee = 2,
    Market_TypeRangedMagical = 3,
    Market_TypeOther = 4,
};

// A market item's state as the server reports it.
enum MarketItemStatus : int32_t
{
    MarketItemStatusNotInMarket = 0,
    MarketItemStatusAvailable = 1,
    MarketItemStatusPurchaseRequested = 2,
    MarketItemStatusSold = 3,
};

} // namespace GAME
