#pragma once

#include <cstdint>

#include "Game/Control/ControllerMonsterState.h"
#include "Game/Control/Monster/ControllerMonster.h"

namespace GAME {

// A soldier of a terracotta formation: it stands until its most hated enemy
// is in front of it, marches straight ahead in steps until that enemy is
// close, then fights as any monster. Distances count along its facing only.
class ControllerTerracotta : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerTerracotta)

public:
    static constexpr float kMarchStep = 5.0f;

    void Load(const LoadTable& table) override;

    // How far the character stands ahead of the soldier along its facing;
    // 0 beside, behind or when it does not exist.
    float GetForwardDistance(uint32_t characterId) const;
    float GetAttackRange() const { return attackRange; }
    float GetMarchRange() const { return marchRange; }

protected:
    void RegisterStates() override;

private:
    float attackRange = 2.0f;
    float marchRange = 0.0f;
};

// Standing in formation until the most hated enemy comes in range.
class ControllerTerracottaStateStartup : public ControllerMonsterState<ControllerTerracotta, Monster>
{
public:
    explicit ControllerTerracottaStateStartup(ControllerTerracotta* controller) : ControllerMonsterState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int ms) override;
    bool ShouldFindEnemy() override { return true; }
};

// Stepping forward until the most hated enemy is within the attack range.
class ControllerTerracottaStateAttackMarch : public ControllerMonsterState<ControllerTerracotta, Monster>
{
public:
    explicit ControllerTerracottaStateAttackMarch(ControllerTerracotta* controller)
        : ControllerMonsterState(controller)
    {
    }

    void OnBegin() override { StepForward(); }
    void OnEnd() override {}
    void OnUpdate(int ms) override;
    void EndOfPathReached() override { StepForward(); }
    bool ShouldFindEnemy() override { return true; }

private:
    void StepForward();
};

} // namespace GAME
