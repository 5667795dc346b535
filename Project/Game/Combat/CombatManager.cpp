/*
 * Holds the combat numbers of one character and turns them into hit chances, damage and lost life.
 * A record supplies region weights, formula texts and to-hit thresholds; a calculation stores its
 * inputs in the shared designer variables, then runs its formula, which asks for them by name
 * through GetDesignerVariable. Those variables are mutable scratch space, so even const
 * calculations overwrite one another's inputs and must not run concurrently on one object. Timed
 * effects come from the duration damage manager and scale speeds and abilities. Final damage
 * passes the racial pool and the filters before life is taken.
 */
#include "Game/Combat/CombatManager.h"

#include <algorithm>
#include <string_view>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Attributes/Character/CharAttributeType.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttributeDamage.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatFilter.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

// Position is the link: LoadRecord parses the text under key i into formula slot i, so this order
// must match the Formula enum. An extra key fails to compile, but a forgotten one leaves a null
// pointer at the end.
const char* const CombatManager::kFormulaKeys[kFormulaCount] = {
    "physicalDamageEquation",
    "pierceDamageEquation",
    "elementalDamageEquation",
    "elementalDurationDamageEquation",
    "physicalDamageDefenseEquationDGP",
    // The shipped records spell the key so.
    "physcialDamageDefenseEquationDLEP",
    "offensiveAbilityEquation",
    "defensiveAbilityEquation",
    "probabilityToHitEquation",
    "meleeBlockEquation",
    "projectileBlockEquation",
    "shieldDamageReductionEquationDGB",
    "shieldDamageReductionEquationDLEB",
    "normalPTHEquation",
};

namespace {

struct RegionKey
{
    CombatAttributeRegion region;
    const char* key;
};

// The order here becomes the order of the region table, and so decides which part of the roll in
// PickRegion belongs to which region.
constexpr RegionKey kRegionKeys[] = {
    {FullyProtected, "combatRegionFullyProtectedChance"},
    {Unprotected, "combatRegionUnprotectedChance"},
    {Head, "combatRegionHeadChance"},
    {Torso, "combatRegionTorsoChance"},
    {Arms, "combatRegionArmsChance"},
    {Legs, "combatRegionLegsChance"},
};

} // namespace

CombatManager::CombatManager() = default;

// Frees the parsed formulas through their unique_ptr. The filters are borrowed pointers and are
// not deleted.
CombatManager::~CombatManager() = default;

// Answers a formula's request for a named input. Stored variables return what a calculation last
// wrote, so a formula that names a variable its own calculation does not set gets a value from an
// earlier one. An unknown or null name returns false and leaves value untouched.
bool CombatManager::GetDesignerVariable(const char* name, float& value)
{
    // Every hit evaluates formulas by these names: lengths settle most
    // comparisons before any character is compared.
    struct Entry
    {
        std::string_view name;
        // A pointer to member, so one static table serves all managers; it is applied to this
        // object's variables at the lookup.
        float DesignerVariables::*member;
    };
    static constexpr Entry kVariables[] = {
        {"physicalDamageDV", &DesignerVariables::physicalDamage},
        {"pierceDamageDV", &DesignerVariables::pierceDamage},
        {"elementalDamageDV", &DesignerVariables::elementalDamage},
        {"sumProtectionDV", &DesignerVariables::sumProtection},
        {"sumAbsorptionDV", &DesignerVariables::sumAbsorption},
        {"bonusDV", &DesignerVariables::bonus},
        {"offensiveAbilityDV", &DesignerVariables::offensiveAbility},
        {"offensiveAbilityModifierDV", &DesignerVariables::offensiveAbilityModifier},
        {"defensiveAbilityDV", &DesignerVariables::defensiveAbility},
        {"defensiveAbilityModifierDV", &DesignerVariables::defensiveAbilityModifier},
        {"probabilityToHitDV", &DesignerVariables::probabilityToHit},
        {"blockChanceDV", &DesignerVariables::blockChance},
        {"blockChanceModifierDV", &DesignerVariables::blockChanceModifier},
        {"damageDV", &DesignerVariables::damage},
        {"shieldDefenseDV", &DesignerVariables::shieldDefense},
        {"shieldAbsorptionDV", &DesignerVariables::shieldAbsorption},
    };
    // A string_view must not be built from a null pointer.
    if (name == nullptr)
        return false;
    const std::string_view key(name);
    for (const Entry& entry : kVariables)
        if (key == entry.name) {
            value = variables.*entry.member;
            return true;
        }
    // Read from the character at the call.
    if (key == "strengthDV") {
        value = TotalAttribute(CharAttributeType_Strength);
        return true;
    }
    if (key == "dexterityDV") {
        value = TotalAttribute(CharAttributeType_Dexterity);
        return true;
    }
    if (key == "intelligenceDV") {
        value = TotalAttribute(CharAttributeType_Intelligence);
        return true;
    }
    if (key == "characterLevelDV") {
        value = parent != nullptr ? static_cast<float>(parent->GetCharLevel()) : 0.0f;
        return true;
    }
    return false;
}

