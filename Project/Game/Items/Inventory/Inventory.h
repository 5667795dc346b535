#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Game/Characters/CharacterTypes.h"

namespace GAME {

class Item;

// Game event 16: an item was added to a character's inventory. The flag is the
// adder's: set for restored or replicated items, which the pick-up quest
// condition ignores.
constexpr uint32_t kItemAddEventId = 16;
struct GameEvent_ItemAdd : GameEvent
{
    GameEvent_ItemAdd() : GameEvent(kItemAddEventId) {}

    uint32_t ownerId = 0;
    uint32_t itemId = 0;
    bool flag = false;
};

// What a character carries: the ids of its items in the order they came, its
// owner and the owner's gender. The object manager owns the items; the
// inventory destroys them when it goes.
class Inventory
{
public:
    Inventory();
    virtual ~Inventory();
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    void SetOwner(uint32_t characterId) { owner = characterId; }
    uint32_t GetOwner() const { return owner; }
    void SetGender(Character_Gender value) { gender = value; }
    Character_Gender GetGender() const { return gender; }
    // Destroys (deferred) every item object it lists and empties the list.
    void DestroyAllObjects();
    // Feeds the tutorial and hands the item the owner's gender even for an id
    // already listed; only a new id is announced (event 16) and appended.
    void AddItemToInventory(uint32_t itemId, bool flag);
    // Every occurrence.
    void RemoveItemFromInventory(uint32_t itemId);
    // The first id, removed; 0 when empty.
    uint32_t PopInventoryItem();
    bool IsItemInInventory(uint32_t itemId) const;
    // Whether a listed item was made from that record (any case, either separator).
    bool IsItemInInventory(const std::string& record) const;
    // Whether some item has that base and, when the lists are empty, no
    // prefix or suffix, else one of the listed ones.
    bool HasItemInInventory(const std::string& baseName, const std::vector<std::string>& prefixNames,
                            const std::vector<std::string>& suffixNames, bool completeOnly) const;
    int GetItemCount(const std::string& baseName, const std::vector<std::string>& prefixNames,
                     const std::vector<std::string>& suffixNames, bool completeOnly) const;
    const std::vector<uint32_t>& GetInventoryItems() const { return items; }

    std::size_t CalculateAllocatedMemory() const
    {
        return (items.capacity() + sortedIds.capacity()) * sizeof(uint32_t);
    }

private:
    // Listens for its own event; the listening itself does nothing yet.
    class ItemAddHandler : public EventHandlerInterface
    {
    public:
        void HandleEvent(const GameEvent* /*event*/) override {}
        const char* GetHandlerTypeName() const override { return "Inventory"; }
    };

    void FeedTutorial(const Item* item) const;

    uint32_t owner = 0;
    Character_Gender gender = Character_GenderNone;
    std::vector<uint32_t> items;
    // The same ids in ascending order: every item added is looked for first, and a full bag
    // of a save read back made that a pass over the bag for each of its items.
    std::vector<uint32_t> sortedIds;
    ItemAddHandler itemAddHandler;
};

} // namespace GAME
