/*
 * Holds the working parts of a game description: converting names, bounding the level window,
 * building player records and turning attached items into text and back. Game, level and mod names
 * are stored as Windows-1252 and widened on request, while player names are stored as UTF-16 and
 * narrowed on request. The local player and the listed players are built by one helper, so both
 * carry the same fields. Attached items are written as string ids from a database table and read
 * back through such a table, so the two directions agree only when both tables give an id the same
 * name.
 */
#include "Engine/Framework/GameInfo.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Text/CodePage1252.h"

namespace GAME {
namespace {

// A field as the writer's "%d" makes it: an optional '-' and decimal digits that fit 32 bits.
// Unsigned values past INT32_MAX (older writers) are taken with their 32-bit meaning.
bool ParseNumber(const std::string& field, int32_t& value)
{
    size_t i = 0;
    const bool negative = !field.empty() && field[0] == '-';
    if (negative)
        i = 1;
    // Refuses an empty field and a lone "-", which have no digits to read.
    if (i == field.size())
        return false;
    uint64_t magnitude = 0;
    for (; i < field.size(); ++i)
    {
        const char c = field[i];
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
        // Tested after each digit, so magnitude is at most 4294967295 before the next
        // multiplication and the 64-bit sum cannot overflow, however long the field is.
        if (magnitude > UINT32_MAX)
            return false;
    }
    if (negative)
    {
        // The negative side reaches one further than the positive: -2147483648 is accepted,
        // -2147483649 is refused. The negation is done in 64 bits because 2147483648 does not fit
        // an int32_t.
        if (magnitude > static_cast<uint64_t>(INT32_MAX) + 1)
            return false;
        value = static_cast<int32_t>(-static_cast<int64_t>(magnitude));
        return true;
    }
    // Values above INT32_MAX wrap to negative ones: 4294967295 becomes -1.
    value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    return true;
}

// Null when there is no engine; the converters below take a null database as a table that knows no
// names.
const DatabaseArchive* EngineDatabase()
{
    return gEngine != nullptr ? gEngine->GetDatabaseArchive() : nullptr;
}

} // namespace

GameInfo::GameInfo()
{
    SetGameName(std::string("Kestrova Server"));
}

GameInfo::~GameInfo() = default;

// Clearing the whole buffer first and copying at most 39 bytes leaves the last byte zero, so the
// text is terminated even when the name is cut, and nothing of a longer earlier name remains.
void GameInfo::SetGameName(const std::string& name)
{
    gameName.fill(0);
    std::strncpy(gameName.data(), name.c_str(), kGameNameSize - 1);
}

// Converts before cutting, so the 39-character limit counts Windows-1252 bytes and not UTF-16
// units.
void GameInfo::SetGameName(const std::u16string& name)
{
    SetGameName(Utf16ToCodePage1252(name));
}

void GameInfo::GetGameName(std::u16string& name) const
{
    name = CodePage1252ToUtf16(gameName.data());
}

void GameInfo::SetLevelName(const std::u16string& name)
{
    levelName = Utf16ToCodePage1252(name);
}

void GameInfo::GetLevelName(std::u16string& name) const
{
    name = CodePage1252ToUtf16(levelName);
}

void GameInfo::SetModName(const std::u16string& name)
{
    modName = Utf16ToCodePage1252(name);
}

void GameInfo::GetModName(std::u16string& name) const
{
    name = CodePage1252ToUtf16(modName);
}

unsigned GameInfo::GetMinLevel() const
{
    // The first test keeps the unsigned subtraction from wrapping: level 3 with range 5 gives 1,
    // level 20 with range 5 gives 15.
    if (playerLevel <= levelRange || playerLevel - levelRange <= 1)
        return 1;
    return playerLevel - levelRange;
}

unsigned GameInfo::GetMaxLevel() const
{
    // Added in 64 bits so that a huge range cannot wrap to a small level. Level 73 with range 5
    // makes 78 and is cut to 75.
    uint64_t level = static_cast<uint64_t>(playerLevel) + levelRange;
    return level > kMaxLevel ? kMaxLevel : static_cast<unsigned>(level);
}

// The one place where a player record is filled, for SetPlayerInfo and AddPlayer alike; a field
// added to GameInfoPlayer has to be set here to reach both.
GameInfoPlayer GameInfo::MakePlayer(const std::u16string& name, const std::string& tunicTexture,
                                    const std::vector<GameInfoAttachedInventoryItem>& items, int32_t classLevel,
                                    const std::string& classTag, bool isMale, int32_t flagIndex,
                                    const std::string& cinematicStringTag)
{
    GameInfoPlayer player;
    player.attachedItems = items;
    player.name = name;
    player.tunicTexture = tunicTexture;
    player.cinematicStringTag = cinematicStringTag;
    player.classTag = classTag;
    player.languageFlagIndex = flagIndex;
    player.classLevel = classLevel;
    player.isMale = isMale;
    return player;
}

void GameInfo::SetPlayerInfo(const std::u16string& name, const std::string& tunicTexture,
                             const std::vector<GameInfoAttachedInventoryItem>& items, int32_t classLevel,
                             const std::string& classTag, bool isMale, int32_t flagIndex,
                             const std::string& cinematicStringTag)
{
    // The new record is complete before it is assigned, so the arguments may refer to fields of
    // the present localPlayer.
    localPlayer = MakePlayer(name, tunicTexture, items, classLevel, classTag, isMale, flagIndex, cinematicStringTag);
}

void GameInfo::SetPlayerInfo(const std::string& name, const std::string& tunicTexture,
                             const std::vector<GameInfoAttachedInventoryItem>& items, int32_t classLevel,
                             const std::string& classTag, bool isMale, int32_t flagIndex,
                             const std::string& cinematicStringTag)
{
    SetPlayerInfo(CodePage1252ToUtf16(name), tunicTexture, items, classLevel, classTag, isMale, flagIndex,
                  cinematicStringTag);
}

void GameInfo::GetPlayerName(std::string& name) const
{
    name = Utf16ToCodePage1252(localPlayer.name);
}

void GameInfo::AddPlayer(const std::u16string& name, const std::string& tunicTexture,
                         const std::vector<GameInfoAttachedInventoryItem>& items, int32_t classLevel,
                         const std::string& classTag, bool isMale, int32_t flagIndex,
                         const std::string& cinematicStringTag)
{
    players.push_back(MakePlayer(name, tunicTexture, items, classLevel, classTag, isMale, flagIndex, cinematicStringTag));
}

void GameInfo::RemovePlayer(const std::u16string& name)
{
    for (auto player = players.begin(); player != players.end(); ++player)
    {
        if (player->name == name)
        {
            // Erasing invalidates the iterator, so the loop has to end here; a second player of
            // the same name stays in the list.
            players.erase(player);
            return;
        }
    }
}

std::string GameInfo::AttachedInventoryToString(const std::vector<GameInfoAttachedInventoryItem>& items,
                                                const DatabaseArchive& database)
{
    // Passing the address selects the private pointer overload, which does the work; passing the
    // reference on would call this method again without end.
    return AttachedInventoryToString(items, &database);
}

std::string GameInfo::AttachedInventoryToString(const std::vector<GameInfoAttachedInventoryItem>& items)
{
    return AttachedInventoryToString(items, EngineDatabase());
}

std::string GameInfo::AttachedInventoryToString(const std::vector<GameInfoAttachedInventoryItem>& items,
                                                const DatabaseArchive* database)
{
    std::string text;
    char field[32];
    for (const GameInfoAttachedInventoryItem& item : items)
    {
        const int stringId = database != nullptr ? database->GetStringId(item.baseRecordName) : -1;
        // Two 32-bit numbers with signs, two colons and the terminator need at most 25 bytes, so
        // the buffer holds any pair.
        std::snprintf(field, sizeof(field), ":%d:%d", item.attachLocation, stringId);
        text += field;
    }
    return text;
}

// The address again selects the pointer overload that does the parsing.
void GameInfo::StringToAttachedInventory(const std::string& text, std::vector<GameInfoAttachedInventoryItem>& items,
                                         const DatabaseArchive& database)
{
    StringToAttachedInventory(text, items, &database);
}

void GameInfo::StringToAttachedInventory(const std::string& text, std::vector<GameInfoAttachedInventoryItem>& items)
{
    StringToAttachedInventory(text, items, EngineDatabase());
}

void GameInfo::StringToAttachedInventory(const std::string& text, std::vector<GameInfoAttachedInventoryItem>& items,
                                         const DatabaseArchive* database)
{
    items.clear();
    std::string considered = text.substr(0, kMaxInventoryTextLength);
    // Cuts the text at its first zero character, if it has one.
    considered.resize(std::strlen(considered.c_str()));

    std::vector<std::string> fields;
    size_t start = 0;
    // The bound includes the end position, and the last field sets start one past it, which ends
    // the loop. ":3:120:4:-1" yields the fields 3, 120, 4 and -1; the empty one before the first
    // colon is dropped.
    while (start <= considered.size())
    {
        size_t colon = considered.find(':', start);
        if (colon == std::string::npos)
            colon = considered.size();
        if (colon > start)
            fields.push_back(considered.substr(start, colon - start));
        start = colon + 1;
    }
    // Without whole pairs there is no telling which field is which.
    if (fields.size() % 2 != 0)
        return;

    // Each pair stands alone: one that cannot be read or resolved is skipped and the rest
    // still read.
    for (size_t i = 0; i + 1 < fields.size(); i += 2)
    {
        int32_t number = 0;
        int32_t stringId = -1;
        // A negative id is what the writer puts for a name it could not find, so in ":3:120:4:-1"
        // the second pair is skipped and only string 120 at location 3 is looked up.
        if (!ParseNumber(fields[i], number) || !ParseNumber(fields[i + 1], stringId) || stringId < 0)
            continue;
        const char* name = database != nullptr ? database->GetString(stringId) : nullptr;
        if (name == nullptr)
            continue;
        items.emplace_back(name, number);
    }
}

} // namespace GAME
