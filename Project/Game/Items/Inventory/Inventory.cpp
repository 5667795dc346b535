#include "Game/Items/Inventory/Inventory.h"

#include <algorithm>
#include <cstring>

#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Inventory/ItemMatching.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

namespace {

// By class name so that kinds not linked in yet simply never match.
bool IsOfClass(const Object& object, const char* className)
{
    for (const RTTI_ClassInfo* info = &object.GetRTTIClassInfo(); info != nullptr; info = info->GetParent())
        if (std::strcmp(info->GetName(), className) == 0)
            return true;
    return false;
}

Item* FindItem(uint32_t id)
{
    if (id == 0 || !Singleton<ObjectManager>::HasInstantiated())
        return nullptr;
    return ObjectManager::Get()->GetObject<Item>(id);
}

} // namespace

Inventory::Inventory()
{
    EventManager::Get()->Register(kItemAddEventId, &itemAddHandler);
}

Inventory::~Inventory()
{
    DestroyAllObjects();
    if (Singleton<EventManager>::HasInstantiated())
        EventManager::Get()->UnRegister(kItemAddEventId, &itemAddHandler);
}

void Inventory::DestroyAllObjects()
{
    std::vector<uint32_t> held;
    held.swap(items);
    if (!Singleton<ObjectManager>::HasInstantiated())
        return;
    for (uint32_t id : held)
        if (Object* item = ObjectManager::Get()->GetObject(id); item != nullptr)
            ObjectManager::Get()->DestroyObjectEx(item, __FILE__, __LINE__);
}

void Inventory::FeedTutorial(const Item* item) const
{
    if (gGameEngine == nullptr)
        return;
    const uint32_t playerId = gGameEngine->GetPlayerId();
    if (playerId != 0 && playerId != owner)
        return;
    GameEngine::TutorialCounters& counters = gGameEngine->GetTutorialCounters();
    ++counters.itemsPickedUp;
    if (item == nullptr)
        return;
    // At most one page, the first kind that fits.
    if (IsOfClass(*item, "OneShot_PotionHealth") || IsOfClass(*item, "OneShot_PotionMana")) {
        counters.potionPickedUp = true;
        gGameEngine->UnlockTutorialPage(13, true);
    } else if (IsOfClass(*item, "OneShot_Sack")) {
        gGameEngine->UnlockTutorialPage(24, true);
    } else if (IsOfClass(*item, "ItemRelic")) {
        gGameEngine->UnlockTutorialPage(18, true);
    } else if (IsOfClass(*item, "OneShot_Scroll")) {
        gGameEngine->UnlockTutorialPage(40, true);
    } else if (IsOfClass(*item, "ItemArtifact")) {
        gGameEngine->UnlockTutorialPage(39, true);
    }
}

void Inventory::AddItemToInventory(uint32_t itemId, bool flag)
{
    Item* item = FindItem(itemId);
    FeedTutorial(item);
    if (item != nullptr)
        item->SetGender(gender);
    if (itemId == 0 || IsItemInInventory(itemId))
        return;
    GameEvent_ItemAdd event;
    event.ownerId = owner;
    event.itemId = itemId;
    event.flag = flag;
    EventManager::Get()->Send(&event, kItemAddEventId);
    items.push_back(itemId);
}

void Inventory::RemoveItemFromInventory(uint32_t itemId)
{
    if (itemId == 0)
        return;
    items.erase(std::remove(items.begin(), items.end(), itemId), items.end());
}

uint32_t Inventory::PopInventoryItem()
{
    if (items.empty())
        return 0;
    const uint32_t id = items.front();
    items.erase(items.begin());
    return id;
}

bool Inventory::IsItemInInventory(uint32_t itemId) const
{
    return std::find(items.begin(), items.end(), itemId) != items.end();
}

// A stale id (an item destroyed elsewhere) is passed over, not taken as the
// end of the list: the items after it are still carried.
bool Inventory::IsItemInInventory(const std::string& record) const
{
    if (!Singleton<ObjectManager>::HasInstantiated())
        return false;
    for (uint32_t id : items)
        if (const Object* item = ObjectManager::Get()->GetObject(id); item != nullptr)
            if (IsSamePath(item->GetObjectName(), record))
                return true;
    return false;
}

bool Inventory::HasItemInInventory(const std::string& baseName, const std::vector<std::string>& prefixNames,
                                   const std::vector<std::string>& suffixNames, bool completeOnly) const
{
    for (uint32_t id : items)
        if (const Item* item = FindItem(id); item != nullptr)
            if (ItemMatchesNames(*item, baseName, prefixNames, suffixNames, completeOnly))
                return true;
    return false;
}

int Inventory::GetItemCount(const std::string& baseName, const std::vector<std::string>& prefixNames,
                            const std::vector<std::string>& suffixNames, bool completeOnly) const
{
    int count = 0;
    for (uint32_t id : items)
        if (const Item* item = FindItem(id); item != nullptr)
            if (ItemMatchesNames(*item, baseName, prefixNames, suffixNames, completeOnly))
                ++count;
    return count;
}

} // namespace GAME
