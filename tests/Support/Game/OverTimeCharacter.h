#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Game/Attributes/Bonus.h"
#include "Support/Game/CombatCharacter.h"

namespace GAME {

// A combat character that also records what damage over time asks of it:
// damage effects started and stopped, influences exerted and bonuses taken.
class OverTimeCharacter : public CombatCharacter
{
    GAME_DECLARE_CLASS(OverTimeCharacter)

public:
    static std::string RecordClass();

    void StartDamageEffect(CombatAttributeType type) override { effects.emplace_back(true, type); }
    void StopDamageEffect(CombatAttributeType type) override { effects.emplace_back(false, type); }
    void CombatExertInfluenceFear(int ms) override { influences.emplace_back(CombatAttributeType_Fear, ms); }
    void CombatExertInfluenceConfusion(int ms) override
    {
        influences.emplace_back(CombatAttributeType_Confusion, ms);
    }
    void TakeBonus(const Bonus& bonus, bool, PlayStatsLifeType) override { bonuses.push_back(bonus); }

    // (started, type) in call order.
    std::vector<std::pair<bool, CombatAttributeType>> effects;
    std::vector<std::pair<CombatAttributeType, int>> influences;
    std::vector<Bonus> bonuses;
};

} // namespace GAME
