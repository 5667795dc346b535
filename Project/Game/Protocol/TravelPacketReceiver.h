#pragma once

#include "Engine/Net/Packets/PacketType.h"

namespace GAME {

class NetPacket;

// Portals, gravestones, teleports, loader states, respawns (47 to 53) and pet bonuses (72, 73).
inline bool IsTravelPacketType(PACKET_TYPE type)
{
    const int id = static_cast<int>(type);
    return (id >= 47 && id <= 53) || id == 72 || id == 73;
}

// Applies the portal, gravestone, teleport, region-loader, respawn and pet
// bonus messages that arrive over a link. Who sent a message is the link's
// host (the packet's sender host), never an id inside the packet: the server
// acts only for the players of the sending host and touches only their
// portals, gravestones and pet bonuses, and takes a new portal or gravestone
// only under an id that carries the sending host and is in use nowhere; a
// client takes them from the server alone.
class TravelPacketReceiver
{
public:
    // False when the packet is none of these, came short, or its sender may
    // not ask for it; nothing is applied then.
    static bool Receive(NetPacket& packet);
};

} // namespace GAME
