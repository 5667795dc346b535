/*
 * Checks how a server browser keeps its list in LAN mode, internet mode and no mode, with a
 * scripted kit standing in for the matchmaking service and a fake clock for real time. In internet
 * mode, InitializeInternetBrowser obtains the kit's browser object, UpdateServerList starts a
 * request, and Update lets the kit deliver queued callbacks that add, change or scrub entries.
 * Player details are read from the kit's record of a server on demand, not from the list. The
 * first fixture works without an engine; the second has one, since list callbacks, the network
 * speed option and item record ids depend on it.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Options.h"
#include "Engine/Net/Matchmaking/NetworkServerBrowser.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Text/CodePage1252.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/ScriptedMatchmakingKit.h"

namespace GAME {
namespace {

// inet_addr already gives network byte order, which is what s_addr holds, so a byte swap here
// would break the comparisons with plain inet_addr values.
in_addr Address(const char* dotted)
{
    in_addr address{};
    address.s_addr = inet_addr(dotted);
    return address;
}

// Returns a heap object that nobody owns yet. AddServer takes it over when it accepts the entry;
// when it refuses, the object stays with the caller, who has to delete it.
ServerInfo* Entry(int kind, const char* dotted = "127.0.0.1", uint16_t port = 42801)
{
    auto* entry = new ServerInfo;
    entry->kind = kind;
    entry->address = Address(dotted);
    entry->port = port;
    return entry;
}

class NetworkServerBrowserTest : public ::testing::Test
{
protected:
    // The time system is state outside the fixture, so it is reset both before and after a test;
    // otherwise the time reached by one test would carry over into the next.
    void SetUp() override
    {
        ResetTimeSystem();
        InitializeTimeSystem();
    }
    void TearDown() override { ResetTimeSystem(); }

    // An internet browser over the scripted kit, in internet mode.
    ScriptedServerBrowser& StartInternet()
    {
        browser.SetBrowsingMode(NETWORK_BROWSING_INTERNET);
        EXPECT_TRUE(browser.InitializeInternetBrowser(u"rurov1", u"abcdef"));
        // The reference holds until ShutdownInternetBrowser; after that the kit has no browser to
        // give.
        return *kit.GetBrowser();
    }

    // Members are destroyed in reverse order, so the browser goes first, while the kit and the
    // clock it works with still exist. Keep it declared last.
    FakeClock clock;
    ScriptedMatchmakingKit kit;
    NetworkServerBrowser browser;
};

TEST_F(NetworkServerBrowserTest, AnEntryIsTakenOnlyInTheModeOfItsKind)
{
    struct Case
    {
        NETWORK_BROWSING_MODE mode;
        int kind;
        bool taken;
    };
    // Kind 1 goes with LAN mode and kind 2 with internet mode; the crossed pairs are refused. With
    // no mode set, kinds 0 and 1 are both refused.
    for (const Case& c : {Case{NETWORK_BROWSING_LAN, 1, true}, Case{NETWORK_BROWSING_LAN, 2, false},
                          Case{NETWORK_BROWSING_INTERNET, 2, true}, Case{NETWORK_BROWSING_INTERNET, 1, false},
                          Case{NETWORK_BROWSING_NONE, 0, false}, Case{NETWORK_BROWSING_NONE, 1, false}})
    {
        NetworkServerBrowser local;
        local.SetBrowsingMode(c.mode);
        // Held by a smart pointer so that a refused entry is freed at the end of the round.
        std::unique_ptr<ServerInfo> entry(Entry(c.kind));
        const bool taken = local.AddServer(entry.get());
        EXPECT_EQ(taken, c.taken) << "mode " << c.mode << " kind " << c.kind;
        EXPECT_EQ(local.GetServerList().size(), c.taken ? 1u : 0u);
        // An accepted entry now belongs to the list, which would delete it a second time if this
        // pointer kept it.
        if (taken)
            entry.release();
    }
}

TEST_F(NetworkServerBrowserTest, SizeCountsTheListOfTheModeInUse)
{
    ScriptedServerBrowser& sdk = StartInternet();
    // These servers exist only in the kit: no callback is queued, so no entry is made from them
    // and the 3 has to come from the kit's own count.
    sdk.ListServer();
    sdk.ListServer();
    sdk.ListServer();
    EXPECT_EQ(browser.Size(), 3) << "internet mode: the kit's count";

    browser.SetBrowsingMode(NETWORK_BROWSING_LAN);
    // Two ports on one address count as two servers.
    browser.AddServer(Entry(1, "127.0.0.1", 1));
    browser.AddServer(Entry(1, "127.0.0.1", 2));
    EXPECT_EQ(browser.Size(), 2);

    browser.SetBrowsingMode(NETWORK_BROWSING_NONE);
    EXPECT_EQ(browser.Size(), 0) << "entries are listed, but no mode counts them";
    EXPECT_EQ(browser.GetServerList().size(), 2u);
}

TEST_F(NetworkServerBrowserTest, LookupsAndRemovalFindEntriesByAddressPortAndRecord)
{
    browser.SetBrowsingMode(NETWORK_BROWSING_LAN);
    ServerInfo* first = Entry(1, "127.0.0.1", 42801);
    ServerInfo* second = Entry(1, "127.0.0.2", 42900);
    ScriptedServer record;
    // Ties the entry to a kit record, which makes it findable by that record as well as by
    // address.
    second->sdkServer = &record;
    browser.AddServer(first);
    browser.AddServer(second);

    EXPECT_TRUE(browser.IsInServerList(Address("127.0.0.2"), 42900));
    // Address and port have to match on the same entry: 42801 is listed, but for the other
    // address.
    EXPECT_FALSE(browser.IsInServerList(Address("127.0.0.2"), 42801));
    EXPECT_TRUE(browser.IsInServerList(Address("127.0.0.1")));
    // Without a port the address decides alone; this entry listens on 42900.
    EXPECT_EQ(browser.GetServer(Address("127.0.0.2")), second);
    EXPECT_EQ(browser.GetServer(Address("127.0.0.3")), nullptr);
    EXPECT_EQ(browser.GetServer(&record), second);
    // The cast selects the lookup by record. A null record finds nothing, even though the first
    // entry was given no record here.
    EXPECT_EQ(browser.GetServer(static_cast<const SBServer*>(nullptr)), nullptr);

    // Removing an entry that was never listed has to leave the list as it is, so this one can live
    // on the stack.
    ServerInfo stranger;
    browser.RemoveServer(&stranger);
    EXPECT_EQ(browser.GetServerList().size(), 2u);
    browser.RemoveServer(first);
    ASSERT_EQ(browser.GetServerList().size(), 1u);
    EXPECT_EQ(browser.GetServerList()[0].get(), second);
}

TEST_F(NetworkServerBrowserTest, ScrubDropsOnlyEntriesWithNeitherNameNorMap)
{
    struct Case
    {
        const char* game;
        const char* level;
        bool survives;
    };
    // The two NO_ strings are the values that count as unset. An entry is dropped only when both
    // are present, so one real name is enough to keep it.
    const Case cases[] = {{"NO_GAME_NAME", "NO_MAP_NAME", false},
                          {"NO_GAME_NAME", "Hollow", true},
                          {"Evening", "NO_MAP_NAME", true},
                          {"Evening", "Hollow", true}};
    browser.SetBrowsingMode(NETWORK_BROWSING_LAN);
    // The port numbers the rows from 1, which lets the check below tell by port which ones
    // survived: row 1 goes, rows 2 to 4 stay.
    uint16_t port = 1;
    for (const Case& c : cases)
    {
        ServerInfo* entry = Entry(1, "127.0.0.1", port++);
        entry->game.SetGameName(std::string(c.game));
        entry->game.SetLevelName(std::string(c.level));
        browser.AddServer(entry);
    }
    browser.ScrubServerList();

    std::vector<uint16_t> kept;
    for (const auto& entry : browser.GetServerList())
        kept.push_back(entry->port);
    EXPECT_EQ(kept, (std::vector<uint16_t>{2, 3, 4})) << "the others keep their order";
}

TEST_F(NetworkServerBrowserTest, LanEntriesAgeOutOnlyPastTheTimeout)
{
    browser.SetBrowsingMode(NETWORK_BROWSING_LAN);
    ServerInfo* old = Entry(1, "127.0.0.1", 1);
    // The age of an entry is measured from this stamp, so it has to come from the same clock that
    // Update reads.
    old->lastSeen = GetMachineTime();
    browser.AddServer(old);

    // Moves the fake clock on by 3,000,000 ms, or 50 minutes, without waiting.
    clock.Advance(3'000'000);
    browser.Update();
    EXPECT_EQ(browser.GetServerList().size(), 1u) << "the default timeout never ages an entry out";

    // This entry would fall to the 6000 ms timeout as well; taking it out leaves just the two
    // entries on either side of the limit.
    browser.RemoveServer(old);
    const int now = GetMachineTime();
    ServerInfo* stale = Entry(1, "127.0.0.1", 2);
    // Age 6001 is past the limit of 6000 and goes, while age 6000 equals it and stays. The fake
    // clock stands still between here and Update, so the one millisecond is exact.
    stale->lastSeen = now - 6001;
    ServerInfo* fresh = Entry(1, "127.0.0.1", 3);
    fresh->lastSeen = now - 6000;
    browser.AddServer(stale);
    browser.AddServer(fresh);
    browser.SetServerListTimeout(6000);
    browser.Update();
    ASSERT_EQ(browser.GetServerList().size(), 1u);
    EXPECT_EQ(browser.GetServerList()[0].get(), fresh);
}

TEST_F(NetworkServerBrowserTest, AListUpdateAsksTheKitForTheFixedKeysWithTheFilter)
{
    ScriptedServerBrowser& sdk = StartInternet();
    // Put in so that there is something for the new request to clear.
    browser.AddServer(Entry(2));

    EXPECT_TRUE(browser.UpdateServerList(u"numplayers > 0"));
    EXPECT_TRUE(browser.GetServerList().empty()) << "the old list goes first";
    EXPECT_TRUE(browser.IsServerListUpdating());
    ASSERT_EQ(sdk.updateRequests.size(), 1u);
    const auto& request = sdk.updateRequests[0];
    EXPECT_TRUE(request.async);
    EXPECT_TRUE(request.disconnectOnComplete);
    EXPECT_EQ(request.filter, u"numplayers > 0");
    // The comparison covers order as well as content, so moving a key in the request fails here.
    EXPECT_EQ(request.keys, (std::vector<uint8_t>{4, 1, 5, 8, 10, 50, 6, 19, 51, 52, 53, 62, 58}));

    // The kit now refuses requests. The refused one is still recorded, which is why the count at
    // the end is 2 and not 1.
    sdk.updateResult = SBErrorConnect;
    EXPECT_FALSE(browser.UpdateServerList(u"")) << "a refused request is a failure";

    browser.SetBrowsingMode(NETWORK_BROWSING_LAN);
    // True here means that nothing went wrong, not that a request was started.
    EXPECT_TRUE(browser.UpdateServerList(u"")) << "outside internet mode nothing is asked";
    EXPECT_EQ(sdk.updateRequests.size(), 2u);
}

TEST_F(NetworkServerBrowserTest, WithoutAKitBrowserTheInternetCallsAnswerTheirDefaults)
{
    // Has to be set before initialization, which is when the browser asks the kit for its object.
    kit.givesBrowser = false;
    browser.SetBrowsingMode(NETWORK_BROWSING_INTERNET);
    EXPECT_FALSE(browser.InitializeInternetBrowser(u"rurov1", u"abcdef"));
    EXPECT_FALSE(browser.IsBrowserEnabled());
    EXPECT_EQ(browser.SendNATNegotiationCookie("127.0.0.1", 42802, 77), SBErrorParameter);
    EXPECT_EQ(browser.GetMyPublicIP(), 0u);
    EXPECT_EQ(browser.Size(), 0);
    EXPECT_EQ(browser.GetPendingServerCount(), 0);
    // Reports success although no request can run; IsServerListUpdating is what tells whether one
    // is under way.
    EXPECT_TRUE(browser.UpdateServerList(u""));
    EXPECT_FALSE(browser.IsServerListUpdating());
    // No check follows: the call only has to return with no kit browser behind it.
    browser.Update();
}

TEST_F(NetworkServerBrowserTest, TheInternetBrowserIsMadeAsTheServiceExpectsAndFreedAtShutdown)
{
    ScriptedServerBrowser& sdk = StartInternet();
    EXPECT_TRUE(browser.IsBrowserEnabled());
    // The one game name passed in is used for both the game asked about and the game asking.
    EXPECT_EQ(sdk.settings.queryForGame, u"rurov1");
    EXPECT_EQ(sdk.settings.queryFromGame, u"rurov1");
    EXPECT_EQ(sdk.settings.secretKey, u"abcdef");
    EXPECT_EQ(sdk.settings.engineVersion, 0);
    EXPECT_EQ(sdk.settings.queryVersion, 1);
    // No engine runs in this fixture, so there are no options to read and the count falls back to
    // 10.
    EXPECT_EQ(sdk.settings.maxConcurrentUpdates, 10) << "without options: the low network speed";
    EXPECT_FALSE(sdk.settings.lanBrowsing);
    EXPECT_NE(sdk.settings.callback, nullptr);

    // Both sides are in network byte order, so the address has to come through unswapped.
    sdk.myPublicIP = inet_addr("127.0.0.9");
    EXPECT_EQ(browser.GetMyPublicIP(), inet_addr("127.0.0.9"));
    EXPECT_EQ(browser.SendNATNegotiationCookie("127.0.0.1", 42802, 77), SBErrorNone);
    ASSERT_EQ(sdk.cookiesSent.size(), 1u);
    // The narrow address given by the caller reaches the kit as UTF-16.
    EXPECT_EQ(sdk.cookiesSent[0].address, u"127.0.0.1");
    EXPECT_EQ(sdk.cookiesSent[0].port, 42802);
    EXPECT_EQ(sdk.cookiesSent[0].cookie, 77);

    browser.Update();
    // One Update gives the kit exactly one turn; cancelling below likewise halts it once.
    EXPECT_EQ(sdk.thinkCount, 1);
    browser.CancelServerListUpdate();
    EXPECT_EQ(sdk.haltCount, 1);

    // The reference sdk refers to a freed object from here on, so every check on it comes before
    // this call and the rest go through the kit.
    browser.ShutdownInternetBrowser();
    EXPECT_EQ(kit.GetBrowser(), nullptr);
    EXPECT_EQ(kit.browsersFreed, 1);
    EXPECT_FALSE(browser.IsBrowserEnabled());
}

TEST_F(NetworkServerBrowserTest, PlayerQueriesLeaveTheirOutputAloneWhileTheListUpdates)
{
    ScriptedServerBrowser& sdk = StartInternet();
    ASSERT_TRUE(browser.UpdateServerList(u""));
    ScriptedServer* server = sdk.ListServer();
    // The name is already in the kit, so only the running update can keep it from being read.
    server->keys["player_0"] = u"Anja";

    std::u16string name = u"untouched";
    browser.GetPlayerName(server, 0, name);
    EXPECT_EQ(name, u"untouched");
    // The blocked call must not start a full query of the server either.
    EXPECT_EQ(server->auxUpdateCount, 0);

    // Ends the updating state directly, without a kit callback; the same call then gives the name.
    browser.ServerListUpdateComplete();
    browser.GetPlayerName(server, 0, name);
    EXPECT_EQ(name, u"Anja");
}

TEST_F(NetworkServerBrowserTest, MissingPlayerKeysGiveTheirDefaults)
{
    ScriptedServerBrowser& sdk = StartInternet();
    ScriptedServer* server = sdk.ListServer();

    // Each output starts at a value other than its default, so a query that wrote nothing would
    // fail the checks below.
    int minimum = 0, maximum = 0, language = -1, classLevel = 0;
    bool isMale = false;
    std::u16string name = u"x", texture = u"x", classTag = u"x", cinematic = u"x";
    // The list starts with one item to show that a missing key empties it.
    std::vector<GameInfoAttachedInventoryItem> items{{"records/a.dbr", 1}};
    browser.GetPlayerLevel(server, minimum, maximum);
    browser.GetPlayerLanguage(server, 0, language);
    browser.GetPlayerIsMale(server, 0, isMale);
    browser.GetPlayerClassLevel(server, 0, classLevel);
    browser.GetPlayerName(server, 0, name);
    browser.GetPlayerTunicTexture(server, 0, texture);
    browser.GetPlayerClassTag(server, 0, classTag);
    browser.GetPlayerCinematicStringTag(server, 0, cinematic);
    browser.GetPlayerInventory(server, 0, items);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 65);
    EXPECT_EQ(language, 0);
    EXPECT_TRUE(isMale) << "a server that does not report the gender shows a male player";
    EXPECT_EQ(classLevel, 1);
    EXPECT_EQ(name, u"");
    EXPECT_EQ(texture, u"");
    EXPECT_EQ(classTag, u"");
    EXPECT_EQ(cinematic, u"");
    EXPECT_TRUE(items.empty());
}

TEST_F(NetworkServerBrowserTest, PlayerKeysAreReadPerPlayerAfterAFullQueryWhenTheKitLacksThem)
{
    ScriptedServerBrowser& sdk = StartInternet();
    ScriptedServer* server = sdk.ListServer();
    // The kit holds only part of the keys at first; the ones below appear once a full query has
    // been made. The suffix after the underscore is the player index, while the two level keys,
    // kvz54 and kvz55, apply to the whole server and have none.
    server->fullKeys = false;
    server->keysOfFullQuery = {{"kvz54", u"12"}, {"kvz55", u"30"}, {"kvz60_1", u"0"}, {"kvz60_0", u"1"},
                               {"kvz61_1", u"17"}, {"kvz58_1", u"3"}, {"kvz56_1", u"tunic\u00e9\u4e00"},
                               {"kvz59_1", u"tagClass"}, {"kvz63_1", u"tagIntro"}};

    int minimum = 0, maximum = 0, language = 0, classLevel = 0;
    bool isMale = true;
    std::u16string texture, classTag, cinematic;
    browser.GetPlayerLevel(server, minimum, maximum);
    EXPECT_EQ(server->auxUpdateCount, 1);
    EXPECT_EQ(minimum, 12);
    EXPECT_EQ(maximum, 30);
    // Players 1 and 0 carry opposite values, so mixing up the index would show.
    browser.GetPlayerIsMale(server, 1, isMale);
    EXPECT_FALSE(isMale);
    browser.GetPlayerIsMale(server, 0, isMale);
    EXPECT_TRUE(isMale);
    browser.GetPlayerClassLevel(server, 1, classLevel);
    EXPECT_EQ(classLevel, 17);
    browser.GetPlayerLanguage(server, 1, language);
    EXPECT_EQ(language, 3);
    browser.GetPlayerTunicTexture(server, 1, texture);
    EXPECT_EQ(texture, u"tunic\u00e9?") << "texture names are narrow text";
    browser.GetPlayerClassTag(server, 1, classTag);
    EXPECT_EQ(classTag, u"tagClass");
    browser.GetPlayerCinematicStringTag(server, 1, cinematic);
    EXPECT_EQ(cinematic, u"tagIntro");
    EXPECT_EQ(server->auxUpdateCount, 1) << "once the kit holds every key it is not asked again";

    // The full query fails for this server. The minimum is read from the key the kit already had,
    // and the maximum, still 30 from the server before, is overwritten by the default 65.
    ScriptedServer* unreachable = sdk.ListServer();
    unreachable->fullKeys = false;
    unreachable->auxUpdateResult = SBErrorConnect;
    unreachable->keys["kvz54"] = u"8";
    browser.GetPlayerLevel(unreachable, minimum, maximum);
    EXPECT_EQ(minimum, 8) << "a failed query still reads what the kit has";
    EXPECT_EQ(maximum, 65);
}

// The kit's list callback runs against the engine: entries are taken only
// while this machine is a network client.
class NetworkServerBrowserEngineTest : public InitializedEngineFixture
{
protected:
    // The address and port set here are those of the query endpoint: 6500 turns up as queryPort,
    // while the game port comes from the hostport key.
    ScriptedServer* ListedServer(ScriptedServerBrowser& sdk, const char* dotted)
    {
        ScriptedServer* server = sdk.ListServer();
        server->SetPublicAddress(dotted, 6500);
        server->ping = 48;
        return server;
    }

    ScriptedMatchmakingKit kit;
    NetworkServerBrowser browser;
};

TEST_F(NetworkServerBrowserEngineTest, TheNetworkSpeedOptionSetsTheConcurrentQueries)
{
    const std::pair<Options::Quality, int> cases[] = {
        {Options::QualityLow, 10}, {Options::QualityMedium, 30}, {Options::QualityHigh, 60}};
    for (const auto& [quality, queries] : cases)
    {
        // The option is read when the browser is initialized, so it is set first, and each round
        // shuts the browser down to start with a new one.
        engine->GetOptions()->SetQuality(Options::networkSpeed, quality);
        ASSERT_TRUE(browser.InitializeInternetBrowser(u"rurov1", u"abcdef"));
        EXPECT_EQ(kit.GetBrowser()->settings.maxConcurrentUpdates, queries);
        browser.ShutdownInternetBrowser();
    }
}

TEST_F(NetworkServerBrowserEngineTest, AnInventoryTextNamesItemsByTheirRecordsStringIds)
{
    DatabaseArchive* database = engine->GetDatabaseArchive();
    ASSERT_NE(database, nullptr);
    // The archive hands out the ids, so the texts are built from what it returns instead of fixed
    // numbers.
    const std::string ring = std::to_string(database->GetOrAddStringId(std::string("records/items/ring.dbr")));
    const std::string shield = std::to_string(database->GetOrAddStringId(std::string("records/items/shield.dbr")));
    ASSERT_TRUE(browser.InitializeInternetBrowser(u"rurov1", u"abcdef"));
    ScriptedServer* server = kit.GetBrowser()->ListServer();

    struct Case
    {
        std::string text;
        std::vector<std::pair<int, std::string>> items;
    };
    // An inventory text is a run of ":location:id" pairs. In the second case the 7 has no id, and
    // the whole text is rejected, including its complete first pair. In the third, the pair with
    // the id x4 is dropped alone and the other two are kept.
    const Case cases[] = {
        {":2:" + ring + ":7:" + shield, {{2, "records/items/ring.dbr"}, {7, "records/items/shield.dbr"}}},
        {":2:" + ring + ":7", {}},
        {":2:" + ring + ":7:" + shield + ":9:x4", {{2, "records/items/ring.dbr"}, {7, "records/items/shield.dbr"}}},
    };
    for (const Case& c : cases)
    {
        server->keys["kvz57_0"] = CodePage1252ToUtf16(c.text);
        // A leftover item shows that the result replaces the list instead of adding to it, also
        // when the text is rejected.
        std::vector<GameInfoAttachedInventoryItem> items{{"records/old.dbr", 1}};
        browser.GetPlayerInventory(server, 0, items);
        std::vector<std::pair<int, std::string>> read;
        for (const auto& item : items)
            read.emplace_back(item.attachLocation, item.baseRecordName);
        EXPECT_EQ(read, c.items) << c.text;
    }
}

TEST_F(NetworkServerBrowserEngineTest, ListedServersBecomeInternetEntriesOnANetworkClient)
{
    browser.SetBrowsingMode(NETWORK_BROWSING_INTERNET);
    ASSERT_TRUE(browser.InitializeInternetBrowser(u"rurov1", u"abcdef"));
    ScriptedServerBrowser& sdk = *kit.GetBrowser();
    ScriptedServer* named = ListedServer(sdk, "127.0.0.5");
    // The values arrive as text and are converted for the entry, for instance kvz52 to an elapsed
    // time of 90000.
    named->keys = {{"hostport", u"42801"}, {"hostname", u"Evening"}, {"mapname", u"Hollow"},
                   {"kvz50", u"mod"},      {"maxplayers", u"6"},     {"numplayers", u"2"},
                   {"kvz51", u"2"},        {"kvz52", u"90000"},      {"kvz53", u"1"},
                   {"kvz62", u"1"},        {"gametype", u"C"},       {"kvz58", u"4"}};
    // Reports no keys, so its entry shows the defaults.
    ScriptedServer* bare = ListedServer(sdk, "127.0.0.6");

    // A queued callback waits in the kit until browser.Update runs it.
    sdk.QueueCallback(ServerListReason::ServerAdded, named);
    browser.Update();
    EXPECT_TRUE(browser.GetServerList().empty()) << "not a network client: the entry is discarded";

    engine->SetAsNetworkClient();
    sdk.QueueCallback(ServerListReason::ServerAdded, named);
    sdk.QueueCallback(ServerListReason::ServerAdded, bare);
    browser.Update();
    ASSERT_EQ(browser.GetServerList().size(), 2u);
    // The callback stores the kit record in the entry, which is what makes this lookup work.
    const ServerInfo& entry = *browser.GetServer(named);
    EXPECT_EQ(entry.address.s_addr, inet_addr("127.0.0.5"));
    EXPECT_EQ(entry.port, 42801);
    EXPECT_EQ(entry.queryPort, 6500);
    EXPECT_EQ(entry.kind, ServerInfo::kKindInternet);
    EXPECT_EQ(entry.ping, 48);
    EXPECT_EQ(entry.language, 4);
    EXPECT_TRUE(entry.locked);
    EXPECT_STREQ(entry.game.GetGameName(), "Evening");
    EXPECT_EQ(entry.game.GetLevelName(), "Hollow");
    EXPECT_EQ(entry.game.GetModName(), "mod");
    EXPECT_EQ(entry.game.GetMaxPlayers(), 6u);
    EXPECT_EQ(entry.game.GetNumOfPlayers(), 2u);
    EXPECT_EQ(entry.game.GetDifficulty(), 2u);
    EXPECT_EQ(entry.game.GetElapsedGameTime(), 90000u);
    EXPECT_TRUE(entry.game.GetAutoParty());
    // The gametype C turns PvP off; the server below, which sends no gametype, has it on.
    EXPECT_FALSE(entry.game.GetPvP());
    const ServerInfo& defaults = *browser.GetServer(bare);
    EXPECT_STREQ(defaults.game.GetGameName(), "NO_GAME_NAME");
    EXPECT_EQ(defaults.game.GetModName(), "DEFAULT_GAME_NAME");
    EXPECT_TRUE(defaults.game.GetPvP());

    // ServerUpdated reads the record's keys again for the entry already listed.
    named->keys["numplayers"] = u"3";
    sdk.QueueCallback(ServerListReason::ServerUpdated, named);
    browser.Update();
    EXPECT_EQ(browser.GetServer(named)->game.GetNumOfPlayers(), 3u);

    // Starting an update drops the two entries above, so the size of 2 below counts only the new
    // servers.
    ASSERT_TRUE(browser.UpdateServerList(u""));
    sdk.QueueCallback(ServerListReason::ServerAdded, ListedServer(sdk, "127.0.0.7"));
    sdk.QueueCallback(ServerListReason::ServerAdded, ListedServer(sdk, "127.0.0.8"));
    browser.Update();
    EXPECT_EQ(browser.GetServerList().size(), 2u);
    // Scrubbing waits for this callback, which carries no server. Until it arrives, nameless
    // entries stay listed.
    sdk.QueueCallback(ServerListReason::UpdateComplete, nullptr);
    browser.Update();
    EXPECT_TRUE(browser.GetServerList().empty()) << "entries that reported neither name nor map are scrubbed";
    EXPECT_FALSE(browser.IsServerListUpdating());
}

} // namespace
} // namespace GAME
