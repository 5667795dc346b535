#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Engine/Files/Archive.h"
#include "Engine/Files/FileSourceArchive.h"
#include "Engine/Files/FileSourceDirectory.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

// The folders and archives a start searches, by what they are on disk.
class StartupSourcesTest : public ProgramFixture
{
protected:
    // An archive holding one file.
    static void MakeArchive(const std::string& path, const char* name, const std::string& bytes)
    {
        fs::create_directories(fs::path(path).parent_path());
        Archive archive;
        ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::ReadWrite));
        ASSERT_GE(archive.AddFileFromMemory(name, reinterpret_cast<const unsigned char*>(bytes.data()),
                                            static_cast<unsigned>(bytes.size()), 0),
                  0);
        ASSERT_TRUE(archive.Close());
    }

    // The base sources that name a folder or file already named by an earlier one.
    std::vector<std::string> Repeated()
    {
        std::set<std::pair<dev_t, ino_t>> seen;
        std::vector<std::string> repeated;
        for (FileSource* source : game->GetFileSystem().GetSources(FileSystem::PartitionBase)) {
            std::string path;
            if (auto* folderSource = dynamic_cast<FileSourceDirectory*>(source))
                path = folderSource->GetRoot();
            else if (auto* archiveSource = dynamic_cast<FileSourceArchive*>(source))
                path = archiveSource->GetFullPath();
            struct stat info;
            if (path.empty() || ::stat(path.c_str(), &info) != 0)
                continue;
            if (!seen.insert({info.st_dev, info.st_ino}).second)
                repeated.push_back(path);
        }
        return repeated;
    }

    bool Holds(const char* name, const std::string& bytes)
    {
        File* file = game->GetFileSystem().OpenFile(name, FileMode::Read);
        if (file == nullptr)
            return false;
        const unsigned char* data = file->Lock();
        const bool same = data != nullptr && std::string(reinterpret_cast<const char*>(data), file->GetLength()) == bytes;
        file->Unlock();
        game->GetFileSystem().CloseFile(file);
        return same;
    }
};

// Started from its installation, the data folder is the installation: a second copy of its
// folders and archives, later in the search, could only answer what the first did.
TEST_F(StartupSourcesTest, AStartFromTheInstallationSearchesEachOfItsFoldersAndArchivesOnce)
{
    MakeArchive(InstallPath("Resources/Installed.arc"), "installed.txt", "installation");
    MakeArchive(InstallPath("Audio/Sounds.arc"), "sound.txt", "sound");
    StartGame();
    EXPECT_EQ(Repeated(), std::vector<std::string>());
    EXPECT_TRUE(Holds("Installed/installed.txt", "installation"));
    EXPECT_TRUE(Holds("Sounds/sound.txt", "sound"));
}

// A data folder of its own is searched first, and the installation's folders and archives
// are still searched behind it.
TEST_F(StartupSourcesTest, AnInstallationBehindADataFolderElsewhereIsStillSearched)
{
    MakeArchive(InstallPath("Resources/Installed.arc"), "installed.txt", "installation");
    MakeArchive(InstallPath("Resources/Shared.arc"), "shared.txt", "installation");
    MakeArchive(folder.Path("data/Resources/Shared.arc"), "shared.txt", "data");
    folder.WriteFile("install/Database/installed-records.txt", "installation");
    folder.WriteFile("data/Database/records.txt", "data");
    WriteDefaults("datapath = \"" + folder.Path("data") + "\"\n");
    StartGame();
    EXPECT_EQ(Repeated(), std::vector<std::string>());
    EXPECT_TRUE(Holds("Shared/shared.txt", "data"));
    EXPECT_TRUE(Holds("Installed/installed.txt", "installation"));
    EXPECT_TRUE(Holds("records.txt", "data"));
    EXPECT_TRUE(Holds("installed-records.txt", "installation"));
}

} // namespace
} // namespace GAME
