#include "Game/Items/ExperienceLevelControl.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"

namespace GAME {

void ExperienceLevelControl::Load(const LoadTable& table)
{
    const std::string levelRecord = table.GetValue("levelFileName", "");
    if (!levelRecord.empty())
        if (const LoadTable* levels = ObjectManager::Get()->LoadTableFile(levelRecord); levels != nullptr) {
            strengthIncrement = levels->GetInt("strengthIncrement", 0);
            dexterityIncrement = levels->GetInt("dexterityIncrement", 0);
            intelligenceIncrement = levels->GetInt("intelligenceIncrement", 0);
            lifeIncrement = levels->GetInt("lifeIncrement", 0);
            manaIncrement = levels->GetInt("manaIncrement", 0);
        }
    const unsigned difficulty = gEngine != nullptr ? gEngine->GetGameInfo().GetDifficulty() : 0;
    const int base = table.GetArrayInt("charLevel", difficulty, 1);
    const unsigned fixer = owner != nullptr ? owner->GetCharLevelGapFixer(difficulty) : 0;
    level = static_cast<unsigned>(base > 0 ? base : 0) + fixer;
    experience = static_cast<unsigned>(table.GetInt("experiencePoints", 0));
    modifierPoints = static_cast<unsigned>(table.GetInt("modifierPoints", 0));
    skillPoints = static_cast<unsigned>(table.GetInt("skillPoints", 0));
}

} // namespace GAME
