/*
 * Answers each kit call at once with a fixed refusal or by doing nothing, and keeps no state, so
 * calls may come in any order and any number of times. The callbacks and settings handed in are
 * dropped, which means no callback ever arrives from this kit. A caller therefore learns of a
 * refusal from the return value alone.
 */
#include "Engine/Net/Matchmaking/UnavailableMatchmakingKit.h"

namespace GAME {

namespace {

// Any non-zero answer: the negotiation did not start.
constexpr int kNegotiationNotStarted = 1;
// Any non-zero answer: hosting did not start.
constexpr int kQueryReportingNotStarted = 1;

} // namespace

void UnavailableMatchmakingKit::StartAvailabilityCheck(const std::u16string& /*gameName*/)
{
}

int UnavailableMatchmakingKit::PollAvailabilityCheck()
{
    // Not MatchmakingWaiting, so a caller that polls until the wait ends stops at its first poll,
    // even when no check was started.
    return MatchmakingUnavailable;
}

std::unique_ptr<MatchmakingServerBrowser> UnavailableMatchmakingKit::CreateServerBrowser(
    const ServerBrowserSettings& /*settings*/)
{
    // Null is an allowed answer of the interface, so callers have to test the pointer before they
    // use the browser.
    return nullptr;
}

int UnavailableMatchmakingKit::BeginNatNegotiation(int /*cookie*/, int /*clientIndex*/, NatProgressCallback /*progress*/,
                                                   NatCompletedCallback /*completed*/, void* /*userData*/)
{
    // Neither callback follows, so a caller that waits for the completed callback has to give up
    // on this answer instead.
    return kNegotiationNotStarted;
}

void UnavailableMatchmakingKit::NegotiationThink()
{
}

void UnavailableMatchmakingKit::FreeNegotiationList()
{
}

int UnavailableMatchmakingKit::InitializeQueryReporting(const QueryReportingSettings& /*settings*/)
{
    return kQueryReportingNotStarted;
}

void UnavailableMatchmakingKit::RegisterHostNatNegotiateCallback(HostNatNegotiateCallback /*callback*/) {}

void UnavailableMatchmakingKit::RegisterPublicAddressCallback(PublicAddressCallback /*callback*/) {}

void UnavailableMatchmakingKit::QueryReportingThink() {}

void UnavailableMatchmakingKit::QueryReportingStateChanged() {}

void UnavailableMatchmakingKit::ShutdownQueryReporting() {}

void UnavailableMatchmakingKit::RegisterKey(int /*keyId*/, const std::u16string& /*name*/) {}

int UnavailableMatchmakingKit::CheckForPatch(int /*productId*/, const std::u16string& /*version*/,
                                             int /*distributionId*/, PatchCallback /*callback*/, bool /*blocking*/,
                                             void* /*userData*/)
{
    return 0;
}

void UnavailableMatchmakingKit::HttpStartup() {}

void UnavailableMatchmakingKit::HttpCleanup() {}

int UnavailableMatchmakingKit::HttpStreamUrl(const std::u16string& /*url*/, HttpProgressCallback /*progress*/,
                                             HttpCompletedCallback /*completed*/, void* /*userData*/)
{
    // Here 0 would not read as a refusal, unlike the patch check's 0 above; the completed callback
    // is not called for the refused download.
    return -1;
}

void UnavailableMatchmakingKit::HttpThink() {}

void UnavailableMatchmakingKit::HttpCancelRequest(int /*request*/) {}

} // namespace GAME
