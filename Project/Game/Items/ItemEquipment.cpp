#include "Game/Items/ItemEquipment.h"

namespace GAME {

GAME_REGISTER_CLASS(ItemEquipment, Item)

void ItemEquipment::Load(const LoadTable& table)
{
    Item::Load(table);
    racialBonuses.clear();
    if (RacialBonus* bonus = RacialBonus::CreateFromTable(table))
        racialBonuses.emplace_back(bonus);
    ownRacialBonuses = racialBonuses.size();
}

void ItemEquipment::InitializeItem()
{
    Item::InitializeItem();
    racialBonuses.resize(ownRacialBonuses);
    ItemReplicaInfo info;
    GetItemReplicaInfo(info);
    for (const std::string* affix : {&info.prefixName, &info.suffixName})
        if (RacialBonus* bonus = RacialBonus::CreateFromRecord(*affix))
            racialBonuses.emplace_back(bonus);
}

void ItemEquipment::ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) const
{
    for (const auto& bonus : racialBonuses)
        bonus->AddDamage(races, out, 1);
}

void ItemEquipment::ContributeRacialBonusDefense(const std::vector<std::string>& races,
                                                 RacialBonus_Defense& out) const
{
    for (const auto& bonus : racialBonuses)
        bonus->AddDefense(races, out, 1);
}

} // namespace GAME