// Must run before GetEquipManager, which dereferences the pointer set here. Character and
// equipment are borrowed and have to outlive their use by this object.
void CombatManager::AssignParent(Character* character, EquipManager& equipment)
{
    parent = character;
    durationDamage.AssignParents(character, this);
    equip = &equipment;
}

void CombatManager::Load(const LoadTable& table)
{
    handHitDamageMin = table.GetFloat("handHitDamageMin", 0.0f);
    handHitDamageMax = table.GetFloat("handHitDamageMax", 0.0f);
    footHitDamageMin = table.GetFloat("footHitDamageMin", 0.0f);
    footHitDamageMax = table.GetFloat("footHitDamageMax", 0.0f);
}

void CombatManager::ClearFormulas()
{
    for (auto& formula : formulas)
        formula.reset();
}

// Replaces everything taken from the previous record. The old state is cleared first, so a record
// that cannot be loaded does not leave the former formulas or thresholds in force.
void CombatManager::LoadRecord(const std::string& recordName)
{
    record = recordName;
    regions.clear();
    regionChanceTotal = 0;
    thresholds = {};
    ClearFormulas();

    ObjectManager* objects = ObjectManager::Get();
    const LoadTable* table =
        objects != nullptr && !recordName.empty() ? objects->LoadTableFile(recordName) : nullptr;
    // Runs without a table too: the six regions are then listed with chance 0, and the total stays
    // 0.
    for (const RegionKey& entry : kRegionKeys) {
        const uint32_t chance = table != nullptr ? static_cast<uint32_t>(table->GetInt(entry.key, 0)) : 0;
        regions.emplace_back(entry.region, chance);
        regionChanceTotal += chance;
    }
    if (table == nullptr)
        return;
    for (int i = 0; i < kFormulaCount; ++i) {
        const std::string text = table->GetValue(kFormulaKeys[i], "");
        // A formula the record leaves out is no error: its slot stays null and Evaluate returns
        // the caller's fallback.
        if (text.empty())
            continue;
        auto formula = std::make_unique<DesignerEquation_Algebra>();
        // Passing this makes the manager the source of the formula's variables. A text that fails
        // to parse is logged and leaves the slot null, just as a missing one does.
        if (formula->ParseEquation(text.c_str(), this))
            formulas[static_cast<std::size_t>(i)] = std::move(formula);
        else if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "-=- Combat Manager Equation load failure : %s", kFormulaKeys[i]);
    }
    for (int i = 0; i < kThresholdCount; ++i) {
        // Record keys count from 1 and slots from 0: pthThreshold1 goes to slot 0, pthThreshold6
        // to slot 5.
        const std::string n = std::to_string(i + 1);
        thresholds[static_cast<std::size_t>(i)].first = table->GetFloat("pthThreshold" + n, 0.0f);
        thresholds[static_cast<std::size_t>(i)].second = table->GetFloat("pthDamageModifier" + n, 0.0f);
    }
}

