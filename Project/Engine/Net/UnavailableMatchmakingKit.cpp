#include "Engine/Net/UnavailableMatchmakingKit.h"

namespace GAME {

namespace {

// Any non-zero answer: the negotiation did not start.
constexpr int kNegotiationNotStarted = 1;

} // namespace

void UnavailableMatchmakingKit::StartAvailabilityCheck(const std::u16string& /*gameName*/)
{
}

int UnavailableMatchmakingKit::PollAvailabilityCheck()
{
    return MatchmakingUnavailable;
}

std::unique_ptr<MatchmakingServerBrowser> UnavailableMatchmakingKit::CreateServerBrowser(
    const ServerBrowserSettings& /*settings*/)
{
    return nullptr;
}

int UnavailableMatchmakingKit::BeginNatNegotiation(int /*cookie*/, int /*clientIndex*/, NatProgressCallback /*progress*/,
                                                   NatCompletedCallback /*completed*/, void* /*userData*/)
{
    return kNegotiationNotStarted;
}

void UnavailableMatchmakingKit::NegotiationThink()
{
}

void UnavailableMatchmakingKit::FreeNegotiationList()
{
}

} // namespace GAME
