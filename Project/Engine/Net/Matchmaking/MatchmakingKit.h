#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

// The matchmaking service's client kit, as the connection managers and the
// server browser call it: the service's availability check, the internet
// server browser with its server records, NAT negotiation, hosting (query and
// reporting), the patch check and the HTTP download of a patch. The process
// has one current kit (Current); the program's default is
// UnavailableMatchmakingKit, and tests install a scripted one. Every call
// runs on the main thread; callbacks arrive only from inside the kit's own
// steps (a browser's Think, NegotiationThink, AuxUpdateServer,
// QueryReportingThink, HttpThink) and from the blocking patch check.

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
    // Every key the server reported with its value, for the log.
    virtual std::vector<std::pair<std::string, std::u16string>> GetReportedKeys() const = 0;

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

// Hosting: what the kit asks of the hosting program. The kit's key kinds
// (server, player, team).
enum class ReportKeyKind : int
{
    Server = 0,
    Player = 1,
    Team = 2,
};

// A key's value is added to `output` as 8-bit text (integers in decimal).
using ServerKeyCallback = void (*)(int keyId, std::string& output, void* userData);
using PlayerKeyCallback = void (*)(int keyId, int index, std::string& output, void* userData);
using TeamKeyCallback = void (*)(int keyId, int index, std::string& output, void* userData);
// The keys of one kind the host reports, in the order they are listed.
using KeyListCallback = void (*)(ReportKeyKind kind, std::vector<int>& keys, void* userData);
// How many players (or teams) there are.
using CountCallback = int (*)(ReportKeyKind kind, void* userData);
// The master server refused something.
using AddErrorCallback = void (*)(int error, const char* message, void* userData);
// A client asked, through the master server, to negotiate with this host.
using HostNatNegotiateCallback = void (*)(int cookie, void* userData);
// The public address the master server saw (network order).
using PublicAddressCallback = void (*)(uint32_t address, uint16_t port, void* userData);

struct QueryReportingSettings
{
    // Empty: any local address.
    std::string localAddress;
    int basePort = 0;
    std::u16string gameName;
    std::u16string secretKey;
    bool isPublic = true;
    bool natNegotiate = true;
    ServerKeyCallback serverKey = nullptr;
    PlayerKeyCallback playerKey = nullptr;
    TeamKeyCallback teamKey = nullptr;
    KeyListCallback keyList = nullptr;
    CountCallback count = nullptr;
    AddErrorCallback addError = nullptr;
    void* userData = nullptr;
};

// The patch check's answer: whether a newer version exists and must be
// taken, its version name and where to download it.
using PatchCallback = void (*)(bool available, bool mandatory, const std::u16string& versionName, int fileId,
                               const std::u16string& downloadUrl, void* userData);

// HTTP request states; only the receiving-file state carries file bytes.
constexpr int kHttpReceivingFile = 10;
// HTTP results; 0 is success.
constexpr int kHttpSuccess = 0;
// Each piece of a streamed download: the buffer holds `length` new bytes.
using HttpProgressCallback = void (*)(int request, int state, const char* buffer, int64_t length, int64_t received,
                                      int64_t total, void* userData);
// The request ended with this result. Answers true when the kit may free its buffer.
using HttpCompletedCallback = bool (*)(int request, int result, void* userData);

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

    // Hosting. Initialise answers 0 on success, an error code otherwise; the
    // key callbacks arrive from QueryReportingThink.
    virtual int InitializeQueryReporting(const QueryReportingSettings& settings) = 0;
    virtual void RegisterHostNatNegotiateCallback(HostNatNegotiateCallback callback) = 0;
    virtual void RegisterPublicAddressCallback(PublicAddressCallback callback) = 0;
    virtual void QueryReportingThink() = 0;
    // The listing should be refreshed (the kit limits the rate itself).
    virtual void QueryReportingStateChanged() = 0;
    // The game leaves the listing.
    virtual void ShutdownQueryReporting() = 0;
    // The key is reported under that name.
    virtual void RegisterKey(int keyId, const std::u16string& name) = 0;

    // 0 when the check was not made (the service is not known available);
    // otherwise the callback has run before it returns (when blocking).
    virtual int CheckForPatch(int productId, const std::u16string& version, int distributionId,
                              PatchCallback callback, bool blocking, void* userData) = 0;

    // HTTP: start up and clean up are counted; the client stays ready while
    // any start up is not cleaned up.
    virtual void HttpStartup() = 0;
    virtual void HttpCleanup() = 0;
    // A request id, negative on failure. The callbacks arrive from HttpThink.
    virtual int HttpStreamUrl(const std::u16string& url, HttpProgressCallback progress,
                              HttpCompletedCallback completed, void* userData) = 0;
    virtual void HttpThink() = 0;
    // The request ends without a completed callback.
    virtual void HttpCancelRequest(int request) = 0;

protected:
    MatchmakingKit() = default;
};

} // namespace GAME