void CombatManager::Update(int elapsedMs, CharacterBio& /*bio*/)
{
    combatTimeRemaining -= elapsedMs;
    if (combatTimeRemaining <= 0)
        combatState = 0;
    // The countdown stops once it is no longer positive, but its last step can overshoot: 10 ms
    // left minus a 16 ms update gives -6. Readers should test for above 0, not for equality with
    // 0.
    if (shieldRecoveryRemaining > 0)
        shieldRecoveryRemaining -= elapsedMs;
    durationDamage.Update(elapsedMs);
}

// Leaves combat at once instead of waiting for the timeout in Update.
void CombatManager::ImDying()
{
    durationDamage.ImDead();
    combatState = 0;
    combatTimeRemaining = 0;
}

// ---- Filters and damage ----

void CombatManager::AddCombatFilter(CombatFilter* filter)
{
    // A filter added twice is kept once; otherwise it would change the same damage twice.
    if (std::find(filters.begin(), filters.end(), filter) == filters.end())
        filters.push_back(filter);
}

// Keeps the order of the remaining filters and does nothing for one that is not installed. A skill
// must call this before its filter is destroyed, since ApplyDamage calls through the stored
// pointers.
void CombatManager::RemoveCombatFilter(CombatFilter* filter)
{
    filters.erase(std::remove(filters.begin(), filters.end(), filter), filters.end());
}

bool CombatManager::ApplyDamage(float amount, const PlayStatsDamageType& damageType, CombatAttributeType type)
{
    // Nothing to apply counts as not absorbed, so the result is true and neither pool nor filters
    // are touched.
    if (amount <= 0.0f)
        return true;
    // Comes before the absorption, so the effect fires even when no life is lost in the end.
    if (parent != nullptr)
        parent->FireAbsEffect(type);
    // The absolute racial defense is a pool over the whole attack.
    if (racialDefenseAbsolute > 0.0f) {
        // With a pool of 30, a first call of 50 passes 20 on and empties the pool, and the next
        // call passes in full. With a pool of 80, the same call is absorbed whole and 50 is taken
        // off, leaving 30.
        const float absorbed = std::min(racialDefenseAbsolute, amount);
        racialDefenseAbsolute -= absorbed;
        amount -= absorbed;
        if (amount <= 0.0f)
            return false;
    }
    // Filters act in the order they were added, each on what the one before left. When one brings
    // the damage to 0 or below, the later ones are not asked.
    for (CombatFilter* filter : filters) {
        amount = filter->ModifyDamage(amount, type);
        if (amount <= 0.0f)
            return false;
    }
    if (parent == nullptr)
        return true;
    parent->SubtractLife(amount, damageType, false);
    // Registers the amount left after pool and filters, credited to the current attackerId, which
    // must therefore be set before the damage is applied.
    if (gGameEngine != nullptr)
        gGameEngine->RegisterDamage(parent->GetObjectId(), attackerId, amount);
    return true;
}

// Looks the character up by id at the moment of the call, so a character that is gone simply
// receives nothing.
void CombatManager::GiveBonus(const Bonus& bonus, unsigned characterId)
{
    ObjectManager* objects = ObjectManager::Get();
    Character* character = objects != nullptr ? objects->GetObject<Character>(characterId) : nullptr;
    if (character != nullptr)
        character->TakeBonus(bonus, false, static_cast<PlayStatsLifeType>(0));
}

void CombatManager::GetHandHitDamage(CombatAttributeAccumulator& accumulator)
{
    // The draw happens even when the record gives no hand damage; only a positive result is added
    // to the accumulator.
    const float damage = accumulator.GetRandomGen().FGenerate(handHitDamageMin, handHitDamageMax);
    if (damage > 0.0f)
        accumulator.AddDamage(new CombatAttributeDamage_BasePhysical(CombatAttributeType_Physical, damage, 0.0f, true));
}

