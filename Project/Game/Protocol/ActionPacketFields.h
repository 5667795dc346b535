#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Net/Packets/NetPacketDescriber.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Net/Packets/SmartObjectId.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Items/ItemReplicaInfo.h"

namespace GAME {

// Walks a packet's values once, in wire order: written to an out buffer,
// read from an in buffer, or described (a value without a label travels but
// is not described).
class ActionPacketFields
{
public:
    explicit ActionPacketFields(NetPacketOutBuffer& buffer) : out(&buffer) {}
    explicit ActionPacketFields(NetPacketInBuffer& buffer) : in(&buffer) {}
    explicit ActionPacketFields(NetPacketDescriber& describer) : describer(&describer) {}

    template <class T>
    void Value(const char* label, T& value)
    {
        if (out != nullptr)
            out->Add(&value);
        else if (in != nullptr)
            in->Remove(&value);
        else if (label != nullptr)
            describer->Describe(label, value, 0);
    }

    // 16 bits on the wire; 0xFFFF reads back as all bits set.
    void Short(const char* label, uint32_t& value)
    {
        unsigned int wide = value;
        if (out != nullptr)
            out->Add16Bit(&wide);
        else if (in != nullptr)
        {
            in->Remove16Bit(&wide);
            value = wide;
        }
        else if (label != nullptr)
            describer->Describe(label, value, 0);
    }

    void Short(const char* label, uint16_t& value)
    {
        uint32_t wide = value;
        Short(label, wide);
        value = static_cast<uint16_t>(wide);
    }

    // One byte on the wire, read back unsigned.
    void Byte(const char* label, int32_t& value)
    {
        if (out != nullptr)
        {
            const char byte = static_cast<char>(value & 0xff);
            out->Add(&byte);
        }
        else if (in != nullptr)
        {
            char byte = 0;
            in->Remove(&byte);
            value = static_cast<unsigned char>(byte);
        }
        else if (label != nullptr)
            describer->Describe(label, static_cast<int>(value), 0);
    }

    // A name travels as its digest words and is not described.
    void Digest(Name& name)
    {
        if (out != nullptr)
        {
            const uint32_t* digest = name.GetDigest();
            for (int i = 0; i < Name::kWordCount; ++i)
            {
                const unsigned int word = digest[i];
                out->Add(&word);
            }
        }
        else if (in != nullptr)
        {
            uint32_t digest[Name::kWordCount] = {};
            for (uint32_t& word : digest)
            {
                unsigned int value = 0;
                in->Remove(&value);
                word = value;
            }
            name.SetDigest(digest);
        }
    }

    // A record path as its string-table index; an unknown index reads empty.
    void FileName(const char* label, std::string& value)
    {
        if (out != nullptr)
            out->AddFileName(value);
        else if (in != nullptr)
            in->Remove(value);
        else if (label != nullptr)
            describer->Describe(label, value, 0);
    }

    // A u32 byte count, then the bytes.
    void Raw(const char* label, std::string& value)
    {
        if (out != nullptr)
            out->AddRaw(value);
        else if (in != nullptr)
            in->RemoveRaw(value);
        else if (label != nullptr)
            describer->Describe(label, value, 0);
    }

    // A u32 count, then that many positions; one that arrives cut adds nothing.
    void CoordsList(const char* heading, std::vector<WorldCoords>& list)
    {
        if (out != nullptr) {
            const unsigned count = static_cast<unsigned>(list.size());
            out->Add(&count);
            for (const WorldCoords& coords : list)
                out->Add(&coords);
        } else if (in != nullptr) {
            unsigned count = 0;
            in->Remove(&count);
            std::vector<WorldCoords> read;
            // Each position takes at least its flags word: a count beyond the bytes is cut.
            if (count > in->GetRemaining() / 2) {
                in->MarkInvalid();
                return;
            }
            for (unsigned i = 0; i < count && in->IsValid(); ++i) {
                WorldCoords coords;
                in->Remove(&coords);
                read.push_back(coords);
            }
            if (in->IsValid())
                list.insert(list.end(), read.begin(), read.end());
        } else {
            describer->Describe(heading, std::string(), 0);
            for (std::size_t i = 0; i < list.size(); ++i)
                describer->Describe("Coords " + std::to_string(i) + ": ", list[i], 1);
        }
    }

