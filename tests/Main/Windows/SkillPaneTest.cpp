/*
 * Tests the skill pane of the skills window: which reasons hold for a skill, and how frames,
 * texts, the mastery bar and the undo-mastery button follow from the hero's state. A test opens
 * the window, picks a pane, sets levels, points or gold directly on the hero and his skills, and
 * then calls Update, after which the pane's entries and texts show the new state. Rendering is
 * checked through the rectangles recorded by the null canvas. The window is held by the fixture
 * and the pane pointers come from it, so they are good only while that window is open.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UIWindowSkills.h"
#include "SkillsWindowFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/NullCanvas.h"

namespace GAME {
namespace {

class SkillPaneTest : public SkillsWindowFixture
{
protected:
    // The Warfare tree, chosen on the first tab.
    UISkillPane* OpenTree()
    {
        // Choosing the tree gives Warfare no level yet; tests that need one call SetLevels
        // afterwards. The result is null when the first pane is not a skill pane, so callers
        // assert it.
        window = OpenWindow();
        Click(*window, kSkillsFirstMastery);
        window->Update(16);
        return dynamic_cast<UISkillPane*>(window->GetPane(0));
    }

    // Levels bought: Warfare, Strike, Feint, Cleave, Fury.
    void SetLevels(const std::vector<unsigned>& levels)
    {
        // Levels are matched to skills by position. A shorter list leaves the remaining skills as
        // they are, and a list must not be longer than these five.
        const char* skills[5] = {kWarfare, kStrike, kFeint, kCleave, kFury};
        for (size_t i = 0; i < levels.size(); ++i)
            SkillOf(skills[i])->SetSkillLevel(levels[i]);
    }

    void SetPointsAndGold(unsigned points, unsigned gold)
    {
        // Points can only be added, so the difference is added, and it is taken in signed integers
        // because it may be negative: going from 3 points to 0 adds -3. Gold is emptied first and
        // then filled to the wanted amount.
        hero->AddToSkillPoints(static_cast<int>(points) - static_cast<int>(hero->GetSkillPoints()));
        hero->SubtractMoney(hero->GetCurrentMoney());
        hero->AddMoney(gold);
    }

    const UISkillPane::SkillButtonEntry& EntryOf(const UISkillPane& pane, const char* record)
    {
        // Finds the button by the id of the hero's skill. When there is none the failure is
        // recorded and the first entry returned, merely to have something to refer to, so the pane
        // needs at least one entry.
        const uint32_t id = hero->FindSkillId(record);
        for (const UISkillPane::SkillButtonEntry& entry : pane.GetEntries())
            if (entry.skillId == id)
                return entry;
        ADD_FAILURE() << record << " has no button";
        return pane.GetEntries().front();
    }

    static std::set<int> ReasonsOf(const UISkillPane::SkillButtonEntry& entry)
    {
        // Collects the reasons as a set, so a comparison also catches one that holds unexpectedly.
        std::set<int> held;
        for (int reason = 0; reason < 9; ++reason)
            if (entry.button->GetReasons().Test(reason))
                held.insert(reason);
        return held;
    }

    void TearDown() override
    {
        // The window goes while the hero and the engine still exist; the base class takes those
        // away next.
        window.reset();
        SkillsWindowFixture::TearDown();
    }

    std::unique_ptr<UIWindowSkills> window;
};

using P = UISkillPane;

// The nine reasons of each skill, the frame they choose and whether the
// button takes a press: reasons 0 to 5 block a point in normal mode, 6 to 8
// a reclamation at a reallocator. Fury's button is round.
TEST_F(SkillPaneTest, ReasonsChooseTheFrameAndWhetherTheButtonTakesAPress)
{
    ASSERT_NE(Start(1, 3, 1000), nullptr);
    UISkillPane* pane = OpenTree();
    ASSERT_NE(pane, nullptr);
    struct Case
    {
        const char* name;
        std::vector<unsigned> levels;
        unsigned points;
        unsigned gold;
        bool reallocation;
        const char* skill;
        std::set<int> reasons;
        int frame;
        bool disabled;
    };
    // Reasons are found in both modes, but those of the other mode do not block: Strike at level 0
    // has nothing to reclaim and still takes a point, and a missing point does not stop a
    // reclamation. A reclamation costs 100, so 99 gold is one short. Strike at level 1 is needed
    // by a levelled Feint, while at level 2 one level can go and leave 1. Frame and state can
    // differ: Fury under too low a mastery is grey at a reallocator yet takes the press. The
    // mastery has no frame, -1, and cannot be reclaimed there.
    const Case cases[] = {
        {"a point can go in", {1, 0, 0, 0, 0}, 3, 1000, false, kStrike, {P::NothingToReclaim}, P::Green, false},
        {"at its maximum", {1, 4, 0, 0, 0}, 3, 1000, false, kStrike, {P::AtMaximum}, P::Blue, true},
        {"at its maximum without points", {1, 4, 0, 0, 0}, 0, 1000, false, kStrike,
         {P::NoSkillPoints, P::AtMaximum}, P::Blue, true},
        {"no points", {1, 1, 0, 0, 0}, 0, 1000, false, kStrike, {P::NoSkillPoints}, P::Gold, true},
        {"mastery too low", {1, 1, 0, 0, 0}, 3, 1000, false, kFury,
         {P::MasteryLevelTooLow, P::NothingToReclaim}, P::GrayRound, true},
        {"mastery high enough", {4, 1, 0, 0, 0}, 3, 1000, false, kFury, {P::NothingToReclaim}, P::GreenRound, false},
        {"mastery too low without points", {1, 1, 0, 0, 0}, 0, 1000, false, kFury,
         {P::NoSkillPoints, P::MasteryLevelTooLow, P::NothingToReclaim}, P::GrayRound, true},
        {"its dependency has no level", {1, 0, 0, 0, 0}, 3, 1000, false, kCleave,
         {P::DependencyMissing, P::NothingToReclaim}, P::Red, true},
        {"its base skill has no level", {1, 0, 0, 0, 0}, 3, 1000, false, kFeint,
         {P::BaseSkillMissing, P::NothingToReclaim}, P::Red, true},
        {"no mastery level", {0, 0, 0, 0, 0}, 3, 1000, false, kStrike,
         {P::MasteryLevelTooLow, P::NothingToReclaim}, P::Gray, true},
        {"reclaimable", {1, 2, 0, 0, 0}, 0, 1000, true, kStrike, {P::NoSkillPoints}, P::Green, false},
        {"nothing to reclaim", {1, 0, 0, 0, 0}, 0, 1000, true, kStrike,
         {P::NoSkillPoints, P::NothingToReclaim}, P::Red, true},
        {"needed by its levelled modifier", {1, 1, 1, 0, 0}, 0, 1000, true, kStrike,
         {P::NoSkillPoints, P::NeededByOtherSkills}, P::Red, true},
        {"a second level is free to go", {1, 2, 1, 0, 0}, 0, 1000, true, kStrike, {P::NoSkillPoints}, P::Green,
         false},
        {"needed by a skill that depends on it", {1, 1, 0, 1, 0}, 0, 1000, true, kStrike,
         {P::NoSkillPoints, P::NeededByOtherSkills}, P::Red, true},
        {"not enough gold", {1, 2, 0, 0, 0}, 0, 99, true, kStrike, {P::NoSkillPoints, P::CannotAffordReclaim}, P::Red,
         true},
        {"mastery too low at a reallocator", {1, 1, 0, 0, 2}, 0, 1000, true, kFury,
         {P::NoSkillPoints, P::MasteryLevelTooLow}, P::GrayRound, false},
        {"the mastery at a reallocator", {3, 0, 0, 0, 0}, 0, 1000, true, kWarfare, {P::NoSkillPoints}, -1, true},
        {"the mastery with points", {3, 0, 0, 0, 0}, 3, 1000, false, kWarfare, {}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One pane and one hero serve all cases, so each case sets all five levels, the points,
        // the gold and the mode; anything left out would carry over from the case before.
        SetLevels(c.levels);
        SetPointsAndGold(c.points, c.gold);
        pane->SetReallocationMode(c.reallocation);
        // Reasons, frames and the disabled state are read after this update, which brings them in
        // line with the values just set.
        pane->Update(16);
        const UISkillPane::SkillButtonEntry& entry = EntryOf(*pane, c.skill);
        EXPECT_EQ(ReasonsOf(entry), c.reasons);
        EXPECT_EQ(pane->GetFrameOf(entry), c.frame);
        EXPECT_EQ(entry.button->IsDisabled(), c.disabled);
    }
}

// A mastery not yet taken cannot be raised while every allowed mastery is
// taken.
TEST_F(SkillPaneTest, AnotherMasteryIsGreyWhileTheAllowedMasteriesAreTaken)
{
    ASSERT_NE(Start(1, 3), nullptr);
    // Only Warfare gets a level. Defense stays untaken, and the limit applies to masteries in that
    // state.
    SetLevels({1});
    window = OpenWindow();
    window->SetPane(1, 1);
    auto* defense = dynamic_cast<UISkillPane*>(window->GetPane(1));
    ASSERT_NE(defense, nullptr);
    defense->Update(16);
    const UISkillPane::SkillButtonEntry& mastery = EntryOf(*defense, kDefense);
    EXPECT_TRUE(mastery.button->GetReasons().Test(P::MasteryLimitReached));
    EXPECT_TRUE(mastery.button->IsDisabled());
}

// Level texts: the level and maximum (marked when bonuses raise the skill),
// nothing while the mastery is too low, "^rX" for a button without a skill.
TEST_F(SkillPaneTest, LevelTextsShowTheLevelOrWhyThereIsNone)
{
    ASSERT_NE(Start(1, 3), nullptr);
    UISkillPane* pane = OpenTree();
    ASSERT_NE(pane, nullptr);
    // Strike shows its 2 of 4. Fury is left out of the list, and with Warfare at 1 its mastery is
    // too low, so its text is empty.
    SetLevels({1, 2, 0, 1});
    // Cleave has one bought level and one from the bonus, so its text reads 2 of 4 and carries the
    // mark.
    hero->GetSkillManager().SetSkillLevelAugment(kCleave, 1);
    pane->Update(16);
    // Five skills and, as the last entry, the button that names no skill.
    ASSERT_EQ(pane->GetEntries().size(), 6u);
    EXPECT_EQ(EntryOf(*pane, kStrike).levelText->GetText(), u"SkillLevelFormat(2,4)");
    EXPECT_EQ(EntryOf(*pane, kFury).levelText->GetText(), u"");
    EXPECT_EQ(EntryOf(*pane, kCleave).levelText->GetText(), u"^bSkillLevelFormat(2,4)");
    const UISkillPane::SkillButtonEntry& unknown = pane->GetEntries().back();
    EXPECT_EQ(unknown.skillId, 0u);
    EXPECT_EQ(unknown.levelText->GetText(), u"^rX");
    EXPECT_TRUE(unknown.button->IsDisabled()) << "a button without a skill is never enabled";

    // The rules let go of the player before he is destroyed, and the fixture's pointer is cleared
    // so that nothing uses it afterwards. The pane has to get through its next update without him.
    rules->SetPlayer(nullptr);
    ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
    hero = nullptr;
    pane->Update(16);
    EXPECT_EQ(pane->GetEntries().front().levelText->GetText(), u"^rX") << "without the player";
}

TEST_F(SkillPaneTest, PointsTextIsSingularPluralOrRed)
{
    ASSERT_NE(Start(1, 3), nullptr);
    UISkillPane* pane = OpenTree();
    ASSERT_NE(pane, nullptr);
    struct Case
    {
        unsigned points;
        std::u16string text;
    };
    // The cases sit on the borders between the three forms: 0 is red, 1 singular, 2 the first
    // plural, and 17 shows that a number of two digits takes the same form as 2.
    for (const Case& c : {Case{0, u"^rSimpleStringFormat(NoSkillPointsAvailable)"}, Case{1, u"SkillPointsAvailableSingular(1)"},
                          Case{2, u"SkillPointsAvailable(2)"}, Case{17, u"SkillPointsAvailable(17)"}}) {
        SetPointsAndGold(c.points, 0);
        pane->Update(16);
        EXPECT_EQ(pane->GetPointsText().GetText(), c.text) << c.points;
    }
}

// Milestones read the six tier levels; at mastery level 7 the bar and the
// fill behind the tree stand at (1 + 1 + 0.5) / 6 of the bar's 300 pixels.
TEST_F(SkillPaneTest, MilestonesBarAndFillFollowTheTiers)
{
    ASSERT_NE(Start(1, 3), nullptr);
    UISkillPane* pane = OpenTree();
    ASSERT_NE(pane, nullptr);
    const std::u16string tiers[6] = {u"IntFormat(1)",  u"IntFormat(4)",  u"IntFormat(10)",
                                     u"IntFormat(16)", u"IntFormat(24)", u"IntFormat(32)"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pane->GetMilestoneNumbers()[i].GetText(), tiers[i]) << i;

    // Level 7 is past the tiers at 1 and 4 and halfway from 4 to 10, (7 - 4) / 6 = 0.5, so the
    // fraction is 2.5 / 6 and the fill is 125 of 300 pixels high.
    SetLevels({7});
    pane->Update(16);
    const float fraction = 2.5f / 6.0f;
    EXPECT_NEAR(pane->GetMasteryBar().GetFraction(), fraction, 1e-5f);
    Clear();
    window->Render(*engine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
    // Bar top at 90 + 100 on the screen: the fill's top is 190 + 300 - 125 - 1.
    EXPECT_GE(IndexOfDrawnRect(DrawnRects(), Rect(110, 364, 560, 125)), 0);
    bool found = false;
    // Checks the colour of the shape with exactly the fill's rectangle. Both values compared are
    // exact in binary, so equality is fair here. If several shapes had this rectangle, the last
    // one drawn would decide.
    for (const NullDeviceCall& call : ShapesOf(control))
        if (RectOf(call) == Rect(110, 364, 560, 125))
            found = ColorOf(call).red == 0.25f && ColorOf(call).green == 1.0f;
    EXPECT_TRUE(found) << "in the peek-through colour";
}

TEST_F(SkillPaneTest, GoldAndCostAreShownGroupedOnlyAtAReallocator)
{
    ASSERT_NE(Start(1, 3, 1234567), nullptr);
    UISkillPane* pane = OpenTree();
    ASSERT_NE(pane, nullptr);
    // In normal mode the gold stays blank although the hero has plenty, so the text depends on the
    // mode and not on the amount.
    pane->Update(16);
    EXPECT_EQ(pane->GetGoldNumber().GetText(), u"");
    pane->SetReallocationMode(true);
    // The mode shows in the texts after the next update. The cost is that of one reclamation, 100,
    // the same amount that 99 gold falls short of in the reasons test.
    pane->Update(16);
    EXPECT_EQ(pane->GetGoldNumber().GetText(), u"1,234,567");
    EXPECT_EQ(pane->GetCostNumber().GetText(), u"100");
}

// While the mastery has no level the undo-mastery button is drawn and the
// mastery's button pulses; the first point ends both.
TEST_F(SkillPaneTest, TheUndoMasteryButtonAndPulseLastUntilTheFirstMasteryPoint)
{
    ASSERT_NE(Start(1, 3), nullptr);
    UISkillPane* pane = OpenTree();
    ASSERT_NE(pane, nullptr);
    pane->Update(16);
    // The first entry is the mastery's own button, and its tint is what makes the pulse.
    EXPECT_TRUE(pane->GetEntries().front().button->IsTintOn());
    const Rect undoMastery(610, 470, 60, 20);
    Clear();
    window->Render(*engine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
    // The index is 0 or more when the rectangle was drawn and negative when it was not, as the
    // last check expects.
    EXPECT_GE(IndexOfDrawnRect(DrawnRects(), undoMastery), 0);
    EXPECT_TRUE(pane->IsMasteryUnlearned());

    SetLevels({1});
    pane->Update(16);
    EXPECT_FALSE(pane->IsMasteryUnlearned());
    EXPECT_FALSE(pane->GetEntries().front().button->IsTintOn());
    // Without this the first render's rectangles would still be recorded and the button would seem
    // to be drawn.
    Clear();
    window->Render(*engine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
    EXPECT_LT(IndexOfDrawnRect(DrawnRects(), undoMastery), 0);
}

} // namespace
} // namespace GAME
