#include "Engine/Framework/GameInfo.h"

#include <cstdio>
#include <cstring>

#include "Engine/Text/CodePage1252.h"
#include "Engine/Records/DatabaseArchive.h"

namespace GAME {
namespace {

// A field of digits only whose value fits 32 bits.
bool ParseUnsigned(const std::string& field, uint32_t& value)
{
    if (field.empty())
        return false;
    uint64_t number = 0;
    for (char c : field)
    {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
        if (number > UINT32_MAX)
            return false;
    }
    value = static_cast<uint32_t>(number);
    return true;
}

} // namespace

GameInfo::GameInfo()
{
    SetGameName(std::string("Kestrova Server"));
}

GameInfo::~GameInfo() = default;

void GameInfo::SetGameName(const std::string& name)
{
    gameName.fill(0);
    std::strncpy(gameName.data(), name.c_str(), kGameNameSize - 1);
}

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
    if (playerLevel <= levelRange || playerLevel - levelRange <= 1)
        return 1;
    return playerLevel - levelRange;
}

unsigned GameInfo::GetMaxLevel() const
{
    uint64_t level = static_cast<uint64_t>(playerLevel) + levelRange;
    return level > kMaxLevel ? kMaxLevel : static_cast<unsigned>(level);
}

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
            players.erase(player);
            return;
        }
    }
}

std::string GameInfo::AttachedInventoryToString(const std::vector<GameInfoAttachedInventoryItem>& items,
                                                const DatabaseArchive& database)
{
    std::string text;
    char field[32];
    for (const GameInfoAttachedInventoryItem& item : items)
    {
        std::snprintf(field, sizeof(field), ":%d:%d", item.attachLocation, database.GetStringId(item.baseRecordName));
        text += field;
    }
    return text;
}

void GameInfo::StringToAttachedInventory(const std::string& text, std::vector<GameInfoAttachedInventoryItem>& items,
                                         const DatabaseArchive& database)
{
    items.clear();
    std::string considered = text.substr(0, kMaxInventoryTextLength);
    considered.resize(std::strlen(considered.c_str()));

    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= considered.size())
    {
        size_t colon = considered.find(':', start);
        if (colon == std::string::npos)
            colon = considered.size();
        if (colon > start)
            fields.push_back(considered.substr(start, colon - start));
        start = colon + 1;
    }
    if (fields.size() % 2 != 0)
        return;

    for (size_t i = 0; i + 1 < fields.size(); i += 2)
    {
        uint32_t number = 0;
        uint32_t stringId = 0;
        if (!ParseUnsigned(fields[i], number) || !ParseUnsigned(fields[i + 1], stringId))
            return;
        const char* name = database.GetString(static_cast<int>(stringId));
        items.emplace_back(name != nullptr ? name : "", static_cast<int32_t>(number));
    }
}

} // namespace GAME
