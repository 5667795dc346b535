#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>

#include "Engine/Framework/GameInfo.h"
#include "Engine/Net/Packets/NetPacket.h"

namespace GAME {

// A server answers a query for servers: its game, its address, whether it wants a password
// (never the password itself) and the query's timestamp, returned unchanged so that the
// client can take the ping from it.
//
// The game goes as: game name and mod name (wide), level name (raw), players, maximum
// players, the address, elapsed time, difficulty, player level, level range (u32 each), the
// player-versus-player, auto-party and has-password flags, then a u32 count of player records
// (name, class tag, is male, class level, tunic texture, language, cinematic tag, then a u32
// count of attached items, each a string index and a u32), then the timestamp.
class ServerAnnouncePacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(149);

    ServerAnnouncePacket();
    ~ServerAnnouncePacket() override;

    // Writes the has-password flag from the game's password.
    unsigned PrepareOutBuffer() override;
    // Sets what arrived into `gameInfo` and adds its player records; a packet that comes
    // short, or whose counts do not fit its bytes, keeps nothing (a default game).
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    GameInfo gameInfo;
    in_addr serverAddress{};
    // Set by CopyInbound; the sender's flag comes from the game's password.
    bool hasPassword = false;
    uint32_t timestamp = 0;
};

} // namespace GAME
