/*
 * Exercises the enchanter's formula, reagent, artifact and recovery boxes on their own, with no
 * tab around them. Items reach a box by a press with the item on the cursor or directly by
 * SetItem, and the results are read from the box's flags and item id, the cursor, the bags and the
 * shapes the box draws. The cursor is shared by the steps of a test, so it is cleared wherever a
 * leftover item would change what the next hover or press means.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/Windows/UIEnchanterItemBox.h"
#include "Support/NullCanvas.h"
#include "EnchanterFixture.h"

namespace GAME {
namespace {

class EnchanterItemBoxTest : public EnchanterTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up ends this one too, so no box is wired to a half-built
        // fixture.
        ASSERT_NO_FATAL_FAILURE(EnchanterTest::SetUp());
        for (UIEnchanterItemBox* box : {static_cast<UIEnchanterItemBox*>(&formula),
                                        static_cast<UIEnchanterItemBox*>(&reagent),
                                        static_cast<UIEnchanterItemBox*>(&artifact),
                                        static_cast<UIEnchanterItemBox*>(&recovery)}) {
            box->SetInGameUI(ui.get());
            box->SetPlayerId(hero->GetObjectId());
        }
        formula.LoadFromRecord(kFormulaBox);
        reagent.LoadFromRecord(ReagentBoxRecord(0));
        artifact.LoadFromRecord(kArtifactBox);
        recovery.LoadFromRecord(kRecoveryBox);
    }

    // Returns the colours of the shapes whose rectangle equals the given one exactly, in drawing
    // order. An empty result therefore means that nothing was drawn on just that rectangle, not
    // that the box drew nothing at all.
    std::vector<Color> Fills(UIWidget& box, const Rect& at)
    {
        // The result is thrown away on purpose: shapes recorded before this render must not be
        // counted as the box's own.
        TakeShapes();
        box.Render(Canvas(), Vec2(), 1.0f);
        std::vector<Color> colors;
        for (const NullDeviceCall& call : TakeShapes())
            if (RectOf(call) == at)
                colors.push_back(ColorOf(call));
        return colors;
    }

    // The boxes are members of the fixture, which the test framework builds anew for each test, so
    // no flag or item is carried from one test into another.
    UIEnchanterFormulaBox formula;
    UIEnchanterReagentBox reagent;
    UIEnchanterArtifactBox artifact;
    UIEnchanterRecoveryBox recovery;
};

TEST_F(EnchanterItemBoxTest, AFormulaDroppedOnAnOccupiedFormulaBoxSwapsTheOldOneOntoTheCursor)
{
    Item* first = Make(kFormula);
    Item* second = Make(kTwoReagentFormula);
    Drop(formula, 120, 120, first);
    EXPECT_EQ(formula.GetItem(), first->GetObjectId());

    // With the second formula held, the press has to do two things at once: leave the new item in
    // the box and put the old one on the cursor. The bags are no stop on the way, as the InBags
    // check below shows.
    Hold(second);
    EXPECT_TRUE(Click(formula, 120, 120));
    EXPECT_EQ(formula.GetItem(), second->GetObjectId());
    EXPECT_EQ(HeldId(), first->GetObjectId()) << "the old formula is now on the cursor";
    EXPECT_FALSE(InBags(first->GetObjectId()));

    // Outside the item rectangle nothing happens.
    EXPECT_FALSE(Click(formula, 10, 10));
    EXPECT_EQ(HeldId(), first->GetObjectId());
}

TEST_F(EnchanterItemBoxTest, AReagentMatchesByBasePrefixAndSuffixListsWithSlashesAndCaseIgnored)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> bases;
        std::vector<std::string> prefixes;
        const char* prefix;
        bool matches;
    };
    const std::string keen = kPrefix;
    // An empty affix list means that the item must have no such affix, while a filled one means
    // that it must have a listed one. So a keen ring fails against no prefixes, and a plain ring
    // fails against {keen}. The suffix list is empty and the rings are made without a suffix, so
    // only base and prefix decide here.
    const Case cases[] = {
        {"same name", {kRing}, {}, "", true},
        {"backslashes and another case", {"RECORDS\\Test\\ring.DBR"}, {}, "", true},
        {"another base", {kHelm}, {}, "", false},
        {"an empty prefix list refuses a prefix", {kRing}, {}, kPrefix, false},
        {"a prefix list wants a prefix", {kRing}, {keen}, "", false},
        {"a listed prefix", {kRing}, {"records\\test\\enchant\\prefixkeen.dbr"}, kPrefix, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reagent.SetAcceptedNames(c.bases, c.prefixes, {});
        Item* ring = Make(kRing, c.prefix);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(reagent.Matches(*ring), c.matches);
        EXPECT_EQ(reagent.Accepts(ring->GetObjectId()), c.matches);
        // The same box serves all the cases, so the flag has to follow the latest question: the
        // second case sets it, and the third, which asks for a helm, has to clear it again.
        EXPECT_EQ(reagent.IsFits(), c.matches) << "asking lights the box that would take it";
    }
}

TEST_F(EnchanterItemBoxTest, TheArtifactBoxTakesNoDropAndGivesItsItemOnlyToALeftPress)
{
    Item* made = Make(kArtifact);
    // SetItem stands in for the making of the artifact, since the box takes none by a press.
    artifact.SetItem(made->GetObjectId());
    EXPECT_FALSE(artifact.IsReady());

    Item* ring = Make(kRing);
    Hold(ring);
    // The press counts as handled although nothing moves. The box marks the conflict, keeps its
    // artifact and leaves the ring on the cursor.
    EXPECT_TRUE(Click(artifact, 520, 120));
    EXPECT_TRUE(artifact.IsConflict());
    EXPECT_EQ(artifact.GetItem(), made->GetObjectId());
    EXPECT_EQ(HeldId(), ring->GetObjectId());
    // The next presses are meant to take from the box, so the ring must be off the cursor first.
    Cursor().SetCursorHandler(nullptr);

    EXPECT_TRUE(Click(artifact, 520, 120, InputDevice::MouseEvent::TypeRightDown));
    EXPECT_EQ(artifact.GetItem(), made->GetObjectId()) << "a right press takes nothing";
    EXPECT_EQ(HeldId(), 0u);
    EXPECT_TRUE(Click(artifact, 520, 120));
    EXPECT_EQ(artifact.GetItem(), 0u);
    EXPECT_EQ(HeldId(), made->GetObjectId());
    // Readiness here means room for a new result: false while the artifact lies in the box, true
    // once it is taken.
    EXPECT_TRUE(artifact.IsReady());
}

// Hovering a held item over a box that refuses it shows the no-placement
// cursor; over a box that would take it the cursor stays plain.
TEST_F(EnchanterItemBoxTest, AnItemABoxRefusesShowsTheNoPlacementCursor)
{
    reagent.SetAcceptedNames({kRing}, {}, {});
    reagent.SetFormulaPresent(true);
    struct Case
    {
        const char* name;
        UIEnchanterItemBox* box;
        float x;
        float y;
        const char* held;
        int cursor;
    };
    // The formula and reagent boxes appear with both an item they refuse and one they take, so a
    // cursor that never changed would fail. The artifact box refuses even without an item in it,
    // and the recovery box refuses the sword because it has no relic.
    const Case cases[] = {
        {"a ring over the artifact box", &artifact, 520, 120, kRing, InGameUI::CursorNoPlacement},
        {"a ring over the formula box", &formula, 120, 120, kRing, InGameUI::CursorNoPlacement},
        {"a formula over the formula box", &formula, 120, 120, kFormula, InGameUI::CursorDefault},
        {"a helm over a box wanting a ring", &reagent, 220, 120, kHelm, InGameUI::CursorNoPlacement},
        {"a ring over a box wanting one", &reagent, 220, 120, kRing, InGameUI::CursorDefault},
        {"a plain sword over the recovery box", &recovery, 120, 320, kSword, InGameUI::CursorNoPlacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(Make(c.held));
        EXPECT_TRUE(Click(*c.box, c.x, c.y, InputDevice::MouseEvent::TypeState));
        // The order is hover, update, read: the cursor kind is looked at only after the interface
        // has had its update.
        ui->Update();
        EXPECT_EQ(cursors.GetCursorKind(), c.cursor);
        EXPECT_EQ(c.box->GetItem(), 0u) << "a hover drops nothing";
        // Without this the held item of one case would still be on the cursor when the next case
        // begins.
        Cursor().SetCursorHandler(nullptr);
    }
}

TEST_F(EnchanterItemBoxTest, TheFillFollowsConflictAcceptMisfitAndHeldInThatOrder)
{
    // This is the item rectangle of the first reagent box, and Fills compares against it exactly.
    const Rect at(200, 100, 64, 64);
    const Color red(1, 0, 0, 0.5f);
    const Color green(0, 1, 0, 0.5f);
    // Green from the blue key, blue from the green key.
    const Color misfit(0.9f, 0.2f, 0.6f, 0.7f);
    const Color shade(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(Fills(reagent, at).empty()) << "an empty box is not filled";

    // A held helm the reagent refuses: red.
    reagent.SetAcceptedNames({kRing}, {}, {});
    reagent.SetFormulaPresent(true);
    Hold(Make(kHelm));
    // A hover is enough to set the conflict, and no press is needed before the red fill shows.
    EXPECT_TRUE(Click(reagent, 220, 120, InputDevice::MouseEvent::TypeState));
    EXPECT_EQ(Fills(reagent, at), std::vector<Color>{red});
    Cursor().SetCursorHandler(nullptr);

    // A held ring it takes: green; dropped, it is shaded.
    Item* ring = Make(kRing);
    Hold(ring);
    Click(reagent, 220, 120, InputDevice::MouseEvent::TypeState);
    EXPECT_EQ(Fills(reagent, at), std::vector<Color>{green});
    Click(reagent, 220, 120);
    Cursor().SetCursorHandler(nullptr);
    // The point (10, 10) is outside the box, so this hover ends the highlight. Accept ranks above
    // the plain held fill, and the box would still be green if the pointer stayed on it.
    Click(reagent, 10, 10, InputDevice::MouseEvent::TypeState);
    reagent.Update(0);
    EXPECT_EQ(Fills(reagent, at), std::vector<Color>{shade});

    // The formula changes under it: the ring no longer fits.
    reagent.SetAcceptedNames({kHelm}, {}, {});
    // The ring was accepted under the old list and is not thrown out when the list changes. It
    // stays in the box and is marked as a misfit, which ranks above the shade of a fitting item.
    reagent.Update(0);
    EXPECT_TRUE(reagent.IsMisfit());
    EXPECT_EQ(Fills(reagent, at), std::vector<Color>{misfit});
}

TEST_F(EnchanterItemBoxTest, ReturnedItemsGoToTheBagsOrToTheGroundWhenTheBagsAreFull)
{
    Item* pebble = Make(kPebble);
    // SetItem does not ask whether the item suits the box, so a pebble can stand in for a formula
    // and only the way back is tested.
    formula.SetItem(pebble->GetObjectId());
    formula.ReturnItem();
    EXPECT_EQ(formula.GetItem(), 0u);
    EXPECT_TRUE(InBags(pebble->GetObjectId()));

    // The assertion makes sure that something was really put in, as the second half means nothing
    // if the bags still have room.
    ASSERT_GT(FillBags(), 0);
    Item* last = Make(kPebble);
    formula.SetItem(last->GetObjectId());
    formula.ReturnItem();
    EXPECT_EQ(formula.GetItem(), 0u);
    EXPECT_FALSE(InBags(last->GetObjectId()));
    EXPECT_EQ(ItemsNearHero(kPebble).size(), 1u) << "dropped beside the hero";
}

TEST_F(EnchanterItemBoxTest, ARecoveryResultKeepsTheBoxUnreadyUntilTakenOrSwapped)
{
    Item* plain = Make(kSword);
    Hold(plain);
    Click(recovery, 120, 320);
    EXPECT_TRUE(recovery.IsConflict()) << "an item without a relic is refused";
    EXPECT_EQ(recovery.GetItem(), 0u);
    Cursor().SetCursorHandler(nullptr);

    Item* result = Make(kSword);
    // An item set directly counts as a result, while one dropped by a press does not. That
    // difference, not the item itself, decides whether the box is ready.
    recovery.SetItem(result->GetObjectId());
    EXPECT_TRUE(recovery.IsResult());
    EXPECT_FALSE(recovery.IsReady());

    Item* socketed = Make(kSword, "", kRelic);
    Hold(socketed);
    // The press both swaps and clears the result mark: the socketed sword goes in, the result
    // comes out on the cursor, and the box is ready for a recovery.
    Click(recovery, 120, 320);
    EXPECT_EQ(recovery.GetItem(), socketed->GetObjectId());
    EXPECT_EQ(HeldId(), result->GetObjectId());
    EXPECT_FALSE(recovery.IsResult()) << "a dropped item is no result";
    EXPECT_TRUE(recovery.IsReady());
    Cursor().SetCursorHandler(nullptr);

    // A sword has no right-press handler: it stays and shows itself.
    EXPECT_TRUE(Click(recovery, 120, 320, InputDevice::MouseEvent::TypeRightDown));
    EXPECT_EQ(recovery.GetItem(), socketed->GetObjectId());
    EXPECT_TRUE(recovery.IsAccept());
    // With the cursor empty, a left press takes the sword that the right press left in place.
    EXPECT_TRUE(Click(recovery, 120, 320));
    EXPECT_EQ(recovery.GetItem(), 0u);
    EXPECT_EQ(HeldId(), socketed->GetObjectId());
}

TEST_F(EnchanterItemBoxTest, TheReagentRolloverNamesWhatIsMissing)
{
    struct Case
    {
        const char* name;
        bool formulaPresent;
        bool haveSome;
        std::vector<std::string> styles;
    };
    // The lines build on one another: without a formula there is one notice and nothing about the
    // item, with one come the hint and the name, and a last line is added when the hero carries
    // none.
    const Case cases[] = {
        {"no formula", false, false, {"StyleNoFormula"}},
        {"carried", true, true, {"StyleHint", "StyleName"}},
        {"none carried", true, false, {"StyleHint", "StyleName", "StyleNone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reagent.SetAcceptedNames({kRing}, {}, {});
        reagent.SetDisplayName(u"Ring");
        reagent.SetFormulaPresent(c.formulaPresent);
        reagent.SetHaveSome(c.haveSome);
        UIRolloverRequest request;
        reagent.GetRollover(request);
        EXPECT_EQ(Styles(request), c.styles);
    }
    // A ready reagent shows nothing.
    reagent.SetAcceptedNames({}, {}, {});
    // With empty lists and a formula present the box wants nothing, so the request must come back
    // without a single line.
    reagent.SetFormulaPresent(true);
    UIRolloverRequest ready;
    reagent.GetRollover(ready);
    EXPECT_TRUE(ready.lines.empty());
}

} // namespace
} // namespace GAME
