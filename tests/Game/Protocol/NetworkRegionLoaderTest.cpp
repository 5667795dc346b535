// Region loaders for a far move, on the demo world: the regions around the target load with the
// engine's region loader on the level-loading thread, and the loaders of the moving player's
// machine and of the server keep step through the loader-state packets they send each other.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/Streaming/LevelLoadingThread.h"
#include "Engine/World/Streaming/RegionLoader.h"
#include "Engine/World/World.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderLocal.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderServer.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderServerPlayer.h"
#include "Game/Creatures/TeleportActivities.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/TravelPacketReceiver.h"
#include "Game/Protocol/TravelPackets.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EngineFixture.h"
#include "Support/RecordingConnectionManager.h"

namespace GAME {
namespace {

const std::string kLoaderDemo = DEMO_DATA_DIR;
// The player of network host 1, and the server's own.
constexpr uint32_t kClientPlayer = 0x10000005;
constexpr uint32_t kServerPlayer = 0x00000009;
// Enough frames for the demo's levels to load, with a millisecond's pause each.
constexpr int kLoaderFrames = 5000;

// Counts its calls.
struct LoaderCallCounter : NetworkRegionLoaderCallback
{
    int calls = 0;
    void OnRegionsLoaded() override { ++calls; }
};

class NetworkRegionLoaderTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::is_directory(kLoaderDemo)) << kLoaderDemo << " is built by the target demo-data";
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kLoaderDemo + "/Database", nullptr, false, false, false));
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kLoaderDemo + "/Resources", nullptr, false, true, false));
        GraphicsEngineSettings settings;
        settings.deviceName = "Null";
        settings.width = 64;
        settings.height = 64;
        settings.forceWindowed = true;
        ASSERT_TRUE(engine->Initialize(nullptr, settings, false, false, &fileSystem, "install"));
        RecordingConnectionManager::Install(*engine);
        server = std::make_unique<GameEngine>();
        client = std::make_unique<GameEngine>();
        gGameEngine = server.get();
        ASSERT_TRUE(engine->GetWorld()->Load("Levels/World/World01.map", true, true));
        ASSERT_EQ(engine->GetWorld()->GetNumRegions(), 2);
        vale = engine->GetWorld()->GetRegion(0);
        east = engine->GetWorld()->GetRegion(1);
        ASSERT_FALSE(east->IsLevelLoaded()) << "nothing loads before it is asked for";
    }

    void TearDown() override
    {
        ActivityManager::Destroy();
        if (engine != nullptr && engine->GetWorld() != nullptr)
            engine->GetWorld()->Unload();
        gGameEngine = nullptr;
        client.reset();
        server.reset();
        EngineFixture::TearDown();
    }

    // The machine whose turn it is: its rules are the game's, its manager the engine's.
    void ActAsServer()
    {
        LetBackgroundLoadsEnd();
        engine->SetAsNetworkServer();
        server->SetAsNetworkServer();
        gGameEngine = server.get();
    }
    void ActAsClient()
    {
        LetBackgroundLoadsEnd();
        engine->SetAsNetworkClient();
        client->SetAsNetworkClient();
        gGameEngine = client.get();
    }
    // The game's rules are one global, read by the levels loading in the
    // background: a program sets it once, and this test, playing both machines
    // in one process, changes it only between loads.
    void LetBackgroundLoadsEnd()
    {
        if (!LevelLoadingThread::HasInstantiated())
            return;
        for (const Region* region : {vale, east})
            if (region != nullptr)
                LevelLoadingThread::Get()->WaitFor(region);
    }

    // The loader states the acting machine sent since the last call, as they arrive.
    std::vector<std::unique_ptr<NRLoaderStatePacket>> TakeSent()
    {
        std::vector<std::unique_ptr<NRLoaderStatePacket>> packets;
        RecordingConnectionManager* manager = RecordingConnectionManager::Active(*engine);
        for (const std::vector<uint8_t>& bytes : manager->GetOutgoingPackets()) {
            auto packet = std::make_unique<NRLoaderStatePacket>();
            packet->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
            if (packet->IsComplete())
                packets.push_back(std::move(packet));
        }
        manager->Update(0);
        return packets;
    }

    // A loader state from that host, as it arrives over its link: through its bytes.
    bool Arrive(uint32_t player, int state, int host)
    {
        NRLoaderStatePacket sent;
        sent.playerId = player;
        sent.state = state;
        const unsigned size = sent.PrepareOutBuffer();
        NRLoaderStatePacket received;
        received.CopyInbound(reinterpret_cast<const unsigned char*>(sent.GetOutBuffer()), static_cast<int>(size));
        received.SetSenderHostID(host);
        return TravelPacketReceiver::Receive(received);
    }

    // The streaming the engine does every frame: levels loaded on the thread are finished here.
    void Pause()
    {
        engine->GetWorld()->PostLoadPass();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The middle of the second region: a view there reaches into the first too.
    WorldVec3 EastTarget() const { return WorldVec3(east, Vec3(64, 0, 64)); }

    Region* vale = nullptr;
    Region* east = nullptr;
    std::unique_ptr<GameEngine> server;
    std::unique_ptr<GameEngine> client;
};