// ---- Speeds and contributions ----

float CombatManager::Fixed(CombatAttributeType type) const
{
    return durationDamage.GetFixedDamage(type);
}

float CombatManager::GetRunSpeed(float value) const
{
    // The timed value is a percent: 25 turns a speed of 4 into (1 - 0.25) * 4 = 3.
    return (1.0f - Fixed(CombatAttributeType_RunSpeed) * 0.01f) * value;
}

float CombatManager::GetAttackSpeed(float value) const
{
    return (1.0f - Fixed(CombatAttributeType_AttackSpeed) * 0.01f) * value;
}

float CombatManager::ContributeSpellCastSpeed(float value) const
{
    return (1.0f - Fixed(CombatAttributeType_AttackSpeed) * 0.01f) * value;
}

void CombatManager::ForceSpeedUpdate()
{
    if (parent != nullptr)
        parent->ForceSpeedUpdate();
}

// This group returns the timed values as they are, without scaling; applying them is up to the
// caller.
float CombatManager::ContributeOffensiveReduction() const { return Fixed(CombatAttributeType_OffensiveReduction); }
float CombatManager::ContributeDefensiveReduction() const { return Fixed(CombatAttributeType_DefensiveReduction); }
float CombatManager::ContributeFumbleDamage() const { return Fixed(CombatAttributeType_Fumble); }
float CombatManager::ContributeProjectileFumbleDamage() const { return Fixed(CombatAttributeType_ProjectileFumble); }
float CombatManager::ContributeTotalDamageReductionPercent() const
{
    return Fixed(CombatAttributeType_TotalDamageReductionPercent);
}
float CombatManager::ContributeTotalDamageReductionAbsolute() const
{
    return Fixed(CombatAttributeType_TotalDamageReductionAbsolute);
}
float CombatManager::ContributeTotalResistanceReductionPercent() const
{
    return Fixed(CombatAttributeType_TotalResistanceReductionPercent);
}
float CombatManager::ContributeTotalResistanceReductionAbsolute() const
{
    return Fixed(CombatAttributeType_TotalResistanceReductionAbsolute);
}

float CombatManager::ContributeOffensiveAbility(float value) const
{
    // The clamp matters when reductions exceed 100 percent: 120 would turn an ability of 200 into
    // -40, and 0 is returned instead.
    return std::max(0.0f, (1.0f - Fixed(CombatAttributeType_OffensiveAbility) * 0.01f) * value);
}

float CombatManager::ContributeDefensiveAbility(float value) const
{
    return std::max(0.0f, (1.0f - Fixed(CombatAttributeType_DefensiveAbility) * 0.01f) * value);
}

bool CombatManager::IsPoisoned() const
{
    return durationDamage.IsPoisoned();
}

// ---- Designer calculations ----

float CombatManager::Evaluate(Formula formula, float fallback) const
{
    DesignerEquation<float>* equation = formulas[static_cast<std::size_t>(formula)].get();
    return equation != nullptr ? (*equation)() : fallback;
}

// Without a parent the total is 0, so formulas still evaluate.
float CombatManager::TotalAttribute(int type) const
{
    return parent != nullptr ? parent->GetTotalCharAttribute(static_cast<CharAttributeType>(type)) : 0.0f;
}

float CombatManager::DesignerCalculatePhysicalDamage(float value) const
{
    variables.physicalDamage = value;
    return Evaluate(FormulaPhysicalDamage, value);
}

float CombatManager::DesignerCalculatePierceDamage(float value) const
{
    variables.pierceDamage = value;
    return Evaluate(FormulaPierceDamage, value);
}

float CombatManager::DesignerCalculateElementalDamage(float value) const
{
    variables.elementalDamage = value;
    return Evaluate(FormulaElementalDamage, value);
}

