#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Engine/Net/NetworkLinkStats.h"
#include "Engine/Net/Packets/PacketType.h"

namespace GAME {

class ActorConfigCommand;
class CharacterAction;
class NetPacket;

// The packet router of a network role: it turns the commands and actions
// that must reach other machines into packets for the current connection
// manager. The engine object creates one per role at initialisation.
class NetworkShim
{
public:
    virtual ~NetworkShim() = default;

    NetworkShim(const NetworkShim&) = delete;
    NetworkShim& operator=(const NetworkShim&) = delete;

    // Sends the packet that the action gives (none: nothing) to the server and
    // deletes the packet; the action stays with its owner.
    virtual void SendCharacterAction(CharacterAction* action);
    // The same for a command that supports the network; a command that does
    // not is left alone. The roles that send also delete the command.
    virtual void SendConfigCommand(ActorConfigCommand* command);

    // Per-packet-type statistics on or off.
    void SetNetworkStats(bool enable) { networkStats = enable; }
    bool GetNetworkStats() const { return networkStats; }
    // Writes the current connection manager's link statistics, then the
    // packets counted so far, per object and packet type, with their peak
    // rates, as comma-separated lines; false when the file cannot be written.
    virtual bool DumpPacketStatsToFile(const char* path);

protected:
    NetworkShim() = default;

    // Counts one packet of that type for the object.
    void LogCharacterPacket(unsigned objectId, PACKET_TYPE type, const std::string& typeText);

private:
    struct PacketStats
    {
        std::string parentName;
        std::string typeText;
        // The peak rates over bursts of 5, 10, 50 and 100 packets.
        NetworkRateCounter rates[4] = {NetworkRateCounter(5), NetworkRateCounter(10), NetworkRateCounter(50),
                                       NetworkRateCounter(100)};
        uint32_t total = 0;
    };

    // Hands the packet to the current connection manager, counts it and
    // deletes it.
    void SendAndDelete(NetPacket* packet, unsigned parentId);

    std::map<unsigned, std::map<PACKET_TYPE, PacketStats>> packetStats;
    bool networkStats = false;
};

} // namespace GAME
