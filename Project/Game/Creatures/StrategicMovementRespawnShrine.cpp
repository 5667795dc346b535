#include "Game/Creatures/StrategicMovementRespawnShrine.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Characters/Character.h"

namespace GAME {

GAME_REGISTER_CLASS(StrategicMovementRespawnShrine, StrategicMovementBase)

void StrategicMovementRespawnShrine::Load(const LoadTable& table)
{
    StrategicMovementBase::Load(table);
    healthAbsolute = table.GetFloat("healthAbsolute", 0.0f);
    healthPercent = table.GetFloat("healthPercent", 0.0f);
}

void StrategicMovementRespawnShrine::HandleTargets(const std::vector<uint32_t>& targets)
{
    Bonus heal;
    heal.lifePoints = healthAbsolute;
    heal.lifePercent = healthPercent;
    heal.effectName = "Records/Effects/Storm/343_SpellBreaker_FX.dbr";
    for (uint32_t id : targets)
        if (Character* character = ObjectManager::Get()->GetObject<Character>(id); character != nullptr)
            character->TakeBonus(heal, true, static_cast<PlayStatsLifeType>(0));
}

} // namespace GAME