// Both ends of a client's move, each on its own machine's rules, joined only by the loader
// states each sends: the client's loader (its own player) and the server's for that player.
// A teleport holds the server's loader until its callback has placed the player; a respawn's
// runs no callback and is not held.
TEST_F(NetworkRegionLoaderTest, AClientsMoveEndsWhenBothMachinesHaveLoaded)
{
    for (const bool teleport : {true, false}) {
        SCOPED_TRACE(teleport ? "teleport" : "respawn");
        ActAsClient();
        std::unique_ptr<NetworkRegionLoaderBase> mine(client->CreateNetworkLoader(kClientPlayer, EastTarget()));
        auto* local = dynamic_cast<NetworkRegionLoaderLocal*>(mine.get());
        ASSERT_NE(local, nullptr);
        ASSERT_EQ(dynamic_cast<NetworkRegionLoaderServer*>(mine.get()), nullptr) << "a client's own loader";
        ActAsServer();
        std::unique_ptr<NetworkRegionLoaderBase> theirs(server->CreateNetworkLoaderInbound(kClientPlayer, EastTarget()));
        auto* remote = dynamic_cast<NetworkRegionLoaderServer*>(theirs.get());
        ASSERT_NE(remote, nullptr);
        LoaderCallCounter placed;
        if (teleport) {
            remote->AddCallback(&placed);
            remote->Hold();
        }

        // The client's states reach the server only when let through.
        std::vector<std::unique_ptr<NRLoaderStatePacket>> toServer;
        std::vector<int> toClient;
        bool letThrough = false;
        const auto frame = [&] {
            ActAsClient();
            mine->Update(10);
            for (auto& packet : TakeSent())
                toServer.push_back(std::move(packet));
            ActAsServer();
            if (letThrough) {
                for (auto& packet : toServer) {
                    packet->SetSenderHostID(1);
                    EXPECT_TRUE(TravelPacketReceiver::Receive(*packet));
                }
                toServer.clear();
            }
            theirs->Update(10);
            std::vector<std::unique_ptr<NRLoaderStatePacket>> sent = TakeSent();
            ActAsClient();
            for (auto& packet : sent) {
                EXPECT_EQ(packet->playerId, kClientPlayer);
                toClient.push_back(packet->state);
                packet->SetSenderHostID(0);
                EXPECT_TRUE(TravelPacketReceiver::Receive(*packet));
            }
            Pause();
        };

        // Both load; the client is done loading first here, and tells the server so, but the
        // server has heard nothing yet.
        for (int i = 0; i < kLoaderFrames && (mine->GetLocalState() != NRLoaderStateDone ||
                                              !remote->GetRegionLoader()->GetIsDone()); ++i)
            frame();
        ASSERT_NE(local->GetRegionLoader(), nullptr);
        EXPECT_TRUE(local->GetRegionLoader()->GetIsDone());
        EXPECT_TRUE(east->IsLevelLoaded()) << "loaded for the target";
        EXPECT_GE(local->GetRegionLoader()->GetNumRegions(), 1u);
        ASSERT_EQ(mine->GetLocalState(), NRLoaderStateDone);
        ASSERT_TRUE(remote->GetRegionLoader()->GetIsDone());
        for (int i = 0; i < 20; ++i)
            frame();
        EXPECT_FALSE(mine->IsDone()) << "the server has not reported done";
        EXPECT_EQ(theirs->GetLocalState(), NRLoaderStateLoading) << "the client's done has not arrived";
        EXPECT_EQ(theirs->GetRemoteState(), NRLoaderStateIdle);
        EXPECT_EQ(toClient, std::vector<int>{NRLoaderStateLoading});
        EXPECT_EQ(placed.calls, 0);

        letThrough = true;
        frame();
        EXPECT_EQ(theirs->GetRemoteState(), NRLoaderStateDone) << "1, then 2, arrived";
        if (teleport) {
            EXPECT_EQ(placed.calls, 1);
            for (int i = 0; i < 20; ++i)
                frame();
            EXPECT_EQ(placed.calls, 1) << "once";
            EXPECT_EQ(theirs->GetLocalState(), NRLoaderStateLoading) << "held";
            EXPECT_FALSE(mine->IsDone());
            EXPECT_FALSE(theirs->IsDone());
            remote->Release();
            frame();
        }
        EXPECT_EQ(toClient, (std::vector<int>{NRLoaderStateLoading, NRLoaderStateDone}));
        EXPECT_TRUE(theirs->IsDone()) << "both machines have loaded";
        EXPECT_TRUE(mine->IsDone()) << "the server's done arrived";
        EXPECT_EQ(mine->GetRemoteState(), NRLoaderStateDone);

        // Each machine lists its own loader only, once by Initialize and once by its maker,
        // until it is gone.
        EXPECT_EQ(client->GetNumNRLoaderEntries(), 2u);
        EXPECT_EQ(server->GetNumNRLoaderEntries(), 2u);
        ActAsClient();
        mine.reset();
        EXPECT_EQ(client->GetNumNRLoaderEntries(), 0u);
        ActAsServer();
        theirs.reset();
        EXPECT_EQ(server->GetNumNRLoaderEntries(), 0u);
        EXPECT_EQ(server->FindNRLoader(kClientPlayer), nullptr);
    }
}

