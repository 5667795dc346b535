#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Options.h"
#include "Main/Widgets/InGame/UIRollover.h"
#include "Support/NullCanvas.h"
#include "TextTestFixture.h"

namespace GAME {
namespace {

const char* const kDefaultOld = "Records/UI/RolloverStyles/DefaultOld.dbr";
const char* const kInventoryItems = "Records/UI/RolloverStyles/InventoryItems.dbr";
const char* const kEquippedItems = "Records/UI/RolloverStyles/EquippedItems.dbr";
const char* const kSlow = "Records/Test/SlowRollover.dbr";
const char* const kOptional = "Records/Test/OptionalRollover.dbr";
const char* const kFramed = "Records/Test/FramedRollover.dbr";

// Panel backgrounds by style, told apart by colour; all half transparent.
const Color kDefaultBlue(0.0f, 0.0f, 1.0f, 0.5f);
const Color kInventoryGreen(0.0f, 1.0f, 0.0f, 0.5f);
const Color kEquippedRed(1.0f, 0.0f, 0.0f, 0.5f);
const Color kPlainGrey(0.5f, 0.5f, 0.5f, 0.5f);

// A widget that asks for the rollover the test gives it.
class AskingWidget : public UIWidget
{
public:
    explicit AskingWidget(std::function<void(UIRolloverRequest&)> fill = {}) : fill(std::move(fill)) {}
    void LoadFromRecord(const std::string&) override {}
    void GetRollover(UIRolloverRequest& request) override
    {
        ++asked;
        lastRequest = request;
        if (fill)
            fill(request);
    }

    std::function<void(UIRolloverRequest&)> fill;
    int asked = 0;
    UIRolloverRequest lastRequest;
};

std::vector<GameRecordWriter::Field> StyleFields(const Color& background, std::vector<GameRecordWriter::Field> more = {})
{
    std::vector<GameRecordWriter::Field> fields = {{"backgroundColorRed", background.red},
                                                   {"backgroundColorGreen", background.green},
                                                   {"backgroundColorBlue", background.blue},
                                                   {"backgroundColorAlpha", background.alpha}};
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

class RolloverTest : public TextTestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TextTestFixture::SetUp());
        // A panel's text box draws only while its own style exists.
        records.Record(UITextBox::kDefaultStyle, TestFontStyle(16));
        records.Record(kDefaultOld, StyleFields(kDefaultBlue));
        records.Record(kInventoryItems, StyleFields(kInventoryGreen));
        records.Record(kEquippedItems, StyleFields(kEquippedRed));
        records.Record(kSlow, StyleFields(kPlainGrey, {{"delay", int32_t(500)}}));
        records.Record(kOptional, StyleFields(kPlainGrey, {{"optional", true}}));
        records.Record(kFramed, StyleFields(kPlainGrey, {Text("upperLeftTexture", "UI/Corner.tex"),
                                                          Text("upperRightTexture", "UI/Corner.tex"),
                                                          Text("lowerLeftTexture", "UI/Corner.tex"),
                                                          Text("lowerRightTexture", "UI/Corner.tex"),
                                                          Text("leftTexture", "UI/Side.tex"),
                                                          Text("rightTexture", "UI/Side.tex"),
                                                          Text("topTexture", "UI/Edge.tex"),
                                                          Text("bottomTexture", "UI/Edge.tex")}));
        WriteTexture("UI/Corner.tex", 8, 6);
        WriteTexture("UI/Side.tex", 8, 4);
        WriteTexture("UI/Edge.tex", 4, 6);
        ASSERT_NO_FATAL_FAILURE(Start());
        SetOption(Options::itemComparison, false);
        SetOption(Options::extraRollovers, false);
    }

    void SetOption(Options::BoolName name, bool value) { engine->GetOptions()->SetBool(name, value); }

    // A line of the size-20 style exactly `width` pixels wide (margins of 6
    // and an indent included).
    static GameTextString Line(int width, char16_t letter = u'x')
    {
        const int indent = (width - 12) % 10;
        return GameTextString(kStyle20, std::u16string(static_cast<size_t>((width - 12) / 10), letter), false, indent);
    }
    // `height` / 20 lines of that width.
    static void AddPanel(UIRolloverRequest& request, int width, int height)
    {
        for (int y = 0; y < height; y += 20)
            request.lines.push_back(Line(width));
    }

