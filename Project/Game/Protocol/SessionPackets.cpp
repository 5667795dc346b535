/*
 * Lays out the session and player messages field by field. Most packets have one Fields method
 * that walks their members in wire order, and the mode of the MessageFields passed in decides
 * whether that walk writes, reads, clears or describes them. The order of the calls is therefore
 * the wire format, and sender and receiver must agree on it. Player data has two forms: the list
 * packets use a compact one with byte counts and flag bits, the single-player packets a plain one
 * with full-width values. SpawnPlayerPacket stands apart and moves its object through the packet
 * buffers itself.
 */
#include "Game/Protocol/SessionPackets.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

#include "Engine/Core/LogLine.h"
#include "Game/Protocol/MessageFields.h"

namespace GAME {

namespace {

const char kClassTagStem[] = "tagCClass";
// sizeof counts the terminating zero, so one comes off, which leaves the nine visible characters.
constexpr size_t kClassTagStemLength = sizeof(kClassTagStem) - 1;

// The number a class tag "tagCClass<n>" carries when it may travel as one byte (1 to 99);
// 0 for any other tag.
int CompactClassNumber(const std::string& tag)
{
    // A tag shorter than the stem compares unequal here, so the pointer arithmetic below never
    // runs past the end of the string.
    if (tag.compare(0, kClassTagStemLength, kClassTagStem) != 0)
        return 0;
    // Base 10 is given so that a leading zero does not mean octal: "tagCClass08" yields 8. A stem
    // with no digits after it yields 0, and "tagCClass100" yields 100, which is out of range, so
    // both travel as text.
    const long number = std::strtol(tag.c_str() + kClassTagStemLength, nullptr, 10);
    return number >= 1 && number <= 99 ? static_cast<int>(number) : 0;
}

// The reader's inverse of CompactClassNumber. The number is padded to two digits, so 7 becomes
// "tagCClass07" and 12 becomes "tagCClass12".
std::string ClassTagFromNumber(int number)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%02i", number);
    return kClassTagStem + std::string(digits);
}

// Record names after a count of `countBytes` (1 or 4) bytes.
void SkillNames(MessageFields& fields, std::vector<std::string>& names, int countBytes)
{
    // The names are left out of descriptions; returning here also keeps that mode away from the
    // buffers used below.
    if (fields.IsDescribing())
        return;
    if (fields.IsClearing()) {
        names.clear();
        return;
    }
    if (fields.IsWriting()) {
        if (countBytes == 1) {
            // The cap must come before the cast: 256 names would otherwise be cast to a count of
            // 0. The cap also lets the byte-sized loop index end, since it stops on reaching 255
            // at the latest.
            uint8_t count = static_cast<uint8_t>(std::min<size_t>(names.size(), 255));
            fields.Byte(nullptr, count);
            for (uint8_t i = 0; i < count; ++i)
                fields.Out().AddFileName(names[i]);
        } else {
            uint32_t count = static_cast<uint32_t>(names.size());
            fields.U32(nullptr, count);
            for (std::string& name : names)
                fields.Out().AddFileName(name);
        }
        return;
    }
    unsigned count = 0;
    if (countBytes == 1) {
        uint8_t byte = 0;
        fields.Byte(nullptr, byte);
        // Both count widths end up in the same variable, so the names are read by one loop
        // whichever form the sender used.
        count = byte;
    } else
        count = fields.Count(4);
    // Old names are replaced, not appended to, so a packet object that is read into twice holds
    // only the last message's skills.
    names.assign(count, std::string());
    for (std::string& name : names)
        fields.In().Remove(name);
}

// The first values of a player's entry, common to every form.
void Vitals(MessageFields& fields, PlayerNetHeartbeatInfo& beat)
{
    fields.U32(nullptr, beat.playerId);
    fields.F32(nullptr, beat.life);
    fields.F32(nullptr, beat.maxLife);
    fields.F32(nullptr, beat.mana);
    fields.F32(nullptr, beat.maxMana);
    fields.I32(nullptr, beat.partyId);
}

// Prints a summary only: position, tags and status skills travel in the message but are not shown.
void DescribeHeartbeat(NetPacketDescriber& describer, const PlayerNetHeartbeatInfo& beat)
{
    describer.Heading("Game Player", 1);
    describer.Describe("Player: ", static_cast<unsigned>(beat.playerId), 2);
    describer.Describe("Health: ", beat.life, 2);
    describer.Describe("Maximum Health: ", beat.maxLife, 2);
    describer.Describe("Mana: ", beat.mana, 2);
    describer.Describe("Maximum Mana: ", beat.maxMana, 2);
    describer.Describe("Party ID: ", static_cast<int>(beat.partyId), 2);
    describer.Describe("Level: ", static_cast<int>(beat.level), 2);
}

void DescribeBasicInfo(NetPacketDescriber& describer, const PlayerNetBasicInfo& player)
{
    const PlayerNetHeartbeatInfo& beat = player.heartbeat;
    describer.Heading("Game Player", 1);
    describer.Describe("Player: ", player.name, 2);
    describer.Describe("Is Male: ", player.isMale, 2);
    describer.Describe("Level: ", static_cast<int>(beat.level), 2);
    describer.Describe("Player ID: ", static_cast<unsigned>(beat.playerId), 2);
    describer.Describe("Health: ", beat.life, 2);
    describer.Describe("Maximum Health: ", beat.maxLife, 2);
    describer.Describe("Mana: ", beat.mana, 2);
    describer.Describe("Maximum Mana: ", beat.maxMana, 2);
    describer.Describe("Party ID: ", static_cast<int>(beat.partyId), 2);
}

// Bits of the flag byte in a compact entry. A male player of level 40 with class tag "tagCClass07"
// sends 1 + 2 + 4 = 7, then one byte 40 for the level and one byte 7 for the class.
constexpr uint8_t kIsMaleBit = 1;
constexpr uint8_t kByteLevelBit = 2;
constexpr uint8_t kCompactClassBit = 4;

// The flag byte's level and class tag, then the position and the status skills.
void CompactMiddle(MessageFields& fields, PlayerNetHeartbeatInfo& beat, uint8_t& flags)
{
    // Only the writer chooses the short forms; the reader's flags are replaced by the byte that
    // arrives. The bits are added with OR because the caller may already have put the gender bit
    // in. A level of 300 or -1 leaves its bit unset and goes out as a full integer.
    if (fields.IsWriting()) {
        if (beat.level >= 0 && beat.level < 256)
            flags |= kByteLevelBit;
        if (CompactClassNumber(beat.classTag) != 0)
            flags |= kCompactClassBit;
    }
    fields.Byte(nullptr, flags);
    if ((flags & kByteLevelBit) != 0) {
        uint8_t level = static_cast<uint8_t>(beat.level);
        fields.Byte(nullptr, level);
        // When writing, this puts back the same value, since the bit is set only for levels 0 to
        // 255.
        beat.level = level;
    } else
        fields.I32(nullptr, beat.level);
    if ((flags & kCompactClassBit) != 0) {
        uint8_t number = static_cast<uint8_t>(CompactClassNumber(beat.classTag));
        fields.Byte(nullptr, number);
        // The tag is rebuilt only on reading, so writing leaves the sender's own string as it was.
        if (fields.IsReading())
            beat.classTag = ClassTagFromNumber(number);
    } else
        fields.Raw(nullptr, beat.classTag);
    fields.Position(nullptr, beat.position);
    SkillNames(fields, beat.statusSkills, 1);
}

// A one-byte count of entries, then each entry; a list past 255 entries sends the first 255.
template <class Entry, class Walk>
void CompactList(MessageFields& fields, std::vector<Entry>& entries, Walk walk)
{
    if (fields.IsClearing()) {
        entries.clear();
        return;
    }
    // When reading, this first value is a placeholder that the next call overwrites; the list is
    // sized only after the real count is known. Clearing has already returned and callers handle
    // describing themselves, so the walk sees only writing and reading.
    uint8_t count = static_cast<uint8_t>(std::min<size_t>(entries.size(), 255));
    fields.Byte(nullptr, count);
    if (fields.IsReading())
        entries.assign(count, Entry());
    for (uint8_t i = 0; i < count; ++i)
        walk(entries[i]);
}

} // namespace

