// Portal, gravestone, teleport, loader-state, respawn and pet bonus messages
// as they arrive: the layout the rules send, and who may ask for what.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderBase.h"
#include "Game/Items/PetBonus.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/TravelPacketReceiver.h"
#include "Game/Protocol/TravelPackets.h"
#include "Game/Rules/GameEngine.h"
#include "Support/WorldBuilder.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/RecordingConnectionManager.h"
#include "Writers/ArzWriter.h"

namespace GAME {
namespace {

// Players of network hosts 1 and 2 (the top four bits of their ids).
constexpr uint32_t kHost1Player = 0x10000005;
constexpr uint32_t kHost2Player = 0x20000007;
// Record names travel as indexes into the database's string table, so they are written in
// its normal form.
constexpr const char* kBonusRecord = "records\\pets\\wolfbonus.dbr";
// Present in the database but of another class, so refusing it tests the class check and not a
// failed lookup.
constexpr const char* kOtherRecord = "records\\items\\sword.dbr";

} // namespace

// Sends each message through its own wire form and hands the result to the receiver, with a
// GameEngine installed as the global one. A test chooses its role with BeServer or BeClient; with
// neither called, the engine stays in single-player mode, which one test relies on.
class TravelPacketReceiverTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        // The engine's own database: the packets name records by its string table.
        ArzWriter writer;
        // The database is written before Initialize so that the engine starts with both records
        // and their names in its string table. The cost of 3 is read back later to show that the
        // real record was loaded.
        writer.AddRecord(kBonusRecord, ArzRecord(writer).Strings("Class", {"PetBonus"}).Ints("petBonusCost", {3}));
        writer.AddRecord(kOtherRecord, ArzRecord(writer).Strings("Class", {"WeaponMelee"}));
        WriteData("database.arz", writer.Build());
        ASSERT_NO_FATAL_FAILURE(Initialize());
        RecordingConnectionManager::Install(*engine);
        rules = std::make_unique<GameEngine>();
        // The global only points at the engine; the unique_ptr owns it.
        gGameEngine = rules.get();
    }
    void TearDown() override
    {
        // Pending activities go first, while the rules still exist. The global pointer is cleared
        // before the rules are destroyed, so it never points at a dead object, and the base engine
        // goes last.
        ActivityManager::Destroy();
        gGameEngine = nullptr;
        rules.reset();
        DestroyAllObjects();
        EngineFixture::TearDown();
    }

    // A teleport or respawn goes only to a point inside a region: the world gets one around
    // x = 200, and the respawn packet a target in it.
    Region* Vale()
    {
        // Built on first use and then reused, so tests without a destination do not load a region.
        // Calling it twice in a test gives the same region.
        if (vale == nullptr)
            vale = WorldBuilder(*engine->GetWorld()).Loaded("vale", IntVec3(200, 0, 0));
        return vale;
    }
    Region* vale = nullptr;

    // The role is held twice, by the engine and by the rules, so both have to be switched
    // together.
    void BeServer()
    {
        engine->SetAsNetworkServer();
        rules->SetAsNetworkServer();
    }
    void BeClient()
    {
        engine->SetAsNetworkClient();
        rules->SetAsNetworkClient();
    }

    // The packet as it leaves, read back as it arrives over the host's link.
    template <class Packet>
    bool Deliver(Packet& sent, int host, int cut = 0)
    {
        // PrepareOutBuffer has to run before the buffer is read, as it fills the buffer and
        // returns its length. A positive cut drops that many bytes from the end to imitate a
        // truncated packet. The result is the receiver's verdict, not whether anything changed.
        const unsigned size = sent.PrepareOutBuffer();
        Packet received;
        received.CopyInbound(reinterpret_cast<const unsigned char*>(sent.GetOutBuffer()),
                             static_cast<int>(size) - cut);
        // The sender comes from the link and not from the bytes, which lets the receiver compare
        // it with the ids the packet claims. Tests pass 0 for the server and -1 for no link.
        received.SetSenderHostID(host);
        return TravelPacketReceiver::Receive(received);
    }

    // The bytes the rules sent last, read as a Packet.
    template <class Packet>
    std::unique_ptr<Packet> LastSent()
    {
        // Returns null when nothing has been sent, so callers assert on the result before using
        // it. Only the newest packet is looked at.
        RecordingConnectionManager* connection = RecordingConnectionManager::Active(*engine);
        if (connection == nullptr || connection->GetOutgoingPackets().empty())
            return nullptr;
        // Copied, not referenced, because the connection is updated before the bytes are parsed.
        const std::vector<uint8_t> bytes = connection->GetOutgoingPackets().back();
        connection->Update(0);
        auto packet = std::make_unique<Packet>();
        packet->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
        return packet;
    }

    // A queued activity is the visible effect of an accepted teleport or respawn, so this count
    // shows whether a refused one left a trace.
    size_t Pending() const { return ActivityManager::Get().GetPendingActivities().size(); }

    std::unique_ptr<GameEngine> rules;
};

