/*
 * Carries a skill manager's skills and buffs through a network packet to another manager. The
 * sender calls Write, which takes a snapshot and writes it out. The receiver calls Read, which
 * keeps the lists and sets pending, and later Apply, which hands them over once. Nothing in the
 * data names the form, so both ends must use the same one, and the read functions must follow the
 * write functions field by field.
 */
#include "Game/Characters/SkillReplicaTransfer.h"

#include <algorithm>
#include <cstdint>

#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"

namespace GAME {

namespace {

using Replica = SkillManager::SkillReplica;
using BuffReplica = SkillManager::SkillBuffReplica;

// The fewest bytes one skill entry takes: a name index and, for monsters,
// two 16-bit values and a flag byte.
constexpr uint32_t kSkillTransferMinimumEntry = 9;

void WriteSkillTransferByte(NetPacketOutBuffer& buffer, unsigned value)
{
    const char byte = static_cast<char>(value & 0xffu);
    buffer.Add(&byte);
}

unsigned ReadSkillTransferByte(NetPacketInBuffer& buffer)
{
    char byte = 0;
    buffer.Remove(&byte);
    // Going through unsigned char keeps values above 127 intact: where char is signed, a count of
    // 200 would otherwise widen to a huge number.
    return static_cast<unsigned char>(byte);
}

void WriteSkillTransferEntry(NetPacketOutBuffer& buffer, const Replica& replica, SkillReplicaTransfer::Form form)
{
    buffer.AddFileName(replica.skillName);
    if (form == SkillReplicaTransfer::FormMonster) {
        buffer.Add16Bit(&replica.state.level);
        buffer.Add16Bit(&replica.activeState.subLevel);
        // Packs three flags into one byte, bit 0 enabled, bit 1 active, bit 2 transition: enabled
        // and in transition gives 1 + 4 = 5. The reader tests the same bits.
        WriteSkillTransferByte(buffer, (replica.state.enabled ? 1u : 0u) | (replica.activeState.active ? 2u : 0u) |
                                           (replica.activeState.transition ? 4u : 0u));
        return;
    }
    // Each state as 8 bytes: the number, its flags, and padding of zeros.
    const unsigned level = static_cast<unsigned>(replica.state.level);
    buffer.Add(&level);
    for (const unsigned byte : {replica.state.enabled ? 1u : 0u, 0u, 0u, 0u})
        WriteSkillTransferByte(buffer, byte);
    const unsigned subLevel = static_cast<unsigned>(replica.activeState.subLevel);
    buffer.Add(&subLevel);
    for (const unsigned byte :
         {replica.activeState.active ? 1u : 0u, replica.activeState.transition ? 1u : 0u, 0u, 0u})
        WriteSkillTransferByte(buffer, byte);
}

// Mirrors WriteSkillTransferEntry. It does not check the buffer itself; after a failed read the
// entry may be meaningless, and Read discards it.
Replica ReadSkillTransferEntry(NetPacketInBuffer& buffer, SkillReplicaTransfer::Form form)
{
    Replica replica;
    buffer.Remove(replica.skillName);
    if (form == SkillReplicaTransfer::FormMonster) {
        buffer.Remove16Bit(&replica.state.level);
        buffer.Remove16Bit(&replica.activeState.subLevel);
        const unsigned flags = ReadSkillTransferByte(buffer);
        replica.state.enabled = (flags & 1u) != 0;
        replica.activeState.active = (flags & 2u) != 0;
        replica.activeState.transition = (flags & 4u) != 0;
        return replica;
    }
    unsigned level = 0;
    buffer.Remove(&level);
    replica.state.level = static_cast<int32_t>(level);
    replica.state.enabled = ReadSkillTransferByte(buffer) != 0;
    // The padding must be consumed, or the sub-level would be read three bytes too early.
    for (int padding = 0; padding < 3; ++padding)
        ReadSkillTransferByte(buffer);
    unsigned subLevel = 0;
    buffer.Remove(&subLevel);
    replica.activeState.subLevel = static_cast<int32_t>(subLevel);
    replica.activeState.active = ReadSkillTransferByte(buffer) != 0;
    replica.activeState.transition = ReadSkillTransferByte(buffer) != 0;
    // Two bytes here, not three, because this state carries two flags.
    for (int padding = 0; padding < 2; ++padding)
        ReadSkillTransferByte(buffer);
    return replica;
}

void WriteSkillTransferCount(NetPacketOutBuffer& buffer, std::size_t count, SkillReplicaTransfer::Form form)
{
    if (form == SkillReplicaTransfer::FormMonster) {
        WriteSkillTransferByte(buffer, static_cast<unsigned>(count));
        return;
    }
    const unsigned value = static_cast<unsigned>(count);
    buffer.Add(&value);
}

// A count past what the remaining bytes could hold marks the data bad.
uint32_t ReadSkillTransferCount(NetPacketInBuffer& buffer, SkillReplicaTransfer::Form form)
{
    uint32_t count = 0;
    if (form == SkillReplicaTransfer::FormMonster)
        count = ReadSkillTransferByte(buffer);
    else
        buffer.Remove(&count);
    // Dividing the remaining bytes avoids the overflow that multiplying a huge count could cause.
    // With 90 bytes left, 10 entries pass and 11 mark the buffer invalid. For buffs the bound is
    // loose, since each holds three entries and a caster id.
    if (count > buffer.GetRemaining() / kSkillTransferMinimumEntry)
        buffer.MarkInvalid();
    // A bad count becomes 0, so the caller's loop does not run.
    return buffer.IsValid() ? count : 0;
}

} // namespace

void SkillReplicaTransfer::Write(NetPacketOutBuffer& buffer, const SkillManager& manager, Form form)
{
    SkillReplicaTransfer transfer;
    transfer.TakeFrom(manager);
    transfer.WriteTo(buffer, form);
}

// Replaces both lists but leaves pending as it was, since a snapshot taken for sending is not
// received data.
void SkillReplicaTransfer::TakeFrom(const SkillManager& manager)
{
    skills.clear();
    buffs.clear();
    manager.GetSkillReplica(skills);
    manager.GetSkillBuffReplica(buffs);
}

void SkillReplicaTransfer::WriteTo(NetPacketOutBuffer& buffer, Form form) const
{
    // A byte counts at most 255 entries: the rest stay behind rather than
    // the count wrapping.
    const std::size_t limit = form == FormMonster ? 255u : UINT32_MAX;
    // The count written is the limited one, so it matches the entries that follow: of 300 skills a
    // monster sends the first 255. Buffs get their own limit of the same size.
    const std::size_t skillCount = std::min(skills.size(), limit);
    WriteSkillTransferCount(buffer, skillCount, form);
    for (std::size_t index = 0; index < skillCount; ++index)
        WriteSkillTransferEntry(buffer, skills[index], form);

    const std::size_t buffCount = std::min(buffs.size(), limit);
    WriteSkillTransferCount(buffer, buffCount, form);
    for (std::size_t index = 0; index < buffCount; ++index) {
        const BuffReplica& replica = buffs[index];
        // All three entries are written even when a modifier is unused, because the reader expects
        // exactly three per buff.
        WriteSkillTransferEntry(buffer, replica.buff, form);
        WriteSkillTransferEntry(buffer, replica.modifier1, form);
        WriteSkillTransferEntry(buffer, replica.modifier2, form);
        const unsigned caster = replica.casterId;
        buffer.Add(&caster);
    }
}

// Reads into local lists and moves them into the members only once the whole buffer proved valid.
// Old contents and pending are cleared first, so after a failure Apply has nothing to hand over.
bool SkillReplicaTransfer::Read(NetPacketInBuffer& buffer, Form form)
{
    skills.clear();
    buffs.clear();
    pending = false;
    std::vector<Replica> skillList;
    const uint32_t skillCount = ReadSkillTransferCount(buffer, form);
    // Checking validity on each round stops at the first entry that runs past the data instead of
    // looping through the rest of the count.
    for (uint32_t index = 0; index < skillCount && buffer.IsValid(); ++index)
        skillList.push_back(ReadSkillTransferEntry(buffer, form));
    std::vector<BuffReplica> buffList;
    const uint32_t buffCount = ReadSkillTransferCount(buffer, form);
    for (uint32_t index = 0; index < buffCount && buffer.IsValid(); ++index) {
        BuffReplica replica;
        replica.buff = ReadSkillTransferEntry(buffer, form);
        replica.modifier1 = ReadSkillTransferEntry(buffer, form);
        replica.modifier2 = ReadSkillTransferEntry(buffer, form);
        unsigned caster = 0;
        buffer.Remove(&caster);
        replica.casterId = caster;
        // No time to live travels: the copy never runs out by itself and
        // leaves when the controlling machine's removal arrives.
        replica.timeToLive = 0;
        buffList.push_back(replica);
    }
    // One check after both lists is enough: a failure anywhere drops everything, including an
    // entry that was only partly read.
    if (!buffer.IsValid())
        return false;
    skills = std::move(skillList);
    buffs = std::move(buffList);
    pending = true;
    return true;
}

// The pending flag, not the size of the lists, decides: two empty lists that were received are
// still applied, while a second call without a new Read does nothing.
void SkillReplicaTransfer::Apply(SkillManager& manager)
{
    if (!pending)
        return;
    manager.SetSkillReplica(skills);
    manager.SetSkillBuffReplica(buffs);
    skills.clear();
    buffs.clear();
    pending = false;
}

} // namespace GAME
