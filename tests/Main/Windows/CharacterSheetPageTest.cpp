/*
 * Drives the two character sheet pages and the armour detail window directly, through their
 * button, mouse and update calls, and reads back the figures and texts they then hold. Both pages
 * are bound to the fixture's hero, so a test changes the hero's points, equipment or play time,
 * runs an update and compares what the page shows. Texts come from a recording localization that
 * answers with the tag and its arguments, as in "tagCPoints(3)", so the checks cover both which
 * tag was chosen and what was passed to it. Page one owns the detail window, which is reached
 * through the page.
 */
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Utility.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Character/CharAttributeType.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Protocol/SessionPackets.h"
#include "Main/Windows/UICharacterSheetPageOne.h"
#include "Main/Windows/UICharacterSheetPageTwo.h"
#include "Main/Windows/UIStatDetailWindow.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingLocalization.h"
#include "CharacterWindowFixture.h"

namespace GAME {
namespace {

// Page one is loaded from its record, while page two runs without one; its tests need just the
// hero's id and the UI. The records are written before the pages load, because page one finds its
// detail window by the record name stored in its own record.
class CharacterSheetPageTest : public CharacterWindowTest
{
protected:
    static constexpr const char* kPageOne = "Records/Test/UI/PageOne.dbr";
    static constexpr const char* kDetail = "Records/Test/UI/ArmorDetail.dbr";
    static constexpr const char* kRules = "Records/Test/Rules.dbr";
    static constexpr const char* kTorso = "Records/Test/Torso.dbr";
    static constexpr const char* kGreaves = "Records/Test/Greaves.dbr";
    static constexpr const char* kGuardRing = "Records/Test/GuardRing.dbr";

    void WriteRecords() override
    {
        // The base records come first: the tests here also use the hero and the helm that the base
        // fixture supplies.
        CharacterWindowTest::WriteRecords();
        // Armour counts only where the rules give it an absorption.
        records.Record(kRules, {{"armorDefensiveAbsorption", 0.7f}});
        const std::string common = "Common";
        records.Record(kTorso, {{"Class", std::string("ArmorProtective_UpperBody")}, {"itemClassification", common},
                                {"defensiveProtection", std::vector<float>{30.0f}}});
        records.Record(kGreaves, {{"Class", std::string("ArmorProtective_LowerBody")}, {"itemClassification", common},
                                  {"defensiveProtection", std::vector<float>{10.0f}}});
        // The ring has no protection of its own, just a percentage modifier, so wearing it must
        // leave the jewellery figure at 0 while the other parts rise.
        records.Record(kGuardRing, {{"Class", std::string("PicturedRing")}, {"itemClassification", common},
                                    {"defensiveProtectionModifier", 20.0f}});
        // One channel is given for each colour; the detail window test expects the others to be 0
        // and alpha to be 1.
        records.Record(kDetail, {{"unprotectedTag", std::string("tagUnprotected")},
                                 {"unprotectedColorRed", 0.5f},
                                 {"bonusColorGreen", 0.75f}});
        // The page's place of (10, 20) matters to the mouse test, which adds it to the row's own
        // rectangle.
        records.Record(kPageOne, {{"vecX", 10}, {"vecY", 20}, {"extX", 300}, {"extY", 400},
                                  {"tab1CombinedArmorRollover", std::string(kDetail)}});
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CharacterWindowTest::SetUp());
        one.LoadFromRecord(kPageOne);
        one.SetInGameUI(ui.get());
        one.SetPlayerId(hero->GetObjectId());
        two.SetInGameUI(ui.get());
        two.SetPlayerId(hero->GetObjectId());
        // Each tag is paired with its argument kinds, one letter per argument: "ddd" takes three
        // integers, "s" a string, and an empty entry takes none and yields the bare tag name. A
        // tag that a new test expects in a text belongs in this list.
        texts = std::make_unique<RecordingLocalization>(std::initializer_list<std::pair<const char*, const char*>>{
            {"tagCPointsSingular", "d"}, {"tagCPoints", "d"}, {"tagCTimeNumber", "ddd"}, {"tagUnprotected", ""},
            {"SimpleStringFormat", "s"}, {"IntFormat", "d"}});
    }
    void TearDown() override
    {
        // Released before the base fixture tears down, the reverse of the order in SetUp.
        texts.reset();
        CharacterWindowTest::TearDown();
    }
    float Strength() const { return hero->GetCharacterBio().GetBaseCharAttribute(CharAttributeType_Strength); }
    float Life() const { return hero->GetCharacterBio().GetBaseCharAttribute(CharAttributeType_Life); }
    // Sends the press straight to the page's listener, so no button position or mouse hit is
    // involved. Each press spends one modifier point, so the hero needs at least that many
    // beforehand.
    void Spend(UICharacterSheetPageOne::Attribute attribute, int times)
    {
        for (int n = 0; n < times; ++n)
            one.OnButtonEvent(UIButtonListener::EventPressed, &one.GetPlusButton(attribute));
    }

