/*
 * Checks a text file that stands in for a registry, the user's folders as derived from the
 * environment, and the message box's text handling. RegistryTest directs the store to a file in a
 * temporary folder; values go in through Registry and come back through the typed read functions,
 * and some tests compare the file's exact bytes. The folder tests set environment variables for a
 * scope and look at the resulting paths. The message box is tested without a display.
 */
#include "Engine/Core/Utility.h"
#include "Engine/Platform/MessageBox.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Platform/UserFolders.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace GAME {
namespace {

namespace fs = std::filesystem;

const char* const kKey = "SOFTWARE\\Pallorin\\Kestrova";
const char* const kExpansionKey = "SOFTWARE\\Pallorin\\Kestrova Vorlund";

using UserFoldersTest = TempFolderTest;

// The file path is static state of Registry, so it outlives a test. TearDown takes the override
// back before the temporary folder goes away, and a test that needs another path sets it itself.
class RegistryTest : public UserFoldersTest
{
protected:
    void SetUp() override
    {
        UserFoldersTest::SetUp();
        Registry::SetFilePath(Path("settings/registry.txt"));
    }
    void TearDown() override
    {
        Registry::SetFilePath("");
        UserFoldersTest::TearDown();
    }
};

TEST_F(RegistryTest, ValuesReadBackByTypeIgnoringCase)
{
    // Starts with a value that is not written below, so a read that reports success without
    // storing anything is noticed.
    uint32_t number = 77;
    std::string text = "untouched";
    EXPECT_FALSE(ReadRegistryDword(kKey, "VO Patch Installed", number)) << "no file yet";

    ASSERT_TRUE(Registry::WriteString(kKey, "Install Location", "/games/kestrova"));
    ASSERT_TRUE(Registry::WriteDword(kKey, "VO Patch Installed", 1));
    // The largest 32-bit value, which would be damaged if numbers passed through a signed type on
    // their way to the file and back.
    ASSERT_TRUE(Registry::WriteDword(kExpansionKey, "LastMutexOwner", 0xFFFFFFFFu));

    EXPECT_TRUE(ReadRegistryString("software\\pallorin\\KESTROVA", "install location", text));
    EXPECT_EQ(text, "/games/kestrova");
    EXPECT_TRUE(ReadRegistryDword(kKey, "VO Patch Installed", number));
    EXPECT_EQ(number, 1u);
    EXPECT_TRUE(ReadRegistryDword(kExpansionKey, "LastMutexOwner", number));
    EXPECT_EQ(number, 0xFFFFFFFFu);

    // Wrong type, wrong key, missing name: false and the output untouched.
    number = 5;
    text = "kept";
    EXPECT_FALSE(ReadRegistryDword(kKey, "Install Location", number));
    EXPECT_FALSE(ReadRegistryString(kKey, "VO Patch Installed", text));
    EXPECT_FALSE(ReadRegistryDword(kExpansionKey, "VO Patch Installed", number));
    EXPECT_FALSE(ReadRegistryString(kKey, "Version", text));
    EXPECT_FALSE(ReadRegistryString("SOFTWARE\\Pallorin", "Install Location", text)) << "no parent-key lookup";
    EXPECT_EQ(number, 5u);
    EXPECT_EQ(text, "kept");
}

// Starts from a file with comments, an unknown type and CRLF line ends, and requires that changes
// touch only the lines they concern.
TEST_F(RegistryTest, RewritingKeepsOneValueInItsKeyAndForeignLines)
{
    WriteFile("settings/registry.txt",
              "; edited by hand\r\n"
              "[SOFTWARE\\Pallorin\\Kestrova]\r\n"
              "\"Version\"=dword:00000002\r\n"
              "\"Odd\"=binary:00,01\r\n"
              "\r\n"
              "[Other]\r\n"
              "\"Path\"=expand:\"$HOME\\\\x\"\r\n");
    std::string text;
    uint32_t number = 0;
    EXPECT_TRUE(ReadRegistryString("Other", "Path", text)) << "expandable text reads as text";
    EXPECT_EQ(text, "$HOME\\x");
    EXPECT_FALSE(ReadRegistryString(kKey, "Odd", text)) << "a type we do not know is another type";

    // Differs from the existing name in case and in type. It must replace that line in place and
    // not add a second one, or a reader could still find the old number.
    ASSERT_TRUE(Registry::WriteString(kKey, "version", "1.17"));
    ASSERT_TRUE(Registry::WriteDword(kKey, "RanOnce", 1));
    ASSERT_TRUE(Registry::WriteDword("New\\Key", "A", 10));
    // Rewritten and added lines end in a plain line feed while the others keep their CRLF. RanOnce
    // goes after the key's last value and before the blank line, a new key goes to the end after a
    // blank line, and 10 is written as eight hex digits, 0000000a.
    EXPECT_EQ(ReadText("settings/registry.txt"),
              "; edited by hand\r\n"
              "[SOFTWARE\\Pallorin\\Kestrova]\r\n"
              "\"version\"=\"1.17\"\n"
              "\"Odd\"=binary:00,01\r\n"
              "\"RanOnce\"=dword:00000001\n"
              "\r\n"
              "[Other]\r\n"
              "\"Path\"=expand:\"$HOME\\\\x\"\r\n"
              "\n"
              "[New\\Key]\n"
              "\"A\"=dword:0000000a\n");
    EXPECT_TRUE(ReadRegistryString(kKey, "VERSION", text));
    EXPECT_EQ(text, "1.17");
    EXPECT_FALSE(ReadRegistryDword(kKey, "Version", number)) << "the new type replaced the old one";

    EXPECT_TRUE(Registry::DeleteValue(kKey, "RanOnce"));
    // Deleting is reported as failed when there is nothing left to delete.
    EXPECT_FALSE(Registry::DeleteValue(kKey, "RanOnce"));
    EXPECT_FALSE(ReadRegistryDword(kKey, "RanOnce", number));
}

TEST_F(RegistryTest, TextsSurviveAnyCharacters)
{
    const std::string names[] = {"plain", "with \"quotes\" = and \\", "tab\tand\nbreak", ""};
    const std::string values[] = {"", "  spaced  ", "C:\\Games\\Kestrova\\", "line\nbreak\r\"q\"=x", "\xC3\xA9t\xC3\xA9"};
    for (const std::string& name : names) {
        // A line break is refused in a name but allowed in a value, as the second list shows.
        if (name.find('\n') != std::string::npos) {
            EXPECT_FALSE(Registry::WriteString(kKey, name, "x")) << "a name is one line";
            continue;
        }
        // The same name is written again for each value, so each read also shows that the value
        // before it was replaced.
        for (const std::string& value : values) {
            ASSERT_TRUE(Registry::WriteString(kKey, name, value));
            std::string read;
            EXPECT_TRUE(ReadRegistryString(kKey, name, read));
            EXPECT_EQ(read, value) << "name [" << name << "]";
        }
    }
    EXPECT_FALSE(Registry::WriteString("", "x", "y"));
    EXPECT_FALSE(Registry::WriteString("Bad\nKey", "x", "y"));
}

// Each write changes a file the others are changing too. Without a lock around the whole read and
// rewrite, one writer would put back a state that lacks another's new value.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    // The program and its updater are separate processes; threads share the
    // process lock as well.
    const int rounds = 25;
    // Forks before the thread is started. A child gets only the forking thread, so a lock held by
    // another one at that moment would stay locked in it for good.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = true;
        // The call stands before the && on purpose: with the operands swapped, one failure would
        // skip the remaining writes.
        for (int i = 0; i < rounds; ++i)
            ok = Registry::WriteDword("Child", "Value" + std::to_string(i), static_cast<uint32_t>(i)) && ok;
        // Leaves without running the test program's exit handlers or flushing its buffers a second
        // time; the parent learns the outcome from the exit status.
        _exit(ok ? 0 : 1);
    }
    std::thread other([&] {
        for (int i = 0; i < rounds; ++i)
            Registry::WriteDword("Thread", "Value" + std::to_string(i), static_cast<uint32_t>(i));
    });
    for (int i = 0; i < rounds; ++i)
        EXPECT_TRUE(Registry::WriteDword("Parent", "Value" + std::to_string(i), static_cast<uint32_t>(i)));
    // Both other writers must be finished before the reading starts, or values still on their way
    // would count as lost.
    other.join();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    for (const char* key : {"Child", "Thread", "Parent"}) {
        for (int i = 0; i < rounds; ++i) {
            // Outside the range 0 to 24 that is written, so a value that was not read can't pass
            // for a right one.
            uint32_t number = 1000;
            EXPECT_TRUE(ReadRegistryDword(key, "Value" + std::to_string(i), number)) << key << " " << i;
            EXPECT_EQ(number, static_cast<uint32_t>(i));
        }
    }
}

