/*
 * Tests the in-game drop-down list: its size, its highlighted item, and what a press tells the
 * listener. Fill gives the tests one known list at (100, 200), whose header covers y 200 to 211
 * and whose two items cover 211 to 230 and 230 to 249; the pointer positions in the tests follow
 * from these bands.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/Widgets/InGame/Entry/UIDropDown.h"
#include "Main/Widgets/InGame/WidgetFixture.h"
#include "Support/NullCanvas.h"

namespace GAME {
namespace {

// Keeps both callbacks in one list, so that a test can check their order as well as their content.
class DropDownTestListener : public UIDropDownListener
{
public:
    void OnDropDownItemChosen(const std::string& tag) override { heard.push_back("chose " + tag); }
    void OnDropDownClose() override { heard.push_back("close"); }
    std::vector<std::string> heard;
};

// The list's two styles in the fixed-width font: normal white, bright red;
// a header in the size-8 style.
class DropDownTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WidgetFixture::SetUp());
        // The two styles differ in colour but not in size, so highlighting an item shows in the
        // drawn colour and leaves the line height alone.
        records.Record(UIDropDown::kNormalStyle, TestFontStyle(16));
        records.Record(UIDropDown::kBrightStyle, TestFontStyle(16, 1.0f, 0.0f, 0.0f));
        Tags("tagFollow=Follow\ntagStay=Stay here and guard\n");
        ASSERT_NO_FATAL_FAILURE(Start());
    }

    // At (100, 200): a header 8 + 3 high, then lines of 16 + 3.
    void Fill(UIDropDown& list)
    {
        list.SetPosition(Vec2(100.0f, 200.0f));
        list.AddHeader(u"Pet", kStyle8);
        list.AddItem("tagFollow");
        list.AddItem("tagStay");
        list.SetListener(&listener);
    }

    DropDownTestListener listener;
};

TEST_F(DropDownTest, TheLayoutFitsTheWidestTextAndTheLineHeight)
{
    UIDropDown list;
    Fill(list);
    list.Layout();
    EXPECT_EQ(list.GetLineHeight(), 16.0f + 3.0f);
    EXPECT_EQ(list.GetHeaderHeight(), 8.0f + 3.0f);
    // "Stay here and guard": 19 glyphs of 8.
    EXPECT_EQ(list.GetRect(), Rect(100.0f, 200.0f, 19.0f * 8.0f + 10.0f, 2.0f * 19.0f + 11.0f));

    // "Follow" is 6 × 8 = 48 wide, under the minimum of 60, so the minimum and the 10 of margin
    // give 70.
    UIDropDown narrow;
    narrow.AddItem("tagFollow");
    narrow.Layout();
    EXPECT_EQ(narrow.GetRect().width, 60.0f + 10.0f) << "never below 60";
}

TEST_F(DropDownTest, ItemsShowTheirTextsAndTheItemUnderTheMouseIsBright)
{
    UIDropDown list;
    Fill(list);
    // y 232 is 2 pixels into the second item's line, hence index 1.
    PointerTo(list, 150.0f, 200.0f + 11.0f + 19.0f + 2.0f);
    EXPECT_EQ(list.GetHighlightedItem(), 1);
    Clear();
    list.Render(Canvas(), Vec2(), 1.0f);
    const std::vector<DrawnText> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, u"Pet");
    EXPECT_EQ(texts[1].text, u"Follow");
    EXPECT_EQ(texts[2].text, u"Stay here and guard");
    EXPECT_NE(texts[1].color, texts[2].color) << "the highlighted item in the bright style";
    // Each centred in the list's width on its own line.
    EXPECT_EQ(texts[1].x, 100 + (162 - 48) / 2);
    EXPECT_LT(texts[0].y, texts[1].y);
    EXPECT_EQ(texts[2].y - texts[1].y, 19);

    PointerTo(list, 150.0f, 205.0f);
    EXPECT_EQ(list.GetHighlightedItem(), -1) << "the header is no item";
    // y 235 is level with the second item; only x, left of the list's 100, puts the pointer
    // outside.
    PointerTo(list, 50.0f, 235.0f);
    EXPECT_EQ(list.GetHighlightedItem(), -1) << "outside";
}

TEST_F(DropDownTest, APressChoosesTheTagUnderTheMouseAndClosesTheList)
{
    struct Case
    {
        const char* name;
        float x;
        float y;
        Button button;
        bool right;
        std::vector<std::string> heard;
    };
    // A press on an item reports the choice before the close. On the header or outside the list it
    // reports the close alone, and a move without a button reports nothing.
    const Case cases[] = {
        {"left on the second item", 150.0f, 232.0f, LeftClick, false, {"chose tagStay", "close"}},
        {"right on the first item", 150.0f, 215.0f, NoButton, true, {"chose tagFollow", "close"}},
        {"on the header", 150.0f, 205.0f, LeftClick, false, {"close"}},
        {"outside", 20.0f, 20.0f, LeftClick, false, {"close"}},
        {"a move", 150.0f, 215.0f, NoButton, false, {}},
    };
    for (const Case& c : cases) {
        UIDropDown list;
        Fill(list);
        listener.heard.clear();
        if (c.right) {
            // The right press is built by hand and its result checked: the list must take the
            // event.
            InputDevice::MouseEvent event;
            event.type = InputDevice::MouseEvent::TypeRightDown;
            event.x = c.x;
            event.y = c.y;
            event.right = 1;
            EXPECT_TRUE(list.HandleMouseEvent(event, Vec2(), nullptr)) << c.name;
        } else {
            PointerTo(list, c.x, c.y, c.button);
        }
        EXPECT_EQ(listener.heard, c.heard) << c.name;
    }

    // Without a listener the list takes none of the events and keeps its item.
    UIDropDown deaf;
    deaf.AddItem("tagFollow");
    const std::vector<InputDevice::MouseEvent> events = Pointer(5.0f, 5.0f, LeftDown);
    for (const InputDevice::MouseEvent& event : events)
        EXPECT_FALSE(deaf.HandleMouseEvent(event, Vec2(), nullptr)) << "no listener, nothing";
    EXPECT_EQ(deaf.GetItemTags(), std::vector<std::string>{"tagFollow"});
}

} // namespace
} // namespace GAME
