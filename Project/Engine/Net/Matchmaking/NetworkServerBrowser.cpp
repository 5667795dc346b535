/*
 * Keeps the list of joinable games for the current browsing mode. InitializeInternetBrowser
 * creates the kit's browser with this object as user data, UpdateServerList requests a list, and
 * Update pumps the kit, whose callback adds or refreshes entries until the completion report
 * scrubs the list and lowers the updating flag. LAN entries come in through AddServer and leave
 * when Update finds them stale. Internet entries point at the kit's records, so they are cleared
 * before the kit's own list. Per-player reads wait for the updating flag to fall and may first
 * query the server for its full keys.
 */
#include "Engine/Net/Matchmaking/NetworkServerBrowser.h"

#include <arpa/inet.h>

#include <algorithm>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Text/CodePage1252.h"

namespace GAME {

namespace {

// Servers the kit may query at once, by the "networkSpeed" option.
int ConcurrentQueries()
{
    // Without an engine or options the low figure of 10 applies, as it does for a quality other
    // than medium or high.
    Options* options = gEngine != nullptr ? gEngine->GetOptions() : nullptr;
    if (options == nullptr)
        return 10;
    switch (options->GetQuality(Options::networkSpeed))
    {
    case Options::QualityMedium:
        return 30;
    case Options::QualityHigh:
        return 60;
    default:
        return 10;
    }
}

// The engine's log, when there is an engine.
template <typename... Args>
void Log(int priority, const char* format, Args... args)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    // The format arrives as a parameter, so a call without arguments, such as the one for a query
    // error, would draw the format-security warning.
    if (gEngine != nullptr)
        gEngine->Log(LogPriority(priority), format, args...);
#pragma GCC diagnostic pop
}

// Expects network byte order, as s_addr holds it: the bytes 10, 0, 0, 1 in memory print as
// 10.0.0.1.
std::string DottedAddress(uint32_t address)
{
    in_addr value{};
    value.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &value, text, sizeof(text));
    return text;
}

// What a listed server reported, one log line a key.
void LogServerKeys(const char* heading, const SBServer& server)
{
    // The heading is itself a format and must hold exactly one %s, for the address.
    const std::string address = DottedAddress(server.GetPublicAddress());
    Log(0, heading, address.c_str());
    for (const auto& [key, value] : server.GetReportedKeys())
        Log(0, "GameSpy Key: %s, value %s", key.c_str(), Utf16ToCodePage1252(value).c_str());
}

} // namespace

// A list request carries only these ids. The level keys 54 and 55 and player keys such as 56 and
// 57 are not among them, which is why the per-player reads go through PrepareServerQuery for the
// full set.
const std::vector<uint8_t> NetworkServerBrowser::kListKeys = {4, 1, 5, 8, 10, 50, 6, 19, 51, 52, 53, 62, 58};

NetworkServerBrowser::NetworkServerBrowser() = default;

// ClearServerList runs again inside each shutdown. Once sdkBrowser is reset, its null test leaves
// only the empty list to clear.
NetworkServerBrowser::~NetworkServerBrowser()
{
    ClearServerList();
    ShutdownInternetBrowser();
    ShutdownLANBrowser();
}

void NetworkServerBrowser::InitializeLANBrowser()
{
    lanBrowserInitialized = true;
}

// Empties the list whatever the mode is, so in internet mode the internet entries and the kit's
// list go too.
void NetworkServerBrowser::ShutdownLANBrowser()
{
    ClearServerList();
    lanBrowserInitialized = false;
}

bool NetworkServerBrowser::InitializeInternetBrowser(const std::u16string& gameName, const std::u16string& secretKey)
{
    ServerBrowserSettings settings;
    settings.queryForGame = gameName;
    settings.queryFromGame = gameName;
    settings.secretKey = secretKey;
    settings.engineVersion = 0;
    // Read once here, so a change of the network speed option takes effect at the next
    // initialization.
    settings.maxConcurrentUpdates = ConcurrentQueries();
    settings.queryVersion = 1;
    settings.lanBrowsing = false;
    settings.callback = &InternetServerListCallback;
    // The callback casts this pointer back to NetworkServerBrowser, so the object must stay at
    // this address for as long as the kit's browser exists.
    settings.userData = this;
    sdkBrowser = MatchmakingKit::Current().CreateServerBrowser(settings);
    if (sdkBrowser == nullptr)
        return false;
    internetBrowserInitialized = true;
    return true;
}

// The list is cleared while the kit's browser still exists, because the entries' sdkServer
// pointers refer to its records.
void NetworkServerBrowser::ShutdownInternetBrowser()
{
    ClearServerList();
    sdkBrowser.reset();
    internetBrowserInitialized = false;
}

