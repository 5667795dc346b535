// Portals and gravestones of the rules, the respawn and teleport activities
// they start, and the network region loaders they route state messages to.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Creatures/FixedItemGravestone.h"
#include "Game/Creatures/FixedItemTeleport.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderLocal.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderServer.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderServerPlayer.h"
#include "Game/Creatures/RespawnActivities.h"
#include "Game/Creatures/TeleportActivities.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineInboundInterface.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/GameRecordWriter.h"
#include "Support/RecordingConnectionManager.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// Applies every call here, and keeps what the rules told joining players.
class JoinerRecorder : public GameEngineInboundInterface
{
public:
    // Keeps the owner, id and recipient, then forwards the unchanged arguments so that the base
    // class still applies the call. The coords and tag are not kept, so a test that needs the tag
    // reads it from the rules' own entry.
    void CreateFixedItemTeleport(const WorldCoords& coords, uint32_t owner, uint32_t objectId,
                                 const std::string& tag, uint32_t recipient) override
    {
        portals.push_back({owner, objectId, recipient});
        GameEngineInboundInterface::CreateFixedItemTeleport(coords, owner, objectId, tag, recipient);
    }
    void CreateGravestone(const WorldCoords& coords, uint32_t owner, uint32_t objectId) override
    {
        // A gravestone call has no recipient, so 0 fills that field and one Call type serves both
        // lists.
        graves.push_back({owner, objectId, 0});
        GameEngineInboundInterface::CreateGravestone(coords, owner, objectId);
    }
    struct Call
    {
        uint32_t owner, objectId, recipient;
        // The defaulted comparison lets EXPECT_EQ compare whole vectors, which checks the order of
        // the calls as well as their fields.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> portals;
    std::vector<Call> graves;
};

// Reads the type from the header at the front of the packet. Deserialize gets a bare pointer and
// no length, so the vector must hold at least a complete header.
int PacketType(const std::vector<uint8_t>& bytes)
{
    NetPacketHeader header;
    header.Deserialize(bytes.data());
    return static_cast<int>(header.type);
}

} // namespace

// Sets up an initialized engine with a recording connection manager, the records that name the
// portal and gravestone classes, and three regions: two loaded and one not. Tests start in the
// single-player role with no main player, and call MakeMainPlayer or BeClient when they need more.
class GameEnginePortalsTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the next line already uses its engine. If mounting
        // the records fails, the assertion leaves SetUp early with rules and builder still null;
        // the test body is then skipped, but TearDown still runs and copes with the empty
        // pointers.
        InitializedEngineFixture::SetUp();
        RecordingConnectionManager::Install(*engine);
        records.Record(GameEngine::kPortalRecord, {{"Class", std::string("FixedItemTeleport")}});
        records.Record(GameEngine::kGravestoneRecord, {{"Class", std::string("FixedItemGravestone")}});
        ASSERT_TRUE(records.Mount());
        rules = std::make_unique<GameEngine>();
        // Code that reaches the rules through the global finds this fixture's object. The global
        // does not own it, so TearDown has to clear it before the object is destroyed.
        gGameEngine = rules.get();
        builder = std::make_unique<WorldBuilder>(world());
        WorldBuilder& build = *builder;
        here = build.Loaded("here", IntVec3(0, 0, 0));
        there = build.Loaded("there", IntVec3(200, 0, 0));
        away = build.Unloaded("away", IntVec3(-200, 0, 0));
    }
    void TearDown() override
    {
        // The activities go first, while the rules still exist: clearing them releases the mouse
        // lock and takes their loaders off the rules' list, so both steps need a live GameEngine.
        ActivityManager::Destroy();
        gGameEngine = nullptr;
        rules.reset();
        DestroyAllObjects();
        InitializedEngineFixture::TearDown();
    }

    // Creates a player, puts it in the "here" region and only then names it in the rules, so the
    // main player is in the world from the start. Returns null if creating or placing it fails,
    // which is why callers assert on the result before they use it.
    Player* MakeMainPlayer(const Vec3& position)
    {
        auto* player = static_cast<Player*>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
        if (player == nullptr || !world().AddEntity(player, At(here, position), true))
            return nullptr;
        rules->SetPlayer(player);
        return player;
    }
    static WorldCoords At(Region* region, const Vec3& position)
    {
        return WorldCoords(region, Coords::FromOrigin(position));
    }
    World& world() { return *engine->GetWorld(); }
    // The engine and the rules each keep a role of their own, so both are switched together.
    // Entries, objects and activities made earlier in the single-player role stay, and tests rely
    // on that to compare the two roles.
    void BeClient()
    {
        engine->SetAsNetworkClient();
        rules->SetAsNetworkClient();
    }
    // Collects the packet types in sending order and then runs the connection's send step, which
    // empties the queue. Each call therefore reports only what was sent since the last one. With
    // no recording connection active the result is empty.
    std::vector<int> TakeSentTypes()
    {
        std::vector<int> types;
        if (RecordingConnectionManager* connection = RecordingConnectionManager::Active(*engine)) {
            for (const auto& bytes : connection->GetOutgoingPackets())
                types.push_back(PacketType(bytes));
            connection->Update(0);
        }
        return types;
    }
    // Answers under party 5, the number the portal question carries in its dialog. The response is
    // only queued here; the Update that follows lets the rules act on it, so callers can check the
    // outcome right after this returns.
    void AnswerPortalQuestion(bool yes)
    {
        rules->GetDialogManager().AddResponse({5, yes});
        rules->Update(10);
    }

    GameRecordWriter records;
    std::unique_ptr<GameEngine> rules;
    std::unique_ptr<WorldBuilder> builder;
    Region* here = nullptr;
    Region* there = nullptr;
    Region* away = nullptr;
};

