/*
 * Answers the matchmaking kit's questions about the game this machine hosts. RegisterReportKeys
 * names the custom ids and SetReportCallbacks installs the answering functions: ReportKeyList
 * tells which ids exist, ReportCount how many players there are, and the server, player and team
 * functions append the text of one value per request. Game values are read from the engine's
 * GameInfo at each request, so nothing is cached here. The last two functions pass the public
 * address to the connection manager and start the host's side of a NAT negotiation.
 */
#include "Engine/Net/Matchmaking/QueryReportingCallbacks.h"

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Matchmaking/NatNegotiationCallbacks.h"
#include "Engine/Net/NetLog.h"
#include "Engine/Text/CodePage1252.h"

namespace GAME {

namespace {

constexpr const char* kPlayerNotFound = "Player Not Found (Server).";

struct ReportKey
{
    int id;
    const char16_t* name;
};

// Names ending in an underscore belong to the per-player keys that ReportPlayerKey answers; the
// others are server-wide. The server browser reads values by name, for example kvz51 as the
// difficulty, so a renamed key has to change on both sides.
constexpr ReportKey kReportKeys[] = {
    {50, u"kvz50"},  {51, u"kvz51"},  {52, u"kvz52"},  {53, u"kvz53"},  {54, u"kvz54"},
    {55, u"kvz55"},  {56, u"kvz56_"}, {57, u"kvz57_"}, {58, u"kvz58_"}, {59, u"kvz59_"},
    {60, u"kvz60_"}, {61, u"kvz61_"}, {62, u"kvz62"},  {63, u"kvz63_"},
};

// Null without an engine; the callers then leave their output untouched or report a count of 0.
const GameInfo* Game()
{
    return gEngine != nullptr ? &gEngine->GetGameInfo() : nullptr;
}

// Can be null even with an engine, when that has no connection manager.
ConnectionManager* Manager()
{
    return gEngine != nullptr ? gEngine->GetNetworkConnectionManager() : nullptr;
}

void AddInt(std::string& output, long long value)
{
    output += std::to_string(value);
}

// The log name of a player key, and whether its value is text.
struct PlayerKey
{
    int id;
    const char* logName;
    bool text;
};

// A new player key needs a row here, an id in ReportKeyList and a case in ReportPlayerKey; without
// the row the request is dropped before the switch. A null logName keeps a key out of the log, as
// for 24.
constexpr PlayerKey kPlayerKeys[] = {
    {21, "PLAYER__KEY", true},
    {24, nullptr, false},
    {56, "CUSTOM_PLAYER_TUNIC_TEXTURE_KEY", true},
    {57, "CUSTOM_PLAYER_INVENTORY_KEY", true},
    {58, "CUSTOM_PLAYER_LANGUAGE_KEY", false},
    {59, "CUSTOM_PLAYER_CLASS_TAG_KEY", true},
    {60, "CUSTOM_PLAYER_IS_MALE_KEY", false},
    {61, "CUSTOM_PLAYER_CLASS_LEVEL_KEY", false},
    {63, "CUSTOM_PLAYER_CINEMATIC_STRING_KEY", true},
};

const PlayerKey* FindPlayerKey(int keyId)
{
    for (const PlayerKey& key : kPlayerKeys)
        if (key.id == keyId)
            return &key;
    return nullptr;
}

} // namespace

// The names are string literals in a constant table, so they outlive the call.
void RegisterReportKeys(MatchmakingKit& kit)
{
    for (const ReportKey& key : kReportKeys)
        kit.RegisterKey(key.id, key.name);
}

void SetReportCallbacks(QueryReportingSettings& settings)
{
    settings.serverKey = &ReportServerKey;
    settings.playerKey = &ReportPlayerKey;
    settings.teamKey = &ReportTeamKey;
    settings.keyList = &ReportKeyList;
    settings.count = &ReportCount;
    settings.addError = &ReportAddError;
}

// Appends to output and does not replace it. An unknown id or a missing engine leaves it as it
// came in.
void ReportServerKey(int keyId, std::string& output, void* /*userData*/)
{
    const GameInfo* game = Game();
    if (game == nullptr)
        return;
    switch (keyId)
    {
    case 1:
    case 2: output += game->GetGameName(); return;
    case 3: output += Utf16ToCodePage1252(Engine::GetVersion()); return;
    case 4:
        // Without a connection manager nothing is written, not even a 0.
        if (ConnectionManager* manager = Manager())
            AddInt(output, manager->GetListeningPort());
        return;
    case 5: output += game->GetLevelName(); return;
    // FillInternetEntry turns "P" back into true and other text into false.
    case 6: output += game->GetPvP() ? "P" : "C"; return;
    case 8:
        NetLog(0, "Got Server key NUMPLAYERS_KEY callback (players: %d)", static_cast<int>(game->GetNumOfPlayers()));
        AddInt(output, game->GetNumOfPlayers());
        return;
    case 10:
        NetLog(0, "Got Server key MAXPLAYERS_KEY callback (max players: %d)", static_cast<int>(game->GetMaxPlayers()));
        AddInt(output, game->GetMaxPlayers());
        return;
    case 11: output += "openplaying"; return;
    case 12: output += "0"; return;
    case 19:
    case 53:
    {
        // Only whether a password is set goes out, not its text. Both ids share the answer, and
        // the browser takes its locked flag from 53.
        const int locked = game->GetPassword().empty() ? 0 : 1;
        NetLog(0, "Got Server key CUSTOM_LOCKED_KEY/PASSWORD_KEY callback (value %d)", locked);
        AddInt(output, locked);
        return;
    }
    case 50: output += game->GetModName(); return;
    case 51:
        NetLog(0, "Got Server key CUSTOM_DIFFICULTY_KEY callback (value %d)", static_cast<int>(game->GetDifficulty()));
        AddInt(output, game->GetDifficulty());
        return;
    case 52:
    {
        // Differences of the millisecond clock, so that its wrap does not matter.
        const int elapsed =
            static_cast<int>(static_cast<unsigned>(GetMachineTime()) - static_cast<unsigned>(game->GetGameStartTime()));
        // With a start time of 4294967290 as unsigned and a clock that has wrapped to 4, the
        // difference is 10 milliseconds.
        NetLog(0, "Got Server key CUSTOM_ELAPSED_TIME_KEY callback (value %d)", elapsed);
        AddInt(output, elapsed);
        return;
    }
    case 54: AddInt(output, game->GetPlayerLevel()); return;
    case 55: AddInt(output, game->GetLevelRange()); return;
    case 62:
        NetLog(0, "Got Server key CUSTOM_AUTOPARTY_KEY callback (value %d)", game->GetAutoParty() ? 1 : 0);
        AddInt(output, game->GetAutoParty() ? 1 : 0);
        return;
    default: return;
    }
}

void ReportPlayerKey(int keyId, int index, std::string& output, void* /*userData*/)
{
    const PlayerKey* key = FindPlayerKey(keyId);
    const GameInfo* game = Game();
    if (key == nullptr || game == nullptr)
        return;
    const std::vector<GameInfoPlayer>& players = game->GetPlayers();
    // The sign is tested before the cast, since a negative index would become a huge size_t.
    // ReportCount uses GetNumOfPlayers and not this vector, so a count of 3 with two entries would
    // bring index 2 into this branch.
    if (index < 0 || static_cast<size_t>(index) >= players.size())
    {
        // Numeric keys must still yield a number, because the browser reads them as integers. Keys
        // 60 and 61 give 1 and key 58 gives 0, the same values the browser uses as defaults.
        if (key->text)
            output += kPlayerNotFound;
        else
            AddInt(output, keyId == 60 || keyId == 61 ? 1 : 0);
        // The log line shows the not-found text even for a numeric key, whose answer was 0 or 1.
        if (key->logName != nullptr)
            NetLog(0, "Got Player key %s callback, value (%s)", key->logName, kPlayerNotFound);
        return;
    }
    const GameInfoPlayer& player = players[static_cast<size_t>(index)];
    switch (keyId)
    {
    case 21: output += Utf16ToCodePage1252(player.name); break;
    case 24: AddInt(output, 0); break;
    case 56: output += player.tunicTexture; break;
    case 57: output += GameInfo::AttachedInventoryToString(player.attachedItems); break;
    case 58: AddInt(output, player.languageFlagIndex); break;
    case 59: output += player.classTag; break;
    case 60: AddInt(output, player.isMale ? 1 : 0); break;
    case 61: AddInt(output, player.classLevel); break;
    case 63: output += player.cinematicStringTag; break;
    default: break;
    }
    if (key->logName != nullptr)
        NetLog(0, "Got Player key %s callback.", key->logName);
}

// The index plays no part, and ReportCount gives 0 for teams.
void ReportTeamKey(int keyId, int /*index*/, std::string& output, void* /*userData*/)
{
    if (keyId == 28)
        output += "Test Team Name";
}

// Ids are added behind whatever keys already holds. The player ids here must match the rows of
// kPlayerKeys.
void ReportKeyList(ReportKeyKind kind, std::vector<int>& keys, void* /*userData*/)
{
    switch (kind)
    {
    case ReportKeyKind::Server:
        keys.insert(keys.end(), {4, 1, 2, 5, 6, 8, 10, 11, 12, 19, 50, 51, 52, 53, 54, 55, 62});
        return;
    case ReportKeyKind::Player: keys.insert(keys.end(), {21, 24, 56, 57, 58, 59, 60, 61, 63}); return;
    case ReportKeyKind::Team: keys.push_back(28); return;
    }
}

// Only players are counted; servers and teams give 0, as does a missing engine.
int ReportCount(ReportKeyKind kind, void* /*userData*/)
{
    const GameInfo* game = Game();
    if (kind != ReportKeyKind::Player || game == nullptr)
        return 0;
    return static_cast<int>(game->GetNumOfPlayers());
}

void ReportAddError(int error, const char* message, void* /*userData*/)
{
    // A null message becomes empty text, because %s needs a valid string.
    NetLog(1, "Error from GameSpy master server: (%d) - %s", error, message != nullptr ? message : "");
}

// The address goes into s_addr unchanged, so it must arrive in network byte order. Without a
// connection manager it is dropped.
void ReportPublicAddress(uint32_t address, uint16_t /*port*/, void* /*userData*/)
{
    if (ConnectionManager* manager = Manager())
    {
        in_addr seen{};
        seen.s_addr = address;
        manager->SetPublicIP(seen);
    }
}

// The cookie goes in twice: as the negotiation's own and as the user data, from which
// NatNegotiationCompleted makes the connect tag. A nonzero result means the negotiation did not
// start, and that is only logged.
void HostNatNegotiate(int cookie, void* /*userData*/)
{
    NetLog(0, "Got Server Side NAT Negotiation callback using cookie %d", cookie);
    if (MatchmakingKit::Current().BeginNatNegotiation(cookie, 0, &NatNegotiationProgress, &NatNegotiationCompleted,
                                                      NatNegotiationUserData(cookie)) != 0)
        NetLog(1, "Error initiating server side NAT negotiation");
}

} // namespace GAME
