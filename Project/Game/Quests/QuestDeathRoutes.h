#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class CreatureDeathListener;

// The listeners waiting for a creature's death, by the creature's record
// name (case- and slash-blind). Deaths are the most frequent routed event and
// a world names thousands of creatures, so the table is flat: one open-
// addressed array of slots found by the name's hash, the names themselves in
// one block of characters, the first listener of a name in its slot. A death
// reads one slot, one name and its listeners, whatever the table's size, and
// allocates nothing.
class QuestDeathRoutes
{
public:
    // Signs the listener up for the name, once.
    void Add(std::string_view name, CreatureDeathListener* listener);
    // Tells every listener of the name, in the order they signed up. The
    // listeners are taken before the first is told: one that signs up more
    // while it is told neither moves the walk nor is told this time. False
    // when the name has no listener.
    template <class Visit>
    bool ForEach(std::string_view name, Visit visit) const
    {
        const Slot* slot = Find(name);
        if (slot == nullptr)
            return false;
        const uint32_t more = MoreOf(*slot);
        if (more == 0) {
            CreatureDeathListener* only = slot->first;
            visit(only);
            return true;
        }
        std::vector<CreatureDeathListener*> taken;
        taken.reserve(1 + overflow[more - 1].size());
        taken.push_back(slot->first);
        taken.insert(taken.end(), overflow[more - 1].begin(), overflow[more - 1].end());
        for (CreatureDeathListener* listener : taken)
            visit(listener);
        return true;
    }
    void Clear();
    // How many names have listeners.
    std::size_t Size() const { return used; }

private:
    // 16 bytes, four to a cache line; empty while `first` is null. The
    // name's entry in `keys` holds its length, its further listeners and
    // its characters, side by side.
    struct Slot
    {
        CreatureDeathListener* first = nullptr;
        uint32_t hash = 0;
        uint32_t keyOffset = 0;
    };
    struct KeyHead
    {
        uint32_t length;
        // 1 + the index of the name's further listeners in `overflow`; 0: none.
        uint32_t more;
    };

    static uint64_t HashOf(std::string_view name);
    bool KeyIs(const Slot& slot, std::string_view name) const;
    KeyHead HeadOf(const Slot& slot) const;
    uint32_t MoreOf(const Slot& slot) const { return HeadOf(slot).more; }
    const Slot* Find(std::string_view name) const;
    void Grow();

    std::vector<Slot> slots;
    std::string keys;
    std::vector<std::vector<CreatureDeathListener*>> overflow;
    std::size_t used = 0;
};

} // namespace GAME
