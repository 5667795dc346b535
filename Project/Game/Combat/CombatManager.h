#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Characters/CharacterTypes.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Rules/DesignerEquation.h"

namespace GAME {

class Character;
class CharacterBio;
class CombatAttributeAccumulator;
class CombatFilter;
class LoadTable;
class ParametersCombat;
class RandomUniform;
class CombatSkillHooks;
class EquipManager;
class WeaponArmor_Shield;
struct Bonus;
struct EquipManagerContainer;
struct PlayStatsDamageType;
enum EquipLocations : int32_t;

// The shield a defender holds, as its character reports it: the numbers a
// block needs and the item that sounds it. No item when the left hand holds
// no shield.
struct CombatShield
{
    const WeaponArmor_Shield* item = nullptr;
    float blockChance = 0.0f;
    float defense = 0.0f;
    float absorption = 0.0f;
    int recoveryTime = 0;
};

// Everything a character needs to be hit: the hit-region table, the
// designer's combat formulas with their to-hit thresholds (one record per kind
// of character), damage over time, the skills' combat filters, the combat
// state and the shield's recovery. The formulas read their inputs from this
// object's designer variables, which every calculation writes first.
class CombatManager : public EquationInterface<float>
{
public:
    // The formulas of the combat-manager record, in record order.
    enum Formula : int
    {
        FormulaPhysicalDamage,
        FormulaPierceDamage,
        FormulaElementalDamage,
        FormulaElementalDurationDamage,
        FormulaPhysicalDefenseGreater,
        FormulaPhysicalDefenseLessOrEqual,
        FormulaOffensiveAbility,
        FormulaDefensiveAbility,
        FormulaProbabilityToHit,
        FormulaMeleeBlock,
        FormulaProjectileBlock,
        FormulaShieldReductionGreater,
        FormulaShieldReductionLessOrEqual,
        FormulaNormalPTH,
        kFormulaCount
    };
    // The record key of each formula.
    static const char* const kFormulaKeys[kFormulaCount];
    static constexpr int kThresholdCount = 6;
    static constexpr int kCombatTimeout = 8000;
    static constexpr float kToHitCeiling = 99.0f;

    CombatManager();
    ~CombatManager() override;

    CombatManager(const CombatManager&) = delete;
    CombatManager& operator=(const CombatManager&) = delete;

    bool GetDesignerVariable(const char* name, float& value) override;

    // The equipment is the character's own; the combat manager only reads
    // and forwards to it.
    void AssignParent(Character* character, EquipManager& equipment);
    Character* GetParent() const { return parent; }
    Character* GetCharacter() const { return parent; }
    // The hand and foot damage of the character's own record.
    void Load(const LoadTable& table);
    // The combat-manager record; a missing one leaves an empty table.
    void LoadRecord(const std::string& recordName);
    const std::string& GetRecordName() const { return record; }

    // Game milliseconds of the character's update.
    void Update(int elapsedMs, CharacterBio& bio);
    // Damage over time ends and the character leaves combat.
    void ImDying();
    void ImDead() {}

    // ---- Equipment (defined with the character, which knows the items) ----
    EquipManager& GetEquipManager() { return *equip; }
    const EquipManager& GetEquipManager() const { return *equip; }
    const std::vector<EquipManagerContainer>& GetAttachedItems() const;
    void AttachItemAction(unsigned itemId, EquipLocations location);
    void DetachItemAction(unsigned itemId);
    EquipManager_HandState GetHandState() const;
    unsigned GetRightHandWeapon() const;
    unsigned GetLeftHandWeapon() const;
    unsigned GetEquipmentArmorId() const;
    // The object id of the character that hit last; 0 for none.
    uint32_t GetAttackerId() const { return attackerId; }
    void SetAttacker(uint32_t id) { attackerId = id; }
    void SetAttackerId(uint32_t id) { attackerId = id; }
    int GetCombatState() const { return combatState; }
    int GetCombatTimeRemaining() const { return combatTimeRemaining; }
    uint32_t GetLastAttackTime() const { return lastAttackTime; }
    int GetShieldRecoveryRemaining() const { return shieldRecoveryRemaining; }

