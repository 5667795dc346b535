/*
 * Checks how ConfigFile turns settings text into string values and how its typed getters convert
 * them. The text reaches Initialize either through a BasicTextParser over memory or as the name of
 * a file, and a further call adds to the keys already held, with the first value of a key winning.
 * The getters convert the stored string when asked; a missing key gives false and leaves the
 * output as it was. The tests on disk write their input into a temporary folder first.
 */
#include "Engine/Text/ConfigFile.h"
#include "Support/CommaLocale.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <optional>
#include <string>

namespace GAME {
namespace {

// The last line has no line feed, so the end of the text must close a line as well.
const char* const kSettings =
    "// settings\n"
    "resolution = 1024 768\n"
    "fullscreen true\n"
    "path = \"/home/a user/My Games\"\n"
    "dup = first\n"
    "dup = second\n"
    "many = a b c\n"
    "url = \"http://host/x\"\n"
    "Case = upper\n"
    "compact=7\n"
    "/* before */ commented = yes /* after */\n"
    "= orphan value\n"
    "lonely =\n"
    "quoted = \"\"\n"
    "#ifdef DEVELOPER\n"
    "developer = true\n"
    "#endif\n"
    "   indented   =   spaced   \r\n"
    "big = 1.11111e+06\n"
    "negative = -1e+07 m\n"
    "upper = 2.5E+3\n"
    "plus = a+1\n"
    "apart = 1e +5\n"
    "last = x";

class ConfigFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string text = kSettings;
        BasicTextParser<char> parser(text.data(), static_cast<unsigned>(text.size()));
        ASSERT_TRUE(config.Initialize(parser));
    }

    ConfigFile config;
};

