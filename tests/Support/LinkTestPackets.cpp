/*
 * Gives transport tests a packet with a body of any length, and a factory that turns type numbers
 * into empty packet objects. The packet's two serialising methods must keep the same field order,
 * number and then payload, or what one side writes the other reads wrongly.
 */
#include "Support/LinkTestPackets.h"

#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"

namespace GAME {

NumberedTestPacket::NumberedTestPacket() : NetPacket(kType) {}

unsigned NumberedTestPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    out.Add(&number);
    out.Add(&payload);
    return out.Done();
}

void NumberedTestPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    // Drops what an earlier read left, so Remove starts from an empty payload.
    payload.clear();
    in.Remove(&number);
    in.Remove(&payload);
}

NetPacket* LinkTestPacketCreator::Create(PACKET_TYPE type)
{
    // Switching on the plain integer lets unlisted numbers, such as 14, reach the default and give
    // null.
    switch (static_cast<int>(type))
    {
    case 2: return new ServerConnectRequestPacket;
    case 3: return new ServerConnectAckPacket;
    case 4: return new ServerConnectRejectPacket;
    case 5: return new ConnectionVerifyPacket;
    case 6: return new ClientReadyPacket;
    case 7: return new DisconnectClientPacket;
    case 8: return new HeartbeatPacket;
    case 9: return new HeartbeatResponsePacket;
    case 10: return new ClientDisconnectPacket;
    case 11: return new RemoveClientPacket;
    case 12: return new RequestResendPacket;
    case 13: return new LinkControlAckPacket;
    case 15: return new FragmentPacket;
    case 40: return new NumberedTestPacket;
    default: return nullptr;
    }
}

} // namespace GAME
