// What reaches a character in a fight: attacks, drains and gains, bonuses,
// involuntary states and the controller's influences. The character resolves
// nothing itself; it forwards to its combat manager, bio, controller and
// statistics in a fixed order.
#include <algorithm>
#include <string>

#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/SkillBuffTransfer.h"
#include "Game/Characters/SpecialCharHandler.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Attributes/RacialBonus.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/ItemSet.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

namespace {

// Stands in when there is no game engine, and is the default handed to the database lookup. A
// record that comes back empty means no handler at all.
constexpr const char* kDefaultFreezeHandler = "Records/ZIrad/Creatures/NPC/IcyHandler.dbr";

// Null for id 0, without an object manager, or when the lookup finds nothing. The callers then do
// nothing, so influences on a character without such a controller are dropped silently.
ControllerCombat* CombatController(uint32_t controllerId)
{
    ObjectManager* objects = ObjectManager::Get();
    return controllerId != 0 && objects != nullptr ? objects->GetObject<ControllerCombat>(controllerId) : nullptr;
}

} // namespace

// ---- Attacks ----

bool Character::TakeAttack(ParametersCombat& parameters)
{
    // A character outside the world refuses the attack before anything is touched: no hit is
    // counted and no aura is added.
    if (!IsInWorld())
        return false;
    bio.BioIsTainted();
    // Counted before the combat manager resolves the attack, so the number of hits received does
    // not depend on the outcome.
    playStats.ReceiveHit();
    if (!parameters.auraName.empty())
        AddAura(parameters.auraName, false, parameters.auraValue);
    return combatManager.TakeAttack(parameters, skillManager, bio); // PENDING
}

bool Character::AttackTarget(Character& target, ParametersCombat& parameters, bool /*notify*/, unsigned /*skillId*/)
{
    // The answer is the target's own, so it is false for a target that is not in the world.
    return target.TakeAttack(parameters);
}

// ---- Buffs ----

void Character::BuffTarget(Character& target, bool notify, const SkillBuffTransfer& transfer,
                           const std::vector<Weapon_Type>& qualifyingWeapons, bool dualWieldOnly)
{
    // The buff is made by the target's skill services, while the notice below goes to the caster's
    // own. Mixing up the two would put the buff on the wrong character.
    target.ControllerAddSkillBuff(transfer, qualifyingWeapons, dualWieldOnly);
    if (SkillServicesBase* services = skillManager.GetSkillServices(); notify && services != nullptr)
        services->CastingBuff(target.GetObjectId());
}

void Character::DebufTarget(Character& target, bool notify, const SkillBuffTransfer& transfer,
                            const std::vector<Weapon_Type>& qualifyingWeapons, bool dualWieldOnly)
{
    // The buff goes in first, then the target learns who attacked it; both happen whether or not
    // notify is set, which governs only the caster's notice at the end.
    target.ControllerAddSkillBuff(transfer, qualifyingWeapons, dualWieldOnly);
    target.UnderAttack(GetObjectId());
    // A debuff counts as an attack of its own on the target.
    DurationDamageManager& duration = target.GetDurationDamageManager();
    // Begin and end form a pair with nothing between them: the attack is opened in the debuff
    // style and closed again without damage added here.
    duration.BeginNewAttack(ParametersCombatStyle_Debuff);
    duration.EndAttack();
    if (SkillServicesBase* services = skillManager.GetSkillServices(); notify && services != nullptr)
        services->CastingDebuf(target.GetObjectId());
}

void Character::ControllerAddSkillBuff(const SkillBuffTransfer& transfer,
                                       const std::vector<Weapon_Type>& qualifyingWeapons, bool dualWieldOnly)
{
    // Without skill services the transfer is dropped, and the caller gets no sign of it.
    if (SkillServicesBase* services = skillManager.GetSkillServices(); services != nullptr)
        services->CreateUpdateSkillBuff(transfer, qualifyingWeapons, dualWieldOnly);
}

bool Character::IsSkillBuffActive(const std::string& record) const
{
    return skillManager.IsSkillBuffActive(record);
}

bool Character::ApplyDamage(float amount, const PlayStatsDamageType& type, CombatAttributeType damageType)
{
    return combatManager.ApplyDamage(amount, type, damageType);
}