bool NetworkServerBrowser::IsBrowserEnabled() const
{
    switch (browsingMode)
    {
    case NETWORK_BROWSING_LAN:
        return lanBrowserInitialized;
    case NETWORK_BROWSING_INTERNET:
        return internetBrowserInitialized;
    default:
        return false;
    }
}

// In internet mode this counts the kit's records, not serverList. The two can differ, since
// ScrubServerList drops entries from serverList alone, so the result is no index bound for
// GetServerList.
int NetworkServerBrowser::Size() const
{
    switch (browsingMode)
    {
    case NETWORK_BROWSING_LAN:
        return static_cast<int>(serverList.size());
    case NETWORK_BROWSING_INTERNET:
        return sdkBrowser != nullptr ? sdkBrowser->Count() : 0;
    default:
        return 0;
    }
}

// On true the list owns the pointer and the caller must let go of it, as the list callback does
// with release(). The object must come from new and not be in the list already, or two unique_ptrs
// would delete it.
bool NetworkServerBrowser::AddServer(ServerInfo* server)
{
    if (server == nullptr || browsingMode == NETWORK_BROWSING_NONE || server->kind != browsingMode)
        return false;
    serverList.emplace_back(server);
    return true;
}

// Matches by pointer. Erasing deletes the entry, so the caller's pointer dangles afterwards; a
// pointer that is not in the list changes nothing.
void NetworkServerBrowser::RemoveServer(ServerInfo* server)
{
    auto found = std::find_if(serverList.begin(), serverList.end(),
                              [server](const std::unique_ptr<ServerInfo>& entry) { return entry.get() == server; });
    if (found != serverList.end())
        serverList.erase(found);
}

// Pointers obtained from GetServer end here. SetBrowsingMode clears nothing itself, and the kit's
// list is reached only in internet mode, so clear before leaving that mode if both lists should
// go.
void NetworkServerBrowser::ClearServerList()
{
    serverList.clear();
    if (browsingMode == NETWORK_BROWSING_INTERNET && sdkBrowser != nullptr)
        sdkBrowser->Clear();
}

void NetworkServerBrowser::ScrubServerList()
{
    // Both placeholders from FillInternetEntry must be present: a server without a host name but
    // with a map name stays.
    std::erase_if(serverList, [](const std::unique_ptr<ServerInfo>& entry) {
        return std::string(entry->game.GetGameName()) == "NO_GAME_NAME" && entry->game.GetLevelName() == "NO_MAP_NAME";
    });
}

bool NetworkServerBrowser::IsInServerList(in_addr address, unsigned short port) const
{
    return std::any_of(serverList.begin(), serverList.end(), [&](const std::unique_ptr<ServerInfo>& entry) {
        return entry->address.s_addr == address.s_addr && entry->port == port;
    });
}

bool NetworkServerBrowser::IsInServerList(in_addr address) const
{
    return GetServer(address) != nullptr;
}

// The port is ignored and the first match wins: with servers on ports 5000 and 5001 of one
// address, the one added first is returned. The IsInServerList overload with a port tells them
// apart.
ServerInfo* NetworkServerBrowser::GetServer(in_addr address) const
{
    for (const auto& entry : serverList)
        if (entry->address.s_addr == address.s_addr)
            return entry.get();
    return nullptr;
}

// Compares the identity of the kit's record, so a refreshed record finds its entry even when its
// address or name has changed.
ServerInfo* NetworkServerBrowser::GetServer(const SBServer* server) const
{
    if (server == nullptr)
        return nullptr;
    for (const auto& entry : serverList)
        if (entry->sdkServer == server)
            return entry.get();
    return nullptr;
}

// Old entries go before the request, so they cannot mix with the new list. Outside internet mode,
// or without a kit browser, the clearing is all that happens and the result is true.
bool NetworkServerBrowser::UpdateServerList(const char16_t* filter)
{
    ClearServerList();
    if (sdkBrowser == nullptr || browsingMode != NETWORK_BROWSING_INTERNET)
        return true;
    // Raised before the request, so that a completion reported during the call is not overwritten.
    serverListUpdating = true;
    const std::u16string filterText = filter != nullptr ? std::u16string(filter) : std::u16string();
    return sdkBrowser->UpdateList(true, true, kListKeys, filterText) == SBErrorNone;
}

void NetworkServerBrowser::CancelServerListUpdate()
{
    if (browsingMode == NETWORK_BROWSING_INTERNET && sdkBrowser != nullptr)
        sdkBrowser->Halt();
}

