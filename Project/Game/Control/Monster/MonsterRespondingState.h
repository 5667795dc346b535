#pragma once

#include <cstdint>

#include "Engine/Core/Name.h"
#include "Engine/Math/Rand15.h"
#include "Game/Control/Monster/MonsterState.h"
#include "Game/Skills/Skill.h"

namespace GAME {

// A monster state that looks for enemies and answers every event with the
// shared response; the states that answer some events otherwise override
// those. Also the small helpers the common states share.
class MonsterRespondingState : public MonsterState
{
public:
    explicit MonsterRespondingState(ControllerMonster* controller) : MonsterState(controller) {}

    bool ShouldFindEnemy() override { return true; }
    bool ShouldFindClosestEnemy() override { return true; }
    void EnemyFound(uint32_t enemyId) override { DefaultEnemyFoundResponse(enemyId); }
    void ClosestEnemyFound(uint32_t enemyId, float distance) override
    {
        DefaultClosestEnemyFoundResponse(enemyId, distance);
    }
    void Attacked(uint32_t attackerId) override { DefaultAttackedResponse(attackerId); }
    void AllyAttacked(uint32_t allyId, uint32_t attackerId) override { DefaultAllyAttackedResponse(allyId, attackerId); }
    void LowHealth() override { DefaultLowHealthResponse(); }
    void AllyDied(uint32_t allyId) override { DefaultAllyDiedResponse(allyId); }
    void AllyNeedsHelp(uint32_t allyId, uint32_t enemyId) override { DefaultAllyNeedsHelpResponse(enemyId, allyId); }
    void RequestAttack(uint32_t requesterId, uint32_t targetId) override
    {
        DefaultRequestAttackResponse(requesterId, targetId);
    }
    void RequestMove(uint32_t requesterId, const WorldVec3& point) override
    {
        DefaultRequestMoveResponse(requesterId, point);
    }
    void ProjectileNotification(uint32_t projectileId) override { DefaultProjectileNotificationResponse(projectileId); }
    void Confused(uint32_t ms) override { DefaultConfusedResponse(ms); }

protected:
    // SetState with the data given.
    void EnterState(const char* name, uint32_t enemy = 0, uint32_t ally = 0, uint32_t skill = 0)
    {
        SetState(name, ControllerAIStateData(enemy, ally, skill, WorldVec3()));
    }
    uint32_t BestSkillFor(uint32_t targetId) { return GetController()->ChooseBestSkill(targetId, false); }
    uint32_t OwnId() const
    {
        const Monster* monster = GetCharacter();
        return monster != nullptr ? monster->GetObjectId() : 0;
    }
};

// A real in [lo, hi] drawn as lo + rand() / 32767 x (hi - lo), the draw of
// the monster states' ranges.
inline float MonsterUniformRoll(float lo, float hi)
{
    return lo + static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * (hi - lo);
}

// Whether a skill that exists reports a reason why it cannot be used now.
inline bool MonsterSkillHeldBack(uint32_t skillId)
{
    const Skill* skill = ObjectManager::Get()->GetObject<Skill>(skillId);
    return skill != nullptr && skill->GetReason() != 0;
}

// Whether the animation event is the end of the animation.
inline bool IsAnimationEnd(const Name& event)
{
    static const Name end = Name::Create("End");
    return event == end;
}

} // namespace GAME
