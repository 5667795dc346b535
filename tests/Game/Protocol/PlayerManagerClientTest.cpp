/*
 * Checks how PlayerManagerClient keeps the players of a game: the listed ids, the cached records,
 * and what it sends, pays out or drops on their account. The first fixture has only a bare Engine
 * reached through gEngine, so its ids belong to no Player object. The second uses the manager
 * owned by a game engine, with Player objects made under chosen ids and a network interface that
 * can be swapped for a recording one. Records mostly enter through HandlePlayerUpdate and are read
 * back through the getters, so a test must fill the cache before it asks about names, levels or
 * parties.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingInboundInterface.h"
#include "Support/Game/RulesEngineFixture.h"
#include "Support/RecordingConnectionManager.h"

namespace GAME {
namespace {

// Object ids carry their creating host in the top four bits.
constexpr uint32_t Id(uint32_t host, uint32_t serial)
{
    // Id(2, 4) gives 0x20000004. A host must stay below 16 and a serial below 2^28, or the two
    // parts would overlap or lose bits.
    return host << 28 | serial;
}

// Derives the class tag and the texture from the level, so a test can tell whose record it reads:
// level 12 gives "tagClass12" and "Records/Tunic12.dbr". Life is left at its default.
PlayerNetBasicInfo ListedPlayer(uint32_t id, const std::u16string& name, int level)
{
    PlayerNetBasicInfo info;
    info.heartbeat.playerId = id;
    info.heartbeat.level = level;
    info.heartbeat.classTag = "tagClass" + std::to_string(level);
    info.name = name;
    info.texture = "Records/Tunic" + std::to_string(level) + ".dbr";
    return info;
}

// The level is fixed at 30, which no record in the heartbeat test starts with, so a refreshed
// record can be told from an untouched one.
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
    // Runs before the fixture's members are destroyed, so gEngine never points at a dead engine.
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
    // No Player object has this id here. Where one exists, as in
    // TheMainPlayerIsCachedAndTheAuthorityListsIt, the record is cached at once.
    EXPECT_TRUE(players.GetPlayerInfoCache().empty()) << "its record comes with the next full update";

    players.Clear();
    EXPECT_EQ(players.GetMainPlayer(), 0u);
    EXPECT_TRUE(players.GetAllPlayersInGame().empty());
}

TEST_F(PlayerManagerClientTest, AFullUpdateReplacesTheListsAndTheGameInformation)
{
    // Without this earlier entry, a count of 2 below could not tell replacing from appending,
    // which would give 3.
    engine.GetGameInfo().AddPlayer(u"Stale", "", {}, 1, "", false, 0, "");
    players.SetMainPlayer(Id(0, 9));
    players.HandlePlayerUpdate({ListedPlayer(Id(2, 4), u"Bo", 12), ListedPlayer(Id(0, 9), u"Ava", 20)});

    // The order is the update's own: the main player, listed first before it, now comes second and
    // is not listed twice.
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
    players.HandlePlayerUpdate({ListedPlayer(Id(2, 4), u"Bo", 12), ListedPlayer(Id(0, 9), u"Ava", 20)});
    // One beat each for another player, for the main player and for an id that is not listed; only
    // the first may change the cache.
    players.HandlePlayerHeartbeatInbound({Beat(Id(2, 4), 55.0f), Beat(Id(0, 9), 1.0f), Beat(Id(3, 1), 7.0f)});

    const std::vector<PlayerNetBasicInfo>& cache = players.GetPlayerInfoCache();
    ASSERT_EQ(cache.size(), 2u) << "a heartbeat lists nobody new";
    EXPECT_EQ(cache[0].heartbeat.life, 55.0f);
    EXPECT_EQ(cache[0].heartbeat.level, 30);
    EXPECT_EQ(cache[0].name, u"Bo") << "only the heartbeat part changes";
    EXPECT_EQ(cache[0].texture, "Records/Tunic12.dbr");
    // ListedPlayer set no life and the beat carried 1, so 0 shows that the beat was passed over.
    EXPECT_EQ(cache[1].heartbeat.life, 0.0f) << "the local player's record is not the server's to refresh";
}

TEST_F(PlayerManagerClientTest, ALeavingHostTakesItsPlayers)
{
    // Host 2 has two players, with one of host 0 between them, so removal has to go on past the
    // first match.
    players.HandlePlayerUpdate({ListedPlayer(Id(2, 4), u"Bo", 12), ListedPlayer(Id(0, 9), u"Ava", 20), ListedPlayer(Id(2, 6), u"Cy", 3)});
    // With two players on the host, the one listed first is returned; 0, as below, means that the
    // host has none.
    EXPECT_EQ(players.GetPlayerIdFromHostId(2), Id(2, 4));

    players.RemovePlayerFromGame(2);
    EXPECT_EQ(players.GetAllPlayersInGame(), std::vector<uint32_t>{Id(0, 9)});
    ASSERT_EQ(players.GetPlayerInfoCache().size(), 1u);
    EXPECT_EQ(players.GetPlayerInfoCache()[0].name, u"Ava");
    EXPECT_EQ(players.GetPlayerIdFromHostId(2), 0u);
    EXPECT_FALSE(players.IsPlayerInGame(Id(2, 6)));
}

// Keeps the hosts it is told to drop, with the reason.
class BanNotingConnection : public RecordingConnectionManager
{
public:
    using RecordingConnectionManager::RecordingConnectionManager;
    // Does not call the base class, so a ban is only noted. The reason is copied into a
    // std::string and does not depend on the caller's pointer staying valid.
    void DisconnectHost(int hostId, const char* reason) override { dropped.push_back({hostId, reason}); }
    std::vector<std::pair<int, std::string>> dropped;
};

// The client manager inside a game engine, with players that exist here.
class PlayerManagerClientRulesTest : public RulesEngineFixture
{
protected:
    void TearDown() override
    {
        // Puts the engine's own interface back, because the recording one is a member of this
        // fixture and is destroyed before the base fixture's members.
        GameEngineTestPeer::SetNetworkInterface(*rulesOwned, rulesOwned->GetInboundNetworkInterface());
        DestroyAllObjects();
        RulesEngineFixture::TearDown();
    }

    PlayerManagerClient& Players() { return *rulesOwned->GetPlayerManagerClient(); }

    // Takes the id from the caller so that a test can choose the host in its top bits. Returns
    // null if the object could not be made, which the tests assert against before using it.
    GAME::Player* MakePlayer(uint32_t id, const std::u16string& name, unsigned level)
    {
        auto* player = static_cast<GAME::Player*>(ObjectManager::Get()->CreateObjectFromClassName("Player", id));
        if (player != nullptr) {
            player->SetPlayerName(name);
            player->SetCharLevel(level);
        }
        return player;
    }

    RecordingInboundInterface sent;
};

TEST_F(PlayerManagerClientRulesTest, AtASteadyFrameTheHeartbeatComesEvery912Milliseconds)
{
    GAME::Player* player = MakePlayer(Id(0, 40), u"Ava", 3);
    ASSERT_NE(player, nullptr);
    Players().SetMainPlayer(player->GetObjectId());
    GameEngineTestPeer::SetNetworkInterface(*rulesOwned, &sent);
    std::vector<int> beats;
    for (int elapsed = 16; elapsed <= 2000; elapsed += 16) {
        // Cleared before each frame, so a call found after Update belongs to that frame alone.
        sent.calls.clear();
        Players().Update(16);
        if (!sent.calls.empty()) {
            EXPECT_EQ(sent.calls, std::vector<std::string>{"CtoS_SinglePlayerHeartbeat " + std::to_string(Id(0, 40))});
            beats.push_back(elapsed);
        }
    }
    // 56 frames make 896 ms, which is too little, and the 57th makes 912. The second beat takes
    // another full 912 because the count restarts at zero; carrying over the spare 12 ms would
    // bring it at 1808.
    EXPECT_EQ(beats, (std::vector<int>{912, 1824}));
}

// A heartbeat waits until more than 900 ms have gathered: exactly 900 is not enough.
TEST_F(PlayerManagerClientRulesTest, AHeartbeatNeedsMoreThan900Milliseconds)
{
    GAME::Player* player = MakePlayer(Id(0, 40), u"Ava", 3);
    ASSERT_NE(player, nullptr);
    Players().SetMainPlayer(player->GetObjectId());
    GameEngineTestPeer::SetNetworkInterface(*rulesOwned, &sent);
    struct Case
    {
        int step;
        std::vector<int> beats;
    };
    // Steps of 100, 450 and 300 all land on exactly 900 and have to wait one step more: 1000, 1350
    // and 1200. Steps of 901 beat every time. For 450 and 300 the next beat would fall at 2700 and
    // 2400, past the 2000 ms watched.
    const Case cases[] = {{100, {1000, 2000}}, {450, {1350}}, {300, {1200}}, {901, {901, 1802}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // A beat leaves nothing gathered: start each case from one.
        for (int i = 0; i < 10 && sent.calls.empty(); ++i)
            Players().Update(1000);
        std::vector<int> beats;
        for (int elapsed = c.step; elapsed <= 2000; elapsed += c.step) {
            sent.calls.clear();
            Players().Update(c.step);
            if (!sent.calls.empty())
                beats.push_back(elapsed);
        }
        EXPECT_EQ(beats, c.beats);
        // Drops what this case left gathered: after the beat at 1350, steps of 450 leave 450, and
        // 1000 more force a beat that returns the count to zero. That call stays recorded, so the
        // next case skips its own warm-up loop.
        sent.calls.clear();
        Players().Update(1000);
    }
}

TEST_F(PlayerManagerClientRulesTest, TheMainPlayerIsCachedAndTheAuthorityListsIt)
{
    GAME::Player* player = MakePlayer(Id(0, 41), u"Ava", 3);
    ASSERT_NE(player, nullptr);
    Players().SetMainPlayer(player->GetObjectId());
    ASSERT_EQ(Players().GetPlayerInfoCache().size(), 1u);
    EXPECT_EQ(Players().GetPlayerName(player->GetObjectId()), u"Ava");
    ASSERT_NE(rulesOwned->GetPlayerManagerServer(), nullptr);
    EXPECT_EQ(rulesOwned->GetPlayerManagerServer()->GetPlayerIds(), std::vector<uint32_t>{player->GetObjectId()});

    // A client's player is listed by the server when its spawn arrives, not here.
    Players().Clear();
    // Both lists are emptied first, otherwise the player listed above would still be there and the
    // checks below would prove nothing about the client role.
    rulesOwned->GetPlayerManagerServer()->Clear();
    rulesOwned->SetAsNetworkClient();
    Players().SetMainPlayer(player->GetObjectId());
    EXPECT_EQ(Players().GetPlayerInfoCache().size(), 1u);
    rulesOwned->SetAsNetworkStub();
    EXPECT_EQ(rulesOwned->GetPlayerManagerServer()->GetNumberOfPlayers(), 0u);
}

TEST_F(PlayerManagerClientRulesTest, APlayerIsFoundByNameInAnyCase)
{
    Players().HandlePlayerUpdate({ListedPlayer(Id(2, 1), u"AB", 1), ListedPlayer(Id(3, 1), u"\u00D6laf", 1)});
    struct Case
    {
        std::u16string name;
        uint32_t found;
    };
    // Quotes around a whole name do not prevent a match, while an empty pair finds nobody. A
    // shorter "a" or a longer "abc" does not match "AB". The last name differs from the listed one
    // only in case, its first letter included, so case is ignored beyond ASCII too.
    const Case cases[] = {
        {u"AB", Id(2, 1)},  {u"ab", Id(2, 1)},     {u"\"ab\"", Id(2, 1)}, {u"\"\"", 0},
        {u"\"a", 0},        {u"a", 0},             {u"abc", 0},            {u"\u00F6LAF", Id(3, 1)},
        {u"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Players().GetPlayerWithName(c.name), c.found) << std::string(c.name.begin(), c.name.end());
    // An unknown id gives a placeholder name rather than an empty one, whereas its level, below,
    // is an empty string. A caller cannot detect a missing player by testing the name for
    // emptiness.
    EXPECT_EQ(Players().GetPlayerName(Id(9, 9)), u"ErrorName");
    EXPECT_EQ(Players().GetPlayerLevel(Id(2, 1)), u"1");
    EXPECT_EQ(Players().GetPlayerLevel(Id(9, 9)), u"");
}

TEST_F(PlayerManagerClientRulesTest, ThePartyLevelIsTheMeanOfItsCachedMembersRoundedUp)
{
    EXPECT_EQ(Players().GetAveragePartyLevel(Id(2, 1)), 0u) << "nobody cached";
    std::vector<PlayerNetBasicInfo> cache = {ListedPlayer(Id(2, 1), u"A", 10), ListedPlayer(Id(3, 1), u"B", 11),
                                             ListedPlayer(Id(4, 1), u"C", 13), ListedPlayer(Id(5, 1), u"D", 40)};
    for (int i = 0; i < 3; ++i)
        cache[static_cast<size_t>(i)].heartbeat.partyId = static_cast<int32_t>(Id(2, 1));
    Players().HandlePlayerUpdate(cache);
    // (10 + 11 + 13) / 3 is 11.33, which becomes 12; rounding to the nearest would give 11.
    EXPECT_EQ(Players().GetAveragePartyLevel(Id(3, 1)), 12u);
    // The fourth player kept the default party id and is the only one with it, so the mean is its
    // own level.
    EXPECT_EQ(Players().GetAveragePartyLevel(Id(5, 1)), 40u) << "the players without a party";
}

TEST_F(PlayerManagerClientRulesTest, TheLevelSummaryCountsPlayersPresentAndSkipsALowestOfZero)
{
    PlayerInfo info;
    Players().GetPlayerInfo(info);
    EXPECT_EQ(info.numberOfPlayers, 0u);
    EXPECT_EQ(info.averagePlayerLevel + info.minPlayerLevel + info.maxPlayerLevel, 0u);

    ASSERT_NE(MakePlayer(Id(0, 50), u"A", 5), nullptr);
    ASSERT_NE(MakePlayer(Id(0, 51), u"B", 0), nullptr);
    ASSERT_NE(MakePlayer(Id(0, 52), u"C", 3), nullptr);
    Players().HandlePlayerUpdate({ListedPlayer(Id(0, 50), u"A", 5), ListedPlayer(Id(0, 51), u"B", 0), ListedPlayer(Id(0, 52), u"C", 3),
                                  ListedPlayer(Id(2, 9), u"Gone", 60)});
    Players().GetPlayerInfo(info);
    // Counting the absent player would also show in the highest level, which would be 60 instead
    // of 5.
    EXPECT_EQ(info.numberOfPlayers, 3u) << "a listed player without a character here is not counted";
    EXPECT_EQ(info.minPlayerLevel, 3u) << "the 0 is taken for no lowest yet";
    EXPECT_EQ(info.maxPlayerLevel, 5u);
    // The player of level 0 still counts in the divisor: 8 / 3 is 2.67, rounded to 3, while
    // leaving it out would give 4.
    EXPECT_EQ(info.averagePlayerLevel, 3u) << "8 / 3 rounded";
}

TEST_F(PlayerManagerClientRulesTest, AShareIsTakenByItsRecipientExceptOnTheMachineItCameFrom)
{
    GAME::Player* hero = MakePlayer(Id(2, 70), u"Ava", 1);
    ASSERT_NE(hero, nullptr);
    // Only the id matters here, to be compared with the source of a share; no Player object is
    // made for it.
    Players().SetMainPlayer(Id(0, 71));
    Bonus share;
    share.recipient = hero->GetObjectId();
    share.goldPoints = 30;
    const unsigned before = hero->GetCurrentMoney();

    share.source = Id(0, 71); // this machine's player gave it
    Players().HandleBonus(share);
    EXPECT_EQ(hero->GetCurrentMoney(), before);

    // This source has the same host bits as the main player but another serial, and the share is
    // paid. What held back the first one was the exact id.
    share.source = Id(0, 900);
    Players().HandleBonus(share);
    EXPECT_EQ(hero->GetCurrentMoney(), before + 30);

    // A recipient that does not exist is passed over, and the share does not fall to another
    // player instead.
    share.recipient = Id(5, 5); // nobody here
    Players().HandleBonus(share);
    EXPECT_EQ(hero->GetCurrentMoney(), before + 30);
}

TEST_F(PlayerManagerClientRulesTest, ABanDropsTheHostOfThePlayerOfExactlyThatName)
{
    auto* client = new BanNotingConnection(RecordingConnectionManager::Role::Client);
    auto* server = new BanNotingConnection(RecordingConnectionManager::Role::Server);
    // The test keeps its raw pointers to read the notes later and never deletes the two managers
    // itself.
    engine->ReplaceConnectionManagers(client, server);
    engine->SetAsNetworkServer();
    ASSERT_NE(MakePlayer(Id(2, 60), u"Ava", 1), nullptr);
    ASSERT_NE(MakePlayer(Id(3, 61), u"Bo", 1), nullptr);
    Players().HandlePlayerUpdate({ListedPlayer(Id(2, 60), u"Ava", 1), ListedPlayer(Id(3, 61), u"Bo", 1)});

    // Differs from the listed name only in case. GetPlayerWithName would find it, but a ban does
    // not.
    Players().BanPlayer(std::u16string(u"bo"));
    Players().BanPlayer(std::string("Bob"));
    EXPECT_TRUE(server->dropped.empty()) << "the name must match exactly";
    Players().BanPlayer(std::string("Bo"));
    Players().BanPlayer(std::u16string(u"Ava"));
    // The bans appear in the order they were made, each with the host from the top bits of the
    // player's id: 3 for Bo, then 2 for Ava.
    EXPECT_EQ(server->dropped, (std::vector<std::pair<int, std::string>>{{3, "ban"}, {2, "ban"}}));
}

} // namespace
} // namespace GAME
