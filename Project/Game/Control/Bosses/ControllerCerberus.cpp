/*
 * Adds a two-part roar to a monster's fighting. The attack state runs the generic update, then may
 * roll its way into the Roar state, which sets the controller's roaring flag and uses the first
 * skill. The first "End" event starts the second skill; the next one clears the flag and moves on
 * to repositioning. The enemy and skill id travel along in the state data.
 */
#include "Game/Control/Bosses/ControllerCerberus.h"

#include "Engine/Core/Name.h"
#include "Engine/Math/Rand15.h"
#include "Game/Control/Bosses/Cerberus.h"
#include "Game/Skills/TargetLeadingData.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerCerberus, ControllerMonster)

void ControllerCerberus::RegisterStates()
{
    ControllerMonster::RegisterStates();
    AddState("Attack", new ControllerCerberusStateAttack(this));
    AddState("Roar", new ControllerCerberusStateRoar(this));
}

void ControllerCerberusStateAttack::OnUpdate(int ms)
{
    ControllerMonsterStateAttack::OnUpdate(ms);
    const auto* cerberus = DynamicCast<Cerberus>(GetCharacter());
    auto* controller = DynamicCast<ControllerCerberus>(GetController());
    if (cerberus == nullptr || controller == nullptr || controller->IsRoaring())
        return;
    // The remainder lies between 0 and 999, so a chance of 5 passes for 0 to 4, about one update
    // in 200.
    if (Rand15() % 1000 < cerberus->GetRoarChance())
        SetState("Roar", ControllerAIStateData(GetCurrentEnemy(), 0, GetCurrentSkillID(), WorldVec3()));
}

void ControllerCerberusStateRoar::RoarOnSelf(uint32_t skillId)
{
    Cerberus* cerberus = GetCharacter();
    if (cerberus == nullptr)
        return;
    UseSkill(cerberus->GetObjectId(), cerberus->GetCoords().GetOrigin(), skillId, 0, TargetLeadingData());
}

void ControllerCerberusStateRoar::OnBegin()
{
    GetController()->StartRoar();
    const Cerberus* cerberus = GetCharacter();
    RoarOnSelf(cerberus != nullptr ? cerberus->GetRoarSkill1() : 0);
    secondRoarPending = true;
}

void ControllerCerberusStateRoar::HandleEvent(const Name& event)
{
    if (event != Name::Create("End"))
        return;
    if (secondRoarPending) {
        const Cerberus* cerberus = GetCharacter();
        RoarOnSelf(cerberus != nullptr ? cerberus->GetRoarSkill2() : 0);
        // Cleared so that the next "End" finishes the state instead of roaring again.
        secondRoarPending = false;
        return;
    }
    GetController()->RoarDone();
    SetState("RepositionForAttack", ControllerAIStateData(GetCurrentEnemy(), 0, GetCurrentSkillID(), WorldVec3()));
}

} // namespace GAME
