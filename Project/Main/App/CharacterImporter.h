#pragma once

#include <memory>
#include <string>
#include <vector>

namespace GAME {

class CharacterCopyThread;

// The characters found in one save folder: names (as stored in their
// character files) and, at the same positions, their folder names ("_" and
// the name in UTF-8).
struct ImportSourceList
{
    std::string folder;
    std::vector<std::u16string> names;
    std::vector<std::string> folderNames;

    // The position of a name, -1 when absent.
    int Find(const std::u16string& name) const;
};

// Takes over the characters saved by the base game: finds them, copies each
// character folder into this program's save folder and saves the character
// again through Game::ImportCharacter. The main menu runs it once, a
// character at a time through ImportNext; the character menus import single
// characters on the copy thread.
//
// Threads: everything runs on the main thread except Import, which the copy
// thread runs while ImportNext starts nothing. The lists are only read while
// the thread may run; FindCharacters and the destructor wait for it first.
class CharacterImporter
{
public:
    // Save folder indices: the base game's campaign and custom characters,
    // this program's campaign and custom characters.
    enum FolderIndex
    {
        kBaseCampaign = 0,
        kBaseCustom = 1,
        kCampaign = 2,
        kCustom = 3,
        kFolderCount = 4,
    };

    CharacterImporter();
    // Waits for the copy thread.
    virtual ~CharacterImporter();

    CharacterImporter(const CharacterImporter&) = delete;
    CharacterImporter& operator=(const CharacterImporter&) = delete;

    // Makes the four folders when missing and lists the characters in them.
    void FindCharacters();
    // Characters found in the base game's two folders; 0 before
    // FindCharacters.
    int GetTotal() const;
    const std::u16string& GetCurrentName() const { return currentName; }
    // Imports the next base-game character (campaign ones first) under its
    // own name unless the copy thread still runs, and answers how many are
    // left; once none are: 0 while the copy thread still runs, else -1.
    // -1 before FindCharacters.
    int ImportNext();
    // From the base game's campaign folder to ours, or custom to custom:
    // copies the source's character folder to the target name's and saves
    // it again. False for any other pair of folders, before FindCharacters,
    // for an unknown source, a target name already listed or not usable as
    // a folder name, a copy that fails, or a failed import.
    virtual bool Import(int sourceIndex, const std::u16string& sourceName, int targetIndex,
                        const std::u16string& targetName);
    // Runs Import on the copy thread; false (and nothing started) while the
    // thread still runs an import.
    bool StartImportThread(int sourceIndex, const std::u16string& sourceName, int targetIndex,
                           const std::u16string& targetName);
    // No thread, or it has finished.
    bool IsImportThreadDone() const;
    // The result of the copy thread's last import; false before one ended.
    bool GetImportThreadResult() const;

    // Null for an index outside 0 to 3 or before FindCharacters.
    const ImportSourceList* GetList(int index) const;
    bool HasFoundCharacters() const { return found; }

    // The folder of an index (ending in '/'); empty outside 0 to 3.
    static std::string GetImportSaveFolder(int index);

private:
    void WaitForCopyThread();
    void ListCharacters(ImportSourceList& list);

    std::unique_ptr<ImportSourceList> lists[kFolderCount];
    std::unique_ptr<CharacterCopyThread> copyThread;
    std::u16string currentName;
    int foundCampaign = 0;
    int foundCustom = 0;
    int importedCampaign = 0;
    int importedCustom = 0;
    bool found = false;
};

} // namespace GAME
