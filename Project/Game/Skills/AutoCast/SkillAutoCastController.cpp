/*
 * Joins a trigger, which decides when to cast, to a target, which decides on whom and does the
 * casting. Updates and combat events take the same path: check that the target can execute, let
 * the trigger see the event, then appraise whether it fired. Events also hand the target an id
 * before the appraisal, while a plain update keeps the ids already there. The target's busy flag,
 * cleared by each update, limits casts between updates.
 */
#include "Game/Skills/AutoCast/SkillAutoCastController.h"

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

SkillAutoCastController::SkillAutoCastController(Character* character, const std::string& controllerRecord,
                                                 uint32_t itemId, uint32_t skillId)
    : character(character)
{
    // Returning early leaves trigger and target null, which the other methods test for; a missing
    // record or an unknown type name ends the same way.
    if (controllerRecord.empty() || skillId == 0)
        return;
    const LoadTable* table = LoadRecordTable(controllerRecord);
    if (table == nullptr)
        return;
    const std::string triggerType = table->GetValue("triggerType", "");
    const std::string targetType = table->GetValue("targetType", "");
    chanceToRun = table->GetInt("chanceToRun", 0);
    uint32_t storedId = itemId;
    // An item that is not a weapon is stored as 0, which makes the attack trigger fire whatever
    // weapon id the attack carries.
    if (triggerType == "AttackEnemy" && DynamicCast<Weapon>(ObjectManager::Get()->GetObject(itemId)) == nullptr)
        storedId = 0;
    trigger = SkillAutoCastTrigger::Create(triggerType, character, storedId);
    target = SkillAutoCastTarget::Create(targetType, character, skillId);
    if (target != nullptr)
        target->SetAutoTargetRadius(table->GetFloat("autoTargetRadius", 0.0f));
}

// Cloning gives each controller its own trigger and target state, while both keep pointing at the
// same character.
SkillAutoCastController::SkillAutoCastController(const SkillAutoCastController& other)
    : character(other.character), chanceToRun(other.chanceToRun),
      trigger(other.trigger != nullptr ? other.trigger->Clone() : nullptr),
      target(other.target != nullptr ? other.target->Clone() : nullptr)
{
}

SkillAutoCastController& SkillAutoCastController::operator=(const SkillAutoCastController& other)
{
    if (this != &other) {
        character = other.character;
        chanceToRun = other.chanceToRun;
        trigger = other.trigger != nullptr ? other.trigger->Clone() : nullptr;
        target = other.target != nullptr ? other.target->Clone() : nullptr;
    }
    return *this;
}

void SkillAutoCastController::Update()
{
    if (trigger == nullptr || target == nullptr)
        return;
    target->SetBusy(false);
    // While the target cannot execute, the trigger is not updated either, so an on-equip trigger
    // stays armed until the skill becomes usable.
    if (!target->CanExecute())
        return;
    trigger->Update();
    Appraise();
}

void SkillAutoCastController::HitByEnemy(uint32_t attackerId, ParametersCombatStyle style)
{
    if (trigger == nullptr || target == nullptr || !target->CanExecute())
        return;
    trigger->HitByEnemy(attackerId, style);
    // Clearing the other side's id makes an ally target search its radius instead of reusing an
    // ally from an earlier event.
    target->SetAllyTargetId(0);
    target->SetEnemyTargetId(attackerId);
    Appraise();
}

void SkillAutoCastController::AttackingEnemy(uint32_t targetId, uint32_t weaponId)
{
    if (trigger == nullptr || target == nullptr || !target->CanExecute())
        return;
    trigger->AttackingEnemy(targetId, weaponId);
    target->SetAllyTargetId(0);
    target->SetEnemyTargetId(targetId);
    Appraise();
}

void SkillAutoCastController::CastingBuff(uint32_t targetId)
{
    if (trigger == nullptr || target == nullptr || !target->CanExecute())
        return;
    trigger->CastingBuff(targetId);
    target->SetAllyTargetId(targetId);
    target->SetEnemyTargetId(0);
    Appraise();
}

void SkillAutoCastController::CastingDebuf(uint32_t targetId)
{
    if (trigger == nullptr || target == nullptr || !target->CanExecute())
        return;
    trigger->CastingDebuf(targetId);
    target->SetAllyTargetId(0);
    target->SetEnemyTargetId(targetId);
    Appraise();
}

// Not gated by CanExecute, so the trigger's state follows a death even while the skill is
// unusable. Nothing is cast here; a rearmed trigger fires on a later update.
void SkillAutoCastController::HasDied()
{
    if (trigger != nullptr)
        trigger->Died();
}

uint32_t SkillAutoCastController::GetSkillId() const
{
    return target != nullptr ? target->GetSkillId() : 0u;
}

void SkillAutoCastController::Appraise()
{
    if (!trigger->HasFired())
        return;
    // Reset before the roll, so a failed roll uses up the firing for triggers that honour the
    // reset.
    trigger->ResetFired();
    // A chance of 0 or less skips the roll and goes on to the cast. With a chance of 30, a draw of
    // 30 passes and 31 stops.
    if (chanceToRun > 0 && gGameEngine != nullptr) {
        const int draw = gGameEngine->GetRandomGen().IGenerate(0, 100);
        if (chanceToRun < draw)
            return;
    }
    if (!target->CanExecute())
        return;
    // One cast per update at most.
    target->SetBusy(true);
    target->Execute();
}

// Needs no controller instance; the result points to a string literal in the trigger table, so the
// caller must not free it.
const char* SkillAutoCastController::GetDisplayActivationTag(const std::string& controllerRecord)
{
    const LoadTable* table = LoadRecordTable(controllerRecord);
    if (table == nullptr)
        return nullptr;
    return SkillAutoCastTrigger::GetActivationTag(table->GetValue("triggerType", ""));
}

} // namespace GAME