void Character::SubtractLife(float amount, const PlayStatsDamageType& type, bool force)
{
    // Protected characters leave before the tally as well, so blocked damage does not show in the
    // statistics. With force set, both protections are passed over.
    if (!force && (invincible || god))
        return;
    bio.SubtractLife(amount);
    // Tallies the amount asked for, not the life that was left: 50 points against 30 remaining
    // life are handed on as 50.
    playStats.TallyDamageReceived(amount, type);
}

void Character::SubtractMana(float amount)
{
    // Mana has a flag of its own; being invincible or god does not spare it, and there is no force
    // to override it.
    if (omnipotent)
        return;
    bio.SubtractMana(amount);
    playStats.UseMana(amount);
}

void Character::AddLifeSlow(float amount, PlayStatsLifeType type)
{
    // The whole amount is counted at once, when the gain is granted, and not as the bio pays it
    // out.
    playStats.GainLife(amount, type);
    bio.AddLifeSlow(amount);
}

void Character::CombatExertInfluenceFear(int durationMs)
{
    if (ControllerCombat* controller = CombatController(controllerId))
        controller->ScareMe(combatManager.GetAttackerId(), static_cast<float>(durationMs));
}

void Character::CombatExertInfluenceTaunt(float value)
{
    if (ControllerCombat* controller = CombatController(controllerId))
        controller->TauntMe(value, combatManager.GetAttackerId());
}

float Character::DesignerCalculatePhysicalDamageDefense(float physical, float protection, float absorption,
                                                        float bonus) const
{
    const float result = combatManager.DesignerCalculatePhysicalDamageDefense(physical, protection, absorption, bonus);
    // The statistics are bookkeeping beside the calculation.
    const_cast<PlayStats&>(playStats).TallyDamageReduction(physical - result, static_cast<PlayStatsDamageReductionType>(0));
    return result;
}

float Character::DesignerCalculateShieldBlockDamageReduction(float damage, float shieldDefense,
                                                             float shieldAbsorption) const
{
    const float result = combatManager.DesignerCalculateShieldBlockDamageReduction(damage, shieldDefense,
                                                                                   shieldAbsorption);
    // The same bookkeeping as for physical damage, filed under another kind of reduction.
    const_cast<PlayStats&>(playStats).TallyDamageReduction(damage - result, static_cast<PlayStatsDamageReductionType>(5));
    return result;
}

void Character::GetAllDefenseAttributes(CombatAttributeAccumulator& accumulator) const
{
    // The three sources add to one accumulator, which is not cleared here; the caller has to pass
    // a fresh one unless it wants a running total.
    bio.GetDefenseAttributes(accumulator);
    ContributeMiscDefenseAttributes(accumulator);
    ContributeGameBalanceDefenseAttributes(accumulator);
}

void Character::ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense* out) const
{
    if (out == nullptr)
        return;
    ObjectManager* objects = ObjectManager::Get();
    std::vector<unsigned> items;
    // For defence, weapons are asked along with the rest of the equipment. Without an object
    // manager the items are skipped, but the skills below still contribute.
    combatManager.GetEquipManager().GetAllAttachedItems(items);
    for (const unsigned id : items)
        if (const auto* item = objects != nullptr ? objects->GetObject<ItemEquipment>(id) : nullptr)
            item->ContributeRacialBonusDefense(races, *out);
    skillManager.ContributeRacialBonusDefense(races, *out);
}

void Character::ContributeRacialBonusDamage(const std::vector<std::string>& races, unsigned weaponId,
                                            RacialBonus_Damage* out) const
{
    if (out == nullptr)
        return;
    ObjectManager* objects = ObjectManager::Get();
    std::vector<unsigned> items;
    // Weapons are left out on purpose of this list: only the one named by weaponId adds its bonus,
    // at the end, so a second weapon in the other hand does not count for this blow. An id of 0
    // adds none.
    combatManager.GetEquipManager().GetAllNonWeapons(items);
    for (const unsigned id : items)
        if (const auto* item = objects != nullptr ? objects->GetObject<ItemEquipment>(id) : nullptr)
            item->ContributeRacialBonusDamage(races, *out);
    skillManager.ContributeRacialBonusDamage(races, *out);
    if (const auto* weapon = weaponId != 0 && objects != nullptr ? objects->GetObject<Weapon>(weaponId) : nullptr)
        weapon->ContributeRacialBonusDamage(races, *out);
}

