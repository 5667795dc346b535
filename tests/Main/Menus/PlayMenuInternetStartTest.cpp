// Starting the internet service from the play menu: polled once a frame, it
// never waits on the service, fails at once without one, gives up after ten
// seconds, and tells a patch offer from a plain start.
#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Main/Menus/PlayMenuInternetStart.h"
#include "Support/EngineFixture.h"
#include "Support/ScriptedMatchmakingKit.h"

namespace GAME {
namespace {

using PlayMenuInternetState = PlayMenuInternetStart::State;

// Treats the start of the internet service as a small state machine. The constructor already takes
// the first step, so a start that cannot work reports Failed before any Poll. Poll is given the
// milliseconds of a frame and returns the state, which goes from Running to Ready, PatchAvailable
// or Failed. The later tests script the service's answers to reach each of these ends.
TEST(PlayMenuInternetStartTest, WithoutAConnectionManagerItFailsAtOnce)
{
    PlayMenuInternetStart start(nullptr);
    EXPECT_EQ(start.GetState(), PlayMenuInternetState::Failed);
    EXPECT_EQ(start.Poll(16), PlayMenuInternetState::Failed);
}

using PlayMenuInternetUnavailableTest = InitializedEngineFixture;

TEST_F(PlayMenuInternetUnavailableTest, TheDefaultKitFailsOnTheFirstFrame)
{
    PlayMenuInternetStart start(engine->GetNetworkConnectionManager());
    EXPECT_EQ(start.GetState(), PlayMenuInternetState::Failed);
}

class PlayMenuInternetScriptedTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        Initialize();
        engine->SetAsNetworkServer();
        ASSERT_TRUE(engine->GetNetworkConnectionManager()->Initialize());
    }
    // A member, so it exists before SetUp initializes the engine and is still there during
    // TearDown.
    ScriptedMatchmakingKit kit;
};

TEST_F(PlayMenuInternetScriptedTest, AServiceThatNeverAnswersIsGivenUpAfterTenSeconds)
{
    kit.availabilityAnswer = MatchmakingWaiting;
    PlayMenuInternetStart start(engine->GetNetworkConnectionManager());
    EXPECT_EQ(start.GetState(), PlayMenuInternetState::Running);
    // Counted from here because the constructor may have asked the service already.
    const int pollsBefore = kit.pollCount;
    EXPECT_EQ(start.Poll(4000), PlayMenuInternetState::Running);
    // 4000 + 5999 = 9999 ms is still within the limit; the single millisecond polled below makes
    // it 10000 and ends the wait.
    EXPECT_EQ(start.Poll(5999), PlayMenuInternetState::Running);
    // Each frame asks once; nothing waits in between.
    EXPECT_EQ(kit.pollCount, pollsBefore + 2);
    EXPECT_EQ(start.Poll(1), PlayMenuInternetState::Failed);
    // A service that never became available is not asked for a patch.
    EXPECT_TRUE(kit.patchChecks.empty());
}

TEST_F(PlayMenuInternetScriptedTest, AStartedServiceAsksForAPatchOnce)
{
    struct Case {
        const char* what;
        int patchCheckResult;
        bool offered;
        PlayMenuInternetState state;
    };
    const Case cases[] = {
        {"nothing to patch", 1, false, PlayMenuInternetState::Ready},
        {"a newer version", 1, true, PlayMenuInternetState::PatchAvailable},
        {"the check could not be made", 0, false, PlayMenuInternetState::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The kit is shared by all rows, so the record of checks has to be emptied for the count
        // below to belong to this row.
        kit.patchChecks.clear();
        kit.availabilityAnswers = {MatchmakingWaiting, MatchmakingAvailable};
        kit.availabilityAnswer = MatchmakingAvailable;
        kit.patchCheckResult = c.patchCheckResult;
        kit.patchOffer.available = c.offered;
        PlayMenuInternetStart start(engine->GetNetworkConnectionManager());
        PlayMenuInternetState state = start.GetState();
        // The limit of 10 frames turns a start that hangs into a failed check instead of an
        // endless loop. It covers only 160 ms, so the Failed in the last row comes from the patch
        // check and not from the ten second limit.
        for (int frame = 0; frame < 10 && state == PlayMenuInternetState::Running; ++frame)
            state = start.Poll(16);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(kit.patchChecks.size(), 1u);
    }
}

} // namespace
} // namespace GAME
