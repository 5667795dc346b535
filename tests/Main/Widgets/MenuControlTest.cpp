/*
 * Checks the control tree that the menu widgets are built on: ownership, child order, relative
 * placement and the passing of mouse events, followed by windows and the import progress box. Many
 * tests share one journal in which controls note being drawn, offered an event or destroyed, so a
 * single list comparison proves the order across the tree. Child order carries the meaning: the
 * last child is drawn on top and is offered input first. Deleting a parent deletes its children,
 * so a control is freed by hand only after it has been removed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/Menus/ImportProgressBox.h"
#include "Main/Widgets/MenuControl.h"
#include "Main/Widgets/MenuProgressBox.h"
#include "Main/Widgets/MenuRichText.h"
#include "Main/Widgets/MenuWindow.h"

namespace GAME {
namespace {

// Notes its drawing, its input and its destruction in a shared journal;
// takes the mouse events it is told to.
class JournalControl : public MenuControl
{
public:
    // The journal is kept by reference and written to even in the destructor, so it has to be
    // declared before the controls that use it.
    JournalControl(MenuControl* parent, std::string name, std::vector<std::string>& journal, bool takes = false)
        : MenuControl(parent), name(std::move(name)), journal(journal), takes(takes)
    {
    }
    // This body runs before the base destructor, which deletes the children, so a parent's entry
    // comes ahead of theirs.
    ~JournalControl() override { journal.push_back("delete " + name); }

    void Render(GraphicsCanvas* canvas) override
    {
        // Noted before the base class draws the children, which puts a parent ahead of its
        // descendants in the journal.
        journal.push_back("render " + name);
        MenuControl::Render(canvas);
    }
    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override
    {
        journal.push_back("mouse " + name);
        // A control that takes the event returns at once and its children are never offered it;
        // otherwise the base class asks them.
        return takes || MenuControl::HandleMouseEvent(event);
    }

private:
    std::string name;
    std::vector<std::string>& journal;
    bool takes;
};

TEST(MenuControlTest, ChildrenAreDrawnInOrderOfferedInputInReverseAndDeletedWithTheirParent)
{
    std::vector<std::string> journal;
    {
        // The inner block ends the root's life while the journal is still there to record the
        // deletions.
        JournalControl root(nullptr, "root", journal);
        auto* first = new JournalControl(&root, "first", journal, true);
        auto* second = new JournalControl(&root, "second", journal);
        root.AddChild(first);
        root.AddChild(second);
        second->AddChild(new JournalControl(second, "grandchild", journal));
        EXPECT_EQ(root.GetChildren(), (std::vector<MenuControl*>{first, second}));

        root.Render(nullptr);
        EXPECT_TRUE(root.HandleMouseEvent(InputDevice::MouseEvent()));
        // The event goes to the second child and down to its grandchild before the first child
        // sees it. The first one takes it, which makes the root's result true.
        EXPECT_EQ(journal, (std::vector<std::string>{"render root", "render first", "render second",
                                                     "render grandchild", "mouse root", "mouse second",
                                                     "mouse grandchild", "mouse first"}));
        journal.clear();
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"delete root", "delete first", "delete second",
                                                 "delete grandchild"}));
}

// A rectangle is set relative to the parent and read back in screen coordinates: the panel lands
// at 100 + 10, 50 + 20 and the label at 110 + 5, 70 + 6. GetWindow climbs to the nearest window
// and counts the control itself, so a window returns itself, and a lone control returns null.
TEST(MenuControlTest, PositionsAreRelativeToTheParentAndTheWindowIsTheNearestOne)
{
    MenuWindow screen(nullptr, nullptr, Color());
    screen.SetRect(100.0f, 50.0f, 400.0f, 300.0f);
    auto* panel = new MenuWindow(&screen, nullptr, Color());
    screen.AddChild(panel);
    panel->SetRect(10.0f, 20.0f, 100.0f, 100.0f);
    auto* label = new MenuRichText(panel, nullptr, nullptr, nullptr, 14.0f, Color(), 5.0f, 6.0f, false, -1, 50);
    panel->AddChild(label);

    EXPECT_EQ(panel->GetPosition(), Rect(110.0f, 70.0f, 100.0f, 100.0f));
    EXPECT_EQ(label->GetPosition(), Rect(115.0f, 76.0f, 0.0f, 0.0f));
    EXPECT_EQ(label->GetWindow(), panel);
    EXPECT_EQ(panel->GetWindow(), panel);
    EXPECT_EQ(MenuControl(nullptr).GetWindow(), nullptr);

    // Moving the panel moves its children one level down.
    panel->SetPosition(0.0f, 0.0f);
    EXPECT_EQ(label->GetPosition(), Rect(105.0f, 56.0f, 0.0f, 0.0f));

    // Only a direct child can be removed; the label is the panel's, so the screen returns null and
    // leaves it in place. A successful removal clears the parent and hands ownership to the
    // caller, hence the delete at the end.
    EXPECT_EQ(screen.RemoveChild(label), nullptr);
    EXPECT_EQ(panel->RemoveChild(label), label);
    EXPECT_EQ(label->GetParent(), nullptr);
    EXPECT_TRUE(panel->GetChildren().empty());
    delete label;
}

// Tries the forms of DeleteChild: a reference to a base pointer, the address of one, and a
// reference to a pointer of a derived type, which could not bind to the base form. In each case
// the caller's pointer ends up null, so it cannot dangle.
TEST(MenuControlTest, DeleteChildNullsTheCallersPointerAndDeletesOnlyARealChild)
{
    std::vector<std::string> journal;
    JournalControl root(nullptr, "root", journal);
    JournalControl other(nullptr, "other", journal);
    auto* a = new JournalControl(&root, "a", journal);
    auto* b = new JournalControl(&root, "b", journal);
    auto* c = new JournalControl(&root, "c", journal);
    root.AddChild(a);
    root.AddChild(b);
    root.AddChild(c);
    auto* stranger = new JournalControl(&other, "stranger", journal);
    other.AddChild(stranger);

    MenuControl* first = a;
    root.DeleteChild(first);
    EXPECT_EQ(first, nullptr);
    MenuControl* second = b;
    root.DeleteChild(&second);
    EXPECT_EQ(second, nullptr);
    JournalControl* typed = c;
    root.DeleteChild(typed);
    EXPECT_EQ(typed, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"delete a", "delete b", "delete c"}));
    EXPECT_TRUE(root.GetChildren().empty());

    // Not a child: the pointer is nulled, nothing is deleted or detached.
    journal.clear();
    // The stranger belongs to the other root. A null afterwards therefore does not prove a
    // deletion: the object lives on with its own parent, which still deletes it at the end.
    MenuControl* notMine = stranger;
    root.DeleteChild(notMine);
    MenuControl* none = nullptr;
    root.DeleteChild(none);
    root.DeleteChild(static_cast<MenuControl**>(nullptr));
    EXPECT_EQ(notMine, nullptr);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(other.GetChildren(), (std::vector<MenuControl*>{stranger}));
    EXPECT_EQ(stranger->GetParent(), &other);
}

TEST(MenuControlTest, ChildrenAreReorderedAndDeletedAll)
{
    std::vector<std::string> journal;
    JournalControl root(nullptr, "root", journal);
    JournalControl outsider(nullptr, "outsider", journal);
    std::vector<MenuControl*> made;
    for (const char* name : {"a", "b", "c"}) {
        made.push_back(new JournalControl(&root, name, journal));
        root.AddChild(made.back());
    }
    // The front is the end of the list, so a, b, c becomes b, c, a. A control that is not a child
    // leaves the list as it was.
    root.BringChildToFront(made[0]);
    EXPECT_EQ(root.GetChildren(), (std::vector<MenuControl*>{made[1], made[2], made[0]}));
    root.BringChildToFront(&outsider);
    EXPECT_EQ(root.GetChildren(), (std::vector<MenuControl*>{made[1], made[2], made[0]}));

    // A window moves a child to the top and keeps it: the child still finds
    // its window.
    MenuWindow window(nullptr, nullptr, Color());
    auto* label = new MenuRichText(&window, nullptr, nullptr, nullptr, 14.0f, Color(), 0.0f, 0.0f, false, -1, 50);
    auto* other = new MenuRichText(&window, nullptr, nullptr, nullptr, 14.0f, Color(), 0.0f, 0.0f, false, -1, 50);
    window.AddChild(label);
    window.AddChild(other);
    window.MoveChildToTop(label);
    EXPECT_EQ(window.GetChildren(), (std::vector<MenuControl*>{other, label}));
    EXPECT_EQ(label->GetParent(), &window);
    EXPECT_EQ(label->GetWindow(), &window);

    journal.clear();
    root.DeleteAllChildren();
    // Deletion follows the current order, not the order of creation. From here on the pointers in
    // the vector dangle, and the emptied root has nothing left to delete a second time.
    EXPECT_EQ(journal, (std::vector<std::string>{"delete b", "delete c", "delete a"}));
    EXPECT_TRUE(root.GetChildren().empty());
}

// A move places the direct children again but not the level below them, so a deeper tree is not
// carried along by moving its root.
TEST(MenuControlTest, SetCenterAndMovesFollowOneLevelDown)
{
    MenuControl root(nullptr);
    root.SetRect(10.0f, 20.0f, 100.0f, 50.0f);
    EXPECT_EQ(root.GetPosition(), Rect(10.0f, 20.0f, 100.0f, 50.0f)) << "no parent: placed exactly";
    auto* child = new MenuControl(&root);
    root.AddChild(child);
    child->SetRect(5.0f, 5.0f, 20.0f, 10.0f);
    auto* grandchild = new MenuControl(child);
    child->AddChild(grandchild);
    grandchild->SetRect(1.0f, 1.0f, 2.0f, 2.0f);
    EXPECT_EQ(grandchild->GetPosition(), Rect(16.0f, 26.0f, 2.0f, 2.0f));

    // The centre counts from the parent's corner: (10 + 50, 20 + 25) = (60, 45), and less half of
    // 20 × 10 the corner is (50, 40).
    child->SetCenter(50.0f, 25.0f);
    EXPECT_EQ(child->GetPosition(), Rect(50.0f, 40.0f, 20.0f, 10.0f));
    EXPECT_EQ(grandchild->GetPosition(), Rect(51.0f, 41.0f, 2.0f, 2.0f)) << "the direct child follows";

    root.SetPosition(110.0f, 120.0f);
    EXPECT_EQ(child->GetPosition(), Rect(150.0f, 140.0f, 20.0f, 10.0f));
    EXPECT_EQ(grandchild->GetPosition(), Rect(51.0f, 41.0f, 2.0f, 2.0f)) << "grandchildren stay";
}

// The base class does not skip hidden children, either for input or for drawing. A control that
// should vanish or ignore the mouse when hidden has to see to that itself.
TEST(MenuControlTest, OfTwoOverlappingChildrenTheLaterTakesTheClickAndHiddenOnesStillSeeIt)
{
    std::vector<std::string> journal;
    JournalControl root(nullptr, "root", journal);
    auto* early = new JournalControl(&root, "early", journal, true);
    auto* late = new JournalControl(&root, "late", journal, true);
    root.AddChild(early);
    root.AddChild(late);
    late->SetVisible(false);
    journal.clear();
    EXPECT_TRUE(root.HandleMouseEvent(InputDevice::MouseEvent()));
    EXPECT_EQ(journal, (std::vector<std::string>{"mouse root", "mouse late"}));
    journal.clear();
    root.Render(nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"render root", "render early", "render late"}));
}

// There is room for one message: a new one replaces the old, and null empties it. The window
// covers x and y from 10 up to but not including 30, so (10, 29) is inside and x 30 is outside.
TEST(MenuControlTest, AWindowKeepsTheLastQueuedMessageAndTakesClicksInsideIt)
{
    MenuWindow window(nullptr, nullptr, Color());
    EXPECT_EQ(window.GetQueuedMessage(), "");
    window.QueueMessage("tagMenuError01");
    window.QueueMessage("tagMenuError37");
    EXPECT_EQ(window.GetQueuedMessage(), "tagMenuError37");
    window.QueueMessage(nullptr);
    EXPECT_EQ(window.GetQueuedMessage(), "");

    window.SetRect(10.0f, 10.0f, 20.0f, 20.0f);
    InputDevice::MouseEvent event;
    event.x = 10.0f;
    event.y = 29.0f;
    EXPECT_TRUE(window.HandleMouseEvent(event));
    event.x = 30.0f;
    EXPECT_FALSE(window.HandleMouseEvent(event));
}

// The box has a text line of its own besides the label it also offers. With centre alignment the
// line's x is the middle of the box rather than its left end. The second SetText replaces the
// first, and the label is left alone.
TEST(ImportProgressBoxTest, ItsLineIsCentredInTheBoxAndTakesTheText)
{
    ImportProgressBox box(nullptr, nullptr);
    MenuRichText* line = box.GetLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetParent(), &box);
    EXPECT_EQ(line->GetXAlignment(), GraphicsCanvas::XAlignCenter);
    EXPECT_FLOAT_EQ(line->GetPosition().x, box.GetPosition().x + box.GetPosition().width * 0.5f);
    EXPECT_FLOAT_EQ(line->GetFontSize(), 14.0f);
    EXPECT_NE(line, box.GetLabel());

    box.SetText(u"Ava - (1/3)");
    box.SetText(u"Bo - (2/3)");
    EXPECT_EQ(line->GetText(), u"Bo - (2/3)");
    EXPECT_NE(box.GetLabel()->GetText(), u"Bo - (2/3)");
}

} // namespace
} // namespace GAME
