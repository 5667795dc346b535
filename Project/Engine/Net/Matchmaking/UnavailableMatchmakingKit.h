#pragma once

#include "Engine/Net/Matchmaking/MatchmakingKit.h"

namespace GAME {

// The program's kit while no matchmaking service is configured: the
// availability check answers that the service is unavailable, so internet
// play and hosting report "InternetUnavailable"; it makes no browser and
// starts no negotiation, no hosting, no patch check and no download. LAN
// play does not use the kit.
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
    // Hosting fails to start; the rest does nothing.
    int InitializeQueryReporting(const QueryReportingSettings& settings) override;
    void RegisterHostNatNegotiateCallback(HostNatNegotiateCallback callback) override;
    void RegisterPublicAddressCallback(PublicAddressCallback callback) override;
    void QueryReportingThink() override;
    void QueryReportingStateChanged() override;
    void ShutdownQueryReporting() override;
    void RegisterKey(int keyId, const std::u16string& name) override;
    // Never made: 0.
    int CheckForPatch(int productId, const std::u16string& version, int distributionId, PatchCallback callback,
                      bool blocking, void* userData) override;
    void HttpStartup() override;
    void HttpCleanup() override;
    // Always refused (-1).
    int HttpStreamUrl(const std::u16string& url, HttpProgressCallback progress, HttpCompletedCallback completed,
                      void* userData) override;
    void HttpThink() override;
    void HttpCancelRequest(int request) override;
};

} // namespace GAME
