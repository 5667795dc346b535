#pragma once

#include <netinet/in.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Net/Matchmaking/MatchmakingKit.h"

namespace GAME {

class ScriptedMatchmakingKit;

// A server record whose values the test writes. Keys are held by their full
// name: a player key is "name_index" ("kvz56_0"). Integer reads parse the text
// (the default when it is missing or not a number).
class ScriptedServer : public SBServer
{
public:
    bool HasFullKeys() const override { return fullKeys; }
    uint32_t GetPublicAddress() const override { return publicAddress; }
    uint16_t GetPublicQueryPort() const override { return publicQueryPort; }
    bool HasPrivateAddress() const override { return hasPrivateAddress; }
    uint32_t GetPrivateAddress() const override { return privateAddress; }
    bool DirectConnect() const override { return directConnect; }
    int GetPing() const override { return ping; }
    std::u16string GetStringValue(const std::string& key, const std::u16string& fallback) const override;
    int GetIntValue(const std::string& key, int fallback) const override;
    std::u16string GetPlayerStringValue(int player, const std::string& key,
                                        const std::u16string& fallback) const override;
    int GetPlayerIntValue(int player, const std::string& key, int fallback) const override;
    std::vector<std::pair<std::string, std::u16string>> GetReportedKeys() const override
    {
        return {keys.begin(), keys.end()};
    }

    // Addresses in network order, as the kit answers them.
    void SetPublicAddress(const char* dotted, uint16_t queryPort = 0);
    void SetPrivateAddress(const char* dotted);

    bool fullKeys = true;
    uint32_t publicAddress = 0;
    uint16_t publicQueryPort = 0;
    bool hasPrivateAddress = false;
    uint32_t privateAddress = 0;
    bool directConnect = false;
    int ping = 0;
    std::map<std::string, std::u16string> keys;
    // Keys a full query (AuxUpdateServer) brings in.
    std::map<std::string, std::u16string> keysOfFullQuery;
    // What a full query answers; with an error the keys stay as they are.
    SBError auxUpdateResult = SBErrorNone;
    int auxUpdateCount = 0;
};

// The browser the scripted kit makes. The test lists servers in it and
// queues the list callbacks that the next Think delivers.
class ScriptedServerBrowser : public MatchmakingServerBrowser
{
public:
    struct UpdateRequest
    {
        bool async = false;
        bool disconnectOnComplete = false;
        std::vector<uint8_t> keys;
        std::u16string filter;
    };
    struct CookieSent
    {
        std::u16string address;
        uint16_t port = 0;
        int cookie = 0;
    };

    ScriptedServerBrowser(ScriptedMatchmakingKit& kit, const ServerBrowserSettings& settings);
    ~ScriptedServerBrowser() override;

    void Think() override;
    SBError UpdateList(bool async, bool disconnectOnComplete, const std::vector<uint8_t>& keys,
                       const std::u16string& filter) override;
    void Halt() override { ++haltCount; }
    void Clear() override;
    int Count() const override { return static_cast<int>(servers.size()); }
    int PendingCount() const override { return pendingCount; }
    uint32_t GetMyPublicIP() const override { return myPublicIP; }
    SBError SendNatNegotiateCookieToServer(const std::u16string& address, uint16_t port, int cookie) override;
    SBError AuxUpdateServer(SBServer* server, bool async, bool fullUpdate) override;

    // A server in the kit's list (the browser owns it).
    ScriptedServer* ListServer();
    // Delivered by the next Think through the settings' callback, in order.
    void QueueCallback(ServerListReason reason, SBServer* server);

    const ServerBrowserSettings settings;
    std::vector<std::unique_ptr<ScriptedServer>> servers;
    std::vector<UpdateRequest> updateRequests;
    std::vector<CookieSent> cookiesSent;
    SBError updateResult = SBErrorNone;
    SBError cookieResult = SBErrorNone;
    uint32_t myPublicIP = 0;
    int pendingCount = 0;
    int thinkCount = 0;
    int haltCount = 0;
    int clearCount = 0;
    int auxUpdateCount = 0;

private:
    ScriptedMatchmakingKit& kit;
    std::deque<std::pair<ServerListReason, SBServer*>> queuedCallbacks;
};

// A matchmaking kit whose answers the test scripts. It makes itself the
// current kit while it lives (the default comes back after it) and records
// what the engine asked of it.
class ScriptedMatchmakingKit : public MatchmakingKit
{
public:
    struct Negotiation
    {
        int cookie = 0;
        int clientIndex = 0;
        NatProgressCallback progress = nullptr;
        NatCompletedCallback completed = nullptr;
        void* userData = nullptr;
    };

