#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/TextBlocks/UIFadingText.h"
#include "Main/Widgets/InGame/WidgetFixture.h"
#include "Support/NullCanvas.h"

namespace GAME {
namespace {

class FadingTextTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WidgetFixture::SetUp());
        // The text box's own style, in which a message is laid out.
        records.Record(UITextBox::kDefaultStyle, TestFontStyle(16));
        ASSERT_NO_FATAL_FAILURE(Start());
    }
};

// The opacity of a drawn text's colour, 0 to 255.
int FadingTextAlpha(const DrawnText& text) { return static_cast<int>(text.color >> 24); }

TEST_F(FadingTextTest, AHudMessageFadesInHoldsFadesOutAndIsGoneAfterItsTime)
{
    UIPlayerHud hud;
    ASSERT_NE(hud.ShowFadingText(u"Saved", Rect(100.0f, 80.0f, 300.0f, 20.0f)), nullptr);
    ASSERT_EQ(hud.GetWidgets().size(), 1u);

    // Opacity after each 100 ms: in over 400, held for 2300, out over 400.
    std::vector<float> expected;
    for (int t = 100; t <= 3100; t += 100) {
        if (t <= 400)
            expected.push_back(static_cast<float>(t) / 400.0f);
        else if (t <= 2700)
            expected.push_back(1.0f);
        else
            expected.push_back(static_cast<float>(3100 - t) / 400.0f);
    }
    for (size_t step = 0; step < expected.size(); ++step) {
        hud.Update(100);
        ASSERT_EQ(hud.GetWidgets().size(), 1u) << "still up at " << (step + 1) * 100 << " ms";
        Clear();
        hud.Render(Canvas(), Vec2(), 1.0f);
        const std::vector<DrawnText> texts = Texts();
        ASSERT_EQ(texts.size(), 1u) << (step + 1) * 100 << " ms";
        EXPECT_EQ(texts[0].x, 100);
        EXPECT_NEAR(FadingTextAlpha(texts[0]), std::lround(expected[step] * 255.0f), 1) << (step + 1) * 100 << " ms";
    }

    // The first update after 3100 ms takes it off, and the HUD deletes it
    // (a leak otherwise, which the address sanitizer reports).
    hud.Update(100);
    EXPECT_TRUE(hud.GetWidgets().empty());
    Clear();
    hud.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(FadingTextTest, MessagesLeavingInOneUpdateDoNotDisturbTheOthers)
{
    UIPlayerHud hud;
    UIFadingText* first = hud.ShowFadingText(u"one", Rect(0.0f, 0.0f, 100.0f, 20.0f));
    hud.Update(1000);
    UIFadingText* second = hud.ShowFadingText(u"two", Rect(0.0f, 30.0f, 100.0f, 20.0f));
    UIFadingText* third = hud.ShowFadingText(u"three", Rect(0.0f, 60.0f, 100.0f, 20.0f));
    third->Stop();
    ASSERT_EQ(hud.GetWidgets(), (std::vector<UIWidget*>{first, second}));
    // Each long update ends one phase: the first leaves in the third, in
    // which the second, behind it on the list, goes on to fade out.
    for (int i = 0; i < 3; ++i)
        hud.Update(3000);
    EXPECT_EQ(hud.GetWidgets(), std::vector<UIWidget*>{second});
    EXPECT_TRUE(second->IsActive());
    EXPECT_EQ(second->GetFadeLevel(), 0.0f) << "updated in the update the first left in";
}

} // namespace
} // namespace GAME
