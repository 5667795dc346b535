// The session packets with contents (chat, entity removal, client removal): the first byte
// chooses the packet, the rest is a received packet (header and payload). A packet either
// reads whole or keeps nothing, and what it keeps fits the bytes it came in.
#include <memory>

#include "Engine/Net/ChatPacket.h"
#include "Engine/Net/LinkPackets.h"
#include "Engine/Net/RemoveEntityPacket.h"
#include "FuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const uint8_t choice = input.Byte() % 3;
    const size_t length = input.RestSize();
    const int received = static_cast<int>(length);
    switch (choice) {
    case 0: {
        ChatPacket chat;
        chat.CopyInbound(input.Rest(), received);
        FUZZ_CHECK((chat.playerName.size() + chat.message.size()) * 2 + chat.recipients.size() * 4 <= length);
        break;
    }
    case 1: {
        RemoveEntityPacket removal;
        removal.entityIds = {7u};
        removal.CopyInbound(input.Rest(), received);
        FUZZ_CHECK(!removal.entityIds.empty() && removal.entityIds[0] == 7u);
        FUZZ_CHECK((removal.entityIds.size() - 1) * 4 <= length);
        break;
    }
    default: {
        RemoveClientPacket leave;
        leave.CopyInbound(input.Rest(), received);
        FUZZ_CHECK(leave.clientHostId == 0 || length >= 20);
        break;
    }
    }
    return 0;
}