TEST_F(GameEnginePortalsTest, ASecondPortalIsAskedForAndMadeOnlyOnYes)
{
    rules->CreateFixedItemTeleport();
    EXPECT_TRUE(rules->GetTeleportInfoList().empty()) << "no main player, no portal";
    Player* player = MakeMainPlayer(Vec3(5, 0, 5));
    ASSERT_NE(player, nullptr);

    rules->CreateFixedItemTeleport();
    ASSERT_EQ(rules->GetTeleportInfoList().size(), 1u) << "the first portal opens at once";
    const uint32_t first = rules->GetTeleportInfoList()[0].objectId;
    EXPECT_NE(ObjectManager::Get()->GetObject<FixedItemTeleport>(first), nullptr) << "placed by the single player";
    EXPECT_TRUE(rules->MainPlayerHasPersonalTeleport());

    // The player already has a portal, so the first of these calls opens the question instead of a
    // portal. The second arrives while that question is open and must not add another dialog.
    rules->CreateFixedItemTeleport();
    rules->CreateFixedItemTeleport();
    ASSERT_EQ(rules->GetDialogManager().GetNumDialog(), 1) << "a request waiting for its answer ignores another";
    EXPECT_EQ(rules->GetDialogManager().PeekTopDialog().party, 5);
    EXPECT_TRUE(rules->IsWaitingOnTeleportConfirm());
    AnswerPortalQuestion(false);
    EXPECT_FALSE(rules->IsWaitingOnTeleportConfirm());
    ASSERT_EQ(rules->GetTeleportInfoList().size(), 1u);
    EXPECT_EQ(rules->GetTeleportInfoList()[0].objectId, first) << "no makes nothing";

    // Empties the dialog queue left from the declined question, so the next request starts afresh.
    rules->GetDialogManager().Clear();
    rules->CreateFixedItemTeleport();
    AnswerPortalQuestion(true);
    ASSERT_EQ(rules->GetTeleportInfoList().size(), 1u);
    EXPECT_NE(rules->GetTeleportInfoList()[0].objectId, first) << "yes replaces the portal";
    EXPECT_EQ(rules->GetTeleportInfoList()[0].owner, player->GetObjectId());
}

