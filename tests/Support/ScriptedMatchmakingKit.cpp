/*
 * Plays the matchmaking services for tests: calls from the engine are recorded and answered from
 * scripted fields, and no network traffic is made. Results arrive by two routes. List callbacks
 * and negotiation results are queued by the test and delivered by the matching think call, while
 * patch and HTTP callbacks run directly inside CheckForPatch, Progress and Complete. The kit keeps
 * an unowned pointer to its latest browser, which the browser's destructor clears, so the kit must
 * outlive its browsers.
 */
#include "Support/ScriptedMatchmakingKit.h"

#include <arpa/inet.h>

#include <charconv>

namespace GAME {

namespace {

// Accepts a whole decimal number only: "-7" gives -7, while "", "+5", "12a" and a number too large
// for int all fail.
bool ParseInt(const std::u16string& text, int& value)
{
    std::string narrow;
    for (char16_t c : text)
    {
        // Without this check the narrowing cast could turn a foreign character into a digit:
        // U+0131 would become 0x31, which is "1".
        if (c > 0x7F)
            return false;
        narrow.push_back(static_cast<char>(c));
    }
    const char* end = narrow.data() + narrow.size();
    auto [next, error] = std::from_chars(narrow.data(), end, value);
    return error == std::errc() && next == end && !narrow.empty();
}

std::string PlayerKey(int player, const std::string& key)
{
    return key + "_" + std::to_string(player);
}

} // namespace

std::u16string ScriptedServer::GetStringValue(const std::string& key, const std::u16string& fallback) const
{
    auto found = keys.find(key);
    return found != keys.end() ? found->second : fallback;
}

int ScriptedServer::GetIntValue(const std::string& key, int fallback) const
{
    auto found = keys.find(key);
    int value = 0;
    // A missing key and unreadable text both end in the fallback, so a caller cannot tell them
    // apart.
    return found != keys.end() && ParseInt(found->second, value) ? value : fallback;
}

std::u16string ScriptedServer::GetPlayerStringValue(int player, const std::string& key,
                                                    const std::u16string& fallback) const
{
    return GetStringValue(PlayerKey(player, key), fallback);
}

int ScriptedServer::GetPlayerIntValue(int player, const std::string& key, int fallback) const
{
    return GetIntValue(PlayerKey(player, key), fallback);
}

void ScriptedServer::SetPublicAddress(const char* dotted, uint16_t queryPort)
{
    // inet_addr already answers in network order, so the value must not be swapped again. It takes
    // dotted numbers only, not host names.
    publicAddress = inet_addr(dotted);
    publicQueryPort = queryPort;
}

void ScriptedServer::SetPrivateAddress(const char* dotted)
{
    hasPrivateAddress = true;
    privateAddress = inet_addr(dotted);
}

ScriptedServerBrowser::ScriptedServerBrowser(ScriptedMatchmakingKit& kit, const ServerBrowserSettings& settings)
    : settings(settings), kit(kit)
{
}

ScriptedServerBrowser::~ScriptedServerBrowser()
{
    ++kit.browsersFreed;
    // A newer browser may have replaced this one in the kit, and its pointer must then survive
    // this destructor.
    if (kit.browser == this)
        kit.browser = nullptr;
}

void ScriptedServerBrowser::Think()
{
    ++thinkCount;
    while (!queuedCallbacks.empty())
    {
        auto [reason, server] = queuedCallbacks.front();
        // The entry is copied out and removed before the call, so a callback may queue more or
        // call Clear without upsetting the loop. Whatever it queues is delivered in this same
        // Think.
        queuedCallbacks.pop_front();
        if (settings.callback != nullptr)
            settings.callback(this, reason, server, settings.userData);
    }
}

SBError ScriptedServerBrowser::UpdateList(bool async, bool disconnectOnComplete, const std::vector<uint8_t>& keys,
                                          const std::u16string& filter)
{
    updateRequests.push_back({async, disconnectOnComplete, keys, filter});
    return updateResult;
}

void ScriptedServerBrowser::Clear()
{
    ++clearCount;
    queuedCallbacks.clear();
    // This frees the servers, so pointers from ListServer end here. The callback queue holds such
    // pointers and is emptied with them.
    servers.clear();
}

SBError ScriptedServerBrowser::SendNatNegotiateCookieToServer(const std::u16string& address, uint16_t port, int cookie)
{
    cookiesSent.push_back({address, port, cookie});
    return cookieResult;
}

// Answers at once even when an asynchronous update is asked for, and queues no callback; a test
// that wants one calls QueueCallback. The server must be a ScriptedServer, as ListServer makes
// them.
SBError ScriptedServerBrowser::AuxUpdateServer(SBServer* server, bool /*async*/, bool fullUpdate)
{
    ++auxUpdateCount;
    auto* scripted = static_cast<ScriptedServer*>(server);
    ++scripted->auxUpdateCount;
    if (scripted->auxUpdateResult != SBErrorNone)
        return scripted->auxUpdateResult;
    if (fullUpdate)
    {
        // The full query's keys are merged in: a key already present is overwritten and the others
        // stay.
        for (const auto& [key, value] : scripted->keysOfFullQuery)
            scripted->keys[key] = value;
        scripted->fullKeys = true;
    }
    return SBErrorNone;
}

ScriptedServer* ScriptedServerBrowser::ListServer()
{
    // Each server has its own allocation, so the returned pointer stays good when the vector
    // grows.
    servers.push_back(std::make_unique<ScriptedServer>());
    return servers.back().get();
}

void ScriptedServerBrowser::QueueCallback(ServerListReason reason, SBServer* server)
{
    queuedCallbacks.emplace_back(reason, server);
}

ScriptedMatchmakingKit::ScriptedMatchmakingKit()
{
    Install(this);
}

ScriptedMatchmakingKit::~ScriptedMatchmakingKit()
{
    Install(nullptr);
}

void ScriptedMatchmakingKit::StartAvailabilityCheck(const std::u16string& gameName)
{
    availabilityChecks.push_back(gameName);
}

int ScriptedMatchmakingKit::PollAvailabilityCheck()
{
    ++pollCount;
    // Queued answers are used up one per poll, then the standing answer repeats. With 0 and 1
    // queued, the third poll is the first to give availabilityAnswer.
    if (availabilityAnswers.empty())
        return availabilityAnswer;
    int answer = availabilityAnswers.front();
    availabilityAnswers.pop_front();
    return answer;
}

std::unique_ptr<MatchmakingServerBrowser> ScriptedMatchmakingKit::CreateServerBrowser(
    const ServerBrowserSettings& settings)
{
    if (!givesBrowser)
        return nullptr;
    ++browsersCreated;
    auto made = std::make_unique<ScriptedServerBrowser>(*this, settings);
    // The caller owns the browser; this pointer only lets the test reach it through GetBrowser.
    browser = made.get();
    return made;
}

int ScriptedMatchmakingKit::BeginNatNegotiation(int cookie, int clientIndex, NatProgressCallback progress,
                                                NatCompletedCallback completed, void* userData)
{
    // A refused start is not recorded, so a result queued later for its cookie finds nothing to
    // complete.
    if (negotiationBeginResult != 0)
        return negotiationBeginResult;
    negotiations.push_back({cookie, clientIndex, progress, completed, userData});
    return 0;
}

void ScriptedMatchmakingKit::NegotiationThink()
{
    ++negotiationThinkCount;
    std::vector<Completion> due;
    // Taking the queue first means that a result queued from within a callback waits for the next
    // NegotiationThink.
    due.swap(completions);
    for (const Completion& completion : due)
    {
        for (const Negotiation& negotiation : negotiations)
        {
            // A result whose cookie matches no negotiation is dropped without a callback.
            if (negotiation.cookie != completion.cookie)
                continue;
            if (negotiation.progress != nullptr)
                negotiation.progress(3, negotiation.userData);
            if (negotiation.completed != nullptr)
                negotiation.completed(completion.result, completion.socket, &completion.remote, negotiation.userData);
            // Only the first negotiation with the cookie is completed. Leaving the loop here also
            // lets the completed callback free or extend the list, since the iteration does not
            // touch it again. The negotiation stays listed, so another result for the same cookie
            // would reach it too.
            break;
        }
    }
}

void ScriptedMatchmakingKit::FreeNegotiationList()
{
    ++negotiationFreeCount;
    negotiations.clear();
    completions.clear();
}

void ScriptedMatchmakingKit::QueueNegotiationResult(int cookie, int result, int socket, const sockaddr_in& remote)
{
    completions.push_back({cookie, result, socket, remote});
}

int ScriptedMatchmakingKit::InitializeQueryReporting(const QueryReportingSettings& settings)
{
    ++queryReportingInitCount;
    queryReporting = settings;
    return queryReportingResult;
}

int ScriptedMatchmakingKit::CheckForPatch(int productId, const std::u16string& version, int distributionId,
                                          PatchCallback callback, bool blocking, void* userData)
{
    patchChecks.push_back({productId, version, distributionId, blocking});
    // The callback runs before this returns, whether or not the caller asked to block, so userData
    // must be ready at the time of the call.
    if (patchCheckResult != 0 && callback != nullptr)
        callback(patchOffer.available, patchOffer.mandatory, patchOffer.versionName, patchOffer.fileId, patchOffer.url,
                 userData);
    return patchCheckResult;
}

int ScriptedMatchmakingKit::HttpStreamUrl(const std::u16string& url, HttpProgressCallback progress,
                                          HttpCompletedCallback completed, void* userData)
{
    streamedUrls.push_back(url);
    // A refused request is still noted in streamedUrls, but it uses no id and leaves the callbacks
    // of the request before it in place.
    if (streamResult < 0)
        return streamResult;
    // One set of callbacks is kept, so a second request replaces the first one's, and Progress and
    // Complete then reach the newer ones whatever id they are given.
    httpProgress = progress;
    httpCompleted = completed;
    httpUserData = userData;
    return nextRequestId++;
}

void ScriptedMatchmakingKit::Progress(int request, int state, const std::string& bytes, int64_t received,
                                      int64_t total)
{
    if (httpProgress != nullptr)
        httpProgress(request, state, bytes.data(), static_cast<int64_t>(bytes.size()), received, total, httpUserData);
}

bool ScriptedMatchmakingKit::Complete(int request, int result)
{
    // Gives back the callback's own answer, or false when no callback is set. The callbacks stay
    // set afterwards.
    return httpCompleted != nullptr && httpCompleted(request, result, httpUserData);
}

} // namespace GAME