// A client's player teleported, on the server: its loader is held until the player, taken out
// of the world while the screens are dark, stands at the destination; only then does the
// server tell the client it is done.
TEST_F(NetworkRegionLoaderTest, TheServerPlacesAClientsPlayerBeforeItReportsDone)
{
    ActAsServer();
    auto* hero = static_cast<Player*>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < kLoaderFrames && !vale->IsLevelLoaded(); ++i) {
        vale->LoadLevel(false);
        Pause();
    }
    ASSERT_TRUE(vale->IsLevelLoaded());
    ASSERT_TRUE(engine->GetWorld()->AddEntity(hero, WorldCoords(vale, Coords::FromOrigin(Vec3(108, 0, 64))), true));
    const uint32_t player = hero->GetObjectId();
    // The player's machine answers as the messages of its host.
    const auto fromItsMachine = [&](NRLoaderState state) {
        EXPECT_TRUE(Arrive(player, state, static_cast<int>(player >> 28)));
    };

    server->InstallTeleportActivity(player, 128 + 40, 0, 64);
    ASSERT_EQ(ActivityManager::Get().GetPendingActivities().size(), 1u);
    auto* teleport = dynamic_cast<TeleportNonLocalServerActivity*>(ActivityManager::Get().GetPendingActivities()[0]);
    ASSERT_NE(teleport, nullptr);
    const auto* loader = dynamic_cast<const NetworkRegionLoaderServer*>(teleport->GetLoader());
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->IsHeld());
    fromItsMachine(NRLoaderStateLoading);
    fromItsMachine(NRLoaderStateDone);

    bool placedBeforeDone = false;
    bool reportedDone = false;
    int elapsed = 0;
    TakeSent();
    ActivityManager::Get().Update(0);
    const uint32_t id = teleport->GetId();
    for (int frame = 0; frame < 400 && ActivityManager::Get().IsActivityActive(id); ++frame) {
        ActivityManager::Get().Update(50);
        elapsed += 50;
        for (auto& packet : TakeSent())
            if (packet->playerId == player && packet->state == NRLoaderStateDone && !reportedDone) {
                reportedDone = true;
                placedBeforeDone = hero->IsInWorld() && hero->GetCoords().GetRegion() == east;
                EXPECT_GT(elapsed, TeleportActivity::kDissolveMs) << "not before the player left the world";
            }
        if (elapsed <= TeleportActivity::kDissolveMs) {
            EXPECT_EQ(hero->GetCoords().GetRegion(), vale) << "still dissolving where it stood";
        }
        Pause();
    }
    EXPECT_TRUE(reportedDone);
    EXPECT_TRUE(placedBeforeDone) << "the client hears done only once the player stands there";
    ASSERT_TRUE(hero->IsInWorld());
    EXPECT_EQ(hero->GetCoords().GetRegion(), east);
    // On the floor there: the ground's own placement may move it by a hair.
    EXPECT_NEAR(hero->GetCoords().GetOrigin().GetRegionPosition().x, 40.0f, 1.0f / 128);
    EXPECT_NEAR(hero->GetCoords().GetOrigin().GetRegionPosition().z, 64.0f, 1.0f / 128);
    ActivityManager::Get().Clear();
    EXPECT_EQ(server->GetNumNRLoaderEntries(), 0u);
}

