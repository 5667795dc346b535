#include "Engine/Text/TextParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME {
namespace {

using Strings = std::vector<std::string>;

// Keeps the text alive beside the parser, which only points at it.
template <typename CharT>
struct OwnedParser
{
    OwnedParser(std::basic_string<CharT> source, const Strings& defined = {})
        : text(std::move(source)), parser(text.data(), static_cast<unsigned>(text.size()))
    {
        for (const std::string& symbol : defined)
            parser.AddDefinedSymbol(std::basic_string<CharT>(symbol.begin(), symbol.end()));
    }
    OwnedParser(const OwnedParser&) = delete;
    OwnedParser& operator=(const OwnedParser&) = delete;

    std::basic_string<CharT> text;
    BasicTextParser<CharT> parser;
};

// Every token up to the end of the text; the empty token that a directive ending the text
// produces is not one of them.
template <typename CharT>
std::vector<std::basic_string<CharT>> AllTokens(BasicTextParser<CharT>& parser)
{
    std::vector<std::basic_string<CharT>> tokens;
    while (!parser.IsAtEnd())
    {
        std::basic_string<CharT> token = parser.GetToken();
        if (token.empty() && parser.IsAtEnd())
            break;
        tokens.push_back(token);
    }
    return tokens;
}

template <typename CharT>
std::vector<std::basic_string<CharT>> AllLines(BasicTextParser<CharT>& parser)
{
    std::vector<std::basic_string<CharT>> lines;
    while (!parser.IsAtEnd())
        lines.push_back(parser.GetLine());
    return lines;
}

struct TokenCase
{
    const char* text;
    bool stripQuotes;
    Strings expected;
};

TEST(TextParserTest, CutsTokens)
{
    const TokenCase cases[] = {
        {"a = \"x y\" // comment", true, {"a", "=", "x y"}},
        {"a = \"x y\" // comment", false, {"a", "=", "\"x y\""}},
        {"foo-bar.baz_1", false, {"foo-bar.baz_1"}},
        {"foo+bar", false, {"foo", "+", "bar"}},
        {"{k=v;}", false, {"{", "k", "=", "v", ";", "}"}},
        {"say \"unterminated rest", true, {"say", "unterminated rest"}},
        {"say \"unterminated rest", false, {"say", "\"unterminated rest"}},
        {"\"\" x", true, {"", "x"}},
        {"\t\r\n\v\f a  \n", false, {"a"}},
        // Bytes from 0x80 on belong to words.
        {"\xC3\xA9t\xC3\xA9+x", false, {"\xC3\xA9t\xC3\xA9", "+", "x"}},
        {"/**/a/* x\n */b // c\n//d\n e", false, {"a", "b", "e"}},
        // The closing "*/" is looked for only after the opening four characters.
        {"/*/ still comment */x", false, {"x"}},
        {"a /* never closed", false, {"a"}},
        {"a /", false, {"a", "/"}},
        // A '#' that starts no directive is ordinary punctuation.
        {"# x #define y #", false, {"#", "x", "#", "define", "y", "#"}},
    };
    for (const TokenCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        OwnedParser<char> owned(c.text);
        auto& parser = owned.parser;
        parser.SetStripQuotes(c.stripQuotes);
        EXPECT_EQ(AllTokens(parser), c.expected);
        EXPECT_EQ(parser.GetToken(), "");
    }
}

TEST(TextParserTest, CountsLinesOfTokens)
{
    OwnedParser<char> owned("a\n/* x\n y */ b\n\"q\nr\" c\n\n");
    auto& parser = owned.parser;
    const struct
    {
        const char* token;
        unsigned tokenLine;
        unsigned lineAfter;
    } expected[] = {{"a", 1, 3}, {"b", 3, 4}, {"\"q\nr\"", 5, 5}, {"c", 5, 7}};
    for (const auto& e : expected)
    {
        EXPECT_EQ(parser.GetToken(), e.token);
        EXPECT_EQ(parser.GetTokenLine(), e.tokenLine) << e.token;
        // The parser rests on the next token, past the blank lines before it.
        EXPECT_EQ(parser.GetLineNumber(), e.lineAfter) << e.token;
    }
    EXPECT_TRUE(parser.IsAtEnd());
    EXPECT_EQ(parser.GetPosition(), parser.GetLength());
}

struct DirectiveCase
{
    const char* text;
    Strings defined;
    Strings expected;
    int depthAfter;
};

TEST(TextParserTest, EvaluatesConditionalSections)
{
    const char* ifElse = "#ifdef A\nx\n#else\ny\n#endif\nz";
    const char* nested = "#ifdef A\n#ifdef B\nx\n#else\ny\n#endif\nw\n#endif\nz";
    const DirectiveCase cases[] = {
        {ifElse, {"A"}, {"x", "z"}, 0},
        {ifElse, {}, {"y", "z"}, 0},
        {ifElse, {"a"}, {"y", "z"}, 0},
        {"#ifndef A\nx\n#endif\nz", {"A"}, {"z"}, 0},
        {"#ifndef A\nx\n#endif\nz", {}, {"x", "z"}, 0},
        {nested, {}, {"z"}, 0},
        {nested, {"A"}, {"y", "w", "z"}, 0},
        {nested, {"A", "B"}, {"x", "w", "z"}, 0},
        {nested, {"B"}, {"z"}, 0},
        // Lines beginning with '#' but no directive do not disturb a skip.
        {"#ifdef A\n# x\n#define B\n#elif\nx\n#endif\nz", {}, {"z"}, 0},
        // A taken branch keeps the depth where it was before the block, so a stray
        // "#endif" ends the text.
        {"#ifdef A\nx\n#else\ny\n#endif\n#endif\nz", {"A"}, {"x"}, 0},
        {"a\n#endif\nb", {}, {"a"}, 0},
        // A second "#else" of the same level ends the text.
        {"#ifdef A\nx\n#else\ny\n#else\nq\n#endif\nz", {"A"}, {"x"}, 1},
        // A word that begins with a directive counts as that directive.
        {"a #endiffy b", {}, {"a"}, 0},
        // Blocks left open.
        {"#ifdef A\nx", {"A"}, {"x"}, 1},
        {"#ifdef A\nx\n#else\ny", {}, {"y"}, 1},
        {"#ifdef A\nx", {}, {}, 0},
        // The symbol may be quoted; a '#' as the last character is ordinary.
        {"#ifdef \"A\"\nx\n#endif #", {"\"A\""}, {"x", "#"}, 0},
    };
    for (const DirectiveCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        OwnedParser<char> owned(c.text, c.defined);
        auto& parser = owned.parser;
        EXPECT_EQ(AllTokens(parser), c.expected);
        EXPECT_EQ(parser.GetConditionalDepth(), c.depthAfter);
    }
}

TEST(TextParserTest, SkippedSectionsCountTheirLines)
{
    OwnedParser<char> owned("#ifdef A\n1\n2\n#else\n3\n#endif\nx");
    auto& parser = owned.parser;
    EXPECT_EQ(parser.GetToken(), "3");
    EXPECT_EQ(parser.GetTokenLine(), 5u);
    EXPECT_EQ(parser.GetToken(), "x");
    EXPECT_EQ(parser.GetTokenLine(), 7u);
}

struct LineCase
{
    const char* text;
    Strings defined;
    Strings expected;
};

TEST(TextParserTest, ReadsLogicalLines)
{
    const LineCase cases[] = {
        {"  \n\n key = value // c\r\nnext", {}, {"key = value ", "next"}},
        {"a\r\r\nb\r", {}, {"a", "b"}},
        // A comment at the very end of the text adds nothing.
        {"a // comment", {}, {"a "}},
        {"a /* x */ b\nc", {}, {"a  b", "c"}},
        // A comment that spans lines ends the line.
        {"a /* x\n y */ b\nc", {}, {"a ", "b", "c"}},
        // Lines are cut before any tokenizing, so quotes do not protect "//".
        {"\"q // x\" y\nz", {}, {"\"q ", "z"}},
        {"x = 1\n#ifdef A\ny = 2\n#else\ny = 3\n#endif\nz = 4", {}, {"x = 1", "y = 3", "z = 4"}},
        {"x = 1\n#ifdef A\ny = 2\n#else\ny = 3\n#endif\nz = 4", {"A"}, {"x = 1", "y = 2", "z = 4"}},
        // A directive drops what the line gathered before it.
        {"abc #ifdef A\nskipped\n#endif\ndef", {}, {"def"}},
        {"\xC3\xA9 = \xC3\xA0", {}, {"\xC3\xA9 = \xC3\xA0"}},
        // A '#' or a '/' that starts nothing is an ordinary character of the line.
        {"a # b\n#define X 1\nc#d", {}, {"a # b", "#define X 1", "c#d"}},
        {"a/b / c/\nd/", {}, {"a/b / c/", "d/"}},
        // A longer word that begins with a directive counts as it: here the text ends.
        {"#\n#e\n#endifx\nnot read", {}, {"#", "#e", ""}},
        {"x = 1 #ifdef A\nhidden\n#endif\ny = 2", {"A"}, {"hidden", "y = 2"}},
    };
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        OwnedParser<char> owned(c.text, c.defined);
        EXPECT_EQ(AllLines(owned.parser), c.expected);
        // Reading into one reused string gives the same lines, whatever the one before held.
        OwnedParser<char> reused(c.text, c.defined);
        std::string line = "left over from before";
        Strings lines;
        while (!reused.parser.IsAtEnd())
        {
            reused.parser.GetLine(line);
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.expected);
        EXPECT_EQ(reused.parser.GetLineNumber(), owned.parser.GetLineNumber());
    }
}

