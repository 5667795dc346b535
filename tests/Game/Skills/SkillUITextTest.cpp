/*
 * Checks the text a Skill writes for the interface: its values at the current and next level, its
 * short summary, its heading and name, a pet's text, and the tooltip put together from them. A
 * test writes a skill record through Make, gets the skill created from it, sets a level where one
 * is needed, and lets a builder fill a vector of GameTextLine. Show then turns each line into
 * "style:text", so whole lists can be compared, order included. The localization here answers with
 * the tag and its arguments, so the expectations name tags and numbers instead of translated
 * sentences.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingLocalization.h"

namespace GAME {
namespace {

using Field = GameRecordWriter::Field;

// A line as "style:text", with " (flag)" when its flag is set.
std::string Show(const GameTextLine& line)
{
    // The text is copied one character at a time into a narrow string, which is enough because the
    // tags and numbers used here are plain ASCII.
    return std::to_string(line.textClass) + ":" + std::string(line.text.begin(), line.text.end()) +
           (line.flag ? " (flag)" : "");
}

// Keeps the order of the lines, so one EXPECT_EQ checks content, style, order and count together,
// and a failure prints readable strings.
std::vector<std::string> Show(const std::vector<GameTextLine>& lines)
{
    std::vector<std::string> shown;
    for (const GameTextLine& line : lines)
        shown.push_back(Show(line));
    return shown;
}

// Every skill made here shares the same name and description tags, which is why the headings below
// differ only in how the skill is used.
class SkillUITextTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // The pet record is written before Mount, the same order as in Make: record first, then
        // mount, then create the object from its path.
        records.Record("Records/Test/Pet.dbr", {{"Class", std::string("Character")}, {"characterLife", 10.0f}});
        Mount();
        MakeGameEngine();
    }

    // A skill of four levels named "tagName" and described by "tagDesc".
    Skill* Make(std::vector<Field> fields)
    {
        // The counter gives each skill its own record, Told0, then Told1 and so on, so a test that
        // makes several skills in a loop never rewrites the record of an earlier one.
        const std::string path = "Records/Skills/Told" + std::to_string(made++) + ".dbr";
        // The fixed fields are added to a by-value copy, so the caller's vector stays as it was.
        fields.push_back({"Class", std::string("Skill")});
        fields.push_back({"skillMaxLevel", 4});
        fields.push_back({"skillDisplayName", std::string("tagName")});
        fields.push_back({"skillBaseDescription", std::string("tagDesc")});
        records.Record(path, fields);
        // Mounted again on each call, because the record was only just written and the next line
        // creates an object from it.
        Mount();
        return ObjectManager::Get()->CreateObjectFromFile<Skill>(path);
    }
    // Values that each give a line, at levels 1 and 2.
    static std::vector<Field> Valued()
    {
        // The first entry of an array is for level 1 and the second for level 2. The weight is 3
        // at both and the projectile number is a single value, so neither changes between the
        // levels; the other five do.
        return {{"skillChanceWeight", std::vector<int32_t>{3, 3}},
                {"lifeMonitorPercent", std::vector<float>{20.0f, 30.0f}},
                {"onHitActivationChance", std::vector<float>{10.0f, 15.0f}},
                {"skillChargeLevel", std::vector<int32_t>{2, 3}},
                {"skillProjectileNumber", 2},
                {"skillLifeBonus", std::vector<float>{5.0f, 9.0f}},
                {"petLimit", std::vector<int32_t>{2, 3}}};
    }

    // Pairs each tag with the kinds of argument it takes: d for a whole number, f for a number
    // shown with one decimal, s for text. With "fs", 10.0 and a name read as
    // "SkillPercentFormat(10.0,SkillActivationChance)"; with an empty string the tag stands alone.
    RecordingLocalization texts{{"SimpleStringFormat", "s"},
                                {"tagItemSkillShort", ""},
                                {"tagCurrentLevel", "d"},
                                {"tagNextLevel", "d"},
                                {"SkillChanceWeight", "d"},
                                {"LifeMonitorPercent", "f"},
                                {"SkillPercentFormat", "fs"},
                                {"SkillIntFormat", "ds"},
                                {"SkillNumProjectilesFormat", "d"},
                                {"SkillLifeBonus", "f"},
                                {"SkillManaBonus", "f"},
                                {"SkillPetLimit", "d"},
                                {"SkillPetDescriptionHeading", "s"},
                                {"tagSkillPetTimeToLive", "f"},
                                {"SkillEnhancement", "d"},
                                {"SkillBaseNamesFormat", "s"},
                                // Tags given as arguments read as their own names.
                                {"SkillActivationChance", ""},
                                {"SkillChargeMax", ""},
                                {"SkillChargeMaxMod", ""},
                                {"tagName", ""},
                                {"tagDesc", ""},
                                {"tagItemSkill", ""},
                                {"xtagAutoItemSkill", ""},
                                {"tagOnHit", ""}};
    // Number of skills made so far in this test, used only to build the next record path.
    int made = 0;
};

TEST_F(SkillUITextTest, TheCurrentAndNextLevelListTheirValuesInOrderAndTheUltimateLevelOnlyItsTitle)
{
    Skill* skill = Make(Valued());
    ASSERT_NE(skill, nullptr);
    skill->SetSkillLevel(1);
    std::vector<GameTextLine> now;
    skill->CreateUIParameterText(now);
    // Style 33 is the title and 34 a value of the current level. The seven fields of Valued give
    // one line each, after the title.
    EXPECT_EQ(Show(now), (std::vector<std::string>{
                             "33:tagCurrentLevel(1)", "34:SkillChanceWeight(3)", "34:LifeMonitorPercent(20.0)",
                             "34:SkillPercentFormat(10.0,SkillActivationChance)", "34:SkillIntFormat(2,SkillChargeMax)",
                             "34:SkillNumProjectilesFormat(2)", "34:SkillLifeBonus(5.0)", "34:SkillPetLimit(2)"}));
    std::vector<GameTextLine> next;
    skill->CreateUINextParameterText(next);
    // Style 35 marks the next level's values. The unchanged weight and projectile lines drop out,
    // leaving five of seven, and the charge line changes its tag from SkillChargeMax to
    // SkillChargeMaxMod.
    EXPECT_EQ(Show(next), (std::vector<std::string>{"33:tagNextLevel(2)", "35:LifeMonitorPercent(30.0)",
                                                    "35:SkillPercentFormat(15.0,SkillActivationChance)",
                                                    "35:SkillIntFormat(3,SkillChargeMaxMod)", "35:SkillLifeBonus(9.0)",
                                                    "35:SkillPetLimit(3)"}))
        << "only what changes, and the weight only when it differs";

    // Level 4 is the skillMaxLevel that Make writes. The title still counts on to 5, but no value
    // may follow it.
    skill->SetSkillLevel(4);
    std::vector<GameTextLine> beyond;
    skill->CreateUINextParameterText(beyond);
    EXPECT_EQ(Show(beyond), std::vector<std::string>{"33:tagNextLevel(5)"});
}

// At level 0 the values, both specialised texts and the summary's stores stay
// empty; the summary keeps its name line in the pet styles.
TEST_F(SkillUITextTest, AtLevelZeroNothingButTheSummarysNameIsWritten)
{
    std::vector<Field> fields = Valued();
    // Damage is added to the usual values so that the summary has something to write beyond the
    // seven lines of Valued.
    fields.push_back({"offensivePhysicalMin", std::vector<float>{5.0f, 6.0f}});
    fields.push_back({"offensivePhysicalMax", std::vector<float>{9.0f, 9.0f}});
    Skill* skill = Make(fields);
    ASSERT_NE(skill, nullptr);
    // No level has been set yet, so the test relies on a new skill being at level 0. All three
    // builders get the same vector, so one check for emptiness covers them.
    std::vector<GameTextLine> lines;
    skill->CreateUIParameterText(lines);
    skill->CreateUISpecializedText1(GameTextClassSkillStatsCurrent, lines);
    skill->CreateUISpecializedText2(GameTextClassSkillStatsCurrent, lines);
    EXPECT_TRUE(lines.empty());

    // The summary is asked for in an ordinary style but answers in the pet styles: the name in 38
    // or 39, the values in the matching pet value style.
    const struct
    {
        GameTextClass asked;
        const char* name;
        GameTextClass values;
    } styles[] = {{GameTextClassSkillStatsCurrent, "38:SimpleStringFormat(tagName)", GameTextClassPetSkillStatsCurrent},
                  {GameTextClassSkillStatsNext, "39:SimpleStringFormat(tagName)", GameTextClassPetSkillStatsNext}};
    for (const auto& style : styles) {
        // Set back explicitly, because the previous pass left the skill at level 1.
        skill->SetSkillLevel(0);
        std::vector<GameTextLine> summary;
        skill->CreateUIShortSummaryText(style.asked, summary);
        EXPECT_EQ(Show(summary), std::vector<std::string>{style.name});

        skill->SetSkillLevel(1);
        // Emptied so that the name line written at level 0 cannot be taken for the one expected at
        // level 1.
        summary.clear();
        skill->CreateUIShortSummaryText(style.asked, summary);
        // The name and the seven values of Valued make eight lines, so a ninth has to come from
        // the damage. The assertion also guards the index below.
        ASSERT_GT(summary.size(), 8u) << "the values and the damage store at level 1";
        EXPECT_EQ(Show(summary[0]), style.name);
        for (std::size_t i = 1; i < summary.size(); ++i)
            EXPECT_EQ(summary[i].textClass, style.values) << i;
    }
}

TEST_F(SkillUITextTest, OnlyTwoOrMoreProjectilesAreCounted)
{
    // The cases sit on both sides of the limit: 1 is still silent and 2 is the first count that is
    // told.
    const struct
    {
        int projectiles;
        bool counted;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        // The projectile number is the only value in the record, so the whole list can be compared
        // and an unexpected extra line would fail the test.
        Skill* skill = Make({{"skillProjectileNumber", c.projectiles}});
        ASSERT_NE(skill, nullptr);
        skill->SetSkillLevel(1);
        std::vector<GameTextLine> lines;
        skill->CreateUISpecializedText2(GameTextClassSkillStatsCurrent, lines);
        EXPECT_EQ(Show(lines), c.counted ? std::vector<std::string>{"34:SkillNumProjectilesFormat(" +
                                                                      std::to_string(c.projectiles) + ")"}
                                         : std::vector<std::string>{})
            << c.projectiles;
    }
}

TEST_F(SkillUITextTest, AnItemSkillsHeadingNamesHowItIsUsedAndItsValuesHaveNoTitle)
{
    // The tag is handed over by pointer, so the string is declared outside the loop and outlives
    // every skill that is given it.
    const std::string onHit = "tagOnHit";
    // A learned skill's heading has the name alone. An item skill adds how it is used: its own tag
    // if one was given, otherwise a general one for automatic or for ordinary item skills.
    const struct
    {
        const char* what;
        bool item;
        bool automatic;
        const std::string* tag;
        const char* heading;
    } cases[] = {
        {"learned", false, false, nullptr, "31:SimpleStringFormat(tagName)"},
        {"item", true, false, nullptr, "31:SimpleStringFormat(tagName)SimpleStringFormat(tagItemSkill)"},
        {"automatic with a tag", true, true, &onHit, "31:SimpleStringFormat(tagName)SimpleStringFormat(tagOnHit)"},
        {"automatic", true, true, nullptr, "31:SimpleStringFormat(tagName)SimpleStringFormat(xtagAutoItemSkill)"},
    };
    for (const auto& c : cases) {
        Skill* skill = Make({{"skillLifeBonus", std::vector<float>{5.0f}}});
        ASSERT_NE(skill, nullptr);
        // Automatic is tested first because those rows have item set as well; the other order
        // would never reach SetAsItemSkillAuto.
        if (c.automatic)
            skill->SetAsItemSkillAuto();
        else if (c.item)
            skill->SetAsItemSkill();
        skill->SetAutoActivationDisplayTag(c.tag);
        std::vector<GameTextLine> lines;
        skill->CreateUISkillHeading(lines);
        EXPECT_EQ(Show(lines), (std::vector<std::string>{c.heading, "32:SimpleStringFormat(tagDesc) (flag)"}))
            << c.what;
        // The short name does not tell the kinds of item skill apart: automatic or not, it ends in
        // tagItemSkillShort.
        const std::u16string name = skill->CreateUISkillName();
        EXPECT_EQ(std::string(name.begin(), name.end()),
                  c.item ? "SimpleStringFormat(tagName)tagItemSkillShort" : "SimpleStringFormat(tagName)")
            << c.what;
        // The heading and name were read before any level was set; the values need level 1, since
        // at level 0 the list stays empty.
        skill->SetSkillLevel(1);
        lines.clear();
        skill->CreateUIParameterText(lines);
        ASSERT_FALSE(lines.empty());
        // For an item skill the list opens directly with the value, because the "33" level title
        // is left out.
        EXPECT_EQ(Show(lines[0]), c.item ? "34:SkillLifeBonus(5.0)" : "33:tagCurrentLevel(1)") << c.what;
    }
}

// A pet's text begins with its time to live in seconds, when it has one.
TEST_F(SkillUITextTest, APetsTextGivesItsTimeToLiveInSeconds)
{
    // One skill has a time to live and the other has none, and both are asked about the same pet,
    // so the difference in text can only come from the skill.
    Skill* timed = Make({{"spawnObjectsTimeToLive", std::vector<float>{12.5f}}});
    Skill* lasting = Make({});
    Character* pet = ObjectManager::Get()->CreateObjectFromFile<Character>("Records/Test/Pet.dbr");
    ASSERT_TRUE(timed && lasting && pet);
    std::vector<GameTextLine> lines;
    timed->CreateUIPetText(*pet, 1, GameTextClassSkillStatsCurrent, lines);
    EXPECT_EQ(Show(lines), std::vector<std::string>{"34:tagSkillPetTimeToLive(12.5)"});
    lines.clear();
    lasting->CreateUIPetText(*pet, 1, GameTextClassSkillStatsCurrent, lines);
    EXPECT_TRUE(lines.empty());
}

// The tooltip is made of the skill's own builders.
TEST_F(SkillUITextTest, TheSkillTooltipIsBuiltFromTheSkillsOwnTexts)
{
    Skill* skill = Make(Valued());
    ASSERT_NE(skill, nullptr);
    skill->SetSkillLevel(1);
    std::vector<GameTextLine> lines;
    GameEngine::GenerateUISkillText(skill, lines, nullptr, false, false, 0);
    const std::vector<std::string> shown = Show(lines);
    // Stops the test before the fixed positions below are read from a list that is too short.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], "31:SimpleStringFormat(tagName)");
    EXPECT_EQ(shown[1], "32:SimpleStringFormat(tagDesc) (flag)");
    // Only the heading and description have fixed places. The rest is searched for, one title and
    // one value for each of the two levels, so other lines may stand between them.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "33:tagCurrentLevel(1)"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "34:SkillLifeBonus(5.0)"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "33:tagNextLevel(2)"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "35:SkillLifeBonus(9.0)"), shown.end());
}

} // namespace
} // namespace GAME