    DurationDamageManager& GetDurationDamageManager() { return durationDamage; }
    DurationDamageManager& GetDurationDamageMgr() { return durationDamage; }
    const DurationDamageManager& GetDurationDamageMgr() const { return durationDamage; }

    // Resolves one attack against the character; true when it landed
    // (neither a miss nor stopped by invulnerability).
    bool TakeAttack(ParametersCombat& params, CombatSkillHooks& skills, CharacterBio& bio);

    // ---- Combat filters (owned by the skills that add them) ----
    void AddCombatFilter(CombatFilter* filter);
    void RemoveCombatFilter(CombatFilter* filter);
    const std::vector<CombatFilter*>& GetCombatFilters() const { return filters; }

    // ---- Damage ----
    // The only way combat removes life. False when the racial pool or a
    // filter absorbed all of it.
    bool ApplyDamage(float amount, const PlayStatsDamageType& damageType, CombatAttributeType type);
    void ApplyLifeLeech(float percent) { lifeLeechPercent += percent; }
    float GetLifeLeechPercent() const { return lifeLeechPercent; }
    // The racial defense of the attack being resolved.
    void SetRacialDefense(float percent, float absolute)
    {
        racialDefensePercent = percent;
        racialDefenseAbsolute = absolute;
    }
    float GetRacialDefenseAbsolute() const { return racialDefenseAbsolute; }
    // Hands the bonus to the character of that id, when it still exists.
    void GiveBonus(const Bonus& bonus, unsigned characterId);
    // A hand blow between the record's minimum and maximum, drawn with the
    // accumulator's own generator.
    void GetHandHitDamage(CombatAttributeAccumulator& accumulator);
    void GetHandHitDamage(float& min, float& max) const
    {
        min = handHitDamageMin;
        max = handHitDamageMax;
    }
    void GetFootHitDamage(float& min, float& max) const
    {
        min = footHitDamageMin;
        max = footHitDamageMax;
    }

    // ---- Speeds and contributions of the timed fixed values ----
    float GetRunSpeed(float value) const;
    float GetAttackSpeed(float value) const;
    // Slowed by the attack-speed reduction.
    float ContributeSpellCastSpeed(float value) const;
    void ForceSpeedUpdate();
    float ContributeOffensiveReduction() const;
    float ContributeDefensiveReduction() const;
    float ContributeFumbleDamage() const;
    float ContributeProjectileFumbleDamage() const;
    float ContributeTotalDamageReductionPercent() const;
    float ContributeTotalDamageReductionAbsolute() const;
    float ContributeTotalResistanceReductionPercent() const;
    float ContributeTotalResistanceReductionAbsolute() const;
    float ContributeOffensiveAbility(float value) const;
    float ContributeDefensiveAbility(float value) const;
    bool IsPoisoned() const;

    // ---- Designer calculations ----
    float DesignerCalculatePhysicalDamage(float value) const;
    float DesignerCalculatePierceDamage(float value) const;
    float DesignerCalculateElementalDamage(float value) const;
    float DesignerCalculateElementalDurationDamage(float value) const;
    float DesignerCalculatePhysicalDamageDefense(float damage, float protection, float protectionAbsorption,
                                                 float bonus) const;
    float DesignerCalculateOffensiveAbility(float bonus) const;
    float DesignerCalculateDefensiveAbility(float bonus) const;
    float DesignerCalculateProbabilityToHit(float offensiveAbility, float defensiveAbility) const;
    bool DesignerCalculateMeleeBlockChance(float blockChance, float blockModifier, float pth, RandomUniform& rng) const;
    bool DesignerCalculateProjectileBlockChance(float blockChance, float blockModifier, float pth,
                                                RandomUniform& rng) const;
    float DesignerCalculateShieldBlockDamageReduction(float damage, float shieldDefense, float shieldAbsorption) const;