    std::unique_ptr<RecordingLocalization> texts;
    UICharacterSheetPageOne one;
    UICharacterSheetPageTwo two;
};

TEST_F(CharacterSheetPageTest, SpentPointsAreUndoneUntilTheSpendingIsForgotten)
{
    // Six points less three for strength and one for life leave 2; the undo must bring back all 6.
    hero->AddModifierPoints(6);
    const float strength = Strength();
    const float life = Life();
    Spend(UICharacterSheetPageOne::Strength, 3);
    Spend(UICharacterSheetPageOne::Life, 1);
    StepFrames(2, 16);
    // Compared as greater rather than with a fixed amount, so the test does not depend on how much
    // one point adds to an attribute.
    EXPECT_GT(Strength(), strength);
    EXPECT_GT(Life(), life);
    EXPECT_EQ(hero->GetModifierPoints(), 2u);
    EXPECT_EQ(one.GetSpentPoints(UICharacterSheetPageOne::Strength), 3);
    EXPECT_TRUE(one.ArePointsSpent());

    one.OnButtonEvent(UIButtonListener::EventPressed, &one.GetUndoButton());
    StepFrames(2, 16);
    EXPECT_FLOAT_EQ(Strength(), strength);
    EXPECT_FLOAT_EQ(Life(), life);
    EXPECT_EQ(hero->GetModifierPoints(), 6u);
    EXPECT_FALSE(one.ArePointsSpent());

    // Once forgotten, an undo takes nothing back.
    Spend(UICharacterSheetPageOne::Strength, 1);
    // The point spent just before stays spent: 5 of the 6 remain after the undo, and strength
    // stays above its starting value.
    one.ForgetPendingChanges();
    one.OnButtonEvent(UIButtonListener::EventPressed, &one.GetUndoButton());
    StepFrames(2, 16);
    EXPECT_GT(Strength(), strength);
    EXPECT_EQ(hero->GetModifierPoints(), 5u);
}

TEST_F(CharacterSheetPageTest, ThePointsTextAndPlusButtonsFollowTheUnspentPoints)
{
    struct Case
    {
        unsigned points;
        const char16_t* text;
        bool disabled;
    };
    for (const Case& c : {Case{0, u"", true}, Case{1, u"tagCPointsSingular(1)", false},
                          Case{3, u"tagCPoints(3)", false}}) {
        SCOPED_TRACE(c.points);
        // The call takes a difference, so the target is reached from whatever the previous case
        // left: from 1 to 3 adds 2. Both sides are cast to int because an unsigned subtraction
        // would wrap when the count has to fall.
        hero->AddToModifierPoints(static_cast<int>(c.points) - static_cast<int>(hero->GetModifierPoints()));
        one.Update(16);
        EXPECT_EQ(one.GetPointsText().GetText(), c.text);
        for (int i = 0; i < UICharacterSheetPageOne::AttributeCount; ++i)
            EXPECT_EQ(one.GetPlusButton(static_cast<UICharacterSheetPageOne::Attribute>(i)).IsDisabled(), c.disabled);
    }
}

TEST_F(CharacterSheetPageTest, UnarmouredPartsReadUnprotectedInTheDetailWindow)
{
    one.Update(16);
    for (float part : one.GetArmorParts())
        EXPECT_EQ(part, 0.0f);
    // A body part with no armour shows a word instead of a number. The unprotected tag is resolved
    // first and its text then passed through SimpleStringFormat, hence the nested form. Jewellery
    // and bonus keep a plain 0.
    for (UIStatDetailWindow::RowIndex row : {UIStatDetailWindow::Head, UIStatDetailWindow::Torso,
                                             UIStatDetailWindow::Arm, UIStatDetailWindow::Leg})
        EXPECT_EQ(one.GetArmorDetail().GetNumber(row).GetText(), u"SimpleStringFormat(tagUnprotected)");
    EXPECT_EQ(one.GetArmorDetail().GetNumber(UIStatDetailWindow::Jewelry).GetText(), u"0");
    EXPECT_EQ(one.GetArmorDetail().GetNumber(UIStatDetailWindow::Bonus).GetText(), u"0");
}

TEST_F(CharacterSheetPageTest, AProtectionModifierRaisesEveryArmourPartByItsShare)
{
    const LoadTable* rules = ObjectManager::Get()->LoadTableFile(kRules);
    ASSERT_NE(rules, nullptr);
    // The absorption has to be in the engine before the page adds up armour, otherwise the worn
    // pieces would not count.
    GameEngineTestPeer::ReadRecord(*gGameEngine, *rules);
    // Made as the game makes items (loot, rewards, purchases): their
    // attributes are built from the record and a seed.
    auto wear = [this](const char* record, EquipmentCtrlLocation location) {
        ItemReplicaInfo info;
        info.baseName = record;
        info.seed = 7;
        Item* item = Item::CreateItem(info);
        // A fatal assertion cannot be used here, since it returns without a value and this lambda
        // returns the item; the failure is noted and null handed back for the caller to check.
        EXPECT_NE(item, nullptr) << record;
        if (item == nullptr)
            return item;
        // The item enters the inventory first and is then placed in its equipment slot by id.
        hero->GetInventory().AddItemToInventory(item->GetObjectId(), true);
        uint32_t id = item->GetObjectId();
        Equipment().PlaceItem(location, id);
        return item;
    };
    wear(kHelm, EquipmentCtrlLocation_Head);
    wear(kTorso, EquipmentCtrlLocation_UpperBody);
    wear(kGreaves, EquipmentCtrlLocation_LowerBody);
    UISheetFigure* combined = one.FindFigure("tab1CombinedArmorNumber");
    ASSERT_NE(combined, nullptr);

    one.Update(16);
    using Part = UIStatDetailWindow::RowIndex;
    // Head, torso, arm, leg, jewellery, bonus.
    const std::array<float, 6> plain = {12.0f, 30.0f, 0.0f, 10.0f, 0.0f, 0.0f};
    EXPECT_EQ(one.GetArmorParts(), plain);
    // 12 + 30 + 0 + 10 = 52, with the arm left bare.
    EXPECT_EQ(combined->GetText(), u"IntFormat(52)");
    EXPECT_EQ(one.GetArmorDetail().GetNumber(Part::Head).GetText(), u"12");

    // The ring's modifier (about 20: item values vary a little) raises each
    // part, not only the sum, by its share.
    Item* ring = wear(kGuardRing, EquipmentCtrlLocation_Finger1);
    ASSERT_NE(ring, nullptr);
    CombatDisplayAccumulator ringDefence;
    ring->GetDefenseAttributes(ringDefence);
    // The modifier is read from the ring that was made, not taken as 20, so the expected figures
    // follow its actual value. The bounds below also keep it well above zero, where a missing
    // raise would go unnoticed.
    const float modifier = ringDefence.GetTotalDefenseModifierType(CombatAttributeType_Protection);
    ASSERT_GE(modifier, 16.0f);
    ASSERT_LE(modifier, 24.0f);
    one.Update(16);
    float sum = 0.0f;
    for (size_t part = 0; part < plain.size(); ++part) {
        // With a modifier of exactly 20 the helm would go from 12 to 14.4, the torso from 30 to 36
        // and the greaves from 10 to 12, while parts at 0 stay at 0.
        const float raised = plain[part] + plain[part] * modifier * 0.01f;
        EXPECT_FLOAT_EQ(one.GetArmorParts()[part], raised) << "part " << part;
        sum += raised;
    }
    // The sum is taken from the unrounded parts and cut to an integer once at the end: 14.4 + 36 +
    // 12 = 62.4 would show as 62.
    EXPECT_EQ(combined->GetText(), Utf8ToUtf16("IntFormat(" + std::to_string(static_cast<int>(sum)) + ")"));
    EXPECT_EQ(one.GetArmorDetail().GetNumber(Part::Torso).GetText(),
              Utf8ToUtf16(std::to_string(static_cast<int>(30.0f + 30.0f * modifier * 0.01f))));
}

TEST_F(CharacterSheetPageTest, TheCombinedArmourRowShowsTheDetailWindowAtTheMouse)
{
    UISheetFigure* armor = one.FindFigure("tab1CombinedArmorNumber");
    ASSERT_NE(armor, nullptr);
    // The page record gives this row no place, so the test sets the rectangle itself, relative to
    // the page.
    armor->number->GetTextRect() = Rect(100, 200, 50, 20);
    UIWidget* taker = nullptr;
    // The page lies at (10, 20): the row at (110 .. 160, 220 .. 240).
    EXPECT_TRUE(one.HandleMouseEvent(Mouse(120, 230), Vec2(), &taker));
    EXPECT_TRUE(one.GetArmorDetail().IsVisible());
    const Rect& detail = one.GetArmorDetail().GetWindowRect();
    // The window's right edge meets the mouse, and four fifths of its height lie above it: at a
    // height of 100 its top would be at 150 and its bottom at 250.
    EXPECT_FLOAT_EQ(detail.x, 120 - detail.width);
    EXPECT_FLOAT_EQ(detail.y, 230 - 0.8f * detail.height);
    // Any other mouse event hides it.
    one.HandleMouseEvent(Mouse(300, 300), Vec2(), &taker);
    EXPECT_FALSE(one.GetArmorDetail().IsVisible());
}

TEST_F(CharacterSheetPageTest, PlayTimeShowsDaysHoursAndMinutesAndStaysWithItsPage)
{
    // 1501 minutes in milliseconds: 1440 make a day and the remaining 61 an hour and a minute, so
    // all three figures are 1. The product, 90,060,000, fits a 32-bit int.
    hero->GetPlayStats().Update(1501 * 60 * 1000);
    two.OnShow();
    two.Update(16);
    EXPECT_EQ(two.GetPlayTime(), (std::array<int, 3>{1, 1, 1}));
    UISheetFigure* shown = two.FindFigure("tab2TotalPlaytimeNumber");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetText(), u"tagCTimeNumber(1,1,1)");