    // The panel backgrounds drawn since the last Clear, with their colours.
    std::vector<std::pair<Rect, Color>> Panels() const
    {
        std::vector<std::pair<Rect, Color>> panels;
        for (const NullDeviceCall& call : Shapes())
            if (ColorOf(call).alpha == 0.5f)
                panels.push_back({RectOf(call), ColorOf(call)});
        return panels;
    }

    UIRollover rollover;
};

TEST_F(RolloverTest, PanelsArePlacedBesideTheAnchorAndKeptOnTheScreen)
{
    struct Case
    {
        const char* name;
        int placement;
        Rect anchor;
        int width, height;
        // Comparison panels' widths, in the order of the compare sources.
        std::vector<int> compared;
        // Left edges of the panels on screen (the main panel first, then the
        // comparison panels in the order drawn), and the row's top.
        std::vector<float> xs;
        float y;
    };
    const Case cases[] = {
        {"right", 1, Rect(100, 300, 50, 20), 200, 20, {}, {150}, 300},
        // Past the right edge: moved in and lifted by the tallest panel.
        {"right at the edge", 1, Rect(900, 300, 50, 20), 200, 20, {}, {824}, 280},
        {"left", 0, Rect(500, 300, 50, 20), 200, 20, {}, {300}, 300},
        {"left at the edge", 0, Rect(100, 300, 50, 20), 200, 20, {}, {0}, 280},
        {"left at the bottom", 0, Rect(500, 760, 50, 20), 200, 20, {}, {300}, 748},
        {"left at the top", 0, Rect(500, 0, 50, 20), 200, 20, {}, {300}, 1},
        {"above", 2, Rect(400, 300, 50, 20), 200, 20, {}, {325}, 280},
        // No room above: at the top, left of the anchor, or right of it when
        // the left has no room either.
        {"above at the top", 2, Rect(500, 50, 50, 20), 200, 100, {}, {300}, 1},
        {"above at the top left", 2, Rect(100, 50, 50, 20), 200, 100, {}, {150}, 1},
        // The row's centre kept 150 from the right edge: 874.
        {"above at the right", 2, Rect(980, 300, 40, 20), 300, 20, {}, {724}, 280},
        {"below", 3, Rect(400, 300, 50, 20), 200, 20, {}, {325}, 320},
        {"below at the bottom", 7, Rect(400, 760, 50, 20), 200, 20, {}, {325}, 748},
        // A row of 300 centred at 874, the comparison panel right of the main one.
        {"row above at the right", 2, Rect(980, 300, 40, 20), 100, 20, {200}, {824, 924}, 280},
        // Leftwards the compare sources end next to the main panel.
        {"row left", 0, Rect(500, 300, 50, 20), 100, 20, {150, 120}, {400, 280, 130}, 300},
        {"row right", 1, Rect(100, 300, 50, 20), 100, 20, {150, 120}, {150, 250, 400}, 300},
    };
    SetOption(Options::itemComparison, true);
    for (const Case& c : cases)
    {
        std::vector<std::unique_ptr<AskingWidget>> compared;
        for (int width : c.compared)
            compared.push_back(std::make_unique<AskingWidget>([width](UIRolloverRequest& request) {
                request.lines.push_back(Line(width));
            }));
        AskingWidget widget([&](UIRolloverRequest& request) {
            request.placement = c.placement;
            request.anchorRect = c.anchor;
            AddPanel(request, c.width, c.height);
            for (const auto& source : compared)
                request.compareSources.push_back(source.get());
        });
        rollover.SetSource(&widget);
        Clear();
        rollover.Render(Canvas(), Vec2(), 1.0f);
        const auto panels = Panels();
        ASSERT_EQ(panels.size(), c.xs.size()) << c.name;
        for (size_t i = 0; i < panels.size(); ++i)
        {
            EXPECT_EQ(panels[i].first.x, c.xs[i]) << c.name << " panel " << i;
            EXPECT_EQ(panels[i].first.y, c.y) << c.name << " panel " << i;
        }
        rollover.SetSource(nullptr);
    }
}