TEST_F(GameEnginePortalsTest, ObjectsArePlacedOnlyByTheAuthorityInALoadedLevelAndEntriesStillReachJoiners)
{
    // The net hooks take the object id from the caller instead of making one, so the ids are
    // reserved first. That lets the test look up the placed objects and compare the entries by
    // exact id.
    const uint32_t portalId = ObjectManager::Get()->CreateObjectID();
    const uint32_t graveId = ObjectManager::Get()->CreateObjectID();
    rules->CreateFixedItemTeleportNetHook(At(here, Vec3(1, 0, 1)), 7, portalId, "tagVale");
    rules->CreateGravestoneNetHook(At(here, Vec3(2, 0, 2)), 7, graveId);
    EXPECT_NE(ObjectManager::Get()->GetObject<FixedItemTeleport>(portalId), nullptr);
    auto* grave = ObjectManager::Get()->GetObject<FixedItemGravestone>(graveId);
    ASSERT_NE(grave, nullptr);
    EXPECT_EQ(grave->GetOwner(), 7u);
    EXPECT_TRUE(grave->IsInWorld());

    // An unloaded level: the entries are kept, nothing is made.
    const uint32_t farPortal = ObjectManager::Get()->CreateObjectID();
    rules->CreateFixedItemTeleportNetHook(At(away, Vec3(1, 0, 1)), 8, farPortal, "tagCave");
    // Looks for the base type Object, so the check would also catch an object of another class
    // made under this id.
    EXPECT_EQ(ObjectManager::Get()->GetObject<Object>(farPortal), nullptr);
    // A client records only.
    BeClient();
    const uint32_t clientGrave = ObjectManager::Get()->CreateObjectID();
    rules->CreateGravestoneNetHook(At(here, Vec3(3, 0, 3)), 9, clientGrave);
    EXPECT_EQ(ObjectManager::Get()->GetObject<Object>(clientGrave), nullptr);
    EXPECT_TRUE(rules->ValidateGravestone(clientGrave));

    JoinerRecorder joiner;
    // Puts the recorder in place of the rules' own interface, so the two sends below end up in its
    // lists. The portal send names recipient 42; the gravestone send names nobody, hence the 0 in
    // the expected entries.
    GameEngineTestPeer::SetNetworkInterface(*rules, &joiner);
    rules->SendFixedItemTeleports(42);
    rules->SendFixedItemGravestones();
    // Both portals are reported, including owner 8's in the unloaded level, for which no object
    // exists. The gravestones likewise include the one recorded as a client. Both lists come out
    // in the order the entries were made.
    EXPECT_EQ(joiner.portals, (std::vector<JoinerRecorder::Call>{{7, portalId, 42}, {8, farPortal, 42}}));
    EXPECT_EQ(joiner.graves, (std::vector<JoinerRecorder::Call>{{7, graveId, 0}, {9, clientGrave, 0}}));
    ASSERT_NE(rules->GetTeleportInfo(farPortal), nullptr);
    EXPECT_EQ(rules->GetTeleportInfo(farPortal)->sectorTag, "tagCave");
    EXPECT_TRUE(rules->ValidateArtifactPortal(portalId));
    // Removal goes by owner, not by object id: 7 and 9 are the owners given to the hooks above.
    rules->RemovePortalsFor(7);
    EXPECT_FALSE(rules->HasFixedItemTeleport(7));
    rules->RemoveGravestoneFor(9);
    EXPECT_FALSE(rules->ValidateGravestone(clientGrave));
}

