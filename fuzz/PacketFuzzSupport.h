#pragma once

// Shared by the packet targets: the world and record database that received packets read
// positions and record names against, set up once per process, and the engine's packet
// classes by type id, as the program's packet factory makes them.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Net/Packets/CharacterActionPacket.h"
#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Packets/NetworkPacketCreatorBase.h"
#include "Engine/Net/Packets/RemoveEntityPacket.h"
#include "Engine/Net/Packets/ServerAnnouncePacket.h"
#include "Engine/Net/Packets/SpawnActorPacket.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Writers/ArzWriter.h"

namespace GAME::Fuzz {

// A current world of four regions 1000 units apart, and a database whose string table names
// a plain object, a record of a class nobody registered, and an item.
inline void SetUpPacketWorld()
{
    class DatabaseHooks : public ObjectManagerHooks
    {
    public:
        DatabaseArchive* GetDatabaseArchive() override { return &archive; }
        DatabaseArchive archive;
    };

    static bool done = [] {
        static World world;
        for (int i = 0; i < 4; ++i)
            world.AddRegion("region" + std::to_string(i), IntVec3(i * 1000, 0, 0),
                            ABBox(Vec3(), Vec3(500.0f, 500.0f, 500.0f)), RegionId());
        World::SetCurrent(&world);
        static DatabaseHooks hooks;
        ArzWriter writer;
        writer.AddRecord("records\\plain.dbr", ArzRecord(writer).Strings("Class", {"Object"}));
        writer.AddRecord("records\\unknown.dbr", ArzRecord(writer).Strings("Class", {"NoSuchClass"}));
        writer.AddRecord("records\\items\\sword.dbr", ArzRecord(writer).Ints("value", {1}));
        const std::vector<uint8_t> bytes = writer.Build();
        if (!hooks.archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false))
            std::abort();
        Singleton<ObjectManager>::Get()->SetHooks(&hooks);
        return true;
    }();
    (void)done;
}

// The engine's packet of that type id; null for a type it has no class for.
inline std::unique_ptr<NetPacket> MakeEnginePacket(int type)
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

// MakeEnginePacket as a packet factory, for sockets and links.
class EnginePacketCreator : public NetworkPacketCreatorBase
{
public:
    NetPacket* Create(PACKET_TYPE type) override { return MakeEnginePacket(static_cast<int>(type)).release(); }
};

} // namespace GAME::Fuzz
