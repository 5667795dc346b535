#include "Game/Items/Item.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

GAME_REGISTER_CLASS(Item, Actor)

void Item::Load(const LoadTable& table)
{
    Actor::Load(table);
    const int price = table.GetInt("itemCost", 0);
    cost = price > 0 ? static_cast<unsigned>(price) : 0u;
    cannotPickUpMultiple = table.GetBool("cannotPickUpMultiple", false);
}

Item* Item::CreateItem(const ItemReplicaInfo& info)
{
    Item* item = ObjectManager::Get()->CreateObjectFromFile<Item>(info.baseName, info.objectId);
    if (item == nullptr)
        return nullptr;
    item->SetItemReplicaInfo(info);
    item->InitializeItem();
    return item;
}

void Item::SetItemReplicaInfo(const ItemReplicaInfo& info)
{
    replicaInfo = info;
    replicaInfo.objectId = GetObjectId();
    replicaInfo.baseName = GetObjectName();
}

} // namespace GAME
