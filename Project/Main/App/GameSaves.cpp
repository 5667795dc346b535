// Saving the local player: the character file and the world-state file
// through the atomic writer, so that a save cut short at any instant leaves
// the previous file or the new one; the quest files written beside and
// renamed over the old ones, which keeps them whole too.

#include <cstring>
#include <memory>

#include "Engine/Core/UniqueId.h"
#include "Engine/Files/IOAtomicWrite.h"
#include "Engine/Framework/Engine.h"
#include "Engine/World/World.h"
#include "Game/Items/EnumConverter.h"
#include "Game/Items/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestSaveFiles.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"

namespace GAME {

namespace {

// The engine's signature of the bytes, one character per byte; empty
// without an engine (nothing reads the signatures back).
std::string Sign(const uint8_t* bytes, unsigned length)
{
    if (gEngine == nullptr)
        return std::string();
    // Filled in by AuthenticateBuffer. The string is built from this length, so a zero byte inside
    // the digest does not cut it short.
    unsigned digestLength = 0;
    const unsigned char* digest = gEngine->AuthenticateBuffer(bytes, length, &digestLength);
    if (digest == nullptr)
        return std::string();
    return std::string(reinterpret_cast<const char*>(digest), digestLength);
}

// Lays the four 32-bit parts out low byte first, so the signed bytes do not depend on the
// machine's byte order. A part 0 of 0x11223344 fills bytes[0] to bytes[3] with 44 33 22 11; byte 1
// of part 2 lands in bytes[9].
std::string SignUniqueId(const UniqueId& id)
{
    uint8_t bytes[16];
    for (int word = 0; word < 4; ++word) {
        const uint32_t value = id.GetPart(word);
        for (int byte = 0; byte < 4; ++byte)
            bytes[word * 4 + byte] = static_cast<uint8_t>(value >> (8 * byte));
    }
    return Sign(bytes, sizeof bytes);
}

// Empty without an engine, a world or a file name. SaveCharacter then writes the character alone,
// and SaveQuests writes nothing and still returns true.
std::string CurrentMapPath()
{
    const World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    const char* fileName = world != nullptr ? world->GetFileName() : nullptr;
    return fileName != nullptr ? std::string(fileName) : std::string();
}

std::string CurrentModName()
{
    return gEngine != nullptr ? gEngine->GetGameInfo().GetModName() : std::string();
}

// Null without a game engine; SaveCharacter and SaveQuests both answer that with false.
Player* MainPlayer()
{
    return gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
}

GameDifficulty CurrentDifficulty()
{
    return gGameEngine != nullptr ? gGameEngine->GetGameDifficulty() : GameDifficultyNormal;
}

} // namespace

// The properties go out in the order ReadPlayerHeader takes them in, so a change here needs the
// same change there. A player with a null id is altered: the new id is set on it as well as
// written.
void Game::WritePlayerHeader(IOStream& stream, Player& player)
{
    unsigned headerVersion = 2;
    stream.StreamPropertyEx("headerVersion", headerVersion);
    std::string classText = EnumConverter::GetEnumAsString(player.GetPlayerCharacterClass());
    stream.StreamPropertyEx("playerCharacterClass", classText);
    // The identity is made on the first save and kept for good.
    UniqueId id = player.GetUniqueSaveId();
    if (id.IsNull()) {
        id.Generate();
        player.SetUniqueSaveId(id);
    }
    stream.StreamPropertyEx("uniqueId", id);
    std::string streamData = SignUniqueId(id);
    stream.StreamPropertyEx("streamData", streamData);
    std::string classTag = player.GetClassTag();
    stream.StreamPropertyEx("playerClassTag", classTag);
    unsigned level = player.GetCharLevel();
    stream.StreamPropertyEx("playerLevel", level);
}

bool Game::ReadPlayerHeader(IOStream& stream, UniqueId& uniqueId, std::string& classText, std::string& classTag,
                            unsigned& level)
{
    // Starts at 0 so that a stream giving no version is refused below, before any of the caller's
    // variables are touched.
    unsigned headerVersion = 0;
    stream.StreamPropertyEx("headerVersion", headerVersion);
    if (headerVersion == 0)
        return false;
    stream.StreamPropertyEx("playerCharacterClass", classText);
    stream.StreamPropertyEx("uniqueId", uniqueId);
    // Taken in its turn and dropped; the caller gets no signature.
    std::string streamData;
    stream.StreamPropertyEx("streamData", streamData);
    // A version 1 header has no class tag or level. Both are reset, so the caller never keeps
    // values from a header read earlier, and the read still counts as good.
    if (headerVersion < 2) {
        classTag.clear();
        level = 0;
        return true;
    }
    stream.StreamPropertyEx("playerClassTag", classTag);
    stream.StreamPropertyEx("playerLevel", level);
    return true;
}

// Only the name reaches the caller; the version is read into a local and dropped.
void Game::ReadPlayerVersion(IOStream& stream, std::u16string& playerName)
{
    unsigned version = Player::kStreamVersion;
    stream.StreamPropertyEx("playerVersion", version);
    stream.BeginBlock();
    stream.StreamPropertyEx("myPlayerName", playerName);
    stream.EndBlock();
}

// Checks and folders come first, then the character file, then the world state. False does not
// mean nothing changed: if only the last Shutdown fails, the new character file is already in
// place.
bool Game::SaveCharacter(Player* player, const std::string& mapPath, const std::string& modName,
                         GameDifficulty difficulty)
{
    if (player == nullptr)
        return false;
    // A name or map path that is no folder name writes nothing.
    const std::string mapFile =
        mapPath.empty() ? std::string()
                        : GetMapFilePath(player->GetPlayerNameInChar(), mapPath, modName, difficulty);
    if (!mapPath.empty() && mapFile.empty())
        return false;
    if (!CreateSaveFolders(player, mapPath, difficulty))
        return false;

    const std::string characterPath = GetPlayerFolder(player) + "Player.chr";
    IOAtomicWrite character(characterPath.c_str(), IOStream::IOStreamTypeDiskPath, 0);
    WritePlayerHeader(character, *player);
    player->StreamProperties(&character);
    // Signs what the buffer holds so far, the header and the player's properties. It has to come
    // after them and before its own property, which is not covered.
    std::string description = Sign(character.GetFileBuffer(), character.GetFileLength());
    character.StreamPropertyEx("description", description);
    // A failed write is reported, so creation and backups can tell; the
    // world state is then left as it was, beside the character it belongs to.
    if (character.Shutdown() != 1)
        return false;

    if (mapPath.empty())
        return true;
    IOAtomicWrite world(mapFile.c_str(), IOStream::IOStreamTypeDiskPath, 0);
    // StartGame reads this file back in the same order. It expects modName only when the version
    // is above 1, so the number and the layout must change together.
    int mapVersion = 2;
    world.StreamPropertyEx("mapVersion", mapVersion);
    // StreamPropertyEx also fills its argument when reading, so the const parameters are passed as
    // local copies.
    std::string savedMapPath = mapPath;
    world.StreamPropertyEx("mapPath", savedMapPath);
    std::string savedModName = modName;
    world.StreamPropertyEx("modName", savedModName);
    WorldCoords spawn = player->GetClosestRespawnPoint();
    // Without a region no coordinates are written, and StartGame, finding the flag false, picks a
    // starting point from the world instead.
    bool streamSpawnCoords = spawn.GetRegion() != nullptr;
    world.StreamPropertyEx("streamSpawnCoords", streamSpawnCoords);
    if (streamSpawnCoords)
        world.StreamPropertyEx("spawnCoords", spawn);
    return world.Shutdown() == 1;
}

// The tokens are written first, directly; throughSaveThread only affects the quest state that
// follows. An empty map path counts as success.
bool Game::SaveQuests(Player* player, const std::string& mapPath, const std::string& /*modName*/,
                      GameDifficulty difficulty, bool throughSaveThread)
{
    if (player == nullptr)
        return false;
    if (mapPath.empty())
        return true;
    const std::string folder = GetQuestFolder(difficulty, mapPath, player);
    if (folder.empty())
        return false;
    // Folders are made only when the target differs from the last one, such as after a change of
    // map or difficulty, not on every quest save.
    if (folder != questFolderMade) {
        CreateSaveFolders(player, mapPath, difficulty);
        questFolderMade = folder;
    }
    QuestRepository* repository = QuestRepository::Get();
    const std::string tokenPath = folder + "QuestToken.zev";
    std::unique_ptr<IOStreamWrite> tokens = QuestSaveFiles::OpenStream(tokenPath);
    player->StreamPropertiesQuestTokens(tokens.get());
    if (!repository->GetSaveFiles().Write(tokenPath, *tokens, true)) {
        // The folders may have gone since they were made (the character
        // deleted and made again): made once more, and the file tried again.
        CreateSaveFolders(player, mapPath, difficulty);
        // The stream filled above is written again; the player is not streamed a second time.
        if (!repository->GetSaveFiles().Write(tokenPath, *tokens, true)) {
            questFolderMade.clear();
            return false;
        }
    }
    if (!repository->SaveChangedQuestState(folder, "Quest.zev", throughSaveThread)) {
        // Forgetting the folder makes the next quest save create it again.
        questFolderMade.clear();
        return false;
    }
    return true;
}

bool Game::SaveGame()
{
    return SaveCharacter(MainPlayer(), CurrentMapPath(), CurrentModName(), CurrentDifficulty());
}

// The engine's difficulty is switched along with the argument, so whatever asks the engine during
// the save gets the same answer. The result is held until the previous value is back, whether or
// not the save succeeded.
bool Game::SaveGameForDifficulty(GameDifficulty difficulty)
{
    if (gGameEngine == nullptr)
        return SaveCharacter(MainPlayer(), CurrentMapPath(), CurrentModName(), difficulty);
    const GameDifficulty previous = gGameEngine->GetGameDifficulty();
    gGameEngine->SetGameDifficulty(difficulty);
    const bool saved = SaveCharacter(MainPlayer(), CurrentMapPath(), CurrentModName(), difficulty);
    gGameEngine->SetGameDifficulty(previous);
    return saved;
}

bool Game::SaveQuest(bool immediately)
{
    return SaveQuests(MainPlayer(), CurrentMapPath(), CurrentModName(), CurrentDifficulty(), !immediately);
}

// The flag must cover both saves and drop on failure too, so nothing returns in between. Quests
// are skipped if the character was not saved.
bool Game::BackupGame()
{
    backingUp.store(true);
    bool saved = SaveCharacter(MainPlayer(), CurrentMapPath(), CurrentModName(), CurrentDifficulty());
    if (saved)
        saved = SaveQuests(MainPlayer(), CurrentMapPath(), CurrentModName(), CurrentDifficulty(), false);
    backingUp.store(false);
    return saved;
}

} // namespace GAME