// Uses the plain temporary folder fixture, without the path override, and also shows that a write
// creates the folders on the way to the file.
TEST_F(UserFoldersTest, RegistryFileDefaultsToTheSettingsFolder)
{
    ScopedEnvironment config("XDG_CONFIG_HOME", Path("config").c_str());
    Registry::SetFilePath("");
    EXPECT_EQ(Registry::GetFilePath(), Path("config/Kestrova/registry.txt"));
    ASSERT_TRUE(Registry::WriteDword(kKey, "RanOnce", 1));
    EXPECT_TRUE(fs::is_regular_file(root / "config/Kestrova/registry.txt"));
}

TEST_F(UserFoldersTest, UserFoldersFollowTheEnvironment)
{
    const std::string home = Path("home");
    // The trailing slash must be dropped, or the derived paths would contain two in a row.
    ScopedEnvironment homeVariable("HOME", (home + "/").c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    ScopedEnvironment documents("XDG_DOCUMENTS_DIR", nullptr);
    ScopedEnvironment temporary("TMPDIR", nullptr);

    EXPECT_EQ(UserFolders::GetHomeFolder(), home);
    EXPECT_EQ(UserFolders::GetConfigFolder(), home + "/.config");
    EXPECT_EQ(UserFolders::GetSettingsFolder(), home + "/.config/Kestrova");
    EXPECT_EQ(UserFolders::GetDocumentsFolder(), home + "/Documents");
    // The temporary folder ends in a slash, unlike the others, also when TMPDIR is given without
    // one.
    EXPECT_EQ(UserFolders::GetTemporaryFolder(), "/tmp/");
    {
        ScopedEnvironment relative("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(UserFolders::GetConfigFolder(), home + "/.config") << "XDG paths must be absolute";
        ScopedEnvironment tmp("TMPDIR", "/var/tmp");
        EXPECT_EQ(UserFolders::GetTemporaryFolder(), "/var/tmp/");
    }
    {
        ScopedEnvironment fromEnvironment("XDG_DOCUMENTS_DIR", "/data/docs");
        EXPECT_EQ(UserFolders::GetDocumentsFolder(), "/data/docs");
    }

    struct Case { const char* file; std::string expected; };
    // In order: HOME is expanded; comments and other variables are skipped and a trailing slash is
    // cut; the last of two assignments wins; a relative path is ignored in favour of the default;
    // a longer name that merely starts the same doesn't match.
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home + "/Dokumente"},
        {"# comment\nXDG_DOCUMENTS_DIR=\"/srv/docs/\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", home + "/B"},
        {"XDG_DOCUMENTS_DIR=\"relative\"\n", home + "/Documents"},
        {"XDG_DOCUMENTS_DIRX=\"/nope\"\n", home + "/Documents"},
    };
    for (const Case& c : cases) {
        WriteFile("home/.config/user-dirs.dirs", c.file);
        EXPECT_EQ(UserFolders::GetDocumentsFolder(), c.expected) << c.file;
    }
}

