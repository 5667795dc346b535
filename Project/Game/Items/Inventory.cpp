/*
 * Keeps a character's items as a duplicate-free list of ids and turns them into objects through
 * the object manager only to destroy them or compare their records.
 */
#include "Game/Items/Inventory.h"

#include <algorithm>

#include "Engine/Records/ObjectManager.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

void Inventory::DestroyAllItems()
{
    // The list is emptied before the first destroy, so a call back into this inventory meanwhile
    // finds no ids; it ends up empty even when there is no object manager.
    std::vector<uint32_t> held;
    held.swap(items);
    if (!Singleton<ObjectManager>::HasInstantiated())
        return;
    for (uint32_t id : held)
        if (Object* item = ObjectManager::Get()->GetObject(id); item != nullptr)
            ObjectManager::Get()->DestroyObjectEx(item, "Project/Game/Inventory", __LINE__);
}

bool Inventory::AddItemToInventory(uint32_t itemId, bool /*placeAnywhere*/)
{
    if (itemId == 0 || IsItemInInventory(itemId))
        return false;
    items.push_back(itemId);
    return true;
}

void Inventory::RemoveItemFromInventory(uint32_t itemId)
{
    items.erase(std::remove(items.begin(), items.end(), itemId), items.end());
}

bool Inventory::IsItemInInventory(uint32_t itemId) const
{
    return std::find(items.begin(), items.end(), itemId) != items.end();
}

bool Inventory::IsItemInInventory(const std::string& record) const
{
    for (uint32_t id : items)
        if (const Object* item = ObjectManager::Get()->GetObject(id); item != nullptr)
            if (IsSamePath(item->GetObjectName(), record))
                return true;
    return false;
}

} // namespace GAME
