// The engine's own packets (link control, chat, entity removal, spawns, character actions,
// server announcements): the header's type byte chooses the class, as a receiving socket's
// does; the bytes are read as that packet, finished, described with and without the byte
// map, and written again. A packet that came short keeps nothing; nothing reads past the
// bytes it was given.
#include <cstdlib>
#include <memory>
#include <string>

#include "Engine/Net/CharacterActionPacket.h"
#include "Engine/Net/ChatPacket.h"
#include "Engine/Net/LinkPackets.h"
#include "Engine/Net/RemoveEntityPacket.h"
#include "Engine/Net/ServerAnnouncePacket.h"
#include "Engine/Net/SpawnActorPacket.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "FuzzSupport.h"
#include "Writers/ArzWriter.h"

using namespace GAME;

namespace {

class DatabaseHooks : public ObjectManagerHooks
{
public:
    DatabaseArchive* GetDatabaseArchive() override { return &archive; }
    DatabaseArchive archive;
};

void SetUpOnce()
{
    static bool done = [] {
        static World world;
        for (int i = 0; i < 3; ++i)
            world.AddRegion("region" + std::to_string(i), IntVec3(i * 1000, 0, 0),
                            ABBox(Vec3(), Vec3(500.0f, 500.0f, 500.0f)), RegionId());
        World::SetCurrent(&world);
        static DatabaseHooks hooks;
        ArzWriter writer;
        writer.AddRecord("records\\plain.dbr", ArzRecord(writer).Strings("Class", {"Object"}));
        writer.AddRecord("records\\items\\sword.dbr", ArzRecord(writer).Ints("value", {1}));
        const std::vector<uint8_t> bytes = writer.Build();
        if (!hooks.archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false))
            std::abort();
        Singleton<ObjectManager>::Get()->SetHooks(&hooks);
        return true;
    }();
    (void)done;
}

std::unique_ptr<NetPacket> MakePacket(int type)
{
    switch (type) {
    case 0: return std::make_unique<ClientServerQueryPacket>();
    case 2: return std::make_unique<ServerConnectRequestPacket>();
    case 3: return std::make_unique<ServerConnectAckPacket>();
    case 4: return std::make_unique<ServerConnectRejectPacket>();
    case 5: return std::make_unique<ConnectionVerifyPacket>();
    case 6: return std::make_unique<ClientReadyPacket>();
    case 7: return std::make_unique<DisconnectClientPacket>();
    case 8: return std::make_unique<HeartbeatPacket>();
    case 9: return std::make_unique<HeartbeatResponsePacket>();
    case 10: return std::make_unique<ClientDisconnectPacket>();
    case 11: return std::make_unique<RemoveClientPacket>();
    case 12: return std::make_unique<RequestResendPacket>();
    case 13: return std::make_unique<LinkControlAckPacket>();
    case 14: return std::make_unique<LinkMTUTestPacket>();
    case 15: return std::make_unique<FragmentPacket>();
    case 18: return std::make_unique<ChatPacket>();
    case 19: return std::make_unique<RemoveEntityPacket>();
    case 31: return std::make_unique<SpawnActorPacket>();
    case 74: return std::make_unique<CharacterActionPacket>();
    case 149: return std::make_unique<ServerAnnouncePacket>();
    default: return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpOnce();
    Fuzz::Input input(data, size);
    // The link it came over: the server (which may relay any host's objects) or a client.
    const int sender = input.Byte() % 3;
    const uint8_t* bytes = input.Rest();
    const size_t length = input.RestSize();
    if (length < 3)
        return 0;
    std::unique_ptr<NetPacket> packet = MakePacket(bytes[2]);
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
