#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class DatabaseArchive;

// An item a player shows in lobbies and player lists: its base record name and the number
// the game attaches to it (its attach location).
class GameInfoAttachedInventoryItem
{
public:
    GameInfoAttachedInventoryItem() = default;
    GameInfoAttachedInventoryItem(const std::string& baseRecordName, int32_t attachLocation)
        : baseRecordName(baseRecordName), attachLocation(attachLocation)
    {
    }
    virtual ~GameInfoAttachedInventoryItem() = default;
    GameInfoAttachedInventoryItem(const GameInfoAttachedInventoryItem&) = default;
    GameInfoAttachedInventoryItem& operator=(const GameInfoAttachedInventoryItem&) = default;

    std::string baseRecordName;
    int32_t attachLocation = 0;
};

// One player as lobbies and the player list show it.
class GameInfoPlayer
{
public:
    GameInfoPlayer() = default;
    virtual ~GameInfoPlayer() = default;
    GameInfoPlayer(const GameInfoPlayer&) = default;
    GameInfoPlayer& operator=(const GameInfoPlayer&) = default;

    std::vector<GameInfoAttachedInventoryItem> attachedItems;
    std::u16string name;
    std::string tunicTexture;
    std::string cinematicStringTag;
    std::string classTag;
    int32_t languageFlagIndex = 0;
    int32_t classLevel = 1;
    bool isMale = false;
};

// The description of the game being played: names, roles, difficulty, the level window of
// the players allowed in, player-versus-player settings, times, the local player and the
// player list. A plain value: copied whole, never streamed whole. Narrow names are
// Windows-1252 text; the wide forms convert.
class GameInfo
{
public:
    static constexpr unsigned kGameNameSize = 40;
    static constexpr unsigned kMaxLevel = 75;
    // Inventory texts are read up to this many characters.
    static constexpr unsigned kMaxInventoryTextLength = 1024;

    GameInfo();
    virtual ~GameInfo();
    GameInfo(const GameInfo&) = default;
    GameInfo& operator=(const GameInfo&) = default;

    // At most 39 characters are kept.
    void SetGameName(const std::string& name);
    void SetGameName(const std::u16string& name);
    const char* GetGameName() const { return gameName.data(); }
    void GetGameName(std::u16string& name) const;

    void SetLevelName(const std::string& name) { levelName = name; }
    void SetLevelName(const std::u16string& name);
    const std::string& GetLevelName() const { return levelName; }
    void GetLevelName(std::u16string& name) const;
    void SetModName(const std::string& name) { modName = name; }
    void SetModName(const std::u16string& name);
    const std::string& GetModName() const { return modName; }
    void GetModName(std::u16string& name) const;
    void SetLocalMapPath(const std::string& path) { localMapPath = path; }
    const std::string& GetLocalMapPath() const { return localMapPath; }

    void SetPassword(const std::u16string& text) { password = text; }
    const std::u16string& GetPassword() const { return password; }

    void SetIsMultiPlayer(bool multiPlayer) { singlePlayer = !multiPlayer; }
    bool GetIsMultiPlayer() const { return !singlePlayer; }
    bool GetIsSinglePlayer() const { return singlePlayer; }
    void SetIsServer(bool server) { isServer = server; }
    bool GetIsServer() const { return isServer; }
    void SetNumOfPlayers(unsigned count) { numOfPlayers = count; }
    unsigned GetNumOfPlayers() const { return numOfPlayers; }
    void SetMaxPlayers(unsigned count) { maxPlayers = count; }
    unsigned GetMaxPlayers() const { return maxPlayers; }
    void SetPlayerLevel(unsigned level) { playerLevel = level; }
    unsigned GetPlayerLevel() const { return playerLevel; }
    void SetLevelRange(unsigned range) { levelRange = range; }
    unsigned GetLevelRange() const { return levelRange; }
    void SetDifficulty(unsigned value) { difficulty = value; }
    unsigned GetDifficulty() const { return difficulty; }
    void SetPvP(bool value) { pvp = value; }
    bool GetPvP() const { return pvp; }
    void SetJoinedGameIsPvP(bool value) { joinedGameIsPvP = value; }
    bool GetJoinedGameIsPvP() const { return joinedGameIsPvP; }
    void SetAutoParty(bool value) { autoParty = value; }
    bool GetAutoParty() const { return autoParty; }
    void SetGender(bool value) { gender = value; }
    bool GetGender() const { return gender; }
    void SetTunicColorIndex(int32_t index) { tunicColorIndex = index; }
    int32_t GetTunicColorIndex() const { return tunicColorIndex; }
    void SetGameStartTime(unsigned time) { gameStartTime = time; }
    unsigned GetGameStartTime() const { return gameStartTime; }
    void SetElapsedGameTime(unsigned time) { elapsedGameTime = time; }
    unsigned GetElapsedGameTime() const { return elapsedGameTime; }

