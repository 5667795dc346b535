/*
 * Turns a mastery skill's level into the filled part of a progress bar: GetFraction looks up the
 * player and the skill by id at each call, then FractionOf walks the tier levels.
 */
#include "Main/Windows/UIMasteryProgress.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"

namespace GAME {

float UIMasteryProgress::FractionOf(const std::vector<int>& tierLevels, int level)
{
    const size_t count = tierLevels.size();
    if (count == 0)
        return 0.0f;
    float sum = 0.0f;
    // Stops at the last tier: a level beyond it fills the bar and no more.
    for (size_t i = 0; i < count; ++i) {
        if (tierLevels[i] < level) {
            sum += 1.0f;
            continue;
        }
        // Levels count from the tier before: tiers 5 and 10 at level 7 give 1 + 2/5, which over
        // two tiers is 0.7. Only a first tier of 0 can equal its previous one here, and it would
        // divide by zero.
        const int previous = i > 0 ? tierLevels[i - 1] : 0;
        if (tierLevels[i] != previous)
            sum += static_cast<float>(level - previous) / static_cast<float>(tierLevels[i] - previous);
        break;
    }
    return sum / static_cast<float>(count);
}

float UIMasteryProgress::GetFraction() const
{
    if (ObjectManager::Get()->GetObject<Player>(playerId) == nullptr || gGameEngine == nullptr)
        return 0.0f;
    const Skill* mastery = ObjectManager::Get()->GetObject<Skill>(masterySkillId);
    const int level = mastery != nullptr ? mastery->GetSkillLevel() : 0;
    return FractionOf(gGameEngine->GetSkillMasteryTierLevels(), level);
}

} // namespace GAME