void Character::SetRagdollData(const CharacterRagDoll::EffectData& data, bool force)
{
    // A character without life keeps the data it has, so a later hit does not replace what the
    // killing blow set. Only force gets past this.
    if (!force && bio.GetCurrentLife() <= 0.0f)
        return;
    // The copy has to come first, as the record's overrides are laid over it. An empty behaviour
    // and a speed of 0 mean no override, and each works without the other.
    ragdollData = data;
    if (!overrideRagdollBehavior.empty())
        ragdollData.effect = CharacterRagDoll::GetEffectEnum(overrideRagdollBehavior);
    // The record's speed stands for the hit's strength, which sets how fast the body flies.
    if (overrideRagdollSpeed != 0.0f)
        ragdollData.force = overrideRagdollSpeed;
}

// ---- Bonuses ----

void Character::TakeBonus(const Bonus& bonus, bool slow, PlayStatsLifeType lifeType)
{
    // The bio gets the whole bonus first; the parts that belong to other managers follow one by
    // one.
    bio.BioIsTainted();
    bio.TakeBonus(bonus, slow);
    // Through the level rules: a kill's experience may bring a level, its points and masteries.
    if (bonus.experiencePoints > 0)
        ReceiveExperience(static_cast<unsigned>(bonus.experiencePoints), false);
    if (bonus.goldPoints > 0)
        AddMoney(static_cast<unsigned>(bonus.goldPoints));
    if (bonus.attributePoints > 0)
        levelControl.AddModifierPoints(static_cast<unsigned>(bonus.attributePoints));
    if (bonus.skillPoints > 0) {
        // Points before event, so that a listener who asks for the total sees the new one.
        levelControl.AddSkillPoints(static_cast<unsigned>(bonus.skillPoints));
        // Lives on the stack, so a listener must not keep the pointer after Send returns.
        GameEvent_SkillPointsChanged changed;
        changed.objectId = GetObjectId();
        EventManager::Get()->Send(&changed, kSkillPointsChangedEventId);
    }
    if (!bonus.effectName.empty())
        pfxManager.OneShotParticleEffect(bonus.effectName, "");
    playStats.GainLife(bio.GetBonusLifeAmount(bonus), lifeType);
}

// ---- Item sets ----

void Character::AddItemToSet(const std::string& setRecord, const std::string& itemRecord)
{
    // The item's path is normalized here and in RemoveItemFromSet, so different spellings of one
    // record match. The set's name is used as given and must be spelled alike in both calls.
    // Duplicates are kept: two copies of one item count as two.
    itemSets[setRecord].push_back(GetNormalizedPath(itemRecord));
}

void Character::RemoveItemFromSet(const std::string& setRecord, const std::string& itemRecord)
{
    const auto found = itemSets.find(setRecord);
    if (found == itemSets.end())
        return;
    std::vector<std::string>& items = found->second;
    const auto item = std::find(items.begin(), items.end(), GetNormalizedPath(itemRecord));
    // Takes out one entry only, so a second copy of the same item stays counted. The list may end
    // up empty in the map, which CollectItemSets passes over.
    if (item != items.end())
        items.erase(item);
}

namespace {

// Each worn set's collector with the number of its items worn.
template <class Accumulator>
void CollectItemSets(const std::map<std::string, std::vector<std::string>>& sets, Accumulator& accumulator,
                     void (AttributePak::*collect)(Accumulator&, unsigned) const)
{
    // Set records are found through the game engine, so without it no set contributes.
    if (gGameEngine == nullptr)
        return;
    for (const auto& [record, items] : sets) {
        if (items.empty())
            continue;
        // With three items of a set listed, the set is asked with the count 3. The method pointer
        // belongs to AttributePak: if ItemSet declared its own version of one of these methods,
        // the calls that pass it would no longer compile.
        if (const ItemSet* set = gGameEngine->GetItemSet(record))
            (set->*collect)(accumulator, static_cast<unsigned>(items.size()));
    }
}

} // namespace