// Which loader each machine makes for whom, and when each counts as done on its own.
TEST_F(NetworkRegionLoaderTest, EachKindIsDoneWhenItsOwnRuleSays)
{
    ActAsServer();
    if (PlayerManagerClient* players = server->GetPlayerManagerClient())
        players->SetMainPlayer(kServerPlayer);
    ASSERT_EQ(server->GetPlayerId(), kServerPlayer);

    // The server's own player: done when its own loading is, and every client hears of it.
    std::unique_ptr<NetworkRegionLoaderBase> own(server->CreateNetworkLoaderInbound(kServerPlayer, EastTarget()));
    ASSERT_NE(dynamic_cast<NetworkRegionLoaderServerPlayer*>(own.get()), nullptr);
    std::vector<int> told;
    for (int i = 0; i < kLoaderFrames && !own->IsDone(); ++i) {
        own->Update(10);
        for (auto& packet : TakeSent())
            told.push_back(packet->state);
        Pause();
    }
    EXPECT_TRUE(own->IsDone());
    EXPECT_EQ(own->GetRemoteState(), NRLoaderStateIdle) << "nobody had to answer";
    EXPECT_EQ(told, (std::vector<int>{NRLoaderStateLoading, NRLoaderStateDone}));
    EXPECT_TRUE(east->IsLevelLoaded());

    // The makers on the server: a loader for another player waits for that player's machine.
    const struct
    {
        bool inbound;
        uint32_t player;
        bool serverLoader;
    } makers[] = {{false, kServerPlayer, true}, {false, kClientPlayer, true}, {true, kClientPlayer, true}};
    for (const auto& maker : makers) {
        std::unique_ptr<NetworkRegionLoaderBase> made(maker.inbound ? server->CreateNetworkLoaderInbound(maker.player, EastTarget())
                                                                   : server->CreateNetworkLoader(maker.player, EastTarget()));
        EXPECT_EQ(dynamic_cast<NetworkRegionLoaderServer*>(made.get()) != nullptr, maker.serverLoader);
        EXPECT_EQ(made->GetPlayerId(), maker.player);
    }
    // On a client every maker gives the loader that loads here and asks the server.
    ActAsClient();
    for (const bool inbound : {false, true}) {
        std::unique_ptr<NetworkRegionLoaderBase> made(inbound ? client->CreateNetworkLoaderInbound(kClientPlayer, EastTarget())
                                                              : client->CreateNetworkLoader(kClientPlayer, EastTarget()));
        EXPECT_NE(dynamic_cast<NetworkRegionLoaderLocal*>(made.get()), nullptr);
        EXPECT_EQ(dynamic_cast<NetworkRegionLoaderServer*>(made.get()), nullptr);
        EXPECT_EQ(dynamic_cast<NetworkRegionLoaderServerPlayer*>(made.get()), nullptr);
    }
}

