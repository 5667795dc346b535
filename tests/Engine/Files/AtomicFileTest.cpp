#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "Engine/Files/FileAtomic.h"
#include "Engine/Files/IOAtomicRead.h"
#include "Engine/Files/IOAtomicWrite.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

using Listing = std::set<std::string>;

// Saves hold one string property; a reader that met a cut-off file would find
// it too short and keep its default, so a match proves the content whole.
std::vector<uint8_t> SaveBytes(const std::string& content)
{
    IOStreamWrite stream(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    std::string value = content;
    stream.StreamPropertyEx("content", value);
    return std::vector<uint8_t>(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength());
}

int Save(const std::string& path, const std::string& content)
{
    IOAtomicWrite stream(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
    std::string value = content;
    stream.StreamPropertyEx("content", value);
    return stream.Shutdown();
}

std::string Load(const std::string& path)
{
    IOAtomicRead stream(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
    if (!stream.IsValid())
        return "<invalid>";
    std::string value = "<unread>";
    stream.StreamPropertyEx("content", value);
    stream.Shutdown();
    return value;
}

class AtomicFile : public TempFolderTest
{
protected:
    Listing List(const std::string& relative = "") const
    {
        Listing names;
        for (const auto& entry : fs::directory_iterator(root / relative))
            names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(AtomicFile, InterruptedReplacementReadsOldOrNewContentWhole)
{
    // Long enough that a cut copy could not pass for either.
    const std::string oldContent(3000, 'o');
    const std::string newContent(5000, 'n');
    struct Case
    {
        int stopStep;
        Listing leftAfterStop;
        bool newExpected;
    };
    const Case cases[] = {
        {1, {"Player.chr"}, false},
        {2, {"Player.chr", "PlayerTmp0000.chr"}, false},
        {3, {"Player.chr", "PlayerTmp0000.chr"}, false},
        {4, {"Player.chr", "PlayerTmp0000.chr"}, false},
        {5, {"PlayerTmp0000.chr", "PlayerAlt0000.chr"}, true},
        {6, {"Player.chr", "PlayerAlt0000.chr"}, true},
        {7, {"Player.chr"}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE("stop after step " + std::to_string(test.stopStep));
        const std::string folder = "step" + std::to_string(test.stopStep);
        fs::create_directories(root / folder);
        const std::string target = Path(folder + "/Player.chr");
        ASSERT_EQ(Save(target, oldContent), 1);

        const std::vector<uint8_t> bytes = SaveBytes(newContent);
        FileAtomic interrupted(target, test.stopStep);
        EXPECT_EQ(interrupted.Write(bytes.data(), static_cast<unsigned>(bytes.size())), test.stopStep >= 6);
        EXPECT_EQ(List(folder), test.leftAfterStop);
        if (test.stopStep == 2) {
            // The copy of the old file that the new bytes will overwrite.
            EXPECT_EQ(ReadFile(folder + "/PlayerTmp0000.chr"), SaveBytes(oldContent));
        }

        EXPECT_EQ(Load(target), test.newExpected ? newContent : oldContent);
        Listing afterRead = test.leftAfterStop;
        if (test.stopStep == 5)
            afterRead = {"Player.chr"};
        EXPECT_EQ(List(folder), afterRead);

        // The next save clears every leftover.
        ASSERT_EQ(Save(target, "third"), 1);
        EXPECT_EQ(List(folder), Listing{"Player.chr"});
        EXPECT_EQ(Load(target), "third");
    }
}

// A first save stopped at any step: no file at all before its content is
// whole on the disk (W5, where an empty Alt file stands for the old content
// there was not), the new one whole from there on; never an empty target, and
// never a whole save left in its Tmp file where no read looks. A lone Alt file
// an earlier write left beside no target changes none of it.
TEST_F(AtomicFile, InterruptedFirstWriteLeavesNoFileOrTheNewOneWhole)
{
    const std::string newContent(5000, 'n');
    struct Case
    {
        int stopStep;
        Listing leftAfterStop;
        bool newExpected;
    };
    const Case cases[] = {
        {1, {}, false},
        {2, {"QuestTokenTmp0000.zev"}, false},
        {3, {"QuestTokenTmp0000.zev"}, false},
        {4, {"QuestTokenTmp0000.zev"}, false},
        {5, {"QuestTokenTmp0000.zev", "QuestTokenAlt0000.zev"}, true},
        {6, {"QuestToken.zev", "QuestTokenAlt0000.zev"}, true},
        {7, {"QuestToken.zev"}, true},
    };
    for (const bool strayAlt : {false, true}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(strayAlt ? "beside a stray Alt file, " : "") + "stop after step " +
                         std::to_string(test.stopStep));
            const std::string folder = std::string(strayAlt ? "stray" : "first") + std::to_string(test.stopStep);
            fs::create_directories(root / folder);
            const std::string target = Path(folder + "/QuestToken.zev");
            if (strayAlt)
                WriteFile(folder + "/QuestTokenAlt0000.zev", SaveBytes("older"));

            const std::vector<uint8_t> bytes = SaveBytes(newContent);
            FileAtomic interrupted(target, test.stopStep);
            EXPECT_EQ(interrupted.Write(bytes.data(), static_cast<unsigned>(bytes.size())), test.stopStep >= 6);
            if (!strayAlt || test.stopStep >= 2) {
                EXPECT_EQ(List(folder), test.leftAfterStop);
            }

            EXPECT_EQ(Load(target), test.newExpected ? newContent : "<invalid>");
            EXPECT_EQ(fs::exists(target), test.newExpected);
            Listing afterRead = test.leftAfterStop;
            if (test.stopStep == 5)
                afterRead = {"QuestToken.zev"};
            if (!strayAlt || test.stopStep >= 2) {
                EXPECT_EQ(List(folder), afterRead);
            }

            // The next save clears every leftover.
            ASSERT_EQ(Save(target, "second"), 1);
            EXPECT_EQ(List(folder), Listing{"QuestToken.zev"});
            EXPECT_EQ(Load(target), "second");
        }
    }
}

TEST_F(AtomicFile, LeftoversOfEarlierFailedWritesGoOnlyWithACompleteWrite)
{
    const std::string target = Path("Player.chr");
    ASSERT_EQ(Save(target, "old"), 1);
    WriteFile("PlayerTmp0003.chr", "cut");
    WriteFile("PlayerAlt0001.chr", SaveBytes("older"));

    // Stopped after deleting its own Alt file: the earlier ones stay.
    const std::vector<uint8_t> bytes = SaveBytes("new");
    EXPECT_TRUE(FileAtomic(target, 7).Write(bytes.data(), static_cast<unsigned>(bytes.size())));
    EXPECT_EQ(List(), (Listing{"Player.chr", "PlayerTmp0003.chr", "PlayerAlt0001.chr"}));
    EXPECT_EQ(Load(target), "new");

    ASSERT_EQ(Save(target, "newer"), 1);
    EXPECT_EQ(List(), Listing{"Player.chr"});
}

TEST_F(AtomicFile, WriteFinishesAnInterruptedReplacementBeforeItsOwnSteps)
{
    const std::string target = Path("Player.chr");
    ASSERT_EQ(Save(target, "old"), 1);
    const std::vector<uint8_t> first = SaveBytes("first");
    EXPECT_FALSE(FileAtomic(target, 5).Write(first.data(), static_cast<unsigned>(first.size())));
    ASSERT_FALSE(fs::exists(target));

    // A second save, without a read in between, that is itself cut short
    // before the target moves: the first save's content must still be found.
    const std::vector<uint8_t> second = SaveBytes("second");
    EXPECT_FALSE(FileAtomic(target, 3).Write(second.data(), static_cast<unsigned>(second.size())));
    EXPECT_EQ(Load(target), "first");

    ASSERT_EQ(Save(target, "third"), 1);
    EXPECT_EQ(List(), Listing{"Player.chr"});
    EXPECT_EQ(Load(target), "third");
}

TEST_F(AtomicFile, MemoryStreamsNeverTouchTheDisk)
{
    // A memory reader's "path" is its data; it must not be taken for a file
    // name to repair, nor a memory writer's buffer for one to replace.
    const std::string name = "Player.chr";
    WriteFile("PlayerTmp0000.chr", SaveBytes("tmp"));
    WriteFile("PlayerAlt0000.chr", SaveBytes("alt"));
    const fs::path previous = fs::current_path();
    fs::current_path(root);
    {
        IOAtomicRead reader(name.c_str(), IOStream::IOStreamTypeMemory, static_cast<int>(name.size()));
        EXPECT_EQ(reader.IsValid(), 0);

        uint8_t buffer[64] = {};
        IOAtomicWrite writer(reinterpret_cast<const char*>(buffer), IOStream::IOStreamTypeMemory, sizeof buffer);
        int a = 1;
        writer.StreamPropertyEx("a", a);
        EXPECT_EQ(writer.Shutdown(), 0);
        EXPECT_EQ(buffer[0], 1);
    }
    fs::current_path(previous);
    EXPECT_EQ(List(), (Listing{"PlayerTmp0000.chr", "PlayerAlt0000.chr"}));
}

TEST_F(AtomicFile, CompanionNamesCountAboveEveryExistingOne)
{
    // Numbers are read whole whatever their length and case; `next` empty
    // means the tag has used up its four digits.
    struct Case
    {
        std::vector<std::string> existing;
        std::string target;
        std::string tag;
        std::string next;
        std::string last;
    };
    const Case cases[] = {
        {{}, "Player.chr", "Tmp", "PlayerTmp0000.chr", "PlayerTmp0000.chr"},
        {{"PlayerTmp0009.chr"}, "Player.chr", "Tmp", "PlayerTmp000a.chr", "PlayerTmp0009.chr"},
        {{"PlayerAlt00ff.chr", "PlayerTmp0123.chr", "OtherAlt0500.chr"}, "Player.chr", "Alt", "PlayerAlt0100.chr",
         "PlayerAlt00ff.chr"},
        {{}, "Quest", "Alt", "QuestAlt0000", "QuestAlt0000"},
        {{}, "quest.token.zev", "Tmp", "quest.tokenTmp0000.zev", "quest.tokenTmp0000.zev"},
        {{"PlayerTmp00FF.chr", "PlayerTmp0a.chr"}, "Player.chr", "Tmp", "PlayerTmp0100.chr", "PlayerTmp00FF.chr"},
        {{"PlayerTmp0FFFE.chr", "PlayerTmpfff0.chr"}, "Player.chr", "Tmp", "PlayerTmpffff.chr", "PlayerTmp0FFFE.chr"},
        {{"PlayerAltFFFF.chr", "PlayerAlt0001.chr"}, "Player.chr", "Alt", "", "PlayerAltFFFF.chr"},
        {{"PlayerTmp10000.chr", "PlayerTmpfffff.chr", "PlayerTmp2.chr"}, "Player.chr", "Tmp", "", "PlayerTmpfffff.chr"},
        {{"PlayerTmpNotes.chr", "PlayerTmp.chr", "PlayerTmp12.5.chr"}, "Player.chr", "Tmp", "PlayerTmp0000.chr",
         "PlayerTmp0000.chr"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.target + " with " + (test.existing.empty() ? "nothing" : test.existing[0]));
        fs::remove_all(root);
        fs::create_directories(root);
        for (const std::string& name : test.existing)
            WriteFile(name, {1});
        // Either separator ends the folder.
        FileAtomic file(root.string() + "\\" + test.target, 0);
        EXPECT_EQ(file.GetFolder(), root.string() + "/");
        std::string next, last;
        EXPECT_EQ(file.GetNextFileName(test.tag, next), !test.next.empty());
        EXPECT_EQ(next, test.next.empty() ? "" : Path(test.next));
        file.GetLastFileName(test.tag, last);
        EXPECT_EQ(last, Path(test.last));
    }
}

TEST_F(AtomicFile, StrayCompanionsNeverCostTheSave)
{
    // Companions left by other tools or older builds, at and past the last
    // four-digit number and in upper case. Whatever step the save stops
    // after, a read finds the old or the new content whole, and the next save
    // leaves only the target.
    const std::string strays[] = {
        "saveTmpffff.sav", "saveAltffff.sav", "saveTmpFFFF.sav", "saveAltFFFF.sav", "saveTmp10000.sav",
        "saveAlt0FFFE.sav", "saveTmpFFFe.sav", "saveTmp00000000000000000000007.sav",
    };
    const std::string oldContent(3000, 'o');
    const std::string newContent(5000, 'n');
    for (const std::string& stray : strays) {
        for (int step = 1; step <= FileAtomic::kStepCount; ++step) {
            SCOPED_TRACE(stray + ", stop after step " + std::to_string(step));
            fs::remove_all(root);
            fs::create_directories(root);
            const std::string target = Path("save.sav");
            ASSERT_EQ(Save(target, oldContent), 1);
            WriteFile(stray, SaveBytes("stray"));

            const std::vector<uint8_t> bytes = SaveBytes(newContent);
            FileAtomic(target, step).Write(bytes.data(), static_cast<unsigned>(bytes.size()));
            EXPECT_EQ(Load(target), step >= 5 ? newContent : oldContent);
            EXPECT_EQ(Load(target), step >= 5 ? newContent : oldContent);

            ASSERT_EQ(Save(target, "third"), 1);
            EXPECT_EQ(Load(target), "third");
            EXPECT_EQ(List(), Listing{"save.sav"});
        }
    }
}

TEST_F(AtomicFile, FilesThatOnlyResembleCompanionsAreLeftAlone)
{
    const std::string target = Path("save.sav");
    const Listing others = {"saveTmpNotes.sav", "saveAlt.sav", "saveTmp12.5.sav", "saveAlt0001.txt"};
    for (const std::string& name : others)
        WriteFile(name, "keep");
    ASSERT_EQ(Save(target, "old"), 1);
    ASSERT_EQ(Save(target, "new"), 1);
    Listing expected = others;
    expected.insert("save.sav");
    EXPECT_EQ(List(), expected);
    EXPECT_EQ(Load(target), "new");
}

TEST_F(AtomicFile, RecoveryTakesTheNewestTmpOnlyWhenAnAltExists)
{
    const std::string target = Path("Player.chr");
    WriteFile("PlayerTmp0009.chr", SaveBytes("older"));
    WriteFile("PlayerTmp000a.chr", SaveBytes("newest"));

    // Without an Alt file it is not an interrupted replacement: nothing moves.
    EXPECT_EQ(Load(target), "<invalid>");
    EXPECT_EQ(List(), (Listing{"PlayerTmp0009.chr", "PlayerTmp000a.chr"}));

    std::string next;
    FileAtomic(target, 0).GetNextFileName("Tmp", next);
    EXPECT_GE(next, Path("PlayerTmp000b.chr"));

    WriteFile("PlayerAlt0002.chr", SaveBytes("old"));
    EXPECT_EQ(Load(target), "newest");
    EXPECT_EQ(List(), Listing{"Player.chr"});
}

TEST_F(AtomicFile, FailedSaveIsReportedAndKeepsTheOldFile)
{
    // A target that does not exist is created with no companions left.
    ASSERT_EQ(Save(Path("Player.chr"), "old"), 1);
    EXPECT_EQ(List(), Listing{"Player.chr"});

    struct Case
    {
        const char* what;
        std::string target;
        std::string blocker; // a folder made where the sequence needs a file
    };
    const Case cases[] = {
        {"folder missing (first step)", Path("gone/Player.chr"), ""},
        {"target is a folder (first step)", Path("Folder.chr"), "Folder.chr"},
        {"temporary name taken (copy step)", Path("Player.chr"), "PlayerTmp0000.chr"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        if (!test.blocker.empty())
            fs::create_directories(root / test.blocker);
        const Listing before = List();
        EXPECT_EQ(Save(test.target, "new"), 0);
        EXPECT_EQ(List(), before);
        EXPECT_FALSE(FileAtomic(test.target, 0).Recover());
    }
    EXPECT_EQ(Load(Path("Player.chr")), "old");
}

} // namespace
} // namespace GAME