    // ---- The record's tables ----
    float GetRegionChance(CombatAttributeRegion region) const;
    const std::vector<std::pair<CombatAttributeRegion, uint32_t>>& GetRegionTable() const { return regions; }
    uint32_t GetRegionChanceTotal() const { return regionChanceTotal; }
    bool HasFormula(Formula formula) const { return formulas[formula] != nullptr; }
    float GetThreshold(int index) const { return thresholds[static_cast<std::size_t>(index)].first; }
    float GetDamageModifier(int index) const { return thresholds[static_cast<std::size_t>(index)].second; }

    std::size_t CalculateAllocatedMemory() const;

protected:
    friend class CombatManagerTestPeer;

    // The damage multiplier of a probability attack at the draw r in [0, 1);
    // 0 is a miss, above 1 a critical strike.
    float CalculateDamageModifier(float pth, float r) const;
    CombatAttributeRegion PickRegion(RandomUniform& rng) const;
    bool CanIDodgeAttack(RandomUniform& rng) const;
    bool CanIDeflectProjectile(RandomUniform& rng) const;
    // The defender's strike-back after a probability attack.
    void Retaliation(ParametersCombat& incoming, CombatSkillHooks& skills);
    // Sends the reflected share of an attack back to its attacker.
    void ReflectCombatDamage(ParametersCombat& reflected, unsigned attackerId);

private:
    struct DesignerVariables
    {
        float physicalDamage = 0.0f;
        float pierceDamage = 0.0f;
        float elementalDamage = 0.0f;
        float sumProtection = 0.0f;
        float sumAbsorption = 0.0f;
        float bonus = 0.0f;
        float offensiveAbility = 0.0f;
        float offensiveAbilityModifier = 0.0f;
        float defensiveAbility = 0.0f;
        float defensiveAbilityModifier = 0.0f;
        float probabilityToHit = 0.0f;
        float blockChance = 0.0f;
        float blockChanceModifier = 0.0f;
        float shieldDefense = 0.0f;
        float shieldAbsorption = 0.0f;
        float damage = 0.0f;
    };

    // The formula's value, or the fallback when the record gave none.
    float Evaluate(Formula formula, float fallback) const;
    float TotalAttribute(int type) const;
    float Fixed(CombatAttributeType type) const;
    bool BlockChance(Formula formula, float blockChance, float blockModifier, float pth, RandomUniform& rng) const;
    bool RollChance(float chance, RandomUniform& rng) const;
    void ClearFormulas();

    Character* parent = nullptr;
    std::string record;
    DurationDamageManager durationDamage;
    EquipManager* equip = nullptr;
    float handHitDamageMin = 0.0f;
    float handHitDamageMax = 0.0f;
    float footHitDamageMin = 0.0f;
    float footHitDamageMax = 0.0f;
    int combatState = 0;
    int combatTimeout = kCombatTimeout;
    int combatTimeRemaining = 0;
    uint32_t lastAttackTime = 0;
    uint32_t attackerId = 0;
    float lifeLeechPercent = 0.0f;
    std::vector<std::pair<CombatAttributeRegion, uint32_t>> regions;
    uint32_t regionChanceTotal = 0;
    // Written by each calculation before its formula reads them.
    mutable DesignerVariables variables;
    std::array<std::unique_ptr<DesignerEquation<float>>, kFormulaCount> formulas;
    float toHitCeiling = kToHitCeiling;
    // {pthThresholdN, pthDamageModifierN}, N = 1..6.
    std::array<std::pair<float, float>, kThresholdCount> thresholds{};
    std::vector<CombatFilter*> filters;
    float racialDefensePercent = 0.0f;
    float racialDefenseAbsolute = 0.0f;
    int shieldRecoveryRemaining = 0;
};

} // namespace GAME