// The authority places a portal or gravestone under the id its entry names: a request under
// an id that another object holds changes nothing, so the entry never names that object and
// no new object stands in the world under an id that finds another.
TEST_F(GameEnginePortalsTest, TheAuthorityTakesNoPortalOrGravestoneUnderAnIdInUse)
{
    const uint32_t portalId = ObjectManager::Get()->CreateObjectID();
    const uint32_t graveId = ObjectManager::Get()->CreateObjectID();
    rules->CreateFixedItemTeleportNetHook(At(here, Vec3(1, 0, 1)), 7, portalId, "tagVale");
    rules->CreateGravestoneNetHook(At(here, Vec3(2, 0, 2)), 7, graveId);
    Player* player = MakeMainPlayer(Vec3(5, 0, 5));
    ASSERT_NE(player, nullptr);
    // The player's own id serves as the id in use, so a wrongly accepted request would show up as
    // an entry that names the player.
    const uint32_t taken = player->GetObjectId();
    std::vector<Entity*> before;
    world().GetEntities(before, EntityListAll);

    rules->CreateFixedItemTeleportNetHook(At(here, Vec3(3, 0, 3)), 7, taken, "tagCave");
    rules->CreateGravestoneNetHook(At(here, Vec3(4, 0, 4)), 7, taken);
    std::vector<Entity*> after;
    world().GetEntities(after, EntityListAll);
    EXPECT_EQ(after.size(), before.size()) << "nothing placed";
    EXPECT_EQ(ObjectManager::Get()->GetObject(taken), player);
    // Owner 7 already has a portal, and a new one would normally replace it. The refusal must
    // therefore come before the old entry is dropped, or the owner would be left with none.
    ASSERT_EQ(rules->GetTeleportInfoList().size(), 1u);
    EXPECT_EQ(rules->GetTeleportInfoList()[0].objectId, portalId) << "the owner's portal stands";
    EXPECT_TRUE(rules->ValidateGravestone(graveId));
    EXPECT_FALSE(rules->ValidateGravestone(taken));

    // A client only records what the server tells it, whose object may be here already.
    BeClient();
    rules->CreateGravestoneNetHook(At(here, Vec3(4, 0, 4)), 9, taken);
    EXPECT_TRUE(rules->ValidateGravestone(taken));
}

TEST_F(GameEnginePortalsTest, TheMainPlayersGravestoneReplacesItsOldOne)
{
    EXPECT_EQ(rules->GetMainPlayersGraveData(), nullptr);
    Player* player = MakeMainPlayer(Vec3(4, 0, 4));
    ASSERT_NE(player, nullptr);
    // Called twice on purpose: the second gravestone has the same owner, so it takes the place of
    // the first and the list stays at one entry.
    rules->CreateGravestone();
    rules->CreateGravestone();
    ASSERT_EQ(rules->GetGravestoneList().size(), 1u);
    const GameEngine::GraveInfo* grave = rules->GetMainPlayersGraveData();
    ASSERT_NE(grave, nullptr);
    EXPECT_EQ(grave->owner, player->GetObjectId());
    EXPECT_EQ(grave->coords.GetRegion(), here);
}

