#pragma once

#include "Engine/Net/TypedPacket.h"

namespace GAME {

// Trade between two players.
// Each type is a class of its own; its contents come with the rules that send it.
using TradeInitiatePacket = TypedPacket<41>;
using TradeCancelPacket = TypedPacket<42>;
using TradeSetGoldPacket = TypedPacket<43>;
using TradeAddItemPacket = TypedPacket<44>;
using TradeRemoveItemPacket = TypedPacket<45>;
using TradeFinalizePacket = TypedPacket<46>;

} // namespace GAME
