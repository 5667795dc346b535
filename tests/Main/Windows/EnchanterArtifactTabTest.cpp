/*
 * Drives the artifact tab as a player would, with drops, clicks and dialog answers, and checks its
 * boxes, texts and buttons and what the hero ends up with. The usual path is a formula dropped in,
 * an Update, the reagents dropped in and another Update, after which the create button shows
 * whether all fits. Creating takes further steps: the button opens a question, Answer queues a
 * reply, the next Update acts on it, and the command shows its effect on the hero over the
 * following frames.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Rules/DialogManager.h"
#include "Main/Windows/UIEnchanterArtifactTab.h"
#include "EnchanterFixture.h"

namespace GAME {
namespace {

// Adds a loaded and shown tab to the enchanter fixture. The googletest framework builds a new
// fixture for each test, so no box contents carry over from one test to the next.
class EnchanterArtifactTabTest : public EnchanterTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EnchanterTest::SetUp());
        tab.LoadFromRecord(kArtifactTab);
        tab.SetInGameUI(ui.get());
        tab.SetPlayerId(hero->GetObjectId());
        // Shown last, once the layout, the UI and the player are set. A hidden tab would refuse
        // artifacts.
        tab.SetShown(true);
    }

    // The formula and its three reagents dropped into their boxes.
    void FillBoxes(const char* formulaRecord = kFormula)
    {
        // Each point lies 20 pixels inside its box: the formula box starts at (100, 100) and the
        // reagent boxes at x 200, 280 and 360, all 64 wide.
        Drop(tab, 120, 120, Make(formulaRecord));
        // Lets the tab take in the formula before the reagents arrive, since no reagent box is
        // ready without one.
        tab.Update(16);
        Drop(tab, 220, 120, Make(kRing));
        Drop(tab, 300, 120, Make(kHelm));
        Drop(tab, 380, 120, Make(kSword, kPrefix));
        tab.Update(16);
    }

    DialogManager& Dialogs() { return gGameEngine->GetDialogManager(); }

    UIEnchanterArtifactTab tab;
};

TEST_F(EnchanterArtifactTabTest, AFormulaShowsItsReagentsCostAndWhatTheHeroCarries)
{
    tab.Update(16);
    EXPECT_TRUE(tab.GetCostNumber().GetText().empty());
    EXPECT_FALSE(tab.GetReagentBox(0).IsReady()) << "no formula, no reagent is ready";

    // This ring stays with the hero and is never dropped into a box. It is what makes the first
    // reagent count 1, while no helm is made and the second count stays 0.
    Make(kRing);
    Drop(tab, 120, 120, Make(kFormula));
    tab.Update(16);
    EXPECT_TRUE(tab.IsFormulaPresent());
    // The same cost text goes into both the normal and the too-expensive number.
    EXPECT_EQ(tab.GetCostNumber().GetText(), u"500");
    EXPECT_EQ(tab.GetTooExpensiveCostNumber().GetText(), u"500");
    EXPECT_FALSE(tab.GetArtifactNameText().GetText().empty());
    EXPECT_EQ(tab.GetReagentDisplay(0).count, 1);
    EXPECT_FALSE(tab.GetReagentDisplay(0).useColor);
    EXPECT_EQ(tab.GetReagentDisplay(1).count, 0);
    EXPECT_TRUE(tab.GetReagentDisplay(1).useColor) << "none carried";
    EXPECT_FALSE(tab.GetReagentDisplay(1).text.empty());

    UIRolloverRequest helm;
    tab.GetReagentBox(1).GetRollover(helm);
    // The third line, StyleNone, comes from the box record's style for a reagent that is not
    // available. The ring's rollover below lacks it because a ring is carried.
    EXPECT_EQ(Styles(helm), (std::vector<std::string>{"StyleHint", "StyleName", "StyleNone"}));
    UIRolloverRequest ring;
    tab.GetReagentBox(0).GetRollover(ring);
    EXPECT_EQ(Styles(ring), (std::vector<std::string>{"StyleHint", "StyleName"}));

    // The formula taken back: everything is emptied again.
    Click(tab, 120, 120);
    // The click moved the formula onto the cursor, so the cursor is emptied to leave nothing held.
    Cursor().SetCursorHandler(nullptr);
    tab.Update(16);
    EXPECT_TRUE(tab.GetCostNumber().GetText().empty());
    // The ring is still carried, so this 0 comes from the missing formula and not from the bags.
    EXPECT_EQ(tab.GetReagentDisplay(0).count, 0);
    EXPECT_FALSE(tab.IsFormulaPresent());
}

TEST_F(EnchanterArtifactTabTest, CreateIsEnabledOnlyWithFittingReagentsAnEmptyArtifactBoxAndEnoughMoney)
{
    struct Case
    {
        const char* name;
        unsigned money;
        bool thirdReagent;
        bool artifactWaiting;
        bool enabled;
        bool tooExpensive;
    };
    // Each row after the first breaks one condition. One coin short is the boundary, and it is the
    // only row that counts as too expensive: a missing reagent or a waiting artifact disables the
    // button without touching that flag.
    const Case cases[] = {
        {"everything fits", kCost, true, false, true, false},
        {"one short of the cost", kCost - 1, true, false, false, true},
        {"a reagent missing", kCost, false, false, false, false},
        {"an artifact still waiting", kCost, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tab and the hero live through all rows, so the boxes are emptied first. Taking away
        // all the money before adding makes the sum exactly that of the row.
        tab.ReturnAllItems();
        hero->SubtractMoney(hero->GetCurrentMoney());
        hero->AddMoney(c.money);
        Drop(tab, 120, 120, Make(kFormula));
        tab.Update(16);
        Drop(tab, 220, 120, Make(kRing));
        Drop(tab, 300, 120, Make(kHelm));
        if (c.thirdReagent)
            Drop(tab, 380, 120, Make(kSword, kPrefix));
        // Set directly and only after the drops, because a waiting artifact makes the formula box
        // refuse a drop.
        if (c.artifactWaiting)
            tab.GetArtifactBox().SetItem(Make(kArtifact)->GetObjectId());
        tab.Update(16);
        EXPECT_EQ(!tab.GetCreateButton().IsDisabled(), c.enabled);
        EXPECT_EQ(tab.IsTooExpensive(), c.tooExpensive);
    }
}

TEST_F(EnchanterArtifactTabTest, AReagentWithoutABaseListIsReadyWhileItsBoxIsEmpty)
{
    hero->AddMoney(kCost);
    Drop(tab, 120, 120, Make(kTwoReagentFormula));
    tab.Update(16);
    // This formula lists reagents 1 and 3 only. The second box therefore asks for nothing and is
    // ready while empty, while the first still waits for its ring.
    EXPECT_TRUE(tab.GetReagentBox(1).IsReady());
    EXPECT_FALSE(tab.GetReagentBox(0).IsReady());
    Drop(tab, 220, 120, Make(kRing));
    Drop(tab, 380, 120, Make(kSword));
    tab.Update(16);
    EXPECT_FALSE(tab.GetCreateButton().IsDisabled());
}

TEST_F(EnchanterArtifactTabTest, CreateAsksFirstAndSendsTheCommandOnlyOnYes)
{
    // The 7 on top must be left at the end, which shows that exactly the cost was taken.
    hero->AddMoney(kCost + 7);
    FillBoxes();
    // The ids are noted now because the boxes are empty after a yes, and the items must still be
    // looked up then.
    const uint32_t formulaId = tab.GetFormulaBox().GetItem();
    std::vector<uint32_t> reagentIds;
    for (int i = 0; i < 3; ++i)
        reagentIds.push_back(tab.GetReagentBox(i).GetItem());
    ASSERT_FALSE(tab.GetCreateButton().IsDisabled());

    tab.OnButtonEvent(UIButtonListener::EventPressed, &tab.GetCreateButton());
    ASSERT_EQ(Dialogs().GetNumDialog(), 1);
    EXPECT_EQ(Dialogs().GetTopInterestedParty(), UIEnchanterArtifactTab::kCreateParty);
    EXPECT_EQ(Dialogs().PeekTopDialog().type, 1);
    EXPECT_TRUE(tab.IsAwaitingAnswer());
    // Answer only queues the reply. The tab stops waiting when its next Update reads it.
    Answer(UIEnchanterArtifactTab::kCreateParty, false);
    tab.Update(16);
    EXPECT_FALSE(tab.IsAwaitingAnswer());
    EXPECT_EQ(tab.GetFormulaBox().GetItem(), formulaId) << "a no leaves everything in its box";

    tab.OnButtonEvent(UIButtonListener::EventPressed, &tab.GetCreateButton());
    Answer(UIEnchanterArtifactTab::kCreateParty, true);
    tab.Update(16);
    EXPECT_EQ(tab.GetFormulaBox().GetItem(), 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tab.GetReagentBox(i).GetItem(), 0u);
    // The boxes empty within Update, but the command needs frames to run. The hero's items and
    // money are therefore checked only after these steps.
    StepFrames(2, 16);
    EXPECT_FALSE(hero->HasItem(formulaId));
    for (uint32_t id : reagentIds)
        EXPECT_FALSE(hero->HasItem(id)) << "each reagent went with the command";
    EXPECT_TRUE(hero->HasItem(std::string(kArtifact)));
    EXPECT_EQ(hero->GetCurrentMoney(), 7u);
}

TEST_F(EnchanterArtifactTabTest, AFormulaWithAnInvalidArtifactGivesEverythingBack)
{
    // The artifact this formula names has no record, so there is nothing to create.
    Drop(tab, 120, 120, Make(kBadFormula));
    tab.Update(16);
    Item* ring = Make(kRing);
    Drop(tab, 220, 120, ring);
    const uint32_t formulaId = tab.GetFormulaBox().GetItem();
    // The event goes straight to the tab, so this path is reached whether or not the button is
    // enabled.
    tab.OnButtonEvent(UIButtonListener::EventPressed, &tab.GetCreateButton());
    Answer(UIEnchanterArtifactTab::kCreateParty, true);
    tab.Update(16);
    EXPECT_EQ(tab.GetFormulaBox().GetItem(), 0u);
    EXPECT_TRUE(InBags(formulaId));
    // Kept accepts the bags and the equipment slots alike, so the test does not depend on where
    // the ring ends up.
    EXPECT_TRUE(Kept(ring->GetObjectId()));
}

TEST_F(EnchanterArtifactTabTest, EscapeAndHidingReturnEveryItemAndAHiddenTabTakesNoArtifact)
{
    FillBoxes();
    const uint32_t formulaId = tab.GetFormulaBox().GetItem();
    const uint32_t swordId = tab.GetReagentBox(2).GetItem();
    EXPECT_TRUE(tab.HandleEscape());
    EXPECT_TRUE(InBags(formulaId));
    EXPECT_TRUE(Kept(swordId));

    // With full bags they fall beside the hero.
    Drop(tab, 120, 120, Make(kFormula));
    // Filled after the drop, while Make still had room for the formula. The assertion makes sure
    // that there was space to use up.
    ASSERT_GT(FillBags(), 0);
    tab.SetShown(false);
    EXPECT_EQ(tab.GetFormulaBox().GetItem(), 0u);
    // Exactly one: the first formula went back into the bags, and only this one found them full.
    EXPECT_EQ(ItemsNearHero(kFormula).size(), 1u);
    // With the tab hidden and its boxes empty there is nothing left for escape to do.
    EXPECT_FALSE(tab.HandleEscape());

    Item* artifact = Make(kArtifact);
    EXPECT_FALSE(tab.ReceiveArtifact(artifact->GetObjectId()));
    EXPECT_EQ(tab.GetArtifactBox().GetItem(), 0u);
    tab.SetShown(true);
    EXPECT_TRUE(tab.ReceiveArtifact(artifact->GetObjectId()));
    EXPECT_EQ(tab.GetArtifactBox().GetItem(), artifact->GetObjectId());
}

TEST_F(EnchanterArtifactTabTest, WhileAnArtifactWaitsHeldItemsShowConflictOverTheInputBoxes)
{
    tab.GetArtifactBox().SetItem(Make(kArtifact)->GetObjectId());
    Hold(Make(kFormula));
    // Over no box but inside the auto-sense area.
    EXPECT_TRUE(Click(tab, 160, 220, InputDevice::MouseEvent::TypeState));
    // The pointer rests at (160, 220), below the boxes, which end at y 164, but within the sensing
    // area, which reaches down to 250. The conflict thus shows on boxes the pointer is not over.
    EXPECT_TRUE(tab.GetFormulaBox().IsConflict());
    EXPECT_TRUE(tab.GetReagentBox(2).IsConflict());
    // The drop onto the formula box is not taken while the artifact waits.
    Click(tab, 120, 120);
    EXPECT_EQ(tab.GetFormulaBox().GetItem(), 0u);
    Cursor().SetCursorHandler(nullptr);

    // With the artifact gone the same hover gives the opposite result, and only the box meant for
    // a formula lights up.
    tab.GetArtifactBox().ReturnItem();
    Hold(Make(kFormula));
    Click(tab, 160, 220, InputDevice::MouseEvent::TypeState);
    EXPECT_TRUE(tab.GetFormulaBox().IsFits()) << "the box that would take it lights up";
    EXPECT_FALSE(tab.GetReagentBox(0).IsFits());
}

} // namespace
} // namespace GAME
