/*
 * Checks a named lock that is held through a file in a folder private to the user. The fixture
 * points XDG_RUNTIME_DIR at a fresh folder, so the tests neither see nor disturb locks of a
 * running program. Open has to succeed before TryLock can, and Close lets another holder in.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "Engine/Platform/NamedMutex.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempFolder.h"

namespace GAME {

namespace fs = std::filesystem;

class NamedMutexTest : public TempFolderTest
{
protected:
    // Initialised after the base class, whose folder it uses, and before SetUp creates the
    // directory it names.
    ScopedEnvironment runtime{"XDG_RUNTIME_DIR", folder.Path("run").c_str()};

    void SetUp() override { fs::create_directories(Path("run")); }
};

TEST_F(NamedMutexTest, OneHolderAtATimeUntilItCloses)
{
    NamedMutex first;
    NamedMutex second;
    ASSERT_TRUE(first.Open("Kestrova"));
    ASSERT_TRUE(second.Open("Kestrova"));
    EXPECT_TRUE(first.TryLock());
    // Two objects in one process compete just as two processes would; the lock belongs to the
    // object, not to the process.
    EXPECT_FALSE(second.TryLock());
    EXPECT_TRUE(first.TryLock()); // the holder keeps it
    first.Close();
    EXPECT_TRUE(second.TryLock());

    // Another name is another lock.
    NamedMutex other;
    ASSERT_TRUE(other.Open("KestrovaPatcher"));
    EXPECT_TRUE(other.TryLock());
}

TEST_F(NamedMutexTest, LockFileIsPrivateAndInTheRuntimeFolder)
{
    EXPECT_EQ(NamedMutex::GetLockFilePath("Kestrova"), Path("run") + "/Kestrova.lock");
    NamedMutex mutex;
    ASSERT_TRUE(mutex.Open("Kestrova"));
    struct stat status {};
    ASSERT_EQ(stat(Path("run/Kestrova.lock").c_str(), &status), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner
    // only.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(NamedMutexTest, WithoutARuntimeFolderTheLockIsPerUserInTheTemporaryFolder)
{
    // Overrides the fixture's setting for this test only; the path must then carry the user id, as
    // the temporary folder is shared between users.
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnvironment temporary("TMPDIR", Path("tmp").c_str());
    fs::create_directories(Path("tmp"));
    EXPECT_EQ(NamedMutex::GetLockFilePath("Kestrova"),
              Path("tmp") + "/Kestrova-" + std::to_string(getuid()) + ".lock");
    NamedMutex mutex;
    EXPECT_TRUE(mutex.Open("Kestrova"));
    EXPECT_TRUE(mutex.TryLock());
}

TEST_F(NamedMutexTest, LinksAndBadNamesAreRefused)
{
    WriteFile("elsewhere.txt", "untouched");
    fs::create_symlink(Path("elsewhere.txt"), Path("run/Kestrova.lock"));
    NamedMutex mutex;
    EXPECT_FALSE(mutex.Open("Kestrova"));
    EXPECT_FALSE(mutex.TryLock());
    EXPECT_EQ(ReadText("elsewhere.txt"), "untouched");

    for (const char* name : {"", ".", "..", "../escape", "a/b"})
        EXPECT_FALSE(mutex.Open(name)) << name;
    // Where the name with the parent step would have put its file, one level above the runtime
    // folder.
    EXPECT_FALSE(fs::exists(Path("escape.lock")));
}

} // namespace GAME