TEST_F(RolloverTest, ItemsChooseTheirStyleByEquipmentAndComparison)
{
    struct Case
    {
        bool isItem, isEquipped;
        int compareSources;
        Color background;
    };
    const Case cases[] = {
        {false, true, 0, kDefaultBlue},
        {true, true, 0, kEquippedRed},
        // Equipped but compared with another: the inventory style.
        {true, true, 1, kInventoryGreen},
        {true, false, 0, kInventoryGreen},
    };
    // Off: the comparison panels are not made, the main panel alone is drawn.
    AskingWidget other([](UIRolloverRequest& request) { request.lines.push_back(Line(100)); });
    for (const Case& c : cases)
    {
        AskingWidget widget([&](UIRolloverRequest& request) {
            request.lines.push_back(Line(100));
            request.isItem = c.isItem;
            request.isEquipped = c.isEquipped;
            for (int i = 0; i < c.compareSources; ++i)
                request.compareSources.push_back(&other);
        });
        rollover.SetSource(&widget);
        Clear();
        rollover.Render(Canvas(), Vec2(), 1.0f);
        const auto panels = Panels();
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(panels[0].second, c.background) << c.isItem << c.isEquipped << c.compareSources;
        EXPECT_TRUE(rollover.GetComparisonPanels().empty());
        rollover.SetSource(nullptr);
    }

    // On: each compared item in the equipped style, asked as a comparison.
    SetOption(Options::itemComparison, true);
    AskingWidget item([&](UIRolloverRequest& request) {
        request.lines.push_back(Line(100));
        request.isItem = true;
        request.compareSources = {&other};
    });
    rollover.SetSource(&item);
    EXPECT_TRUE(other.lastRequest.comparison);
    EXPECT_TRUE(other.lastRequest.changed);
    Clear();
    rollover.Render(Canvas(), Vec2(), 1.0f);
    const auto panels = Panels();
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].second, kInventoryGreen);
    EXPECT_EQ(panels[1].second, kEquippedRed);
}

TEST_F(RolloverTest, DelaysRunFromTheLastChangeOfSource)
{
    auto slow = [](UIRolloverRequest& request) {
        request.lines.push_back(Line(100));
        request.styleRecord = kSlow;
    };
    AskingWidget first(slow);
    AskingWidget second(slow);
    auto drawn = [&]() {
        Clear();
        rollover.Render(Canvas(), Vec2(), 1.0f);
        return !Panels().empty();
    };

    rollover.SetSource(&first);
    EXPECT_TRUE(first.lastRequest.changed);
    rollover.Update(499);
    EXPECT_FALSE(drawn());
    rollover.Update(1);
    EXPECT_TRUE(drawn());
    // Windows report the same source every frame: it stays.
    rollover.SetSource(&first);
    EXPECT_FALSE(first.lastRequest.changed);
    EXPECT_TRUE(drawn());
    // Another source starts the delay again.
    rollover.SetSource(&second);
    EXPECT_FALSE(drawn());
    rollover.Update(300);
    rollover.SetSource(&second);
    rollover.Update(200);
    EXPECT_TRUE(drawn());

    // The request's own delay counts too.
    AskingWidget waiting([](UIRolloverRequest& request) {
        request.lines.push_back(Line(100));
        request.delay = 100;
    });
    rollover.SetSource(&waiting);
    rollover.Update(99);
    EXPECT_FALSE(drawn());
    rollover.Update(1);
    EXPECT_TRUE(drawn());
}