    ScriptedMatchmakingKit();
    ~ScriptedMatchmakingKit() override;

    void StartAvailabilityCheck(const std::u16string& gameName) override;
    // The next queued answer, else availabilityAnswer.
    int PollAvailabilityCheck() override;
    std::unique_ptr<MatchmakingServerBrowser> CreateServerBrowser(const ServerBrowserSettings& settings) override;
    int BeginNatNegotiation(int cookie, int clientIndex, NatProgressCallback progress, NatCompletedCallback completed,
                            void* userData) override;
    // Delivers the queued completions.
    void NegotiationThink() override;
    void FreeNegotiationList() override;

    // Hosting: records the settings and answers queryReportingResult.
    int InitializeQueryReporting(const QueryReportingSettings& settings) override;
    void RegisterHostNatNegotiateCallback(HostNatNegotiateCallback callback) override { hostNatCallback = callback; }
    void RegisterPublicAddressCallback(PublicAddressCallback callback) override { publicAddressCallback = callback; }
    void QueryReportingThink() override { ++queryReportingThinkCount; }
    void QueryReportingStateChanged() override { ++stateChangedCount; }
    void ShutdownQueryReporting() override { ++queryReportingShutdownCount; }
    void RegisterKey(int keyId, const std::u16string& name) override { registeredKeys[keyId] = name; }

    // Answers patchCheckResult; when it is not 0 (and patchCallbackRuns) calls
    // the callback with the scripted offer first.
    int CheckForPatch(int productId, const std::u16string& version, int distributionId, PatchCallback callback,
                      bool blocking, void* userData) override;

    void HttpStartup() override { ++httpStartups; }
    void HttpCleanup() override { --httpStartups; }
    // Records the request; answers nextRequestId (then counts it up) or
    // streamResult when that is negative.
    int HttpStreamUrl(const std::u16string& url, HttpProgressCallback progress, HttpCompletedCallback completed,
                      void* userData) override;
    void HttpThink() override { ++httpThinkCount; }
    void HttpCancelRequest(int request) override { cancelledRequests.push_back(request); }

    // Callbacks the kit would make from its steps, as the last request asked.
    void Progress(int request, int state, const std::string& bytes, int64_t received, int64_t total);
    bool Complete(int request, int result);

    // The next NegotiationThink completes the negotiation of that cookie with
    // this result, socket and peer address.
    void QueueNegotiationResult(int cookie, int result, int socket, const sockaddr_in& remote);

    // The live browser, null when none.
    ScriptedServerBrowser* GetBrowser() const { return browser; }

    std::vector<std::u16string> availabilityChecks;
    std::deque<int> availabilityAnswers;
    int availabilityAnswer = MatchmakingWaiting;
    int pollCount = 0;

    bool givesBrowser = true;
    int browsersCreated = 0;
    int browsersFreed = 0;

    int negotiationBeginResult = 0;
    std::vector<Negotiation> negotiations;
    int negotiationThinkCount = 0;
    int negotiationFreeCount = 0;

    int queryReportingResult = 0;
    QueryReportingSettings queryReporting;
    int queryReportingInitCount = 0;
    HostNatNegotiateCallback hostNatCallback = nullptr;
    PublicAddressCallback publicAddressCallback = nullptr;
    int queryReportingThinkCount = 0;
    int stateChangedCount = 0;
    int queryReportingShutdownCount = 0;
    std::map<int, std::u16string> registeredKeys;

    struct PatchOffer
    {
        bool available = false;
        bool mandatory = false;
        std::u16string versionName;
        int fileId = 0;
        std::u16string url;
    };
    struct PatchCheck
    {
        int productId = 0;
        std::u16string version;
        int distributionId = 0;
        bool blocking = false;
    };
    int patchCheckResult = 1;
    PatchOffer patchOffer;
    std::vector<PatchCheck> patchChecks;

    int httpStartups = 0;
    int httpThinkCount = 0;
    int streamResult = 0;
    int nextRequestId = 1;
    std::vector<std::u16string> streamedUrls;
    std::vector<int> cancelledRequests;

private:
    friend class ScriptedServerBrowser;
    HttpProgressCallback httpProgress = nullptr;
    HttpCompletedCallback httpCompleted = nullptr;
    void* httpUserData = nullptr;
    struct Completion
    {
        int cookie = 0;
        int result = 0;
        int socket = -1;
        sockaddr_in remote{};
    };

    ScriptedServerBrowser* browser = nullptr;
    std::vector<Completion> completions;
};

} // namespace GAME