// Checks both ends of the layout against each other: the rules write each message, and the packet
// classes must read back the same values.
TEST_F(TravelPacketReceiverTest, ThePacketsReadWhatTheRulesSend)
{
    BeServer();
    rules->CreateFixedItemTeleport(WorldCoords(), kHost1Player, 77, "tagVale", 0);
    auto portal = LastSent<CreateItemTeleportPacket>();
    ASSERT_NE(portal, nullptr);
    EXPECT_TRUE(portal->IsComplete());
    EXPECT_EQ(portal->ownerId, kHost1Player);
    EXPECT_EQ(portal->objectId, 77u);
    EXPECT_EQ(portal->sectorTag, "tagVale");

    rules->StoC_StartTeleportOutbound(kHost1Player, -12, 3, 400);
    auto teleport = LastSent<StartTeleportPacket>();
    ASSERT_NE(teleport, nullptr);
    // The rules take whole numbers here and the packet carries floats; the negative x checks that
    // the sign survives.
    EXPECT_EQ(std::vector<float>({teleport->x, teleport->y, teleport->z}), std::vector<float>({-12.0f, 3.0f, 400.0f}));
    rules->StoC_HandleNRLoaderStateChangeOutbound(kHost1Player, NRLoaderStateLoading);
    auto state = LastSent<NRLoaderStatePacket>();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->playerId, kHost1Player);
    // Fixes the number that travels for the loading state, not just its name.
    EXPECT_EQ(state->state, 1);

    rules->EnableGameEngine();
    rules->InstallPetBonus(kHost2Player, kBonusRecord, 4);
    auto bonus = LastSent<SetPetBonusPacket>();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->ownerId, kHost2Player);
    EXPECT_EQ(bonus->bonusName, kBonusRecord);
    EXPECT_EQ(bonus->level, 4u);
}

// Host 1 is the sender in all but the case with no link, and the claimed player decides the
// outcome.
TEST_F(TravelPacketReceiverTest, TheServerActsOnlyForThePlayersOfTheSendingHost)
{
    BeServer();
    struct Case
    {
        const char* what;
        std::function<bool()> deliver;
        bool accepted;
    };
    StartTeleportPacket teleport;
    // Inside the region that Vale places at x = 200; an accepted teleport needs a region at its
    // target.
    teleport.x = 210.0f;
    StartServerRespawnPacket respawn;
    ASSERT_NE(Vale(), nullptr);
    // The offset is relative to the region, unlike the teleport's coordinates above.
    respawn.location = WorldVec3(Vale(), Vec3(1, 0, 1));
    CreateItemTeleportPacket portal;
    portal.objectId = 0x10000900;
    CreateGravestonePacket grave;
    grave.objectId = 0x10000901;
    // The packets are captured by reference and reused, so each case sets its player id just
    // before delivery. The refused portal and gravestone come before the accepted ones with the
    // same object id, which shows that a refusal does not use up the id.
    const Case cases[] = {
        {"own teleport", [&] { teleport.playerId = kHost1Player; return Deliver(teleport, 1); }, true},
        {"another host's teleport", [&] { teleport.playerId = kHost2Player; return Deliver(teleport, 1); }, false},
        {"teleport over no link", [&] { teleport.playerId = kHost1Player; return Deliver(teleport, -1); }, false},
        {"cut teleport", [&] { teleport.playerId = kHost1Player; return Deliver(teleport, 1, 2); }, false},
        {"own respawn", [&] { respawn.playerId = kHost1Player; return Deliver(respawn, 1); }, true},
        {"another host's respawn", [&] { respawn.playerId = kHost2Player; return Deliver(respawn, 1); }, false},
        {"another host's portal", [&] { portal.ownerId = kHost2Player; return Deliver(portal, 1); }, false},
        {"own portal", [&] { portal.ownerId = kHost1Player; return Deliver(portal, 1); }, true},
        {"another host's gravestone", [&] { grave.ownerId = kHost2Player; return Deliver(grave, 1); }, false},
        {"own gravestone", [&] { grave.ownerId = kHost1Player; return Deliver(grave, 1); }, true},
    };
    // A running total: 1 after the first teleport, 2 after the respawn, and still 2 through the
    // portal and gravestone cases, which queue nothing.
    size_t activities = 0;
    for (const Case& test : cases) {
        EXPECT_EQ(test.deliver(), test.accepted) << test.what;
        // The kind of message is read from the case's description, so a new teleport or respawn
        // case must have that word in its name and the other kinds must not.
        if (std::string(test.what).find("teleport") != std::string::npos
            || std::string(test.what).find("respawn") != std::string::npos)
            activities += test.accepted ? 1 : 0;
        EXPECT_EQ(Pending(), activities) << test.what;
    }
    ASSERT_EQ(rules->GetTeleportInfoList().size(), 1u);
    EXPECT_EQ(rules->GetTeleportInfoList()[0].owner, kHost1Player);
    EXPECT_EQ(rules->GetGraveOwner(0x10000901), kHost1Player);
}

