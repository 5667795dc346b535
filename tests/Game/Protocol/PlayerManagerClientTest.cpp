#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/GameInfo.h"
#include "Game/Protocol/PlayerManagerClient.h"

namespace GAME {
namespace {

// Object ids carry their creating host in the top four bits.
constexpr uint32_t Id(uint32_t host, uint32_t serial)
{
    return host << 28 | serial;
}

PlayerNetBasicInfo Player(uint32_t id, const std::u16string& name, int level)
{
    PlayerNetBasicInfo info;
    info.heartbeat.playerId = id;
    info.heartbeat.level = level;
    info.heartbeat.classTag = "tagClass" + std::to_string(level);
    info.name = name;
    info.texture = "Records/Tunic" + std::to_string(level) + ".dbr";
    return info;
}

PlayerNetHeartbeatInfo Beat(uint32_t id, float life)
{
    PlayerNetHeartbeatInfo beat;
    beat.playerId = id;
    beat.life = life;
    beat.level = 30;
    return beat;
}

class PlayerManagerClientTest : public ::testing::Test
{
protected:
    void SetUp() override { gEngine = &engine; }
    void TearDown() override { gEngine = nullptr; }

    Engine engine;
    PlayerManagerClient players;
};

TEST_F(PlayerManagerClientTest, TheMainPlayerIsListedOnce)
{
    players.SetMainPlayer(Id(0, 5));
    players.SetMainPlayer(Id(0, 5));
    EXPECT_EQ(players.GetMainPlayer(), Id(0, 5));
    EXPECT_EQ(players.GetAllPlayersInGame(), std::vector<uint32_t>{Id(0, 5)});
    EXPECT_TRUE(players.GetPlayerInfoCache().empty()) << "its record comes with the next full update";

    players.Clear();
    EXPECT_EQ(players.GetMainPlayer(), 0u);
    EXPECT_TRUE(players.GetAllPlayersInGame().empty());
}

TEST_F(PlayerManagerClientTest, AFullUpdateReplacesTheListsAndTheGameInformation)
{
    engine.GetGameInfo().AddPlayer(u"Stale", "", {}, 1, "", false, 0, "");
    players.SetMainPlayer(Id(0, 9));
    players.HandlePlayerUpdate({Player(Id(2, 4), u"Bo", 12), Player(Id(0, 9), u"Ava", 20)});

    EXPECT_EQ(players.GetAllPlayersInGame(), (std::vector<uint32_t>{Id(2, 4), Id(0, 9)}));
    ASSERT_EQ(players.GetPlayerInfoCache().size(), 2u);
    const GameInfo& info = engine.GetGameInfo();
    EXPECT_EQ(info.GetNumOfPlayers(), 2u);
    ASSERT_EQ(info.GetPlayers().size(), 2u);
    const GameInfoPlayer& bo = info.GetPlayers()[0];
    EXPECT_EQ(bo.name, u"Bo");
    EXPECT_EQ(bo.classLevel, 12);
    EXPECT_EQ(bo.classTag, "tagClass12");
    EXPECT_EQ(bo.tunicTexture, "Records/Tunic12.dbr");
}

TEST_F(PlayerManagerClientTest, HeartbeatsRefreshOtherPlayersOnly)
{
    players.SetMainPlayer(Id(0, 9));
    players.HandlePlayerUpdate({Player(Id(2, 4), u"Bo", 12), Player(Id(0, 9), u"Ava", 20)});
    players.HandlePlayerHeartbeatInbound({Beat(Id(2, 4), 55.0f), Beat(Id(0, 9), 1.0f), Beat(Id(3, 1), 7.0f)});

    const std::vector<PlayerNetBasicInfo>& cache = players.GetPlayerInfoCache();
    ASSERT_EQ(cache.size(), 2u) << "a heartbeat lists nobody new";
    EXPECT_EQ(cache[0].heartbeat.life, 55.0f);
    EXPECT_EQ(cache[0].heartbeat.level, 30);
    EXPECT_EQ(cache[0].name, u"Bo") << "only the heartbeat part changes";
    EXPECT_EQ(cache[0].texture, "Records/Tunic12.dbr");
    EXPECT_EQ(cache[1].heartbeat.life, 0.0f) << "the local player's record is not the server's to refresh";
}

TEST_F(PlayerManagerClientTest, ALeavingHostTakesItsPlayers)
{
    players.HandlePlayerUpdate({Player(Id(2, 4), u"Bo", 12), Player(Id(0, 9), u"Ava", 20), Player(Id(2, 6), u"Cy", 3)});
    EXPECT_EQ(players.GetPlayerIdFromHostId(2), Id(2, 4));

    players.RemovePlayerFromGame(2);
    EXPECT_EQ(players.GetAllPlayersInGame(), std::vector<uint32_t>{Id(0, 9)});
    ASSERT_EQ(players.GetPlayerInfoCache().size(), 1u);
    EXPECT_EQ(players.GetPlayerInfoCache()[0].name, u"Ava");
    EXPECT_EQ(players.GetPlayerIdFromHostId(2), 0u);
    EXPECT_FALSE(players.IsPlayerInGame(Id(2, 6)));
}

} // namespace
} // namespace GAME
