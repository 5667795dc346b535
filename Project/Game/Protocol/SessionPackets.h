#pragma once

#include "Engine/Net/TypedPacket.h"

namespace GAME {

// Session and player messages: joining, the player lists, positions, spawns and their acknowledgements, inspection.
// Each type is a class of its own; its contents come with the rules that send it.
using QuestMessagePacket = TypedPacket<17>;
using FrustumUpdatePacket = TypedPacket<20>;
using AllPlayersHeartbeatPacket = TypedPacket<21>;
using SinglePlayerHeartbeatPacket = TypedPacket<22>;
using AllPlayersBasicInfoPacket = TypedPacket<23>;
using SinglePlayerBasicInfoPacket = TypedPacket<24>;
using WorldInitPacket = TypedPacket<25>;
using RemoteMessagePacket = TypedPacket<26>;
using RemoteWMessagePacket = TypedPacket<27>;
using PlayerPositionUpdatePacket = TypedPacket<28>;
using PartyRequestResponsePacket = TypedPacket<29>;
using SpawnPlayerPacket = TypedPacket<30>;
using CreateItemPacket = TypedPacket<32>;
using CreateEntityPacket = TypedPacket<33>;
using ServerSpawnCompletePacket = TypedPacket<34>;
using AckEntityPacket = TypedPacket<35>;
using NackEntityPacket = TypedPacket<36>;
using WarpEntityPacket = TypedPacket<37>;
using ExperienceNotificationPacket = TypedPacket<38>;
using InspectHelperPacket = TypedPacket<39>;
using InspectRequestPacket = TypedPacket<40>;

} // namespace GAME
