/*
 * Checks a quest tree widget by feeding it log entries and pointer events and comparing the
 * results with coordinates worked out by hand. The fixture writes the resources, calls Start and
 * loads the tree, whose nodes then grow through AddEntry; one test builds its nodes by hand
 * instead. Results are read from the node and selection getters, from the rectangles and texts a
 * null canvas records, and from a log registered with the event manager. Tests that draw entries
 * call Update before Draw, and Draw drops the earlier recording.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Main/Widgets/InGame/Tree/UITreeView.h"
#include "Main/Windows/QuestLogUpdates.h"
#include "Main/Widgets/InGame/WidgetFixture.h"
#include "Support/NullCanvas.h"

namespace GAME {
namespace {

// The quest window's events as the tree sends them.
class QuestLogEventLog : public EventHandlerInterface
{
public:
    // The manager is handed this object's address, so the log must not be copied: a copy would
    // never have registered, yet its destructor would unregister.
    QuestLogEventLog() { EventManager::Get()->Register(kQuestLogChangedEventId, this); }
    ~QuestLogEventLog() override { EventManager::Get()->UnRegister(kQuestLogChangedEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // Copied, since the pointer belongs to the sender. The cast relies on the single event id
        // registered above.
        events.push_back(*static_cast<const GameEvent_QuestLogChanged*>(event));
    }
    const char* GetHandlerTypeName() const override { return "QuestLogEventLog"; }

    std::vector<GameEvent_QuestLogChanged> events;
};

// A tree from a record: toggles 16 wide, check boxes told apart by width
// (checked 12, unchecked 14), titles in the 20-point style (10 units a
// glyph) and the active style red. The text label sits at its button's
// origin, so a title is drawn where its button is placed.
class TreeViewTest : public WidgetFixture
{
protected:
    static constexpr const char* kTreeRecord = "Records/UI/QuestTree.dbr";
    static constexpr float kToggle = 16.0f;
    static constexpr float kChecked = 12.0f;
    static constexpr float kUnchecked = 14.0f;

    void SetUp() override
    {
        // A fatal assertion in a helper returns from that helper alone; the macro makes this SetUp
        // stop too, before it loads a tree on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(WidgetFixture::SetUp());
        Texture("InGameUI/Toggle.tex", 16, 16);
        Texture("InGameUI/quest/Checked.tex", 12, 10);
        Texture("InGameUI/quest/UnChecked.tex", 14, 10);
        Tags("tagAct1=Act\ntagAct2=Two\ntagRats=Rats\ntagWolf=Wolf\ntagRatsText=Kill the rats\n"
             "tagRatsDone=Rats are dead\n");
        records.Record("Records/UI/Toggle.dbr",
                       {Text("bitmapNameUp", "InGameUI/Toggle.tex"), Text("bitmapNameDown", "InGameUI/Toggle.tex")});
        records.Record("Records/UI/TreeText.dbr", {Text("style", kStyle20), {"useTextBox", true}});
        // Headings stand at x 10 and their children at 10 + 20 = 30. The two text styles differ in
        // size as well as colour, which the row test relies on.
        records.Record(kTreeRecord, {Text("expandCollapseButton", "Records/UI/Toggle.dbr"),
                                     Text("sampleTextButton", "Records/UI/TreeText.dbr"),
                                     Text("activeTextStyle", kRedStyle), Text("inactiveTextStyle", kStyle20),
                                     {"childNodeIndentSize", 20}, {"positionX", 10}, {"positionY", 40}});
        // Textures, tags and records are written before Start and the tree is loaded after it; new
        // resources belong above this line.
        ASSERT_NO_FATAL_FAILURE(Start());
        tree.LoadFromRecord(kTreeRecord);
    }

    void TearDown() override
    {
        // The tree is a member, destroyed only after TearDown has returned, so its nodes are
        // dropped here while the base fixture is still up.
        tree.ClearNodes();
        WidgetFixture::TearDown();
    }

    // The title tag doubles as the quest name, so an entry titled "tagRats" can later be found
    // through Name::Create("tagRats").
    static UIQuestLogUpdate Update(const char* group, const char* title, const char* text, bool completed = false,
                                   bool notify = false)
    {
        UIQuestLogUpdate update;
        update.questName = Name::Create(title);
        update.parentTitleTag = group;
        update.titleTag = title;
        update.textTag = text;
        update.completed = completed;
        update.notify = notify;
        return update;
    }

    // Widths and left edges of the textured rectangles drawn.
    std::vector<std::pair<float, float>> DrawnRects() const
    {
        // Pairs are (width, x) in drawing order, so comparing them with a list checks the order of
        // the rows too.
        std::vector<std::pair<float, float>> rects;
        for (const NullDeviceCall& call : Shapes())
            if (call.name == "DrawTexturedRect")
                rects.emplace_back(RectOf(call).width, RectOf(call).x);
        return rects;
    }

    // Gives the first exact match or null. The pointer leads into the caller's vector, which must
    // stay alive while it is used; a temporary lasts just for the one expression.
    const DrawnText* FindText(const std::vector<DrawnText>& texts, const std::u16string& text)
    {
        for (const DrawnText& drawn : texts)
            if (drawn.text == text)
                return &drawn;
        return nullptr;
    }

    void Draw()
    {
        Clear();
        tree.Render(Canvas(), Vec2(), 1.0f);
    }

    UITreeView tree;
};

TEST_F(TreeViewTest, AnEmptyTreeDrawsNothingAndTakesNoEvent)
{
    Draw();
    EXPECT_TRUE(Shapes().empty());
    EXPECT_TRUE(Texts().empty());
    UIWidget* taker = nullptr;
    for (const InputDevice::MouseEvent& event : Pointer(12, 42, LeftClick))
        EXPECT_FALSE(tree.HandleMouseEvent(event, Vec2(), &taker));
    EXPECT_EQ(taker, nullptr);
    EXPECT_FALSE(tree.HasNodes());
    const Rect rect = tree.GetRect();
    EXPECT_EQ((std::vector<float>{rect.x, rect.y, rect.width, rect.height}), (std::vector<float>{10, 40, 0, 0}));
}

TEST_F(TreeViewTest, TheFirstEntryMakesItsHeadingAndASelectedChildAndTellsTheQuestWindow)
{
    for (const bool notify : {false, true}) {
        SCOPED_TRACE(notify);
        tree.ClearNodes();
        // Made after the clearing and anew in each pass, so the one logged event comes from the
        // AddEntry below.
        QuestLogEventLog log;
        tree.AddEntry(Update("tagAct1", "tagRats", "tagRatsText", false, notify));
        ASSERT_EQ(tree.GetNodeCount(), 1u);
        UITreeViewNode* heading = tree.GetNode(0);
        ASSERT_EQ(heading->GetChildCount(), 1u);
        UITreeViewNode* child = heading->GetChild(0);
        EXPECT_TRUE(heading->IsExpanded());
        EXPECT_TRUE(child->IsExpanded());
        EXPECT_TRUE(heading->IsLocked());
        EXPECT_EQ(tree.GetSelectedNode(), child);
        EXPECT_EQ(tree.GetSelectedTitle(), u"Rats");
        EXPECT_EQ(tree.GetSelectedText(), u"Kill the rats");
        ASSERT_EQ(log.events.size(), 1u);
        const GameEvent_QuestLogChanged& event = log.events[0];
        EXPECT_TRUE(event.questName == Name::Create("tagRats"));
        // Of the four flags only playSound follows notify; openJournal is set in both passes.
        EXPECT_EQ((std::vector<bool>{event.playSound, event.announce, event.openJournal, event.markerCleared}),
                  (std::vector<bool>{notify, false, true, false}));

        // The heading shows its toggle and no icon; the child its unchecked box.
        tree.Update(10);
        Draw();
        // The toggle is centred on the heading's x, 10 - 16 / 2 = 2. The child's box begins at its
        // own x, 10 + 20 = 30, and its width of 14 means unchecked.
        EXPECT_EQ(DrawnRects(), (std::vector<std::pair<float, float>>{{kToggle, 10 - kToggle / 2}, {kUnchecked, 30}}));
    }
}

TEST_F(TreeViewTest, TheSameTitleAgainUpdatesItsChildInsteadOfAddingOne)
{
    QuestLogEventLog log;
    tree.AddEntry(Update("tagAct1", "tagRats", "tagRatsText"));
    tree.AddEntry(Update("tagAct1", "tagWolf", "tagRatsText"));
    ASSERT_EQ(tree.GetNode(0)->GetChildCount(), 2u);
    // Group and title match the first entry, so its text is replaced, its box becomes checked and
    // it takes the selection back from Wolf, without changing places.
    tree.AddEntry(Update("tagAct1", "tagRats", "tagRatsDone", true));

    ASSERT_EQ(tree.GetNodeCount(), 1u);
    UITreeViewNode* heading = tree.GetNode(0);
    ASSERT_EQ(heading->GetChildCount(), 2u);
    EXPECT_EQ(tree.GetSelectedNode(), heading->GetChild(0));
    EXPECT_EQ(tree.GetSelectedText(), u"Rats are dead");
    EXPECT_EQ(log.events.size(), 3u);
    tree.Update(10);
    Draw();
    const std::vector<std::pair<float, float>> expected = {{kToggle, 2}, {kChecked, 30}, {kUnchecked, 30}};
    EXPECT_EQ(DrawnRects(), expected);
}

TEST_F(TreeViewTest, ClickingAHeadingSelectsNothingAndAClickedChildAloneTurnsActive)
{
    tree.AddEntry(Update("tagAct1", "tagRats", "tagRatsText"));
    tree.AddEntry(Update("tagAct1", "tagWolf", "tagRatsText"));
    UITreeViewNode* heading = tree.GetNode(0);
    UITreeViewNode* rats = heading->GetChild(0);
    ASSERT_EQ(tree.GetSelectedNode(), heading->GetChild(1));
    tree.Update(10);
    Draw();
    // Kept in a variable because act and ratsText point into it, even after later drawing clears
    // the canvas.
    const std::vector<DrawnText> before = Texts();
    const DrawnText* act = FindText(before, u"Act");
    const DrawnText* ratsText = FindText(before, u"Rats");
    ASSERT_TRUE(act != nullptr && ratsText != nullptr);

    // Into the heading's text: consumed, but nothing selected.
    UIWidget* taker = nullptr;
    bool consumed = false;
    // The call stands left of || so that every event is delivered; the other way round, the first
    // consumed event would keep the rest from the tree.
    for (const InputDevice::MouseEvent& event : Pointer(act->x + 5, act->y + 5, LeftDown))
        consumed = tree.HandleMouseEvent(event, Vec2(), &taker) || consumed;
    EXPECT_TRUE(consumed);
    EXPECT_EQ(tree.GetSelectedNode(), heading->GetChild(1));
    for (const InputDevice::MouseEvent& event : Pointer(act->x + 5, act->y + 5, LeftUp))
        tree.HandleMouseEvent(event, Vec2(), &taker);

    // Five units in from the drawn corner is inside the first glyph, 10 wide and 20 high. The
    // press alone selects, without a release.
    for (const InputDevice::MouseEvent& event : Pointer(ratsText->x + 5, ratsText->y + 5, LeftDown))
        tree.HandleMouseEvent(event, Vec2(), &taker);
    EXPECT_EQ(tree.GetSelectedNode(), rats);
    EXPECT_EQ(tree.GetSelectedTitle(), u"Rats");

    tree.Update(10);
    Draw();
    const unsigned red = FindText(Texts(), u"Rats")->color;
    EXPECT_NE(FindText(Texts(), u"Wolf")->color, red);
    EXPECT_NE(FindText(Texts(), u"Act")->color, red);
    EXPECT_EQ(FindText(Texts(), u"Wolf")->color, FindText(Texts(), u"Act")->color);
}

TEST_F(TreeViewTest, ChildrenMoveRightByTheIndentAtEveryDepth)
{
    // Built by hand: the quest log itself makes only two levels.
    UITreeNodeSettings settings;
    settings.expandButtonRecord = "Records/UI/Toggle.dbr";
    settings.textButtonRecord = "Records/UI/TreeText.dbr";
    settings.indent = 20;
    // The test deletes root alone at the end and relies on a parent freeing the nodes added to it.
    auto* root = new UITreeViewNode(&tree, Name());
    auto* middle = new UITreeViewNode(&tree, Name());
    auto* leaf = new UITreeViewNode(&tree, Name());
    auto* second = new UITreeViewNode(&tree, Name());
    for (UITreeViewNode* node : {root, middle, leaf, second})
        node->Configure(settings);
    middle->Add(leaf);
    root->Add(middle);
    root->Add(second);
    root->Update(0);
    Clear();
    int y = 100;
    root->RenderAt(Canvas(), 10, y);
    // Toggles centred on their node's x, check boxes starting at it.
    const std::vector<std::pair<float, float>> expected = {
        {kToggle, 10 - kToggle / 2}, {kToggle, 30 - kToggle / 2}, {kUnchecked, 50}, {kUnchecked, 30}};
    // Depth first: the leaf at 10 + 20 + 20 = 50 comes before root's second child at 30. Nodes
    // with children show a toggle, those without show a box.
    EXPECT_EQ(DrawnRects(), expected);
    delete root;
}

// Each row is the text's height (one line of the 20-point style) and 2 below the row above,
// in drawing and in measuring alike: rows at y 40, 62 and 84 of a tree at (10, 40), whose
// bottom is then 84 + the last text's height. The width counts the nodes' left edges, toggles
// and icons.
TEST_F(TreeViewTest, RowsFollowTwoUnitsBelowTheTextAboveWhenDrawnAndMeasured)
{
    tree.AddEntry(Update("tagAct1", "tagRats", "tagRatsText"));
    tree.AddEntry(Update("tagAct1", "tagWolf", "tagRatsText"));
    tree.Update(10);
    Draw();
    const std::vector<DrawnText> texts = Texts();
    const DrawnText* heading = FindText(texts, u"Act");
    const DrawnText* first = FindText(texts, u"Rats");
    const DrawnText* second = FindText(texts, u"Wolf");
    ASSERT_TRUE(heading != nullptr && first != nullptr && second != nullptr);
    EXPECT_EQ(first->y - heading->y, 20 + 2);
    EXPECT_EQ(second->y - first->y, 20 + 2);
    const Rect rect = tree.GetRect();
    // The height is the bottom edge measured from 0, so it includes the tree's y: 40 + 22 + 22 +
    // 16 = 100.
    EXPECT_EQ(rect.height, 40.0f + 2 * (20 + 2) + 16) << "the selected Wolf is in the 16-point active style";
    // The heading's toggle is counted from x 10 and gives 26, so the children's edge at 30 is the
    // larger.
    EXPECT_EQ(rect.width, 30.0f) << "the children's left edge: their texts and check boxes do not count";

    // A collapsed heading's children take no rows: the heading and its toggle alone.
    tree.GetNode(0)->OnButtonEvent(UIButtonListener::EventReleased, &tree.GetNode(0)->GetExpandButton());
    EXPECT_EQ(tree.GetRect().height, 40.0f + 20);
    EXPECT_EQ(tree.GetRect().width, 10.0f + kToggle);
}

TEST_F(TreeViewTest, ACheckBoxLeavesThreeUnitsBeforeTheText)
{
    tree.AddEntry(Update("tagAct1", "tagRats", "tagRatsText"));
    tree.Update(10);
    Draw();
    // The heading's text follows its toggle with no gap; the child's follows
    // its box (at x 30) by 3.
    EXPECT_EQ(FindText(Texts(), u"Act")->x, static_cast<int>(10 + kToggle / 2 + kToggle / 2));
    EXPECT_EQ(FindText(Texts(), u"Rats")->x, static_cast<int>(30 + kUnchecked + 3));
}

TEST_F(TreeViewTest, TextAndRewardUpdatesReachOnlyTheirEntries)
{
    tree.AddEntry(Update("tagAct1", "tagRats", "tagRatsText"));
    tree.AddEntry(Update("tagAct2", "tagWolf", "tagRatsText"));
    // The entry added last holds the selection, so a later change of selection shows which entry
    // an update reached.
    UITreeViewNode* wolf = tree.GetSelectedNode();

    tree.UpdateEntryText(Name::Create("tagNobody"), "tagRatsDone");
    EXPECT_EQ(tree.GetSelectedNode(), wolf);
    EXPECT_EQ(tree.GetSelectedText(), u"Kill the rats");

    // The title exists, but under tagAct1: group and title must both match for the line to be
    // taken.
    tree.UpdateEntry({"tagAct2", "tagRats", u"not here"});
    EXPECT_FALSE(tree.SelectedHasAddedLines());
    // A match stores the reward line and also moves the selection to that entry.
    tree.UpdateEntry({"tagAct1", "tagRats", u"+10 gold"});
    EXPECT_EQ(tree.GetSelectedTitle(), u"Rats");
    EXPECT_TRUE(tree.SelectedHasAddedLines());
    EXPECT_EQ(tree.GetSelectedRewardLines(), (std::vector<std::u16string>{u"+10 gold"}));

    // Found by quest name rather than by group and title. The new text replaces the old, and the
    // reward line goes with it.
    tree.UpdateEntryText(Name::Create("tagRats"), "tagRatsDone");
    UITreeViewNode* rats = tree.GetNode(0)->GetChild(0);
    EXPECT_EQ(tree.GetSelectedNode(), rats);
    EXPECT_EQ(tree.GetSelectedText(), u"Rats are dead");
    EXPECT_FALSE(tree.SelectedHasAddedLines());
    // An entry arrives expanded, as the first-entry test shows; after these updates it no longer
    // is.
    EXPECT_FALSE(rats->IsExpanded());
}

} // namespace
} // namespace GAME