// Another machine's player on a client: nothing loads here; a 2 from the server finishes it.
// States for a player no loader is listed under change nothing.
TEST_F(NetworkRegionLoaderTest, APlainLoaderIsDoneWhenTheServerSaysSo)
{
    ActAsClient();
    auto owned = std::make_unique<NetworkRegionLoaderBase>();
    NetworkRegionLoaderBase& plain = *owned;
    plain.Initialize(EastTarget(), kServerPlayer);
    EXPECT_TRUE(plain.HasPlayerId());
    for (int i = 0; i < 10; ++i)
        plain.Update(10);
    EXPECT_TRUE(TakeSent().empty()) << "it reports nothing";
    EXPECT_FALSE(plain.IsDone());
    EXPECT_EQ(east->GetLevel(false), nullptr) << "nor loads anything";

    const struct
    {
        uint32_t player;
        int state;
        bool done;
    } messages[] = {{kClientPlayer, NRLoaderStateDone, false}, {kServerPlayer, NRLoaderStateLoading, false},
                    {kServerPlayer, NRLoaderStateDone, true}};
    for (const auto& message : messages) {
        EXPECT_TRUE(Arrive(message.player, message.state, 0));
        EXPECT_EQ(plain.IsDone(), message.done) << message.player << " " << message.state;
    }
    EXPECT_EQ(plain.GetLocalState(), NRLoaderStateDone);

    // Listed once; another listing under a second player goes with it too.
    client->RegisterNRLoader(kClientPlayer, &plain);
    EXPECT_EQ(client->GetNumNRLoaderEntries(), 2u);
    EXPECT_EQ(client->FindNRLoader(kClientPlayer), &plain);
    owned.reset();
    EXPECT_EQ(client->GetNumNRLoaderEntries(), 0u);
    EXPECT_EQ(client->FindNRLoader(kServerPlayer), nullptr);
}

// A target in no region has nothing to load: the loader finishes at once instead of waiting
// for ever, and a teleport there is refused before anything starts.
TEST_F(NetworkRegionLoaderTest, ATargetInNoRegionLoadsNothingAndFinishesAtOnce)
{
    ActAsServer();
    if (PlayerManagerClient* players = server->GetPlayerManagerClient())
        players->SetMainPlayer(kServerPlayer);
    std::unique_ptr<NetworkRegionLoaderBase> own(server->CreateNetworkLoaderInbound(kServerPlayer, WorldVec3()));
    own->Update(10);
    EXPECT_TRUE(own->IsDone());
    EXPECT_EQ(static_cast<NetworkRegionLoaderLocal*>(own.get())->GetRegionLoader(), nullptr);
    std::vector<int> told;
    for (auto& packet : TakeSent())
        told.push_back(packet->state);
    EXPECT_EQ(told, (std::vector<int>{NRLoaderStateLoading, NRLoaderStateDone}));
    EXPECT_EQ(vale->GetLevel(false), nullptr);
    EXPECT_EQ(east->GetLevel(false), nullptr);

    // The server's loader for a client's player still waits for the client's word.
    std::unique_ptr<NetworkRegionLoaderBase> theirs(server->CreateNetworkLoaderInbound(kClientPlayer, WorldVec3()));
    theirs->Update(10);
    theirs->Update(10);
    EXPECT_FALSE(theirs->IsDone());
    theirs->SetRemoteState(NRLoaderStateDone);
    theirs->Update(10);
    EXPECT_TRUE(theirs->IsDone());

    // The world reaches x 256 at most: a teleport beyond it installs nothing, sends nothing and
    // leaves no loader behind.
    TakeSent();
    const size_t listed = server->GetNumNRLoaderEntries();
    server->InstallTeleportActivity(kServerPlayer, 1000, 0, 64);
    server->InstallTeleportActivity(kClientPlayer, 1000, 0, 64);
    EXPECT_TRUE(ActivityManager::Get().GetPendingActivities().empty());
    EXPECT_EQ(ActivityManager::Get().GetNumActivities(), 0u);
    EXPECT_TRUE(RecordingConnectionManager::Active(*engine)->GetOutgoingPackets().empty());
    EXPECT_EQ(server->GetNumNRLoaderEntries(), listed);
    EXPECT_EQ(server->StartRespawnForLocalPlayer(WorldVec3()), 0u);
}

} // namespace
} // namespace GAME
