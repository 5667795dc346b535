/*
 * Drives bitmap, text and sized-text buttons, and the push, radio and toggle groups that hold
 * them, through scripted mouse input, and checks the events, faces, sounds and rollovers that
 * result. ButtonTest writes its textures, tags and records first, then calls Start and loads the
 * shared left and right buttons. Tests that go through a table load buttons of their own, mostly
 * one per case, so that pressed or disabled state does not leak. Drawing is judged by the recorded
 * device calls, where a textured rectangle's width tells which face was used.
 */
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"
#include "Support/NullCanvas.h"
#include "WidgetFixture.h"

namespace GAME {
namespace {

// Each button's events, in the order it heard them.
class JournalListener : public UIButtonListener
{
public:
    void OnButtonEvent(int event, UIButton* button) override { heard[button].push_back(event); }
    // Reading through heard[button] creates an empty list for a button that heard nothing, so it
    // compares equal to {}. To ask whether a button was heard at all, use count(), which adds
    // nothing.
    std::map<UIButton*, std::vector<int>> heard;
};

class ButtonTest : public WidgetFixture
{
protected:
    static constexpr const char* kLeftRecord = "Records/UI/LeftButton.dbr";
    static constexpr const char* kRightRecord = "Records/UI/RightButton.dbr";

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WidgetFixture::SetUp());
        // Faces told apart by their widths.
        Texture("InGameUI/Up.tex", 38, 38);
        Texture("InGameUI/Down.tex", 40, 40);
        Texture("InGameUI/Focus.tex", 41, 41);
        Texture("InGameUI/Disabled.tex", 42, 42);
        Tags("tagHelp=Opens the map\ntagOk=OK\n");
        records.Record("Records/UI/TextButton.dbr",
                       {Text("bitmapNameUp", "InGameUI/Up.tex"), Text("bitmapNameDown", "InGameUI/Down.tex"),
                        Text("bitmapNameDisabled", "InGameUI/Disabled.tex"), {"bitmapPositionX", 100},
                        Text("style", kStyle16), Text("textTag", "tagOk")});
        records.Record("Records/UI/SizedText.dbr", {{"bitmapPositionX", 10}, {"bitmapPositionY", 20},
                                                    {"buttonXSize", 200}, {"buttonYSize", 30},
                                                    Text("style", kStyle16), Text("textTag", "tagOk")});
        // The hit area is 40 x 40, the size of the down face and not of the 38 wide up face. The
        // left button so starts at x 0 and the right one at 100, and the tests point at x 20 for
        // the first, 120 for the second and 300 for neither.
        for (const auto& [record, x] : {std::pair{kLeftRecord, 0}, std::pair{kRightRecord, 100}})
            records.Record(record, {Text("bitmapNameUp", "InGameUI/Up.tex"), Text("bitmapNameDown", "InGameUI/Down.tex"),
                                    Text("bitmapNameInFocus", "InGameUI/Focus.tex"),
                                    Text("bitmapNameDisabled", "InGameUI/Disabled.tex"),
                                    Text("soundNameUp", kReleasePak), Text("soundNameDown", kClickPak),
                                    {"bitmapPositionX", x}, Text("rolloverStyleName", "Records/UI/Style.dbr"),
                                    Text("textStyleName", kStyle16), Text("rolloverTag", "tagHelp")});
        ASSERT_NO_FATAL_FAILURE(Start());
        left.LoadFromRecord(kLeftRecord);
        right.LoadFromRecord(kRightRecord);
    }

    void TearDown() override
    {
        // Their sounds go back to the engine before it goes.
        left.SetUpSound("");
        left.SetDownSound("");
        right.SetUpSound("");
        right.SetDownSound("");
        WidgetFixture::TearDown();
    }

    // The widths of the faces drawn.
    std::vector<float> DrawnWidths() const
    {
        std::vector<float> widths;
        for (const NullDeviceCall& call : Shapes())
            if (call.name == "DrawTexturedRect")
                widths.push_back(RectOf(call).width);
        return widths;
    }

    // Fixture members are destroyed after TearDown has run, too late for their destructors to give
    // the sounds back, so TearDown clears them by hand.
    UIBitmapButton left;
    UIBitmapButton right;
};

enum GroupKind
{
    Push,
    Radio,
    Toggle,
};

struct Step
{
    float x;
    float y;
    WidgetFixture::Button button;
};

