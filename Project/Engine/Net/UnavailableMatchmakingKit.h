#pragma once

#include "Engine/Net/MatchmakingKit.h"

namespace GAME {

// The program's kit while no matchmaking service is configured: the
// availability check answers that the service is unavailable, so internet
// play and hosting report "InternetUnavailable"; it makes no browser and
// starts no negotiation. LAN play does not use the kit.
class UnavailableMatchmakingKit : public MatchmakingKit
{
public:
    void StartAvailabilityCheck(const std::u16string& gameName) override;
    int PollAvailabilityCheck() override;
    std::unique_ptr<MatchmakingServerBrowser> CreateServerBrowser(const ServerBrowserSettings& settings) override;
    int BeginNatNegotiation(int cookie, int clientIndex, NatProgressCallback progress, NatCompletedCallback completed,
                            void* userData) override;
    void NegotiationThink() override;
    void FreeNegotiationList() override;
};

} // namespace GAME
