#pragma once

#include "Engine/Net/TypedPacket.h"
#include "Game/Protocol/PetBonusPackets.h"

namespace GAME {

// Game state and the commands quests give to characters.
// Each type is a class of its own; its contents come with the rules that send it.
using GameWonPacket = TypedPacket<61>;
using UnJoinLeaderPacket = TypedPacket<62>;
using QuestCommandMovePacket = TypedPacket<63>;
using QuestCommandWalkPacket = TypedPacket<64>;
using QuestCommandPlayAnimationPacket = TypedPacket<65>;
using QuestCommandUseSkillPacket = TypedPacket<66>;
using QuestCommandLockFixedItemPacket = TypedPacket<67>;
using QuestCommandOpenDynGridEntrancePacket = TypedPacket<68>;
using QuestCommandEnableMonsterSkillsPacket = TypedPacket<69>;
using MonsterUseControllerPacket = TypedPacket<70>;
using GameBalanceUpdatePacket = TypedPacket<71>;

} // namespace GAME
