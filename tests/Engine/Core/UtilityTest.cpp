/*
 * Pins down exact results of the engine's general helpers: number and text conversion, paths,
 * folders and files, language lookup, memory figures and the fatal exit. Many tests run a table of
 * cases through one function and print the input when a case fails. The file tests work inside
 * their fixture's folder, reached as text through Path or as a filesystem path through root.
 * Environment variables are changed through scoped objects, while the assert settings are set back
 * by hand at the end of their test.
 */
#include "Engine/Core/FatalError.h"
#include "Engine/Core/LanguageTable.h"
#include "Engine/Core/MemoryStatus.h"
#include "Engine/Core/Utility.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace GAME {
namespace {

namespace fs = std::filesystem;

using UtilityFilesTest = TempFolderTest;

TEST(UtilityTest, ClampAppliesLowThenHigh)
{
    struct Case { int value, low, high, expected; };
    // The order matters only when the limits are crossed. With low 10 and high 0, 5 is raised to
    // 10 and then cut to 0; applying high first would end at 10.
    const Case cases[] = {
        {5, 10, 0, 0}, // low > high: high wins
        {5, 0, 10, 5},
        {-3, 0, 10, 0},
        {20, 0, 10, 10},
        {INT_MIN, INT_MIN, INT_MAX, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Clamp(c.value, c.low, c.high), c.expected) << c.value << " " << c.low << " " << c.high;
}

TEST(UtilityTest, HashIntegerIsWangsMix)
{
    // Exact values are pinned, so a change to the mixing steps shows up here.
    EXPECT_EQ(HashInteger(0), 1177991625u);
    EXPECT_EQ(HashInteger(1), 1656419744u);
    // Logical shifts: a value with the top bit set must not sign-extend.
    EXPECT_NE(HashInteger(0x80000000u), HashInteger(0x7FFFFFFFu));
}

TEST(UtilityTest, NumbersToText)
{
    // INT_MIN has no positive counterpart in int, so a conversion that negates first would
    // overflow.
    EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
    EXPECT_EQ(IntToString(0), "0");
    struct Case { float value; int digits; const char* expected; };
    // The digits are significant digits, as with printf's %g, and trailing zeros are dropped. The
    // exponent form appears below 0.0001, or when the whole part needs more digits than allowed:
    // 100 with 2 digits becomes 1e+02. 2.5 with one digit gives 2, because the tie goes to the
    // even digit.
    const Case cases[] = {
        {1.5f, 6, "1.5"},
        {-2.0f, 6, "-2"},
        {123456789.0f, 6, "1.23457e+08"},
        {0.0001f, 6, "0.0001"},
        {0.00001f, 6, "1e-05"},
        {3.14159265f, 3, "3.14"},
        {100.0f, 2, "1e+02"},
        {2.5f, 0, "2"}, // no digits means one
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToString(c.value, c.digits), c.expected) << c.value << " with " << c.digits;
    EXPECT_EQ(FloatToString(0.333333343f), "0.333333");
}

TEST(UtilityTest, Utf16AndUtf8)
{
    // The four characters take 1, 2, 3 and 4 bytes in UTF-8. The last one is a surrogate pair in
    // UTF-16, so the text has 5 units and 10 bytes.
    const std::u16string text = u"A\u00e9\u20ac\U0001F600";
    const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(Utf16ToUtf8(text), utf8);
    EXPECT_EQ(Utf8ToUtf16(utf8), text);
    // A lone surrogate, a truncated sequence, an overlong form.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    // The two bytes of the cut sequence together give one replacement character, not one each.
    EXPECT_EQ(Utf8ToUtf16("a\xE2\x82"), u"a\uFFFD");
    // C0 AF is a two-byte spelling of the slash. It must become a replacement character and never
    // a path separator.
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAFz"), u"\uFFFDz");
}

TEST(UtilityTest, ComparePathsNoCase)
{
    struct Case { const char* a; const char* b; bool equal; };
    // Either slash matches the other and ASCII case is ignored. A null path equals nothing, not
    // even another null.
    const Case cases[] = {
        {"Records/Items\\Sword.DBR", "records\\items/sword.dbr", true},
        {"abc", "abcd", false},
        {"abcd", "abc", false},
        {"", "", true},
        {"a/b", "a.b", false},
        {nullptr, "x", false},
        {"x", nullptr, false},
        {nullptr, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComparePathsNoCase(c.a, c.b), c.equal) << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
}

TEST(UtilityTest, AsciiCaseFoldingLeavesOtherBytesAlone)
{
    EXPECT_EQ(ToLowerAscii("Records/\xC3\x84Z_9"), "records/\xC3\x84z_9");
    EXPECT_TRUE(EqualsNoCaseAscii("Sword.DBR", "sword.dbr"));
    EXPECT_FALSE(EqualsNoCaseAscii("\xC3\x84", "\xC3\xA4")) << "UTF-8 letters are not folded";
    EXPECT_FALSE(EqualsNoCaseAscii("abc", "abcd"));

    struct EndCase { const char* text; const char* suffix; bool ends; };
    // The suffix is plain text, so the question mark is no wildcard. A suffix longer than the text
    // never matches, and an empty one does.
    const EndCase ends[] = {
        {"Levels.ARC", ".arc", true}, {"arc", ".arc", false}, {".arc", ".arc", true},
        {"x", "", true}, {"levels.arcx", ".arc", false}, {"levels.ar_", ".ar?", false},
    };
    for (const EndCase& c : ends)
        EXPECT_EQ(EndsWithNoCaseAscii(c.text, c.suffix), c.ends) << c.text << " / " << c.suffix;

    // Case-insensitive order; a tie is broken byte-wise, so the order is total.
    struct LessCase { const char* a; const char* b; bool less; };
    // Folding goes to lower case, which puts "_" (0x5F) before "a" (0x61); folding to upper case
    // would put it after "A" (0x41). "Zed" and "zed" tie when folded, and the byte comparison then
    // puts the capital first.
    const LessCase order[] = {
        {"apple", "Banana", true},  {"Banana", "apple", false}, {"B", "a", false},
        {"Zed", "zed", true},       {"zed", "Zed", false},      {"same", "same", false},
        {"ab", "ABC", true},        {"ABC", "ab", false},       {"_x", "Ax", true}, // byte-wise "A" comes first; folded, "_" does
        {"a\xC3\x84", "a\xC3\xA4", true}, {"", "a", true},      {"a", "", false},
    };
    for (const LessCase& c : order)
        EXPECT_EQ(LessNoCaseAscii(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(UtilityTest, PathText)
{
    struct NameCase { const char* path; bool strip; const char* expected; };
    // Only the last extension is stripped, and a dot in a folder name does not count:
    // "folder.v2/file" stays "file". A path that ends in a separator has an empty file name.
    const NameCase names[] = {
        {"a/b\\c/d.txt", false, "d.txt"},
        {"x/y.dir\\name.tar.gz", false, "name.tar.gz"},
        {"x/y.dir\\name.tar.gz", true, "name.tar"},
        {"Records/Items/Sword.dbr", true, "Sword"},
        {"folder.v2/file", true, "file"},
        {"plain", true, "plain"},
        {"dir/", false, ""},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(GetFileName(c.path, c.strip), c.expected) << c.path;

    struct SeparatorCase { const char* path; const char* expected; };
    // An existing separator of either kind is kept. The empty path stays empty, since a slash
    // added to it would name the root folder.
    const SeparatorCase separators[] = {
        {"", ""}, {"a", "a"}, {"C:", "C:/"}, {"/home/me", "/home/me/"}, {"dir\\", "dir\\"}, {"dir/", "dir/"},
    };
    for (const SeparatorCase& c : separators)
        EXPECT_EQ(EnsureTrailingSeparator(c.path), c.expected) << c.path;

    // The two leading backslashes of a network path give way to the long-path prefix for shares.
    // Paths with a single leading backslash or a forward slash come back unchanged.
    EXPECT_EQ(ToLongPath("\\\\server\\share\\x"), "\\\\?\\UNC\\server\\share\\x");
    EXPECT_EQ(ToLongPath("\\single\\x"), "\\single\\x");
    EXPECT_EQ(ToLongPath("/home/me"), "/home/me");

    // ConvertToBackslashes changes its argument in place, while ToSystemPath returns the converted
    // text.
    std::string path = "a/b\\c/";
    ConvertToBackslashes(path);
    EXPECT_EQ(path, "a\\b\\c\\");
    EXPECT_EQ(ToSystemPath("a\\b/c"), "a/b/c");

    EXPECT_TRUE(IsFullPath("/usr/share"));
    EXPECT_FALSE(IsFullPath("records/items"));
    EXPECT_FALSE(IsFullPath(""));

    const std::string temporary = GetTemporaryFolder();
    ASSERT_FALSE(temporary.empty());
    // The closing slash lets a caller append a file name directly.
    EXPECT_EQ(temporary.back(), '/');
}

TEST_F(UtilityFilesTest, CreateDirectoryPathMakesEveryFolderButTheFileName)
{
    // Mixed separators, as engine names may have them.
    EXPECT_FALSE(CreateDirectoryPath(Path("a\\b/c/file.txt")));
    // The call returned false, yet the folders are there. Text after the last separator is not
    // made into a folder, so the result alone does not tell whether the parents exist.
    EXPECT_TRUE(fs::is_directory(root / "a/b/c"));
    EXPECT_FALSE(fs::exists(root / "a/b/c/file.txt"));

    // The trailing separator makes y a folder to create and not a file name.
    EXPECT_TRUE(CreateDirectoryPath(Path("x/y/")));
    EXPECT_TRUE(CreateDirectoryPath(Path("x/y"))) << "existing folders are no error";
    EXPECT_TRUE(fs::is_directory(root / "x/y"));

    // A plain file stands where a folder is needed, so the path cannot be made.
    WriteFile("blocker", "file");
    EXPECT_FALSE(CreateDirectoryPath(Path("blocker/sub/")));
}

TEST_F(UtilityFilesTest, CreateFolderAndIsDirectory)
{
    EXPECT_TRUE(CreateFolder(Path("one")));
    EXPECT_FALSE(CreateFolder(Path("one"))) << "only a new folder counts";
    // Only one level is created, so a missing parent is a failure.
    EXPECT_FALSE(CreateFolder(Path("missing/two")));
    EXPECT_TRUE(IsDirectory(Path("one")));

    // A read-only folder is still a folder.
    fs::permissions(root / "one", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(IsDirectory(Path("one")));
    WriteFile("file", "x");
    EXPECT_FALSE(IsDirectory(Path("file")));
    EXPECT_FALSE(IsDirectory(Path("nothing")));
    EXPECT_FALSE(IsDirectory(""));
}

TEST_F(UtilityFilesTest, SetFileReadOnlyKeepsOtherPermissions)
{
    WriteFile("options.txt", "x");
    const std::string path = Path("options.txt");
    ::chmod(path.c_str(), 0664);
    struct stat info;

    ASSERT_TRUE(SetFileReadOnly(path, true));
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // All three write bits are removed: 0664 becomes 0444.
    EXPECT_EQ(info.st_mode & 0777, 0444u);

    ASSERT_TRUE(SetFileReadOnly(path, false));
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Only the owner's write bit comes back, so 0444 becomes 0644. The group's write permission
    // from the start is not restored.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    EXPECT_FALSE(SetFileReadOnly(Path("missing"), true));
}

TEST_F(UtilityFilesTest, FileChecksumIsAdler32OfTheBytes)
{
    WriteFile("wiki", "Wikipedia");
    WriteFile("empty", "");
    EXPECT_EQ(CalculateFileChecksum(Path("wiki")), 0x11E60398u);
    // Adler-32 starts with a = 1 and b = 0, so an empty file sums to 1. That keeps it apart from
    // the 0 returned for a file that cannot be read.
    EXPECT_EQ(CalculateFileChecksum(Path("empty")), 1u);
    EXPECT_EQ(CalculateFileChecksum(Path("missing")), 0u);
    EXPECT_EQ(CalculateFileChecksum(root.string()), 0u) << "a folder has no bytes to sum";

    // Larger than one read, so the running sum must carry across reads.
    std::string big(200000, '\0');
    // As 7 is odd, the pattern runs through all 256 byte values, including those that are negative
    // in a signed char.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    WriteFile("big", big);
    uint32_t expected = 1;
    {
        // A plain byte-by-byte sum to compare with. The first bytes are 0 and 7: after them a is 8
        // and b is 1 + 8 = 9, which would pack to 0x00090008.
        uint32_t a = 1, b = 0;
        for (unsigned char c : big) {
            a = (a + c) % 65521;
            b = (b + a) % 65521;
        }
        expected = (b << 16) | a;
    }
    EXPECT_EQ(CalculateFileChecksum(Path("big")), expected);
}

TEST(UtilityTest, LanguageNames)
{
    struct Case { uint16_t id; const char* name; };
    // The ids are Windows language identifiers, with the language in the low 10 bits and its
    // variant above. 1033 is 0x0409: language 9, variant 1. Numbers without an entry give
    // "Unknown", not null.
    const Case cases[] = {
        {1033, "English (United States)"},
        {1028, "Chinese (Taiwan)"},
        {1079, "Georgian. This is Unicode only."},
        {20490, "Spanish (Puerto Rico)"},
        {1047, "Unknown"},
        {0, "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetLanguageName(c.id), c.name) << c.id;
}

TEST(UtilityTest, LanguageOfLocale)
{
    struct Case { const char* locale; uint16_t id; };
    // A locale reads language_TERRITORY.charset@modifier, and the charset plays no part in the
    // choice. A known modifier can change the result, as the two Serbian cases show. C, POSIX and
    // the empty locale count as US English, while an unknown language gives 0.
    const Case cases[] = {
        {"de_DE.UTF-8", 1031},
        {"en_GB", 2057},
        {"fr_BE.ISO-8859-1@euro", 2060}, // an unknown modifier falls back to the territory
        {"sr_RS@latin", 2074},
        {"sr_RS", 3098},
        {"en_IN.UTF-8", 1033}, // unknown territory: the language's main form
        {"pt", 1046},
        {"es", 3082},
        {"C.UTF-8", 1033},
        {"POSIX", 1033},
        {"", 1033},
        {"xx_YY.UTF-8", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetLanguageIdOfLocale(c.locale), c.id) << c.locale;
}

TEST(UtilityTest, UserLanguageFollowsTheMessagesLocale)
{
    // LC_ALL outranks LC_MESSAGES, which outranks LANG. It is unset first, because a value from
    // the machine running the test would hide the other two.
    ScopedEnvironment all("LC_ALL", nullptr);
    ScopedEnvironment messages("LC_MESSAGES", "zh_TW.UTF-8");
    ScopedEnvironment lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(GetUserLanguageName(), "Chinese (Taiwan)");
    {
        ScopedEnvironment override("LC_ALL", "fr_CA.UTF-8");
        EXPECT_EQ(GetUserLanguageName(), "French (Canadian)");
    }
    // A second guard on the same variable. Locals are destroyed in reverse order, so the guard
    // made first acts last and has the final say over LC_MESSAGES.
    ScopedEnvironment noMessages("LC_MESSAGES", nullptr);
    EXPECT_EQ(GetUserLanguageName(), "German (Standard)");
}

TEST(UtilityTest, PreprocessorKeywords)
{
    const char* narrow[] = {"#ifdef", "#ifndef", "#endif", "#else"};
    const char16_t* wide[] = {u"#ifdef", u"#ifndef", u"#endif", u"#else"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(GetPreprocessorKeyword(i), narrow[i]);
        EXPECT_STREQ(GetPreprocessorKeyword<char>(i), narrow[i]);
        // The string comparison macros do not take char16_t text, so it is compared as a
        // u16string.
        EXPECT_EQ(std::u16string(GetPreprocessorKeyword<char16_t>(i)), wide[i]);
    }
    // An index outside 0 to 3 gives null, so the result must be checked before it is used as text.
    EXPECT_EQ(GetPreprocessorKeyword(4), nullptr);
    EXPECT_EQ(GetPreprocessorKeyword<char16_t>(-1), nullptr);
}

TEST(UtilityTest, AssertSettingsStartWithBothSwitchesOn)
{
    // Holds only while nothing earlier in the process has changed the settings.
    const AssertSettings initial = GetAssertSettings();
    EXPECT_EQ(initial.handler, nullptr);
    EXPECT_TRUE(initial.firstSwitch);
    EXPECT_TRUE(initial.secondSwitch);

    AssertHandler handler = [](const char*) {};
    // The two switches get different values, so storing them the wrong way round would be noticed.
    InitializeAssertSettings(handler, false, true);
    SetAssertSettingsLogPath("/tmp/asserts");
    const AssertSettings stored = GetAssertSettings();
    EXPECT_EQ(stored.handler, handler);
    EXPECT_FALSE(stored.firstSwitch);
    EXPECT_TRUE(stored.secondSwitch);
    EXPECT_EQ(stored.logPath, "/tmp/asserts");
    // The settings outlive this test, so the handler and switches go back to the values checked at
    // its start.
    InitializeAssertSettings(nullptr, true, true);
    SetAssertSettingsLogPath("");
}

TEST_F(UtilityFilesTest, ProcMemoryFieldsAreReadInBytes)
{
    // "MemTotalx" begins with the name that is looked up, so the whole field name has to match. 16
    // kB is reported as 16 * 1024 = 16384 bytes.
    WriteFile("meminfo", "MemTotal:       16 kB\nMemTotalx:      99 kB\nVmFlags: rd\nHugePages_Total:  3\n");
    EXPECT_EQ(ReadProcMemoryField(Path("meminfo").c_str(), "MemTotal"), 16384u);
    EXPECT_EQ(ReadProcMemoryField(Path("meminfo").c_str(), "HugePages_Total"), 3u) << "no unit: a plain count";
    EXPECT_EQ(ReadProcMemoryField(Path("meminfo").c_str(), "MemFree"), 0u);
    // A value that is no number reads as 0, just like a missing field or file, so 0 does not tell
    // these cases apart.
    EXPECT_EQ(ReadProcMemoryField(Path("meminfo").c_str(), "VmFlags"), 0u);
    EXPECT_EQ(ReadProcMemoryField(Path("none").c_str(), "MemTotal"), 0u);
}

TEST(UtilityTest, SystemFiguresAreSane)
{
    EXPECT_GT(GetProcessMemoryUsage(), 0u);
    const uint32_t total = GetTotalPhysicalMemory();
    EXPECT_GT(total, 0u);
    EXPECT_GT(GetAvailPhysicalMemory(), 0u);
    EXPECT_LE(GetAvailPhysicalMemory(), total);
    EXPECT_GT(GetAvailVirtualMemory(), 0u);
    EXPECT_LE(GetAvailVirtualMemory(), GetTotalVirtualMemory());
    // Even a null pointer gives true, so a true result does not rule one out.
    EXPECT_TRUE(IsMemoryValid(nullptr, 100));

    const unsigned cores = GetPhysicalCoreCount();
    EXPECT_GE(cores, 1u);
    // The standard library returns 0 here when it cannot tell the number of threads, which would
    // make the upper bound meaningless.
    if (std::thread::hardware_concurrency() > 0) {
        EXPECT_LE(cores, std::thread::hardware_concurrency());
    }
    EXPECT_EQ(GetPhysicalCoreCount(), cores);
}

TEST(UtilityDeathTest, FatalErrorReportsAndExitsWithMinusOne)
{
    // This style runs the test program afresh for the child process, so threads left from earlier
    // tests cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // SDL's dummy video driver keeps the error from opening a window on the machine running the
    // tests.
    ScopedEnvironment headless("SDL_VIDEODRIVER", "dummy");
    // The system keeps only the low 8 bits of an exit status, so -1 arrives as 255. The message is
    // passed as UTF-16 and expected on the error stream as UTF-8.
    EXPECT_EXIT(FatalError(u"No render device \u00e9"), ::testing::ExitedWithCode(255),
                "Fatal Error: No render device \xC3\xA9");
}

} // namespace
} // namespace GAME