// Toggle has no case of its own and comes from the default. A new kind needs its own case, or it
// is silently tested as a toggle.
std::unique_ptr<UIButtonGroup> MakeGroup(GroupKind kind)
{
    switch (kind) {
    case Push: return std::make_unique<UIPushButtonGroup>();
    case Radio: return std::make_unique<UIRadioButtonGroup>();
    default: return std::make_unique<UIToggleButtonGroup>();
    }
}

// Event 0 is heard on a press, 1 on a release, and 2 on a release over the button that is still
// pressed, ahead of its 1. A radio or toggle button hears 0 when it goes in and 1 when it comes
// out again, so one click gives it a single event.
TEST_F(ButtonTest, GroupsTurnTheMouseIntoButtonEvents)
{
    struct Case
    {
        const char* name;
        GroupKind kind;
        bool leftDisabled;
        std::vector<Step> steps;
        std::vector<int> leftHeard;
        std::vector<int> rightHeard;
    };
    // Push buttons hear 1 as soon as the pointer leaves while pressed, and also from a release
    // over them, pressed or not. In "moving back" the press gives 0, leaving gives 1, returning
    // gives nothing and the release gives 1 without a 2. In "pressed on the other" the right
    // button hears 0, then 1 on being left, and the left one hears the 1 of the release.
    const Case cases[] = {
        {"push click", Push, false, {{20, 20, LeftDown}, {20, 20, LeftUp}}, {0, 2, 1}, {}},
        {"push, move off, release elsewhere", Push, false,
         {{20, 20, LeftDown}, {300, 300, NoButton}, {300, 300, LeftUp}}, {0, 1}, {}},
        {"pressed on the other, released over this", Push, false, {{120, 20, LeftDown}, {20, 20, LeftUp}}, {1},
         {0, 1}},
        {"moving back does not press again", Push, false,
         {{20, 20, LeftDown}, {300, 20, NoButton}, {20, 20, NoButton}, {20, 20, LeftUp}}, {0, 1, 1}, {}},
        {"push on a disabled button", Push, true, {{20, 20, LeftDown}}, {}, {}},
        {"radio click", Radio, false, {{20, 20, LeftClick}}, {0}, {}},
        {"radio moves", Radio, false, {{20, 20, LeftClick}, {120, 20, LeftClick}}, {0, 1}, {0}},
        {"radio on the pressed button", Radio, false, {{20, 20, LeftClick}, {20, 20, LeftClick}}, {0}, {}},
        {"radio on a disabled button", Radio, true, {{20, 20, LeftClick}}, {}, {}},
        {"toggle twice", Toggle, false, {{20, 20, LeftClick}, {20, 20, LeftClick}}, {0, 1}, {}},
        {"toggle disabled", Toggle, true, {{20, 20, LeftClick}}, {}, {}},
    };
    for (const Case& c : cases) {
        UIBitmapButton first;
        UIBitmapButton second;
        first.LoadFromRecord(kLeftRecord);
        second.LoadFromRecord(kRightRecord);
        first.SetDisabled(c.leftDisabled, false);
        JournalListener listener;
        // Declared after the buttons and the listener it is given pointers to, the group is
        // destroyed before them.
        std::unique_ptr<UIButtonGroup> group = MakeGroup(c.kind);
        group->AddButton(&first, &listener);
        group->AddButton(&second, &listener);
        for (const Step& step : c.steps)
            PointerTo(*group, step.x, step.y, step.button);
        EXPECT_EQ(listener.heard[&first], c.leftHeard) << c.name;
        EXPECT_EQ(listener.heard[&second], c.rightHeard) << c.name;
        // Of the points used, x 20 alone lies on the first button. The disabled cases end there
        // too, so hovering is expected to be tracked even when the button hears no events.
        EXPECT_EQ(first.IsMouseOver(), c.steps.back().x == 20) << c.name << ": the mouse is tracked";
        // The next case starts with the button up.
        Pointer(500, 500, LeftUp);
    }
}