void QuestMessagePacket::Fields(MessageFields& fields)
{
    if (fields.IsDescribing())
        fields.Describer().Heading("QuestMessage Data", 1);
    fields.indent = 2;
    fields.U32("Sender:   ", senderId);
    fields.U32("Receiver: ", receiverId);
    fields.U32List(nullptr, "Data: ", data);
    fields.Flag("Is Condition Set:", conditionSet);
}

void FrustumUpdatePacket::Fields(MessageFields& fields)
{
    fields.I32("Originator Host ID: ", originatorHostId);
    fields.Position("Originator position: ", position);
}

void AllPlayersHeartbeatPacket::Fields(MessageFields& fields)
{
    // Describing is dealt with before CompactList, which would otherwise treat it as a pass over
    // the wire form.
    if (fields.IsDescribing()) {
        for (const PlayerNetHeartbeatInfo& beat : heartbeats)
            DescribeHeartbeat(fields.Describer(), beat);
        return;
    }
    CompactList(fields, heartbeats, [&](PlayerNetHeartbeatInfo& beat) {
        Vitals(fields, beat);
        fields.Raw(nullptr, beat.cinematicTag);
        // Heartbeats do not carry the gender, so the flag byte starts out empty and its lowest bit
        // stays 0.
        uint8_t flags = 0;
        CompactMiddle(fields, beat, flags);
    });
}

