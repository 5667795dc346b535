#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Framework/EngineHooks.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Game/Items/Inventory/HeroGearFixture.h"
#include "Main/App/NetworkControllerClient.h"
#include "Main/App/NetworkControllerServer.h"
#include "Main/App/NetworkPacketCreator.h"
#include "Support/Game/RecordingGameUI.h"

namespace GAME {

// Object ids carry their creating host in the top four bits.
constexpr uint32_t HostPlayerId(uint32_t host, uint32_t serial)
{
    return host << 28 | serial;
}

// One packet a machine sent: its type, its destination (-1: the server, or every host), whether
// it went to the server, and its bytes.
struct MachineSend
{
    int type = -1;
    int destination = -1;
    bool toServer = false;
    std::vector<uint8_t> bytes;
};

// Record names travel as indexes of the engine's record database: a database of the given
// names stands in for it while the hooks live.
class NetworkNameHooks : public EngineObjectHooks
{
public:
    NetworkNameHooks(Engine& engine, const std::vector<std::string>& names);
    ~NetworkNameHooks() override;
    DatabaseArchive* GetDatabaseArchive() override { return &archive; }

    DatabaseArchive archive;
    ObjectManagerHooks* previous = nullptr;
    bool loaded = false;
};

// The hero of the gear fixture (its own player controller, equipment and bags) on a machine of
// a networked game: recording connection managers, the program's packet factory and network
// controllers, the rules' real interfaces and a recording in-game interface. One machine plays
// at a time; what it sends is kept until taken, and a server's sends to itself go round its
// loopback as packets of host 0, as its connection manager hands them back.
class NetworkedHeroTest : public HeroGearTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    void BecomeServer();
    void BecomeClient(int localHost);
    // The local player of this machine.
    void SetLocalPlayer(uint32_t id);

    // The packet's bytes received over the link of `sender`.
    void Deliver(NetPacket& packet, int sender);
    void DeliverBytes(const std::vector<uint8_t>& bytes, int sender);
    // Everything sent since the last take, in order.
    std::vector<MachineSend> Take();
    // The server runs its loopback until it sends nothing more to itself: what it sent
    // elsewhere comes back, and `looped` lists the types that went round.
    std::vector<MachineSend> RunServerLoop(std::vector<int>* looped = nullptr);
    // Hands every packet to this machine as though the server had sent it.
    void ReceiveFromServer(const std::vector<MachineSend>& packets);

    // The record names that packets of the test carry (once, after the records are written).
    void UseNetworkNames(const std::vector<std::string>& names);
    // A player of another host that this machine knows of.
    Player* MakeRemotePlayer(uint32_t id);

    template <class T>
    static std::unique_ptr<T> Read(const MachineSend& sent)
    {
        auto packet = std::make_unique<T>();
        packet->CopyInbound(sent.bytes.data(), static_cast<int>(sent.bytes.size()));
        return packet;
    }
    static std::vector<int> TypesOf(const std::vector<MachineSend>& packets);

    NetworkPacketCreator creator;
    NetworkControllerServer server;
    NetworkControllerClient client;
    RecordingGameUI ui;
    std::unique_ptr<NetworkNameHooks> names;
};

} // namespace GAME
