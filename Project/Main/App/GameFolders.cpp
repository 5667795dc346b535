// Where the application object keeps the user's files: one user folder in
// the documents folder, with the saves, the settings and the logs below it.

#include "Engine/Core/Utility.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Player.h"
#include "Main/App/Game.h"
#include "Main/App/MainUtilities.h"

namespace GAME {

// While this is set, GetCharacterFolder and the player, map and quest folders built from it point
// into "Backup/". Being atomic, it can be changed on one thread while another builds a path.
std::atomic<bool> Game::backingUp{false};

// Ends in a slash, as the other folder functions' results do, so callers append names directly.
std::string Game::GetUserFolder()
{
    return GetMyDocumentsFolder() + "/My Games/Kestrova - Vorlund/";
}

std::string Game::GetSaveDataFolder()
{
    return GetUserFolder() + "SaveData/";
}

std::string Game::GetSettingsFolder()
{
    return GetUserFolder() + "Settings/";
}

// Relative to the working directory, not below the user folder.
std::string Game::GetDefaultSettingsFolder()
{
    return "./Settings/";
}

std::string Game::MakeCharacterFolderName(const std::string& name)
{
    return "_" + name;
}

// Undoes MakeCharacterFolderName: "_Hero" gives "Hero". Just one underscore is removed, so
// "__Hero" gives "_Hero", and a name without one is returned unchanged.
std::string Game::GetNameFromFolderName(const std::string& folderName)
{
    if (!folderName.empty() && folderName[0] == '_')
        return folderName.substr(1);
    return folderName;
}

// For "Hero" in the campaign the result is the save folder plus "Main/_Hero/", or
// "Main/_Hero/Backup/" during a backup. An empty result means the name was refused, and callers
// must check for it before appending anything.
std::string Game::GetCharacterFolder(const std::string& name, bool campaign)
{
    // The name becomes a folder name: it must stay one folder inside the
    // saves.
    if (!IsPlainFolderName(name))
        return std::string();
    return GetSaveDataFolder() + (campaign ? "Main/" : "User/") + MakeCharacterFolderName(name) + "/" +
           (backingUp.load() ? "Backup/" : "");
}

std::string Game::GetPlayerFolder(const Player* player)
{
    if (player == nullptr)
        return std::string();
    return GetCharacterFolder(player->GetPlayerNameInChar(), player->IsInMainQuest());
}

// Flattens a path into one folder name: "maps/world01.map" becomes "maps_world01.map/".
std::string Game::MakeFolderName(const std::string& path)
{
    std::string name = path;
    for (char& c : name)
        if (IsPathSeparator(c))
            c = '_';
    return name + "/";
}

std::string Game::GetMapFolder(const std::string& characterFolder, const std::string& mapPath)
{
    // The map path becomes one folder name under the same rule as names.
    const std::string folderName = MakeFolderName(mapPath);
    // The check wants the bare name, so the slash MakeFolderName added is cut off. That slash also
    // keeps size() at 1 or more, so the subtraction cannot wrap.
    if (characterFolder.empty() || !IsPlainFolderName(folderName.substr(0, folderName.size() - 1)))
        return std::string();
    return characterFolder + folderName;
}

std::string Game::GetMapFolder(const std::string& mapPath, const Player* player)
{
    return GetMapFolder(GetPlayerFolder(player), mapPath);
}

std::string Game::GetQuestFolder(GameDifficulty difficulty, const std::string& mapPath, const Player* player)
{
    return GetQuestFolder(difficulty, mapPath, GetPlayerFolder(player));
}

std::string Game::GetQuestFolder(GameDifficulty difficulty, const std::string& mapPath,
                                 const std::string& characterFolder)
{
    const std::string mapFolder = GetMapFolder(characterFolder, mapPath);
    // An empty folder is passed on as empty; appending the difficulty would turn a refusal into a
    // relative path.
    if (mapFolder.empty())
        return std::string();
    return mapFolder + GetGameDifficultyAsString(difficulty) + "/";
}

std::string Game::GetMapFilePath(const std::string& name, const std::string& mapPath, const std::string& modName,
                                 GameDifficulty difficulty)
{
    // An empty modName means the campaign, which selects "Main/"; a map from a mod is looked for
    // under "User/".
    const std::string questFolder = GetQuestFolder(difficulty, mapPath, GetCharacterFolder(name, modName.empty()));
    if (questFolder.empty())
        return std::string();
    return questFolder + "map.dat";
}

// Cuts at the first dot, not the last, and only '/' ends a folder: "maps/world.v2.map" gives
// "world".
std::string Game::GetMapBaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

bool Game::CreateSaveFolders(const std::string& characterFolder, const std::string& mapPath,
                             GameDifficulty difficulty)
{
    // The user's own folders come first, so they are requested even when no character folder is
    // given. The result tells only whether one was given, not whether the directories were made.
    CreateDirectoryPath(GetUserFolder());
    CreateDirectoryPath(GetSaveDataFolder());
    CreateDirectoryPath(GetSettingsFolder());
    if (characterFolder.empty())
        return false;
    CreateDirectoryPath(characterFolder);
    if (!mapPath.empty()) {
        CreateDirectoryPath(GetMapFolder(characterFolder, mapPath));
        CreateDirectoryPath(GetQuestFolder(difficulty, mapPath, characterFolder));
    }
    return true;
}

bool Game::CreateSaveFolders(const Player* player, const std::string& mapPath, GameDifficulty difficulty)
{
    // Without a player, or for a name that is no folder name, only the
    // user's own folders are made.
    return CreateSaveFolders(GetPlayerFolder(player), mapPath, difficulty);
}

bool Game::DeleteCharacter(const std::u16string& name, bool campaign)
{
    const std::string folder = GetCharacterFolder(Utf16ToUtf8(name), campaign);
    // A refused name must stop here, before an empty path reaches the recursive delete.
    if (folder.empty())
        return false;
    // A folder that could not be deleted (or never existed) is reported.
    return DeleteDirectoryTree(folder);
}

} // namespace GAME