void SinglePlayerHeartbeatPacket::Fields(MessageFields& fields)
{
    if (fields.IsDescribing()) {
        DescribeHeartbeat(fields.Describer(), heartbeat);
        return;
    }
    // The plain form has no flag byte: level and class tag go at full width and the skill count
    // takes four bytes. The two heartbeat packets therefore cannot read each other's entries.
    Vitals(fields, heartbeat);
    fields.I32(nullptr, heartbeat.level);
    fields.Raw(nullptr, heartbeat.cinematicTag);
    fields.Raw(nullptr, heartbeat.classTag);
    fields.Position(nullptr, heartbeat.position);
    SkillNames(fields, heartbeat.statusSkills, 4);
}

void AllPlayersBasicInfoPacket::Fields(MessageFields& fields)
{
    if (fields.IsDescribing()) {
        for (const PlayerNetBasicInfo& player : players)
            DescribeBasicInfo(fields.Describer(), player);
        return;
    }
    CompactList(fields, players, [&](PlayerNetBasicInfo& player) {
        PlayerNetHeartbeatInfo& beat = player.heartbeat;
        Vitals(fields, beat);
        fields.Wide(nullptr, player.name);
        uint8_t flags = player.isMale ? kIsMaleBit : 0;
        CompactMiddle(fields, beat, flags);
        // Has an effect only on reading, where the flags came off the wire; on writing, the gender
        // bit is still as it was set above.
        player.isMale = (flags & kIsMaleBit) != 0;
        fields.Raw(nullptr, player.texture);
        fields.I32(nullptr, player.flagIndex);
        fields.Raw(nullptr, beat.cinematicTag);
        // Attached items follow the same rule as the outer list: a one-byte count, with entries
        // past the first 255 not sent.
        uint8_t count = static_cast<uint8_t>(std::min<size_t>(player.attachedItems.size(), 255));
        fields.Byte(nullptr, count);
        if (fields.IsReading())
            player.attachedItems.assign(count, GameInfoAttachedInventoryItem());
        // The else branch below can only mean reading, because describing returned at the top and
        // clearing ended inside CompactList.
        for (uint8_t i = 0; i < count; ++i) {
            GameInfoAttachedInventoryItem& item = player.attachedItems[i];
            // The base name as its plain string-table index, not normalised as a file name.
            if (fields.IsWriting())
                fields.Out().Add(item.baseRecordName);
            else
                fields.In().Remove(item.baseRecordName);
            fields.I32(nullptr, item.attachLocation);
        }
    });
}

void SinglePlayerBasicInfoPacket::Fields(MessageFields& fields)
{
    if (fields.IsDescribing()) {
        DescribeBasicInfo(fields.Describer(), player);
        return;
    }
    // The order differs from the single heartbeat: here the class tag and position come before the
    // cinematic tag, there the cinematic tag comes first.
    PlayerNetHeartbeatInfo& beat = player.heartbeat;
    Vitals(fields, beat);
    fields.Wide(nullptr, player.name);
    fields.Flag(nullptr, player.isMale);
    fields.I32(nullptr, beat.level);
    fields.Raw(nullptr, beat.classTag);
    fields.Position(nullptr, beat.position);
    fields.Raw(nullptr, beat.cinematicTag);
    SkillNames(fields, beat.statusSkills, 4);
}

void WorldInitPacket::Fields(MessageFields& fields)
{
    fields.F32("Time (24hr): ", timeOfDay);
    if (fields.IsClearing()) {
        petBonuses.clear();
        return;
    }
    uint32_t count = static_cast<uint32_t>(petBonuses.size());
    // The twelve bytes are the level and the owner at four each, which leaves four for the record
    // name; three bonuses take 36. The list must be sized here, because the loop below walks the
    // list and not the count.
    if (fields.IsReading()) {
        // Each bonus takes twelve bytes.
        count = fields.Count(12);
        petBonuses.assign(count, PetBonusEntry());
    } else if (fields.IsDescribing())
        fields.Describer().Describe("Number of Pet Bonuses: ", static_cast<unsigned>(count), 0);
    else
        fields.U32(nullptr, count);
    for (PetBonusEntry& bonus : petBonuses) {
        fields.FileName("   Bonus Name:  ", bonus.record);
        fields.U32("   Bonus Level: ", bonus.level);
        fields.U32("   Bonus Owner: ", bonus.ownerId);
    }
}

void RemoteMessagePacket::Fields(MessageFields& fields)
{
    fields.U32("Receiver: ", receiverId);
    fields.U32("optionalInsert: ", optionalInsert);
    fields.Flag("AsBubble: ", asBubble);
    fields.Raw("TextTag: ", textTag);
}

