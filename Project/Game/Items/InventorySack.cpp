/*
 * Keeps a sack's items as ids with their rectangles, and lets a potion merge into a stack of the
 * same name by raising that stack's count and destroying the newcomer.
 */
#include "Game/Items/InventorySack.h"

#include <string>

#include "Engine/Files/FileSystem.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"

namespace GAME {

bool InventorySack::AddItem(const Vec2& position, Item* item, bool /*silent*/)
{
    if (item == nullptr)
        return false;
    // The rectangle covers one cell whatever the item. An id already held keeps its old rectangle,
    // since emplace does not overwrite.
    items.emplace(item->GetObjectId(), Rect(position.x, position.y, cellWidth, cellHeight));
    return true;
}

bool InventorySack::RemoveItem(uint32_t itemId)
{
    return items.erase(itemId) != 0;
}

bool InventorySack::GobblePotion(OneShot_Potion* potion)
{
    if (potion == nullptr)
        return false;
    std::string incoming = potion->GetObjectName();
    FileSystem::ConvertFileName(incoming);
    for (const auto& [id, rect] : items) {
        OneShot_Potion* stack = ObjectManager::Get()->GetObject<OneShot_Potion>(id);
        if (stack == nullptr || stack == potion || stack->GetNumberInStack() >= kMaxGobbledStack)
            continue;
        std::string name = stack->GetObjectName();
        FileSystem::ConvertFileName(name);
        if (name != incoming)
            continue;
        // After a true result the caller's pointer is dead and must not be used again.
        ObjectManager::Get()->DestroyObjectEx(potion, __FILE__, __LINE__);
        stack->SetStackCount(stack->GetNumberInStack() + 1);
        return true;
    }
    return false;
}

} // namespace GAME