float CombatManager::DesignerCalculateElementalDurationDamage(float value) const
{
    // The duration formula shares the elemental variable.
    variables.elementalDamage = value;
    return Evaluate(FormulaElementalDurationDamage, value);
}

// The timed reduction is applied after the formula, to its whole result including the bonus, not
// to the attribute that goes in.
float CombatManager::DesignerCalculateOffensiveAbility(float bonus) const
{
    variables.bonus = bonus;
    variables.offensiveAbility = TotalAttribute(CharAttributeType_OffensiveAbility);
    variables.offensiveAbilityModifier = TotalAttribute(CharAttributeType_OffensiveAbilityModifier);
    return ContributeOffensiveAbility(Evaluate(FormulaOffensiveAbility, 0.0f));
}

float CombatManager::DesignerCalculateDefensiveAbility(float bonus) const
{
    variables.bonus = bonus;
    variables.defensiveAbility = TotalAttribute(CharAttributeType_DefensiveAbility);
    variables.defensiveAbilityModifier = TotalAttribute(CharAttributeType_DefensiveAbilityModifier);
    return ContributeDefensiveAbility(Evaluate(FormulaDefensiveAbility, 0.0f));
}

float CombatManager::DesignerCalculateProbabilityToHit(float offensiveAbility, float defensiveAbility) const
{
    // Overwrites the raw attribute totals that the two ability calculations store in the same
    // variables. Both abilities therefore have to be worked out beforehand and passed in.
    variables.offensiveAbility = offensiveAbility;
    variables.defensiveAbility = defensiveAbility;
    return Evaluate(FormulaProbabilityToHit, 0.0f);
}

float CombatManager::CalculateDamageModifier(float pth, float r) const
{
    if (pth < toHitCeiling) {
        // Scales the draw to the ceiling of 99. With pth 80, r = 0.9 rolls 89.1 and misses, while
        // r = 0.5 rolls 49.5 and lands. From pth 99 upward this test is skipped and the attack
        // cannot miss here.
        const float roll = r * toHitCeiling;
        if (roll > pth)
            return 0.0f;
    }
    // A pth equal to the first threshold still counts as a normal hit. The 0.75 multiplier applies
    // when the record has no formula for it.
    if (pth <= thresholds[0].first) {
        variables.probabilityToHit = pth;
        return Evaluate(FormulaNormalPTH, 0.75f);
    }
    // An uber hit: the highest threshold that b passes picks the modifier.
    const float b = pth * r;
    // Scans from the top, so thresholds must rise with their index. If the second is 105 and the
    // third 110, pth 120 with r = 0.9 gives b = 108 and takes the second modifier. Slot 0 is left
    // out because it is the result when no higher one is passed.
    for (int i = kThresholdCount - 1; i >= 1; --i)
        if (b > thresholds[static_cast<std::size_t>(i)].first)
            return thresholds[static_cast<std::size_t>(i)].second;
    return thresholds[0].second;
}

// Picks by weight: with chances 20 and 30, rolls 1 to 20 take the first region and 21 to 50 the
// second. As rolls start at 1, a region of chance 0 is passed over. The weights need not add up to
// 100.
CombatAttributeRegion CombatManager::PickRegion(RandomUniform& rng) const
{
    const uint32_t roll = static_cast<uint32_t>(rng.IGenerate(1, static_cast<int>(regionChanceTotal)));
    uint32_t sum = 0;
    for (const auto& [region, chance] : regions) {
        sum += chance;
        if (sum >= roll)
            return region;
    }
    return FullyProtected;
}

// Returns the record's weight, which is a percent only if the total is 100; a region not in the
// table gives 0.
float CombatManager::GetRegionChance(CombatAttributeRegion region) const
{
    for (const auto& [entry, chance] : regions)
        if (entry == region)
            return static_cast<float>(chance);
    return 0.0f;
}

