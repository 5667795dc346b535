/*
 * Checks how picture widgets place themselves: a single bitmap, a frame around an inner rectangle,
 * a border around another widget and a label with an icon. A test writes its textures and records,
 * calls Start, and compares rectangles from getters or from the recorded drawing with worked
 * numbers. A bitmap keeps design units and is scaled when drawn and hit, with the caller's offset
 * added; the frame keeps its texture sizes even on a small screen. Pieces of unequal size show
 * which of them a position was taken from.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIFrame.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"
#include "Main/Widgets/InGame/UITextLabel.h"
#include "Support/NullCanvas.h"
#include "WidgetFixture.h"

namespace GAME {
namespace {

// A widget standing where a test puts it.
class Placed : public UIWidget
{
public:
    explicit Placed(const Rect& rect) : rect(rect) {}
    void LoadFromRecord(const std::string&) override {}
    Rect GetRect() override { return rect; }
    // Public so that a test can move the widget after a border has been tied to it.
    Rect rect;
};

class BitmapTest : public WidgetFixture
{
protected:
    // Takes each recorded shape in drawing order, so an extra, missing or misplaced piece fails
    // the comparison.
    std::vector<Rect> DrawnRects() const
    {
        std::vector<Rect> rects;
        for (const NullDeviceCall& call : Shapes())
            rects.push_back(RectOf(call));
        return rects;
    }
};

TEST_F(BitmapTest, TheSameTextureNameInOtherLetterCaseIsNotLoadedAgain)
{
    Texture("InGameUI/Face.tex", 20, 10);
    Texture("InGameUI/Other.tex", 6, 4);
    ASSERT_NO_FATAL_FAILURE(Start());
    UIBitmap bitmap;
    EXPECT_EQ(bitmap.GetScaledRect(false), Rect(0.0f, 0.0f, 32.0f, 32.0f));
    bitmap.SetTexture("InGameUI/Face.tex");
    ASSERT_TRUE(bitmap.HasTexture());
    const GraphicsTexture* face = bitmap.GetTexture();
    // Makes the size 40 by 20, which a second load would undo. The texture pointer alone might
    // stay equal if the reload came from a cache.
    bitmap.ScaleSize(2.0f);

    bitmap.SetTexture("ingameui/FACE.TEX");
    EXPECT_EQ(bitmap.GetTexture(), face);
    EXPECT_EQ(bitmap.GetScaledRect(false), Rect(0.0f, 0.0f, 40.0f, 20.0f)) << "a reload would take the texture's size";

    bitmap.SetTexture("InGameUI/Other.tex");
    EXPECT_EQ(bitmap.GetScaledRect(false), Rect(0.0f, 0.0f, 6.0f, 4.0f));
    bitmap.SetTexture("");
    EXPECT_FALSE(bitmap.HasTexture());
    EXPECT_EQ(bitmap.GetScaledRect(false), Rect(0.0f, 0.0f, 6.0f, 4.0f)) << "no texture keeps the size";
}

TEST_F(BitmapTest, ABitmapKeepsDesignUnitsAndIsScaledWhereItIsDrawnAndHit)
{
    Texture("InGameUI/Face.tex", 64, 32);
    ASSERT_NO_FATAL_FAILURE(Start(800, 600));
    UIBitmap bitmap;
    bitmap.SetTexture("InGameUI/Face.tex");
    bitmap.SetPosition(Vec2(100.0f, 200.0f));
    EXPECT_EQ(bitmap.GetScaledRect(false), Rect(100.0f, 200.0f, 64.0f, 32.0f));
    // The 800 by 600 screen scales by 0.78125: 64 becomes 50, 32 becomes 25, and 78.125 and 156.25
    // come out as 78 and 156.
    EXPECT_EQ(bitmap.GetScaledRect(true), Rect(78.0f, 156.0f, 50.0f, 25.0f));

    bitmap.Render(Canvas(), Vec2(10.0f, 20.0f), 0.5f);
    ASSERT_EQ(Shapes().size(), 1u);
    // The offset is added after scaling and is not scaled itself: 78 + 10 = 88 and 156 + 20 = 176.
    EXPECT_EQ(RectOf(Shapes()[0]), Rect(88.0f, 176.0f, 50.0f, 25.0f));
    EXPECT_EQ(ColorOf(Shapes()[0]), Color(1.0f, 1.0f, 1.0f, 0.5f));
    // Scaling when drawn leaves the design rectangle as it was.
    EXPECT_EQ(bitmap.GetScaledRect(false), Rect(100.0f, 200.0f, 64.0f, 32.0f));

    struct Case
    {
        float x;
        float y;
        bool hit;
    };
    // The drawn rectangle runs from x 88 to 138 and from y 176 to 201. The left and top edges
    // belong to it and the right one does not, so 137 hits and 138 misses. (150, 210) lies inside
    // the design rectangle and still misses.
    const Case cases[] = {{88.0f, 176.0f, true}, {137.0f, 200.0f, true}, {138.0f, 190.0f, false},
                          {150.0f, 210.0f, false}};
    for (const Case& c : cases) {
        for (const InputDevice::MouseEvent& event : Pointer(c.x, c.y)) {
            UIWidget* taker = nullptr;
            EXPECT_EQ(bitmap.HandleMouseEvent(event, Vec2(10.0f, 20.0f), &taker), c.hit) << c.x << ", " << c.y;
            EXPECT_EQ(taker, c.hit ? &bitmap : nullptr);
        }
    }
}

// Corners and edges of different sizes on a small screen: a frame is laid
// out from the upper-left corner alone and never scaled.
TEST_F(BitmapTest, AFrameIsLaidOutFromItsUpperLeftCornerAndNeverScaled)
{
    const struct
    {
        const char* key;
        const char* name;
        int width;
        int height;
    } pieces[] = {
        {"upperLeftTexture", "Frame/UL.tex", 10, 12},  {"upperRightTexture", "Frame/UR.tex", 20, 20},
        {"lowerLeftTexture", "Frame/LL.tex", 6, 8},    {"lowerRightTexture", "Frame/LR.tex", 14, 14},
        {"topTexture", "Frame/T.tex", 4, 12},          {"bottomTexture", "Frame/B.tex", 4, 8},
        {"leftTexture", "Frame/L.tex", 10, 4},         {"rightTexture", "Frame/R.tex", 20, 4},
    };
    std::vector<GameRecordWriter::Field> fields;
    for (const auto& piece : pieces) {
        Texture(piece.name, piece.width, piece.height);
        fields.push_back(Text(piece.key, piece.name));
    }
    records.Record("Records/UI/Frame.dbr", fields);
    ASSERT_NO_FATAL_FAILURE(Start(800, 600));

    UIFrame frame;
    frame.LoadFromRecord("Records/UI/Frame.dbr");
    frame.SetRect(Rect(100.0f, 50.0f, 200.0f, 80.0f));
    EXPECT_EQ(frame.GetUpperLeft().GetScaledRect(false), Rect(90.0f, 38.0f, 10.0f, 12.0f));
    EXPECT_EQ(frame.GetLowerRight().GetScaledRect(false), Rect(300.0f, 130.0f, 14.0f, 14.0f));
    // 10 + 200 + 20 wide and 12 + 80 + 8 high. The lower right corner does not enter into it: that
    // piece reaches down to 130 + 14 = 144, past the outer bottom at 138.
    EXPECT_EQ(frame.GetOuterRect(), Rect(90.0f, 38.0f, 230.0f, 100.0f));

    frame.Render(Canvas(), Vec2());
    // The outer corner lands on the inner rectangle's corner.
    const std::vector<Rect> expected = {
        {100, 50, 10, 12},  {100, 142, 6, 8},  {310, 50, 20, 20}, {310, 142, 14, 14},
        {110, 50, 200, 12}, {110, 142, 200, 8}, {100, 62, 10, 80}, {310, 62, 20, 80},
    };
    // Drawing moves each piece by the upper left corner's size (10, 12), so the lower right corner
    // goes from (300, 130) to (310, 142). Corners come first, then edges.
    EXPECT_EQ(DrawnRects(), expected);
}

TEST_F(BitmapTest, ABorderFollowsItsTargetGrownByThePadding)
{
    const struct
    {
        const char* key;
        int width;
        int height;
    } pieces[] = {{"ULBitmap", 8, 8},   {"URBitmap", 10, 6},   {"BLBitmap", 6, 12},
                  {"BRBitmap", 9, 9},   {"LeftBitmap", 5, 1},  {"RightBitmap", 7, 1},
                  {"TopBitmap", 1, 4},  {"BottomBitmap", 1, 3}, {"FillerBitmap", 2, 2}};
    std::vector<GameRecordWriter::Field> fields = {{"Padding", 2}};
    for (const auto& piece : pieces) {
        const std::string name = std::string("Border/") + piece.key + ".tex";
        Texture(name, piece.width, piece.height);
        fields.push_back({piece.key, name});
    }
    records.Record("Records/UI/Border.dbr", fields);
    ASSERT_NO_FATAL_FAILURE(Start());

    // Declared before the border and so destroyed after it, because the border keeps pointing at
    // it.
    Placed target(Rect(50.0f, 60.0f, 100.0f, 80.0f));
    UIBorder border;
    border.LoadFromRecord("Records/UI/Border.dbr");
    border.SetTarget(&target);
    border.Update(0);
    // Grown to (48, 58, 104, 84).
    const std::vector<Rect> expected = {
        {48, 58, 8, 8},    {142, 58, 10, 6},  {48, 130, 6, 12}, {142, 130, 9, 9},
        {56, 58, 86, 4},   {56, 130, 86, 3},  {48, 66, 5, 64},  {142, 66, 7, 64}, {56, 66, 86, 64},
    };
    border.Render(Canvas(), Vec2(), 1.0f);
    // The grown rectangle ends at x 152 and y 142. The right column starts at 152 - 10 = 142, by
    // the upper right corner's width, and the lower row at 142 - 12 = 130, by the lower left
    // corner's height. The 9 by 9 corner follows both rather than its own size. The top edge gets
    // what is left between the corners: 104 - 8 - 10 = 86.
    EXPECT_EQ(DrawnRects(), expected);
    Clear();

    target.rect = Rect(0.0f, 0.0f, 50.0f, 50.0f);
    border.Update(0);
    // Grown to (-2, -2, 54, 54): the filler starts at -2 + 8 = 6 and ends at 52 - 10 = 42 across
    // and 52 - 12 = 40 down.
    EXPECT_EQ(border.GetPieceRect(UIBorder::PieceFiller), Rect(6.0f, 6.0f, 36.0f, 34.0f));
    EXPECT_EQ(border.GetPieceRect(UIBorder::PieceLowerRight), Rect(42.0f, 40.0f, 9.0f, 9.0f));
}

TEST_F(BitmapTest, AnIconLabelCentresItsIconAndTellsWhetherItIsAvailable)
{
    Texture("Icons/Potion.tex", 16, 16);
    Tags("tagNone=None left\ntagLeft=%d0 left\n");
    records.Record("Records/UI/Label.dbr",
                   {{"itemX", 100}, {"itemY", 100}, {"itemXSize", 40}, {"itemYSize", 40},
                    Text("rolloverStyleName", "Records/UI/Style.dbr"), Text("textStyleName", kStyle16),
                    Text("rolloverTagNotAvailable", "tagNone"), Text("textStyleNameNotAvailable", kRedStyle),
                    Text("rolloverTagAvailableCount", "tagLeft"), Text("textStyleNameAvailable", kStyle8)});
    ASSERT_NO_FATAL_FAILURE(Start());
    UITextLabel label;
    label.LoadFromRecord("Records/UI/Label.dbr");
    label.SetTexture("Icons/Potion.tex");
    label.Render(Canvas(), Vec2(5.0f, 5.0f), 1.0f);
    ASSERT_EQ(Shapes().size(), 1u);
    // The icon keeps its 16 by 16 in the middle of the 40 by 40 item: 100 + (40 - 16) / 2 + 5 =
    // 117.
    EXPECT_EQ(RectOf(Shapes()[0]), Rect(117.0f, 117.0f, 16.0f, 16.0f));

    UIRolloverRequest empty;
    label.GetRollover(empty);
    EXPECT_TRUE(empty.lines.empty()) << "no text, no rollover";

    struct Case
    {
        int count;
        std::u16string second;
        std::string style;
    };
    // A count of 0 picks the not-available tag and style. With 3 the other pair is used and the
    // count replaces %d0, giving "3 left".
    const Case cases[] = {{0, u"None left", kRedStyle}, {3, u"3 left", kStyle8}};
    for (const Case& c : cases) {
        label.text = u"Potion";
        label.count = c.count;
        UIRolloverRequest request;
        label.GetRollover(request);
        ASSERT_EQ(request.lines.size(), 2u) << c.count;
        EXPECT_EQ(request.lines[0].text, u"Potion");
        EXPECT_EQ(request.lines[1].text, c.second);
        EXPECT_EQ(request.lines[1].styleName, c.style);
        EXPECT_EQ(request.styleRecord, "Records/UI/Style.dbr");
        EXPECT_EQ(request.placement, UIRolloverRequest::PlaceAbove);
        EXPECT_EQ(request.widthMode, UIRolloverRequest::WidthSample);
        // The anchor is the whole item, not the icon, and includes the offset (5, 5) of the Render
        // call above. GetRollover is given no offset, so the label has to be drawn first.
        EXPECT_EQ(request.anchorRect, Rect(105.0f, 105.0f, 40.0f, 40.0f));
    }
}

} // namespace
} // namespace GAME
