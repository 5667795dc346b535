#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/UniqueId.h"

namespace GAME {

class DatabaseArchive;

// A character as the tests lay it out on disk.
struct SavedCharacter
{
    std::string name = "Ava";  // UTF-8
    bool campaign = true;      // "Main/" rather than "User/"
    std::string classText = "Warrior";
    UniqueId uniqueId{1, 2, 3, 4};
    unsigned headerVersion = 2;
    std::string classTag;
    unsigned level = 1;
    bool inMainQuest = true;
    bool backup = false;  // into the character's "Backup/" folder
};

// A world-state file ("map.dat") of one character, map and difficulty.
struct SavedWorldState
{
    std::string mapPath = "Levels/World/World01.map";
    std::string difficulty = "Normal";  // folder name
    std::string modName;
    int mapVersion = 2;
    // A saved spawn point (in no region known here).
    bool spawnCoords = false;
};

// Lays out the user's SaveData tree the way the program saves it, through
// the engine's own property-stream writer: character files, map folders with
// their world-state files per difficulty, backups and damaged files.
class SaveFolderFixture
{
public:
    // The save folder, ending in '/'.
    explicit SaveFolderFixture(std::string saveDataFolder);

    // "<SaveData>/Main/_Ava/" (or "User/"), with "Backup/" for a backup.
    std::string CharacterFolder(const std::string& name, bool campaign, bool backup = false) const;
    std::string QuestFolder(const SavedCharacter& character, const SavedWorldState& state) const;

    // Header and a body that begins as a hero's does; the path written.
    std::string WriteCharacter(const SavedCharacter& character) const;
    std::string WriteWorldState(const SavedCharacter& character, const SavedWorldState& state) const;
    // Any bytes at a path below the save folder, folders made on the way.
    void WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) const;
    // A folder below the save folder.
    void MakeFolder(const std::string& relative) const;

    static std::vector<uint8_t> CharacterBytes(const SavedCharacter& character);
    const std::string& GetSaveDataFolder() const { return saveData; }

    // The two class records heroes are made from, of class "Player", loaded
    // into the archive and handed to the object manager.
    static bool InstallPlayerRecords(DatabaseArchive& archive);

private:
    std::string saveData;
};

} // namespace GAME
