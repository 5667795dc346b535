/*
 * Plays a colour pulse through steps of chosen length and compares colour, direction, cycle count
 * and remaining time with the values expected. A pulse keeps its state between updates, so a list
 * of steps is one running history whose order matters. The timing tests feed such lists to
 * RunSteps; the sync test drives two pulses by hand, and the last test builds pulses from records
 * that it writes first.
 */
#include <vector>

#include <gtest/gtest.h>

#include "EffectDrawFixture.h"
#include "Engine/Render/Effects/ColorPulse.h"

namespace GAME {
namespace {

// Black to white makes the red channel equal to the progress of a swing, and red has that channel
// at 1 too, so one number per step is enough to check the colour.
const Color kBlack(0, 0, 0, 1);
const Color kWhite(1, 1, 1, 1);
const Color kRed(1, 0, 0, 1);

// One update and what follows it.
struct Step
{
    int elapsedMs;
    float grey; // the red channel of the colour
    bool direction;
    int completed;
    bool pulsing;
};

// Steps continue from the state the pulse is in, so a second call carries on where the first
// stopped, though the traced index starts again at 0.
void RunSteps(ColorPulse& pulse, const std::vector<Step>& steps)
{
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        const Color& color = pulse.Update(step.elapsedMs);
        EXPECT_NEAR(color.red, step.grey, 1e-6f);
        EXPECT_EQ(pulse.GetDirection(), step.direction);
        EXPECT_EQ(pulse.GetCompletedCycles(), step.completed);
        EXPECT_EQ(pulse.IsPulsing(), step.pulsing);
    }
}

TEST(ColorPulse, HalvesSwingThereAndBack)
{
    ColorPulse pulse(1000, kBlack, kWhite);
    pulse.Reset();
    RunSteps(pulse, {
                   {250, 0.25f, true, 0, true},
                   {750, 1.0f, false, 1, true}, // the backward half begins
                   {500, 0.5f, false, 1, true},
                   {2000, 0.0f, true, 1, true}, // a long step ends the half, no carry-over
                   {100, 0.1f, true, 1, true},
               });
    EXPECT_EQ(pulse.GetRemaining(), 900);
}

TEST(ColorPulse, APulseTimeOfZeroFlipsEveryUpdate)
{
    ColorPulse pulse(0, kBlack, kWhite);
    // With a length of zero, an update lands on the far end of its half: white, black, white. Even
    // a step of 0 ms flips, and the count rises at the white end.
    RunSteps(pulse, {{16, 1.0f, false, 1, true}, {16, 0.0f, true, 1, true}, {0, 1.0f, false, 2, true}});
}

TEST(ColorPulse, CountedCyclesEndOnTheDefaultColourOrStayWithoutOne)
{
    ColorPulse none(1000, kBlack, kWhite);
    none.SetNumCycles(0);
    EXPECT_FALSE(none.IsPulsing());

    ColorPulse ending(1000, kBlack, kWhite);
    ending.SetNumCycles(2);
    ending.SetDefaultColor(kRed);
    ending.Reset();
    // Two cycles take four halves of 1000 ms. The count rises at the white end, so it already
    // reads 2 while the last half still has to run. Another 1000 ms then blend to the default
    // colour before pulsing stops.
    RunSteps(ending, {
                    {1000, 1.0f, false, 1, true},
                    {1000, 0.0f, true, 1, true},
                    {1000, 1.0f, false, 2, true},
                    {1000, 0.0f, true, 2, true},
                    {500, 0.5f, true, 2, true}, // halfway from black to red
                });
    RunSteps(ending, {{500, 1.0f, false, 3, false}});
    EXPECT_EQ(ending.GetColor(), kRed);

    ColorPulse bare(1000, kBlack, kWhite);
    bare.SetNumCycles(2);
    bare.Reset();
    // With no colour to blend to, the first update after the last half stops the pulse, even
    // though it brings just 300 of 1000 ms.
    RunSteps(bare, {
                  {1000, 1.0f, false, 1, true},
                  {1000, 0.0f, true, 1, true},
                  {1000, 1.0f, false, 2, true},
                  {600, 0.4f, false, 2, true},
                  {400, 0.0f, true, 2, true},
                  {300, 0.0f, true, 3, false}, // the colour stays as it was
              });
}

TEST(ColorPulse, SyncingClampsTheTimeAndStepsBackACycle)
{
    struct Case
    {
        int otherRemaining;
        bool otherDirection;
        int completedBefore;
        int remaining;
        int completed;
    };
    const Case cases[] = {
        {1500, false, 2, 1000, 1}, // more than a whole half of its own
        {800, true, 0, 800, 0},
        {300, false, 1, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otherRemaining);
        ColorPulse other(2000, kBlack, kWhite);
        other.Reset();
        if (!c.otherDirection)
            other.Update(2000);
        // For 1500 remaining, 2000 - 1500 = 500 ms are spent in the half that the direction
        // selects.
        other.Update(2000 - c.otherRemaining);
        ASSERT_EQ(other.GetRemaining(), c.otherRemaining);
        ASSERT_EQ(other.GetDirection(), c.otherDirection);
        ColorPulse pulse(1000, kBlack, kWhite);
        pulse.Reset();
        // One round is a forward and a backward half, so it adds one to the count and leaves the
        // direction forward.
        for (int i = 0; i < c.completedBefore; ++i) {
            pulse.Update(1000);
            pulse.Update(1000);
        }
        ASSERT_EQ(pulse.GetCompletedCycles(), c.completedBefore);
        pulse.SyncToColorPulse(&other);
        EXPECT_EQ(pulse.GetRemaining(), c.remaining);
        EXPECT_EQ(pulse.GetCompletedCycles(), c.completed);
        EXPECT_EQ(pulse.GetDirection(), other.GetDirection());
    }
}

class ColorPulseRecordTest : public EffectDrawFixture
{
};

TEST_F(ColorPulseRecordTest, RecordValuesAndTheirDefaults)
{
    ArzWriter writer;
    writer.AddRecord("records\\ui\\flash.dbr", ArzRecord(writer)
                                                   .Ints("pulseTime", {400})
                                                   .Ints("numberOfCycles", {3})
                                                   .Reals("pulseColorARed", {0.5f})
                                                   .Reals("pulseColorBGreen", {1.0f})
                                                   .Reals("pulseColorBAlpha", {1.0f})
                                                   .Reals("defaultPulseColorBlue", {0.25f}));
    writer.AddRecord("records\\ui\\plain.dbr", ArzRecord(writer).Ints("pulseTime", {100}));
    ASSERT_NO_FATAL_FAILURE(UseRecords(writer));

    ColorPulse flash("records/ui/flash.dbr");
    EXPECT_EQ(flash.GetPulseTime(), 400);
    EXPECT_EQ(flash.GetRemaining(), 400);
    EXPECT_EQ(flash.GetNumCycles(), 3);
    EXPECT_TRUE(flash.GetDirection());
    flash.Update(400);
    EXPECT_EQ(flash.GetColor(), Color(0.0f, 1.0f, 0.0f, 1.0f)) << "all of B";
    flash.Update(400);
    // Channels the record leaves out are 0, alpha included, so A is half red with an alpha of 0.
    EXPECT_EQ(flash.GetColor(), Color(0.5f, 0.0f, 0.0f, 0.0f)) << "back at A";

    ColorPulse plain("records/ui/plain.dbr");
    // A record without a cycle count gives -1, which leaves the pulse running, where 0 would stop
    // it.
    EXPECT_EQ(plain.GetNumCycles(), -1);
    EXPECT_TRUE(plain.IsPulsing());
    EXPECT_EQ(plain.GetRemaining(), 100);
    ColorPulse missing("records/ui/missing.dbr");
    EXPECT_EQ(missing.GetPulseTime(), 0);
    EXPECT_EQ(missing.GetNumCycles(), -1);
}

} // namespace
} // namespace GAME