// A client's new portal or gravestone comes under an id from its own counter:
// the server refuses one that carries another host or that something holds.
TEST_F(TravelPacketReceiverTest, TheServerTakesANewPortalOrGravestoneOnlyUnderAFreshIdOfTheSender)
{
    BeServer();
    // This and the next two calls occupy three ids of host 1: one by a plain object, one by a
    // portal and one by a gravestone.
    Object* held = ObjectManager::Get()->CreateObjectFromClassName("Object", 0x10000700);
    ASSERT_NE(held, nullptr);
    rules->CreateFixedItemTeleportNetHook(WorldCoords(), kHost1Player, 0x10000701, "a");
    rules->CreateGravestoneNetHook(WorldCoords(), kHost1Player, 0x10000702);
    struct Case
    {
        const char* what;
        uint32_t objectId;
    };
    // The owner is right in every case, so only the object id can cause the refusal. The top four
    // bits give the host: 0 in 0x00000703 is the server and 2 in 0x20000703 is another host.
    const Case refused[] = {
        {"no id", 0},
        {"the server's id", 0x00000703},
        {"another host's id", 0x20000703},
        {"an object's id", 0x10000700},
        {"a portal's id", 0x10000701},
        {"a gravestone's id", 0x10000702},
    };
    // Each id is tried for both kinds, so a portal cannot take a gravestone's id, nor the other
    // way round.
    for (const Case& c : refused) {
        CreateItemTeleportPacket portal;
        portal.ownerId = kHost1Player;
        portal.objectId = c.objectId;
        EXPECT_FALSE(Deliver(portal, 1)) << c.what;
        CreateGravestonePacket grave;
        grave.ownerId = kHost1Player;
        grave.objectId = c.objectId;
        EXPECT_FALSE(Deliver(grave, 1)) << c.what;
    }
    ASSERT_EQ(rules->GetTeleportInfoList().size(), 1u);
    EXPECT_EQ(rules->GetTeleportInfoList()[0].objectId, 0x10000701u) << "the owner's portal stands";
    EXPECT_EQ(rules->GetGraveOwner(0x10000702), kHost1Player);

    // The same ids from the server reach a client, whose portals the server numbers.
    BeClient();
    // An id and an owner that the server would refuse from host 1 are accepted here, because the
    // sender is host 0 and the receiver is now a client.
    CreateItemTeleportPacket fromServer;
    fromServer.ownerId = kHost2Player;
    fromServer.objectId = 0x00000703;
    EXPECT_TRUE(Deliver(fromServer, 0));
}

// The ids 100, 200 and 300 have no host in their top bits, so the right to remove must come from
// the owner stored with the entry.
TEST_F(TravelPacketReceiverTest, RemovalsFromAClientTouchOnlyThatHostsEntries)
{
    BeServer();
    rules->CreateFixedItemTeleportNetHook(WorldCoords(), kHost1Player, 100, "a");
    rules->CreateFixedItemTeleportNetHook(WorldCoords(), kHost2Player, 200, "b");
    rules->CreateGravestoneNetHook(WorldCoords(), kHost2Player, 300);

    DestroyItemTeleportPacket byOther;
    // The field can hold a player's id as well as a portal's; both forms must be refused when they
    // lead to another host's entry.
    byOther.objectId = kHost2Player;
    EXPECT_FALSE(Deliver(byOther, 1)) << "host 1 names host 2's player";
    byOther.objectId = 200;
    EXPECT_FALSE(Deliver(byOther, 1)) << "host 1 names host 2's portal";
    DestroyGravestonePacket grave;
    grave.objectId = 300;
    EXPECT_FALSE(Deliver(grave, 1));
    EXPECT_EQ(rules->GetTeleportInfoList().size(), 2u);
    EXPECT_TRUE(rules->ValidateGravestone(300));

    DestroyItemTeleportPacket own;
    // Naming the player removes that player's portal, number 100, and leaves host 2's in place.
    own.objectId = kHost1Player;
    EXPECT_TRUE(Deliver(own, 1));
    ASSERT_EQ(rules->GetTeleportInfoList().size(), 1u);
    EXPECT_EQ(rules->GetTeleportInfoList()[0].owner, kHost2Player);
    // The same packet that was refused from host 1; only the sending link has changed.
    EXPECT_TRUE(Deliver(grave, 2));
    EXPECT_FALSE(rules->ValidateGravestone(300));
}

