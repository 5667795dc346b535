/*
 * Keeps the listeners for each creature name in an open-addressed table with linear probing. Add
 * hashes the folded name, probes from the low hash bits, and either extends the entry it finds or
 * claims the empty slot where the probe ends; Find walks the same path for ForEach. Slots refer to
 * their names and further listeners by offset and index, not by pointer, so the vectors may
 * reallocate freely. No single name is removed, only the whole table by Clear, so an empty slot
 * ends a probe for certain.
 */
#include "Game/Quests/QuestDeathRoutes.h"

#include <algorithm>
#include <cstring>

namespace GAME {

namespace {

// The character as the normalised path holds it: lower case, backslashes.
inline char QuestDeathRoutesFold(char c)
{
    if (c == '/')
        return '\\';
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

uint64_t QuestDeathRoutes::HashOf(std::string_view name)
{
    // FNV-1a over the folded characters.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(QuestDeathRoutesFold(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

QuestDeathRoutes::KeyHead QuestDeathRoutes::HeadOf(const Slot& slot) const
{
    KeyHead head;
    // Names of any length lie between the heads, so a head may start at an unaligned offset and is
    // copied out instead of being read in place.
    std::memcpy(&head, keys.data() + slot.keyOffset, sizeof head);
    return head;
}

bool QuestDeathRoutes::KeyIs(const Slot& slot, std::string_view name) const
{
    if (HeadOf(slot).length != name.size())
        return false;
    const char* key = keys.data() + slot.keyOffset + sizeof(KeyHead);
    for (std::size_t i = 0; i < name.size(); ++i)
        if (key[i] != QuestDeathRoutesFold(name[i]))
            return false;
    return true;
}

const QuestDeathRoutes::Slot* QuestDeathRoutes::Find(std::string_view name) const
{
    // This also covers the table before its first Add, where slots.size() - 1 would wrap round and
    // the first probe would read outside the array.
    if (used == 0)
        return nullptr;
    const uint64_t hash = HashOf(name);
    const uint32_t check = static_cast<uint32_t>(hash >> 32);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (slot.first == nullptr)
            return nullptr;
        // The check is the high half of the hash while the probe starts from the low half, so
        // names that share a start are mostly told apart without reading their text.
        if (slot.hash == check && KeyIs(slot, name))
            return &slot;
    }
}

void QuestDeathRoutes::Grow()
{
    std::vector<Slot> old = std::move(slots);
    // The size stays a power of two, as the mask needs. With 64 slots the 48th name still fits (48
    // * 4 = 192 = 64 * 3), and the 49th doubles the table to 128.
    slots.assign(old.empty() ? 64 : old.size() * 2, Slot());
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.first == nullptr)
            continue;
        // The probe start comes from the name's low hash bits, which the slot
        // does not keep: hash the stored name again.
        const std::string_view name(keys.data() + slot.keyOffset + sizeof(KeyHead), HeadOf(slot).length);
        std::size_t at = HashOf(name) & mask;
        while (slots[at].first != nullptr)
            at = (at + 1) & mask;
        slots[at] = slot;
    }
}

void QuestDeathRoutes::Add(std::string_view name, CreatureDeathListener* listener)
{
    if (listener == nullptr)
        return;
    // At most three quarters full: probes stay short and the table small.
    if ((used + 1) * 4 > slots.size() * 3)
        Grow();
    const uint64_t hash = HashOf(name);
    const uint32_t check = static_cast<uint32_t>(hash >> 32);
    const std::size_t mask = slots.size() - 1;
    std::size_t at = hash & mask;
    for (; slots[at].first != nullptr; at = (at + 1) & mask) {
        Slot& slot = slots[at];
        if (slot.hash != check || !KeyIs(slot, name))
            continue;
        if (slot.first == listener)
            return;
        KeyHead head = HeadOf(slot);
        if (head.more == 0) {
            overflow.emplace_back();
            head.more = static_cast<uint32_t>(overflow.size());
            // The head is a local copy, so the new list index has to be written back to the key
            // block, or the list would be lost.
            std::memcpy(keys.data() + slot.keyOffset, &head, sizeof head);
        }
        std::vector<CreatureDeathListener*>& others = overflow[head.more - 1];
        if (std::find(others.begin(), others.end(), listener) == others.end())
            others.push_back(listener);
        return;
    }
    Slot& slot = slots[at];
    slot.first = listener;
    slot.hash = check;
    // The offset is taken before the append. A first name of 5 characters takes 8 + 5 bytes, so
    // the next name starts at offset 13.
    slot.keyOffset = static_cast<uint32_t>(keys.size());
    const KeyHead head{static_cast<uint32_t>(name.size()), 0};
    keys.append(reinterpret_cast<const char*>(&head), sizeof head);
    for (const char c : name)
        keys.push_back(QuestDeathRoutesFold(c));
    ++used;
}

void QuestDeathRoutes::Clear()
{
    slots.clear();
    keys.clear();
    overflow.clear();
    used = 0;
}

} // namespace GAME
