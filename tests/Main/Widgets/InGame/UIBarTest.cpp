/*
 * Checks the bar widgets through their setters, timed updates and recorded drawing. Values go in
 * by SetValue, or by SetTarget for the animated bar, whose fraction then moves as Update is given
 * milliseconds. Render turns the fraction into an empty image, a fill on top of it and, for the
 * plain horizontal bar with a maximum, a text. Both textures are 100 by 10, so a fraction reads
 * directly as a fill width: 0.22 is 22 units.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIBar.h"
#include "Support/NullCanvas.h"
#include "WidgetFixture.h"

namespace GAME {
namespace {

// SetUp leaves Start to the tests, and each of them calls it first.
class BarTest : public WidgetFixture
{
protected:
    static constexpr const char* kBarRecord = "Records/UI/Bar.dbr";

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WidgetFixture::SetUp());
        Texture("InGameUI/BarFull.tex", 100, 10, 200, 0, 0);
        Texture("InGameUI/BarEmpty.tex", 100, 10, 40, 40, 40);
        // The bar covers x 50 to 150 and y 20 to 30, so its centre is (100, 25).
        records.Record(kBarRecord, {Text("bitmapFullName", "InGameUI/BarFull.tex"),
                                    Text("bitmapEmptyName", "InGameUI/BarEmpty.tex"),
                                    Text("FontStyle", kStyle16),
                                    {"bitmapPositionX", 50},
                                    {"bitmapPositionY", 20}});
    }

    std::vector<Rect> DrawnRects() const
    {
        std::vector<Rect> rects;
        for (const NullDeviceCall& call : Shapes())
            rects.push_back(RectOf(call));
        return rects;
    }
};

TEST_F(BarTest, ValuesAreClampedAndMadeFromTheFraction)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case
    {
        float fraction;
        uint32_t maximum;
        int value;
        float storedFraction;
        int storedValue;
    };
    // A value of 0 is worked out from the fraction, 0.5 * 200 = 100, while an explicit 7 stays 7.
    // Fractions are held to 0..1, so 1.5 of 10 is stored as 1 and 10. Not-a-number ends as 0,
    // although it fails both comparisons of an ordinary clamp.
    const Case cases[] = {
        {0.5f, 200, 0, 0.5f, 100},
        {0.5f, 200, 7, 0.5f, 7},
        {-1.0f, 200, 0, 0.0f, 0},
        {1.5f, 10, 0, 1.0f, 10},
        {0.5f, 0, 0, 0.5f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 200, 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        UIHorizontalBar bar;
        bar.SetValue(c.fraction, c.maximum, c.value);
        EXPECT_EQ(bar.GetFraction(), c.storedFraction) << c.fraction << " of " << c.maximum;
        EXPECT_EQ(bar.GetValue(), c.storedValue) << c.fraction << " of " << c.maximum;
        EXPECT_EQ(bar.GetMaximum(), c.maximum);
    }
}

TEST_F(BarTest, TheFillIsSqueezedAndTheValueTextCentredOnTheBarItself)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    UIHorizontalBar bar;
    bar.LoadFromRecord(kBarRecord);
    ASSERT_EQ(bar.GetBarRect(), Rect(50.0f, 20.0f, 100.0f, 10.0f));

    // Without a maximum the fill is still drawn. Both images move by the offset: 50 + 5 = 55 and
    // 20 + 6 = 26.
    bar.SetValue(0.5f, 0, 0);
    bar.Render(Canvas(), Vec2(5.0f, 6.0f), 1.0f);
    EXPECT_TRUE(Texts().empty()) << "no text without a maximum";
    ASSERT_EQ(Shapes().size(), 2u);
    EXPECT_EQ(RectOf(Shapes()[0]), Rect(55.0f, 26.0f, 100.0f, 10.0f));
    EXPECT_EQ(RectOf(Shapes()[1]), Rect(55.0f, 26.0f, 50.0f, 10.0f));
    EXPECT_EQ(TexCoordsOf(Shapes()[1]), TexCoordsOf(Shapes()[0])) << "the whole image, squeezed";
    Clear();

    bar.SetValue(0.5f, 200, 0);
    bar.Render(Canvas(), Vec2(5.0f, 6.0f), 1.0f);
    const std::vector<DrawnText> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"100/200");
    // Seven glyphs of 8 centred on (100, 25), without the offset.
    EXPECT_EQ(texts[0].x, 100 - 28);
    EXPECT_EQ(texts[0].y, 25 - 8);
    Clear();

    Clear();
    bar.SetValue(0.0f, 0, 0);
    bar.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_EQ(Shapes().size(), 1u) << "an empty fill is not drawn";
}

TEST_F(BarTest, TwoClicksInOneEngineFrameToggleTheTextOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    UIHorizontalBar bar;
    bar.LoadFromRecord(kBarRecord);
    ASSERT_TRUE(bar.IsValueTextShown());

    // No engine update lies between the two clicks, so the second is ignored as belonging to the
    // same frame; counting both would show the text again.
    PointerTo(bar, 60.0f, 25.0f, LeftClick);
    PointerTo(bar, 60.0f, 25.0f, LeftClick);
    EXPECT_FALSE(bar.IsValueTextShown());

    engine->Update(nullptr, false);
    PointerTo(bar, 60.0f, 25.0f, LeftDown);
    EXPECT_TRUE(bar.IsValueTextShown()) << "a click of the next frame";

    // Needed here too: in the old frame the click would be ignored anyway, and the check would say
    // nothing about its position.
    engine->Update(nullptr, false);
    PointerTo(bar, 10.0f, 25.0f, LeftDown);
    EXPECT_TRUE(bar.IsValueTextShown()) << "a click beside the bar";
}

TEST_F(BarTest, TheValueTextPulsesYellowAtOrBelowAThirdAndRedAtOrBelowASixth)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case
    {
        float fraction;
        Color halfway;
    };
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // 0.35 still pulses yellow and 0.36 does not pulse, so these two rows hold the upper limit
    // between them.
    const Case cases[] = {
        {0.35f, Lerp(white, Color(1.0f, 1.0f, 0.0f, 1.0f), 0.5f)},
        {0.15f, Lerp(white, Color(1.0f, 0.0f, 0.0f, 1.0f), 0.5f)},
        {0.36f, white},
    };
    for (const Case& c : cases) {
        UIHorizontalBar bar;
        bar.LoadFromRecord(kBarRecord);
        bar.SetValue(c.fraction, 100, 0);
        bar.Update(0);
        bar.Update(250);
        Clear();
        bar.Render(Canvas(), Vec2(), 1.0f);
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0].color, ColorToArgb(c.halfway)) << c.fraction;

        // Up to full colour in half a second, then back to white.
        bar.Update(250);
        // 250 + 250 ms reach the full colour and 500 more bring the level back to 0. The row that
        // does not pulse passes the same check.
        bar.Update(500);
        EXPECT_EQ(bar.GetPulseLevel(), 0.0f) << c.fraction;
    }
}

TEST_F(BarTest, AnAnimatedBarRisesAfterFiveSecondsAndDropsAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    UIAnimatedHorizontalBar bar;
    bar.LoadFromRecord(kBarRecord);
    bar.SetTarget(0.2f, 100);
    EXPECT_EQ(bar.GetFraction(), 0.2f) << "the first target is taken at once";

    bar.SetTarget(0.6f, 100);
    // Together exactly the wait of 5000 ms, split to show that it adds up over updates. The update
    // that ends the wait does not yet raise the bar.
    bar.Update(4999);
    bar.Update(1);
    EXPECT_EQ(bar.GetFraction(), 0.2f);
    bar.Update(1000);
    EXPECT_FLOAT_EQ(bar.GetFraction(), 0.22f);

    // The gain band reaches the target, the fill the fraction.
    Clear();
    bar.Render(Canvas(), Vec2(), 1.0f);
    const std::vector<NullDeviceCall> shapes = Shapes();
    // Empty image, gain band and fill, in that order: the fill is drawn after the band, so the
    // band shows only beyond it.
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(RectOf(shapes[1]).width, 60.0f);
    EXPECT_EQ(ColorOf(shapes[1]), Color(1.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(RectOf(shapes[2]).width, 22.0f);

    bar.SetTarget(0.1f, 100);
    bar.Update(16);
    EXPECT_EQ(bar.GetFraction(), 0.1f);
    bar.SetTarget(0.15f, 100);
    bar.Update(4000);
    // The wait begun for 0.15 has run 4000 ms. Lowering the target to 0.12, still above 0.1, does
    // not restart it: 4000 + 999 is one short of 5000.
    bar.SetTarget(0.12f, 100);
    bar.Update(999);
    EXPECT_EQ(bar.GetFraction(), 0.1f) << "a lower target keeps the pending wait";
    bar.Update(1);
    bar.Update(1000);
    EXPECT_FLOAT_EQ(bar.GetFraction(), 0.12f);
}

TEST_F(BarTest, ReversedAndVerticalBarsFillFromTheirOtherEnd)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    UIReverseHorizontalBar reverse;
    reverse.LoadFromRecord(kBarRecord);
    reverse.SetValue(0.25f, 100, 0);
    reverse.Render(Canvas(), Vec2(), 1.0f);
    ASSERT_EQ(Shapes().size(), 2u);
    // A quarter of 100 is 25, kept against the right edge: 50 + 100 - 25 = 125.
    EXPECT_EQ(RectOf(Shapes()[1]), Rect(125.0f, 20.0f, 25.0f, 10.0f));
    EXPECT_TRUE(Texts().empty());
    Clear();

    UIVerticalBar vertical;
    vertical.LoadFromRecord(kBarRecord);
    vertical.SetValue(0.3f, 100, 0);
    vertical.Render(Canvas(), Vec2(0.0f, 0.5f), 1.0f);
    ASSERT_EQ(Shapes().size(), 2u);
    // 0.3 of the height 10 is 3, standing on the bottom edge: 20 + 10 - 3 = 27. The half unit of
    // offset does not show in the result.
    EXPECT_EQ(RectOf(Shapes()[1]), Rect(50.0f, 27.0f, 100.0f, 3.0f));
    EXPECT_TRUE(Texts().empty());
}

} // namespace
} // namespace GAME
