/*
 * Covers what the rules' services do on the authoritative side, namely setting the balance level
 * and making, refreshing and feeding markets, and also the making of market clients. The fixture
 * installs recording connections and recording markets, so a test reads either the packet types
 * from TakeTypes() or the requests a market kept. The balance level is announced from Update(), so
 * players have to be added first. Adding them may send packets of its own, which is why
 * TakeTypes() is also called just to empty the queue.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Packets/NetPacket.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Protocol/GameEngineServerServicesModule.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/RecordingConnectionManager.h"

namespace GAME {
namespace ServerServicesModuleTestLocal {

// A player known by id alone, with everything else at its defaults.
PlayerNetBasicInfo ServicesPlayer(uint32_t id)
{
    PlayerNetBasicInfo info;
    info.heartbeat.playerId = id;
    return info;
}

class GameEngineServerServicesModuleTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        InitializedEngineFixture::SetUp();
        RecordingConnectionManager::Install(*engine);
        rules = std::make_unique<GameEngine>();
        gGameEngine = rules.get();
        // Markets that keep what reached them, whatever merchants exist.
        if (auto* server = dynamic_cast<GameEngineServerServicesModule*>(rules->GetServerServices()))
            server->SetMarketFactory([](GameEngineServerServicesModule&, uint32_t id) {
                // Each market made through this factory is a RecordingServerMarket, and the
                // static_casts in the tests rely on that. The explicit conversion gives the lambda
                // the base pointer as its return type.
                return std::unique_ptr<ServerMarket>(std::make_unique<RecordingServerMarket>(id));
            });
    }
    void TearDown() override
    {
        // The global pointer goes before the rules it points to, so code run during destruction
        // cannot follow it.
        gGameEngine = nullptr;
        rules.reset();
        DestroyAllObjects();
        InitializedEngineFixture::TearDown();
    }

    // The types the active connection manager sent since the last call.
    std::vector<int> TakeTypes()
    {
        std::vector<int> types;
        RecordingConnectionManager* connection = RecordingConnectionManager::Active(*engine);
        // With no active connection manager the answer is an empty list, the same as from one that
        // sent nothing.
        if (connection == nullptr)
            return types;
        for (const std::vector<uint8_t>& bytes : connection->GetOutgoingPackets()) {
            NetPacketHeader header;
            header.Deserialize(bytes.data());
            types.push_back(static_cast<int>(header.type));
        }
        // Updating the connection empties its outgoing list, so the next call reports only newer
        // packets.
        connection->Update(0);
        return types;
    }

    GameEngineServerServicesModuleBase& Services() { return *rules->GetServerServices(); }

    std::unique_ptr<GameEngine> rules;
};

TEST_F(GameEngineServerServicesModuleTest, ASinglePlayerGameSetsItsBalanceLevelAtOnce)
{
    // The levels expected in this test and the next fit six for each difficulty step plus the
    // number of players: 0 * 6 + 1 = 1 and 2 * 6 + 1 = 13 here, then 1 * 6 + 1 = 7 and 1 * 6 + 2 =
    // 8.
    struct Case
    {
        int difficulty;
        unsigned level;
    };
    for (const Case c : {Case{0, 1}, Case{2, 13}}) {
        rules->SetGameDifficulty(static_cast<GameDifficulty>(c.difficulty));
        // Each case starts from an empty player list, so the level comes from exactly one player.
        rules->GetPlayerManagerServer()->Clear();
        rules->GetPlayerManagerServer()->HandleNewPlayer(ServicesPlayer(1));
        Services().Update(16);
        EXPECT_EQ(rules->GetBalanceDifficulty(), c.level) << "difficulty " << c.difficulty;
    }
    EXPECT_TRUE(TakeTypes().empty()) << "a single player sends nothing";
}

TEST_F(GameEngineServerServicesModuleTest, AServerAnnouncesEachNewBalanceLevelOnceAndAgainInTheNextGame)
{
    engine->SetAsNetworkServer();
    rules->SetAsNetworkServer();
    rules->SetGameDifficulty(static_cast<GameDifficulty>(1));
    PlayerManagerServer* players = rules->GetPlayerManagerServer();
    players->HandleNewPlayer(ServicesPlayer(1));
    // Throws away what adding the player sent, so that the next list holds only what Update()
    // sent.
    TakeTypes();
    Services().Update(16);
    EXPECT_EQ(TakeTypes(), std::vector<int>{71}) << "level 7";
    players->HandleNewPlayer(ServicesPlayer(0x20000001));
    TakeTypes();
    Services().Update(16);
    EXPECT_EQ(TakeTypes(), std::vector<int>{71}) << "level 8";
    Services().Update(16);
    EXPECT_TRUE(TakeTypes().empty()) << "an unchanged level is not sent";

    // The next game starts at the same level as the last one ended and still announces it.
    rules->ExitPlayingMode();
    // The same two players at the same difficulty give level 8 again, the last level announced. A
    // level remembered from the previous game would count as unchanged and nothing would be sent.
    players->HandleNewPlayer(ServicesPlayer(1));
    players->HandleNewPlayer(ServicesPlayer(0x20000001));
    TakeTypes();
    Services().Update(16);
    EXPECT_EQ(TakeTypes(), std::vector<int>{71});
}

TEST_F(GameEngineServerServicesModuleTest, ServerMarketsAreMadeOnFirstUseAndRefreshedByIdOrAll)
{
    GameEngineServerServicesModuleBase& services = Services();
    services.ForceMarketRefresh(0); // no markets: nothing happens
    ServerMarket* first = services.GetMarket(11);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(services.GetMarket(11), first);
    ServerMarket* second = services.GetMarket(12);
    // One update settles the new markets, so a pending refresh seen further down must come from
    // ForceMarketRefresh.
    services.Update(16);
    EXPECT_FALSE(first->IsRefreshPending());
    EXPECT_FALSE(second->IsRefreshPending());

    services.ForceMarketRefresh(12);
    EXPECT_FALSE(first->IsRefreshPending());
    EXPECT_TRUE(second->IsRefreshPending());
    services.ForceMarketRefresh(99); // no such market
    // Id 0 stands for all markets. Only the first is checked afterwards, because the second is
    // still pending from the call with its own id.
    services.ForceMarketRefresh(0);
    EXPECT_TRUE(first->IsRefreshPending());

    // Requests reach the market of their id.
    rules->GetInboundNetworkInterface()->C2S_MarketPurchaseRequest(11, 4, 5, 6, 7);
    // The five arguments of the request all differ, so an index or player taken from a
    // neighbouring position would show.
    const auto& requests = static_cast<RecordingServerMarket*>(first)->GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].itemIndex, 6u);
    EXPECT_EQ(requests[0].player, 7u);
}

TEST_F(GameEngineServerServicesModuleTest, AClientHasNoAuthorityAndIgnoresMarketRequests)
{
    // Only the rules change role here; that alone takes away the player manager and the markets.
    rules->SetAsNetworkClient();
    EXPECT_FALSE(rules->IsServerOrSingle());
    EXPECT_EQ(rules->GetPlayerManagerServer(), nullptr);
    EXPECT_EQ(Services().GetMarket(11), nullptr);
    rules->GetInboundNetworkInterface()->C2S_MarketUpdateRequest(11);
    rules->GetInboundNetworkInterface()->C2S_MarketSellBack(11, 1, 2, 3, 4);
    // Back in the single-player role market 11 can be had again. A request that had got through to
    // it during the client phase would be in its list.
    rules->SetAsNetworkStub();
    ServerMarket* market = Services().GetMarket(11);
    ASSERT_NE(market, nullptr);
    EXPECT_TRUE(static_cast<RecordingServerMarket*>(market)->GetRequests().empty()) << "nothing reached the server's market";
}

TEST_F(GameEngineServerServicesModuleTest, AMarketClientIsMadeOncePerId)
{
    GameEngineClientServicesModule* client = rules->GetClientServices();
    rules->CreateMarketClient(5);
    MarketClient* first = client->FindMarket(5);
    ASSERT_NE(first, nullptr);
    // A second request for the same id must keep the first object, since others may already hold a
    // pointer to it.
    rules->CreateMarketClient(5);
    EXPECT_EQ(client->FindMarket(5), first);
    rules->DestroyMarketClient(5);
    EXPECT_EQ(client->FindMarket(5), nullptr);
}

} // namespace ServerServicesModuleTestLocal
} // namespace GAME
