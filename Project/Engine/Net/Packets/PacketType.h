#pragma once

#include <cstdint>
#include <string>

namespace GAME {

// The id of a packet's class on the wire (0-149); only the low 8 bits travel in the header.
// The ids and their texts are listed in GetPacketTypeAsText; packet classes name their own
// id when they construct their base.
enum PACKET_TYPE : int32_t
{
    PACKET_TYPE_FIRST = 0,
    PACKET_TYPE_LAST = 149,
};

// Which link states a packet may cross.
enum PACKET_CLASS : int32_t
{
    // Game packets: only over an established link.
    PACKET_CLASS_DATA = 1,
    // Link set-up packets: also while the link is still being set up.
    PACKET_CLASS_CONTROL = 2,
};

// The readable name of a packet type; "Unknown Packet Type" for ids without one.
std::string GetPacketTypeAsText(PACKET_TYPE type);

} // namespace GAME
