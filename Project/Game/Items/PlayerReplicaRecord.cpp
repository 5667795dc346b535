/*
 * Turns a hero's replicated state into packet bytes and back. The packet carries no field names,
 * so Write and Read must name the same fields in the same order and with the same conditions; a
 * change to one needs the same change in the other. Lists go as a count followed by their entries,
 * and Read checks each of its own counts against the bytes left. When Read returns false, the
 * record may be partly filled and is not to be used.
 */
#include "Game/Items/PlayerReplicaRecord.h"

#include <limits>

#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Game/Combat/DurationDamageReplicaWire.h"

namespace GAME {

namespace {

// The smallest encodings, to bound counts by the bytes left.
constexpr uint32_t kPlayerReplicaMinDamage = 12;
// Four less than above, because these entries carry no attacker.
constexpr uint32_t kPlayerReplicaMinFixedDamage = 8;
// Must not exceed the smallest item Write can produce, or a full list near the end of a packet
// would be refused.
constexpr uint32_t kPlayerReplicaMinItem = 9;

// The copy gives Add the address of a plain unsigned, whatever type uint32_t stands for.
void PlayerReplicaAddU32(NetPacketOutBuffer& buffer, uint32_t value)
{
    const unsigned word = value;
    buffer.Add(&word);
}

uint32_t PlayerReplicaRemoveU32(NetPacketInBuffer& buffer)
{
    // Starts at 0 so that the result is defined even if Remove stores nothing.
    unsigned word = 0;
    buffer.Remove(&word);
    return word;
}

// A count the bytes left cannot hold marks the data bad.
uint32_t PlayerReplicaRemoveCount(NetPacketInBuffer& buffer, uint32_t entrySize)
{
    const uint32_t count = PlayerReplicaRemoveU32(buffer);
    // With 30 bytes left and entries of at least 12, two can fit: a count of 2 passes and 3 is
    // refused. Returning 0 then keeps the caller from allocating a list of a size the packet
    // merely claimed.
    if (!buffer.IsValid() || count > buffer.GetRemaining() / entrySize) {
        buffer.MarkInvalid();
        return 0;
    }
    return count;
}

} // namespace

// Cuts toward zero and clamps: 99.9 gives 99, 0.4 gives 0, and a negative value gives 0.
uint32_t PlayerReplicaRecord::Truncate(float value)
{
    // Written as a negation so that NaN, for which every comparison is false, also ends up as 0.
    if (!(value > 0.0f))
        return 0;
    // As a float the largest uint32_t rounds up to 4294967296, so this catches the values whose
    // cast would be undefined.
    if (value >= static_cast<float>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

void PlayerReplicaRecord::Write(NetPacketOutBuffer& buffer) const
{
    buffer.Add(name);
    buffer.Add(&coords);
    PlayerReplicaAddU32(buffer, bio.currentLife);
    PlayerReplicaAddU32(buffer, bio.currentMana);
    buffer.Add(&bio.tainted);
    for (uint32_t base : {bio.baseLife, bio.baseMana, bio.baseStrength, bio.baseDexterity, bio.baseIntelligence})
        PlayerReplicaAddU32(buffer, base);
    // Both numbers are sent even for a team that is not set, followed by the flag, so the layout
    // does not depend on it.
    PlayerReplicaAddU32(buffer, team.GetTeamMajor());
    PlayerReplicaAddU32(buffer, team.GetTeamMinor());
    PlayerReplicaAddU32(buffer, team.IsInitialized() ? 1u : 0u);
    PlayerReplicaAddU32(buffer, level);
    PlayerReplicaAddU32(buffer, experience);
    PlayerReplicaAddU32(buffer, money);
    buffer.Add(texture);

    PlayerReplicaAddU32(buffer, static_cast<uint32_t>(damage.size()));
    for (const DurationDamageReplication& entry : damage) {
        // An int stands in for the enum, so the bytes sent do not follow the enum's underlying
        // type.
        const int type = entry.type;
        buffer.Add(&type);
        PlayerReplicaAddU32(buffer, entry.attacker);
        AddDurationDamageInfos(buffer, entry.infos);
    }
    PlayerReplicaAddU32(buffer, static_cast<uint32_t>(fixedDamage.size()));
    for (const FixedDurationDamageReplication& entry : fixedDamage) {
        const int type = entry.type;
        buffer.Add(&type);
        AddDurationDamageInfos(buffer, entry.infos);
    }
    skills.WriteTo(buffer, SkillReplicaTransfer::FormPlayer);

    PlayerReplicaAddU32(buffer, static_cast<uint32_t>(inventory.size()));
    for (const InventoryReplica& entry : inventory) {
        PlayerReplicaAddU32(buffer, static_cast<uint32_t>(entry.location));
        buffer.AddFileName(entry.info.baseName);
        entry.info.AddToPacketNoBaseName(buffer);
    }
    PlayerReplicaAddU32(buffer, actionState);
    buffer.Add(&moving);
    // The reader learns from the flag just before whether these three fields follow.
    if (moving) {
        buffer.Add(&pathTarget);
        PlayerReplicaAddU32(buffer, targetId);
        PlayerReplicaAddU32(buffer, targetSkill);
    }
}

bool PlayerReplicaRecord::Read(NetPacketInBuffer& buffer, bool freshItemIds)
{
    buffer.Remove(name);
    buffer.Remove(&coords);
    bio.currentLife = PlayerReplicaRemoveU32(buffer);
    bio.currentMana = PlayerReplicaRemoveU32(buffer);
    buffer.Remove(&bio.tainted);
    for (uint32_t* base : {&bio.baseLife, &bio.baseMana, &bio.baseStrength, &bio.baseDexterity, &bio.baseIntelligence})
        *base = PlayerReplicaRemoveU32(buffer);
    // Taken out before the flag is known, since they precede it in the packet. They are used just
    // when the flag is not 0; otherwise the team stays uninitialised, and applying the record
    // skips it.
    const uint32_t major = PlayerReplicaRemoveU32(buffer);
    const uint32_t minor = PlayerReplicaRemoveU32(buffer);
    team = Team();
    if (PlayerReplicaRemoveU32(buffer) != 0)
        team.Set(major, minor);
    level = PlayerReplicaRemoveU32(buffer);
    experience = PlayerReplicaRemoveU32(buffer);
    money = PlayerReplicaRemoveU32(buffer);
    buffer.Remove(texture);

    // The count is checked before the list is sized. A bad one gives an empty list and a buffer
    // marked invalid, so the loop is skipped and the test before the skills ends the read.
    damage.assign(PlayerReplicaRemoveCount(buffer, kPlayerReplicaMinDamage), DurationDamageReplication());
    for (DurationDamageReplication& entry : damage) {
        int type = 0;
        buffer.Remove(&type);
        entry.type = static_cast<CombatAttributeType>(type);
        entry.attacker = PlayerReplicaRemoveU32(buffer);
        if (!RemoveDurationDamageInfos(buffer, entry.infos))
            return false;
    }
    fixedDamage.assign(PlayerReplicaRemoveCount(buffer, kPlayerReplicaMinFixedDamage), FixedDurationDamageReplication());
    for (FixedDurationDamageReplication& entry : fixedDamage) {
        int type = 0;
        buffer.Remove(&type);
        entry.type = static_cast<CombatAttributeType>(type);
        if (!RemoveDurationDamageInfos(buffer, entry.infos))
            return false;
    }
    if (!buffer.IsValid() || !skills.Read(buffer, SkillReplicaTransfer::FormPlayer))
        return false;

    inventory.assign(PlayerReplicaRemoveCount(buffer, kPlayerReplicaMinItem), InventoryReplica());
    for (InventoryReplica& entry : inventory) {
        const uint32_t location = PlayerReplicaRemoveU32(buffer);
        // A location beyond the last known one becomes EquipLocations_None, so no unknown enum
        // value reaches the equipment code. The item itself is still read, which keeps the
        // following fields aligned.
        entry.location = location <= EquipLocations_Artifact ? static_cast<EquipLocations>(location)
                                                             : EquipLocations_None;
        buffer.Remove(entry.info.baseName);
        if (!entry.info.RemoveFromPacketNoBaseName(buffer))
            return false;
        // A copy's items must not take over the original's ids.
        if (freshItemIds)
            entry.info.objectId = 0;
    }
    actionState = PlayerReplicaRemoveU32(buffer);
    buffer.Remove(&moving);
    if (moving) {
        buffer.Remove(&pathTarget);
        targetId = PlayerReplicaRemoveU32(buffer);
        targetSkill = PlayerReplicaRemoveU32(buffer);
    }
    // Catches a packet that ran out in the closing fields, which have no checks of their own.
    return buffer.IsValid();
}

} // namespace GAME
