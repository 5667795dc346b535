/*
 * Tests how pet bonuses reach creatures: the strength a pet takes from its balance table and its
 * leader, the matching of bonuses to type names, the cost they add, their installation on a
 * character, and their tooltip lines. The fixture first writes the records and then makes the game
 * engine, so creatures and bonuses are built by record path from the same small data set. The
 * tests either go through the shared rules object and read a creature's strength, or load a bonus
 * directly and call it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Pet.h"
#include "Game/Items/PetBonus.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameText.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingLocalization.h"

namespace GAME {
namespace {

constexpr const char* kMonsterTable = "Records/Game/MonsterBalance.dbr";
constexpr const char* kPetTable = "Records/Game/PetBalance.dbr";
constexpr const char* kWolfBonus = "Records/Bonus/Wolves.dbr";
constexpr const char* kAnyBonus = "Records/Bonus/AnyPet.dbr";
constexpr const char* kBirdBonus = "Records/Bonus/Birds.dbr";
constexpr const char* kManyBonus = "Records/Bonus/Many.dbr";

// Pets and monsters over distinct balance tables (monster +4, pet +10
// strength at level 1) and three strength bonuses: wolves +1, any pet +2,
// birds +100.
class PetTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // The engine record names one table per kind. Their strengths differ, 4 against 10, so a
        // creature that took the wrong table shows in its total.
        records.Record(GameEngine::kRecordPath, {{"monsterAttributePak", std::string(kMonsterTable)},
                                                 {"petAttributePak", std::string(kPetTable)}});
        records.Record(kMonsterTable, {{"characterStrength", std::vector<float>{4.0f}}});
        records.Record(kPetTable, {{"characterStrength", std::vector<float>{10.0f}}});
        // The backslashes and capitals differ on purpose from the creatures' "records/pets/wolf".
        // The cost of 30 and the adjustment of 2.5 are what the cost test adds up.
        records.Record(kWolfBonus, {{"Class", std::string("PetBonus")},
                                    {"characterStrength", std::vector<float>{1.0f}},
                                    {"petTypeNames", std::vector<std::string>{"Records\\PETS\\Wolf"}},
                                    {"petBonusCost", 30},
                                    {"marketAdjustmentPercent", 2.5f}});
        // Strength is 2 at level 1 and 3 at level 2, which gives the next-level tooltip a change
        // to show. Without petTypeNames the bonus is open to every pet.
        records.Record(kAnyBonus,
                       {{"Class", std::string("PetBonus")}, {"characterStrength", std::vector<float>{2.0f, 3.0f}}});
        // The 100 is far larger than the other amounts, so a bird bonus wrongly given to a wolf
        // cannot be mistaken for them.
        records.Record(kBirdBonus, {{"Class", std::string("PetBonus")},
                                    {"characterStrength", std::vector<float>{100.0f}},
                                    {"petTypeNames", std::vector<std::string>{"Records/Pets/Bird"}}});
        // Three names are just enough for the tooltip header. There is no attribute here, so
        // levels 1 and 2 have nothing that differs.
        records.Record(kManyBonus, {{"Class", std::string("PetBonus")},
                                    {"petTypeNames", std::vector<std::string>{"Wolf", "Bird", "Bear"}}});
        // The three creatures share life, strength and type name and differ only in Class, so any
        // difference in their totals comes from the kind.
        for (const char* kind : {"Monster", "Pet", "PetNonScaling"})
            records.Record(std::string("Records/Creatures/") + kind + ".dbr",
                           {{"Class", std::string(kind)},
                            {"characterLife", 10.0f},
                            {"characterStrength", 50.0f},
                            {"petTypeNames", std::vector<std::string>{"records/pets/wolf"}}});
        records.Record("Records/Creatures/Owner.dbr", {{"Class", std::string("Character")}, {"characterLife", 10.0f}});
        // Comes last so that the engine is made with its own record and both tables already in
        // place.
        MakeGameEngine();
    }

    // Builds a creature from one of the records of SetUp and runs its first update. The result is
    // null when the cast to Monster fails, so callers check it before use.
    Monster* Make(const char* kind)
    {
        auto* monster = DynamicCast<Monster>(MakeCharacter(std::string("Records/Creatures/") + kind + ".dbr"));
        if (monster != nullptr)
            monster->InitialUpdate();
        return monster;
    }
};

// The balance table a kind takes at level 1, and the leader's bonuses that
// match its type names ("records/pets/wolf" matches "Records\PETS\Wolf"; a
// bonus with no names matches every pet): a pet without a leader gets none,
// a plain monster never.
TEST_F(PetTest, EachKindTakesItsBalanceTableAndItsLeadersMatchingBonuses)
{
    Character* owner = MakeCharacter("Records/Creatures/Owner.dbr");
    ASSERT_NE(owner, nullptr);
    for (const char* bonus : {kWolfBonus, kAnyBonus, kBirdBonus})
        rules->SetPetBonus(owner->GetObjectId(), bonus, 1);
    // Counting this one as well would lift the led pet from 63 to 65.
    rules->SetPetBonus(owner->GetObjectId() + 1000, kAnyBonus, 1); // someone else's

    const struct
    {
        const char* kind;
        bool led;
        // Base 50, plus the table, plus the matching bonuses: a led Pet gets 50 + 10 + 1 + 2 = 63,
        // while a led PetNonScaling skips the table and gets 53.
        float strength;
    } cases[] = {
        {"Monster", true, 50 + 4},       {"Pet", false, 50 + 10},      {"Pet", true, 50 + 10 + 1 + 2},
        {"PetNonScaling", false, 50},    {"PetNonScaling", true, 50 + 1 + 2},
    };
    // Runs parallel to cases: index i in one belongs to index i in the other.
    std::vector<Monster*> made;
    for (const auto& c : cases) {
        made.push_back(Make(c.kind));
        ASSERT_NE(made.back(), nullptr);
        if (c.led)
            made.back()->SetLeader(owner->GetObjectId());
    }
    // Must follow the last SetLeader, so that the strengths read below are taken with the leaders
    // known.
    rules->SetGameBalanceLevel(1); // every creature's attributes are taken again
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].kind) + (cases[i].led ? " led" : " alone"));
        EXPECT_FLOAT_EQ(made[i]->GetTotalCharAttribute(CharAttributeType_Strength), cases[i].strength);
    }
    // Index 1 is the Pet without a leader, so reordering the cases changes what is checked here.
    EXPECT_EQ(made[1]->GetCharLevelGapFixer(1), 0u);
}

// A bonus matches by name without regard to case or slash direction; either
// empty list matches everything; cost and market adjustment add up.
TEST_F(PetTest, ABonusMatchesPetTypesIgnoringCaseAndSlashAndAddsItsCost)
{
    PetBonus bonus;
    bonus.Load(kWolfBonus);
    // One matching name in the list is enough, as the Bird and WOLF row shows. Wolf2 fails because
    // the whole name has to match, not just its beginning.
    const struct
    {
        std::vector<std::string> types;
        bool applies;
    } cases[] = {
        {{}, true},
        {{"records/pets/wolf"}, true},
        {{"Records/Pets/Bird", "RECORDS/pets\\WOLF"}, true},
        {{"Records/Pets/Wolf2"}, false},
        {{"Records/Pets/Bird"}, false},
    };
    // The message names the last type of the row; the empty row needs the guard because back() on
    // an empty vector is undefined.
    for (const auto& c : cases)
        EXPECT_EQ(bonus.AppliesToPetTypes(c.types), c.applies) << (c.types.empty() ? "" : c.types.back());
    PetBonus any;
    any.Load(kAnyBonus);
    EXPECT_TRUE(any.AppliesToPetTypes({"Records/Pets/Anything"}));

    // Both start above zero, so a call that overwrote them instead of adding would fail: 100 + 30
    // = 130 and 1.0 + 2.5 = 3.5.
    int cost = 100;
    float adjustment = 1.0f;
    bonus.ContributeCost(cost, adjustment);
    EXPECT_EQ(cost, 130);
    EXPECT_FLOAT_EQ(adjustment, 3.5f);
}

// Each machine installs only the bonuses of the character it controls.
TEST_F(PetTest, OnlyTheControllingCharacterInstallsItsBonus)
{
    Character* owner = MakeCharacter("Records/Creatures/Owner.dbr");
    ASSERT_NE(owner, nullptr);
    PetBonus bonus;
    bonus.Load(kWolfBonus);
    // Counts listed and queued bonuses together, so the test holds whichever of the two an install
    // lands in. It reads the rules afresh at each call.
    const auto installed = [&] { return rules->GetPetBonusList().size() + rules->GetNumQueuedPetBonuses(); };
    owner->SetIsControllingCharacter(false);
    bonus.InstallOnCharacter(*owner, 1);
    EXPECT_EQ(installed(), 0u);
    owner->SetIsControllingCharacter(true);
    bonus.InstallOnCharacter(*owner, 1);
    EXPECT_EQ(installed(), 1u);
    bonus.RemoveFromCharacter(*owner, 1);
    // The list is judged only when nothing is queued.
    if (rules->GetNumQueuedPetBonuses() == 0) {
        EXPECT_TRUE(rules->GetPetBonusList().empty());
    }
}

// Reduces each line to its class and text, in order, so that expected values need not spell out
// the remaining field.
std::vector<std::pair<GameTextClass, std::u16string>> Shown(const std::vector<GameTextLine>& lines)
{
    std::vector<std::pair<GameTextClass, std::u16string>> shown;
    for (const GameTextLine& line : lines)
        shown.emplace_back(line.textClass, line.text);
    return shown;
}

// The pet names under the caller's header when there are three or more, one
// line otherwise; the next-level text of a bonus that does not change leaves
// the list as it was, whatever the number of names.
TEST_F(PetTest, TheTooltipNamesThePetsAndANextLevelWithoutChangeAddsNothing)
{
    RecordingLocalization texts{{"SimpleStringFormat", "s"},
                                {"xtagPetBonusNameOnePet", "s"},
                                {"xtagPetBonusNameManyPets", ""},
                                {"xtagPetBonusNameAllPets", ""}};
    const auto kName = static_cast<GameTextClass>(1);
    // The list already holds a line, which shows that the bonus appends to it and keeps what was
    // there. Each call below starts from a fresh copy.
    const std::vector<GameTextLine> start{{kName, u"Sword", false}};
    PetBonus many;
    many.Load(kManyBonus);
    std::vector<GameTextLine> lines = start;
    many.GetUIDisplayText(GameTextClassItemRelicBonus, lines, 1);
    using Line = std::pair<GameTextClass, std::u16string>;
    // Only the header takes the class passed by the caller; the names have their own. The three
    // pet names have no text registered above, hence "Tag not found". The list ends with the
    // names, as this bonus has no attribute to show.
    const std::vector<Line> expected{{kName, u"Sword"},
                                     {GameTextClassDefault, u" "},
                                     {GameTextClassItemRelicBonus, u"SimpleStringFormat(xtagPetBonusNameManyPets)"},
                                     {GameTextClassPetBonusTitle, u"SimpleStringFormat(Tag not found: Wolf)"},
                                     {GameTextClassPetBonusTitle, u"SimpleStringFormat(Tag not found: Bird)"},
                                     {GameTextClassPetBonusTitle, u"SimpleStringFormat(Tag not found: Bear)"}};
    EXPECT_EQ(Shown(lines), expected);

    PetBonus any;
    any.Load(kAnyBonus);
    lines = start;
    any.GetUIDisplayText(GameTextClassItemRelicBonus, lines, 1);
    // Stops the test here if lines are missing, since index 2 is read next. The fourth line is the
    // "Sword" already in the list.
    ASSERT_GE(lines.size(), 4u) << "separator, the all-pets line and the strength";
    // Without a header, the title comes straight after the separator at index 1.
    EXPECT_EQ(Shown(lines)[2], (Line{GameTextClassPetBonusTitle, u"SimpleStringFormat(xtagPetBonusNameAllPets)"}));
    EXPECT_EQ(lines.back().textClass, GameTextClassPetBonus);

    lines = start;
    // Compares whole lines with the starting list, so even a leftover separator would fail.
    many.GetUIDisplayNextText(GameTextClassItemRelicBonus, lines, 1, 2);
    EXPECT_EQ(lines, start) << "no attribute changes: the header and names go too";
    lines = start;
    // Strength goes from 2 to 3 here, so the text stays, with the title and the value in their
    // next-level classes.
    any.GetUIDisplayNextText(GameTextClassItemRelicBonus, lines, 1, 2);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2].textClass, GameTextClassPetBonusNextTitle);
    EXPECT_EQ(lines.back().textClass, GameTextClassPetBonusNext);
}

} // namespace
} // namespace GAME
