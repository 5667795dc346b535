#pragma once

#include "Engine/Net/TypedPacket.h"

namespace GAME {

// Markets: a client's requests and the server's answers.
// Each type is a class of its own; its contents come with the rules that send it.
using MarketC2SUpdateRequestPacket = TypedPacket<54>;
using MarketC2SSellBackPacket = TypedPacket<55>;
using MarketC2SPurchaseRequestPacket = TypedPacket<56>;
using MarketS2CStatusUpdatePacket = TypedPacket<57>;
using MarketS2CPurchaseDeniedPacket = TypedPacket<58>;
using MarketS2CPurchaseConfirmationPacket = TypedPacket<59>;
using MarketS2CUpdatePacket = TypedPacket<60>;

} // namespace GAME
