#pragma once

#include <memory>

#include "Engine/Core/Name.h"

namespace GAME {

// A fixed open-addressing table of 251 slots keyed by Name (bone names,
// attach points). It never grows: an insertion that finds no free slot in 251
// probes is dropped. Storage is allocated on the first insertion.
template <typename Value>
class NameHashTable
{
public:
    static constexpr int kSlots = 251;

    NameHashTable() = default;
    NameHashTable(const NameHashTable& other) { *this = other; }
    NameHashTable& operator=(const NameHashTable& other)
    {
        if (this == &other)
            return *this;
        slots.reset();
        if (other.slots != nullptr)
        {
            slots = std::make_unique<Slot[]>(kSlots);
            for (int i = 0; i < kSlots; ++i)
                slots[i] = other.slots[i];
        }
        lowest = other.lowest;
        return *this;
    }

    // False when the table is full (the value is dropped) or the key is the
    // empty name, which marks free slots.
    bool Insert(const Name& key, const Value& value)
    {
        if (key == Name::noName)
            return false;
        if (slots == nullptr)
            slots = std::make_unique<Slot[]>(kSlots);
        for (int i = 0; i < kSlots; ++i)
        {
            const int slot = Probe(key, i);
            if (slots[slot].key == Name::noName || slots[slot].key == key)
            {
                slots[slot].key = key;
                slots[slot].value = value;
                if (slot < lowest)
                    lowest = slot;
                return true;
            }
        }
        return false;
    }

    // The slot holding the key, or -1.
    int Find(const Name& key) const
    {
        if (slots == nullptr || key == Name::noName)
            return -1;
        for (int i = 0; i < kSlots; ++i)
        {
            const int slot = Probe(key, i);
            if (slots[slot].key == key)
                return slot;
            if (slots[slot].key == Name::noName)
                return -1;
        }
        return -1;
    }

    // Occupied slots in slot order: for (int s = First(); s < kSlots; s = Next(s)).
    int First() const { return lowest; }
    int Next(int slot) const
    {
        for (int s = slot + 1; s < kSlots; ++s)
        {
            if (slots[s].key != Name::noName)
                return s;
        }
        return kSlots;
    }
    bool IsEmpty() const { return lowest == kSlots; }
    bool HasStorage() const { return slots != nullptr; }

    const Name& GetKey(int slot) const { return slots[slot].key; }
    const Value& GetValue(int slot) const { return slots[slot].value; }
    Value& GetValue(int slot) { return slots[slot].value; }

    // Frees the storage.
    void Reset()
    {
        slots.reset();
        lowest = kSlots;
    }

    static int Probe(const Name& key, int i)
    {
        const uint32_t h = key.Hash();
        return static_cast<int>((h % 251u + static_cast<uint32_t>(i) * (h % 250u + 1u)) % 251u);
    }

private:
    struct Slot
    {
        Name key;
        Value value{};
    };

    std::unique_ptr<Slot[]> slots;
    int lowest = kSlots;
};

} // namespace GAME
