/*
 * Plays one machine of a networked game around the gear fixture's hero, with the server and client
 * controllers both at hand. BecomeServer and BecomeClient switch the machine's role, and Take
 * empties the record of what it sent. RunServerLoop feeds the server's packets to itself back in
 * and returns the others, which ReceiveFromServer can then play to the machine as a client.
 * NetworkNameHooks replaces the record database behind the object manager's hooks for as long as
 * it lives.
 */
#include "NetworkedHeroFixture.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Support/ConnectionManagerTestPeer.h"
#include "Support/RecordingConnectionManager.h"
#include "Writers/ArzWriter.h"

namespace GAME {

// Builds a database in memory with one small record for each name, then installs itself as the
// object manager's hooks. The former hooks are remembered so that the destructor can put them
// back, and so must outlive this object.
NetworkNameHooks::NetworkNameHooks(Engine& engine, const std::vector<std::string>& names) : EngineObjectHooks(engine)
{
    ArzWriter writer;
    for (const std::string& name : names)
        writer.AddRecord(DatabaseArchive::NormalizePath(name), ArzRecord(writer).Ints("value", {1}));
    const std::vector<uint8_t> bytes = writer.Build();
    loaded = archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    previous = &ObjectManager::Get()->GetHooks();
    ObjectManager::Get()->SetHooks(this);
}

NetworkNameHooks::~NetworkNameHooks()
{
    ObjectManager::Get()->SetHooks(previous);
}

void NetworkedHeroTest::UseNetworkNames(const std::vector<std::string>& list)
{
    names = std::make_unique<NetworkNameHooks>(*gEngine, list);
    // The load result is checked here because ASSERT macros return from the function, which a
    // constructor does not allow.
    ASSERT_TRUE(names->loaded);
}

void NetworkedHeroTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(HeroGearTest::SetUp());
    RecordingConnectionManager::Install(*gEngine);
    gEngine->SetNetPacketCreator(&creator);
    rules->SetUI(&ui);
}

void NetworkedHeroTest::TearDown()
{
    // TearDown runs even when SetUp stopped at a fatal failure, so the engine or the rules may be
    // missing.
    if (gEngine != nullptr) {
        gEngine->SetNetworkController(nullptr);
        gEngine->SetNetPacketCreator(nullptr);
        gEngine->SetAsNetworkStub();
    }
    if (rules) {
        rules->SetAsNetworkStub();
        rules->SetUI(nullptr);
    }
    // The hooks refer to the engine, and their destructor calls the object manager, so they have
    // to go before the base fixture takes these down.
    names.reset();
    HeroGearTest::TearDown();
}

void NetworkedHeroTest::BecomeServer()
{
    // Throws away what the old role sent, before the switch can change which recorder is active.
    // Otherwise it could be taken for the new role's traffic.
    Take();
    gEngine->SetAsNetworkServer();
    rules->SetAsNetworkServer();
    RecordingConnectionManager::Active(*gEngine)->SetLocalHostID(0);
    // Both controllers are members of the fixture, so a switch only changes which one the engine
    // points at; each keeps its state for a later switch back.
    gEngine->SetNetworkController(&server);
}

void NetworkedHeroTest::BecomeClient(int localHost)
{
    Take();
    gEngine->SetAsNetworkClient();
    rules->SetAsNetworkClient();
    RecordingConnectionManager::Active(*gEngine)->SetLocalHostID(localHost);
    gEngine->SetNetworkController(&client);
}

void NetworkedHeroTest::SetLocalPlayer(uint32_t id)
{
    rules->GetPlayerManagerClient()->SetMainPlayer(id);
}

void NetworkedHeroTest::Deliver(NetPacket& packet, int sender)
{
    packet.PrepareOutBuffer();
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    DeliverBytes(std::vector<uint8_t>(bytes, bytes + packet.GetOutBufferSize()), sender);
}

void NetworkedHeroTest::DeliverBytes(const std::vector<uint8_t>& bytes, int sender)
{
    ASSERT_TRUE(ConnectionManagerTestPeer::Deliver(*gEngine->GetNetworkConnectionManager(), bytes.data(),
                                                   static_cast<uint32_t>(bytes.size()), sender));
}

std::vector<MachineSend> NetworkedHeroTest::Take()
{
    std::vector<MachineSend> taken;
    RecordingConnectionManager* recording = RecordingConnectionManager::Active(*gEngine);
    // No active recorder reads as nothing sent, so the role switches can call this whatever the
    // role was.
    if (recording == nullptr)
        return taken;
    const auto& packets = recording->GetOutgoingPackets();
    for (size_t i = 0; i < packets.size(); ++i) {
        MachineSend sent;
        // The type is the byte at index 2; a packet too short to have one is kept with type -1.
        sent.type = packets[i].size() > 2 ? packets[i][2] : -1;
        sent.destination = recording->GetOutgoingDestinations()[i];
        sent.toServer = recording->GetOutgoingToServer()[i];
        sent.bytes = packets[i];
        taken.push_back(std::move(sent));
    }
    // The recorder is emptied last, as `packets` refers to its own list until then.
    recording->Update(0);
    return taken;
}

std::vector<MachineSend> NetworkedHeroTest::RunServerLoop(std::vector<int>* looped)
{
    // Each round takes everything sent before delivering any of it, so answers wait for the next
    // round. If the server sends A to itself and B to host 2, round one keeps B and delivers A; an
    // answer C to itself is delivered in round two, and round three finds nothing and stops.
    // Should 32 rounds pass, anything still unsent to the loop stays in the recorder for the next
    // Take.
    std::vector<MachineSend> elsewhere;
    // Bounded: a packet that answers itself for ever is a fault of its own.
    for (int round = 0; round < 32; ++round) {
        std::vector<MachineSend> sent = Take();
        if (sent.empty())
            break;
        for (const MachineSend& packet : sent) {
            if (!packet.toServer) {
                elsewhere.push_back(packet);
                continue;
            }
            // Noted before delivery, so the list follows the order in which packets went round.
            if (looped != nullptr)
                looped->push_back(packet.type);
            DeliverBytes(packet.bytes, 0);
        }
    }
    return elsewhere;
}

void NetworkedHeroTest::ReceiveFromServer(const std::vector<MachineSend>& packets)
{
    for (const MachineSend& packet : packets)
        DeliverBytes(packet.bytes, 0);
}

Player* NetworkedHeroTest::MakeRemotePlayer(uint32_t id)
{
    Mount();
    // The player is created but not placed in a region here, and null is passed on if the creation
    // fails.
    return ObjectManager::Get()->CreateObjectFromFile<Player>(kHero, id);
}

std::vector<int> NetworkedHeroTest::TypesOf(const std::vector<MachineSend>& packets)
{
    std::vector<int> types;
    for (const MachineSend& packet : packets)
        types.push_back(packet.type);
    return types;
}

} // namespace GAME
