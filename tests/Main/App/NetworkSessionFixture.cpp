/*
 * Sets up a networked game session for tests: an engine over a small record database, one loaded
 * region, and game rules whose inbound interface records its calls. A test picks a role with
 * BecomeClient or BecomeServer, which also installs its controller. Deliver turns a packet into
 * bytes and hands them to the connection manager as received from a given host. The effects are
 * read back through Sent, SentBytes and TakeCalls, and Forget starts a fresh record of what was
 * sent. TearDown undoes the wiring before the base fixture closes the engine.
 */
#include "NetworkSessionFixture.h"

#include "Engine/Core/TimeSystem.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Items/Player.h"
#include "Support/ConnectionManagerTestPeer.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/RecordingConnectionManager.h"
#include "Support/WorldRegions.h"
#include "Writers/ArzWriter.h"

namespace GAME {

void NetworkSessionFixture::SetUp()
{
    // A fatal failure returns only from the function it occurs in, so the macro is needed to stop
    // here too rather than go on without an engine.
    ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
    ArzWriter writer;
    writer.AddRecord(kItemRecord, ArzRecord(writer).Strings("Class", {"Item"}));
    writer.AddRecord(kMonsterRecord, ArzRecord(writer).Strings("Class", {"Monster"}));
    writer.AddRecord(kHeroRecord, ArzRecord(writer).Strings("Class", {"Player"}));
    writer.AddRecord(kPlainRecord, ArzRecord(writer).Strings("Class", {"Object"}));
    writer.AddRecord(kBonusRecord, ArzRecord(writer).Strings("Class", {"PetBonus"}).Ints("petBonusLevel", {1}));
    // A test's own records have to be added before Build, and the database written before
    // Initialize, to be part of the one this engine starts with.
    AddRecords(writer);
    WriteData("database.arz", writer.Build());
    ASSERT_NO_FATAL_FAILURE(Initialize());
    UpdateTime();
    RecordingConnectionManager::Install(*engine);
    engine->SetNetPacketCreator(&creator);
    region = AddLoadedRegion(*engine->GetWorld(), "test.lvl", IntVec3(), ABBox(Vec3(), Vec3(200, 50, 200)));
    gGameEngine = &rules;
    rules.SetUI(&ui);
    // The rules' own interface is parked in ownInbound until TearDown swaps it back. The rules own
    // the recorder meanwhile; `inbound` merely points at it and must not be used after that swap.
    ownInbound = GameEngineTestPeer::SwapInboundInterface(rules, std::make_unique<RecordingInboundInterface>());
    inbound = static_cast<RecordingInboundInterface*>(rules.GetInboundNetworkInterface());
}

void NetworkSessionFixture::TearDown()
{
    // The controller came in by reference and may be a local of the test body, which is gone by
    // now, so the engine lets go of it first.
    engine->SetNetworkController(nullptr);
    engine->SetNetPacketCreator(nullptr);
    rules.SetPlayer(nullptr);
    rules.SetUI(nullptr);
    GameEngineTestPeer::SwapInboundInterface(rules, std::move(ownInbound));
    std::vector<Object*> remaining;
    // The list is a separate vector, so destroying objects does not disturb the loop over it. This
    // happens while the rules and the engine still exist.
    ObjectManager::Get()->GetObjectList(remaining);
    for (Object* object : remaining)
        ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
    gGameEngine = nullptr;
    EngineFixture::TearDown();
}

void NetworkSessionFixture::BecomeClient(NetworkControllerBase& controller, int localHost)
{
    engine->SetAsNetworkClient();
    rules.SetAsNetworkClient();
    // Set after the role change, so the ID goes to the recorder that is active in the new role.
    Recording()->SetLocalHostID(localHost);
    engine->SetNetworkController(&controller);
}

void NetworkSessionFixture::BecomeServer(NetworkControllerBase& controller)
{
    engine->SetAsNetworkServer();
    rules.SetAsNetworkServer();
    // The server is host 0, so an id it creates is the bare serial: HostId(0, 5) is 5, while
    // HostId(1, 5) is 0x10000005.
    Recording()->SetLocalHostID(0);
    engine->SetNetworkController(&controller);
}

void NetworkSessionFixture::Deliver(NetPacket& packet, int sender)
{
    // The buffer and its size are read only after this call has prepared them.
    packet.PrepareOutBuffer();
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    DeliverBytes(std::vector<uint8_t>(bytes, bytes + packet.GetOutBufferSize()), sender);
}

void NetworkSessionFixture::DeliverBytes(const std::vector<uint8_t>& bytes, int sender)
{
    // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for fatal
    // failures itself.
    ASSERT_TRUE(ConnectionManagerTestPeer::Deliver(*engine->GetNetworkConnectionManager(), bytes.data(),
                                                   static_cast<uint32_t>(bytes.size()), sender));
}

RecordingConnectionManager* NetworkSessionFixture::Recording() const
{
    return RecordingConnectionManager::Active(*engine);
}

std::vector<std::pair<int, int>> NetworkSessionFixture::Sent() const
{
    std::vector<std::pair<int, int>> sent;
    const auto& packets = Recording()->GetOutgoingPackets();
    const auto& destinations = Recording()->GetOutgoingDestinations();
    // Packets and destinations are parallel lists. The type is the byte at index 2, so bytes {9,
    // 0, 17} sent to host 2 give (17, 2); a packet of two bytes or fewer gives type -1.
    for (size_t i = 0; i < packets.size(); ++i)
        sent.emplace_back(packets[i].size() > 2 ? packets[i][2] : -1, destinations[i]);
    return sent;
}

std::vector<uint8_t> NetworkSessionFixture::SentBytes(size_t index) const
{
    const auto& packets = Recording()->GetOutgoingPackets();
    // An index past the end gives empty bytes rather than a failure, so tests should check the
    // number sent first.
    return index < packets.size() ? packets[index] : std::vector<uint8_t>();
}

void NetworkSessionFixture::Forget()
{
    Recording()->Update(0);
}

std::vector<std::string> NetworkSessionFixture::TakeCalls()
{
    std::vector<std::string> calls;
    // The swap leaves the recorder's list empty, so each call returns just what came in since the
    // one before.
    calls.swap(inbound->calls);
    return calls;
}

Player* NetworkSessionFixture::MakePlayer(uint32_t id, const Vec3& position)
{
    // Null means that either the creation or the placing in the world failed; callers have to
    // check.
    auto* player = ObjectManager::Get()->CreateObjectFromFile<Player>(kHeroRecord, id);
    if (player == nullptr || !engine->GetWorld()->AddEntity(player, WorldCoords(region, Coords::FromOrigin(position)), true))
        return nullptr;
    // The path position is kept equal to the place in the world, so the player starts out with
    // both in agreement.
    player->SetPathPosition(WorldVec3(region, position));
    return player;
}

Entity* NetworkSessionFixture::MakeEntity(uint32_t id, const Vec3& position)
{
    auto* entity = DynamicCast<Entity>(ObjectManager::Get()->CreateObjectFromClassName("Entity", id));
    if (entity == nullptr || !engine->GetWorld()->AddEntity(entity, WorldCoords(region, Coords::FromOrigin(position)), true))
        return nullptr;
    return entity;
}

void NetworkSessionFixture::Advance(int milliseconds)
{
    // Moving the clock alone is not enough: game time follows when UpdateTime reads it.
    clock.Advance(milliseconds);
    UpdateTime();
}

} // namespace GAME
