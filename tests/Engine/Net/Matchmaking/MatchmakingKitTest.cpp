/*
 * Checks which kit is current: the unavailable one by default, which refuses every request made
 * here, and a scripted one for as long as it exists.
 */
#include <gtest/gtest.h>

#include "Engine/Net/Matchmaking/MatchmakingKit.h"
#include "Engine/Net/Matchmaking/UnavailableMatchmakingKit.h"
#include "Support/ScriptedMatchmakingKit.h"

namespace GAME {
namespace {

TEST(MatchmakingKitTest, TheDefaultKitFindsTheServiceUnavailableAndOffersNothing)
{
    MatchmakingKit& kit = MatchmakingKit::Current();
    ASSERT_NE(dynamic_cast<UnavailableMatchmakingKit*>(&kit), nullptr);
    kit.StartAvailabilityCheck(u"rurov1");
    EXPECT_EQ(kit.PollAvailabilityCheck(), MatchmakingUnavailable);
    EXPECT_EQ(kit.CreateServerBrowser(ServerBrowserSettings{}), nullptr);
    // Zero would mean that a negotiation had begun.
    EXPECT_NE(kit.BeginNatNegotiation(1234, 1, nullptr, nullptr, nullptr), 0);
}

TEST(MatchmakingKitTest, AScriptedKitIsCurrentOnlyWhileItLives)
{
    {
        ScriptedMatchmakingKit scripted;
        EXPECT_EQ(&MatchmakingKit::Current(), &scripted);
    }
    // Leaving the inner scope destroys the scripted kit, which has to put the default back, or
    // later tests would inherit a dangling one.
    EXPECT_NE(dynamic_cast<UnavailableMatchmakingKit*>(&MatchmakingKit::Current()), nullptr);
}

} // namespace
} // namespace GAME
