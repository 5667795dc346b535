// The engine's own packets (link control, chat, entity removal, spawns, character actions,
// server announcements): the header's type byte chooses the class, as a receiving socket's
// does; the bytes are read as that packet, finished, described with and without the byte
// map, and written again. A packet that came short keeps nothing; nothing reads past the
// bytes it was given.
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "PacketFuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::SetUpPacketWorld();
    Fuzz::Input input(data, size);
    // The link it came over: the server (which may relay any host's objects) or a client.
    const int sender = input.Byte() % 3;
    const uint8_t* bytes = input.Rest();
    const size_t length = input.RestSize();
    if (length < 3)
        return 0;
    std::unique_ptr<NetPacket> packet = Fuzz::MakeEnginePacket(bytes[2]);
    if (packet == nullptr)
        return 0;
    packet->SetSenderHostID(sender);
    packet->CopyInbound(bytes, static_cast<int>(length));
    packet->FinishObjectProcessing();

    // The action packets' base describes nothing of its own.
    const std::string plain = packet->GetPacketDescription(false);
    if (plain != "Description Not Available") {
        FUZZ_CHECK(plain.rfind("0,PacketHeader:", 0) == 0);
        const std::string mapped = packet->GetPacketDescription(true);
        // Five map numbers a line, and at least the header's nine lines.
        const long count = std::strtol(mapped.c_str(), nullptr, 10);
        FUZZ_CHECK(count >= 45 && count % 5 == 0);
    }

    const unsigned written = packet->PrepareOutBuffer();
    FUZZ_CHECK(written >= 16 && written == packet->GetOutBufferSize());
    Singleton<ObjectManager>::Get()->DestroyPendingObjects(0xffffffffu);
    return 0;
}
