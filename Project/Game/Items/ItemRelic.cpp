#include "Game/Items/ItemRelic.h"

#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(ItemRelic, Item)

void ItemRelic::Load(const LoadTable& table)
{
    Item::Load(table);
    const int level = table.GetInt("relicLevel", 1);
    relicLevel = level > 0 ? static_cast<unsigned>(level) : 0u;
}

bool ItemRelic::UseRelicOn(Entity* target, bool /*byPlayer*/)
{
    Item* item = DynamicCast<Item>(target);
    if (item == nullptr || item == this || relicLevel == 0)
        return false;
    ItemReplicaInfo info;
    item->GetItemReplicaInfo(info);
    info.relicName = GetObjectName();
    item->SetItemReplicaInfo(info);
    --relicLevel;
    return true;
}

} // namespace GAME