    // An inspected player's page keeps its own figures.
    UICharacterSheetPageTwo inspected;
    // The packet's figures differ from the hero's in every place, so values shared between the two
    // page objects would show up when the first page updates again.
    InspectHelperPacket packet;
    packet.playDays = 9;
    packet.playHours = 8;
    packet.playMinutes = 7;
    inspected.SetFromInspectPacket(&packet);
    EXPECT_EQ(inspected.GetPlayTime(), (std::array<int, 3>{9, 8, 7}));
    two.Update(16);
    EXPECT_EQ(two.GetPlayTime(), (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(shown->GetText(), u"tagCTimeNumber(1,1,1)");
}

TEST_F(CharacterSheetPageTest, TheDetailWindowWritesUnprotectedForZeroAndColoursTheBonus)
{
    UIStatDetailWindow& detail = one.GetArmorDetail();
    struct Case
    {
        const char* name;
        // A pointer to the setter lets one table drive rows that are written by different methods.
        void (UIStatDetailWindow::*set)(int);
        UIStatDetailWindow::RowIndex row;
        int value;
        const char16_t* text;
        bool overridden;
        Color color;
    };
    // Just fills the colour column where no override is expected; those cases do not compare the
    // colour.
    const Color plain;
    // The cases run in order on the same window, so head 7 also checks that the number replaces
    // the unprotected text left by head 0. Zero is special for the head but not for jewellery or
    // bonus, and the bonus takes its colour at 5, not at 0.
    const Case cases[] = {
        {"head 0", &UIStatDetailWindow::SetHead, UIStatDetailWindow::Head, 0, u"SimpleStringFormat(tagUnprotected)", true,
         Color(0.5f, 0, 0, 1)},
        {"head 7", &UIStatDetailWindow::SetHead, UIStatDetailWindow::Head, 7, u"7", false, plain},
        {"jewellery 0", &UIStatDetailWindow::SetJewelry, UIStatDetailWindow::Jewelry, 0, u"0", false, plain},
        {"bonus 0", &UIStatDetailWindow::SetBonus, UIStatDetailWindow::Bonus, 0, u"0", false, plain},
        {"bonus 5", &UIStatDetailWindow::SetBonus, UIStatDetailWindow::Bonus, 5, u"5", true, Color(0, 0.75f, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (detail.*c.set)(c.value);
        UIDynamicText& number = detail.GetNumber(c.row);
        EXPECT_EQ(number.GetText(), c.text);
        if (c.overridden) {
            EXPECT_EQ(number.GetColor(), c.color);
        }
    }
}

} // namespace
} // namespace GAME