// The circle has its centre at (20, 20) and radius 20. The point (20, 40) is exactly 20 away and
// still hits, (34, 34) is about 19.8 away and hits, and (2, 2) is about 25.5 away and misses. The
// square leaves out its far edge: y 40 misses where 39 hits.
TEST_F(ButtonTest, ACircularButtonIsHitWithinItsRadiusOnly)
{
    struct Case
    {
        bool circular;
        float x;
        float y;
        bool hit;
    };
    const Case cases[] = {{true, 20, 40, true},  {true, 2, 2, false},  {true, 34, 34, true},
                          {false, 2, 2, true},   {false, 20, 40, false}, {false, 39, 39, true}};
    for (const Case& c : cases) {
        UIBitmapButton button;
        button.LoadFromRecord(kLeftRecord);
        button.SetCircular(c.circular);
        ASSERT_EQ(button.GetSize(), Vec2(40.0f, 40.0f));
        for (const InputDevice::MouseEvent& event : Pointer(c.x, c.y)) {
            UIWidget* taker = nullptr;
            EXPECT_EQ(button.HandleMouseEvent(event, Vec2(), &taker), c.hit)
                << (c.circular ? "circle " : "square ") << c.x << ", " << c.y;
            EXPECT_EQ(taker, c.hit ? &button : nullptr);
        }
    }
}

TEST_F(ButtonTest, TheFaceFollowsTheButtonsState)
{
    struct Case
    {
        const char* name;
        bool pressed;
        bool disabled;
        bool highlighted;
        bool over;
        bool hidden;
        std::vector<float> widths;
        Color color;
    };
    // One state is set per case, so the table says nothing about which face wins when states
    // combine. The opacity of 0.5 given to Render reaches the colour's alpha except for the
    // pressed face, which stays at 1.
    const Case cases[] = {
        {"up", false, false, false, false, false, {38}, Color(1, 1, 1, 0.5f)},
        {"pressed, always opaque", true, false, false, false, false, {40}, Color(1, 1, 1, 1)},
        {"disabled", false, true, false, false, false, {42}, Color(1, 1, 1, 0.5f)},
        {"highlighted", false, false, true, false, false, {41}, Color(1, 1, 1, 0.5f)},
        {"under the mouse", false, false, false, true, false, {41}, Color(1, 1, 1, 0.5f)},
        {"hidden", false, false, false, false, true, {}, Color()},
    };
    for (const Case& c : cases) {
        UIBitmapButton button;
        button.LoadFromRecord(kLeftRecord);
        button.SetPressed(c.pressed);
        button.SetDisabled(c.disabled, true);
        button.SetHighlighted(c.highlighted);
        button.SetHidden(c.hidden);
        if (c.over)
            PointerTo(button, 10, 10);
        Clear();
        button.Render(Canvas(), Vec2(), 0.5f);
        EXPECT_EQ(DrawnWidths(), c.widths) << c.name;
        if (!c.widths.empty())
            EXPECT_EQ(ColorOf(Shapes()[0]), c.color) << c.name;
        // The rectangle reports the up face's 38 whichever face is drawn, and has no width while
        // the button is hidden.
        EXPECT_EQ(button.GetRect().width, c.hidden ? 0.0f : 38.0f) << c.name;
    }

    // Without a focus face the mouse lights the up face with a grey pass.
    UIBitmapButton plain;
    plain.LoadFromRecord(kLeftRecord);
    plain.SetFocusFace("");
    PointerTo(plain, 10, 10);
    Clear();
    plain.Render(Canvas(), Vec2(), 0.5f);
    EXPECT_EQ(DrawnWidths(), (std::vector<float>{38, 38}));
    ASSERT_EQ(Shapes().size(), 2u);
    EXPECT_EQ(ColorOf(Shapes()[1]), Color(0.5f, 0.5f, 0.5f, 0.5f));
}

// The wipe is a triangle fan around the button's centre. At 0 it has the centre and nine rim
// points and spans the whole 40 x 40; at 0.5 five rim points remain and cover the left half, x 10
// to 30; at 1 a single rim point straight above the centre is left, which encloses no area.
TEST_F(ButtonTest, TheRechargeWipeCoversWhatIsLeftOfTheRecharge)
{
    struct Case
    {
        float fraction;
        size_t points;
        // The fan's extent.
        Rect bounds;
    };
    // A 40 x 40 button drawn at (10, 20): centre (30, 40).
    const Case cases[] = {
        {0.0f, 10, {10, 20, 40, 40}},
        {0.5f, 6, {10, 20, 20, 40}},
        {1.0f, 2, {30, 20, 0, 20}},
    };
    for (const Case& c : cases) {
        UIBitmapButton button;
        button.LoadFromRecord(kLeftRecord);
        // With its disabled face taken away the button falls back to the up face, and the wipe is
        // drawn over that.
        button.SetDisabledFace("");
        button.SetDisabled(true, true);
        button.SetRechargeFraction(c.fraction);
        Clear();
        button.Render(Canvas(), Vec2(10.0f, 20.0f), 1.0f);
        EXPECT_EQ(DrawnWidths(), (std::vector<float>{38})) << "the up face under the wipe";
        const std::vector<std::vector<Vec2>> fans = Fans();
        ASSERT_EQ(fans.size(), 1u) << c.fraction;
        ASSERT_EQ(fans[0].size(), c.points) << c.fraction;
        EXPECT_EQ(fans[0][0], Vec2(30.0f, 40.0f));
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const Vec2& p : fans[0]) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        EXPECT_NEAR(minX, c.bounds.x, 1e-3f) << c.fraction;
        EXPECT_NEAR(minY, c.bounds.y, 1e-3f) << c.fraction;
        EXPECT_NEAR(maxX - minX, c.bounds.width, 1e-3f) << c.fraction;
        EXPECT_NEAR(maxY - minY, c.bounds.height, 1e-3f) << c.fraction;
        const std::vector<NullDeviceCall> shapes = Shapes();
        EXPECT_EQ(ColorOf(shapes.back()), Color(0.0f, 0.0f, 0.0f, 0.6f));
    }

    // A disabled face replaces the wipe.
    UIBitmapButton faced;
    faced.LoadFromRecord(kLeftRecord);
    faced.SetDisabled(true, true);
    Clear();
    faced.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_TRUE(Fans().empty());
}

