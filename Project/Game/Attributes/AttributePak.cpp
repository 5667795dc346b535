#include "Game/Attributes/AttributePak.h"

#include "Engine/Records/ObjectManager.h"

namespace GAME {

void AttributePak::LoadFromDatabase(const std::string& record)
{
    recordName = record;
    ObjectManager* objects = ObjectManager::Get();
    const LoadTable* table = objects != nullptr ? objects->LoadTableFile(record) : nullptr;
    if (table != nullptr)
        LoadFromTable(*table);
}

void AttributePak::LoadFromTable(const LoadTable& table)
{
    charAttributes.Load(table);
    skillAttributes.Load(table);
    damageAttributes.Load(table);
    defenseAttributes.Load(table);
}

} // namespace GAME