bool CombatManager::RollChance(float chance, RandomUniform& rng) const
{
    // Returns before drawing, so a chance of 0 leaves the generator's sequence where it was,
    // unlike BlockChance.
    if (chance <= 0.0f)
        return false;
    return rng.FGenerate(0.0f, 100.0f) < chance;
}

bool CombatManager::CanIDodgeAttack(RandomUniform& rng) const
{
    return RollChance(TotalAttribute(CharAttributeType_DodgePercent), rng);
}

bool CombatManager::CanIDeflectProjectile(RandomUniform& rng) const
{
    return RollChance(TotalAttribute(CharAttributeType_DeflectProjectile), rng);
}

// Shared by melee and projectile blocks, which differ only in the formula.
bool CombatManager::BlockChance(Formula formula, float blockChance, float blockModifier, float pth,
                                RandomUniform& rng) const
{
    variables.probabilityToHit = pth;
    variables.blockChance = blockChance;
    variables.blockChanceModifier = blockModifier;
    const float chance = Evaluate(formula, 0.0f);
    // Drawn also without a formula, so the draws that follow stay in step.
    const float roll = rng.FGenerate(1.0f, 100.0f);
    // An equal roll blocks. Since rolls start at 1, a chance below 1, such as the 0 of a missing
    // formula, does not block.
    return !(chance < roll);
}

bool CombatManager::DesignerCalculateMeleeBlockChance(float blockChance, float blockModifier, float pth,
                                                      RandomUniform& rng) const
{
    return BlockChance(FormulaMeleeBlock, blockChance, blockModifier, pth, rng);
}

bool CombatManager::DesignerCalculateProjectileBlockChance(float blockChance, float blockModifier, float pth,
                                                           RandomUniform& rng) const
{
    return BlockChance(FormulaProjectileBlock, blockChance, blockModifier, pth, rng);
}

float CombatManager::DesignerCalculateShieldBlockDamageReduction(float damage, float shieldDefense,
                                                                 float shieldAbsorption) const
{
    variables.damage = damage;
    variables.shieldDefense = shieldDefense;
    variables.shieldAbsorption = shieldAbsorption;
    // Damage equal to the shield's defense uses the less-or-equal formula: 50 against 50 is not
    // greater.
    const Formula formula = damage > shieldDefense ? FormulaShieldReductionGreater : FormulaShieldReductionLessOrEqual;
    if (formulas[formula] == nullptr)
        return damage;
    return std::max(Evaluate(formula, damage), 0.0f);
}

float CombatManager::DesignerCalculatePhysicalDamageDefense(float damage, float protection,
                                                            float protectionAbsorption, float bonus) const
{
    // Without protection the damage passes unchanged, which also keeps the division below from
    // dividing by 0.
    if (protection <= 0.0f)
        return damage;
    // The caller passes absorption summed in proportion to protection, and the division brings it
    // back to a share: 60 over 200 gives 0.3. A bonus of 0.5 then raises protection to 300 and
    // absorption to 0.45.
    const float absorption = protectionAbsorption / protection;
    variables.physicalDamage = damage;
    variables.sumProtection = protection * bonus + protection;
    variables.sumAbsorption = absorption * bonus + absorption;
    // Compares with the protection after the bonus: damage 250 against 200 raised to 300 takes the
    // less-or-equal formula.
    const Formula formula =
        damage > variables.sumProtection ? FormulaPhysicalDefenseGreater : FormulaPhysicalDefenseLessOrEqual;
    return std::max(Evaluate(formula, damage), 0.0f);
}

std::size_t CombatManager::CalculateAllocatedMemory() const
{
    // Counts reserved capacity rather than used size, and for filters the pointers alone, as the
    // objects belong to the skills.
    return durationDamage.CalculateAllocatedMemory() + record.capacity() +
           regions.capacity() * sizeof(regions[0]) + filters.capacity() * sizeof(CombatFilter*);
}

} // namespace GAME