void RemoteWMessagePacket::Fields(MessageFields& fields)
{
    fields.U32("Receiver: ", receiverId);
    fields.Flag("AsBubble: ", asBubble);
    fields.Wide("text: ", text);
}

void PlayerPositionUpdatePacket::Fields(MessageFields& fields)
{
    if (fields.IsDescribing()) {
        NetPacketDescriber& describer = fields.Describer();
        describer.Heading("Player Positions: ", 0);
        // The lists travel separately and may differ in length, so pairs stop at the shorter one:
        // five ids with three positions give three pairs.
        const size_t count = std::min(playerIds.size(), positions.size());
        for (size_t i = 0; i < count; ++i) {
            describer.Describe("Player ID: ", static_cast<unsigned>(playerIds[i]), 1);
            describer.Describe("Player Position: ", positions[i], 1);
        }
        return;
    }
    fields.U32List(nullptr, nullptr, playerIds);
    fields.PositionList(nullptr, positions);
}

void PartyRequestResponsePacket::Fields(MessageFields& fields)
{
    fields.U32("Recipient: ", recipientId);
    fields.Flag("Accepted:  ", accepted);
    fields.U32("Sender:    ", senderId);
}

SpawnPlayerPacket::SpawnPlayerPacket() : ObjectContainerPacket(kType), player(this)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
}

SpawnPlayerPacket::~SpawnPlayerPacket() = default;

unsigned SpawnPlayerPacket::PrepareOutBuffer()
{
    const unsigned id = player.GetId();
    LogLine(0, "Replicating entity %d (0x%x) in SpawnPlayerPacket", static_cast<int>(id), id);
    // The mark has to be set before the object is added to the buffer below, so that the data
    // creating the player goes out with its id.
    player.MarkForReplication(true);
    NetPacketOutBuffer out(this);
    out.Add(&player);
    return out.Done();
}

void SpawnPlayerPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    in.Remove(&player);
    // Validity is judged after the object has been taken out, and set anew on each call, so
    // IsComplete speaks for the last data read. On failure the registered ids are reset, so a
    // receiver should check IsComplete before using the player.
    complete = in.IsValid();
    if (!complete)
        ResetRegisteredIds();
}

std::string SpawnPlayerPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("Player Object Id: ", static_cast<unsigned>(player.GetId()), 0);
    return describer.GetDescription();
}

void CreateItemPacket::Fields(MessageFields& fields)
{
    fields.U32("Character ID: ", characterId);
    fields.Coords("Coords: ", coords);
    fields.FullItem(item);
}

void CreateEntityPacket::Fields(MessageFields& fields)
{
    // The wire order is coordinates, name, id, which is not the order of the members in the class.
    fields.Coords("Coords: ", coords);
    fields.FileName("Name: ", recordName);
    fields.U32("ObjectId: ", objectId);
}

std::string ServerSpawnCompletePacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Heading("ServerSpawnCompletePacket is atomic, containing no member elements", 0);
    return describer.GetDescription();
}

void EntityReportPacket::Fields(MessageFields& fields)
{
    // The heading comes from the derived class and is kept as a bare pointer, so it must outlive
    // the packet; the string literals passed by the Ack and Nack classes do.
    fields.U32List(heading, "Entity IDs: ", entityIds);
}

void WarpEntityPacket::Fields(MessageFields& fields)
{
    fields.Position("Warp Point: ", warpPoint);
}

void ExperienceNotificationPacket::Fields(MessageFields& fields)
{
    fields.U32("type: ", type);
    fields.U32("experience: ", experience);
}

void InspectHelperPacket::Fields(MessageFields& fields)
{
    fields.U32("m_playerId", playerId);
    fields.U32("m_requesterId", requesterId);
    fields.Wide("m_greatestMonsterName", greatestMonsterName);
    fields.U32("m_greatestMonsterLevel", greatestMonsterLevel);
    fields.F32("m_numberKilled", numberKilled);
    fields.F32("m_greatestDamageInflicted", greatestDamageInflicted);
    fields.F32("m_numberDeaths", numberDeaths);
    fields.U32("m_playDays", playDays);
    fields.U32("m_playHours", playHours);
    fields.U32("m_playMinutes", playMinutes);
    fields.Flag("m_equipAlternate", equipAlternate);
    // All twelve places are sent in the order of the Place enum without a count or index, so
    // adding or moving a place changes the message. The equipAlternate flag goes before them,
    // although it is declared after.
    for (ItemReplicaInfo& item : items)
        fields.CompactItem(item, true);
}

void InspectRequestPacket::Fields(MessageFields& fields)
{
    fields.U32("requestId: ", requestId);
    fields.U32("requesterId: ", requesterId);
}

} // namespace GAME
