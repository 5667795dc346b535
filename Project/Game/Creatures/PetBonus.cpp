#include "Game/Creatures/PetBonus.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

void PetBonus::Load(const std::string& record)
{
    recordName = record;
    attributePak.Load(record);
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(record);
    if (table == nullptr)
        return;
    table->GetArrayValue("petTypeNames", petTypeNames);
    marketAdjustmentPercent = table->GetFloat("marketAdjustmentPercent", 0.0f);
    petBonusCost = table->GetInt("petBonusCost", 0);
}

bool PetBonus::IsPetBonusRecord(const std::string& record)
{
    const LoadTable* table = record.empty() ? nullptr : ObjectManager::Get()->LoadTableFile(record);
    return table != nullptr && std::string(table->GetValue("Class", "")) == kRecordClass;
}

bool PetBonus::AppliesToPetTypes(const std::vector<std::string>& petTypes) const
{
    if (petTypes.empty() || petTypeNames.empty())
        return true;
    return std::any_of(petTypes.begin(), petTypes.end(), [this](const std::string& type) {
        return std::find(petTypeNames.begin(), petTypeNames.end(), type) != petTypeNames.end();
    });
}

} // namespace GAME
