#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Framework/GameInfo.h"
#include "Engine/Net/Matchmaking/MatchmakingKit.h"
#include "Engine/Net/Matchmaking/ServerInfo.h"

namespace GAME {

enum NETWORK_BROWSING_MODE : int
{
    NETWORK_BROWSING_NONE = 0,
    NETWORK_BROWSING_LAN = 1,
    NETWORK_BROWSING_INTERNET = 2,
};

// The client's list of joinable games. In LAN mode the client connection
// manager adds and refreshes entries from server announcements and Update
// ages out the silent ones; in internet mode the list is the matchmaking
// kit's server browser, which this class starts, asks for a list, pumps every
// frame and reads per-player keys from. Main thread only; the kit calls the
// list callback from inside Update and from the per-player queries.
class NetworkServerBrowser
{
public:
    // The keys asked for per server, in this order: host port, host name,
    // map name, players, maximum players, mod name, game type, password,
    // difficulty, elapsed time, locked, auto party, language.
    static const std::vector<uint8_t> kListKeys;

    NetworkServerBrowser();
    virtual ~NetworkServerBrowser();

    NetworkServerBrowser(const NetworkServerBrowser&) = delete;
    NetworkServerBrowser& operator=(const NetworkServerBrowser&) = delete;

    void InitializeLANBrowser();
    void ShutdownLANBrowser();
    // Creates the kit's browser; false when the kit gives none.
    bool InitializeInternetBrowser(const std::u16string& gameName, const std::u16string& secretKey);
    void ShutdownInternetBrowser();

    void SetBrowsingMode(NETWORK_BROWSING_MODE mode) { browsingMode = mode; }
    NETWORK_BROWSING_MODE GetBrowsingMode() const { return browsingMode; }
    // The flag of the current mode's browser; false in mode 0.
    bool IsBrowserEnabled() const;
    // Entries older than this (milliseconds since last seen) leave the LAN list.
    void SetServerListTimeout(int milliseconds) { serverListTimeout = milliseconds; }

    const std::vector<std::unique_ptr<ServerInfo>>& GetServerList() const { return serverList; }
    // LAN mode: the entries; internet mode: the kit's count; otherwise 0.
    int Size() const;

    // Takes the entry when its kind is the browsing mode; otherwise the
    // caller keeps it. True when taken.
    bool AddServer(ServerInfo* server);
    void RemoveServer(ServerInfo* server);
    void ClearServerList();
    // Drops the entries that reported neither a game name nor a map name.
    void ScrubServerList();
    bool IsInServerList(in_addr address, unsigned short port) const;
    bool IsInServerList(in_addr address) const;
    ServerInfo* GetServer(in_addr address) const;
    ServerInfo* GetServer(const SBServer* server) const;

    // Asks the kit for a new internet list. False when the kit refuses.
    bool UpdateServerList(const char16_t* filter);
    bool IsServerListUpdating() const { return serverListUpdating; }
    void ServerListUpdateComplete() { serverListUpdating = false; }
    void CancelServerListUpdate();
    int GetPendingServerCount() const;

    // This machine's public address as the master server saw it (network
    // byte order); 0 without a browser.
    uint32_t GetMyPublicIP() const;
    SBError SendNATNegotiationCookie(const char* address, unsigned short port, int cookie);

    // Every frame, from the client connection manager.
    void Update();

    // Per-player values of an internet entry for the lobby. While a list
    // update runs each leaves its output as it is.
    void GetPlayerName(SBServer* server, int player, std::u16string& name);
    void GetPlayerLevel(SBServer* server, int& minimumLevel, int& maximumLevel);
    void GetPlayerTunicTexture(SBServer* server, int player, std::u16string& texture);
    void GetPlayerInventory(SBServer* server, int player, std::vector<GameInfoAttachedInventoryItem>& items);
    void GetPlayerLanguage(SBServer* server, int player, int& language);
    void GetPlayerClassTag(SBServer* server, int player, std::u16string& classTag);
    void GetPlayerIsMale(SBServer* server, int player, bool& isMale);
    void GetPlayerClassLevel(SBServer* server, int player, int& classLevel);
    void GetPlayerCinematicStringTag(SBServer* server, int player, std::u16string& tag);

private:
    // The kit's list callback: adds and refreshes internet entries while
    // this machine is a network client, and scrubs the list when it is
    // complete. The user data is the browser.
    static void InternetServerListCallback(MatchmakingServerBrowser* browser, ServerListReason reason,
                                           SBServer* server, void* userData);
    // An internet entry's values from the kit's record.
    static void FillInternetEntry(ServerInfo& entry, const SBServer& server);

    // The common start of the per-player queries: false when the value
    // must not be read now; otherwise makes sure the kit holds the server's
    // full key set.
    bool PrepareServerQuery(SBServer* server);

    bool lanBrowserInitialized = false;
    bool internetBrowserInitialized = false;
    NETWORK_BROWSING_MODE browsingMode = NETWORK_BROWSING_NONE;
    std::vector<std::unique_ptr<ServerInfo>> serverList;
    bool serverListUpdating = false;
    std::unique_ptr<MatchmakingServerBrowser> sdkBrowser;
    int serverListTimeout = 0x7FFFFFFF;
};

} // namespace GAME