void Character::ContributeMiscCharAttributes(CharAttributeAccumulator& accumulator) const
{
    CollectItemSets(itemSets, accumulator, &ItemSet::GetCharAttributes);
}

void Character::AddBioCharAttributes(CharAttributeAccumulator& totals) const
{
    // Four sources add to the same totals in turn: equipment, skills, item sets and game balance.
    // Adding a call that covers one of them again would count it twice.
    GetEquipCharAttributes(totals);
    // The skills' own attributes (passives, stances, buffs): the character's
    // forwarding call is still empty, so the manager is asked here.
    GetSkillManager().GetCharAttributes(totals);
    ContributeMiscCharAttributes(totals);
    ContributeGameBalanceCharAttributes(totals);
}

// Only the statistics change here; the life itself is not raised.
void Character::AddRegeneratedLife(float life)
{
    // The kind of life the play statistics count for regeneration.
    constexpr auto kRegenerationLife = static_cast<PlayStatsLifeType>(3);
    GetPlayStats().GainLife(life, kRegenerationLife);
}

void Character::ContributeMiscSkillAttributes(SkillAttributeAccumulator& accumulator) const
{
    CollectItemSets(itemSets, accumulator, &ItemSet::GetSkillAttributes);
}

// Reached through GetAllDefenseAttributes, which adds the bio and game balance parts around it.
void Character::ContributeMiscDefenseAttributes(CombatAttributeAccumulator& accumulator) const
{
    CollectItemSets(itemSets, accumulator, &ItemSet::GetDefenseAttributes);
}

void Character::ContributeMiscOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const
{
    CollectItemSets(itemSets, accumulator, &ItemSet::GetOffensiveDamageAttributes);
}

void Character::ContributeMiscOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const
{
    CollectItemSets(itemSets, accumulator, &ItemSet::GetOffensiveModifierAttributes);
}

void Character::ContributeMiscRetaliationAttributes(CombatAttributeAccumulator& accumulator) const
{
    CollectItemSets(itemSets, accumulator, &ItemSet::GetRetaliationAttributes);
}

// ---- Involuntary states ----

void Character::ExecuteStun()
{
    // A second stun during the first changes nothing, so the looping animation is not restarted.
    if (actionState == Character_ActionStateStun)
        return;
    // A missing set or an animation that will not start is only logged. The state is set all the
    // same, so the character counts as stunned even with nothing playing.
    if (currentAnimationSet == nullptr ||
        !currentAnimationSet->PlayAnimation(*this, AnimationSet_TypeStun, Name(), 1.0f, true, 0))
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError, "Failed to start stun animation.");
    SetActionState(Character_ActionStateStun);
}

void Character::ReleaseStun()
{
    // Stops the character only if the stun is still its state; if sleep or another action has
    // taken over, a late release leaves that alone.
    if (actionState == Character_ActionStateStun)
        CharacterStop();
}

void Character::ExecuteSleep()
{
    if (actionState == Character_ActionStateSleep)
        return;
    // Sleep borrows the looping stun animation, and its error text too; only the action state
    // tells the two apart.
    if (currentAnimationSet == nullptr ||
        !currentAnimationSet->PlayAnimation(*this, AnimationSet_TypeStun, Name(), 1.0f, true, 0))
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError, "Failed to start stun animation.");
    SetActionState(Character_ActionStateSleep);
}

void Character::ReleaseSleep()
{
    if (actionState == Character_ActionStateSleep)
        CharacterStop();
}

void Character::ExecuteImmobilize()
{
    // Set ahead of the early return, so a repeated call restores the flag even if a release of the
    // trap has cleared it while the state stayed.
    immobilized = true;
    if (actionState == Character_ActionStateImmobilize)
        return;
    SetActionState(Character_ActionStateImmobilize);
    if (currentAnimationSet != nullptr)
        currentAnimationSet->AdjustAnimation(*this, 0.0f);
}

void Character::ReleaseImmobilize()
{
    // The flag is cleared in any case, but the character is stopped only if this state is still
    // the current one.
    immobilized = false;
    if (actionState == Character_ActionStateImmobilize)
        CharacterStop();
}

