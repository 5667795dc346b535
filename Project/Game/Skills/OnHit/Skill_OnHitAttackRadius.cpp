/*
 * Runs a stance that activation switches on and off and that, while on, may answer a hit with a
 * spreading wave. OnHitActivation collects the targets once and leaves them in the pending list;
 * Update grows the sphere from the fixed centre and sends out each batch it reaches with a random
 * seed; TargetResult turns a batch into attacks. Switches and waves are both announced with
 * SendSkillActiveUpdate, and ReceiveActiveUpdate tells them apart by the transition flag. The
 * passive collectors follow that active state, not the local on flag.
 */
#include "Game/Skills/OnHit/Skill_OnHitAttackRadius.h"

#include <algorithm>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Effects/RadiusMagic.h"
#include "Game/Skills/OnHit/Skill_OnHitBuffSelf.h"
#include "Game/Skills/Secondary/SecondarySupport.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Game/Skills/SkillState.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_OnHitAttackRadius, SkillActivatedBuffSelf)

Skill_OnHitAttackRadius::Skill_OnHitAttackRadius()
{
    kindLabel = "^bAttack Radius - Activated On Hit";
    primary = false;
    secondary = true;
    repeatable = false;
    cooldownAtEnd = true;
}

// Works as a toggle: each activation reverses the stance. The services are checked before the flag
// flips, so the stance never changes without the change being announced.
void Skill_OnHitAttackRadius::ActivateNow(Character& /*character*/, const Name& /*event*/, uint32_t /*targetId*/,
                                          const WorldVec3& /*targetPosition*/)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr)
        return;
    on = !on;
    if (on)
        NotifyUIOnActivate();
    else
        NotifyUIOnDeactivate();
    services->SendSkillActiveUpdate(this, SkillActiveState(0, on, false));
    SetIgnoreMana(on);
}

// Does nothing when the stance is already off, so a repeated stop sends no second update. The
// pending list is left alone, and Update does not test the on flag, so a wave already spreading
// runs to its end.
void Skill_OnHitAttackRadius::StopSkill(Character& /*character*/)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || !on)
        return;
    on = false;
    NotifyUIOnDeactivate();
    services->SendSkillActiveUpdate(this, SkillActiveState(0, false, false));
    SetIgnoreMana(false);
}

// Starts a wave only when the stance is on and the previous wave has no targets left. These tests
// come before the chance roll, so a hit during a running wave uses up no random draw.
void Skill_OnHitAttackRadius::OnHitActivation(Character& character, const ParametersCombat& /*parameters*/)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || !on || !pending.empty() || gGameEngine == nullptr)
        return;
    const unsigned level = GetCurrentLevel();
    if (!OnHitReacts(GetSkillProfile()->GetActivationChance(level), internalCooldown))
        return;
    elapsed = 0;
    // Milliseconds per unit of radius, not for the whole wave. The cast drops any fraction, so a
    // time of 0.5 becomes 0 and the next update reaches everyone.
    expansionTime = static_cast<int>(GetSkillProfile()->GetRadiusTime(level));
    centre = character.GetCoords().GetOrigin();
    // The cooldown counts from the start of the wave, whereas Skill_OnHitBuffSelf starts its own
    // when the burst ends.
    internalCooldown = static_cast<int>(GetCooldownTime());
    // The list is taken once, at the moment of the hit, so a character who enters the area later
    // is not struck by this wave.
    gGameEngine->GetTargetsInRadius(character, centre, GetSkillProfile()->GetSkillModifierData(level).targetRadius,
                                    pending, character.GetObjectId(), false, false);
    services->SendSkillActiveUpdate(this, SkillActiveState(0, true, true));
}

void Skill_OnHitAttackRadius::Update(Character& character, int ms)
{
    // The plain skill update: the stance keeps no buff state of a self buff.
    Skill::Update(character, ms);
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services != nullptr) {
        // May end below zero; that is harmless because the cooldown is only tested for being above
        // zero.
        if (internalCooldown > 0)
            internalCooldown -= ms;
        if (!pending.empty()) {
            // With an expansion time of 200 and 500 ms elapsed the radius is 2.5: a target 2 units
            // away is struck, while one 3 units away waits until 600 ms.
            elapsed += ms;
            // The sphere grows one unit per expansion time; a time of 0
            // reaches everyone at once.
            const float radius = expansionTime > 0 ? static_cast<float>(elapsed) / static_cast<float>(expansionTime)
                                                   : 1.0e30f;
            std::vector<uint32_t> hits;
            // A target leaves the list when it no longer resolves or when the sphere reaches its
            // present position, so none is struck twice by one wave. The radius is not capped at
            // the skill's target radius, so a target that has moved outwards can still be reached
            // later, and the list can empty to make room for the next wave.
            std::erase_if(pending, [&](uint32_t id) {
                const Character* target = ResolveValidateTarget(id);
                if (target == nullptr)
                    return true;
                const Vec3 off = target->GetCoords().GetOrigin() - centre;
                if (off.Length() > radius)
                    return false;
                hits.push_back(id);
                return true;
            });
            if (!hits.empty() && gGameEngine != nullptr) {
                ClearHitIteration();
                services->SendTargetResult(this, hits, SecondaryCoordsAt(centre), gGameEngine->GetRandomSeed(), 0,
                                           false);
            }
        }
    }
    if (GetActiveState().active)
        ApplyActiveCosts(character, ms);
}