    // A record of 32-bit words copied as it stands in memory: `words` u32
    // values, the last ones holding flags in their low bytes and zero padding.
    void Words(uint32_t* words, int count)
    {
        for (int i = 0; i < count; ++i) {
            unsigned int word = words[i];
            if (out != nullptr)
                out->Add(&word);
            else if (in != nullptr) {
                in->Remove(&word);
                words[i] = word;
            }
        }
    }

    // The object reference list form: a u32 count, then the references; the
    // count may not exceed the bytes left.
    void IdList(SmartObjectIdList& list)
    {
        if (out != nullptr)
            out->Add(list);
        else if (in != nullptr) {
            if (in->GetRemaining() >= 4) {
                NetPacketInBuffer peek = *in;
                unsigned count = 0;
                peek.Remove(&count);
                // Each reference takes at least its id and flag.
                if (count > peek.GetRemaining() / 5) {
                    in->MarkInvalid();
                    return;
                }
            }
            in->Remove(list);
        }
    }

    // The same, described under a heading, one "Target i: " line per id.
    void IdList(const char* heading, SmartObjectIdList& list)
    {
        if (!IsDescribing()) {
            IdList(list);
            return;
        }
        describer->Describe(heading, std::string(), 0);
        for (unsigned i = 0; i < list.Size(); ++i)
            describer->Describe("Target " + std::to_string(i) + ": ", list[i]->GetId(), 1);
    }

    // One reference added to the list as its only element.
    void SingleId(SmartObjectIdList& list)
    {
        if (out != nullptr) {
            if (list.Size() > 0)
                out->Add(list[0]);
        } else if (in != nullptr) {
            SmartObjectId* reference = list.CreateId();
            in->Remove(reference);
            list.AddId(reference);
        }
    }

    // Counted 32-bit values, described under a heading one per line.
    void CountedIds(const char* heading, std::vector<uint32_t>& ids)
    {
        if (out != nullptr || in != nullptr) {
            Ids(nullptr, ids);
            return;
        }
        describer->Describe(heading, std::string(), 0);
        for (std::size_t i = 0; i < ids.size(); ++i)
            describer->Describe("Id " + std::to_string(i) + ": ", ids[i], 1);
    }

    // An item's identity in its packet form (id, a byte naming the parts that
    // follow, those parts), described field by field.
    void Item(ItemReplicaInfo& item)
    {
        if (out != nullptr)
            item.AddToPacket(*out);
        else if (in != nullptr) {
            if (!item.RemoveFromPacket(*in))
                in->MarkInvalid();
        } else {
            describer->Describe("Item ID: ", item.objectId, 0);
            describer->Describe("Item Name: ", item.baseName, 0);
            describer->Describe("Prefix: ", item.prefixName, 0);
            describer->Describe("PostFix: ", item.suffixName, 0);
            describer->Describe("Relic: ", item.relicName, 0);
            describer->Describe("Relic Bonus: ", item.relicBonus, 0);
            describer->Describe("Seed: ", item.seed, 0);
            describer->Describe("Var1: ", item.var1, 0);
        }
    }

    bool IsDescribing() const { return out == nullptr && in == nullptr; }
    bool IsReading() const { return in != nullptr; }
    NetPacketDescriber* GetDescriber() const { return describer; }

    // A list of ids; one that arrives cut adds nothing.
    void Ids(const char* label, std::vector<uint32_t>& ids)
    {
        if (out != nullptr)
            out->Add(&ids);
        else if (in != nullptr)
        {
            std::vector<uint32_t> read;
            in->Remove(&read);
            if (in->IsValid())
                ids.insert(ids.end(), read.begin(), read.end());
        }
        else
            for (uint32_t id : ids)
                describer->Describe(label, id, 0);
    }

private:
    NetPacketOutBuffer* out = nullptr;
    NetPacketInBuffer* in = nullptr;
    NetPacketDescriber* describer = nullptr;
};

} // namespace GAME