    // The lowest level allowed in: player level minus range, at least 1.
    unsigned GetMinLevel() const;
    // The highest: player level plus range, at most 75.
    unsigned GetMaxLevel() const;

    // Replaces every field of the local player.
    void SetPlayerInfo(const std::u16string& name, const std::string& tunicTexture,
                       const std::vector<GameInfoAttachedInventoryItem>& items, int32_t classLevel,
                       const std::string& classTag, bool isMale, int32_t flagIndex,
                       const std::string& cinematicStringTag);
    void SetPlayerInfo(const std::string& name, const std::string& tunicTexture,
                       const std::vector<GameInfoAttachedInventoryItem>& items, int32_t classLevel,
                       const std::string& classTag, bool isMale, int32_t flagIndex,
                       const std::string& cinematicStringTag);
    const GameInfoPlayer& GetLocalPlayer() const { return localPlayer; }
    const std::u16string& GetPlayerName() const { return localPlayer.name; }
    void GetPlayerName(std::string& name) const;
    int32_t GetPlayerFlagIndex() const { return localPlayer.languageFlagIndex; }
    const std::string& GetPlayerCinematicStringTag() const { return localPlayer.cinematicStringTag; }

    // The player list.
    void AddPlayer(const std::u16string& name, const std::string& tunicTexture,
                   const std::vector<GameInfoAttachedInventoryItem>& items, int32_t classLevel,
                   const std::string& classTag, bool isMale, int32_t flagIndex,
                   const std::string& cinematicStringTag);
    // The first player whose name matches exactly (case counts); nothing when none does.
    void RemovePlayer(const std::u16string& name);
    void ClearPlayerList() { players.clear(); }
    std::vector<GameInfoPlayer>& GetPlayers() { return players; }
    const std::vector<GameInfoPlayer>& GetPlayers() const { return players; }

    // Attached items as text for the matchmaking service: ":number:stringId" per item, the
    // string id being that of the record name in the database's string table (-1 when the
    // table lacks it). The forms without a database use the engine's (every id -1 without one).
    static std::string AttachedInventoryToString(const std::vector<GameInfoAttachedInventoryItem>& items,
                                                 const DatabaseArchive& database);
    static std::string AttachedInventoryToString(const std::vector<GameInfoAttachedInventoryItem>& items);
    // The items of such a text (the vector is cleared first; at most the first 1024
    // characters count). Empty fields are skipped; an odd number of fields gives nothing.
    // Each pair is read alone: a field that is not a decimal that fits 32 bits (a leading
    // '-' allowed) or a string id the table lacks skips that item only.
    static void StringToAttachedInventory(const std::string& text, std::vector<GameInfoAttachedInventoryItem>& items,
                                          const DatabaseArchive& database);
    static void StringToAttachedInventory(const std::string& text, std::vector<GameInfoAttachedInventoryItem>& items);

private:
    static std::string AttachedInventoryToString(const std::vector<GameInfoAttachedInventoryItem>& items,
                                                 const DatabaseArchive* database);
    static void StringToAttachedInventory(const std::string& text, std::vector<GameInfoAttachedInventoryItem>& items,
                                          const DatabaseArchive* database);
    static GameInfoPlayer MakePlayer(const std::u16string& name, const std::string& tunicTexture,
                                     const std::vector<GameInfoAttachedInventoryItem>& items, int32_t classLevel,
                                     const std::string& classTag, bool isMale, int32_t flagIndex,
                                     const std::string& cinematicStringTag);

    std::array<char, kGameNameSize> gameName{};
    std::string levelName;
    std::string modName;
    std::string localMapPath;
    GameInfoPlayer localPlayer;
    std::vector<GameInfoPlayer> players;
    bool gender = false;
    int32_t tunicColorIndex = 0;
    unsigned numOfPlayers = 0;
    unsigned maxPlayers = 2;
    bool singlePlayer = true;
    bool isServer = false;
    unsigned playerLevel = 1;
    unsigned levelRange = 5;
    unsigned difficulty = 0;
    std::u16string password;
    bool pvp = false;
    bool joinedGameIsPvP = false;
    bool autoParty = false;
    unsigned gameStartTime = 0;
    unsigned elapsedGameTime = 0;
};

} // namespace GAME
