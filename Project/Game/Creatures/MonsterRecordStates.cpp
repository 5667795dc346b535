/*
 * Turns two plain records into bytes and back: one for a level's saved state, one for a network
 * message. Neither format carries field names or a version, so the order and width of the fields
 * are the format, and each reader has to mirror its writer line by line. Optional parts are
 * announced by a flag written ahead of them, and lists by a count. The readers fill the object as
 * they go and report failure at the end or at the first bad list or string, so a caller must look
 * at the result before using any field.
 */
#include "Game/Creatures/MonsterRecordStates.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Game/Combat/DurationDamageReplicaWire.h"

namespace GAME {

namespace {

// The largest count a byte carries; lists are cut there when sent.
constexpr std::size_t kMonsterReplicaMaxEntries = 255;

// Marks the reader as failed when the string cannot be read, so later validity checks on the same
// reader fail too, not just this call.
bool MonsterStateReadString(BinaryReader& reader, std::string& out)
{
    if (reader.ReadString(out))
        return true;
    reader.SetFailed();
    return false;
}

// Sizes above 255 are sent as 255. The loops that follow in Write stop at the same limit, so 300
// entries go out as a count of 255 and 255 entries.
void MonsterReplicaAddCount(NetPacketOutBuffer& buffer, std::size_t size)
{
    const char count = static_cast<char>(size < kMonsterReplicaMaxEntries ? size : kMonsterReplicaMaxEntries);
    buffer.Add(&count);
}

// The cast goes through uint8_t because char may be signed: a sent count of 200 would otherwise
// come back as -56 and widen to a huge number.
uint32_t MonsterReplicaRemoveCount(NetPacketInBuffer& buffer)
{
    char count = 0;
    buffer.Remove(&count);
    return static_cast<uint8_t>(count);
}

} // namespace

void MonsterLevelState::Write(BinaryWriter& writer) const
{
    writer.WriteUInt32(lifeState);
    writer.WriteUInt32(static_cast<uint32_t>(patrolPoints.size()));
    for (const UniqueId& point : patrolPoints)
        writer.WriteUniqueId(point);
    writer.WriteUInt16(lootSeed);
    writer.WriteUInt16(lootLevel);
    writer.WriteUInt32(leaderId);
    writer.WriteUInt32(convertLevel);
    writer.WriteString(proxyParent);
    writer.WriteUInt32(proxySiblings);
    perPartyMemberDrop.SaveState(writer);
    writer.WriteBool(poppedOut);
    writer.WriteString(treasureProxy);
    writer.WriteBool(hasAnimation);
    // The two animation fields exist in the data only when the flag before them is true; Read
    // tests the same flag.
    if (hasAnimation) {
        writer.WriteInt32(animationType);
        writer.WriteBool(animationLoop);
    }
}

bool MonsterLevelState::Read(BinaryReader& reader)
{
    lifeState = reader.ReadUInt32();
    const uint32_t points = reader.ReadUInt32();
    // The count is checked against the remaining data, at 16 bytes a point, before the resize. A
    // damaged count would otherwise ask for a huge allocation.
    if (!reader.CanReadElements(points, 16)) {
        reader.SetFailed();
        return false;
    }
    patrolPoints.resize(points);
    for (UniqueId& point : patrolPoints)
        point = reader.ReadUniqueId();
    lootSeed = reader.ReadUInt16();
    lootLevel = reader.ReadUInt16();
    leaderId = reader.ReadUInt32();
    convertLevel = reader.ReadUInt32();
    if (!MonsterStateReadString(reader, proxyParent))
        return false;
    proxySiblings = reader.ReadUInt32();
    if (!perPartyMemberDrop.RestoreState(reader))
        return false;
    poppedOut = reader.ReadBool();
    if (!MonsterStateReadString(reader, treasureProxy))
        return false;
    hasAnimation = reader.ReadBool();
    // Reset first, so an object that is read into twice does not keep the animation of the earlier
    // read.
    animationType = 0;
    animationLoop = false;
    if (hasAnimation) {
        animationType = reader.ReadInt32();
        animationLoop = reader.ReadBool();
    }
    return reader.IsValid();
}

// Ids 40, 41, up to 48 pass; a gap, a repeat or nine zeros do not. The sum is unsigned and wraps,
// and Read rebuilds the ids with the same arithmetic.
bool MonsterReplica::AreConsecutive(const std::array<uint32_t, 9>& ids)
{
    for (std::size_t i = 1; i < ids.size(); ++i)
        if (ids[i] != ids[0] + static_cast<uint32_t>(i))
            return false;
    return true;
}

void MonsterReplica::Write(NetPacketOutBuffer& buffer) const
{
    // Tied to alive because the ids travel only then; the flag never describes a part that is left
    // out.
    const bool consecutive = alive && AreConsecutive(lootIds);
    // The life state keeps its low three bits, so it must lie in 0 to 7. Life state 2 on a living,
    // moving monster gives 0x02 + 0x10 + 0x20 = 0x32.
    const char flags = static_cast<char>((lifeState & kLifeStateBits) | (alive ? kAlive : 0) | (moving ? kMoving : 0) |
                                         (tainted ? kTainted : 0) | (consecutive ? kConsecutiveIds : 0));
    buffer.Add(&flags);
    buffer.Add(&actionState);
    buffer.Add(&life);
    buffer.Add(&mana);
    buffer.Add(&leaderId);
    buffer.Add(&convertLevel);
    const char siblings = static_cast<char>(proxySiblings);
    buffer.Add(&siblings);
    buffer.Add(&visibility);
    buffer.AddFileName(proxyParent);
    team.AddToPacket(buffer);
    MonsterReplicaAddCount(buffer, damage.size());
    for (std::size_t i = 0; i < damage.size() && i < kMonsterReplicaMaxEntries; ++i) {
        const int type = damage[i].type;
        buffer.Add(&type);
        buffer.Add(&damage[i].attacker);
        AddDurationDamageInfos(buffer, damage[i].infos);
    }
    MonsterReplicaAddCount(buffer, fixedDamage.size());
    for (std::size_t i = 0; i < fixedDamage.size() && i < kMonsterReplicaMaxEntries; ++i) {
        const int type = fixedDamage[i].type;
        buffer.Add(&type);
        AddDurationDamageInfos(buffer, fixedDamage[i].infos);
    }
    skillTransfer.WriteTo(buffer, SkillReplicaTransfer::FormMonster);
    if (alive) {
        // Copied into unsigned variables because the 16-bit packet call takes the address of one;
        // Read narrows them back the same way.
        const unsigned seed = lootSeed;
        const unsigned level = lootLevel;
        buffer.Add16Bit(&seed);
        buffer.Add16Bit(&level);
        buffer.Add(&lootIds[0]);
        if (!consecutive)
            for (std::size_t i = 1; i < lootIds.size(); ++i)
                buffer.Add(&lootIds[i]);
    }
    if (moving) {
        buffer.Add(&pathTarget);
        buffer.Add(&attackTargetId);
        buffer.Add(&attackSkillId);
    }
}

bool MonsterReplica::Read(NetPacketInBuffer& buffer)
{
    char flagByte = 0;
    buffer.Remove(&flagByte);
    const auto flags = static_cast<uint8_t>(flagByte);
    lifeState = flags & kLifeStateBits;
    alive = (flags & kAlive) != 0;
    moving = (flags & kMoving) != 0;
    tainted = (flags & kTainted) != 0;
    buffer.Remove(&actionState);
    buffer.Remove(&life);
    buffer.Remove(&mana);
    buffer.Remove(&leaderId);
    buffer.Remove(&convertLevel);
    char siblings = 0;
    buffer.Remove(&siblings);
    proxySiblings = static_cast<uint8_t>(siblings);
    buffer.Remove(&visibility);
    buffer.Remove(proxyParent);
    team.RemoveFromPacket(buffer);
    // The count comes from one byte, so even a damaged packet makes this list no longer than 255
    // entries.
    damage.resize(MonsterReplicaRemoveCount(buffer));
    for (DurationDamageReplication& entry : damage) {
        int type = 0;
        buffer.Remove(&type);
        entry.type = static_cast<CombatAttributeType>(type);
        buffer.Remove(&entry.attacker);
        // Stops at once, since the position in the packet is unknown after a bad inner list. The
        // fields behind it keep their earlier values.
        if (!RemoveDurationDamageInfos(buffer, entry.infos))
            return false;
    }
    fixedDamage.resize(MonsterReplicaRemoveCount(buffer));
    for (FixedDurationDamageReplication& entry : fixedDamage) {
        int type = 0;
        buffer.Remove(&type);
        entry.type = static_cast<CombatAttributeType>(type);
        if (!RemoveDurationDamageInfos(buffer, entry.infos))
            return false;
    }
    if (!skillTransfer.Read(buffer, SkillReplicaTransfer::FormMonster))
        return false;
    // Cleared before the optional part, so a dead monster's message leaves no loot from an earlier
    // read.
    lootIds.fill(0);
    lootSeed = 0;
    lootLevel = 0;
    if (alive) {
        unsigned seed = 0;
        unsigned level = 0;
        buffer.Remove16Bit(&seed);
        buffer.Remove16Bit(&level);
        lootSeed = static_cast<uint16_t>(seed);
        lootLevel = static_cast<uint16_t>(level);
        buffer.Remove(&lootIds[0]);
        for (std::size_t i = 1; i < lootIds.size(); ++i) {
            // With the flag set only the first id is in the packet: a first id of 40 gives 41 at
            // index 1 and 48 at index 8.
            if ((flags & kConsecutiveIds) != 0)
                lootIds[i] = lootIds[0] + static_cast<uint32_t>(i);
            else
                buffer.Remove(&lootIds[i]);
        }
    }
    pathTarget = WorldVec3();
    attackTargetId = 0;
    attackSkillId = 0;
    if (moving) {
        buffer.Remove(&pathTarget);
        buffer.Remove(&attackTargetId);
        buffer.Remove(&attackSkillId);
    }
    // The single fields above are read without a check of their own; a packet that ran short among
    // them is rejected here.
    return buffer.IsValid();
}

} // namespace GAME
