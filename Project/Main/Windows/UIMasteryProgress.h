#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Main/Widgets/InGame/UIValueFormatter.h"

namespace GAME {

// How far a player's mastery has come through the skill tiers, as the
// fraction of a bar in which every tier takes an equal share however many
// levels it spans. It draws no caption.
class UIMasteryProgress : public UIValueFormatter
{
public:
    void Render(GraphicsCanvas& /*canvas*/, const Vec2& /*offset*/, const std::string& /*tag*/,
                const Rect& /*rect*/) override
    {
    }

    void SetPlayer(uint32_t id) { playerId = id; }
    void SetMasterySkill(uint32_t id) { masterySkillId = id; }
    uint32_t GetPlayer() const { return playerId; }
    uint32_t GetMasterySkill() const { return masterySkillId; }

    // 0 without the player or tiers; 1 from the last tier level on.
    float GetFraction() const;
    // The same walk over the tier levels for a mastery level.
    static float FractionOf(const std::vector<int>& tierLevels, int level);

private:
    uint32_t playerId = 0;
    uint32_t masterySkillId = 0;
};

} // namespace GAME