TEST_F(GameEnginePortalsTest, RespawnAndTeleportActivitiesFollowTheRoleAndThePlayer)
{
    Player* player = MakeMainPlayer(Vec3(0, 0, 0));
    ASSERT_NE(player, nullptr);
    const uint32_t me = player->GetObjectId();
    // An id that differs from the main player's is enough to stand for a remote player; no object
    // is created for it.
    const uint32_t other = me + 1;
    ActivityManager& activities = ActivityManager::Get();

    // The role and the player together pick the activity class. The local player's respawn starts
    // immediately and can be found by the returned id, while the remote player's waits in the
    // pending list.
    const uint32_t respawn = rules->StartRespawnForLocalPlayer(WorldVec3(there, Vec3(1, 0, 1)));
    EXPECT_NE(dynamic_cast<RespawnLocalServerActivity*>(activities.GetActivity(respawn)), nullptr)
        << "running at once";
    EXPECT_TRUE(rules->IsDeathLoaderActive(respawn));
    rules->CtoS_StartServerRespawnInbound(other, WorldVec3(there, Vec3(1, 0, 1)));
    ASSERT_EQ(activities.GetPendingActivities().size(), 1u);
    EXPECT_NE(dynamic_cast<RespawnNonLocalServerActivity*>(activities.GetPendingActivities()[0]), nullptr);

    rules->InstallTeleportActivity(me, 210, 0, 5);
    rules->InstallTeleportActivity(other, 210, 0, 5);
    EXPECT_EQ(TakeSentTypes(), std::vector<int>{}) << "a single player sends nothing";
    BeClient();
    const uint32_t clientRespawn = rules->StartRespawnForLocalPlayer(WorldVec3(there, Vec3(1, 0, 1)));
    EXPECT_NE(dynamic_cast<RespawnLocalClientActivity*>(activities.GetActivity(clientRespawn)), nullptr);
    rules->CtoS_StartServerRespawnInbound(other, WorldVec3(there, Vec3(1, 0, 1)));
    rules->InstallTeleportActivity(me, 210, 0, 5);
    rules->InstallTeleportActivity(other, 210, 0, 5);
    // Type 53 comes from starting the respawn and 51 from a teleport. Two teleports were installed
    // but only one 51 is expected, so a client does not send a request for each of them.
    EXPECT_EQ(TakeSentTypes(), (std::vector<int>{53, 51})) << "the server is asked to load and to teleport";

    const auto& pending = activities.GetPendingActivities();
    // The five are, in order, the remote respawn and two teleports from the single-player part,
    // then two teleports from the client part. The client's own respawn is not among them because
    // it already runs, and the one for the remote player was never made.
    ASSERT_EQ(pending.size(), 5u) << "a client never starts a remote player's respawn";
    EXPECT_NE(dynamic_cast<TeleportLocalServerActivity*>(pending[1]), nullptr);
    EXPECT_NE(dynamic_cast<TeleportNonLocalServerActivity*>(pending[2]), nullptr);
    EXPECT_NE(dynamic_cast<TeleportLocalClientActivity*>(pending[3]), nullptr);
    EXPECT_NE(dynamic_cast<TeleportNonLocalClientActivity*>(pending[4]), nullptr);
    EXPECT_TRUE(rules->IsMouseLocked()) << "the main player's teleports hold the mouse";
    // The mouse lock and the loaders belong to the activities, so clearing the manager must undo
    // both without any further call to the rules.
    activities.Clear();
    EXPECT_FALSE(rules->IsMouseLocked());
    EXPECT_EQ(rules->GetNumNRLoaderEntries(), 0u) << "loaders go with their activities";
}

TEST_F(GameEnginePortalsTest, ATeleportMovesThePlayerIntoTheRegionOfTheTarget)
{
    Player* player = MakeMainPlayer(Vec3(0, 0, 0));
    ASSERT_NE(player, nullptr);
    // The target is given in world positions. Region "there" starts at x = 200, so 212 becomes 12
    // within it, while z = -7 stays as it is because the region's origin has z = 0.
    rules->InitiatePlayerTeleport(212, 0, -7);
    rules->InitiatePlayerTeleport(5000, 0, 0); // in no region: refused
    // Dissolve, fade, loading and dissolve back take a little over six seconds.
    for (int frame = 0; frame < 200 && ActivityManager::Get().GetNumActivities() + ActivityManager::Get().GetPendingActivities().size() > 0; ++frame)
        ActivityManager::Get().Update(50);
    // The loop gives up after 200 steps of 50 ms, ten seconds in all. A teleport that never ends
    // therefore fails here instead of hanging the test.
    EXPECT_EQ(ActivityManager::Get().GetNumActivities(), 0u);
    const WorldCoords coords = player->GetCoords();
    EXPECT_EQ(coords.GetRegion(), there);
    EXPECT_FLOAT_EQ(coords.GetOrigin().GetRegionPosition().x, 12.0f);
    EXPECT_FLOAT_EQ(coords.GetOrigin().GetRegionPosition().z, -7.0f);
    EXPECT_FALSE(rules->IsMouseLocked());
}

