/*
 * Lists saved characters by walking the sub-folders of a save folder and reading the head of each
 * one's player file. The overload without a path looks the folder up by kind and passes it to the
 * one that does the walk. The main file is tried before the backups, and the name stored in it
 * must match the folder's before an entry is appended. A candidate that fails is skipped, and a
 * folder that can't be opened leaves the list as it was.
 */
#include "Main/Menus/ScanCharacterFolder.h"

#include <filesystem>
#include <system_error>

#include "Engine/Core/Utility.h"
#include "Engine/Files/IOAtomicRead.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/App/CharacterImporter.h"
#include "Main/App/Game.h"

namespace GAME {

namespace {

struct ScanCharacterHeader
{
    UniqueId uniqueId;
    std::string classText;
    std::string classTag;
    unsigned level = 0;
    std::u16string storedName;
};

bool ScanCharacterReadFile(const std::string& path, ScanCharacterHeader& header)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), error))
        return false;
    IOAtomicRead stream(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
    if (!stream.IsValid())
        return false;
    if (!Game::ReadPlayerHeader(stream, header.uniqueId, header.classText, header.classTag, header.level))
        return false;
    // Reads on from where the header ended in the same stream, so it has to follow
    // ReadPlayerHeader.
    Game::ReadPlayerVersion(stream, header.storedName);
    return true;
}

// The character's file, or else the copy in its backup folder: the base
// game's saves spell that folder either way.
bool ScanCharacterReadEither(const std::string& characterFolder, ScanCharacterHeader& header)
{
    for (const char* file : {"/Player.chr", "/backup/Player.chr", "/Backup/Player.chr"}) {
        // Starts each try from a blank header, so a file that failed halfway leaves no values
        // behind for the next one.
        header = ScanCharacterHeader();
        if (ScanCharacterReadFile(characterFolder + file, header))
            return true;
    }
    return false;
}

} // namespace

void ScanCharacterFolder(std::vector<CharacterListEntry>& list, int kind, bool detailed)
{
    const std::string folder = CharacterImporter::GetImportSaveFolder(kind);
    if (!folder.empty())
        ScanCharacterFolder(list, folder, kind, detailed);
}

void ScanCharacterFolder(std::vector<CharacterListEntry>& list, const std::string& folder, int kind, bool detailed)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries(fs::path(folder), error);
    if (error)
        return;
    for (const fs::directory_entry& entry : entries) {
        std::error_code typeError;
        if (!entry.is_directory(typeError))
            continue;
        const std::string folderName = entry.path().filename().string();
        // At least one character must follow the '_': "_Ann" goes on as "Ann", while a folder
        // named just "_" is passed over.
        if (folderName.size() < 2 || folderName[0] != '_')
            continue;
        ScanCharacterHeader header;
        if (!ScanCharacterReadEither(folder + folderName, header))
            continue;
        const std::u16string name = Utf8ToUtf16(folderName.substr(1));
        // A folder renamed by hand holds someone else: not listed.
        if (header.storedName != name)
            continue;
        CharacterListEntry listed;
        listed.name = name;
        listed.campaign = kind == 0 || kind == 2;
        listed.uniqueId = header.uniqueId;
        listed.nonDefaultClass = header.classText != "Sorceress";
        // Without detail the level stays 0 and the class text empty, and no tag is looked up.
        if (detailed) {
            listed.level = static_cast<int>(header.level);
            if (!header.classTag.empty()) {
                const char16_t* text = LocalizationManager::Instance()->Localize(header.classTag.c_str());
                listed.classText = text != nullptr ? text : u"";
            }
        }
        list.push_back(std::move(listed));
    }
}

} // namespace GAME
