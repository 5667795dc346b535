// Taking over the base game's characters: listing them, copying their
// folders and saving them again as this program's characters.

#include "Main/App/CharacterImporter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "Engine/Core/Thread.h"
#include "Engine/Core/UniqueId.h"
#include "Engine/Core/Utility.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Platform/FileCopy.h"
#include "Main/App/Game.h"
#include "Main/App/MainUtilities.h"

namespace GAME {

// Runs one import off the main thread.
class CharacterCopyThread : public Thread
{
public:
    explicit CharacterCopyThread(CharacterImporter& owner) : owner(owner) {}

    void Set(int source, const std::u16string& name, int target, const std::u16string& newName)
    {
        sourceIndex = source;
        sourceName = name;
        targetIndex = target;
        targetName = newName;
    }

    bool GetResult() const { return result.load(); }

    static constexpr const char* kName = "Character Importer Copy Thread";

protected:
    void Run() override
    {
        SetThreadName(kName);
        result.store(owner.Import(sourceIndex, sourceName, targetIndex, targetName));
    }

private:
    CharacterImporter& owner;
    int sourceIndex = 0;
    std::u16string sourceName;
    int targetIndex = 0;
    std::u16string targetName;
    std::atomic<bool> result{false};
};

namespace {

// Text that survives a round trip is valid UTF-8: malformed bytes come back
// as U+FFFD.
bool IsUtf8(const std::string& text)
{
    return Utf16ToUtf8(Utf8ToUtf16(text)) == text;
}

// The names of the real folders (not links) inside a folder, sorted.
std::vector<std::string> ListSubfolders(const std::string& folder)
{
    std::vector<std::string> names;
    const int handle = open(ToSystemPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return names;
    DIR* dir = fdopendir(handle);
    if (dir == nullptr) {
        close(handle);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat status {};
        if (name != "." && name != ".." && fstatat(dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISDIR(status.st_mode))
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The name stored in a character file; false when the file does not read.
bool ReadStoredName(const std::string& path, std::u16string& name)
{
    IOStreamRead stream(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
    if (!stream.IsValid())
        return false;
    UniqueId id;
    std::string classText;
    std::string classTag;
    unsigned level = 0;
    if (!Game::ReadPlayerHeader(stream, id, classText, classTag, level))
        return false;
    name.clear();
    Game::ReadPlayerVersion(stream, name);
    return !name.empty();
}

// The character file of a character folder, or else its backup copy (the
// base game's saves may spell that folder either way); empty when neither
// reads.
std::string FindReadableCharacterFile(const std::string& folder, std::u16string& name)
{
    for (const char* file : {"Player.chr", "Backup/Player.chr", "backup/Player.chr"})
        if (ReadStoredName(folder + file, name))
            return folder + file;
    return std::string();
}

} // namespace

int ImportSourceList::Find(const std::u16string& name) const
{
    const auto position = std::find(names.begin(), names.end(), name);
    return position == names.end() ? -1 : static_cast<int>(position - names.begin());
}

CharacterImporter::CharacterImporter() = default;

CharacterImporter::~CharacterImporter()
{
    WaitForCopyThread();
}

std::string CharacterImporter::GetImportSaveFolder(int index)
{
    switch (index) {
    case kBaseCampaign:
        return GetMyDocumentsFolder() + "/My Games/Kestrova/SaveData/Main/";
    case kBaseCustom:
        return GetMyDocumentsFolder() + "/My Games/Kestrova/SaveData/User/";
    case kCampaign:
        return Game::GetSaveDataFolder() + "Main/";
    case kCustom:
        return Game::GetSaveDataFolder() + "User/";
    default:
        return std::string();
    }
}

void CharacterImporter::WaitForCopyThread()
{
    if (copyThread)
        copyThread->WaitForExit();
}

void CharacterImporter::FindCharacters()
{
    // The copy thread reads the lists that are replaced here.
    WaitForCopyThread();
    for (int index = 0; index < kFolderCount; ++index) {
        lists[index] = std::make_unique<ImportSourceList>();
        lists[index]->folder = GetImportSaveFolder(index);
        CreateDirectoryPath(lists[index]->folder);
        ListCharacters(*lists[index]);
    }
    foundCampaign = static_cast<int>(lists[kBaseCampaign]->names.size());
    foundCustom = static_cast<int>(lists[kBaseCustom]->names.size());
    importedCampaign = 0;
    importedCustom = 0;
    found = true;
}

void CharacterImporter::ListCharacters(ImportSourceList& list)
{
    for (const std::string& folderName : ListSubfolders(list.folder)) {
        if (folderName.empty() || folderName[0] != '_')
            continue;
        // Folder names are names in UTF-8; others cannot be ours to take.
        const std::string name = Game::GetNameFromFolderName(folderName);
        if (!IsUtf8(folderName) || !IsPlainFolderName(name))
            continue;
        const std::string folder = list.folder + folderName + "/";
        // A damaged character file gives way to its backup copy.
        std::u16string stored;
        if (FindReadableCharacterFile(folder, stored).empty() || stored != Utf8ToUtf16(name))
            continue;
        list.names.push_back(stored);
        list.folderNames.push_back(folderName);
    }
}

int CharacterImporter::GetTotal() const
{
    return found ? foundCampaign + foundCustom : 0;
}

const ImportSourceList* CharacterImporter::GetList(int index) const
{
    if (index < 0 || index >= kFolderCount)
        return nullptr;
    return lists[index].get();
}

bool CharacterImporter::Import(int sourceIndex, const std::u16string& sourceName, int targetIndex,
                               const std::u16string& targetName)
{
    if (!found)
        return false;
    const bool campaign = sourceIndex == kBaseCampaign && targetIndex == kCampaign;
    if (!campaign && !(sourceIndex == kBaseCustom && targetIndex == kCustom))
        return false;
    const ImportSourceList& source = *lists[sourceIndex];
    const ImportSourceList& target = *lists[targetIndex];
    const int position = source.Find(sourceName);
    if (position < 0 || target.Find(targetName) >= 0)
        return false;
    // The new name becomes a folder name by the same rule as every save.
    const std::string newName = Utf16ToUtf8(targetName);
    if (gGame == nullptr || !IsPlainFolderName(newName))
        return false;
    const std::string copy = target.folder + Game::MakeCharacterFolderName(newName) + "/";
    struct stat existing {};
    const bool copyIsNew = ::lstat(ToSystemPath(copy).c_str(), &existing) != 0;
    if (!CopyFolderContents(source.folder + source.folderNames[position], copy))
        return false;
    // A failed import takes its copy away again, or the next attempt would
    // find the folder taken; a folder that was there before stays.
    auto fail = [&] {
        if (copyIsNew)
            DeleteDirectoryTree(copy);
        return false;
    };
    // A character listed from its backup copy is imported from it: in the
    // copy, the backup takes the damaged file's place.
    std::u16string stored;
    const std::string readable = FindReadableCharacterFile(copy, stored);
    if (readable.empty())
        return fail();
    if (readable != copy + "Player.chr") {
        unlink(ToSystemPath(copy + "Player.chr").c_str());
        if (!CopyFileIfAbsent(readable, copy + "Player.chr"))
            return fail();
    }
    if (gEngine != nullptr)
        gEngine->SetRunningCharacterImport(true);
    // Read from the copy, which is the source's as it was listed.
    const bool imported = gGame->ImportCharacter(targetName, target.folder, targetName, std::string(), campaign);
    if (gEngine != nullptr)
        gEngine->SetRunningCharacterImport(false);
    return imported || fail();
}

int CharacterImporter::ImportNext()
{
    if (!found)
        return -1;
    if (IsImportThreadDone()) {
        if (importedCampaign < foundCampaign) {
            currentName = lists[kBaseCampaign]->names[importedCampaign];
            Import(kBaseCampaign, currentName, kCampaign, currentName);
            ++importedCampaign;
        } else if (importedCustom < foundCustom) {
            currentName = lists[kBaseCustom]->names[importedCustom];
            Import(kBaseCustom, currentName, kCustom, currentName);
            ++importedCustom;
        }
    }
    const int remaining = (foundCampaign - importedCampaign) + (foundCustom - importedCustom);
    if (remaining > 0)
        return remaining;
    if (!copyThread)
        return -1;
    if (copyThread->IsFinished()) {
        currentName.clear();
        return -1;
    }
    return 0;
}

bool CharacterImporter::StartImportThread(int sourceIndex, const std::u16string& sourceName, int targetIndex,
                                          const std::u16string& targetName)
{
    if (!IsImportThreadDone())
        return false;
    if (!copyThread)
        copyThread = std::make_unique<CharacterCopyThread>(*this);
    else
        copyThread->WaitForExit();
    copyThread->Set(sourceIndex, sourceName, targetIndex, targetName);
    copyThread->Start(CharacterCopyThread::kName);
    return true;
}

bool CharacterImporter::IsImportThreadDone() const
{
    return !copyThread || copyThread->IsFinished();
}

bool CharacterImporter::GetImportThreadResult() const
{
    return copyThread && copyThread->IsFinished() && copyThread->GetResult();
}

} // namespace GAME
