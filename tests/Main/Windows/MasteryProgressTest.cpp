#include <vector>

#include <gtest/gtest.h>

#include "Main/Windows/UIMasteryProgress.h"

namespace GAME {
namespace {

// Every tier takes an equal share of the bar, however many levels it spans;
// the tier being climbed counts by the levels made within it, and a level
// past the last tier fills the bar exactly.
TEST(MasteryProgressTest, EachTierTakesAnEqualShareOfTheBar)
{
    const std::vector<int> tiers = {1, 4, 10, 16, 24, 32};
    struct Case
    {
        const char* name;
        std::vector<int> tiers;
        int level;
        float fraction;
    };
    const Case cases[] = {
        {"no level", tiers, 0, 0.0f},
        {"the first tier reached", tiers, 1, 1.0f / 6.0f},
        {"half of the third tier", tiers, 7, (1.0f + 1.0f + 0.5f) / 6.0f},
        {"a tier level itself", tiers, 10, 3.0f / 6.0f},
        {"the last tier", tiers, 32, 1.0f},
        {"past the last tier", tiers, 40, 1.0f},
        {"far past the last tier", tiers, 100000, 1.0f},
        {"no tiers", {}, 7, 0.0f},
        {"a tier of no levels", {0, 4}, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(UIMasteryProgress::FractionOf(c.tiers, c.level), c.fraction, 1e-5f);
    }
}

TEST(MasteryProgressTest, WithoutAPlayerTheBarIsEmpty)
{
    UIMasteryProgress progress;
    progress.SetPlayer(12345);
    progress.SetMasterySkill(678);
    EXPECT_EQ(progress.GetFraction(), 0.0f);
}

} // namespace
} // namespace GAME