TEST_F(GameEnginePortalsTest, TryJumpMovesTheMainPlayerToALoadedEntity)
{
    WorldBlock* block = builder->Block(there, Vec3(3, 0, 4));
    rules->TryJump(static_cast<int>(block->GetObjectId())); // no player: nothing
    Player* player = MakeMainPlayer(Vec3(0, 0, 0));
    ASSERT_NE(player, nullptr);
    // No object has the id -1, so the player must stay where it is. The next call uses the block's
    // id and lands at the block's place, x = 3 in "there".
    rules->TryJump(-1);
    EXPECT_EQ(player->GetCoords().GetRegion(), here);
    rules->TryJump(static_cast<int>(block->GetObjectId()));
    EXPECT_EQ(player->GetCoords().GetRegion(), there);
    EXPECT_FLOAT_EQ(player->GetCoords().GetOrigin().GetRegionPosition().x, 3.0f);
}

TEST_F(GameEnginePortalsTest, LoadersAreFoundByPlayerAndLeaveTheListWhenDeleted)
{
    rules->CtoS_HandleNRLoaderStateChangeInbound(5, NRLoaderStateDone); // no loader: ignored
    NetworkRegionLoaderBase* loader = rules->CreateNetworkLoader(5, WorldVec3(there, Vec3(0, 0, 0)));
    ASSERT_NE(dynamic_cast<NetworkRegionLoaderServer*>(loader), nullptr) << "the authority's loader";
    // The loader is listed twice, once by its own Initialize and once by CreateNetworkLoader.
    // Destroying it must remove both entries, which the count of 0 further down confirms.
    EXPECT_EQ(rules->GetNumNRLoaderEntries(), 2u) << "registered by Initialize and again";
    EXPECT_EQ(rules->FindNRLoader(5), loader);
    EXPECT_EQ(rules->FindNRLoader(6), nullptr);

    // Counts how often the loader reports that its regions are loaded. The loader is handed the
    // address of this local object, which stays alive until after the loader is destroyed below.
    struct Counter : NetworkRegionLoaderCallback
    {
        int calls = 0;
        void OnRegionsLoaded() override { ++calls; }
    } counter;
    static_cast<NetworkRegionLoaderServer*>(loader)->AddCallback(&counter);
    for (int frame = 0; frame < 5; ++frame)
        loader->Update(10);
    EXPECT_EQ(loader->GetLocalState(), NRLoaderStateLoading) << "waits for the client";
    EXPECT_FALSE(loader->IsDone());
    EXPECT_EQ(counter.calls, 0);
    // The client's report is what the loader was waiting for. Five updates did not finish it, but
    // two more are enough once the remote state is done.
    rules->CtoS_HandleNRLoaderStateChangeInbound(5, NRLoaderStateDone);
    EXPECT_EQ(loader->GetRemoteState(), NRLoaderStateDone) << "the state reached it once";
    loader->Update(10);
    loader->Update(10);
    EXPECT_TRUE(loader->IsDone());
    EXPECT_EQ(counter.calls, 1) << "the callbacks run once";

    rules->DestroyNetworkLoader(loader);
    rules->DestroyNetworkLoader(nullptr);
    EXPECT_EQ(rules->GetNumNRLoaderEntries(), 0u);
    EXPECT_EQ(rules->FindNRLoader(5), nullptr);

    // The main player's own loader on the authority loads here and tells the clients.
    Player* player = MakeMainPlayer(Vec3(0, 0, 0));
    ASSERT_NE(player, nullptr);
    // The test owns this loader and deletes it at the end of its body. That happens before
    // TearDown destroys the rules, so the list the loader has to leave still exists.
    std::unique_ptr<NetworkRegionLoaderBase> own(
        rules->CreateNetworkLoaderInbound(player->GetObjectId(), WorldVec3(there, Vec3(0, 0, 0))));
    ASSERT_NE(dynamic_cast<NetworkRegionLoaderServerPlayer*>(own.get()), nullptr);
    // No client state is passed in here, unlike for the loader above: this one has to finish from
    // its own loading within five updates.
    for (int frame = 0; frame < 5 && !own->IsDone(); ++frame)
        own->Update(10);
    EXPECT_TRUE(own->IsDone()) << "its own loading is enough";
}

} // namespace GAME
