#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

// The matchmaking service's client kit, as the connection managers and the
// server browser call it: the service's availability check, the internet
// server browser with its server records, and NAT negotiation. The process
// has one current kit (Current); the program's default is
// UnavailableMatchmakingKit, and tests install a scripted one. Every call
// runs on the main thread; callbacks arrive only from inside the kit's own
// steps (a browser's Think, NegotiationThink, AuxUpdateServer).

// What a server-browser request answers; 0 is success.
enum SBError : int
{
    SBErrorNone = 0,
    SBErrorSocket = 1,
    SBErrorDns = 2,
    SBErrorConnect = 3,
    SBErrorData = 4,
    SBErrorAlloc = 5,
    SBErrorParameter = 6,
};

// Answers of the availability poll.
enum MatchmakingAvailability : int
{
    MatchmakingWaiting = 0,
    MatchmakingAvailable = 1,
    MatchmakingUnavailable = 2,
    MatchmakingTemporarilyUnavailable = 3,
    // Anything else is an unknown failure.
};

// Why the server-list callback is called.
enum class ServerListReason : int
{
    ServerAdded = 0,
    ServerUpdated = 1,
    ServerUpdateFailed = 2,
    ServerDeleted = 3,
    UpdateComplete = 4,
    QueryError = 5,
};

// One game of the internet server list. The kit owns it (it lives until the
// browser's list is cleared or the browser is freed) and answers every
// question about it; the engine only holds the pointer.
class SBServer
{
public:
    virtual ~SBServer() = default;

    // Whether the kit holds every key the server reports (a list query
    // brings only the requested ones).
    virtual bool HasFullKeys() const = 0;
    // Addresses in network byte order.
    virtual uint32_t GetPublicAddress() const = 0;
    virtual uint16_t GetPublicQueryPort() const = 0;
    virtual bool HasPrivateAddress() const = 0;
    virtual uint32_t GetPrivateAddress() const = 0;
    // The server takes connections straight to its public address (it is
    // not behind a NAT).
    virtual bool DirectConnect() const = 0;
    virtual int GetPing() const = 0;

    // A server key's value, or the default when the server has not reported it.
    virtual std::u16string GetStringValue(const std::string& key, const std::u16string& fallback) const = 0;
    virtual int GetIntValue(const std::string& key, int fallback) const = 0;
    // A player key: the kit reads the key named key + "_" + the player index.
    virtual std::u16string GetPlayerStringValue(int player, const std::string& key,
                                                const std::u16string& fallback) const = 0;
    virtual int GetPlayerIntValue(int player, const std::string& key, int fallback) const = 0;

protected:
    SBServer() = default;
};

class MatchmakingServerBrowser;

// Called from the browser's Think with a server record for the first four reasons,
// null otherwise.
using ServerListCallback = void (*)(MatchmakingServerBrowser* browser, ServerListReason reason, SBServer* server,
                                    void* userData);

// The kit's internet server browser. Deleting it frees it with its list.
class MatchmakingServerBrowser
{
public:
    virtual ~MatchmakingServerBrowser() = default;

    // Processes the browser's network traffic and calls the list callback.
    virtual void Think() = 0;
    // Asks the master server for the list matching the filter, with these
    // keys per server (key ids).
    virtual SBError UpdateList(bool async, bool disconnectOnComplete, const std::vector<uint8_t>& keys,
                               const std::u16string& filter) = 0;
    // Stops a running list update.
    virtual void Halt() = 0;
    // Empties the list (its records are freed).
    virtual void Clear() = 0;
    // The number of servers in the list, and of those still being queried.
    virtual int Count() const = 0;
    virtual int PendingCount() const = 0;
    // This machine's public address as the master server saw it (network
    // byte order); 0 before it is known.
    virtual uint32_t GetMyPublicIP() const = 0;
    // Asks a server, through the master server, to begin NAT negotiation
    // with this cookie.
    virtual SBError SendNatNegotiateCookieToServer(const std::u16string& address, uint16_t port, int cookie) = 0;
    // Queries one listed server for its keys (all of them with fullUpdate).
    virtual SBError AuxUpdateServer(SBServer* server, bool async, bool fullUpdate) = 0;

protected:
    MatchmakingServerBrowser() = default;
};

// What a server browser is made with.
struct ServerBrowserSettings
{
    std::u16string queryForGame;
    std::u16string queryFromGame;
    std::u16string secretKey;
    int engineVersion = 0;
    int maxConcurrentUpdates = 0;
    int queryVersion = 0;
    bool lanBrowsing = false;
    ServerListCallback callback = nullptr;
    void* userData = nullptr;
};

// NAT negotiation callbacks. State: 0 init sent, 1 init acknowledged, 2
// connect ping, 3 finished, 4 cancelled. A completed negotiation with result
// 0 hands over a bound UDP socket (the caller owns it from then on) and the
// peer's address; any other result carries no socket (-1).
using NatProgressCallback = void (*)(int state, void* userData);
using NatCompletedCallback = void (*)(int result, int socket, const sockaddr_in* remote, void* userData);

class MatchmakingKit
{
public:
    virtual ~MatchmakingKit();

    // The kit the engine uses: the installed one, else the program's
    // default, which finds the service unavailable.
    static MatchmakingKit& Current();
    // Makes a kit current (not owned); null restores the default.
    static void Install(MatchmakingKit* kit);

    // Availability: the check runs in the background after Start; Poll
    // answers a MatchmakingAvailability value.
    virtual void StartAvailabilityCheck(const std::u16string& gameName) = 0;
    virtual int PollAvailabilityCheck() = 0;

    // A new internet server browser; null when the kit gives none.
    virtual std::unique_ptr<MatchmakingServerBrowser> CreateServerBrowser(const ServerBrowserSettings& settings) = 0;

    // Begins one side of a negotiation (client index 1 for the joining side,
    // 0 for the hosting side); 0 when it started. The callbacks arrive from
    // NegotiationThink.
    virtual int BeginNatNegotiation(int cookie, int clientIndex, NatProgressCallback progress,
                                    NatCompletedCallback completed, void* userData) = 0;
    virtual void NegotiationThink() = 0;
    // Ends every pending negotiation without callbacks.
    virtual void FreeNegotiationList() = 0;

protected:
    MatchmakingKit() = default;
};

} // namespace GAME