// Breaks at spaces first, then after a slash, and inside a word only if nothing else is left. With
// width 12, "/long/path/" takes 11 and adding "to/" would make 14, so the line ends there; "to/a/"
// and "file.map" together would be 13. A word of exactly the width, like the 10 characters in the
// third case, still fits.
TEST(MessageBoxTest, TextIsWrappedForTheBox)
{
    struct Case
    {
        const char* text;
        size_t width;
        const char* wrapped;
    };
    const Case cases[] = {
        {"short", 10, "short"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"exactly10c rest", 10, "exactly10c\nrest"},
        {"a /long/path/to/a/file.map here", 12, "a\n/long/path/\nto/a/\nfile.map\nhere"},
        {"abcdefghijklmnop", 5, "abcde\nfghij\nklmno\np"},
        {"keep\nlines", 40, "keep\nlines"},
        // Multi-byte characters count once and are never split.
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9\n\xc3\xa9\xc3\xa9"},
        {"", 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBox::WrapText(c.text, c.width), c.wrapped) << c.text;
}

TEST(MessageBoxTest, HeadlessBoxOnlyWritesToStderr)
{
    ScopedEnvironment headless("SDL_VIDEODRIVER", "dummy");
    EXPECT_FALSE(MessageBox::CanShowWindow());
    ::testing::internal::CaptureStderr();
    // The UTF-16 text must arrive as UTF-8, so U+00E9 becomes the bytes C3 A9. The title comes
    // first, followed by a colon, which stays even when the title is empty as in the second call.
    MessageBox::Show(u"Could not open TGA file \u00e9", u"Error", MessageBoxIcon::Error);
    MessageBox::Show(std::string("plain"), std::string(), MessageBoxIcon::None);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Could not open TGA file \xC3\xA9\n: plain\n");
}

} // namespace
} // namespace GAME