// Strikes one batch from Update. A single generator, seeded with the value sent along, serves the
// whole batch, so its draws depend on the order of the list. Targets that no longer resolve are
// skipped here, yet the secondary skills still receive the full list.
void Skill_OnHitAttackRadius::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                           const WorldCoords& origin, unsigned seed, unsigned /*weaponId*/,
                                           bool /*useWeapon*/)
{
    if (targets.empty())
        return;
    RandomUniform random;
    random.Seed(seed);
    for (const uint32_t id : targets) {
        Character* target = ResolveValidateTarget(id);
        if (target == nullptr)
            continue;
        CreateTargetFx(target->GetCoords());
        SecondaryAttack(*this, character, *target, random, origin);
    }
    ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
}

void Skill_OnHitAttackRadius::ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool replica)
{
    Skill::ReceiveActiveUpdate(character, state, replica);
    const WorldVec3 at = character.GetCoords().GetOrigin();
    // A wave's update also carries active as true, so it must be handled first and return;
    // otherwise each wave would apply the switching cost and play the switching sounds again.
    // Replicas skip the hit sound but still show the effect.
    if (state.transition) {
        if (!replica)
            PlayHitSound(at);
        const unsigned level = GetCurrentLevel();
        CreateVisualEffect(character.GetCoords(), GetSkillProfile()->GetSkillModifierData(level).targetRadius,
                           static_cast<int>(GetSkillProfile()->GetRadiusTime(level)));
        return;
    }
    if (!replica) {
        ApplyCost(state.active);
        PlayActivatedSounds(at, state.active);
    }
    ApplyActivatedVisualEffects(character, state.active);
}

// The time is passed on as given, which from ReceiveActiveUpdate is the time per unit of radius: a
// radius of 6 at 200 ms hands 6 and 200 to the magic object.
void Skill_OnHitAttackRadius::CreateVisualEffect(const WorldCoords& coords, float radius, int time)
{
    const SkillProfile& profile = *GetSkillProfile();
    ObjectManager* objects = ObjectManager::Get();
    if (!profile.GetRadiusMagicName().empty() && objects != nullptr) {
        if (RadiusMagic* magic = objects->CreateObjectFromFile<RadiusMagic>(profile.GetRadiusMagicName());
            magic != nullptr) {
            magic->SetEffect(radius, static_cast<float>(time));
            magic->SetPhysicsType(PhysicsTypeNone);
            // Raises a copy by one unit, so the effect pack below still appears at the original
            // coordinates.
            WorldCoords raised = coords;
            WorldVec3 up = raised.GetOrigin();
            up.TranslateInRegion(Vec3(0.0f, 1.0f, 0.0f));
            raised.SetOrigin(up);
            if (World* world = World::GetCurrent(); world != nullptr)
                world->AddEntity(magic, raised, false);
        }
    }
    if (!profile.GetRadiusEffectName().empty())
        GetManager()->CreateFxPak(profile.GetRadiusEffectName(), coords);
}

// Unlike the burst stance, this one grants its attributes and their penalties together for as long
// as it is active, whether or not a wave is running.
void Skill_OnHitAttackRadius::CollectPassiveCharAttributes(CharAttributeAccumulator& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetCharAttributes(out, GetCurrentLevel());
    GetSkillProfile()->GetCharAttributesPenalty(out, GetCurrentLevel());
    AddModifierCharAttributes(out, true, true);
}

void Skill_OnHitAttackRadius::CollectPassiveSkillAttributes(SkillAttributeAccumulator& out)
{
    if (GetActiveState().active)
        GetSkillProfile()->GetSkillAttributes(out, GetCurrentLevel());
}

void Skill_OnHitAttackRadius::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetRetaliationAttributes(out, GetCurrentLevel());
    AddModifierRetaliationAttributes(out);
}

void Skill_OnHitAttackRadius::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetDefenseAttributes(out, GetCurrentLevel());
    AddModifierDefenseAttributes(out);
}

void Skill_OnHitAttackRadius::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                               RacialBonus_Defense& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetRacialBonusDefense(races, out, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, out);
}

} // namespace GAME
