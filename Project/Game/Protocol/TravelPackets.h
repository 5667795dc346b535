#pragma once

#include "Engine/Net/TypedPacket.h"

namespace GAME {

// World objects and travel: portals, gravestones, teleports, region loading around a target, respawns.
// Each type is a class of its own; its contents come with the rules that send it.
using CreateItemTeleportPacket = TypedPacket<47>;
using DestroyItemTeleportPacket = TypedPacket<48>;
using CreateGravestonePacket = TypedPacket<49>;
using DestroyGravestonePacket = TypedPacket<50>;
using StartTeleportPacket = TypedPacket<51>;
using NRLoaderStatePacket = TypedPacket<52>;
using StartServerRespawnPacket = TypedPacket<53>;

} // namespace GAME
