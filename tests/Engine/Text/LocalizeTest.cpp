/*
 * Checks how Localize fills the format items in a tag's text from typed arguments, and the pieces
 * that do the parsing. An item such as %s0 has a kind letter and an argument index: s takes a tag
 * to look up, t literal text, d an integer, f a real, and a a list of gender variants. The fixture
 * adds the lines of kTableLines to a new manager, so no file is read, and its tests compare the
 * strings that Localize returns. The tests at the end drive InternalParam and ParamBank directly.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Text/LocalizationManager.h"
#include "Engine/Text/LocalizeInternalParam.h"
#include "Engine/Text/TextParser.h"

namespace GAME {
namespace {

// Texts that the cases below refer to by tag.
const char16_t* const kTableLines[] = {
    u"tagSword=Sword",
    u"tagBlade=[fs] blade",
    u"tagHelm=[ms]helm",
    u"tagBoots=[np]  boots",
    u"tagArticle=[ms]le [fs]la  [mp]les",
    u"tagLower=sword",
    u"tagAccent=\u00E9p\u00E9e",
    u"tagCount=%s0 has %d1 items",
    u"tagSigned=%+d0",
    u"tagReal=%f0",
    u"tagRealFlags=%+.2f0",
    u"tagRealZero=%.0f0",
    u"tagSwap=%s1 before %s0",
    u"tagAgree=%0a1 %s0",
    u"tagAgreeCapital=%0A1 %s0",
    u"tagCapital=%S0!",
    u"tagBadDependency=%5a0",
    u"tagAround=Take ( %s0 ) now",
    u"tagPlain=a  b()c  d",
    u"tagSkip=%d1",
    u"tagText=<%t0>",
    u"tagTextAgree=%1a0 %t1",
    u"tagMalformed=%+s0 %d1",
    u"tagPercent=50% of %d0",
    u"tagDoublePercent=%%d0",
    u"tagDuplicate=%d0 %d0",
    u"tagSpaceIndex=%d 1|",
    u"tagLiteral=%s0 and %d1",
    u"tagKinds=%d0 %s1 %f2 %t3",
    u"tagHugeIndex=%d40 %d0",
    u"tagOverflowIndex=[%d99999999999]",
    u"tagArticleOnly=%0a0",
    u"tagDependsOnInt=%1a0 %d1",
    u"tagAgreeWithCapital=%0a1 %S0",
    u"tagNoIndex=<%s>",
    u"tagPointOnly=%.f0",
    u"tagRealSigned=%+f0",
    u"tagAdjacent=%d0%d1%",
    u"tagTooFew=%d1 %d0 %d0 %d0",
    u"tagNegativeIndex=%d0 %d-1",
};

class LocalizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LocalizationManager::Destroy();
        manager = LocalizationManager::Instance();
        for (const char16_t* line : kTableLines)
            manager->AddTagToMap(std::u16string(line), "test", false);
    }

    void TearDown() override { LocalizationManager::Destroy(); }

    LocalizationManager* manager = nullptr;
};

// In tagCount the narrow string tagSword is looked up and gives Sword, and 5 goes in at %d1. The
// plus flag differs by kind: integers show it only above zero, while a real zero prints as +0.000.
// Reals get three decimals unless the item gives a precision.
TEST_F(LocalizeTest, FillsParametersFromTypedArguments)
{
    const struct
    {
        const char* name;
        std::u16string expected;
        // A string of its own: the calls in the rows run while the table is built, before the
        // first comparison.
        std::u16string actual;
    } cases[] = {
        {"tag and integer", u"Sword has 5 items", manager->Localize("tagCount", "tagSword", 5)},
        {"plus above zero", u"+3", manager->Localize("tagSigned", 3)},
        {"plus at zero", u"0", manager->Localize("tagSigned", 0)},
        {"plus below zero", u"-2", manager->Localize("tagSigned", -2)},
        {"default precision", u"1.000", manager->Localize("tagReal", 1.0)},
        {"float narrowed", u"0.100", manager->Localize("tagReal", 0.1f)},
        {"sign and precision", u"+2.50", manager->Localize("tagRealFlags", 2.5)},
        {"sign on negative", u"-2.50", manager->Localize("tagRealFlags", -2.5)},
        {"precision zero", u"3", manager->Localize("tagRealZero", 2.75)},
        {"reordered", u"Sword before helm", manager->Localize("tagSwap", "tagHelm", "tagSword")},
        {"capital", u"Sword!", manager->Localize("tagCapital", "tagLower")},
        {"capital leaves non-ascii", u"\u00E9p\u00E9e!", manager->Localize("tagCapital", "tagAccent")},
        {"literal text", u"<Zo\u00EB \u0416>", manager->Localize("tagText", u"Zo\u00EB \u0416")},
        {"literal u16string", u"<x>", manager->Localize("tagText", std::u16string(u"x"))},
        {"unreferenced argument skipped", u"8", manager->Localize("tagSkip", 7, 8)},
        {"missing tag argument", u"Tag not found: tagNope has 1 items", manager->Localize("tagCount", "tagNope", 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.name;
}

// In %0a1 the 0 names the governing argument and the 1 the variant list. tagBlade starts with
// [fs], so the list [ms]le [fs]la [mp]les gives la. A gender the list lacks, such as [np], returns
// the list with a message after it; an index with no parameter able to govern puts a message
// before it.
TEST_F(LocalizeTest, GenderVariantsAgreeWithTheirGoverningParameter)
{
    const struct
    {
        const char* name;
        std::u16string expected;
        std::u16string actual;
    } cases[] = {
        {"feminine singular", u"la blade", manager->Localize("tagAgree", "tagBlade", "tagArticle")},
        {"masculine singular", u"le helm", manager->Localize("tagAgree", "tagHelm", "tagArticle")},
        {"capital variant", u"La blade", manager->Localize("tagAgreeCapital", "tagBlade", "tagArticle")},
        {"no gender counts as masculine singular", u"le Sword",
         manager->Localize("tagAgree", "tagSword", "tagArticle")},
        {"text parameter governs as masculine singular", u"le x",
         manager->Localize("tagTextAgree", "tagArticle", u"x")},
        {"variant missing", u"[ms]le [fs]la [mp]les - Gender not found. boots",
         manager->Localize("tagAgree", "tagBoots", "tagArticle")},
        {"dependency names no parameter", u"Invalid Dependency..[ms]le [fs]la [mp]les",
         manager->Localize("tagBadDependency", "tagArticle")},
        {"a variant list governs nothing", u"Invalid Dependency..[ms]le [fs]la [mp]les",
         manager->Localize("tagArticleOnly", "tagArticle")},
        {"variant text without a tag is kept", u"Sword", manager->Localize("tagArticleOnly", "tagSword")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.name;

    // GetInternalParam answers for the latest call, so the wanted call is made once more.
    manager->Localize("tagAgree", "tagBlade", "tagArticle");
    const InternalParam* governing = manager->GetInternalParam(0);
    ASSERT_NE(nullptr, governing);
    EXPECT_EQ(InternalParam::FeminineSingular, governing->GetGender());
    EXPECT_EQ(u"blade", governing->Format());
    EXPECT_EQ(nullptr, manager->GetInternalParam(1)) << "gender parameters take no argument slot";
}

TEST_F(LocalizeTest, ParameterFormsAndVariantSelection)
{
    // Puts an unknown tag first, uneven blanks around le, and no bracket after la, so the last
    // variant ends with the string.
    manager->AddTagToMap(std::u16string(u"tagOdd=[xx]zz [ms]  le   [fs]la"), "test", false);
    // The highest index bounds the number of replaced items: in tagTooFew it is 1, so two are
    // filled, %d1 with 8 and the first %d0 with 7, and the others stay as written. An integer
    // cannot govern a variant, but a capital string can.
    const struct
    {
        const char* name;
        std::u16string expected;
        std::u16string actual;
    } cases[] = {
        {"an integer parameter governs nothing", u"Invalid Dependency..[ms]le [fs]la [mp]les 5",
         manager->Localize("tagDependsOnInt", "tagArticle", 5)},
        {"a capital string governs", u"la Blade", manager->Localize("tagAgreeWithCapital", "tagBlade", "tagArticle")},
        {"an absent governing tag counts as masculine singular", u"le ",
         manager->Localize("tagAgree", nullptr, "tagArticle")},
        {"unknown tag passed over, spaces trimmed", u"le helm", manager->Localize("tagAgree", "tagHelm", "tagOdd")},
        {"last variant runs to the end", u"la blade", manager->Localize("tagAgree", "tagBlade", "tagOdd")},
        {"capital of a gendered text", u"Blade!", manager->Localize("tagCapital", "tagBlade")},
        {"no digits is index 0", u"<Sword>", manager->Localize("tagNoIndex", "tagSword")},
        {"point without digits is precision 0", u"3", manager->Localize("tagPointOnly", 2.75)},
        {"plus on zero real", u"+0.000", manager->Localize("tagRealSigned", 0.0)},
        {"plus on negative real", u"-0.500", manager->Localize("tagRealSigned", -0.5)},
        {"adjacent and trailing percent", u"78%", manager->Localize("tagAdjacent", 7, 8)},
        {"only the first M + 1 parameters are replaced", u"8 7 %d0 %d0",
         manager->Localize("tagTooFew", 7, 8)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.name;
}

TEST_F(LocalizeTest, CleansTheResultAndLeavesNonFormatItemsAsWritten)
{
    // A malformed item, such as a plus on a string, ends the search, so %d1 after it stays too,
    // whereas a percent sign without a kind is passed over. In tagSpaceIndex the index 1 is read
    // across the blank, but only digits directly after the letter are consumed, which leaves the
    // blank and the 1 in the result.
    const struct
    {
        const char* name;
        std::u16string expected;
        std::u16string actual;
    } cases[] = {
        {"empty tag argument", u"Take ( ) now", manager->Localize("tagAround", "")},
        {"null tag argument", u"Take ( ) now", manager->Localize("tagAround", nullptr)},
        {"no parameters", u"a bc d", manager->Localize("tagPlain")},
        {"malformed ends the search", u"%+s0 %d1", manager->Localize("tagMalformed", "tagSword", 4)},
        {"percent without a kind", u"50% of 7", manager->Localize("tagPercent", 7)},
        {"doubled percent is no escape", u"%7", manager->Localize("tagDoublePercent", 7)},
        {"second use of an index stays", u"7 %d0", manager->Localize("tagDuplicate", 7)},
        {"white space before the index", u"9 1|", manager->Localize("tagSpaceIndex", 0, 9)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.name;

    // Clean-up runs after the arguments are in: the empty tag leaves () behind, which is removed.
    // Brackets with a blank between them stay, as in tagAround.
    manager->AddTagToMap(std::u16string(u"tagParens=(%s0)x"), "test", false);
    EXPECT_EQ(u"x", std::u16string(manager->Localize("tagParens", "")));
    // Removing the inner pair makes a new empty pair, which has to go as well.
    manager->AddTagToMap(std::u16string(u"tagNested=a(())b"), "test", false);
    EXPECT_EQ(u"ab", std::u16string(manager->Localize("tagNested")));
}

// A table text may name arguments that were not passed, or of another kind: such a
// parameter keeps its initial value and nothing else is read.
TEST_F(LocalizeTest, ArgumentsMissingOrOfAnotherKindLeaveInitialValues)
{
    // Index and kind both have to match, and numbers are not converted: in tagKinds the integer 7
    // meets %f2 and gives 0.000. The empty %s1 leaves two blanks in a row, which are joined to
    // one. An index of 40 or one that overflows is still consumed, so its digits do not show.
    const struct
    {
        const char* name;
        std::u16string expected;
        std::u16string actual;
    } cases[] = {
        {"second argument not passed", u"Sword and 0", manager->Localize("tagLiteral", "tagSword")},
        {"no arguments at all", u"0 0.000 ", manager->Localize("tagKinds")},
        {"every kind mismatched", u"0 0.000 ", manager->Localize("tagKinds", "tagSword", 5, 7, 1.5)},
        {"integer for a real", u"0.000", manager->Localize("tagReal", 5)},
        {"real for an integer", u"0", manager->Localize("tagSigned", 2.0)},
        {"narrow tag for a text", u"<>", manager->Localize("tagText", "tagSword")},
        {"text for a tag", u"Take ( ) now", manager->Localize("tagAround", u"Sword")},
        {"index beyond the slots", u"0 7", manager->Localize("tagHugeIndex", 7)},
        {"index that overflows", u"[0]", manager->Localize("tagOverflowIndex", 7)},
        {"negative index takes nothing", u"7 %d-1", manager->Localize("tagNegativeIndex", 7, 8)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.name;

    manager->Localize("tagText", 5);
    EXPECT_EQ(nullptr, manager->GetInternalParam(0)) << "a refused argument fills no argument slot";
    manager->Localize("tagText", u"x");
    EXPECT_NE(nullptr, manager->GetInternalParam(0));
    EXPECT_EQ(nullptr, manager->GetInternalParam(40));
}

// More format items than the slots and banks hold: the first 32 are replaced, the rest stay.
TEST_F(LocalizeTest, FormatItemsBeyondTheSlotsStayAsWritten)
{
    std::u16string line = u"tagMany=";
    std::u16string expected;
    for (int i = 0; i < 40; ++i)
    {
        std::string item = "%d" + std::to_string(i) + " ";
        line += std::u16string(item.begin(), item.end());
        // Ten times the index, so a value is not mistaken for its index. Item 31 becomes 310,
        // while %d32 is the first to stay.
        std::string shown = i < 32 ? std::to_string(i * 10) + " " : item;
        expected += std::u16string(shown.begin(), shown.end());
    }
    manager->AddTagToMap(line, "test", false);

    // The arguments are built in a loop, so they go in as a list of pointer and length; the vector
    // has to stay alive until the call returns.
    std::vector<LocalizeArgument> arguments;
    for (int i = 0; i < 40; ++i)
        arguments.emplace_back(i * 10);
    std::u16string result =
        manager->Localize("tagMany", LocalizeArgumentList(arguments.data(), static_cast<unsigned>(arguments.size())));
    EXPECT_EQ(expected, result);

    // The same kind 40 times with one index: only one parameter takes the argument.
    std::u16string same = u"tagRepeat=";
    for (int i = 0; i < 40; ++i)
        same += u"%s0";
    manager->AddTagToMap(same, "test", false);
    std::u16string repeated = manager->Localize("tagRepeat", "tagSword");
    // A reverse search limited to position 0 tests for a prefix. With 0 as the highest index one
    // item is filled, giving Sword followed by %s0.
    EXPECT_EQ(0u, repeated.rfind(u"Sword", 0));
    EXPECT_NE(std::u16string::npos, repeated.find(u"%s0"));
}

TEST_F(LocalizeTest, ResultsDoNotLeakIntoTheNextCall)
{
    EXPECT_EQ(u"Sword has 5 items", std::u16string(manager->Localize("tagCount", "tagSword", 5)));
    // %d1 has no argument here. A parameter kept from the call above would print 5 in place of its
    // initial 0.
    EXPECT_EQ(u"Sword and 0", std::u16string(manager->Localize("tagLiteral", "tagSword")));
    EXPECT_EQ(u"0", std::u16string(manager->Localize("tagSigned")));
    EXPECT_EQ(u"1.000", std::u16string(manager->Localize("tagReal", 1.0)));
    EXPECT_EQ(u"0.000", std::u16string(manager->Localize("tagReal")));
}

// Blanks and a sign are accepted for the value but do not move the position: from 1 in "x 7" the
// value is 7 and the position stays 1. Too large a number is held at 2147483647 with its eleven
// digits consumed. Without digits the value is 0.
TEST(InternalParamTest, ReadIntActsLikeWideAtoiButMovesOnlyOverDigits)
{
    const struct
    {
        std::u16string text;
        unsigned start;
        int value;
        unsigned end;
    } cases[] = {
        {u"12ab", 0, 12, 2}, {u"x 7", 1, 7, 1},   {u"-3", 0, -3, 0},
        {u"q", 0, 0, 0},     {u"d5", 1, 5, 2},    {u"99999999999", 0, 2147483647, 11},
        {u"", 0, 0, 0},      {u"+4", 0, 4, 0},
    };
    for (const auto& c : cases)
    {
        unsigned position = c.start;
        EXPECT_EQ(c.value, InternalParam::ReadInt(c.text, position)) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(c.end, position) << std::string(c.text.begin(), c.text.end());
    }
}

// An unknown pair such as [xx] gives -1 but still reports the end, so a caller can step over it.
// Text that does not open with a bracket leaves the end alone.
TEST(InternalParamTest, StringToGenderReadsTheLeadingTag)
{
    const struct
    {
        std::u16string text;
        int gender;
        // One past the first closing bracket, so [f]s] gives 3. Without a closing bracket it is 0,
        // though [fs is still recognised.
        unsigned end; // 99: left untouched
    } cases[] = {
        {u"[ms]x", 0, 4},  {u"[mp]", 1, 4},    {u"[fs] y", 2, 4}, {u"[fp]", 3, 4},
        {u"[ns]", 4, 4},   {u"[np]", 5, 4},    {u"[xx]z", -1, 4}, {u"[fs", 2, 0},
        {u"x[ms]", -1, 99}, {u"", -1, 99},     {u"[f]s]", -1, 3},
    };
    for (const auto& c : cases)
    {
        unsigned end = 99;
        EXPECT_EQ(c.gender, InternalParam::StringToGender(c.text, end)) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(c.end, end) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(ParamBankTest, HandsOutThirtyTwoFreshParametersThenNone)
{
    ParamBank bank(u'd', nullptr);
    std::u16string text = u"%+d";
    InternalParam* first = bank.GetNext();
    ASSERT_NE(nullptr, first);
    ASSERT_TRUE(first->Parse(text, 1));
    first->Set(4);
    EXPECT_EQ(u"+4", first->Format());
    // Starts at 1 because first has already taken one of the kSize parameters.
    for (unsigned i = 1; i < ParamBank::kSize; ++i)
        ASSERT_NE(nullptr, bank.GetNext());
    EXPECT_EQ(nullptr, bank.GetNext());

    // Clear makes the bank hand out the same objects again, so first and again are one parameter,
    // and a pointer from before the call no longer has its old value behind it.
    bank.Clear();
    InternalParam* again = bank.GetNext();
    EXPECT_EQ(first, again);
    EXPECT_EQ(u"0", again->Format()) << "a reused parameter starts from its initial values";
    EXPECT_EQ(0u, again->GetStartPos());
    EXPECT_EQ(nullptr, ParamBank::CreateParam(u'x', nullptr));
}

} // namespace
} // namespace GAME
