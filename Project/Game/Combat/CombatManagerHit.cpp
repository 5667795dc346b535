// The resolution of one attack against the combat manager's character, with
// the strike-back and the reflection that nest inside it.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Attributes/Character/CharAttributeType.h"
#include "Game/Attributes/RacialBonus.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatFilter.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Combat/CombatSkillHooks.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"

namespace GAME {

namespace {

// Id 0, an absent object manager and an id that finds no character all give null, which callers
// treat as an attacker that is gone.
Character* FindCharacter(uint32_t id)
{
    ObjectManager* objects = ObjectManager::Get();
    return id != 0 && objects != nullptr ? objects->GetObject<Character>(id) : nullptr;
}

bool DisplayDamage()
{
    const Options* options = gEngine != nullptr ? gEngine->GetOptions() : nullptr;
    return options != nullptr && options->GetBool(Options::displayDamage);
}

// The critical-hit text over the defender when the main player is involved.
void ShowCriticalText(const Character& defender, const Character* attacker, float physical, float modifier)
{
    if (gGameEngine == nullptr || !DisplayDamage())
        return;
    // The main player by its id: object ids are never reused.
    const uint32_t mainPlayerId = gGameEngine->GetPlayerId();
    // The defender is tested first, so a main player who hits himself gets the on-player style.
    // The key stays null when he is on neither side, and then no text is sent.
    const char* styleKey = nullptr;
    if (mainPlayerId != 0 && defender.GetObjectId() == mainPlayerId)
        styleKey = "CriticalHitOnPlayerStyle";
    else if (mainPlayerId != 0 && attacker != nullptr && attacker->GetObjectId() == mainPlayerId)
        styleKey = "CriticalHitOnMonsterStyle";
    if (styleKey == nullptr)
        return;
    GameEvent_FloatingText text;
    text.objectId = defender.GetObjectId();
    text.position = defender.GetCoords().GetOrigin();
    text.textStyle = gGameEngine->GetDatabase().GetValue(styleKey, "");
    // Without a localization manager or a formatted string the event still goes out, with the text
    // it was constructed with.
    if (LocalizationManager* localization = LocalizationManager::Instance())
        if (const char16_t* formatted = localization->Localize("CriticalHitFormat", physical, modifier))
            text.text = formatted;
    EventManager::Get()->Send(&text, kFloatingTextEventId);
}

} // namespace

// Returns true only when the attack went through to the damage step; a miss, an invulnerable
// defender or a dead one gives false. The steps after the damage, from mana absorption to the
// strike-back, run for misses and shielded attacks too. Retaliation and ReflectCombatDamage send
// their damage with the Retaliation style, which skips both here, so neither can set off another.
bool CombatManager::TakeAttack(ParametersCombat& params, CombatSkillHooks& skills, CharacterBio& /*bio*/)
{
    lastAttackTime = static_cast<uint32_t>(GetGameTime());
    if (parent == nullptr || !parent->IsAlive())
        return false;
    Character& defender = *parent;

    defender.ResetAbsEffects();
    const float lifeBefore = defender.GetCurrentLife();
    // Cleared for each attack, so that a percent left by an earlier one is not paid out at the end
    // of this one.
    lifeLeechPercent = 0.0f;
    RandomUniform resolution;
    // The dodge, fumble, hit and block steps share this one generator, so an added, removed or
    // reordered draw changes the outcome of those after it. Retaliation seeds its own generator
    // from value 3.
    resolution.Seed(params.randoms.GetValue(2));
    // A reflection sends back the damage exactly as the attacker processed
    // it: before any defense and before the critical multiplier. Whether one
    // applies is known only once the defender's defense has joined, so the
    // attack is marked now and copied then.
    CombatAttributeAccumulator& accumulator = params.accumulator;
    CombatAttributeAccumulator::Arrival arrival = accumulator.MarkArrival();
    // The region is drawn from the accumulator's own generator and takes nothing from the
    // resolution draws.
    const CombatAttributeRegion region = PickRegion(accumulator.GetRandomGen());
    accumulator.SetRegion(region);
    combatState = 1;
    combatTimeRemaining = combatTimeout;
    durationDamage.SetAttacker(params.attackerId);
    // Must come before any damage is executed: it can drop a running Sleep, and would otherwise
    // also drop the Sleep this very attack adds.
    durationDamage.BeginNewAttack(params.style);
    attackerId = params.attackerId;

    Character* attacker = FindCharacter(params.attackerId);
    RacialBonus_Defense racial;
    if (attacker != nullptr)
        defender.ContributeRacialBonusDefense(attacker->GetRace(), &racial);
    racialDefensePercent = racial.percent;
    racialDefenseAbsolute = racial.absolute;

    float pth = 0.0f;
    float modifier = 1.0f;
    // A modifier of 0 is a miss and one above 1 a critical hit. Styles without a case keep 1, so
    // they can neither miss nor be critical here.
    switch (params.style) {
    case ParametersCombatStyle_Probability: {
        const bool dodged = CanIDodgeAttack(resolution);
        if (dodged)
            modifier = 0.0f;
        bool fumbled = false;
        if (params.fumbleChance > 0.0f) {
            // Drawn after a dodge too, so the draws stay in step.
            const float roll = resolution.FGenerate(0.0f, 100.0f);
            // The chance is on a scale of 0 to 100: with 25, a roll of 24.9 fumbles and a roll of
            // 25 does not.
            if (roll < params.fumbleChance) {
                modifier = 0.0f;
                fumbled = true;
            }
        }
        if (!dodged && !fumbled) {
            const float defensiveAbility = DesignerCalculateDefensiveAbility(0.0f);
            pth = DesignerCalculateProbabilityToHit(params.offensiveAbility, defensiveAbility);
            const float r = resolution.FGenerate(0.0f, 1.0f);
            modifier = CalculateDamageModifier(pth, r);
        }
        break;
    }
    // A projectile makes no hit roll, so pth is still 0 when it reaches the block chance below.
    case ParametersCombatStyle_Projectile:
        if (CanIDeflectProjectile(resolution))
            modifier = 0.0f;
        break;
    default:
        break;
    }

    bool invulnerable = false;
    // Asked only of an attack that would land, so that a dodged one still counts as a miss. One
    // filter that protects against the attacker's races is enough; with no attacker the race list
    // is empty.
    if (modifier > 0.0f) {
        static const std::vector<std::string> kNoRaces;
        const std::vector<std::string>& races = attacker != nullptr ? attacker->GetRace() : kNoRaces;
        for (const CombatFilter* filter : filters)
            if (filter->ProvidesInvulnerability(races)) {
                invulnerable = true;
                break;
            }
    }

    // The defense joins whatever the outcome so far, because the reflect percent is read from it.
    defender.GetAllDefenseAttributes(accumulator);
    const float reflectPercent = accumulator.GetTotalDefenseType(CombatAttributeType_Reflect);
    std::optional<ParametersCombat> reflection;
    if (reflectPercent > 0.0f && params.style != ParametersCombatStyle_Retaliation) {
        // Copied here because the steps below change the accumulator and finally clear it;
        // RestoreArrival then puts back the damage marked on arrival.
        reflection.emplace(params);
        reflection->accumulator.RestoreArrival(std::move(arrival));
    }

    bool result = false;
    if (invulnerable) {
        // The skill's shield takes the whole attack.
    } else if (modifier == 0.0f) {
        defender.CountAttackMissed(attacker);
    } else {
        // The modifier is applied before the defense, so the total kept for the critical text is
        // the physical damage before any reduction.
        const float physicalTotal = accumulator.ProcessBluntDamageModifier(modifier);
        accumulator.ProcessDefense(defender, 0.0f, Fixed(CombatAttributeType_DefensiveReduction),
                                   Fixed(CombatAttributeType_TotalResistanceReductionPercent),
                                   Fixed(CombatAttributeType_TotalResistanceReductionAbsolute));

        // A shield still recovering from an earlier block cannot block again, and the other styles
        // never meet it.
        if (shieldRecoveryRemaining <= 0 &&
            (params.style == ParametersCombatStyle_Probability || params.style == ParametersCombatStyle_Projectile)) {
            const CombatShield shield = defender.GetCombatShield();
            if (shield.item != nullptr) {
                const float blockChance = shield.blockChance;
                const float blockModifier = accumulator.GetTotalDefenseType(CombatAttributeType_BlockModifier);
                const bool blocked =
                    params.style == ParametersCombatStyle_Probability
                        ? DesignerCalculateMeleeBlockChance(blockChance, blockModifier, pth, resolution)
                        : DesignerCalculateProjectileBlockChance(blockChance, blockModifier, pth, resolution);
                if (blocked) {
                    accumulator.DamageReductionByShield(defender, shield.defense, shield.absorption);
                    defender.PlayShieldBlockSound(shield);
                    const float recovery = static_cast<float>(shield.recoveryTime);
                    const float reduction =
                        defender.GetTotalCharAttribute(CharAttributeType_DefensiveBlockRecoveryReduction);
                    // The reduction is a percent of the recovery time: 1000 with a reduction of 25
                    // leaves 750. At 100 or more nothing is left, and the shield can block the
                    // next attack at once.
                    shieldRecoveryRemaining = static_cast<int>(recovery - recovery * reduction * 0.01f);
                }
            }
        }
        if (racialDefensePercent > 0.0f)
            accumulator.ReduceDamage(racialDefensePercent);
        accumulator.ExecuteDefense();

        float absolute = 0.0f;
        float overTime = 0.0f;
        // Read after ExecuteDefense, so the ragdoll force follows the reduced damage.
        accumulator.GetTotalDamage(absolute, overTime);
        // A character without a life limit takes no strength from a hit.
        const float lifeLimit = defender.GetLifeLimit();
        // The force is three times the share of the life limit taken: 50 damage against a limit of
        // 300 gives 0.5. It is set before the damage is executed, so that it is in place if the
        // hit kills.
        params.ragdollData.force = lifeLimit > 0.0f ? absolute * 3.0f / lifeLimit : 0.0f;
        defender.SetRagdollData(params.ragdollData, false);

        accumulator.ExecuteDamage(defender);
        // The racial bonus damage is applied on its own: neither the hit modifier nor the
        // accumulator's defense has touched it.
        ApplyDamage(params.racialBonusDamage, PlayStatsDamageType{4, CombatAttributeType_Unknown},
                    CombatAttributeType_Unknown);

        // Has to run before the accumulator is cleared below, since the count is taken from it.
        if (attacker != nullptr)
            attacker->CountDamageDealt(accumulator, params.racialBonusDamage, modifier > 1.0f, defender);

        if (params.style == ParametersCombatStyle_Probability) {
            defender.PlayImpactSound();
            defender.PlayArmorImpactSound();
        }

        if (modifier > 1.0f) {
            if (SoundPak* sound = defender.GetCriticalHitSound())
                sound->Play3D(defender.GetCoords().GetOrigin(), false, true);
            if (physicalTotal > 0.0f)
                ShowCriticalText(defender, attacker, physicalTotal, modifier);
        }
        accumulator.Clear();
        result = true;
    }

    const float energyAbsorption = defender.GetTotalCharAttribute(CharAttributeType_EnergyAbsorptionPercent);
    if (energyAbsorption > 0.0f) {
        // A percent of the mana the attack cost: 20 percent of a cost of 50 gives 10 mana. An
        // attack that cost nothing gives nothing.
        const float mana = energyAbsorption * 0.01f * params.manaCost;
        if (mana > 0.0f)
            defender.AddManaSlow(mana);
    }

    // The strike-back answers the Probability style only, while a reflection may answer every
    // style but Retaliation.
    if (params.style != ParametersCombatStyle_Retaliation) {
        if (params.style == ParametersCombatStyle_Probability)
            Retaliation(params, skills);
        defender.UnderAttack(params.attackerId);
        skills.UnderAttack(params);
        if (reflection) {
            // The damage is filtered first and then scaled to the defender's reflect percent.
            reflection->accumulator.FilterReflectDamage();
            reflection->accumulator.ScaleDamage(reflectPercent);
            ReflectCombatDamage(*reflection, params.attackerId);
        }
    }

    // Looked up again: the attacker may be gone after the strike-back.
    if (lifeLeechPercent > 0.0f && (attacker = FindCharacter(params.attackerId)) != nullptr) {
        // Measured on the defender's life rather than on the damage dealt, so overkill or healing
        // during the attack does not inflate it. A fall from 200 to 150 with a leech of 10 percent
        // gives the attacker 5.
        const float lost = lifeBefore - defender.GetCurrentLife();
        if (lost > 0.0f) {
            const float amount = lifeLeechPercent * 0.01f * lost;
            if (amount > 0.0f) {
                Bonus bonus;
                bonus.lifePoints = amount;
                attacker->TakeBonus(bonus, false, static_cast<PlayStatsLifeType>(0));
            }
        }
    }

    // Merges what this attack added to the lasting damage. Every path past BeginNewAttack has to
    // get here, or the additions would stay pending and be summed with those of the next attack.
    durationDamage.EndAttack();
    defender.DisarmAbsEffects();
    return result;
}

// Builds a separate attack out of the defender's equipment, other sources, game balance and
// skills, and sends it at the attacker. The parent must be set, which TakeAttack has checked.
// Nothing is sent when no retaliation damage results or the attacker is gone.
void CombatManager::Retaliation(ParametersCombat& incoming, CombatSkillHooks& skills)
{
    Character& defender = *parent;
    RandomUniform generator;
    generator.Seed(incoming.randoms.GetValue(3));
    ParametersCombat strike(generator);
    CombatAttributeAccumulator& accumulator = strike.accumulator;
    defender.GetEquipRetaliationAttributes(accumulator);
    defender.ContributeMiscRetaliationAttributes(accumulator);
    defender.ContributeGameBalanceRetaliationAttributes(accumulator);
    skills.GetRetaliationAttributes(accumulator);
    accumulator.ProcessDamage(defender, 0.0f, 0.0f, 0.0f, 0.0f);
    if (accumulator.IsEmpty())
        return;
    strike.style = ParametersCombatStyle_Retaliation;
    strike.attackerId = defender.GetObjectId();
    strike.offensiveAbility = DesignerCalculateOffensiveAbility(0.0f);
    Character* target = FindCharacter(incoming.attackerId);
    if (target == nullptr)
        return;
    float absolute = 0.0f;
    float overTime = 0.0f;
    // Totalled before the strike is sent, because resolving it may change or clear the
    // accumulator.
    accumulator.GetTotalDamage(absolute, overTime);
    defender.AttackTarget(*target, strike, false, 0);
    defender.CountStrikeBackDealt(absolute, 2);
}

// Turns the copy of the incoming attack round: the defender becomes its attacker. The original
// attacker comes as a separate id because the one in the parameters is overwritten before the
// lookup. The copy is used up by the call.
void CombatManager::ReflectCombatDamage(ParametersCombat& reflected, unsigned reflectedAttackerId)
{
    Character& defender = *parent;
    if (reflected.accumulator.IsEmpty())
        return;
    reflected.style = ParametersCombatStyle_Retaliation;
    reflected.attackerId = defender.GetObjectId();
    Character* target = FindCharacter(reflectedAttackerId);
    if (target == nullptr)
        return;
    float absolute = 0.0f;
    float overTime = 0.0f;
    reflected.accumulator.GetTotalDamage(absolute, overTime);
    defender.AttackTarget(*target, reflected, false, 0);
    defender.CountStrikeBackDealt(absolute, 3);
}

} // namespace GAME
