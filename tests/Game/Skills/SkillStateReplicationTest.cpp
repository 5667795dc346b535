/*
 * Checks which skill commands a machine accepts from the network, judged by the host that sent
 * them. The fixture mounts a few records, loads one region and installs a packet creator and a
 * replay controller on the engine. Each test builds a hero with one learned skill, turns a command
 * into packet bytes and delivers them as if a given host had sent them. The verdict is read from
 * the results the controller gathers, so that list is cleared before each delivery.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Support/ConnectionManagerTestPeer.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/ConfigCmdDoubles.h"
#include "Support/Game/SkillRecords.h"
#include "Support/GameRecordWriter.h"
#include "Support/PacketBytes.h"
#include "Support/RecordingConnectionManager.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// The hero is the player of host 1.
constexpr uint32_t kHero = 0x10000005u;

// A server receiving a skill's state changes over the links of its hosts.
class SkillStateReplicationTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside the base SetUp only returns from that function, so it is
        // checked here to keep the rest from running on a half-built engine.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        records.Record("Records/Levels/Hero.dbr", {{"lifeIncrement", 7}});
        records.Record("Records/Creatures/Hero.dbr",
                       {{"Class", std::string("Player")}, {"levelFileName", std::string("Records/Levels/Hero.dbr")}});
        skills.Skill("Records/Skills/Bolt.dbr", "Skill", {{"skillMaxLevel", 10}});
        ASSERT_TRUE(records.Mount());
        // The world that was current is kept so that TearDown can put it back, because the test's
        // own world is a member and goes away with the fixture.
        previousWorld = World::GetCurrent();
        World::SetCurrent(&world);
        region = build.Loaded("here", IntVec3(0, 0, 0));
        engine->SetNetPacketCreator(&creator);
        engine->SetNetworkController(&controller);
    }
    void TearDown() override
    {
        engine->SetAsNetworkStub();
        // The controller and the creator are members of the fixture, so the engine has to drop its
        // pointers to them before they are destroyed.
        engine->SetNetworkController(nullptr);
        engine->SetNetPacketCreator(nullptr);
        // The world is unloaded and the objects are destroyed while it is still the current one;
        // only then does the earlier world return.
        world.Unload();
        DestroyAllObjects();
        World::SetCurrent(previousWorld);
        InitializedEngineFixture::TearDown();
    }

    // Takes ownership of the command, so callers pass a fresh one. It travels as the bytes of its
    // packet, so the receiving side sees only what was serialized. A failed assertion here leaves
    // only this function; the callers' check for exactly one result then stops the test.
    void Deliver(ActorConfigCommand* command, int senderHost)
    {
        std::unique_ptr<ActorConfigCommand> owned(command);
        std::unique_ptr<NetPacket> packet(command->GetNetPacket());
        ASSERT_NE(packet, nullptr);
        const std::vector<uint8_t> bytes = BytesOf(*packet);
        ASSERT_TRUE(ConnectionManagerTestPeer::Deliver(*engine->GetNetworkConnectionManager(), bytes.data(),
                                                       static_cast<uint32_t>(bytes.size()), senderHost));
    }

    GameRecordWriter records;
    // Refers to records, as build below refers to world, so each has to be declared after the
    // member it uses.
    SkillRecords skills{records};
    World* previousWorld = nullptr;
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
    ConfigCmdPacketCreator creator;
    ConfigCmdReplayController controller;
};

TEST_F(SkillStateReplicationTest, OnlyTheControllingHostChangesASkillsLevel)
{
    engine->SetAsNetworkServer();
    auto* hero = ObjectManager::Get()->CreateObjectFromFile<Character>("Records/Creatures/Hero.dbr", kHero);
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(world.AddEntity(hero, WorldCoords(region, Coords::FromOrigin(Vec3(1, 0, 1))), true));
    Skill* bolt = ObjectManager::Get()->CreateObjectFromFile<Skill>("Records/Skills/Bolt.dbr");
    ASSERT_NE(bolt, nullptr);
    hero->GetSkillManager().AddSkillId(bolt->GetObjectId());
    // Starts the skill at level 2, so a refused command shows as 2 and an applied one as 5, both
    // below the record's maximum of 10.
    bolt->ReceiveStateUpdate(SkillState(2, true), true);
    const uint32_t reference = hero->GetSkillReferenceNumber(bolt->GetObjectId());

    // The rows share one skill, so the refused ones come first: once host 1 has set level 5, a
    // refusal could no longer show as 2.
    const struct
    {
        int host;
        ReceivedCommandResult result;
        int level;
    } cases[] = {
        {2, ReceivedCommandResult::Refused, 2},
        {0, ReceivedCommandResult::Refused, 2},
        {1, ReceivedCommandResult::Applied, 5},
    };
    for (const auto& c : cases) {
        controller.results.clear();
        Deliver(new SkillStateUpdateConfigCmd(hero->GetObjectId(), reference, SkillState(5, true)), c.host);
        ASSERT_EQ(controller.results.size(), 1u);
        EXPECT_EQ(controller.results[0], c.result) << "host " << c.host;
        EXPECT_EQ(bolt->GetSkillLevel(), c.level) << "host " << c.host;
    }
}

// A launch names the ids every machine creates its objects under: they must
// be free and of the host that decides for the caster, or the launch is
// dropped before it runs.
TEST_F(SkillStateReplicationTest, ALaunchIsTakenOnlyUnderFreeIdsOfTheDecidingHost)
{
    auto* hero = ObjectManager::Get()->CreateObjectFromFile<Character>("Records/Creatures/Hero.dbr", kHero);
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(world.AddEntity(hero, WorldCoords(region, Coords::FromOrigin(Vec3(1, 0, 1))), true));
    Skill* bolt = ObjectManager::Get()->CreateObjectFromFile<Skill>("Records/Skills/Bolt.dbr");
    ASSERT_NE(bolt, nullptr);
    hero->GetSkillManager().AddSkillId(bolt->GetObjectId());
    const uint32_t reference = hero->GetSkillReferenceNumber(bolt->GetObjectId());
    const WorldCoords at(region, Coords::FromOrigin(Vec3(1, 0, 1)));
    const WorldVec3 point(region, Vec3(5, 0, 1));
    // The three ids share the low part 0x100 and differ in the leading hex digit, which tells the
    // hosts apart: 1 as in kHero, 2 for another host, 0 for the server.
    constexpr uint32_t kOwnFree = 0x10000100u;
    constexpr uint32_t kOtherHost = 0x20000100u;
    constexpr uint32_t kServers = 0x00000100u;

    const struct
    {
        // On a client the ids are held against the hero's host and not against the sender: host 0
        // may name 0x10000104 but not 0x00000100.
        bool server;
        int host;
        // One bad id refuses the whole launch, even when the first is good. Rows that expect a
        // nonzero id to be applied use ids no earlier row has named, as an applied launch may have
        // taken its own.
        std::vector<uint32_t> ids;
        ReceivedCommandResult result;
    } cases[] = {
        {true, 1, {kOwnFree}, ReceivedCommandResult::Applied},
        {true, 1, {kHero}, ReceivedCommandResult::Refused},     // taken
        {true, 1, {kOtherHost}, ReceivedCommandResult::Refused}, // not the sender's to make
        {true, 1, {kServers}, ReceivedCommandResult::Refused},
        {true, 1, {0}, ReceivedCommandResult::Applied},          // creates nothing
        {true, 1, {kOwnFree + 1, kOtherHost}, ReceivedCommandResult::Refused},
        {true, 1, {kOwnFree + 2, kOwnFree + 3}, ReceivedCommandResult::Applied},
        {false, 0, {kOwnFree + 4}, ReceivedCommandResult::Applied}, // the hero's host made it
        {false, 0, {kServers}, ReceivedCommandResult::Refused},
        {false, 0, {kHero}, ReceivedCommandResult::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server ? "server" : "client") + " from host " + std::to_string(c.host) +
                     ", first id " + std::to_string(c.ids[0]));
        if (c.server)
            engine->SetAsNetworkServer();
        else
            engine->SetAsNetworkClient();
        controller.results.clear();
        // A single id goes out as a projectile launch and a pair as a spawn, whose two coordinates
        // match the two ids.
        if (c.ids.size() == 1)
            Deliver(new CreateProjectileConfigCmd(kHero, reference, 0, at, 0, point, c.ids[0], 3, 1), c.host);
        else
            Deliver(new SpawnObjectConfigCmd(kHero, reference, at, 0, {at, at}, c.ids, 3), c.host);
        ASSERT_EQ(controller.results.size(), 1u);
        EXPECT_EQ(controller.results[0], c.result);
    }
}

} // namespace
} // namespace GAME