TEST_F(RolloverTest, ARequestWithoutLinesHidesTheRollover)
{
    AskingWidget shown([](UIRolloverRequest& request) { request.lines.push_back(Line(100)); });
    AskingWidget empty;
    auto drawn = [&]() {
        Clear();
        rollover.Render(Canvas(), Vec2(), 1.0f);
        return !Panels().empty();
    };

    rollover.SetSource(&shown);
    EXPECT_TRUE(rollover.IsShowing());
    EXPECT_TRUE(drawn());
    rollover.SetSource(&empty);
    EXPECT_FALSE(rollover.IsShowing());
    EXPECT_FALSE(drawn());

    rollover.SetSource(&shown);
    rollover.Hide();
    EXPECT_FALSE(drawn());
    rollover.SetSource(&shown);
    EXPECT_TRUE(drawn());
    rollover.SetSource(nullptr);
    EXPECT_FALSE(drawn());
    // Without a source the clocks stand still.
    rollover.Update(1000);
    EXPECT_EQ(rollover.GetMainPanel().GetElapsed(), 0);
}

TEST_F(RolloverTest, OptionalStylesAreDrawnOnlyWithExtraRollovers)
{
    AskingWidget widget([](UIRolloverRequest& request) {
        request.lines.push_back(Line(100));
        request.styleRecord = kOptional;
    });
    rollover.SetSource(&widget);
    rollover.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_TRUE(Panels().empty());
    EXPECT_TRUE(rollover.IsShowing());

    SetOption(Options::extraRollovers, true);
    rollover.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_EQ(Panels().size(), 1u);
}

TEST_F(RolloverTest, WrappingLinesAreWrappedAtTheSampleWidth)
{
    struct Case
    {
        const char* name;
        int widthMode;
        std::vector<std::u16string> texts;
        float width;
    };
    const Case cases[] = {
        // The sample "abcdefghij" is 100 + 12 wide: the wrapping line is
        // wrapped at 100, the fixed line is not.
        {"sample", 1, {u"abcde", u"aaaa bbbb ", u"cccc dddd"}, 112},
        // The widest fixed line (62) sets the width.
        {"widest fixed", 2, {u"abcde", u"aaaa ", u"bbbb ", u"cccc ", u"dddd"}, 62},
        {"widest", 0, {u"abcde", u"aaaa bbbb cccc dddd"}, 202},
    };
    for (const Case& c : cases)
    {
        AskingWidget widget([&](UIRolloverRequest& request) {
            request.widthMode = c.widthMode;
            request.sampleText = u"abcdefghij";
            request.sampleStyle = kStyle20;
            request.lines.push_back(GameTextString(kStyle20, u"abcde", false, 0));
            request.lines.push_back(GameTextString(kStyle20, u"aaaa bbbb cccc dddd", true, 0));
        });
        rollover.SetSource(&widget);
        const Vec2 size = rollover.GetMainPanel().GetSize();
        EXPECT_EQ(size.x, c.width) << c.name;
        EXPECT_EQ(size.y, 20.0f * static_cast<float>(c.texts.size())) << c.name;
        Clear();
        rollover.Render(Canvas(), Vec2(), 1.0f);
        std::vector<std::u16string> texts;
        for (const DrawnText& text : Texts())
            texts.push_back(text.text);
        EXPECT_EQ(texts, c.texts) << c.name;
        rollover.SetSource(nullptr);
    }
}

TEST_F(RolloverTest, AFramedPanelIsMeasuredAndDrawnWithItsFrame)
{
    AskingWidget widget([](UIRolloverRequest& request) {
        request.lines.push_back(Line(100));
        request.styleRecord = kFramed;
        request.placement = 1;
        request.anchorRect = Rect(100, 300, 50, 20);
    });
    rollover.SetSource(&widget);
    // 100 × 20 and the side pieces (8 wide) and edges (6 high).
    EXPECT_EQ(rollover.GetMainPanel().GetSize(), Vec2(116.0f, 32.0f));
    Clear();
    rollover.Render(Canvas(), Vec2(), 1.0f);
    const auto panels = Panels();
    ASSERT_EQ(panels.size(), 1u);
    // The text box sits inside the upper-left corner.
    EXPECT_EQ(panels[0].first, Rect(158.0f, 306.0f, 100.0f, 20.0f));
    // Eight frame pieces, then the background.
    EXPECT_EQ(Shapes().size(), 9u);
    EXPECT_EQ(RectOf(Shapes()[0]), Rect(150.0f, 300.0f, 8.0f, 6.0f));
}

} // namespace
} // namespace GAME
