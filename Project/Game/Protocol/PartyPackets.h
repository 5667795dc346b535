#pragma once

#include "Engine/Net/TypedPacket.h"

namespace GAME {

// Positions, parties, gold and bonuses.
// Each type is a class of its own; its contents come with the rules that send it.
using UpdatePositionPacket = TypedPacket<128>;
using JoinPartyConfigCmdPacket = TypedPacket<129>;
using InvitePartyConfigCmdPacket = TypedPacket<130>;
using GiveGoldPacket = TypedPacket<134>;
using BonusToClientPacket = TypedPacket<135>;
using BonusToServerPacket = TypedPacket<136>;

} // namespace GAME
