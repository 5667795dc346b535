#pragma once

#include <cstdint>
#include <string>

namespace GAME {

class NetPacketInBuffer;
class NetPacketOutBuffer;

// The side a character is on (major) and its faction within the side (minor).
// Majors: 0 friendly to all but the hostile, 1 hostile to all, 2 human, 3 monster.
class Team
{
public:
    Team() = default;
    Team(uint32_t major, uint32_t minor) { Set(major, minor); }

    void Set(uint32_t major, uint32_t minor);
    uint32_t GetTeamMajor() const { return major; }
    uint32_t GetTeamMinor() const { return minor; }
    bool IsInitialized() const { return initialized; }

    bool IsFoe(const Team& other) const;
    bool IsFriend(const Team& other) const;

    // From the names records use; a name that matches nothing changes nothing.
    void ConvertFromHistoricalTeam(const std::string& majorName, const std::string& minorName);

    // One flag byte (bits 0-1 the major, bit 2 initialised, bit 3 a one-byte
    // minor), then the minor in one or four bytes.
    void AddToPacket(NetPacketOutBuffer& buffer) const;
    // A cut form leaves the buffer invalid and the team unchanged.
    void RemoveFromPacket(NetPacketInBuffer& buffer);

    bool operator==(const Team& other) const = default;

private:
    uint32_t major = 0;
    uint32_t minor = 0;
    bool initialized = false;
};

} // namespace GAME
