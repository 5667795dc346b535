// Characters back from their files: loading, listing the saved games,
// creating a new character and importing one saved by another game.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/Utility.h"
#include "Engine/Files/IOAtomicRead.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Game/Items/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"

namespace GAME {

namespace {

// These are the two hero records GetClassRecord chooses between. A class without one gets an empty
// string there, and the callers take that as a failure.
constexpr const char* kMaleRecord = "Records/ZIrad/Creatures/PC/MalePC01.dbr";
constexpr const char* kFemaleRecord = "Records/ZIrad/Creatures/PC/FemalePC01.dbr";
// An empty class text in a character file stands for this class, both when a hero is loaded and
// when the saved games are listed.
constexpr const char* kSorceress = "Sorceress";
constexpr const char* kCharacterFile = "Player.chr";
// Players holding it start the campaign at the gate when their saved spawn
// point is lost.
constexpr const char* kGateToken = "Zudirez - Edudud Urezadez";

// The pointer is not checked, so the object manager must exist before a character is loaded,
// created or destroyed here.
ObjectManager& Objects()
{
    return *ObjectManager::Get();
}

// Players come from the object manager and go back to it, so plain delete is not used. Null is
// accepted. The file and line passed on are those of this helper, not of its caller.
void DestroyPlayer(Player* player)
{
    if (player != nullptr)
        Objects().DestroyObjectEx(player, __FILE__, __LINE__);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 are left out because they could only start overlong forms of codes below 0x80.
        // Example: C3 A9 starts with code 3, and the next byte makes it (3 << 6) | 0x29 = 0xE9.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte. A text that ends inside a sequence
        // is refused here, which also keeps the loop below within the string: lead E2 at index 0
        // of a two-byte text gives 0 + 2 >= 2.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The lead byte alone does not rule out these cases. E0 80 AF gives 0x2F, an overlong
        // form; ED A0 80 gives 0xD800, a surrogate; F4 90 80 80 gives 0x110000, above the limit.
        // Two-byte forms need no check, as C2 already starts at 0x80.
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

// The sub-folders of a folder, real folders only (links are not followed),
// in an order that does not depend on the disk.
std::vector<std::string> ListSubFolders(const std::string& folder)
{
    // The folder must end in '/', since entry names are appended to it directly. One that cannot
    // be opened gives an empty list, the same as a folder without sub-folders.
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // lstat describes a link itself and not its target, so a link to a folder fails the
        // directory test.
        if (::lstat((folder + name).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        names.push_back(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end(), LessNoCaseAscii);
    return names;
}

// A missing file and one of zero length both give false, so CreateNewCharacter may write a new
// character in either case.
bool IsNonEmptyFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

} // namespace

std::string GetDefaultMapName()
{
    return "Levels/World/World01.map";
}

std::string Game::GetClassRecord(PlayerCharacterClassType classType)
{
    switch (classType) {
    case PlayerCharacterClassWarrior:
    case PlayerCharacterClassArcher:
        return kMaleRecord;
    case PlayerCharacterClassSorceress:
        return kFemaleRecord;
    default:
        return std::string();
    }
}

// The header is read first because the class in it decides which record the player is made from;
// the rest of the data then comes from the same stream. The caller owns the player returned and
// must destroy it through the object manager. Without `full` the player has its class, campaign
// flag and save id from here, but not its name or progress.
Player* Game::LoadPlayerFile(const std::string& path, bool full, const std::string& questTokenPath,
                             const std::string& questFolder, const std::string& questFile, bool campaign)
{
    // An empty path would name a file of the working folder.
    if (path.empty())
        return nullptr;
    IOAtomicRead file(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
    if (!file.IsValid())
        return nullptr;
    UniqueId uniqueId;
    std::string classText;
    std::string classTag;
    unsigned level = 0;
    if (!ReadPlayerHeader(file, uniqueId, classText, classTag, level))
        return nullptr;
    if (classText.empty())
        classText = kSorceress;

    const std::string record = GetClassRecord(EnumConverter::GetStringAsEnum<PlayerCharacterClassType>(classText));
    if (record.empty())
        return nullptr;
    Player* player = Objects().CreateObjectFromFile<Player>(record);
    if (player == nullptr)
        return nullptr;
    player->SetPlayerCharacterClass(classText);
    player->SetIsInMainQuest(campaign);
    player->SetUniqueSaveId(uniqueId);
    if (!full)
        return player;

    // The repository is reset and loaded before the saved state is laid over it, and that state is
    // read only when the tokens were. With an empty token path the repository is left as it was.
    if (!questTokenPath.empty()) {
        QuestRepository* quests = QuestRepository::Get();
        quests->Reset();
        quests->Load();
        IOAtomicRead tokens(questTokenPath.c_str(), IOStream::IOStreamTypeDiskPath, 0);
        bool tokensRead = false;
        if (tokens.IsValid()) {
            tokensRead = player->StreamPropertiesQuestTokens(&tokens);
            tokens.Shutdown();
        }
        if (tokensRead)
            quests->LoadQuestState(questFolder, questFile);
    }

    player->SetIsControllingCharacter(true);
    if (!player->StreamProperties(&file)) {
        // A hero read in part would be saved over the good file.
        startFailure = "The saved character \"" + path + "\" is damaged: a block of it cannot be read.";
        DestroyPlayer(player);
        return nullptr;
    }

    // This has to follow StreamProperties: the quest folder is built from the player's name, which
    // nothing above has set.
    if (gEngine != nullptr && gGameEngine != nullptr)
        gEngine->SetSavePath(
            GetQuestFolder(gGameEngine->GetGameDifficulty(), gEngine->GetGameInfo().GetLevelName(), player));

    // The flag was set to `campaign` before the read, so it can be false here only because the
    // file's own data changed it: the character belongs to a mod.
    if (campaign && !player->IsInMainQuest()) {
        DestroyPlayer(player);
        return nullptr;
    }
    player->CreatePaperDoll(true);
    return player;
}

// Entries are appended and the list is not cleared. Only each file's header is read, so no player
// object is made. A character with two maps, each saved in Normal and Legendary, gives four
// entries.
void Game::ListCharacters(std::vector<SaveEntry>& list)
{
    for (const char* kind : {"Main/", "User/"}) {
        const bool campaign = kind[0] == 'M';
        const std::string kindFolder = GetSaveDataFolder() + kind;
        for (const std::string& folderName : ListSubFolders(kindFolder)) {
            // Folders this program could not have made for a character are
            // passed over: "_" and a name that is a folder name in UTF-8, so
            // the entry's name leads back to the same folder.
            const std::string name = GetNameFromFolderName(folderName);
            if (folderName[0] != '_' || !IsValidUtf8(folderName) || !IsPlainFolderName(name))
                continue;
            const std::string characterFolder = kindFolder + folderName + "/";
            const std::vector<std::string> mapFolders = ListSubFolders(characterFolder);
            // A character without a map folder is not listed.
            if (mapFolders.empty())
                continue;
            IOAtomicRead file((characterFolder + kCharacterFile).c_str(), IOStream::IOStreamTypeDiskPath, 0);
            if (!file.IsValid())
                continue;
            UniqueId uniqueId;
            std::string classText;
            std::string classTag;
            unsigned level = 0;
            if (!ReadPlayerHeader(file, uniqueId, classText, classTag, level))
                continue;
            // An empty class counts as the sorceress, the same default LoadPlayerFile uses, so the
            // entry agrees with the hero that would be loaded.
            const bool usesMaleRecord = !classText.empty() && classText != kSorceress;
            for (const std::string& mapFolder : mapFolders)
                AddSaveEntries(list, characterFolder + mapFolder + "/", name, campaign, usesMaleRecord,
                               characterFolder, uniqueId);
        }
    }
}

void Game::AddSaveEntries(std::vector<SaveEntry>& list, const std::string& mapFolder, const std::string& name,
                          bool /*campaign*/, bool usesMaleRecord, const std::string& characterFolder,
                          const UniqueId& uniqueId)
{
    // Nothing is looked up relative to the working folder.
    if (mapFolder.empty())
        return;
    // Each difficulty has its own sub-folder with a map.dat; those without a readable one add no
    // entry. The map path comes from inside the file, not from the folder's name.
    for (int difficulty = GameDifficultyNormal; difficulty <= GameDifficultyLegendary; ++difficulty) {
        const std::string path =
            mapFolder + GetGameDifficultyAsString(static_cast<GameDifficulty>(difficulty)) + "/map.dat";
        // The atomic reader completes a save of this file that was cut short.
        IOAtomicRead file(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
        if (!file.IsValid())
            continue;
        int mapVersion = 2;
        std::string mapPath;
        std::string modName;
        file.StreamPropertyEx("mapVersion", mapVersion);
        file.StreamPropertyEx("mapPath", mapPath);
        // The version has to be read first, as it decides whether a mod name is read at all. For
        // version 1 the name stays empty, which CreateNewCharacter takes to mean the campaign.
        if (mapVersion > 1)
            file.StreamPropertyEx("modName", modName);
        SaveEntry entry;
        entry.characterName = name;
        entry.mapPath = mapPath;
        entry.characterFolder = characterFolder;
        entry.modName = modName;
        entry.difficulty = static_cast<GameDifficulty>(difficulty);
        entry.usesMaleRecord = usesMaleRecord;
        entry.uniqueId = uniqueId;
        list.push_back(entry);
    }
}

// When a character of this name already loads, it is kept and saved again for the given map and
// difficulty; classType and textureIndex then have no effect. An empty mod name means the
// campaign.
bool Game::CreateNewCharacter(const std::u16string& name, PlayerCharacterClassType classType,
                              const std::string& mapPath, const std::string& modName, int textureIndex,
                              GameDifficulty difficulty)
{
    startFailure.clear();
    if (name.empty())
        return false;
    const bool campaign = modName.empty();
    const std::string folder = GetCharacterFolder(Utf16ToUtf8(name), campaign);
    if (folder.empty())
        return false;
    const std::string characterPath = folder + kCharacterFile;
    Player* player = LoadPlayerFile(characterPath, true, std::string(), std::string(), std::string(), campaign);
    if (player == nullptr) {
        // A file that is there but does not load as this game's character is
        // never written over; an empty one is what a first save cut short
        // leaves, and is replaced.
        if (IsNonEmptyFile(characterPath)) {
            // LoadPlayerFile may already have given a more exact reason, such as a damaged block,
            // and that one is kept.
            if (startFailure.empty())
                startFailure = "The saved character \"" + characterPath + "\" cannot be read; it is left as it is.";
            return false;
        }
        const std::string record = GetClassRecord(classType);
        if (record.empty())
            return false;
        player = Objects().CreateObjectFromFile<Player>(record);
        if (player == nullptr)
            return false;
        player->SetPlayerName(name);
        player->SetPlayerCharacterClass(classType);
        player->SetIsInMainQuest(campaign);
        player->PickNewTexture(textureIndex);
        player->SetGreatestDifficultyCompleted(GameDifficultyNormal);
        if (gGameEngine != nullptr)
            gGameEngine->ResetTutorialState();
    }
    // The repository is shared, so it is reset before SaveQuests; otherwise quest state left by
    // another character could end up in this one's files.
    QuestRepository::Get()->Reset();
    bool saved = SaveCharacter(player, mapPath, modName, difficulty);
    // Quests are written only after the character itself was. The save thread is not used, as the
    // player is destroyed right below.
    if (saved)
        saved = SaveQuests(player, mapPath, modName, difficulty, false);
    // Kept or not, the player is not needed any more: nothing holds it.
    DestroyPlayer(player);
    // With a null argument this flushes all of the C library's open output streams.
    std::fflush(nullptr);
    if (!saved)
        startFailure = "The character could not be saved in \"" + folder + "\".";
    return saved;
}

bool Game::CreateCharacterFromMenu(const std::u16string& name, int gender, bool campaign, int textureIndex,
                                   GameDifficulty difficulty)
{
    // Values other than 0 and 1 pass through as the class itself. One that is no hero class gets
    // an empty record in CreateNewCharacter, so no new player is made from it.
    PlayerCharacterClassType classType = static_cast<PlayerCharacterClassType>(gender);
    if (gender == 0)
        classType = PlayerCharacterClassWarrior;
    else if (gender == 1)
        classType = PlayerCharacterClassSorceress;
    if (campaign)
        return CreateNewCharacter(name, classType, GetDefaultMapName(), std::string(), textureIndex, difficulty);
    // The mod name only has to be non-empty here, as that is what makes CreateNewCharacter treat
    // the character as outside the campaign. There is no map path, so no map.dat is written.
    return CreateNewCharacter(name, classType, std::string(), "DummyMod", textureIndex, difficulty);
}

// Works in two steps: the character file is saved under the new name, then, for the campaign, the
// character is loaded and saved once more for each difficulty that has a world-state file.
// sourceFolder must end in '/'.
bool Game::ImportCharacter(const std::u16string& sourceName, const std::string& sourceFolder,
                           const std::u16string& newName, const std::string& /*unused*/, bool campaign)
{
    const std::string narrowSource = Utf16ToUtf8(sourceName);
    const std::string narrowName = Utf16ToUtf8(newName);
    if (!IsPlainFolderName(narrowSource) || !IsPlainFolderName(narrowName) || sourceFolder.empty())
        return false;
    Player* player = LoadPlayerFile(sourceFolder + MakeCharacterFolderName(narrowSource) + "/" + kCharacterFile, true,
                                    std::string(), std::string(), std::string(), campaign);
    if (player == nullptr)
        return false;
    player->SetPlayerName(newName);
    player->SetIsInMainQuest(campaign);
    // Read now because the player is destroyed before the loop that needs it.
    const GameDifficulty greatest = player->GetGreatestDifficultyCompleted();
    bool saved = SaveCharacter(player, std::string(), std::string(), GameDifficultyNormal);
    DestroyPlayer(player);
    if (!campaign)
        return saved;

    std::vector<SaveEntry> entries;
    // The listing has to come after the save above: ListCharacters passes over a folder whose
    // Player.chr does not open.
    ListCharacters(entries);
    const std::string characterFolder = GetCharacterFolder(narrowName, true);
    // Runs from Normal up to the greatest difficulty completed and stops at the first save that
    // fails. If that is Normal, there is one pass.
    for (int d = GameDifficultyNormal; d <= greatest && saved; ++d) {
        const GameDifficulty difficulty = static_cast<GameDifficulty>(d);
        // With several maps for one difficulty the first entry wins. Campaign entries come before
        // those of mods, because ListCharacters goes through "Main/" first.
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const SaveEntry& e) {
            return e.characterName == narrowName && e.difficulty == difficulty;
        });
        if (entry == entries.end())
            continue;
        const std::string mapFile = GetMapFilePath(narrowName, entry->mapPath, entry->modName, difficulty);
        IOAtomicRead world(mapFile.c_str(), IOStream::IOStreamTypeDiskPath, 0);
        int mapVersion = 2;
        std::string mapPath;
        if (!mapFile.empty() && world.IsValid()) {
            world.StreamPropertyEx("mapVersion", mapVersion);
            world.StreamPropertyEx("mapPath", mapPath);
        }
        const std::string questFolder = GetQuestFolder(difficulty, mapPath, characterFolder);
        // The player is loaded anew in each pass because its quest tokens lie in that difficulty's
        // folder. An empty quest folder must give an empty token path, or "QuestToken.zev" would
        // be looked for in the working folder.
        Player* character =
            LoadPlayerFile(characterFolder + kCharacterFile, true, questFolder.empty() ? "" : questFolder + "QuestToken.zev",
                           questFolder, "Quest.zev", campaign);
        if (character == nullptr)
            return false;
        const std::vector<std::string> pending = character->GetPendingTriggerTokensAsString();
        if (std::find(pending.begin(), pending.end(), kGateToken) != pending.end()) {
            // The other game's coordinates mean nothing here: the player
            // starts from the world's own spawn point.
            WorldCoords spawn = character->GetSpawnPoint();
            // Only the origin is zeroed; the rest of the spawn point stays as it was loaded.
            spawn.SetOrigin(WorldVec3());
            character->SetSpawnPoint(spawn);
            // The map path is passed here so that map.dat is written again along with the
            // character; the other branch writes the character file alone.
            saved = SaveCharacter(character, mapPath, std::string(), difficulty);
        } else {
            saved = SaveCharacter(character, std::string(), std::string(), difficulty);
        }
        DestroyPlayer(character);
    }
    return saved;
}

} // namespace GAME
