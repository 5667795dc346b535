// A team's wire form read from a received packet (header and payload): a cut form leaves the
// team as it was; a whole one gives a major below 4 and a one-byte minor when the flag says so.
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "FuzzSupport.h"
#include "Game/Rules/Team.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NetPacketHeader header;
    NetPacketInBuffer in(&header, data, static_cast<int>(size));
    const bool headerRead = in.IsValid();
    Team team(1, 77);
    team.RemoveFromPacket(in);
    if (!in.IsValid()) {
        FUZZ_CHECK(team == Team(1, 77));
        return 0;
    }
    FUZZ_CHECK(headerRead);
    FUZZ_CHECK(team.GetTeamMajor() < 4);
    const uint8_t flags = data[NetPacketHeader::Size()];
    if ((flags & 8u) != 0)
        FUZZ_CHECK(team.GetTeamMinor() < 256);
    return 0;
}
