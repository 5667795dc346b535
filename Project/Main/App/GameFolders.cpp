// Where the application object keeps the user's files: one user folder in
// the documents folder, with the saves, the settings and the logs below it.

#include "Engine/Core/Utility.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/App/Game.h"
#include "Main/App/MainUtilities.h"

namespace GAME {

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

std::string Game::GetDefaultSettingsFolder()
{
    return "./Settings/";
}

std::string Game::MakeCharacterFolderName(const std::string& name)
{
    return "_" + name;
}

std::string Game::GetNameFromFolderName(const std::string& folderName)
{
    if (!folderName.empty() && folderName[0] == '_')
        return folderName.substr(1);
    return folderName;
}

std::string Game::GetCharacterFolder(const std::string& name, bool campaign)
{
    // The name becomes a folder name: it must stay one folder inside the
    // saves.
    if (!IsPlainFolderName(name))
        return std::string();
    return GetSaveDataFolder() + (campaign ? "Main/" : "User/") + MakeCharacterFolderName(name) + "/";
}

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
    if (characterFolder.empty())
        return std::string();
    return characterFolder + MakeFolderName(mapPath);
}

std::string Game::GetQuestFolder(GameDifficulty difficulty, const std::string& mapPath,
                                 const std::string& characterFolder)
{
    const std::string mapFolder = GetMapFolder(characterFolder, mapPath);
    if (mapFolder.empty())
        return std::string();
    return mapFolder + GetGameDifficultyAsString(difficulty) + "/";
}

std::string Game::GetMapFilePath(const std::string& name, const std::string& mapPath, const std::string& modName,
                                 GameDifficulty difficulty)
{
    const std::string questFolder = GetQuestFolder(difficulty, mapPath, GetCharacterFolder(name, modName.empty()));
    if (questFolder.empty())
        return std::string();
    return questFolder + "map.dat";
}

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

bool Game::DeleteCharacter(const std::u16string& name, bool campaign)
{
    const std::string folder = GetCharacterFolder(Utf16ToUtf8(name), campaign);
    if (folder.empty())
        return false;
    // A folder that could not be deleted (or never existed) is reported.
    return DeleteDirectoryTree(folder);
}

} // namespace GAME
