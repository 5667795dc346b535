/*
 * Tests the page on which a player chooses a mastery, inside the skills window that owns it. A
 * test starts the game, opens the window and fetches the page from tab 0; mouse events then go
 * through the window, as they would in play. Hovering changes the description and picture, while a
 * press replaces the page with a skill tree. The last test loads the page from records of its own,
 * without a window, to check how it treats uneven and overlong lists.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsEngine.h"
#include "Main/Windows/UIMasteryPane.h"
#include "Main/Windows/UIWindowSkills.h"
#include "SkillsWindowFixture.h"

namespace GAME {
namespace {

// A point on no mastery, used to take the mouse off the buttons.
const Vec2 kNowhere(400, 300);

class MasteryPaneTest : public SkillsWindowFixture
{
protected:
    void TearDown() override
    {
        // The window goes before the base fixture takes down what it was opened with.
        window.reset();
        SkillsWindowFixture::TearDown();
    }

    // Gives null once tab 0 holds another kind of pane. Call it again after the tab has changed,
    // since an earlier pointer still refers to the old page.
    UIMasteryPane* Choice() const { return dynamic_cast<UIMasteryPane*>(window->GetPane(0)); }
    void MoveTo(const Vec2& point)
    {
        UIWidget* taker = nullptr;
        window->HandleMouseEvent(Mouse(point.x, point.y, InputDevice::MouseEvent::TypeState), Vec2(), &taker);
        // The tests read the hovered index and the texts after this update, not straight after the
        // event.
        window->Update(16);
    }

    std::unique_ptr<UIWindowSkills> window;
};

// Until the mouse has been over a mastery the default text shows; then the
// last mastery's picture and description stay, also once the mouse leaves,
// until the window is shown again.
TEST_F(MasteryPaneTest, TheDescriptionFollowsTheLastMasteryTheMouseWasOver)
{
    ASSERT_NE(Start(1, 3), nullptr);
    window = OpenWindow();
    UIMasteryPane* choice = Choice();
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->GetEntries().size(), 2u);
    MoveTo(kNowhere);
    EXPECT_EQ(choice->GetHoveredIndex(), -1);
    EXPECT_EQ(choice->GetDescriptionText().GetTextBox().GetText(), u"SimpleStringFormat(tagChooseMastery)");
    EXPECT_FALSE(choice->GetSelectedBitmap().HasTexture());

    MoveTo(kSkillsSecondMastery);
    EXPECT_EQ(choice->GetHoveredIndex(), 1);
    EXPECT_EQ(choice->GetDescriptionText().GetTextBox().GetText(), u"SimpleStringFormat(tagDefenseText)");
    // The two pictures differ in width, 120 for the first mastery and 121 for the second, so the
    // width tells which one is shown.
    EXPECT_EQ(choice->GetSelectedBitmap().GetWidth(), 121.0f) << "Defense's picture";
    MoveTo(kNowhere);
    // The index keeps naming the last mastery after the mouse has left; it is -1 only as long as
    // none has been hovered.
    EXPECT_EQ(choice->GetHoveredIndex(), 1);
    EXPECT_EQ(choice->GetDescriptionText().GetTextBox().GetText(), u"SimpleStringFormat(tagDefenseText)");
    MoveTo(kSkillsFirstMastery);
    EXPECT_EQ(choice->GetDescriptionText().GetTextBox().GetText(), u"SimpleStringFormat(tagWarfareText)");
    EXPECT_EQ(choice->GetSelectedBitmap().GetWidth(), 120.0f);
    EXPECT_TRUE(UIMasteryPane::IsDescriptionShown());
    // Hiding and showing the window keeps the same page, and with it the last description. It
    // takes a new page, as set below, to bring back the default text.
    window->SetVisible(false);
    window->SetVisible(true);
    EXPECT_EQ(choice->GetDescriptionText().GetTextBox().GetText(), u"SimpleStringFormat(tagWarfareText)");

    // A new choice page starts again from the default text.
    window->SetPane(0, UIWindowSkills::kMasteryChoicePane);
    window->Update(16);
    EXPECT_EQ(Choice()->GetDescriptionText().GetTextBox().GetText(), u"SimpleStringFormat(tagChooseMastery)");
}

// A press turns the tab into the skill tree of the mastery the mouse is on.
TEST_F(MasteryPaneTest, APressOnAMasteryGivesTheTabItsSkillTree)
{
    ASSERT_NE(Start(1, 3), nullptr);
    window = OpenWindow();
    UIMasteryPane* choice = Choice();
    ASSERT_NE(choice, nullptr);
    Click(*window, kSkillsSecondMastery);
    ASSERT_NE(window->GetPane(0), nullptr);
    EXPECT_EQ(window->GetPane(0)->GetKind(), UIPane::KindSkillTree);
    EXPECT_EQ(window->GetPane(0)->GetMasteryIndex(), 1);
    // The old page is still used after the press has replaced it, so the window must keep it
    // alive, disabled, instead of deleting it while the press is being handled.
    EXPECT_TRUE(choice->IsDisabled());
    Clear();
    choice->Render(*engine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
    EXPECT_TRUE(DrawnRects().empty()) << "a retired page draws nothing";
    UIWidget* taker = nullptr;
    // A retired page must refuse events as well, or it would take presses meant for the skill
    // tree.
    EXPECT_FALSE(choice->HandleMouseEvent(Mouse(150, 130, 0), Vec2(), &taker));
}

// The other tab's mastery is greyed and cannot be pressed; -1 lifts it and
// an index past the entries is ignored.
TEST_F(MasteryPaneTest, TheExcludedMasteryIsGreyedAndLiftedAgain)
{
    ASSERT_NE(Start(1, 3), nullptr);
    window = OpenWindow();
    UIMasteryPane* choice = Choice();
    ASSERT_NE(choice, nullptr);
    struct Case
    {
        int index;
        bool firstDisabled;
        bool secondDisabled;
    };
    // The cases run one after another on the same page, so each starts from the state the last one
    // left. Index 7 follows 1 and expects both buttons enabled: an index past the entries greys
    // nothing and also lifts the earlier exclusion.
    for (const Case& c : {Case{0, true, false}, Case{-1, false, false}, Case{1, false, true}, Case{7, false, false},
                          Case{-1, false, false}}) {
        SCOPED_TRACE(c.index);
        choice->SetExcludedMastery(c.index);
        EXPECT_EQ(choice->GetEntries()[0].button->IsDisabled(), c.firstDisabled);
        EXPECT_EQ(choice->GetEntries()[1].button->IsDisabled(), c.secondDisabled);
    }
    choice->SetExcludedMastery(0);
    EXPECT_EQ(choice->GetEntries()[0].label->GetColor(), Color(0.5f, 0.5f, 0.5f, 1.0f));
    Click(*window, kSkillsFirstMastery);
    // A press that got through would have put a skill tree in tab 0, as in the test above, so
    // finding the same page proves that it was refused.
    EXPECT_EQ(window->GetPane(0), choice) << "the greyed mastery takes no press";
}

// Lists of different lengths offer no choice; longer lists are cut at 51.
TEST_F(MasteryPaneTest, ListsOfDifferentLengthsGiveNoEntriesAndLongOnesAreCut)
{
    const std::vector<std::string> two = {"Records/Test/Skills/Choice0.dbr", "Records/Test/Skills/Choice1.dbr"};
    records.Record("Records/Test/Skills/Uneven.dbr",
                   {{"masteryMasteryButtons", two},
                    {"masteryMasteryText", two},
                    {"masteryMasterySelectedBitmapNames", std::vector<std::string>{"a.tex"}},
                    {"masteryMasterySelectedDescriptionTags", std::vector<std::string>{"tagA", "tagB"}}});
    const std::vector<std::string> many(60, "Records/Test/Skills/Choice0.dbr");
    records.Record("Records/Test/Skills/Many.dbr", {{"masteryMasteryButtons", many},
                                                    {"masteryMasteryText", many},
                                                    {"masteryMasterySelectedBitmapNames", many},
                                                    {"masteryMasterySelectedDescriptionTags", many}});
    ASSERT_NE(Start(1, 3), nullptr);
    UIMasteryPane uneven;
    uneven.LoadFromRecord("Records/Test/Skills/Uneven.dbr");
    EXPECT_TRUE(uneven.GetEntries().empty());
    // With no entries there is no button at index 0, so this call must check the range before it
    // touches one.
    uneven.SetExcludedMastery(0);
    UIMasteryPane longList;
    longList.LoadFromRecord("Records/Test/Skills/Many.dbr");
    EXPECT_EQ(longList.GetEntries().size(), 51u);
    // Entries that piled up instead of being replaced would show here as more than 51, unless the
    // limit covered the total.
    longList.LoadFromRecord("Records/Test/Skills/Many.dbr");
    EXPECT_EQ(longList.GetEntries().size(), 51u) << "loading again replaces the entries";
}

} // namespace
} // namespace GAME
