/*
 * Carries an item's identity through a named-property block, a binary level state, a packet and a
 * debug text. The level state and the packet have separate writers and readers, which must handle
 * the same fields in the same order. The packet forms with and without the base name share
 * AddFields and RemoveFields, where a flags byte tells the reader which fields follow. An equipped
 * item hands the work to its item and puts its attached flag after it.
 */
#include "Game/Items/ItemReplicaInfo.h"

#include <cstdio>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"

namespace GAME {

namespace {

// Folds one character for comparing paths: "Records/Ring" compares as "records\ring". Only A to Z
// are lowered, so letters outside ASCII must match exactly.
char PathChar(char c)
{
    if (c == '/')
        return '\\';
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SamePath(const std::string& a, const std::string& b)
{
    // Folding turns one character into exactly one, so names of different lengths cannot match,
    // and the loop may index b by a's size.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (PathChar(a[i]) != PathChar(b[i]))
            return false;
    }
    return true;
}

// The seven PacketFlag bits 0x01 to 0x40 added together. A new flag must be added here too, or
// RemoveFields refuses the packets that carry it.
constexpr uint8_t kKnownFlags = 0x7F;

} // namespace

bool ItemReplicaInfo::Matches(const ItemReplicaInfo& other) const
{
    // Looser than the defaulted operator==, which also compares the object id and takes the names
    // byte for byte.
    return SamePath(baseName, other.baseName) && SamePath(prefixName, other.prefixName) &&
           SamePath(suffixName, other.suffixName) && SamePath(relicName, other.relicName) &&
           SamePath(relicBonus, other.relicBonus) && seed == other.seed && var1 == other.var1;
}

void ItemReplicaInfo::StreamProperties(IOStream* stream)
{
    if (stream == nullptr)
        return;
    // Spelled once: a hero's bags stream hundreds of these.
    static const std::string kBaseName = "baseName", kPrefixName = "prefixName", kSuffixName = "suffixName",
                             kRelicName = "relicName", kRelicBonus = "relicBonus", kSeed = "seed", kVar1 = "var1";
    // The stream works on these copies; they are assigned back after EndBlock so that values it
    // puts into them reach the fields.
    unsigned seedValue = seed;
    unsigned var1Value = var1;
    stream->BeginBlock();
    stream->StreamPropertyEx(kBaseName, baseName);
    stream->StreamPropertyEx(kPrefixName, prefixName);
    stream->StreamPropertyEx(kSuffixName, suffixName);
    stream->StreamPropertyEx(kRelicName, relicName);
    stream->StreamPropertyEx(kRelicBonus, relicBonus);
    stream->StreamPropertyEx(kSeed, seedValue);
    stream->StreamPropertyEx(kVar1, var1Value);
    stream->EndBlock();
    seed = seedValue;
    var1 = var1Value;
}

void ItemReplicaInfo::SaveState(BinaryWriter& writer) const
{
    writer.WriteUInt32(objectId);
    // The order of this list is the layout: names carry no label, so RestoreState must walk the
    // same five in the same order.
    for (const std::string* name : {&baseName, &prefixName, &suffixName, &relicName, &relicBonus})
        writer.WriteString(*name);
    writer.WriteUInt32(seed);
    writer.WriteUInt32(var1);
}

bool ItemReplicaInfo::RestoreState(BinaryReader& reader)
{
    objectId = reader.ReadUInt32();
    for (std::string* name : {&baseName, &prefixName, &suffixName, &relicName, &relicBonus}) {
        // A length that does not fit the data ends the read: what follows
        // it cannot be told apart from the name's bytes.
        if (!reader.ReadString(*name)) {
            // Marked on the reader as well as returned, because EquippedItemInfo::RestoreState
            // ignores the return value and asks only the reader.
            reader.SetFailed();
            return false;
        }
    }
    seed = reader.ReadUInt32();
    var1 = reader.ReadUInt32();
    return !reader.Failed();
}

void ItemReplicaInfo::AddToPacket(NetPacketOutBuffer& buffer) const
{
    AddFields(buffer, true);
}

void ItemReplicaInfo::AddToPacketNoBaseName(NetPacketOutBuffer& buffer) const
{
    AddFields(buffer, false);
}

bool ItemReplicaInfo::RemoveFromPacket(NetPacketInBuffer& buffer)
{
    return RemoveFields(buffer, true);
}

bool ItemReplicaInfo::RemoveFromPacketNoBaseName(NetPacketInBuffer& buffer)
{
    return RemoveFields(buffer, false);
}

void ItemReplicaInfo::AddFields(NetPacketOutBuffer& buffer, bool withBase) const
{
    uint8_t flags = 0;
    // Without the base the bit stays clear even when baseName is filled; RemoveFields refuses it
    // in that form.
    if (withBase && !baseName.empty())
        flags |= kHasBase;
    if (!prefixName.empty())
        flags |= kHasPrefix;
    if (!suffixName.empty())
        flags |= kHasSuffix;
    if (!relicName.empty())
        flags |= kHasRelic;
    if (!relicBonus.empty())
        flags |= kHasRelicBonus;
    // Zero is not sent, as the reader sets a number whose bit is off to 0. An item with just a
    // base name and var1 3 gets flags 0x01 | 0x40 = 0x41, followed by the name and var1.
    if (seed != 0)
        flags |= kHasSeed;
    if (var1 != 0)
        flags |= kHasVar1;

    const unsigned id = objectId;
    buffer.Add(&id);
    const char flagsByte = static_cast<char>(flags);
    buffer.Add(&flagsByte);
    if (flags & kHasBase)
        buffer.AddFileName(baseName);
    if (flags & kHasPrefix)
        buffer.AddFileName(prefixName);
    if (flags & kHasSuffix)
        buffer.AddFileName(suffixName);
    if (flags & kHasRelic)
        buffer.AddFileName(relicName);
    if (flags & kHasRelicBonus)
        buffer.AddFileName(relicBonus);
    if (flags & kHasSeed) {
        const unsigned value = seed; // only the low 16 bits travel
        buffer.Add16Bit(&value);
    }
    if (flags & kHasVar1) {
        const unsigned value = var1;
        buffer.Add(&value);
    }
}

bool ItemReplicaInfo::RemoveFields(NetPacketInBuffer& buffer, bool withBase)
{
    // Kept in a local until the flags are accepted, so a packet refused up to that point leaves
    // this info untouched.
    unsigned id = 0;
    buffer.Remove(&id);
    char flagsByte = 0;
    buffer.Remove(&flagsByte);
    if (!buffer.IsValid())
        return false;
    const uint8_t flags = static_cast<uint8_t>(flagsByte);
    // No writer sets these; a packet that does is not ours to trust.
    if ((flags & ~kKnownFlags) != 0 || (!withBase && (flags & kHasBase) != 0)) {
        buffer.MarkInvalid();
        return false;
    }
    objectId = id;
    const auto name = [&](uint8_t bit, std::string& value) {
        // Cleared before the bit is tested, so a field that was not sent ends up empty instead of
        // keeping its earlier value.
        value.clear();
        if (flags & bit)
            buffer.Remove(value);
    };
    if (withBase)
        name(kHasBase, baseName);
    name(kHasPrefix, prefixName);
    name(kHasSuffix, suffixName);
    name(kHasRelic, relicName);
    name(kHasRelicBonus, relicBonus);
    seed = 0;
    if (flags & kHasSeed) {
        unsigned value = 0;
        buffer.Remove16Bit(&value);
        seed = value;
    }
    var1 = 0;
    if (flags & kHasVar1) {
        unsigned value = 0;
        buffer.Remove(&value);
        var1 = value;
    }
    // One check covers all the reads above. The fields are already overwritten by then, so on
    // false their contents are not to be used.
    return buffer.IsValid();
}

std::string ItemReplicaInfo::Dump() const
{
    std::string text(48, '-');
    text += '\n';
    const auto line = [&text](const char* label, const std::string& value) {
        text += label;
        text += value;
        text += '\n';
    };
    line("Name: ", baseName);
    line("  Prefix:      ", prefixName);
    line("  Suffix:      ", suffixName);
    line("  Relic:       ", relicName);
    line("  Relic Bonus: ", relicBonus);
    // Printed as signed numbers: a seed of 4294967295 shows as -1.
    line("  Seed:        ", std::to_string(static_cast<int>(seed)));
    line("  Var1:        ", std::to_string(static_cast<int>(var1)));
    return text;
}

void EquippedItemInfo::StreamProperties(IOStream* stream)
{
    if (stream == nullptr)
        return;
    // The item opens and closes its own block, so the flag lands after that block, not inside it.
    item.StreamProperties(stream);
    stream->StreamPropertyEx("itemAttached", itemAttached);
}

void EquippedItemInfo::SaveState(BinaryWriter& writer) const
{
    item.SaveState(writer);
    writer.WriteUInt32(itemAttached ? 1u : 0u);
}

bool EquippedItemInfo::RestoreState(BinaryReader& reader)
{
    // A failure here stays recorded in the reader and is tested after the flag is read, so the
    // flag is dropped whichever read failed.
    item.RestoreState(reader);
    itemAttached = reader.ReadUInt32() != 0;
    if (reader.Failed())
        itemAttached = false;
    return itemAttached;
}

} // namespace GAME
