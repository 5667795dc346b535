/*
 * Checks how a display hands updates, drawing and input to its widgets, also while a widget's
 * callback changes the list in mid-pass, and then checks the rectangle and viewport helpers. The
 * widget tests share one log of strings: a recording widget writes its entry first and then runs
 * an optional callback, so the order of entries is the order of calls. The rectangle tests compare
 * tables of inputs with exact results, and one of them counts covered cells instead.
 */
#include "Engine/Display/DirtyRect.h"
#include "Engine/Display/Display.h"
#include "Engine/Math/Rect.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Graphics/GraphicsCanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GAME {
namespace {

// Writes "<name>.<call>" for each call into a shared log.
class RecordingWidget : public DisplayWidget
{
public:
    // The log is kept by reference so that several widgets write one common sequence; it has to
    // outlive them.
    RecordingWidget(std::string name_, std::vector<std::string>& log_) : name(std::move(name_)), log(log_) {}

    void Update() override
    {
        // Written before the callback runs, so a callback that removes this widget cannot lose the
        // entry of the call that started it.
        log.push_back(name + ".Update");
        if (onUpdate)
            onUpdate();
    }
    void Render(GraphicsCanvas& /*canvas*/) override
    {
        log.push_back(name + ".Render");
        if (onRender)
            onRender();
    }
    bool HandleKeyEvent(const InputDevice::ButtonEvent& /*event*/) override
    {
        log.push_back(name + ".Key");
        if (onInput)
            onInput();
        // Read after the callback, so onInput could still change the answer. True tells the
        // display to pass the event no further.
        return consumes;
    }
    bool HandleMouseEvent(const InputDevice::MouseEvent& /*event*/) override
    {
        log.push_back(name + ".Mouse");
        if (onInput)
            onInput();
        return consumes;
    }

    std::string name;
    std::vector<std::string>& log;
    bool consumes = false;
    // The callbacks start empty and are tested before each call, because calling an empty
    // std::function throws.
    std::function<void()> onUpdate;
    std::function<void()> onInput;
    std::function<void()> onRender;
};

class DisplayTest : public ::testing::Test
{
protected:
    DisplayTest() : a("A", log), b("B", log), c("C", log)
    {
        display.AddWidget(&a);
        display.AddWidget(&b);
        display.AddWidget(&c);
    }