TEST(TextParserTest, ParsesUtf16Text)
{
    const std::u16string text =
        u"\xFEFF_x\n#ifdef A\nhidden\n#else\nk = \"v w\" // c\n#endif\n\x00E9t\x00E9\x3000+\x4E2D";
    OwnedParser<char16_t> ownedTokens(text);
    auto& tokens = ownedTokens.parser;
    tokens.SetStripQuotes(true);
    const std::vector<std::u16string> expectedTokens = {
        u"\xFEFF_x", u"k", u"=", u"v w", u"\x00E9t\x00E9\x3000", u"+", u"\x4E2D"};
    EXPECT_EQ(AllTokens(tokens), expectedTokens);

    OwnedParser<char16_t> ownedLines(text, {"A"});
    auto& lines = ownedLines.parser;
    const std::vector<std::u16string> expectedLines = {u"\xFEFF_x", u"hidden",
                                                       u"\x00E9t\x00E9\x3000+\x4E2D"};
    EXPECT_EQ(AllLines(lines), expectedLines);
}

TEST(TextParserTest, ReadsDelimitedValues)
{
    const struct
    {
        const char* text;
        bool quoteOption;
        char open;
        char close;
        bool strip;
        Strings expected;
    } cases[] = {
        {"(a b) (c)", false, '(', ')', true, {"a b", "c"}},
        {"(a b) (c)", false, '(', ')', false, {"(a b)", "(c)"}},
        // Without the opening character, the next plain token.
        {"abc def (x)", false, '(', ')', true, {"abc", "def", "x"}},
        {"\"q\" x", false, '(', ')', true, {"\"", "q", "\"", "x"}},
        {"(abc", false, '(', ')', false, {"(abc"}},
        {"(\"a\") (\"b) (\")", true, '(', ')', false, {"(a)", "(b)", "()"}},
        {"(\"a\")", false, '(', ')', true, {"\"a\""}},
        {"  // only a comment", false, '(', ')', true, {""}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        OwnedParser<char> owned(c.text);
        auto& parser = owned.parser;
        parser.SetStripQuotes(c.quoteOption);
        Strings values;
        while (!parser.IsAtEnd())
        {
            std::string value;
            parser.ReadDelimited(value, c.open, c.close, c.strip);
            values.push_back(value);
        }
        EXPECT_EQ(values, c.expected);
        std::string atEnd = "unchanged";
        parser.ReadDelimited(atEnd, c.open, c.close, c.strip);
        EXPECT_EQ(atEnd, "");
    }
}

TEST(TextParserTest, ReadsTextRecordEntries)
{
    // The text record layout: a key token and the raw text between the next two commas.
    const std::string record = "Class,Monster,\n"
                               "// a comment\n"
                               "description,\"Big bad\",\n"
                               "#ifdef EDITOR\n"
                               "editorOnly,1,\n"
                               "#endif\n"
                               "/* block */ list,1;2.5;x,\n"
                               "empty,,\n";
    OwnedParser<char> owned(record);
    auto& parser = owned.parser;
    std::vector<std::pair<std::string, std::string>> entries;
    while (!parser.IsAtEnd())
    {
        std::string key = parser.GetToken();
        std::string value;
        parser.ReadDelimited(value, ',', ',', true);
        entries.emplace_back(key, value);
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Class", "Monster"}, {"description", "\"Big bad\""}, {"list", "1;2.5;x"}, {"empty", ""}};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(parser.GetTokenCount(), 8u);
}

} // namespace
} // namespace GAME