void Character::ExecuteTrap()
{
    // The flag is shared with ExecuteImmobilize and is no counter: one release clears it, however
    // many times it was set.
    immobilized = true;
    if (actionState != Character_ActionStateTrap)
        SetActionState(Character_ActionStateTrap);
}

void Character::ReleaseTrap()
{
    // Does not call CharacterStop, unlike the other releases, so the action state stays as it is
    // until something else changes it.
    immobilized = false;
}

void Character::BeginStun()
{
    // The Begin and End methods only tell the controller. Action state and animation belong to the
    // Execute and Release methods, so calling this alone does not by itself set the stun state.
    if (ControllerCombat* controller = CombatController(controllerId))
        controller->BeginStun();
}

void Character::EndStun()
{
    if (ControllerCombat* controller = CombatController(controllerId))
        controller->EndStun();
}

void Character::BeginSleep()
{
    if (ControllerCombat* controller = CombatController(controllerId))
        controller->BeginSleep();
}

void Character::EndSleep()
{
    if (ControllerCombat* controller = CombatController(controllerId))
        controller->EndSleep();
}

void Character::BeginTrap()
{
    if (ControllerCombat* controller = CombatController(controllerId))
        controller->BeginTrap();
}

void Character::EndTrap()
{
    if (ControllerCombat* controller = CombatController(controllerId))
        controller->EndTrap();
}

void Character::BeginImmobilize()
{
    if (ControllerCombat* controller = CombatController(controllerId))
        controller->BeginImmobilize();
}

void Character::EndImmobilize()
{
    if (ControllerCombat* controller = CombatController(controllerId))
        controller->EndImmobilize();
}

void Character::BeginFreeze()
{
    // To the controller a freeze is an immobilization; the handler below adds what is particular
    // to being frozen.
    BeginImmobilize();
    if (freezeHandler == nullptr) {
        // Made once in the character's life, then kept between freezes.
        const std::string record = gGameEngine != nullptr
                                       ? gGameEngine->GetDatabase().GetValue("freezeDamageHandler",
                                                                              kDefaultFreezeHandler)
                                       : kDefaultFreezeHandler;
        // If no handler comes of this, the pointer stays null and the next freeze tries again.
        freezeHandler = record.empty() ? nullptr : SpecialCharHandler::CreateHandler(this, record);
        // The list and freezeHandler then point at the same object, so whoever removes it from the
        // list must clear this pointer as well.
        if (freezeHandler != nullptr)
            specialCharHandlers.push_back(freezeHandler);
    }
    if (freezeHandler != nullptr)
        freezeHandler->Enable();
}

void Character::EndFreeze()
{
    EndImmobilize();
    // The handler is only switched off and stays in the list, ready for the next freeze.
    if (freezeHandler != nullptr)
        freezeHandler->Disable();
}

void Character::StartInvoluntaryEffect(CombatAttributeType type)
{
    // Each effect started here has its counterpart in StopInvoluntaryEffect. A new case has to go
    // into both, or the effect would start and not be ended by the matching call.
    switch (type) {
    case CombatAttributeType_Stun:
        BeginStun();
        break;
    case CombatAttributeType_Sleep:
        BeginSleep();
        break;
    case CombatAttributeType_Trap:
        BeginTrap();
        break;
    case CombatAttributeType_Freeze:
        BeginFreeze();
        break;
    case CombatAttributeType_Petrify:
        BeginPetrify();
        break;
    case CombatAttributeType_Immobilize:
        BeginImmobilize();
        break;
    // Other damage types have no involuntary state and pass without effect, so callers need not
    // filter them.
    default:
        break;
    }
}

void Character::StopInvoluntaryEffect(CombatAttributeType type)
{
    switch (type) {
    case CombatAttributeType_Stun:
        EndStun();
        break;
    case CombatAttributeType_Sleep:
        EndSleep();
        break;
    case CombatAttributeType_Trap:
        EndTrap();
        break;
    // Goes through EndFreeze rather than EndImmobilize directly, as the freeze handler would
    // otherwise stay enabled.
    case CombatAttributeType_Freeze:
        EndFreeze();
        break;
    case CombatAttributeType_Petrify:
        EndPetrify();
        break;
    case CombatAttributeType_Immobilize:
        EndImmobilize();
        break;
    default:
        break;
    }
}

} // namespace GAME
