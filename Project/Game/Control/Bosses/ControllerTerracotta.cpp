/*
 * Keeps a soldier idle until its most hated enemy is near, measured only along the direction the
 * soldier faces. Startup then sends it either into AttackMarch, which walks straight ahead in
 * steps, or to the base's "Return" state, and AttackMarch itself ends in "Return" once the enemy
 * is within attack range.
 */
#include "Game/Control/Bosses/ControllerTerracotta.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Monster.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerTerracotta, ControllerMonster)

void ControllerTerracotta::Load(const LoadTable& table)
{
    ControllerMonster::Load(table);
    attackRange = table.GetFloat("AttackRange", 2.0f);
    marchRange = table.GetFloat("MarchRange", 0.0f);
}

void ControllerTerracotta::RegisterStates()
{
    ControllerMonster::RegisterStates();
    AddState("Startup", new ControllerTerracottaStateStartup(this));
    AddState("AttackMarch", new ControllerTerracottaStateAttackMarch(this));
}

float ControllerTerracotta::GetForwardDistance(uint32_t characterId) const
{
    const Character* own = GetCharacter();
    const Character* other = characterId != 0 ? ObjectManager::Get()->GetObject<Character>(characterId) : nullptr;
    if (own == nullptr || other == nullptr)
        return 0.0f;
    const WorldCoords& coords = own->GetCoords();
    // The dot product drops any sideways offset: an enemy 3 to the side and 4 ahead gives 4. One
    // behind gives 0 and so counts as near.
    const float ahead = (other->GetCoords().GetOrigin() - coords.GetOrigin()).Dot(coords.GetZAxis());
    return ahead >= 0.0f ? ahead : 0.0f;
}

void ControllerTerracottaStateStartup::OnBegin()
{
    Idle();
}

void ControllerTerracottaStateStartup::OnUpdate(int)
{
    ControllerTerracotta* controller = GetController();
    const uint32_t enemy = controller->GetMostHatedEnemy();
    if (enemy == 0)
        return;
    const float ahead = controller->GetForwardDistance(enemy);
    // The march range goes first: with ranges 10 and 2, an enemy at 1.5 starts a march, which its
    // own update then ends. A march range of 0 never starts one.
    if (ahead < controller->GetMarchRange())
        SetState("AttackMarch", ControllerAIStateData());
    else if (ahead < controller->GetAttackRange())
        SetState("Return", ControllerAIStateData());
}

void ControllerTerracottaStateAttackMarch::StepForward()
{
    const Monster* soldier = GetCharacter();
    if (soldier == nullptr)
        return;
    WorldVec3 step = soldier->GetCoords().GetOrigin();
    step.Translate(soldier->GetCoords().GetZAxis() * ControllerTerracotta::kMarchStep, false);
    WalkTo(step, 0);
}

void ControllerTerracottaStateAttackMarch::OnUpdate(int)
{
    ControllerTerracotta* controller = GetController();
    const uint32_t enemy = controller->GetMostHatedEnemy();
    // The test for 0 is needed because a missing enemy also measures 0, which would end the march.
    if (enemy != 0 && controller->GetForwardDistance(enemy) < controller->GetAttackRange())
        SetState("Return", ControllerAIStateData());
}

} // namespace GAME