int NetworkServerBrowser::GetPendingServerCount() const
{
    if (browsingMode == NETWORK_BROWSING_INTERNET && sdkBrowser != nullptr)
        return sdkBrowser->PendingCount();
    return 0;
}

uint32_t NetworkServerBrowser::GetMyPublicIP() const
{
    return sdkBrowser != nullptr ? sdkBrowser->GetMyPublicIP() : 0;
}

// Needs only the kit's browser, whatever the browsing mode. A null address is passed on as empty
// text.
SBError NetworkServerBrowser::SendNATNegotiationCookie(const char* address, unsigned short port, int cookie)
{
    if (sdkBrowser == nullptr)
        return SBErrorParameter;
    return sdkBrowser->SendNatNegotiateCookieToServer(CodePage1252ToUtf16(address != nullptr ? address : ""), port,
                                                      cookie);
}

// Serves one mode per call. In internet mode Think may run the list callback, so entries can
// appear, change or vanish before it returns; the timeout below applies to LAN entries only.
void NetworkServerBrowser::Update()
{
    if (browsingMode == NETWORK_BROWSING_INTERNET)
    {
        if (sdkBrowser != nullptr)
            sdkBrowser->Think();
        return;
    }
    if (browsingMode != NETWORK_BROWSING_LAN)
        return;
    const int now = GetMachineTime();
    // Differences, so that the clock's wrap does not matter.
    std::erase_if(serverList, [&](const std::unique_ptr<ServerInfo>& entry) {
        // If lastSeen is 2147483646 and the clock has wrapped to -2147483646, the unsigned
        // subtraction gives 4 milliseconds. The test is strict, so an entry exactly at the timeout
        // stays, and with the default of 0x7FFFFFFF no difference is large enough to drop one.
        return static_cast<int>(static_cast<uint32_t>(now) - static_cast<uint32_t>(entry->lastSeen)) >
               serverListTimeout;
    });
}

// Serves both the add and the update, so a key missing from an update falls back to its default
// instead of keeping the entry's old value.
void NetworkServerBrowser::FillInternetEntry(ServerInfo& entry, const SBServer& server)
{
    entry.address.s_addr = server.GetPublicAddress();
    entry.port = static_cast<uint16_t>(server.GetIntValue("hostport", 0));
    entry.queryPort = server.GetPublicQueryPort();
    // The link by which GetServer finds this entry again. The cast only drops const to fit the
    // field; the entry does not own the record.
    entry.sdkServer = const_cast<SBServer*>(&server);
    entry.kind = ServerInfo::kKindInternet;
    entry.ping = server.GetPing();
    entry.language = server.GetIntValue("kvz58", 0);
    entry.locked = server.GetIntValue("kvz53", 0) != 0;
    GameInfo& game = entry.game;
    game.SetAutoParty(server.GetIntValue("kvz62", 0) != 0);
    game.SetGameName(server.GetStringValue("hostname", u"NO_GAME_NAME"));
    game.SetLevelName(server.GetStringValue("mapname", u"NO_MAP_NAME"));
    game.SetModName(server.GetStringValue("kvz50", u"DEFAULT_GAME_NAME"));
    game.SetMaxPlayers(static_cast<unsigned>(server.GetIntValue("maxplayers", 0)));
    game.SetNumOfPlayers(static_cast<unsigned>(server.GetIntValue("numplayers", 0)));
    game.SetDifficulty(static_cast<unsigned>(server.GetIntValue("kvz51", 0)));
    game.SetElapsedGameTime(static_cast<unsigned>(server.GetIntValue("kvz52", 0)));
    // ReportServerKey sends "P" or "C" for this key. A missing value counts as PvP.
    game.SetPvP(server.GetStringValue("gametype", u"P") == u"P");
}

