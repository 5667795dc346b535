#pragma once

#include "Engine/Net/NetPacket.h"
#include "Engine/Net/TypedPacket.h"

namespace GAME {

// The transport's and the session's own packets. They may cross a link that is still being
// set up; the transport fills in their contents.
using ClientServerQueryPacket = TypedPacket<0, PACKET_CLASS_CONTROL>;
using ServerConnectRequestPacket = TypedPacket<2, PACKET_CLASS_CONTROL>;
using ServerConnectAckPacket = TypedPacket<3, PACKET_CLASS_CONTROL>;
using ServerConnectRejectPacket = TypedPacket<4, PACKET_CLASS_CONTROL>;
using ConnectionVerifyPacket = TypedPacket<5, PACKET_CLASS_CONTROL>;
using ClientReadyPacket = TypedPacket<6, PACKET_CLASS_CONTROL>;
using DisconnectClientPacket = TypedPacket<7, PACKET_CLASS_CONTROL>;
using HeartbeatPacket = TypedPacket<8, PACKET_CLASS_CONTROL>;
using HeartbeatResponsePacket = TypedPacket<9, PACKET_CLASS_CONTROL>;
using ClientDisconnectPacket = TypedPacket<10, PACKET_CLASS_CONTROL>;
using RequestResendPacket = TypedPacket<12, PACKET_CLASS_CONTROL>;
using LinkControlAckPacket = TypedPacket<13, PACKET_CLASS_CONTROL>;
using LinkMTUTestPacket = TypedPacket<14, PACKET_CLASS_CONTROL>;
using FragmentPacket = TypedPacket<15, PACKET_CLASS_CONTROL>;
using ServerAnnouncePacket = TypedPacket<149, PACKET_CLASS_CONTROL>;

// The server tells the remaining hosts that a client left: that client's host id.
class RemoveClientPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(11);

    RemoveClientPacket();
    ~RemoveClientPacket() override;

    unsigned PrepareOutBuffer() override;
    // A packet that comes short keeps host id 0.
    void CopyInbound(const unsigned char* data, int length) override;

    unsigned clientHostId = 0;
};

} // namespace GAME
