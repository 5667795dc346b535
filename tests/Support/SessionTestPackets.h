#pragma once

#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetworkPacketCreatorBase.h"

namespace GAME {

// A data packet of the header alone, of any type (the game's spawn
// confirmation, type 34, by default).
class HeaderOnlyDataPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kSpawnCompleteType = static_cast<PACKET_TYPE>(34);

    explicit HeaderOnlyDataPacket(PACKET_TYPE type = kSpawnCompleteType);
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
};

// Makes every packet the connection managers and their handshakes speak:
// the engine's control packets (0-15), the server announcement (149), the
// transport tests' numbered data packet (40) and the spawn confirmation (34).
class SessionPacketCreator : public NetworkPacketCreatorBase
{
public:
    NetPacket* Create(PACKET_TYPE type) override;
};

} // namespace GAME