void NetworkServerBrowser::InternetServerListCallback(MatchmakingServerBrowser* /*browser*/, ServerListReason reason,
                                                      SBServer* server, void* userData)
{
    auto* self = static_cast<NetworkServerBrowser*>(userData);
    // True only when self is set, so the branches below must test it before they use self.
    const bool networkClient = gEngine != nullptr && gEngine->IsNetworkClient() && self != nullptr;
    switch (reason)
    {
    case ServerListReason::ServerAdded:
    {
        if (server == nullptr || !networkClient)
            return;
        auto entry = std::make_unique<ServerInfo>();
        FillInternetEntry(*entry, *server);
        // For a moment both the list and entry hold the pointer, so release() has to follow at
        // once. When AddServer refuses, entry deletes the object.
        if (self->AddServer(entry.get()))
            entry.release();
        LogServerKeys("Server Browser: server %s added, with the following keys:", *server);
        return;
    }
    case ServerListReason::ServerUpdated:
    {
        if (server != nullptr)
            Log(0, "Server %s updated.", DottedAddress(server->GetPublicAddress()).c_str());
        if (server == nullptr || !networkClient)
            return;
        // There is no entry when AddServer refused the record or ScrubServerList dropped it, and
        // an update does not bring it back.
        ServerInfo* entry = self->GetServer(server);
        if (entry == nullptr)
        {
            Log(1, "Attempt to update a non-existent server in the server list");
            return;
        }
        FillInternetEntry(*entry, *server);
        LogServerKeys("Server Browser: server %s updated, with the following keys:", *server);
        return;
    }
    case ServerListReason::UpdateComplete:
        if (networkClient)
        {
            // Scrubbing waits for completion because an update can still replace the placeholder
            // names while the list is running.
            self->ScrubServerList();
            self->ServerListUpdateComplete();
        }
        Log(0, "Server Browser: Server List update complete");
        return;
    case ServerListReason::QueryError:
        Log(1, "GameSpy server list update error");
        return;
    default:
        return;
    }
}

// True does not promise full keys: a failed query is only logged, and the caller then reads its
// default for whatever is missing. The query can run the list callback before it returns.
bool NetworkServerBrowser::PrepareServerQuery(SBServer* server)
{
    if (serverListUpdating || server == nullptr)
        return false;
    if (!server->HasFullKeys() && sdkBrowser != nullptr)
    {
        // The pointer cut to an int, serving only to tell servers apart in the log.
        const int handle = static_cast<int>(reinterpret_cast<uintptr_t>(server));
        Log(0, "Querying server %d with ServerBrowserAuxUpdateServer().", handle);
        if (sdkBrowser->AuxUpdateServer(server, false, true) != SBErrorNone)
            Log(2, "Error querying server %d.", handle);
    }
    return true;
}

void NetworkServerBrowser::GetPlayerName(SBServer* server, int player, std::u16string& name)
{
    if (PrepareServerQuery(server))
        name = server->GetPlayerStringValue(player, "player", u"");
}

// Levels are server-wide keys, hence no player index. Missing values read as 1 and 65.
void NetworkServerBrowser::GetPlayerLevel(SBServer* server, int& minimumLevel, int& maximumLevel)
{
    if (!PrepareServerQuery(server))
        return;
    minimumLevel = server->GetIntValue("kvz54", 1);
    maximumLevel = server->GetIntValue("kvz55", 65);
}

void NetworkServerBrowser::GetPlayerTunicTexture(SBServer* server, int player, std::u16string& texture)
{
    // Texture names are narrow text; the round trip keeps what a narrow name can hold.
    if (PrepareServerQuery(server))
        texture = CodePage1252ToUtf16(Utf16ToCodePage1252(server->GetPlayerStringValue(player, "kvz56", u"")));
}

void NetworkServerBrowser::GetPlayerInventory(SBServer* server, int player,
                                              std::vector<GameInfoAttachedInventoryItem>& items)
{
    if (!PrepareServerQuery(server))
        return;
    // The host wrote this text with AttachedInventoryToString, so the two conversions must keep to
    // one format.
    const std::string text = Utf16ToCodePage1252(server->GetPlayerStringValue(player, "kvz57", u""));
    GameInfo::StringToAttachedInventory(text, items);
}

void NetworkServerBrowser::GetPlayerLanguage(SBServer* server, int player, int& language)
{
    if (PrepareServerQuery(server))
        language = server->GetPlayerIntValue(player, "kvz58", 0);
}

void NetworkServerBrowser::GetPlayerClassTag(SBServer* server, int player, std::u16string& classTag)
{
    if (PrepareServerQuery(server))
        classTag = server->GetPlayerStringValue(player, "kvz59", u"");
}

void NetworkServerBrowser::GetPlayerIsMale(SBServer* server, int player, bool& isMale)
{
    // Only 1 means male, and a missing value is read as 1.
    if (PrepareServerQuery(server))
        isMale = server->GetPlayerIntValue(player, "kvz60", 1) == 1;
}

void NetworkServerBrowser::GetPlayerClassLevel(SBServer* server, int player, int& classLevel)
{
    // The default of 1 is also what ReportPlayerKey sends for a player it cannot find.
    if (PrepareServerQuery(server))
        classLevel = server->GetPlayerIntValue(player, "kvz61", 1);
}

void NetworkServerBrowser::GetPlayerCinematicStringTag(SBServer* server, int player, std::u16string& tag)
{
    // The number skips 62, which is the server-wide auto party key.
    if (PrepareServerQuery(server))
        tag = server->GetPlayerStringValue(player, "kvz63", u"");
}

} // namespace GAME
