#pragma once

namespace GAME {

// The packet router of a network role: it turns the commands and actions
// that must reach other machines into packets for the role's connection
// manager. The engine object creates one per role at initialisation.
class NetworkShim
{
public:
    virtual ~NetworkShim() = default;

    NetworkShim(const NetworkShim&) = delete;
    NetworkShim& operator=(const NetworkShim&) = delete;

    // Per-packet-type statistics on or off.
    void SetNetworkStats(bool enable) { networkStats = enable; }
    bool GetNetworkStats() const { return networkStats; }
    // Writes the per-packet-type statistics to a file; false when it cannot
    // be written. No packets are counted until the transport exists.
    virtual bool DumpPacketStatsToFile(const char* path);

protected:
    NetworkShim() = default;

private:
    bool networkStats = false;
};

} // namespace GAME