TEST_F(ConfigFileTest, ReadsKeyValueLines)
{
    // A line defines a key only if its second token is '=', so "fullscreen true" gives nothing.
    // The value is at most the two tokens after it, joined by one space: "a b c" gives "a b", and
    // "a+1", which splits into a, + and 1, gives "a +". A quoted string is one token, so the path
    // keeps its spaces, and empty quotes give an empty value, while "lonely =" with nothing behind
    // it defines no key.
    const struct
    {
        const char* key;
        const char* value; // null: not defined
    } cases[] = {
        {"resolution", "1024 768"},
        {"fullscreen", nullptr},
        {"path", "/home/a user/My Games"},
        {"dup", "first"},
        {"many", "a b"},
        // Lines are cut at "//" before tokenizing; the unterminated quote runs to the end.
        {"url", "http:"},
        {"Case", "upper"},
        {"case", nullptr},
        {"compact", "7"},
        {"commented", "yes"},
        {"=", nullptr},
        {"lonely", nullptr},
        {"quoted", ""},
        {"developer", nullptr},
        {"indented", "spaced"},
        // A real's exponent sign stays in its token; other '+' signs stand alone.
        {"big", "1.11111e+06"},
        {"negative", "-1e+07 m"},
        {"upper", "2.5E+3"},
        {"plus", "a +"},
        {"apart", "1e +"},
        {"last", "x"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        const char* value = config.GetValue(c.key);
        if (c.value == nullptr)
            EXPECT_EQ(value, nullptr);
        else
            EXPECT_STREQ(value, c.value);
    }

    int count = 0;
    for (auto it = config.Begin(); it != config.End(); ++it)
        ++count;
    // The table's 16 keys that have a value; dup counts once although it is set twice.
    EXPECT_EQ(count, 16);
}

TEST(ConfigFileValues, ConvertsValues)
{
    // Integer reading stops at the first character that does not fit: 1e3 is 1 as an integer but
    // 1000 as a real, and 99999999999 is held at INT_MAX. A pair needs white space between its
    // numbers, so 1024,768 gives none. Of the values tried, the exact word true alone reads as
    // true; True and 1 are false.
    const struct
    {
        const char* value;
        int asInt;
        std::optional<std::pair<int, int>> asInt2;
        bool asBool;
        float asReal;
    } cases[] = {
        {"1024 768", 1024, std::make_pair(1024, 768), false, 1024.0f},
        {"-5 +6 trailing", -5, std::make_pair(-5, 6), false, -5.0f},
        {"1024,768", 1024, std::nullopt, false, 1024.0f},
        {"2.5", 2, std::nullopt, false, 2.5f},
        {"-5x", -5, std::nullopt, false, -5.0f},
        {"abc", 0, std::nullopt, false, 0.0f},
        {"true", 0, std::nullopt, true, 0.0f},
        {"True", 0, std::nullopt, false, 0.0f},
        {"1", 1, std::nullopt, false, 1.0f},
        {"1e3", 1, std::nullopt, false, 1000.0f},
        {"99999999999", INT_MAX, std::nullopt, false, 99999999999.0f},
        {"-99999999999 1", INT_MIN, std::make_pair(INT_MIN, 1), false, -99999999999.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The quotes make the whole value one token; bare, a value such as "-5 +6 trailing" would
        // be cut after two tokens.
        std::string text = std::string("k = \"") + c.value + "\"";
        BasicTextParser<char> parser(text.data(), static_cast<unsigned>(text.size()));
        ConfigFile config;
        config.Initialize(parser);

        // The conversion succeeds whenever the key exists, so abc returns true with 0; the 42
        // shows that the output was written.
        int asInt = 42;
        EXPECT_TRUE(config.GetValueAsInt("k", asInt));
        EXPECT_EQ(asInt, c.asInt);

        int first = 11;
        int second = 22;
        EXPECT_EQ(config.GetValueAsInt2("k", first, second), c.asInt2.has_value());
        // A failed pair leaves both outputs alone, even for 2.5, where a first number could be
        // read.
        std::pair<int, int> expectedPair = c.asInt2.value_or(std::make_pair(11, 22));
        EXPECT_EQ(std::make_pair(first, second), expectedPair);

        bool asBool = !c.asBool;
        EXPECT_TRUE(config.GetValueAsBool("k", asBool));
        EXPECT_EQ(asBool, c.asBool);

        float asReal = -1.0f;
        EXPECT_TRUE(config.GetValueAsReal("k", asReal));
        EXPECT_FLOAT_EQ(asReal, c.asReal);

        std::string asStr;
        EXPECT_TRUE(config.GetValueAsStr("k", asStr));
        EXPECT_EQ(asStr, c.value);
    }
}

TEST_F(ConfigFileTest, AbsentKeyLeavesOutputsUnchanged)
{
    // The starting values differ from zero, false and empty, so a getter that clears its output
    // before it finds the key missing would be caught.
    int asInt = 1;
    int first = 2;
    int second = 3;
    bool asBool = true;
    float asReal = 4.5f;
    std::string asStr = "kept";
    EXPECT_FALSE(config.GetValueAsInt("missing", asInt));
    EXPECT_FALSE(config.GetValueAsInt2("missing", first, second));
    EXPECT_FALSE(config.GetValueAsBool("missing", asBool));
    EXPECT_FALSE(config.GetValueAsReal("missing", asReal));
    EXPECT_FALSE(config.GetValueAsStr("missing", asStr));
    EXPECT_EQ(asInt, 1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 3);
    EXPECT_TRUE(asBool);
    EXPECT_EQ(asReal, 4.5f);
    EXPECT_EQ(asStr, "kept");
}

class ConfigFileOnDisk : public TempFolderTest
{
protected:
    std::string Write(const char* name, const std::string& content)
    {
        WriteFile(name, content);
        return Path(name);
    }
};

TEST_F(ConfigFileOnDisk, ReadsFiles)
{
    ConfigFile missing;
    EXPECT_FALSE(missing.Initialize((folder.Path("absent.txt")).c_str()));
    EXPECT_FALSE(missing.Initialize(static_cast<const char*>(nullptr)));

    ConfigFile empty;
    // A file that exists but is empty counts as success with no keys, unlike the absent file. The
    // path string is a temporary that lives until the call returns.
    EXPECT_TRUE(empty.Initialize(Write("empty.txt", "").c_str()));
    EXPECT_EQ(empty.Begin(), empty.End());

    // The layout the options writer produces: keys padded to 25 columns, strings quoted.
    char line[256];
    std::string content;
    const char* const lines[][2] = {
        {"gamma", "1.25"}, {"resolution", "800 600"}, {"fullscreen", "false"}, {"language", "\"English (United States)\""}};
    for (const auto& l : lines)
    {
        std::snprintf(line, sizeof(line), "%-25s = %s\n", l[0], l[1]);
        content += line;
    }
    ConfigFile options;
    ASSERT_TRUE(options.Initialize(Write("options.txt", content).c_str()));
    float gamma = 0.0f;
    int width = 0;
    int height = 0;
    bool fullscreen = true;
    std::string language;
    EXPECT_TRUE(options.GetValueAsReal("gamma", gamma));
    EXPECT_FLOAT_EQ(gamma, 1.25f);
    EXPECT_TRUE(options.GetValueAsInt2("resolution", width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_TRUE(options.GetValueAsBool("fullscreen", fullscreen));
    EXPECT_FALSE(fullscreen);
    EXPECT_TRUE(options.GetValueAsStr("language", language));
    EXPECT_EQ(language, "English (United States)");

    // A second file adds its keys but keeps the values already read.
    ASSERT_TRUE(options.Initialize(Write("more.txt", "gamma = 2\nextra = 1\n").c_str()));
    EXPECT_STREQ(options.GetValue("gamma"), "1.25");
    EXPECT_STREQ(options.GetValue("extra"), "1");
}

TEST(ConfigFileValues, RealsIgnoreTheProcessLocale)
{
    // Parsed before the locale changes, so the conversion in GetValueAsReal is the part that runs
    // under the comma.
    std::string text = "scale = 0.75";
    BasicTextParser<char> parser(text.data(), static_cast<unsigned>(text.size()));
    ConfigFile config;
    config.Initialize(parser);
    float scale = 0.0f;
    {
        CommaLocale locale;
        if (!locale.IsActive())
            GTEST_SKIP() << "no locale with a decimal comma is available";
        // With a comma as the decimal sign, strtof stops at the point and returns 0. Without this
        // check the test would pass just as well when the locale had not taken effect.
        ASSERT_EQ(std::strtof("0.75", nullptr), 0.0f) << "the process now reads numbers with a comma";
        EXPECT_TRUE(config.GetValueAsReal("scale", scale));
    }
    EXPECT_FLOAT_EQ(scale, 0.75f);
}

} // namespace
} // namespace GAME
