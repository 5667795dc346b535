/*
 * Builds save files for tests by streaming named properties through IOStreamWrite. The path
 * helpers derive the folders from a character and a world state, and the writers create those
 * folders before opening a file in them. Character content comes from one function, whether it
 * goes to disk or to memory, so both forms hold the same properties. Raw bytes and empty folders
 * can be placed beside them, and a small database supplies the player records.
 */
#include "Support/SaveFolderFixture.h"

#include <cstdio>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/Utility.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/World/WorldCoords.h"
#include "Writers/ArzWriter.h"

namespace GAME {

namespace {

// The order of the calls is the layout of the file. The name and the quest flag lie inside a
// block, and the description follows after it.
void WriteCharacterStream(IOStream& stream, const SavedCharacter& character)
{
    unsigned headerVersion = character.headerVersion;
    stream.StreamPropertyEx("headerVersion", headerVersion);
    std::string classText = character.classText;
    stream.StreamPropertyEx("playerCharacterClass", classText);
    UniqueId id = character.uniqueId;
    stream.StreamPropertyEx("uniqueId", id);
    std::string streamData(20, 's');
    stream.StreamPropertyEx("streamData", streamData);
    // The class tag and level belong to header version 2 and later; with version 1 the stream goes
    // from streamData straight to playerVersion.
    if (character.headerVersion >= 2) {
        std::string classTag = character.classTag;
        stream.StreamPropertyEx("playerClassTag", classTag);
        unsigned level = character.level;
        stream.StreamPropertyEx("playerLevel", level);
    }
    unsigned playerVersion = 5;
    stream.StreamPropertyEx("playerVersion", playerVersion);
    stream.BeginBlock();
    std::u16string name = Utf8ToUtf16(character.name);
    stream.StreamPropertyEx("myPlayerName", name);
    bool inMainQuest = character.inMainQuest;
    stream.StreamPropertyEx("isInMainQuest", inMainQuest);
    stream.EndBlock();
    std::string description(20, 'd');
    stream.StreamPropertyEx("description", description);
}

} // namespace

SaveFolderFixture::SaveFolderFixture(std::string saveDataFolder) : saveData(std::move(saveDataFolder)) {}

std::string SaveFolderFixture::CharacterFolder(const std::string& name, bool campaign, bool backup) const
{
    // With the save folder "Save/", a campaign backup of "Ava" gives "Save/Main/_Ava/Backup/".
    return saveData + (campaign ? "Main/_" : "User/_") + name + "/" + (backup ? "Backup/" : "");
}

std::string SaveFolderFixture::QuestFolder(const SavedCharacter& character, const SavedWorldState& state) const
{
    // Separators of both kinds become underscores, so the map path makes one folder instead of a
    // nested tree: "Levels/World/World01.map" becomes "Levels_World_World01.map", with the
    // difficulty folder below it.
    std::string mapFolder = state.mapPath;
    for (char& c : mapFolder)
        if (c == '/' || c == '\\')
            c = '_';
    return CharacterFolder(character.name, character.campaign, character.backup) + mapFolder + "/" +
           state.difficulty + "/";
}

std::vector<uint8_t> SaveFolderFixture::CharacterBytes(const SavedCharacter& character)
{
    char streamStart[16] = {};
    IOStreamWrite stream(streamStart, IOStream::IOStreamTypeMemory, sizeof streamStart);
    WriteCharacterStream(stream, character);
    // Read through the stream's own buffer and length, because the content is longer than the 16
    // bytes of streamStart. The copy is made while the stream still lives.
    return std::vector<uint8_t>(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength());
}

std::string SaveFolderFixture::WriteCharacter(const SavedCharacter& character) const
{
    const std::string folder = CharacterFolder(character.name, character.campaign, character.backup);
    CreateDirectoryPath(folder);
    const std::string path = folder + "Player.chr";
    IOStreamWrite stream(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
    WriteCharacterStream(stream, character);
    stream.Shutdown();
    return path;
}

std::string SaveFolderFixture::WriteWorldState(const SavedCharacter& character, const SavedWorldState& state) const
{
    const std::string folder = QuestFolder(character, state);
    CreateDirectoryPath(folder);
    const std::string path = folder + "map.dat";
    IOStreamWrite stream(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
    int mapVersion = state.mapVersion;
    stream.StreamPropertyEx("mapVersion", mapVersion);
    std::string mapPath = state.mapPath;
    stream.StreamPropertyEx("mapPath", mapPath);
    // Version 1 has no modName; its spawn flag follows mapPath directly.
    if (state.mapVersion > 1) {
        std::string modName = state.modName;
        stream.StreamPropertyEx("modName", modName);
    }
    bool streamSpawnCoords = state.spawnCoords;
    stream.StreamPropertyEx("streamSpawnCoords", streamSpawnCoords);
    // The flag written before tells whether coordinates follow. They carry a null region and the
    // offset 1, 2, 3.
    if (streamSpawnCoords) {
        WorldCoords spawn = WorldCoords::Translation(WorldVec3(nullptr, Vec3(1.0f, 2.0f, 3.0f)));
        stream.StreamPropertyEx("spawnCoords", spawn);
    }
    stream.Shutdown();
    return path;
}

void SaveFolderFixture::WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) const
{
    const std::string path = saveData + relative;
    CreateDirectoryPath(path);
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        // An empty vector still leaves an empty file, as "wb" creates or truncates it. If the file
        // cannot be opened, nothing is written.
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void SaveFolderFixture::MakeFolder(const std::string& relative) const
{
    // Adds the closing slash only where it is lacking: "Main" becomes "Main/", while an empty path
    // adds nothing because the save folder already ends in one.
    CreateDirectoryPath(saveData + relative + (relative.empty() || relative.back() == '/' ? "" : "/"));
}

bool SaveFolderFixture::InstallPlayerRecords(DatabaseArchive& archive)
{
    // Records are kept under their normal names: lower case, '\\'.
    ArzWriter writer;
    writer.AddRecord("records\\zirad\\creatures\\pc\\malepc01.dbr", ArzRecord(writer).Strings("Class", {"Player"}));
    writer.AddRecord("records\\zirad\\creatures\\pc\\femalepc01.dbr", ArzRecord(writer).Strings("Class", {"Player"}));
    const std::vector<uint8_t> bytes = writer.Build();
    // A failed load returns before the object manager is given the archive.
    if (!archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false))
        return false;
    ObjectManager::Get()->GetTableDepot().SetDatabaseArchive(&archive);
    return true;
}

} // namespace GAME