    // The declaration order matters: the widgets bind to log while they are constructed, and
    // display, declared last, is destroyed first, while the widgets of the fixture that it lists
    // still exist.
    std::vector<std::string> log;
    RecordingWidget a;
    RecordingWidget b;
    RecordingWidget c;
    Display display;
};

using Log = std::vector<std::string>;

// Updates run in the order of adding. When B at index 1 removes A, C slides from index 2 to 1, and
// a pass that simply stepped on to index 2 would miss it. A widget removed before its turn, as C
// in the third case, must not be called.
TEST_F(DisplayTest, RemovalDuringUpdateSkipsNoWidget)
{
    struct Case
    {
        // Both numbers are indices into widgets, which is also the order of adding.
        int remover;
        int removed;
        Log updates;
    };
    const Case cases[] = {
        {1, 1, {"A.Update", "B.Update", "C.Update"}}, // itself
        {1, 0, {"A.Update", "B.Update", "C.Update"}}, // an earlier one
        {1, 2, {"A.Update", "B.Update"}},             // a later one
        {0, 1, {"A.Update", "C.Update"}},
        {2, 0, {"A.Update", "B.Update", "C.Update"}},
    };
    RecordingWidget* widgets[] = {&a, &b, &c};
    for (const Case& t : cases) {
        // A fresh display per case, since each case leaves its list one widget short. The widgets
        // themselves are shared, so their callbacks are reset.
        Display list;
        for (RecordingWidget* widget : widgets) {
            widget->onUpdate = nullptr;
            list.AddWidget(widget);
        }
        RecordingWidget* removed = widgets[t.removed];
        widgets[t.remover]->onUpdate = [&list, removed] { list.RemoveWidget(removed); };
        log.clear();
        list.Update();
        EXPECT_EQ(log, t.updates) << t.remover << " removes " << t.removed;
        EXPECT_EQ(list.GetNumWidgets(), 2);

        // The next frame is whole again.
        widgets[t.remover]->onUpdate = nullptr;
        log.clear();
        list.Update();
        EXPECT_EQ(log.size(), 2u);
    }
}

// D lands behind C, so a pass that fixed its end before the first call would stop after three
// widgets.
TEST_F(DisplayTest, WidgetAddedDuringUpdateIsUpdatedInTheSamePass)
{
    RecordingWidget d("D", log);
    b.onUpdate = [this, &d] { display.AddWidget(&d); };
    display.Update();
    EXPECT_EQ(log, (Log{"A.Update", "B.Update", "C.Update", "D.Update"}));
}

// Input is offered in the order of adding. The widget that returns true ends the pass, and its
// answer becomes the display's, so C sees nothing until B stops consuming.
TEST_F(DisplayTest, InputStopsAtTheWidgetThatConsumesIt)
{
    b.consumes = true;
    EXPECT_TRUE(display.HandleKeyEvent(InputDevice::ButtonEvent()));
    EXPECT_TRUE(display.HandleMouseEvent(InputDevice::MouseEvent()));
    EXPECT_EQ(log, (Log{"A.Key", "B.Key", "A.Mouse", "B.Mouse"}));

    b.consumes = false;
    log.clear();
    EXPECT_FALSE(display.HandleKeyEvent(InputDevice::ButtonEvent()));
    EXPECT_EQ(log, (Log{"A.Key", "B.Key", "C.Key"}));
}

// Removing A moves B to index 0, the place just handled; B must still be asked. No widget consumes
// the key, hence the false.
TEST_F(DisplayTest, WidgetRemovingItselfDuringInputPassesItOn)
{
    a.onInput = [this] { display.RemoveWidget(&a); };
    EXPECT_FALSE(display.HandleKeyEvent(InputDevice::ButtonEvent()));
    EXPECT_EQ(log, (Log{"A.Key", "B.Key", "C.Key"}));
}

// Drawing runs opposite to input: A, first to be offered an event, is painted last and so over the
// others.
TEST_F(DisplayTest, FirstAddedIsDrawnLast)
{
    GraphicsCanvas canvas;
    display.Render(canvas);
    EXPECT_EQ(log, (Log{"C.Render", "B.Render", "A.Render"}));
}

// The backward pass has its own trap. When C at index 2 removes A, the list becomes B, C; stepping
// down to index 1 would draw C a second time.
TEST_F(DisplayTest, RemovalWhileDrawingSkipsAndRepeatsNoWidget)
{
    struct Case
    {
        int remover;
        int removed;
        Log renders;
    };
    // Drawing runs C, B, A.
    const Case cases[] = {
        {2, 2, {"C.Render", "B.Render", "A.Render"}}, // itself
        {2, 0, {"C.Render", "B.Render"}},             // one not drawn yet
        {1, 2, {"C.Render", "B.Render", "A.Render"}}, // one drawn already
        {2, 1, {"C.Render", "A.Render"}},
        {1, 1, {"C.Render", "B.Render", "A.Render"}},
    };
    RecordingWidget* widgets[] = {&a, &b, &c};
    GraphicsCanvas canvas;
    for (const Case& t : cases) {
        Display list;
        for (RecordingWidget* widget : widgets) {
            widget->onRender = nullptr;
            list.AddWidget(widget);
        }
        RecordingWidget* removed = widgets[t.removed];
        widgets[t.remover]->onRender = [&list, removed] { list.RemoveWidget(removed); };
        log.clear();
        list.Render(canvas);
        EXPECT_EQ(log, t.renders) << t.remover << " removes " << t.removed;
        // The callback refers to list, which ends with this iteration, while the widget lives on.
        widgets[t.remover]->onRender = nullptr;
    }
}

TEST_F(DisplayTest, RemovedWidgetsStayTheirOwners)
{
    // The display never deletes a widget: one removed during a frame is
    // still whole for its owner afterwards, and the display's end deletes
    // none of those it still lists.
    int destroyed = 0;
    struct CountedWidget : DisplayWidget
    {
        explicit CountedWidget(int& destroyed_) : destroyed(destroyed_) {}
        ~CountedWidget() override { ++destroyed; }
        void Render(GraphicsCanvas& /*canvas*/) override {}
        void Update() override { ++updates; }
        // A reference to the test's counter, because the count is read after the widgets are gone.
        int& destroyed;
        int updates = 0;
    };
    auto owned = std::make_unique<CountedWidget>(destroyed);
    auto kept = std::make_unique<CountedWidget>(destroyed);
    {
        // The inner scope ends the display while it still lists kept and a, so the check after it
        // covers the display's destructor.
        Display list;
        list.AddWidget(owned.get());
        list.AddWidget(kept.get());
        // a stands third, so owned and kept have both been updated once when owned is taken out.
        // The next pass reaches kept alone of the two.
        a.onUpdate = [&list, &owned] { list.RemoveWidget(owned.get()); };
        list.AddWidget(&a);
        list.Update();
        a.onUpdate = nullptr;
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(owned->updates, 1);
        list.Update();
        EXPECT_EQ(owned->updates, 1) << "not called once removed";
        EXPECT_EQ(kept->updates, 2);
    }
    EXPECT_EQ(destroyed, 0);
    owned.reset();
    kept.reset();
    EXPECT_EQ(destroyed, 2);
}

// The list is A, B, C, A. Removing A drops index 0 and leaves B, C, A; removing a widget that is
// not listed changes nothing.
TEST_F(DisplayTest, RemoveTakesTheFirstEntryOnly)
{
    display.AddWidget(&a);
    display.RemoveWidget(&a);
    RecordingWidget absent("X", log);
    display.RemoveWidget(&absent);
    ASSERT_EQ(display.GetNumWidgets(), 3);
    EXPECT_EQ(display.GetWidget(0), &b);
    EXPECT_EQ(display.GetWidget(2), &a);
}

// Edges count as part of a rectangle here. The base spans 10 to 20 both ways, so a neighbour
// starting at x = 20 overlaps, even if only the corner (20, 20) is shared, and one starting at 21
// does not.
TEST(DirtyRectTest, TouchingRectanglesOverlap)
{
    struct Case
    {
        DirtyRect other;
        bool overlaps;
    };
    const DirtyRect base(10, 10, 10, 10);
    const Case cases[] = {
        {{15, 15, 2, 2}, true},  {{20, 10, 5, 5}, true},  {{0, 20, 10, 5}, true}, {{20, 20, 1, 1}, true},
        {{21, 10, 5, 5}, false}, {{0, 0, 9, 30}, false},  {{10, 21, 5, 5}, false}, {{10, 0, 5, 9}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirtyRect::Overlap(base, c.other), c.overlaps) << c.other.x << "," << c.other.y;
        EXPECT_EQ(DirtyRect::Overlap(c.other, base), c.overlaps) << "symmetric";
    }
}

// Copies the members in index order, so a comparison with a vector checks their order as well as
// their values.
std::vector<DirtyRect> Members(const DirtyRectSet& set)
{
    std::vector<DirtyRect> members;
    for (int i = 0; i < set.GetNumRects(); ++i)
        members.push_back(set.GetRect(i));
    return members;
}

// A member already in the set stays as it is, and a new rectangle is cut down to what lies outside
// it. {15, 12, 10, 4} spans x 15 to 25; the member reaches 20, which leaves {20, 12, 5, 4}. In the
// surrounding case the left and right parts have the member's height, and the top and bottom parts
// take the full width.
TEST(DirtyRectTest, AddKeepsOnlyTheUncoveredParts)
{
    struct Case
    {
        DirtyRect added;
        std::vector<DirtyRect> newMembers;
    };
    const DirtyRect member(10, 10, 10, 10);
    const Case cases[] = {
        {{12, 12, 4, 4}, {}},                            // inside
        {{15, 12, 10, 4}, {{20, 12, 5, 4}}},              // over the right half
        {{12, 0, 4, 15}, {{12, 0, 4, 10}}},               // over the top
        {{10, 10, 0, 5}, {}},                             // no width
        {{30, 30, 2, 2}, {{30, 30, 2, 2}}},              // apart
        {{5, 5, 20, 20},                                  // around: four parts
         {{5, 10, 5, 10}, {20, 10, 5, 10}, {5, 5, 20, 5}, {5, 20, 20, 5}}},
    };
    for (const Case& c : cases) {
        DirtyRectSet set;
        set.AddRect(member);
        set.AddRect(c.added);
        std::vector<DirtyRect> expected{member};
        expected.insert(expected.end(), c.newMembers.begin(), c.newMembers.end());
        EXPECT_EQ(Members(set), expected) << c.added.x << "," << c.added.y;
    }
}

// In the first case the new rectangle spans x 2 to 14. The first member cuts it to 2 to 10, and
// the second, which reaches x = 6, cuts that to 6 to 10, giving {6, 3, 4, 2}. In the second case
// the remaining part, x 4 to 10, vanishes inside the second member.
TEST(DirtyRectTest, PartsCutByOneMemberAreCutAgainByTheMembersAfterIt)
{
    struct Case
    {
        const char* name;
        DirtyRect second;
        DirtyRect added;
        std::vector<DirtyRect> newMembers;
    };
    // The first member lies right of the second; a new rectangle across the
    // first leaves a part on its left, which then meets the second.
    const DirtyRect first(10, 0, 10, 10);
    const Case cases[] = {
        {"part overlaps the later member", {0, 2, 6, 4}, {2, 3, 12, 2}, {{6, 3, 4, 2}}},
        {"part lies inside the later member", {0, 0, 10, 10}, {4, 2, 10, 3}, {}},
    };
    for (const Case& c : cases) {
        DirtyRectSet set;
        set.AddRect(first);
        set.AddRect(c.second);
        set.AddRect(c.added);
        std::vector<DirtyRect> expected{first, c.second};
        expected.insert(expected.end(), c.newMembers.begin(), c.newMembers.end());
        EXPECT_EQ(Members(set), expected) << c.name;
    }
}

TEST(DirtyRectTest, SetCoversTheUnionOnceWhateverTheOrder)
{
    const std::vector<DirtyRect> added = {
        {2, 2, 10, 6}, {8, 0, 6, 12}, {0, 5, 20, 3}, {4, 4, 2, 2}, {15, 1, 4, 15}, {1, 10, 18, 4},
    };
    DirtyRectSet set;
    for (const DirtyRect& r : added)
        set.AddRect(r);

    // Cell (i, j) spans [i, i+1) x [j, j+1).
    auto covers = [](const DirtyRect& r, int i, int j) {
        return i >= r.x && i < r.x + r.width && j >= r.y && j < r.y + r.height;
    };
    // The grid reaches past the union, which ends at x = 20 and y = 16, so stray parts would show
    // too. A count of 2 means members overlap, a count of 0 inside the union means a hole.
    for (int i = 0; i < 24; ++i) {
        for (int j = 0; j < 24; ++j) {
            int inAdded = 0;
            for (const DirtyRect& r : added)
                inAdded += covers(r, i, j) ? 1 : 0;
            int inSet = 0;
            for (const DirtyRect& r : Members(set))
                inSet += covers(r, i, j) ? 1 : 0;
            EXPECT_EQ(inSet, inAdded > 0 ? 1 : 0) << "cell " << i << "," << j;
        }
    }
    EXPECT_EQ(set.GetBoundingRect(), DirtyRect(0, 0, 20, 16));

    set.Clear();
    EXPECT_EQ(set.GetNumRects(), 0);
    EXPECT_EQ(set.GetBoundingRect(), DirtyRect(0, 0, 0, 0));
}

// The offset is taken off first: x = 200 lies halfway from 100 to 300 and gives 0, and y = 75 lies
// a quarter of the way down and gives 0.25 * 2 - 1 = -0.5. The y axis is not flipped.
TEST(ViewportTest, DeviceCoordinatesSpanMinusOneToOne)
{
    const Viewport viewport(100, 50, 200, 100);
    EXPECT_EQ(viewport.ConvertFromDeviceCoords(Vec2(100, 50)), Vec2(-1, -1));
    EXPECT_EQ(viewport.ConvertFromDeviceCoords(Vec2(300, 150)), Vec2(1, 1));
    EXPECT_EQ(viewport.ConvertFromDeviceCoords(Vec2(200, 75)), Vec2(0, -0.5f));
    EXPECT_FLOAT_EQ(viewport.GetAspectRatio(), 2.0f);
    EXPECT_EQ(viewport.GetRect(), Rect(100, 50, 200, 100));
}

// The left and top edges belong to the rectangle, the right edge at 10 + 30 = 40 and the bottom
// edge at 20 + 40 = 60 do not.
TEST(RectTest, ContainsIsHalfOpen)
{
    const Rect rect(10, 20, 30, 40);
    struct Case
    {
        Vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true}, {{39.9f, 59.9f}, true}, {{40, 30}, false}, {{20, 60}, false},
        {{9.9f, 30}, false}, {{20, 19.9f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rect.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;
    EXPECT_EQ(rect.GetCenter(), Vec2(25, 40));
}

// The circle sits at the centre with half the width as its radius. For tall that is (5, 50) and 5,
// so (5, 14) is 36 away and outside. For wide it is (50, 5) and 50, so (50, 50) is inside the
// circle although it lies below the rectangle.
TEST(RectTest, CircleTestUsesTheWidthOnly)
{
    const Rect tall(0, 0, 10, 100);
    EXPECT_TRUE(tall.ContainsInCircle(Vec2(5, 48)));
    EXPECT_TRUE(tall.ContainsInCircle(Vec2(10, 50))) << "on the circle";
    EXPECT_FALSE(tall.ContainsInCircle(Vec2(5, 14))) << "inside the rectangle, outside the circle";
    const Rect wide(0, 0, 100, 10);
    EXPECT_TRUE(wide.ContainsInCircle(Vec2(50, 50)));
}

} // namespace
} // namespace GAME
