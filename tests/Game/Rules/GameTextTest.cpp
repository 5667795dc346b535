/*
 * Checks how text classes get their style and indent from the game record, and how lines of text
 * become measured strings. The record names a style under the class's name and an indent under
 * that name with "Indent" added; either may be absent. GameTextLineToString looks up both for the
 * class of a line, measures the text in the style's font and appends the result to the caller's
 * list.
 */
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/StyleManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameText.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/GameRecordWriter.h"
#include "Support/NullGraphics.h"

namespace GAME {

TEST(GameTextTest, TheRecordGivesEveryClassAStyleAndAnIndent)
{
    GameRecordWriter records;
    records.Record(GameEngine::kRecordPath, {{"Default", std::string("Styles/Plain.dbr")},
                                             {"SkillName", std::string("Styles/Skill.dbr")},
                                             {"SkillRequirementsIndent", 12},
                                             {"PetBonusNext", std::string("Styles/Pet.dbr")},
                                             {"PetBonusNextIndent", 3}});
    ASSERT_TRUE(records.Mount());
    GameEngine rules;
    struct Case
    {
        GameTextClass textClass;
        const char* style;
        float indent;
    };
    // Style and indent are looked up independently: SkillName has only a style and gets indent 0,
    // SkillRequirements has only an indent and gets an empty style name. A value without a class
    // of its own, 58, reads like a class the record doesn't mention.
    const Case cases[] = {
        {GameTextClassDefault, "Styles/Plain.dbr", 0.0f},
        {GameTextClassSkillName, "Styles/Skill.dbr", 0.0f},
        {GameTextClassSkillRequirements, "", 12.0f},
        {GameTextClassPetBonusNext, "Styles/Pet.dbr", 3.0f},
        {GameTextClassItemBanner, "", 0.0f},
        {static_cast<GameTextClass>(58), "", 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules.GetGameTextStyleName(c.textClass), c.style) << c.textClass;
        EXPECT_EQ(rules.GetGameTextStyleIndent(c.textClass), c.indent) << c.textClass;
    }
}

TEST(GameTextTest, LinesBecomeMeasuredStringsInTheirClassesStyles)
{
    GameRecordWriter records;
    records.Record(GameEngine::kRecordPath, {{"SkillName", std::string("Styles/TestSkillName.dbr")},
                                             {"ItemBonuses", std::string("Styles/TestBonus.dbr")},
                                             {"ItemBonusesIndent", 4},
                                             {"SkillDescription", std::string("Styles/TestRecorded.dbr")},
                                             {"SkillRequirements", std::string("Styles/NoSuchStyle.dbr")}});
    records.Record("Styles/TestRecorded.dbr", {{"fontSize", 20}});
    ASSERT_TRUE(records.Mount());
    GameEngine rules;
    // GameTextLineToString takes no rules object, so the one built from this record has to be the
    // current one during the call.
    ScopedGameEngine current(rules);
    NullGraphics graphics;
    // The characters used below are all in this font and are 7 wide, which the expected widths
    // count on.
    const GraphicsFont* font = graphics.MakeFont(u"abcdef", 7, 12);
    ASSERT_NE(font, nullptr);
    graphics.MakeStyle("Styles/TestSkillName.dbr", font, 12);
    graphics.MakeStyle("Styles/TestBonus.dbr", font, 12);

    std::list<GameTextString> out;
    // An entry already in the list shows that the call appends and does not replace.
    out.emplace_back("Styles/TestBonus.dbr", u"kept", false, 0);
    const std::vector<GameTextLine> lines = {
        {GameTextClassSkillName, u"abc", false},
        {GameTextClassItemBonuses, u"abcdef", true},
        {GameTextClassSkillRequirements, u"abc", false},
        {GameTextClassSkillDescription, u"", false},
    };
    GameTextLineToString(lines, out);
    ASSERT_EQ(out.size(), 5u);
    auto it = out.begin();
    EXPECT_EQ(it->text, u"kept");

    struct Expected
    {
        const char* style;
        const char16_t* text;
        int width, height, left;
        bool flag;
    };
    // Left margin is 6 plus the class's indent, and width is the characters plus both margins. For
    // the ItemBonuses line that is 6 + 4 = 10 on the left and 6 * 7 + 10 + 6 = 58 in all.
    const Expected expected[] = {
        // No "SkillNameIndent": the left margin is the bare 6.
        {"Styles/TestSkillName.dbr", u"abc", 3 * 7 + 6 + 6, 12, 6, false},
        {"Styles/TestBonus.dbr", u"abcdef", 6 * 7 + 10 + 6, 12, 10, true},
        // A style nobody knows measures nothing.
        {"Styles/NoSuchStyle.dbr", u"abc", 0, 0, 6, false},
        // Loaded from its record on first use: its size, and its font's width of nothing.
        {"Styles/TestRecorded.dbr", u"", 6 + 6, 20, 6, false},
    };
    for (const Expected& e : expected) {
        // Stepping before the checks skips the "kept" entry, so the first expected row meets the
        // second string.
        ++it;
        // The style name is kept as recorded even where no such style could be found.
        EXPECT_EQ(it->styleName, e.style);
        EXPECT_EQ(it->text, e.text);
        EXPECT_EQ(it->width, e.width) << e.style;
        EXPECT_EQ(it->height, e.height) << e.style;
        EXPECT_EQ(it->leftMargin, e.left) << e.style;
        EXPECT_EQ(it->rightMargin, 6);
        EXPECT_EQ(it->flag, e.flag);
    }

    GameTextLineToString({}, out);
    EXPECT_EQ(out.size(), 5u) << "no lines, nothing appended, nothing lost";
}

} // namespace GAME
