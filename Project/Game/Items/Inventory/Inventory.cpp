#include "Game/Items/Inventory/Inventory.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Inventory/ItemMatching.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

namespace {

// The kinds of item that open a tutorial page, in the order they are tried.
enum class TutorialKind { Potion, Sack, Relic, Scroll, Artifact, None };

// The first kind the item's class or an ancestor is, in one walk of its chain. By class name so
// that kinds not linked in yet simply never match.
TutorialKind TutorialKindOf(const Object& object)
{
    TutorialKind kind = TutorialKind::None;
    for (const RTTI_ClassInfo* info = &object.GetRTTIClassInfo(); info != nullptr; info = info->GetParent()) {
        // Views compare their lengths first, so most names are passed without reading them.
        const std::string_view name(info->GetName());
        TutorialKind own = TutorialKind::None;
        if (name == "OneShot_PotionHealth" || name == "OneShot_PotionMana")
            own = TutorialKind::Potion;
        else if (name == "OneShot_Sack")
            own = TutorialKind::Sack;
        else if (name == "ItemRelic")
            own = TutorialKind::Relic;
        else if (name == "OneShot_Scroll")
            own = TutorialKind::Scroll;
        else if (name == "ItemArtifact")
            own = TutorialKind::Artifact;
        kind = std::min(kind, own);
    }
    return kind;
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
    sortedIds.clear();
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
    switch (TutorialKindOf(*item)) {
    case TutorialKind::Potion:
        counters.potionPickedUp = true;
        gGameEngine->UnlockTutorialPage(13, true);
        break;
    case TutorialKind::Sack: gGameEngine->UnlockTutorialPage(24, true); break;
    case TutorialKind::Relic: gGameEngine->UnlockTutorialPage(18, true); break;
    case TutorialKind::Scroll: gGameEngine->UnlockTutorialPage(40, true); break;
    case TutorialKind::Artifact: gGameEngine->UnlockTutorialPage(39, true); break;
    case TutorialKind::None: break;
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
    // New ids are mostly the largest yet: the insertion is then at the end.
    sortedIds.insert(std::upper_bound(sortedIds.begin(), sortedIds.end(), itemId), itemId);
}

void Inventory::RemoveItemFromInventory(uint32_t itemId)
{
    if (itemId == 0)
        return;
    items.erase(std::remove(items.begin(), items.end(), itemId), items.end());
    const auto [first, last] = std::equal_range(sortedIds.begin(), sortedIds.end(), itemId);
    sortedIds.erase(first, last);
}

uint32_t Inventory::PopInventoryItem()
{
    if (items.empty())
        return 0;
    const uint32_t id = items.front();
    items.erase(items.begin());
    const auto [first, last] = std::equal_range(sortedIds.begin(), sortedIds.end(), id);
    sortedIds.erase(first, last);
    return id;
}

bool Inventory::IsItemInInventory(uint32_t itemId) const
{
    return std::binary_search(sortedIds.begin(), sortedIds.end(), itemId);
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