// Activation from code sends 0, 1, 2, where a mouse click sends 0, 2, 1. The push button's two
// sounds are heard despite the false flag, whereas a toggle given false stays silent but still
// changes state and sends its event.
TEST_F(ButtonTest, ActivatingAPushButtonPlaysBothSoundsEvenWhenAskedForSilence)
{
    JournalListener listener;
    UIPushButtonGroup push;
    push.AddButton(&left, &listener);
    const int before = SoundsPlayed();
    push.ActivateButton(&left, false);
    EXPECT_EQ(SoundsPlayed() - before, 2);
    EXPECT_EQ(listener.heard[&left], (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(left.IsPressed());

    // Other kinds obey the flag; a button outside the group does nothing.
    UIToggleButtonGroup toggle;
    toggle.AddButton(&right, &listener);
    const int quiet = SoundsPlayed();
    toggle.ActivateButton(&right, false);
    EXPECT_EQ(SoundsPlayed(), quiet);
    toggle.ActivateButton(&right, true);
    EXPECT_EQ(SoundsPlayed() - quiet, 1);
    EXPECT_EQ(listener.heard[&right], (std::vector<int>{0, 1}));
    // The left button is in the push group, not this one, so its three earlier events must stay
    // three.
    toggle.ActivateButton(&left, true);
    EXPECT_EQ(listener.heard[&left].size(), 3u);
}

// The button changes state once but tells each registration in turn, hence pairs and not the
// sequence 0, 2, 1 played twice. A null button is ignored, and a button may be added without a
// listener.
TEST_F(ButtonTest, AListenerAddedTwiceHearsTwice)
{
    JournalListener listener;
    UIPushButtonGroup group;
    group.AddButton(&left, &listener);
    group.AddButton(&left, &listener);
    group.AddButton(nullptr, &listener);
    group.AddButton(&right);
    PointerTo(group, 20, 20, LeftDown);
    PointerTo(group, 20, 20, LeftUp);
    EXPECT_EQ(listener.heard[&left], (std::vector<int>{0, 0, 2, 2, 1, 1}));
    EXPECT_EQ(listener.heard.count(&right), 0u);
    EXPECT_EQ(listener.heard.count(nullptr), 0u);
}

TEST_F(ButtonTest, ABitmapButtonAsksForItsRolloverAboveItself)
{
    PointerTo(right, 110, 10);
    // The offset (5, 6) is passed to Render alone, and the request's anchor includes it: the
    // button at (100, 0) is anchored at (105, 6). Render therefore has to come before GetRollover.
    right.Render(Canvas(), Vec2(5.0f, 6.0f), 1.0f);
    UIRolloverRequest request;
    right.GetRollover(request);
    ASSERT_EQ(request.lines.size(), 1u);
    EXPECT_EQ(request.lines[0].text, u"Opens the map");
    EXPECT_EQ(request.lines[0].styleName, kStyle16);
    EXPECT_EQ(request.styleRecord, "Records/UI/Style.dbr");
    EXPECT_EQ(request.placement, UIRolloverRequest::PlaceAbove);
    EXPECT_EQ(request.widthMode, UIRolloverRequest::WidthSample);
    EXPECT_EQ(request.sampleText, u"The quick brown fox jumped");
    EXPECT_EQ(request.anchorRect, Rect(105.0f, 6.0f, 40.0f, 40.0f));

    UIBitmapButton silent;
    UIRolloverRequest none;
    silent.GetRollover(none);
    EXPECT_TRUE(none.lines.empty());
}

// One button goes through the cases in turn, so the last shows that the grey label does not stick
// after enabling. The label is centred in the 40 x 40 hit area, not in the 38 or 42 wide face.
TEST_F(ButtonTest, ATextButtonCentresItsLabelAndGreysItWithTheDisabledFace)
{
    UITextButton button;
    button.LoadFromRecord("Records/UI/TextButton.dbr");
    EXPECT_EQ(button.GetLabelText(), u"OK");

    struct Case
    {
        const char* name;
        bool disabled;
        bool hidden;
        std::vector<float> faces;
        Color label;
    };
    const Case cases[] = {
        {"up", false, false, {38}, Color(1, 1, 1, 1)},
        {"hidden, label still drawn", false, true, {}, Color(1, 1, 1, 1)},
        {"disabled", true, false, {42}, Color(0.5f, 0.5f, 0.5f, 1)},
        {"enabled again", false, false, {38}, Color(1, 1, 1, 1)},
    };
    for (const Case& c : cases) {
        button.SetDisabled(c.disabled, true);
        button.SetHidden(c.hidden);
        Clear();
        button.Render(Canvas(), Vec2(0.0f, 10.0f), 1.0f);
        EXPECT_EQ(DrawnWidths(), c.faces) << c.name;
        const std::vector<DrawnText> texts = Texts();
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_EQ(texts[0].text, u"OK");
        // Two glyphs of 8 centred on the button's centre (120, 20), 16 high.
        EXPECT_EQ(texts[0].x, 120 - 8) << c.name;
        EXPECT_EQ(texts[0].y, 10 + 20 - 8) << c.name;
        EXPECT_EQ(texts[0].color, ColorToArgb(c.label)) << c.name;
    }
}

// At first the hit area is the position and size from the record. With the text box on it shrinks
// to the label, two glyphs of 8 wide and 16 high. The record names no bitmaps, so just the text is
// drawn.
TEST_F(ButtonTest, ASizedTextButtonMayBeHitOnItsTextAlone)
{
    UISizedTextButton button;
    button.LoadFromRecord("Records/UI/SizedText.dbr");
    EXPECT_EQ(button.GetButtonRect(), Rect(10.0f, 20.0f, 200.0f, 30.0f));
    button.SetUseTextBox(true);
    const Rect text = button.GetButtonRect();
    EXPECT_EQ(text, button.GetTextSize());
    EXPECT_EQ(text.width, 16.0f);
    EXPECT_EQ(text.height, 16.0f);
    Clear();
    button.Render(Canvas(), Vec2(), 0.25f);
    EXPECT_TRUE(DrawnWidths().empty()) << "no faces";
    ASSERT_EQ(Texts().size(), 1u);
}

class SmallScreenButtonTest : public WidgetFixture
{
};

// Both axes shrink by 800 / 1024 = 600 / 768 = 0.78125. Scaling the position twice would give 78 x
// 0.78125, about 61, in place of 78. The drawn face is 38 x 0.78125 = 29.69, rounded to 30.
TEST_F(SmallScreenButtonTest, APositionIsScaledOnceAndTheFacesWhereTheyAreDrawn)
{
    Texture("InGameUI/Up.tex", 38, 38);
    Texture("InGameUI/Down.tex", 40, 40);
    records.Record("Records/UI/Button.dbr", {Text("bitmapNameUp", "InGameUI/Up.tex"),
                                             Text("bitmapNameDown", "InGameUI/Down.tex"), {"bitmapPositionX", 100}});
    ASSERT_NO_FATAL_FAILURE(Start(800, 600));
    UIBitmapButton button;
    button.LoadFromRecord("Records/UI/Button.dbr");
    // 100 x 0.78125 and 40 x 0.78125, rounded.
    EXPECT_EQ(button.GetButtonRect(), Rect(78.0f, 0.0f, 31.0f, 31.0f));
    EXPECT_EQ(button.GetRect(), Rect(100.0f, 0.0f, 38.0f, 38.0f)) << "the face keeps design units";
    button.Render(Canvas(), Vec2(), 1.0f);
    ASSERT_EQ(Shapes().size(), 1u);
    EXPECT_EQ(RectOf(Shapes()[0]), Rect(78.0f, 0.0f, 30.0f, 30.0f));
}

} // namespace
} // namespace GAME
