#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Vec2.h"
#include "Engine/Net/Packets/NetPacketDescriber.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Items/ItemReplicaInfo.h"

namespace GAME {

// Walks a game message's values once, in wire order: written to an out buffer, read from an
// in buffer, described, or cleared back to their starting values (what a cut packet keeps).
// A value with a null label travels but is not described.
class MessageFields
{
public:
    explicit MessageFields(NetPacketOutBuffer& buffer) : out(&buffer) {}
    explicit MessageFields(NetPacketInBuffer& buffer) : in(&buffer) {}
    explicit MessageFields(NetPacketDescriber& describer) : describer(&describer) {}
    // Clearing: every value goes back to zero, empty or its default.
    MessageFields() = default;

    bool IsWriting() const { return out != nullptr; }
    bool IsReading() const { return in != nullptr; }
    bool IsDescribing() const { return describer != nullptr; }
    bool IsClearing() const { return out == nullptr && in == nullptr && describer == nullptr; }
    NetPacketOutBuffer& Out() { return *out; }
    NetPacketInBuffer& In() { return *in; }
    NetPacketDescriber& Describer() { return *describer; }

    // Describe lines go this many levels in.
    int indent = 0;

    void U32(const char* label, uint32_t& value) { Plain(label, value); }
    void I32(const char* label, int32_t& value) { Plain(label, value); }
    void F32(const char* label, float& value) { Plain(label, value); }
    void Flag(const char* label, bool& value) { Plain(label, value); }
    void Position(const char* label, WorldVec3& value) { Plain(label, value); }
    void Coords(const char* label, WorldCoords& value) { Plain(label, value); }

    // One byte, read back unsigned; described as a number.
    void Byte(const char* label, uint8_t& value)
    {
        char byte = static_cast<char>(value);
        if (out != nullptr)
            out->Add(&byte);
        else if (in != nullptr) {
            in->Remove(&byte);
            value = static_cast<uint8_t>(byte);
        } else if (describer != nullptr) {
            if (label != nullptr)
                describer->Describe(label, static_cast<int>(value), indent);
        } else
            value = 0;
    }

    // Two floats, x then y.
    void Pair(const char* label, Vec2& value)
    {
        F32(nullptr, value.x);
        F32(nullptr, value.y);
        (void)label;
    }

    // A u32 byte count, then the bytes.
    void Raw(const char* label, std::string& value)
    {
        if (out != nullptr)
            out->AddRaw(value);
        else if (in != nullptr)
            in->RemoveRaw(value);
        else
            Text(label, value);
    }

    // A u32 count of 16-bit units, then the units.
    void Wide(const char* label, std::u16string& value)
    {
        if (out != nullptr)
            out->Add(value);
        else if (in != nullptr)
            in->Remove(value);
        else if (describer != nullptr) {
            if (label != nullptr)
                describer->Describe(label, value, indent);
        } else
            value.clear();
    }

    // A record path as its string-table index; an unknown index reads empty.
    void FileName(const char* label, std::string& value)
    {
        if (out != nullptr)
            out->AddFileName(value);
        else if (in != nullptr)
            in->Remove(value);
        else
            Text(label, value);
    }

    // A u32 count, then the values; a list that comes cut adds nothing.
    void U32List(const char* heading, const char* itemLabel, std::vector<uint32_t>& values)
    {
        if (out != nullptr)
            out->Add(&values);
        else if (in != nullptr) {
            values.clear();
            in->Remove(&values);
            if (!in->IsValid())
                values.clear();
        } else if (describer != nullptr) {
            if (heading != nullptr)
                describer->Heading(heading, indent);
            for (uint32_t value : values)
                describer->Describe(itemLabel, static_cast<unsigned>(value), indent + (heading != nullptr ? 1 : 0));
        } else
            values.clear();
    }

    // A u32 count, then that many positions (each at least its two flag bytes).
    void PositionList(const char* itemLabel, std::vector<WorldVec3>& values)
    {
        if (out != nullptr) {
            const unsigned count = static_cast<unsigned>(values.size());
            out->Add(&count);
            for (const WorldVec3& value : values)
                out->Add(&value);
        } else if (in != nullptr) {
            values.clear();
            const unsigned count = Count(2);
            for (unsigned i = 0; i < count && in->IsValid(); ++i) {
                WorldVec3 value;
                in->Remove(&value);
                values.push_back(value);
            }
            if (!in->IsValid())
                values.clear();
        } else if (describer != nullptr) {
            for (WorldVec3& value : values)
                Position(itemLabel, value);
        } else
            values.clear();
    }

    // The item field by field: id, the five record names, seed and second value.
    void FullItem(ItemReplicaInfo& item)
    {
        U32("Item ID: ", item.objectId);
        FileName("Item Name: ", item.baseName);
        FileName("Prefix: ", item.prefixName);
        FileName("PostFix: ", item.suffixName);
        FileName("Relic: ", item.relicName);
        FileName("Relic Bonus: ", item.relicBonus);
        U32("Seed: ", item.seed);
        U32("Var1: ", item.var1);
    }

    // The compact item: id, a byte of which parts follow, the names that are set, the seed in
    // 16 bits, the second value. Without the base name it is neither sent nor read (kept); a
    // flags byte no writer sets marks the packet cut.
    void CompactItem(ItemReplicaInfo& item, bool withBaseName)
    {
        if (describer != nullptr)
            return;
        if (out != nullptr) {
            if (withBaseName)
                item.AddToPacket(*out);
            else
                item.AddToPacketNoBaseName(*out);
        } else if (in != nullptr) {
            if (withBaseName)
                item.RemoveFromPacket(*in);
            else
                item.RemoveFromPacketNoBaseName(*in);
        } else {
            item = ItemReplicaInfo();
        }
    }

    // A count read from the packet that may not promise more than the bytes left, at
    // `least` bytes an element; a larger one marks the packet cut and gives 0.
    unsigned Count(unsigned least)
    {
        unsigned count = 0;
        in->Remove(&count);
        if (least > 0 && count > in->GetRemaining() / least) {
            in->MarkInvalid();
            return 0;
        }
        return count;
    }

private:
    template <class T>
    void Plain(const char* label, T& value)
    {
        if (out != nullptr)
            out->Add(&value);
        else if (in != nullptr)
            in->Remove(&value);
        else if (describer != nullptr) {
            if (label != nullptr)
                describer->Describe(label, value, indent);
        } else
            value = T();
    }

    void Text(const char* label, std::string& value)
    {
        if (describer != nullptr) {
            if (label != nullptr)
                describer->Describe(label, value, indent);
        } else
            value.clear();
    }

    NetPacketOutBuffer* out = nullptr;
    NetPacketInBuffer* in = nullptr;
    NetPacketDescriber* describer = nullptr;
};

} // namespace GAME
