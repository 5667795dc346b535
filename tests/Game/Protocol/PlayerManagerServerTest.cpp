/*
 * Exercises the server's player list: its send timer, joins, renames and departures, party
 * forming, and the sharing of gold and experience. Most tests fill the list through ListPlayers,
 * call a server method and compare what the recorder noted in place of real network traffic. The
 * fixture swaps that recorder in before a test runs and puts the game's own interface back
 * afterwards. Tests that depend on records write and mount them first, because the sharing
 * equations and the created objects come from there. Positions are built from one region pointer
 * shared by the whole file, which is only valid between SetUp and TearDown.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineServerServicesModule.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingInboundInterface.h"
#include "Support/Game/RulesEngineFixture.h"
#include "Support/GameRecordWriter.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace PlayerManagerServerTestLocal {

// The host takes the top four bits and the serial the lower 28. ServerId(2, 3) is 0x20000003, or
// 536870915, the number seen in the expected call strings, while host 0 leaves the serial as it
// is. Nothing checks the range, so a serial of more than 28 bits would run into the host.
constexpr uint32_t ServerId(uint32_t host, uint32_t serial)
{
    return host << 28 | serial;
}

// Notes the shares and kill messages whole, and the leave texts as sent.
class SharingRecorder : public RecordingInboundInterface
{
public:
    // Each override runs the base handler first, so the one-line entries in calls keep their
    // order, and then stores what those lines do not give in full.
    void HandleBonusToClient(const Bonus& bonus, const uint32_t& recipient) override
    {
        RecordingInboundInterface::HandleBonusToClient(bonus, recipient);
        shares.push_back(bonus);
    }
    void HandleExperienceNotification(uint32_t player, ExperienceNotificationType type, uint32_t experience) override
    {
        RecordingInboundInterface::HandleExperienceNotification(player, type, experience);
        notices.push_back({player, type});
    }
    // The expected lines in the leave test hold only the recipient, a flag and the length of the
    // text, so the wording can be checked only through the copy kept here.
    void DisplayWMessageRemote(uint32_t recipient, bool asBubble, const std::u16string& text) override
    {
        RecordingInboundInterface::DisplayWMessageRemote(recipient, asBubble, text);
        texts.push_back(text);
    }
    struct Notice
    {
        uint32_t player;
        ExperienceNotificationType type;
        // Lets whole vectors of notices be compared with EXPECT_EQ.
        bool operator==(const Notice&) const = default;
    };
    // Kept in the order of sending; the sharing tests rely on that when they index the picker's
    // share first.
    std::vector<Bonus> shares;
    std::vector<Notice> notices;
    std::vector<std::u16string> texts;
};

// Distances are measured within a region: every test's players stand in this one.
Region* gSharingField = nullptr;

// Reads the region pointer at the time of the call, so it must not run before SetUp has loaded the
// region. Only x varies, so the distance between two such points is simply the difference of their
// x values.
WorldVec3 At(float x)
{
    return WorldVec3(gSharingField, Vec3(x, 0.0f, 0.0f));
}

// Sets only the id, position and name; everything else, party included, keeps its default until a
// test fills it in.
PlayerNetBasicInfo Listed(uint32_t id, const std::u16string& name, float x)
{
    PlayerNetBasicInfo info;
    info.heartbeat.playerId = id;
    info.heartbeat.position = At(x);
    info.name = name;
    return info;
}

// A single player's game engine whose server module sends through a recorder.
class PlayerManagerServerTest : public RulesEngineFixture
{
protected:
    // The base comes first because the engine and the rules used below belong to it. The
    // ASSERT_NO_FATAL_FAILURE wrapper is needed since a fatal failure inside a called function
    // only leaves that function.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RulesEngineFixture::SetUp());
        gSharingField = WorldBuilder(*engine->GetWorld()).Loaded("field", IntVec3(0, 0, 0));
        ASSERT_NE(gSharingField, nullptr);
        // The rules get a plain pointer to a member of this fixture, which is why TearDown has to
        // replace it.
        GameEngineTestPeer::SetNetworkInterface(*rulesOwned, &sent);
        server = rulesOwned->GetPlayerManagerServer();
        ASSERT_NE(server, nullptr);
    }
    void TearDown() override
    {
        // Takes the recorder out first, so that nothing done during the rest of the teardown is
        // sent to it.
        GameEngineTestPeer::SetNetworkInterface(*rulesOwned, rulesOwned->GetInboundNetworkInterface());
        DestroyAllObjects();
        gSharingField = nullptr;
        RulesEngineFixture::TearDown();
    }

    // Lists the players as the server learnt of them, without their join messages.
    void ListPlayers(const std::vector<PlayerNetBasicInfo>& players)
    {
        for (const PlayerNetBasicInfo& player : players)
            server->HandleNewPlayer(player);
        // Clears only the one-line entries. Shares, notices and texts stay, so a test that needs
        // those empty has to clear them itself.
        sent.calls.clear();
    }

    // The order matters: the record is written, then mounted, and only then can the equations be
    // loaded from it. A failed mount returns from this helper alone, so the test carries on
    // without equations.
    void MountSharing(std::vector<GameRecordWriter::Field> fields)
    {
        records.Record(PlayerManagerServer::kSharingRecord, fields);
        ASSERT_TRUE(records.Mount());
        server->LoadEquations();
    }

    // The classification names the file as well as the field, so each kind gets a record of its
    // own. The mount is checked with EXPECT because a fatal assertion cannot be used in a function
    // that returns a value; callers check the pointer for null.
    Monster* MakeMonster(const char* classification)
    {
        const std::string path = std::string("records/test/") + classification + ".dbr";
        records.Record(path, {Text("Class", "Monster"), Text("monsterClassification", classification)});
        EXPECT_TRUE(records.Mount());
        return ObjectManager::Get()->CreateObjectFromFile<Monster>(path);
    }

    SharingRecorder sent;
    // Borrowed from the rules, which own the module; not to be deleted here.
    PlayerManagerServer* server = nullptr;
    GameRecordWriter records;
};

// Time adds up over calls: 1100 ms is not yet enough, and one more makes 1101 and sends. After
// that each step of 1101 ms gives exactly one send. The full records come at sends 5 and 9, so
// four heartbeats precede the first and three the second.
TEST_F(PlayerManagerServerTest, TheSendTimerBeatsFourTimesThenSendsTheRecords)
{
    ListPlayers({Listed(ServerId(0, 1), u"Ava", 0.0f)});
    server->Update(1100);
    EXPECT_TRUE(sent.calls.empty()) << "only more than 1100 ms sends";
    std::vector<std::string> kinds;
    for (int send = 1; send <= 9; ++send) {
        sent.calls.clear();
        server->Update(send == 1 ? 1 : 1101);
        ASSERT_EQ(sent.calls.size(), 1u) << "send " << send;
        // Keeps the message name and drops its arguments, which follow the first space.
        kinds.push_back(sent.calls[0].substr(0, sent.calls[0].find(' ')));
    }
    const std::string beat = "StoC_AllPlayersHeartbeat";
    const std::string update = "StoC_AllPlayersUpdate";
    EXPECT_EQ(kinds, (std::vector<std::string>{beat, beat, beat, beat, update, beat, beat, beat, update}));
}

// The heartbeat goes out first, then one party call for each listed player, the local one
// included. Both calls end in 1, which is also the local player's id here.
TEST_F(PlayerManagerServerTest, AutoPartyPutsEveryListedPlayerInTheLocalPlayersParty)
{
    rulesOwned->GetPlayerManagerClient()->SetMainPlayer(ServerId(0, 1));
    ListPlayers({Listed(ServerId(0, 1), u"Ava", 0.0f), Listed(ServerId(2, 3), u"Bo", 0.0f)});
    gEngine->GetGameInfo().SetAutoParty(true);
    server->HandlePlayerHeartbeatOutbound();
    EXPECT_EQ(sent.calls, (std::vector<std::string>{"StoC_AllPlayersHeartbeat 2", "AddPlayerToParty 1 1",
                                                    "AddPlayerToParty 536870915 1"}));
}

// The joiner is counted in the update, hence 2, but the join message goes only to player 1 and
// names the newcomer by id.
TEST_F(PlayerManagerServerTest, AJoiningPlayerGetsTheRecordsAndTheOthersHearOfItOnce)
{
    server->HandleNewPlayer(Listed(ServerId(0, 1), u"Ava", 0.0f));
    sent.calls.clear();
    const uint32_t bo = ServerId(2, 3);
    server->HandleNewPlayer(Listed(bo, u"Bo", 0.0f));
    EXPECT_EQ(sent.calls, (std::vector<std::string>{"StoC_AllPlayersUpdate 2", "DisplayMessageRemote 1 536870915 1 tagMessageGameJoin"}));

    sent.calls.clear();
    // Same id, new position: the repeat must neither send anything nor add a second entry.
    PlayerNetBasicInfo again = Listed(bo, u"Bo", 5.0f);
    server->HandleNewPlayer(again);
    EXPECT_TRUE(sent.calls.empty()) << "a listed player joins once";
    EXPECT_EQ(server->GetNumberOfPlayers(), 2u);
}

// The spawn of a client's player may be handled before the record its host sends, and
// lists the replica under the default name: the host's own record then names it.
TEST_F(PlayerManagerServerTest, APlayersOwnRecordRenamesTheEntryItsSpawnListedFirst)
{
    const uint32_t bo = ServerId(2, 3);
    PlayerNetBasicInfo spawned = Listed(bo, u"Gastrel", 0.0f);
    spawned.texture = "Records/Tunics/Blue.dbr";
    spawned.attachedItems = {GameInfoAttachedInventoryItem("Records/Items/Sword.dbr", 1)};
    spawned.flagIndex = 3;
    ListPlayers({Listed(ServerId(0, 1), u"Ava", 0.0f), spawned});
    server->AddPlayerToParty(bo, 7);

    PlayerNetBasicInfo own = Listed(bo, u"Bo", 2.0f);
    // The inbound record claims party 0 while the server has set 7, so the check below can tell
    // whose value wins.
    own.heartbeat.partyId = 0;
    server->HandlePlayerBasicInfoInbound(own);
    // Fatal, because the following lines index the second entry.
    ASSERT_EQ(server->GetNumberOfPlayers(), 2u) << "renamed, not listed twice";
    EXPECT_EQ(server->GetPlayers()[1].name, u"Bo");
    EXPECT_EQ(server->GetPlayers()[1].heartbeat.partyId, 7) << "the server's party stays";
    EXPECT_EQ(server->GetPlayers()[1].heartbeat.position, At(2.0f));
    // What the record's packet does not carry stays as the spawn listed it.
    EXPECT_EQ(server->GetPlayers()[1].texture, "Records/Tunics/Blue.dbr");
    ASSERT_EQ(server->GetPlayers()[1].attachedItems.size(), 1u);
    EXPECT_EQ(server->GetPlayers()[1].attachedItems[0].baseRecordName, "Records/Items/Sword.dbr");
    EXPECT_EQ(server->GetPlayers()[1].flagIndex, 3);
    // The list was last cleared in ListPlayers, so this exact match also shows that
    // AddPlayerToParty above sent nothing.
    EXPECT_EQ(sent.calls, (std::vector<std::string>{"StoC_AllPlayersUpdate 2"})) << "no second join message";

    // A record before any spawn lists the player as a join does.
    sent.calls.clear();
    server->HandlePlayerBasicInfoInbound(Listed(ServerId(4, 5), u"Cy", 0.0f));
    EXPECT_EQ(server->GetNumberOfPlayers(), 3u);
    ASSERT_FALSE(sent.calls.empty());
    EXPECT_EQ(sent.calls[0], "StoC_AllPlayersUpdate 3");
}

// The argument is a host number, not a player id: 2 removes both 0x20000003 and 0x20000004. The
// tag is added first so that the leave text has a place for the player's name.
TEST_F(PlayerManagerServerTest, AHostLeavingTakesAllItsPlayersAndNamesTheLast)
{
    LocalizationManager::Instance()->AddTagToMap("tagMessageGameLeave=%t0 left the game", "test", false);
    PlayerManagerClient* cache = rulesOwned->GetPlayerManagerClient();
    const std::vector<PlayerNetBasicInfo> players = {Listed(ServerId(0, 1), u"Ava", 0.0f),
                                                     Listed(ServerId(2, 3), u"Bo", 0.0f),
                                                     Listed(ServerId(2, 4), u"Cy", 0.0f)};
    // The client's cache is a separate list from the server's, so it is filled separately and
    // checked only after the rules' own removal at the end.
    cache->HandlePlayerUpdate(players);
    ListPlayers(players);

    server->RemovePlayerFromGame(2);
    EXPECT_EQ(server->GetPlayerIds(), std::vector<uint32_t>{ServerId(0, 1)});
    EXPECT_EQ(server->GetPlayers().size(), 1u);
    // To every listed player but the one named, the host's other player included.
    ASSERT_EQ(sent.texts.size(), 2u);
    ASSERT_GE(sent.calls.size(), 2u);
    // The recorder's line carries the text's length, so the expected lines are built from the text
    // that was really sent.
    const std::string size = std::to_string(sent.texts[0].size());
    EXPECT_EQ(sent.calls[0], "DisplayWMessageRemote 1 1 " + size);
    EXPECT_EQ(sent.calls[1], "DisplayWMessageRemote 536870915 1 " + size);
    EXPECT_NE(sent.texts[0].find(u"Cy"), std::u16string::npos) << "the last of the host's players";

    // A host that brought no player in leaves without a message.
    sent.texts.clear();
    server->RemovePlayerFromGame(5);
    EXPECT_TRUE(sent.texts.empty());

    rulesOwned->RemovePlayerFromGame(2);
    EXPECT_EQ(cache->GetAllPlayersInGame(), std::vector<uint32_t>{ServerId(0, 1)});
    EXPECT_EQ(cache->GetPlayerInfoCache().size(), 1u);
}

// With 100 gold, the picker's active formula gives 100 and Bo, 10 units away, gets 100/4 = 25. The
// range is strictly below 25 units, so Di at exactly 25 is left out. The shares add up to 125:
// each is worked out from the full amount, not cut from a common pot.
TEST_F(PlayerManagerServerTest, GoldIsSharedAmongThePlayersNearThePickUp)
{
    // A formula is an operation: a lone name reads "+0".
    MountSharing({Text("ActiveExperience", "amountOfExperience+0"), Text("PassiveExperience", "amountOfExperience/2"),
                  Text("ActiveGold", "amountOfGold+0"), Text("PassiveGold", "amountOfGold/4")});
    const uint32_t picker = ServerId(0, 1);
    ListPlayers({Listed(picker, u"Ava", 0.0f), Listed(ServerId(2, 3), u"Bo", 10.0f),
                 Listed(ServerId(3, 4), u"Cy", 30.0f), Listed(ServerId(4, 5), u"Di", 25.0f)});
    Bonus gold;
    gold.goldPoints = 100;
    // No equation covers life, so this shows that a field without one reaches the other player
    // unchanged.
    gold.lifePoints = 7.0f;
    server->HandleBonus(gold, At(0.0f), picker);

    ASSERT_EQ(sent.shares.size(), 2u) << "30 and exactly 25 units away get nothing";
    EXPECT_EQ(sent.shares[0].recipient, picker);
    EXPECT_EQ(sent.shares[0].goldPoints, 100) << "the picker's active share";
    EXPECT_EQ(sent.shares[1].recipient, ServerId(2, 3));
    EXPECT_EQ(sent.shares[1].goldPoints, 25) << "the passive share";
    EXPECT_EQ(sent.shares[1].lifePoints, 7.0f) << "life passes through";
}

// An equation that fails only zeroes its own amount. Both players still receive a bonus, and the
// passive formula still yields 60*1 = 60.
TEST_F(PlayerManagerServerTest, AMissingOrBrokenEquationSharesNothingOfIt)
{
    MountSharing({Text("ActiveGold", "amountOfGold*("), Text("PassiveGold", "amountOfGold*1")});
    ListPlayers({Listed(ServerId(0, 1), u"Ava", 0.0f), Listed(ServerId(2, 3), u"Bo", 1.0f)});
    Bonus gold;
    gold.goldPoints = 60;
    gold.experiencePoints = 500;
    server->HandleBonus(gold, At(0.0f), ServerId(0, 1));
    ASSERT_EQ(sent.shares.size(), 2u);
    EXPECT_EQ(sent.shares[0].goldPoints, 0) << "the active equation does not parse";
    EXPECT_EQ(sent.shares[0].experiencePoints, 0) << "no experience equation";
    EXPECT_EQ(sent.shares[1].goldPoints, 60);
}

// No sharing record is mounted here, yet the gold arrives whole. Experience follows the damage
// dealt to the source: 30 of 30 + 70 is 0.3, and 0.3 of 1000 is 300.
TEST_F(PlayerManagerServerTest, ASinglePlayerKeepsTheGoldAndEarnsItsDamageShareOfExperience)
{
    const uint32_t player = ServerId(0, 1);
    rulesOwned->GetPlayerManagerClient()->SetMainPlayer(player);
    ListPlayers({Listed(player, u"Ava", 0.0f)});
    const uint32_t victim = ServerId(0, 900);
    rulesOwned->RegisterDamage(victim, player, 30.0f);
    rulesOwned->RegisterDamage(victim, ServerId(0, 901), 70.0f);

    Bonus bonus;
    bonus.goldPoints = 40;
    bonus.experiencePoints = 1000;
    bonus.source = victim;
    server->HandleBonus(bonus, At(500.0f), player);
    ASSERT_EQ(sent.shares.size(), 1u) << "the distance does not matter alone";
    EXPECT_EQ(sent.shares[0].goldPoints, 40);
    EXPECT_EQ(sent.shares[0].experiencePoints, 300);
    EXPECT_EQ(sent.shares[0].recipient, player);

    // No damage was registered against this id, so the experience is 0, but the bonus with its
    // gold is still sent.
    bonus.source = ServerId(0, 902);
    server->HandleBonus(bonus, WorldVec3(), player);
    ASSERT_EQ(sent.shares.size(), 2u);
    EXPECT_EQ(sent.shares[1].experiencePoints, 0) << "no damage done, no experience";

    // The count stays at 2 from the calls before: a recipient who is not the listed player causes
    // no send at all.
    server->HandleBonus(bonus, WorldVec3(), ServerId(2, 3));
    EXPECT_EQ(sent.shares.size(), 2u) << "another player's bonus is dropped";
}

// The formulas are constants, so every kill yields 10 experience although the bonus itself carries
// none. Only the classification then differs between the cases.
TEST_F(PlayerManagerServerTest, HeroAndBossKillsAreAnnouncedToTheirPlayers)
{
    MountSharing({Text("ActiveExperience", "10+0"), Text("PassiveExperience", "10+0"), Text("ActiveGold", "0+0"),
                  Text("PassiveGold", "0+0")});
    const uint32_t local = ServerId(0, 1);
    const uint32_t remote = ServerId(2, 3);
    rulesOwned->GetPlayerManagerClient()->SetMainPlayer(local);
    ListPlayers({Listed(local, u"Ava", 0.0f), Listed(remote, u"Bo", 0.0f)});
    struct Case
    {
        const char* classification;
        std::vector<SharingRecorder::Notice> notices;
    };
    const Case cases[] = {
        {"Hero", {{remote, ExperienceNotificationHero}}},
        {"Boss", {{remote, ExperienceNotificationBoss}}},
        {"Champion", {}},
    };
    for (const Case& c : cases) {
        Monster* monster = MakeMonster(c.classification);
        ASSERT_NE(monster, nullptr);
        // One recorder serves all the cases, so earlier notices would otherwise be counted again.
        sent.notices.clear();
        Bonus bonus;
        // The bonus refers to the monster by id only, so the monster has to exist as an object
        // when the bonus is handled.
        bonus.source = monster->GetObjectId();
        server->HandleBonus(bonus, At(0.0f), local);
        // The local player's own message is shown here, not sent.
        EXPECT_EQ(sent.notices, c.notices) << c.classification;
    }
}

// The -1 is a marker: a known name overwrites it with 0, and an unknown one must leave it alone.
// The refused names differ by case, a trailing space, a shortened form or being empty.
TEST_F(PlayerManagerServerTest, TheEquationsReadTheirThreeVariablesByExactName)
{
    float value = -1.0f;
    for (const char* name : {"amountOfGold", "amountOfExperience", "evaluatingPartyMemberCount"}) {
        // Without this reset the 0 from the previous name would satisfy the check even if nothing
        // were written.
        value = -1.0f;
        EXPECT_TRUE(server->GetDesignerVariable(name, value)) << name;
        EXPECT_EQ(value, 0.0f) << name;
    }
    for (const char* name : {"AmountOfGold", "amountOfGold ", "gold", ""}) {
        value = -1.0f;
        EXPECT_FALSE(server->GetDesignerVariable(name, value)) << name;
        EXPECT_EQ(value, -1.0f) << name;
    }
}

// Alone, a picked-up pile's gold goes the whole way round: asked of the
// server's list, shared (to the picker alone) and taken by the picker.
TEST_F(PlayerManagerServerTest, APickedUpPileEndsInThePickersPurse)
{
    // Replaces the recorder from SetUp with the real interface, so that the shared bonus is
    // carried out and not merely noted.
    GameEngineTestPeer::SetNetworkInterface(*rulesOwned, rulesOwned->GetInboundNetworkInterface());
    records.Record("records/test/hero.dbr", {Text("Class", "Player"), {"characterLife", 100.0f}});
    records.Record("records/test/gold.dbr", {Text("Class", "OneShot_Gold")});
    ASSERT_TRUE(records.Mount());
    auto* hero = ObjectManager::Get()->CreateObjectFromFile<GAME::Player>("records/test/hero.dbr");
    ASSERT_NE(hero, nullptr);
    rulesOwned->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
    // ListPlayers was not called; by this point the hero is already the one entry in the server's
    // list.
    ASSERT_EQ(server->GetNumberOfPlayers(), 1u);
    ItemReplicaInfo pile;
    pile.baseName = "records/test/gold.dbr";
    // The amount of gold in the pile, as the final check of 75 more money shows.
    pile.var1 = 75;
    auto* gold = DynamicCast<OneShot_Gold>(Item::CreateItem(pile));
    ASSERT_NE(gold, nullptr);
    // The check is on the difference, so the purse may start with any amount.
    const unsigned before = hero->GetCurrentMoney();
    gold->Use(hero);
    EXPECT_EQ(hero->GetCurrentMoney(), before + 75);
}

} // namespace PlayerManagerServerTestLocal
} // namespace GAME
