/*
 * Checks how the rollover texts turn localized tags and numbers into the lines, style and width
 * mode of a rollover request. Nothing is drawn: a test sets a text's tags and values, calls
 * FillRollover and reads the request back. The fixture writes its records before the engine starts
 * and adds the format tags afterwards. Texts that need a wrapping sample or a key name must be
 * given the in-game UI first.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Text/LocalizationManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Widgets/InGame/UIRollover.h"
#include "Main/Widgets/InGame/UIRolloverText.h"
#include "TextTestFixture.h"

namespace GAME {
namespace {

// Ties the two records together: the text record names this style, and its minimum of 10 decides
// where samples are cut.
const char* const kWrapping = "Records/Test/WrappingRollover.dbr";

class RolloverTextTest : public TextTestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TextTestFixture::SetUp());
        records.Record(kWrapping, {{"minCharsBeforeWrapping", int32_t(10)}});
        records.Record("Records/Test/ValueText.dbr",
                       {Text("rolloverStyle", kWrapping), Text("Line1FormatTag", "tagFormat"),
                        Text("Line1FormatTag2", "tagFormat2"), Text("Line1Tag", "tagHealth"),
                        Text("Line1Style", kStyle16), Text("Line2Tag", "tagHealthText"), Text("Line2Style", kStyle8)});
        ASSERT_NO_FATAL_FAILURE(Start());
        // The digit after a placeholder's letter counts arguments across types: in tagKey the
        // string is argument 0 and the key's name argument 1.
        for (const char16_t* line : {u"SimpleStringFormat=%s0", u"tagFormat=%s0: %d1 of %d2", u"tagFormat2=%s0: %d1",
                                     u"tagHealth=Health", u"tagHealthText=Keeps you standing when struck",
                                     u"tagShort=Brief", u"tagTriple=%d0/%d1/%d2", u"tagGrouped=%t0 of %t1",
                                     u"tagKey=%s0 [%t1]", u"tagReal=%s0 %f1"})
            LocalizationManager::Instance()->AddTagToMap(std::u16string(line), "test", false);
    }

    static std::vector<std::u16string> Texts(const UIRolloverRequest& request)
    {
        std::vector<std::u16string> texts;
        for (const GameTextString& line : request.lines)
            texts.push_back(line.text);
        return texts;
    }

    InGameUI ui{nullptr};
};

TEST_F(RolloverTextTest, TheSampleIsCutAtTheSpaceNearestTheMinimum)
{
    struct Case
    {
        const char16_t* text;
        bool made;
        // Two characters longer than the index of the chosen space: 7 gives 9, 15 gives 17, 10
        // gives 12. With no space to choose, the text's length 11 gives 13, so that expected
        // string needs an explicit length to hold its null characters.
        std::u16string sample;
    };
    const Case cases[] = {
        // Spaces at 7 and 15: 3 back is nearer than 5 on, cut after index 8.
        {u"abcdefg abcdefg abcd", true, u"abcdefg a"},
        // Spaces at 5 and 15: equally near, the later one wins, cut after 16.
        {u"abcde abcdefghi abcd", true, u"abcde abcdefghi a"},
        // A space at the minimum itself.
        {u"abcdefghij klm", true, u"abcdefghij k"},
        // No space after: the text's end, filled up past it.
        {u"abcdefghijk", true, std::u16string(u"abcdefghijk\0\0", 13)},
        // Ten characters or fewer are no sample.
        {u"abcdefghij", false, u""},
    };
    UIRolloverText2 text;
    text.LoadFromRecord("Records/Test/ValueText.dbr");
    text.SetInGameUI(&ui);
    for (const Case& c : cases)
    {
        std::u16string sample;
        EXPECT_EQ(text.MakeSampleText(c.text, sample), c.made) << std::string(c.text, c.text + 3);
        // A refused text must also leave the output empty, so each case starts with a new string.
        EXPECT_EQ(sample, c.sample);
    }

    // Without an in-game UI, or a style without a minimum, no sample.
    std::u16string sample;
    // The same text as the first case, so the refusal comes from the missing UI here and from the
    // style below.
    UIRolloverText2 alone;
    alone.LoadFromRecord("Records/Test/ValueText.dbr");
    EXPECT_FALSE(alone.MakeSampleText(u"abcdefg abcdefg abcd", sample));
    alone.SetInGameUI(&ui);
    alone.rolloverStyle = "Records/Test/NoSuchStyle.dbr";
    EXPECT_FALSE(alone.MakeSampleText(u"abcdefg abcdefg abcd", sample));
}

// FillRollover picks Line1FormatTag when secondValue is not zero and Line1FormatTag2 when it is.
// The choice is made on the uncut float: 0.5 still selects the two-value format, although it is
// then printed as 0.
TEST_F(RolloverTextTest, ValuePairsFallBackToTheSecondFormatWithoutASecondValue)
{
    struct Case
    {
        float value, second;
        const char16_t* line;
    };
    const Case cases[] = {
        {12.7f, 0.0f, u"Health: 12"},
        {12.7f, 0.5f, u"Health: 12 of 0"},
        {-3.9f, 40.2f, u"Health: -3 of 40"},
    };
    for (const Case& c : cases)
    {
        UIValuePairRolloverText text;
        text.LoadFromRecord("Records/Test/ValueText.dbr");
        text.value = c.value;
        text.secondValue = c.second;
        UIRolloverRequest request;
        text.FillRollover(request);
        ASSERT_EQ(request.lines.size(), 2u);
        EXPECT_EQ(request.lines[0].text, c.line);
        EXPECT_EQ(request.lines[0].styleName, kStyle16);
        EXPECT_FALSE(request.lines[0].flag);
        EXPECT_EQ(request.styleRecord, kWrapping);
    }
}

TEST_F(RolloverTextTest, NumbersAreGroupedByThousands)
{
    struct Case
    {
        int value;
        const char16_t* text;
    };
    // Groups start at 1000, and a minus sign takes no part in the count. INT_MIN is a case of its
    // own because its magnitude does not fit in an int, so negating it as one would overflow.
    const Case cases[] = {{0, u"0"},         {999, u"999"},         {1000, u"1,000"},
                          {1234567, u"1,234,567"}, {-1234, u"-1,234"}, {INT_MAX, u"2,147,483,647"},
                          {INT_MIN, u"-2,147,483,648"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatGroupedNumber(c.value), c.text);

    UIGroupedNumberRolloverText text;
    text.Line1FormatTag = "tagGrouped";
    text.Line1FormatTag2 = "tagTriple";
    // Cut, not rounded; a parameter without an argument stays 0.
    text.value1 = 1234567.8f;
    text.value2 = 2500.0f;
    UIRolloverRequest request;
    text.FillRollover(request);
    // The second fill appends to the same request, so its line follows the first. The %d places of
    // its format receive the same numbers without separators.
    text.useSecondFormat = true;
    text.FillRollover(request);
    EXPECT_EQ(Texts(request), (std::vector<std::u16string>{u"1,234,567 of 2,500", u"1234567/2500/0"}));
}

TEST_F(RolloverTextTest, SecondLinesWrapAtTheSampleOfTheirStyle)
{
    UIValueRolloverText text;
    text.LoadFromRecord("Records/Test/ValueText.dbr");
    text.SetInGameUI(&ui);
    // The loaded tagFormat has a place for a second number, which this text is not given, so the
    // one-number format replaces it.
    text.Line1FormatTag = "tagFormat2";
    text.value = 30.0f;
    UIRolloverRequest request;
    text.FillRollover(request);
    EXPECT_EQ(Texts(request), (std::vector<std::u16string>{u"Health: 30", u"Keeps you standing when struck"}));
    // Spaces at 5 and 9 around the minimum 10, and 17: cut after index 10.
    EXPECT_EQ(request.sampleText, u"Keeps you s");
    EXPECT_EQ(request.sampleStyle, kStyle8);
    EXPECT_EQ(request.widthMode, UIRolloverRequest::WidthSample);
    EXPECT_TRUE(request.lines[1].flag);

    // A second line too short for a sample wraps only when an earlier text
    // asked for the sample width.
    text.Line2Tag = "tagShort";
    UIRolloverRequest fixed;
    text.FillRollover(fixed);
    EXPECT_EQ(fixed.widthMode, UIRolloverRequest::WidthWidestLine);
    EXPECT_FALSE(fixed.lines[1].flag);
    UIRolloverRequest sampled;
    sampled.widthMode = UIRolloverRequest::WidthSample;
    text.FillRollover(sampled);
    EXPECT_TRUE(sampled.lines[1].flag);
}

TEST_F(RolloverTextTest, TheSecondTextKindNeedsAFirstFormatAndASecondTag)
{
    UIRolloverText2 text;
    text.LoadFromRecord("Records/Test/ValueText.dbr");
    text.Line1FormatTag = "SimpleStringFormat";
    UIRolloverRequest request;
    text.FillRollover(request);
    EXPECT_EQ(Texts(request), (std::vector<std::u16string>{u"Health", u"Keeps you standing when struck"}));

    text.Line2Tag.clear();
    UIRolloverRequest firstOnly;
    text.FillRollover(firstOnly);
    EXPECT_EQ(Texts(firstOnly), (std::vector<std::u16string>{u"Health"}));

    text.Line1FormatTag.clear();
    UIRolloverRequest none;
    // A marker to show that an empty first format ends the fill before the style is set; the
    // text's own style, kWrapping, would otherwise replace it.
    none.styleRecord = "kept";
    text.FillRollover(none);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(none.styleRecord, "kept");

    // The first kind always sets its style, empty or not.
    UIRolloverText plain;
    plain.Line1FormatTag = "SimpleStringFormat";
    plain.Line1Tag = "tagHealth";
    UIRolloverRequest styled;
    plain.FillRollover(styled);
    EXPECT_EQ(styled.styleRecord, "");
    EXPECT_EQ(Texts(styled), (std::vector<std::u16string>{u"Health"}));
}

TEST_F(RolloverTextTest, HotkeysNameTheKeyBoundToTheirAction)
{
    // The text knows only its action, so the key must be bound before the fill looks it up. Action
    // 7 leads to key 30, whose name A fills %t1.
    ASSERT_TRUE(ui.GetKeyBindings().Bind(30, 7, 0));
    UIHotkeyRolloverText text;
    text.LoadFromRecord("Records/Test/ValueText.dbr");
    text.Line1FormatTag = "tagKey";
    text.SetInGameUI(&ui);
    text.SetAction(7);
    UIRolloverRequest request;
    text.FillRollover(request);
    ASSERT_FALSE(request.lines.empty());
    EXPECT_EQ(request.lines[0].text, u"Health [A]");

    struct Case
    {
        int key;
        const char16_t* name;
    };
    // The last three have no name: 0, -1 and 148, one past the highest key named here, give an
    // empty string.
    const Case cases[] = {{1, u"Esc"}, {57, u"Space"}, {59, u"F1"}, {88, u"F12"}, {121, u"Up"},
                          {129, u"Delete"}, {147, u"Middle Mouse"}, {0, u""}, {148, u""}, {-1, u""}};
    for (const Case& c : cases)
        EXPECT_EQ(GetKeyDisplayName(c.key), c.name) << c.key;
}

TEST_F(RolloverTextTest, NumbersAreCutTowardsZero)
{
    UINumberTripleRolloverText triple;
    triple.Line1FormatTag = "tagTriple";
    triple.value1 = 1.9f;
    triple.value2 = -1.9f;
    triple.value3 = 7.0f;
    UINumberPairRolloverText pair;
    // The pair fills two of the three places, so the last one prints 0.
    pair.Line1FormatTag = "tagTriple";
    pair.value1 = 99.99f;
    pair.value2 = 0.5f;
    UIRealValueRolloverText real;
    real.Line1FormatTag = "tagReal";
    real.Line1Tag = "tagHealth";
    real.value = 2.5f;
    UIRolloverRequest request;
    triple.FillRollover(request);
    pair.FillRollover(request);
    real.FillRollover(request);
    // Three texts make four lines: the triple and the pair add one each, the real value text two,
    // though its Line2Tag is not set here.
    ASSERT_EQ(request.lines.size(), 4u);
    EXPECT_EQ(request.lines[0].text, u"1/-1/7");
    EXPECT_EQ(request.lines[1].text, u"99/0/0");
    // Searched for rather than compared, which leaves open how many decimals follow 2.5.
    EXPECT_NE(request.lines[2].text.find(u"Health 2.5"), std::u16string::npos);
}

} // namespace
} // namespace GAME
