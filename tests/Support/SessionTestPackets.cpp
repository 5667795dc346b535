/*
 * Supplies the packets a session test needs, turning a type number into a new packet object.
 * Control packets and the announcement use the engine's own classes, and the spawn confirmation is
 * a packet that carries no body.
 */
#include "Support/SessionTestPackets.h"

#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Net/Packets/ServerAnnouncePacket.h"
#include "Support/LinkTestPackets.h"

namespace GAME {

HeaderOnlyDataPacket::HeaderOnlyDataPacket(PACKET_TYPE type) : NetPacket(type) {}

unsigned HeaderOnlyDataPacket::PrepareOutBuffer()
{
    // Nothing is written between opening the buffer and Done, which keeps the packet to its
    // header.
    NetPacketOutBuffer out(this);
    return out.Done();
}

void HeaderOnlyDataPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
}

NetPacket* SessionPacketCreator::Create(PACKET_TYPE type)
{
    switch (static_cast<int>(type))
    {
    case 0: return new ClientServerQueryPacket;
    case 2: return new ServerConnectRequestPacket;
    case 3: return new ServerConnectAckPacket;
    case 4: return new ServerConnectRejectPacket;
    case 5: return new ConnectionVerifyPacket;
    case 6: return new ClientReadyPacket;
    case 7: return new DisconnectClientPacket;
    case 10: return new ClientDisconnectPacket;
    case 11: return new RemoveClientPacket;
    case 14: return new LinkMTUTestPacket;
    case 34: return new HeaderOnlyDataPacket;
    case 149: return new ServerAnnouncePacket;
    // A type without a case above is left to the transport tests' creator, made just for this
    // call.
    default: return LinkTestPacketCreator().Create(type);
    }
}

} // namespace GAME
