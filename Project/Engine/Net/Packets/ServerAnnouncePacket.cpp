/*
 * Turns a server's game summary into a packet body and back. PrepareOutBuffer and CopyInbound are
 * mirror images: the body has no field tags, so both must handle the same fields in the same order
 * and widths, and a change to one needs the same change in the other. Reading fills local values
 * first and assigns the members only once the whole body has proved readable. The description is a
 * shorter summary that leaves out the player records.
 */
#include "Engine/Net/Packets/ServerAnnouncePacket.h"

#include <vector>

#include "Engine/Net/Packets/NetPacketDescriber.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"

namespace GAME {

namespace {

// The fewest bytes a player record takes: four counted texts (empty), the flag, two numbers
// and the item count.
constexpr uint32_t kMinimumPlayerRecordSize = 4 + 4 + 1 + 4 + 4 + 4 + 4 + 4;
// An attached item: its string index and its slot.
constexpr uint32_t kAttachedItemSize = 8;

} // namespace

ServerAnnouncePacket::ServerAnnouncePacket() : NetPacket(kType)
{
    // Without the control class the announcement could cross only an established link.
    SetPacketClass(PACKET_CLASS_CONTROL);
}

ServerAnnouncePacket::~ServerAnnouncePacket() = default;

unsigned ServerAnnouncePacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    std::u16string gameName;
    std::u16string modName;
    gameInfo.GetGameName(gameName);
    gameInfo.GetModName(modName);
    out.Add(gameName);
    out.Add(modName);
    out.AddRaw(gameInfo.GetLevelName());
    // Add takes a pointer, so the values the getters return are first given storage in an array;
    // array order is wire order.
    const unsigned numbers[] = {gameInfo.GetNumOfPlayers(), gameInfo.GetMaxPlayers()};
    for (const unsigned& number : numbers)
        out.Add(&number);
    // The address sits between the player numbers and the remaining numbers, which is why these
    // are written from two arrays.
    out.Add(&serverAddress);
    const unsigned more[] = {gameInfo.GetElapsedGameTime(), gameInfo.GetDifficulty(), gameInfo.GetPlayerLevel(),
                             gameInfo.GetLevelRange()};
    for (const unsigned& number : more)
        out.Add(&number);
    // The third flag is worked out here from the game's password, not from `hasPassword`, so
    // setting that member before sending has no effect.
    const bool flags[] = {gameInfo.GetPvP(), gameInfo.GetAutoParty(), !gameInfo.GetPassword().empty()};
    for (const bool& flag : flags)
        out.Add(&flag);

    const std::vector<GameInfoPlayer>& players = gameInfo.GetPlayers();
    const unsigned playerCount = static_cast<unsigned>(players.size());
    // The reader sizes its loop by this count, so it must equal the number of records that follow;
    // it is taken from the vector and not from GetNumOfPlayers.
    out.Add(&playerCount);
    for (const GameInfoPlayer& player : players)
    {
        out.Add(player.name);
        out.AddRaw(player.classTag);
        out.Add(&player.isMale);
        out.Add(&player.classLevel);
        out.AddRaw(player.tunicTexture);
        out.Add(&player.languageFlagIndex);
        out.AddRaw(player.cinematicStringTag);
        const unsigned itemCount = static_cast<unsigned>(player.attachedItems.size());
        out.Add(&itemCount);
        for (const GameInfoAttachedInventoryItem& item : player.attachedItems)
        {
            out.Add(item.baseRecordName);
            out.Add(&item.attachLocation);
        }
    }
    out.Add(&timestamp);
    return out.Done();
}

void ServerAnnouncePacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    // Work goes on in a copy that starts from the current game, so whatever the packet does not
    // carry keeps its present value.
    GameInfo received = gameInfo;
    std::u16string gameName;
    std::u16string modName;
    std::string levelName;
    in.Remove(gameName);
    in.Remove(modName);
    in.RemoveRaw(levelName);
    unsigned numOfPlayers = 0, maxPlayers = 0, elapsed = 0, difficulty = 0, playerLevel = 0, levelRange = 0;
    in.Remove(&numOfPlayers);
    in.Remove(&maxPlayers);
    in_addr address{};
    in.Remove(&address);
    in.Remove(&elapsed);
    in.Remove(&difficulty);
    in.Remove(&playerLevel);
    in.Remove(&levelRange);
    bool pvp = false, autoParty = false, password = false;
    in.Remove(&pvp);
    in.Remove(&autoParty);
    in.Remove(&password);
    received.SetGameName(gameName);
    received.SetModName(modName);
    received.SetLevelName(levelName);
    received.SetNumOfPlayers(numOfPlayers);
    received.SetMaxPlayers(maxPlayers);
    received.SetElapsedGameTime(elapsed);
    received.SetDifficulty(difficulty);
    received.SetPlayerLevel(playerLevel);
    received.SetLevelRange(levelRange);
    received.SetPvP(pvp);
    received.SetAutoParty(autoParty);

    unsigned playerCount = 0;
    in.Remove(&playerCount);
    // A forged count must not make records for bytes that are not there.
    if (static_cast<uint64_t>(playerCount) * kMinimumPlayerRecordSize > in.GetRemaining())
        in.MarkInvalid();
    // The validity test ends the loop at the first failed read, so a bad record early on does not
    // cost the remaining rounds.
    for (unsigned p = 0; p < playerCount && in.IsValid(); ++p)
    {
        std::u16string name;
        std::string classTag, tunicTexture, cinematicTag;
        bool isMale = false;
        int classLevel = 0, language = 0;
        in.Remove(name);
        in.RemoveRaw(classTag);
        in.Remove(&isMale);
        in.Remove(&classLevel);
        in.RemoveRaw(tunicTexture);
        in.Remove(&language);
        in.RemoveRaw(cinematicTag);
        unsigned itemCount = 0;
        in.Remove(&itemCount);
        // The product is taken in 64 bits because in 32 it could wrap: a count of 0x20000000 times
        // 8 would become 0 and pass. With 20 bytes left, a count of 2 (16 bytes) passes and 3 (24
        // bytes) does not.
        if (static_cast<uint64_t>(itemCount) * kAttachedItemSize > in.GetRemaining())
            in.MarkInvalid();
        std::vector<GameInfoAttachedInventoryItem> items;
        // Reserving waits for the check above, which bounds the count by the bytes left; an
        // unchecked count could ask for gigabytes.
        if (in.IsValid())
            items.reserve(itemCount);
        for (unsigned i = 0; i < itemCount && in.IsValid(); ++i)
        {
            std::string recordName;
            int slot = 0;
            in.Remove(recordName);
            in.Remove(&slot);
            items.emplace_back(recordName, slot);
        }
        // A record cut short still gets here with partly default values, but it goes only into the
        // copy, which the validity check at the end throws away.
        received.AddPlayer(name, tunicTexture, items, classLevel, classTag, isMale, language, cinematicTag);
    }
    uint32_t receivedTimestamp = 0;
    in.Remove(&receivedTimestamp);

    // This is the one place where failure is handled: the reads above run on without checks of
    // their own, so it must stay after the last Remove and before any member is set.
    if (!in.IsValid())
    {
        gameInfo = GameInfo();
        serverAddress = in_addr{};
        hasPassword = false;
        timestamp = 0;
        return;
    }
    gameInfo = received;
    serverAddress = address;
    hasPassword = password;
    timestamp = receivedTimestamp;
}

std::string ServerAnnouncePacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    std::u16string gameName;
    gameInfo.GetGameName(gameName);
    describer.Heading("Game Info: ", 0);
    describer.Describe("Game Name: ", gameName, 1);
    describer.Describe("Level Name: ", gameInfo.GetLevelName(), 1);
    describer.Describe("Number of Players: ", gameInfo.GetNumOfPlayers(), 1);
    describer.Describe("Max. Players: ", gameInfo.GetMaxPlayers(), 1);
    describer.Heading("", 0);
    // The address is stored in network byte order, so the number shown depends on the machine:
    // bytes 1, 2, 3, 4 become 0x04030201 on a little-endian one.
    describer.Describe("Server Address: ", static_cast<int>(serverAddress.s_addr), 0);
    describer.Describe("Timestamp: ", timestamp, 0);
    describer.Describe("Auto Party: ", gameInfo.GetAutoParty(), 1);
    return describer.GetDescription();
}

} // namespace GAME