// A refused message must leave the loader in its idle state, and an accepted one must set the
// state it carries.
TEST_F(TravelPacketReceiverTest, LoaderStatesReachOnlyTheSendersOwnLoader)
{
    BeServer();
    NetworkRegionLoaderBase loader; // keeps what it is told
    loader.Initialize(WorldVec3(), kHost2Player);
    NRLoaderStatePacket state;
    state.playerId = kHost2Player;
    state.state = NRLoaderStateDone;
    EXPECT_FALSE(Deliver(state, 1));
    EXPECT_EQ(loader.GetRemoteState(), NRLoaderStateIdle);
    // Sent by the rightful host, so that only the unknown state value can be the reason for
    // refusal.
    state.state = 7;
    EXPECT_FALSE(Deliver(state, 2)) << "no such state";
    state.state = NRLoaderStateLoading;
    EXPECT_TRUE(Deliver(state, 2));
    EXPECT_EQ(loader.GetRemoteState(), NRLoaderStateLoading);
    state.playerId = kHost1Player;
    // Accepted means that the sender had the right to ask, not that a loader was found.
    EXPECT_TRUE(Deliver(state, 1)) << "a player without a loader: nothing happens";
}

TEST_F(TravelPacketReceiverTest, APeersPetBonusNeedsAPetBonusRecordAndItsOwnPlayer)
{
    BeServer();
    SetPetBonusPacket bonus;
    bonus.level = 2;
    struct Case
    {
        const char* what;
        uint32_t owner;
        const char* record;
        int host;
        bool accepted;
    };
    // The accepted case is last and the list is checked for exactly one entry afterwards, which
    // proves that none of the refused ones was installed.
    const Case cases[] = {
        {"another host's owner", kHost2Player, kBonusRecord, 1, false},
        {"not a pet bonus record", kHost1Player, kOtherRecord, 1, false},
        {"no such record", kHost1Player, "records\\pets\\missing.dbr", 1, false},
        {"no record", kHost1Player, "", 1, false},
        {"its own bonus", kHost1Player, kBonusRecord, 1, true},
    };
    for (const Case& test : cases) {
        bonus.ownerId = test.owner;
        bonus.bonusName = test.record;
        EXPECT_EQ(Deliver(bonus, test.host), test.accepted) << test.what;
    }
    ASSERT_EQ(rules->GetPetBonusList().size(), 1u);
    EXPECT_EQ(rules->GetPetBonusList().front().owner, kHost1Player);
    // The 3 comes from the record written in SetUp, so the bonus was really loaded by the name in
    // the packet.
    EXPECT_EQ(rules->GetPetBonusList().front().bonus->GetPetBonusCost(), 3);

    // Repeats the owner, record and level of the installed bonus, so the first delivery can fail
    // only because it comes from host 2.
    RemovePetBonusPacket removal;
    removal.ownerId = kHost1Player;
    removal.bonusName = kBonusRecord;
    removal.level = 2;
    EXPECT_FALSE(Deliver(removal, 2));
    EXPECT_EQ(rules->GetPetBonusList().size(), 1u);
    EXPECT_TRUE(Deliver(removal, 1));
    EXPECT_TRUE(rules->GetPetBonusList().empty());
}

TEST_F(TravelPacketReceiverTest, AClientTakesThemFromTheServerAlone)
{
    // The region must exist before the teleport that is meant to succeed; otherwise its target
    // would lie nowhere.
    ASSERT_NE(Vale(), nullptr);
    StartTeleportPacket teleport;
    teleport.playerId = kHost2Player;
    teleport.x = 210.0f;
    EXPECT_FALSE(Deliver(teleport, 0)) << "a single player receives nothing";
    BeClient();
    // Host 2 is refused even for its own player: on a client the sender has to be host 0, whoever
    // the packet names.
    EXPECT_FALSE(Deliver(teleport, 2));
    EXPECT_TRUE(Deliver(teleport, 0));
    // Three deliveries but one activity, so the two refusals queued nothing.
    EXPECT_EQ(Pending(), 1u);
    StartServerRespawnPacket respawn;
    respawn.playerId = kHost2Player;
    // The right sender does not help here, since this message only travels from a client to the
    // server.
    EXPECT_FALSE(Deliver(respawn, 0)) << "the server's request, never a client's";
    SetPetBonusPacket bonus;
    bonus.ownerId = kHost2Player;
    bonus.bonusName = kBonusRecord;
    EXPECT_TRUE(Deliver(bonus, 0)) << "the server passes on every player's bonus";
    EXPECT_EQ(rules->GetPetBonusList().size(), 1u);
}

} // namespace GAME
