/*
 * Reads a skill's record once and then answers for it by level. LoadProfile runs five steps, of
 * which the first must settle ultimateLevel before the second builds one modifier entry for each
 * level. The per-level getters then pick from the loaded lists through one shared rule, while the
 * contribution methods pass the level on to attribute stores that add to the caller's accumulator.
 * A profile that names an alternate source also registers with the event manager, notes the id of
 * the entity whose path matches, and unregisters when it is destroyed.
 */
#include "Game/Skills/SkillProfile.h"

#include <algorithm>
#include <cstddef>

#include "Engine/Core/Utility.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Attributes/AttributeMath.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Attributes/Skill/SkillAttributeAccumulator.h"
#include "Game/Rules/RecordValues.h"

namespace GAME {

namespace {

// The element of a level: min(level - 1, count - 1); level 0 and an empty
// list give the default.
template <class T>
const T& AtLevelOr(const std::vector<T>& list, unsigned level, const T& fallback)
{
    // Level 0 has to be caught before the subtraction: level is unsigned, so level - 1 would wrap
    // to a huge value and pick the last element.
    if (level == 0 || list.empty())
        return fallback;
    // Levels count from 1 and indexes from 0, and a short list repeats its last entry. With three
    // entries, level 1 reads index 0, level 3 reads index 2, and level 9 gives min(8, 2) = 2.
    const std::size_t index = std::min<std::size_t>(level - 1, list.size() - 1);
    return list[index];
}

// Returns a copy, so a literal can serve as the fallback. AtLevelOr may return a reference to the
// fallback itself, which here is a parameter and is copied out before it goes out of scope. T is
// deduced from both the list and the fallback, so the two must agree exactly: 0.0f for a list of
// floats, 0 for a list of ints.
template <class T>
T AtLevelOrValue(const std::vector<T>& list, unsigned level, T fallback)
{
    return AtLevelOr(list, level, fallback);
}

// Seconds to whole milliseconds, truncated.
int Milliseconds(float seconds)
{
    return TruncateToInt(seconds * 1000.0f);
}

// The string getters return this by reference when a level has no entry, so it has to outlive
// every call; a temporary would leave the caller with a dangling reference.
const std::string kEmpty;

// Ties a boolean key of the record to the weapon type that LoadScalars adds when the key is true.
struct WeaponKey
{
    const char* key;
    Weapon_Type type;
};

// The order of the list the record builds.
constexpr WeaponKey kWeaponKeys[] = {
    {"Sword", static_cast<Weapon_Type>(3)},   {"Axe", static_cast<Weapon_Type>(2)},
    {"Bow", static_cast<Weapon_Type>(6)},     {"Spear", static_cast<Weapon_Type>(5)},
    {"Mace", static_cast<Weapon_Type>(4)},    {"Staff", static_cast<Weapon_Type>(7)},
    {"Magical", static_cast<Weapon_Type>(8)}, {"Shield", static_cast<Weapon_Type>(9)},
    {"RangedOneHand", static_cast<Weapon_Type>(10)},
};

// Ties a boolean key of the record to the damage types it admits. The tag belongs to the key and
// not to the types, so a row with three types still adds one tag.
struct DamageKey
{
    const char* key;
    const char* tag;
    // Only the first count slots are read. The initializer fills the others with zero, so a row
    // must set count to the number of types it lists, or a zero type would be added or a listed
    // one lost.
    CombatAttributeType types[3];
    int count;
};

// Row order becomes the order of qualifyingDamage and qualifyingDamageTags. The elemental row
// alone has three types: 6, 5 and 8, the ones that the fire, cold and lightning rows hold singly.
constexpr DamageKey kDamageKeys[] = {
    {"physicalDamageQualifier", "tagQualifyingDamagePhysical", {static_cast<CombatAttributeType>(2)}, 1},
    {"pierceDamageQualifier", "tagQualifyingDamagePierce", {static_cast<CombatAttributeType>(4)}, 1},
    {"lightningDamageQualifier", "tagQualifyingDamageLightning", {static_cast<CombatAttributeType>(8)}, 1},
    {"fireDamageQualifier", "tagQualifyingDamageFire", {static_cast<CombatAttributeType>(6)}, 1},
    {"coldDamageQualifier", "tagQualifyingDamageCold", {static_cast<CombatAttributeType>(5)}, 1},
    {"poisonDamageQualifier", "tagQualifyingDamagePoison", {static_cast<CombatAttributeType>(7)}, 1},
    {"lifeDamageQualifier", "tagQualifyingDamageLife", {static_cast<CombatAttributeType>(9)}, 1},
    {"bleedingDamageQualifier", "tagQualifyingDamageBleeding", {static_cast<CombatAttributeType>(13)}, 1},
    {"elementalDamageQualifier",
     "tagQualifyingDamageElemental",
     {static_cast<CombatAttributeType>(6), static_cast<CombatAttributeType>(5), static_cast<CombatAttributeType>(8)},
     3},
};

} // namespace

SkillProfile::SkillProfile() = default;

SkillProfile::~SkillProfile()
{
    // The event manager was given the address of a member of this object, so it must be taken back
    // before that member is gone. HasInstantiated is asked first because the manager may not exist
    // at this point, for instance during shutdown.
    if (listening && EventManager::HasInstantiated())
        EventManager::Get()->UnRegister(kGenericEntityInitialUpdateEventId, &listener);
}

// LoadScalars must run before LoadLevels, which uses ultimateLevel as the number of modifier
// entries to build. The loaded flag is set last, so it is true only after all five steps have run.
void SkillProfile::LoadProfile(const LoadTable& table)
{
    LoadScalars(table);
    LoadLevels(table);
    LoadEffects(table);
    LoadStores(table);
    LoadLast(table);
    loaded = true;
}

void SkillProfile::LoadScalars(const LoadTable& table)
{
    displayNameTag = table.GetValue("skillDisplayName", "");
    baseDescriptionTag = table.GetValue("skillBaseDescription", "");
    const int tier = table.GetInt("skillTier", 0);
    // The engine maps the tier to a mastery level; with no engine present the requirement is 0.
    masteryLevelRequirement =
        gGameEngine != nullptr ? gGameEngine->GetSkillMasteryLevel(NonNegative(tier)) : 0u;
    petDisplayable = table.GetBool("isPetDisplayable", false);
    maxLevel = NonNegative(table.GetInt("skillMaxLevel", 0));
    // Kept at maxLevel or above, so that the modifier lists cover the normal levels even when the
    // record leaves the ultimate level out: 10 and 0 give 10, while 10 and 15 give 15.
    ultimateLevel = std::max(NonNegative(table.GetInt("skillUltimateLevel", 0)), maxLevel);

    // Emptied first because the loop appends; loading a second time would otherwise list each
    // weapon type twice.
    qualifyingWeapons.clear();
    for (const WeaponKey& weapon : kWeaponKeys)
        if (table.GetBool(weapon.key, false))
            qualifyingWeapons.push_back(weapon.type);
    dualWieldOnly = table.GetBool("dualWieldOnly", false);
    qualifyingDamage.clear();
    qualifyingDamageTags.clear();
    for (const DamageKey& damage : kDamageKeys) {
        if (!table.GetBool(damage.key, false))
            continue;
        // Types may repeat: with both the fire and the elemental key set, the list becomes 6, 6,
        // 5, 8 and there are two tags. The repeat does no harm to IsQualifyingDamage, which only
        // looks for a first match.
        qualifyingDamage.insert(qualifyingDamage.end(), damage.types, damage.types + damage.count);
        qualifyingDamageTags.emplace_back(damage.tag);
    }
    skillDependancy.clear();
    table.GetArrayValue("skillDependancy", skillDependancy);
    upBitmapName = table.GetValue("skillUpBitmapName", "");
    downBitmapName = table.GetValue("skillDownBitmapName", "");
    skillConnectionOn.clear();
    table.GetArrayValue("skillConnectionOn", skillConnectionOn);
    skillConnectionOff.clear();
    table.GetArrayValue("skillConnectionOff", skillConnectionOff);
    specialAnimationName = Name::Create(table.GetValue("skillSpecialAnimationName", ""));
}

void SkillProfile::LoadLevels(const LoadTable& table)
{
    projectileNumber = NonNegative(table.GetInt("skillProjectileNumber", 0));
    projectileTargetGroundOnly = table.GetBool("skillProjectileTargetGroundOnly", false);
    projectileUsesAllDamage = table.GetBool("projectileUsesAllDamage", false);
    table.GetArrayValue("skillProjectileName", projectileName);
    table.GetArrayReal("skillProjectileHitTimeToLive", projectileHitTimeToLive);
    table.GetArrayReal("skillProjectileMissTimeToLive", projectileMissTimeToLive);
    table.GetArrayInt("skillChanceWeight", chanceWeight);
    table.GetArrayReal("lifeMonitorPercent", lifeMonitorPercent);
    table.GetArrayReal("expansionTime", expansionTime);
    radiusMagicName = table.GetValue("radiusMagicName", "");
    radiusEffectName = table.GetValue("radiusEffectName", "");
    table.GetArrayReal("onHitActivationChance", activationChance);
    // The record gives seconds and the member holds whole milliseconds, so 0.5 is kept as 500.
    actorScaleTime = Milliseconds(table.GetFloat("actorScaleTime", 0.0f));
    actorScale = table.GetFloat("actorScale", 0.0f);

    // Both lists are rebuilt from nothing, which ends the life of the entries that
    // GetSkillModifierData and GetSkillProjectileModifierData returned by reference before this
    // load.
    modifiers.clear();
    projectileModifiers.clear();
    // The index is the level minus one, the same mapping that AtLevelOr uses, so entry 0 serves
    // level 1. With ultimateLevel 12 there are twelve entries, and a request for level 20 gets the
    // twelfth. With 0 both lists stay empty and the getters return the default objects.
    for (unsigned index = 0; index < ultimateLevel; ++index) {
        modifiers.emplace_back().LoadLevel(table, index);
        projectileModifiers.emplace_back().LoadLevel(table, index);
    }
}

void SkillProfile::LoadEffects(const LoadTable& table)
{
    warmUpSound = table.GetValue("skillWarmUpSound", "");
    swipeSound = table.GetValue("skillSwipeSound", "");
    hitSound = table.GetValue("skillHitSound", "");
    activatedSound = table.GetValue("skillActivatedSound", "");
    deactivatedSound = table.GetValue("skillDeactivatedSound", "");
    castSound = table.GetValue("skillCastSound", "");
    unCastSound = table.GetValue("skillUnCastSound", "");
    sound1 = table.GetValue("skillSound1", "");
    sound2 = table.GetValue("skillSound2", "");
    table.GetArrayValue("weaponEnchantment", weaponEnchantment);
    activatedAuraName = table.GetValue("skillActivatedAuraName", "");
    castAuraName = table.GetValue("skillCastAuraName", "");
    table.GetArrayValue("skillChargeAura", chargeAura);
    spellAuraName = table.GetValue("skillSpellAura", "");
    table.GetArrayReal("skillSpellAuraDuration", spellAuraDuration);
    table.GetArrayValue("targetFxPakName", targetFxPakName);
    table.GetArrayValue("projModImpactFxPakName", projModImpactFxPakName);
    table.GetArrayValue("warmupFxPakName", warmupFxPakName);
    const std::string fxType = table.GetValue("charBuffFxType", "");
    // An absent name gives 0 without asking the converter; any other name is turned into its
    // number here, once, so that later readers need no string lookup.
    charBuffFxType = fxType.empty() ? 0 : static_cast<int32_t>(Character::ConvertFxBuffName(fxType));
    particleEffectName1 = table.GetValue("particleEffectName1", "");
    particleEffectAttachPoint1 = table.GetValue("particleEffectAttachPoint1", "");
    particleEffectName2 = table.GetValue("particleEffectName2", "");
    particleEffectAttachPoint2 = table.GetValue("particleEffectAttachPoint2", "");
    particleEffectName3 = table.GetValue("particleEffectName3", "");
    particleEffectAttachPoint3 = table.GetValue("particleEffectAttachPoint3", "");
    warmUpEffectName = table.GetValue("warmUpEffectName", "");
    warmUpEffectAttachPoint = table.GetValue("warmUpEffectAttachPoint", "");
    table.GetArrayValue("charFxPakOtherNames", charFxPakOtherNames);
    table.GetArrayValue("charFxPakSelfNames", charFxPakSelfNames);
    table.GetArrayValue("endBuffSelfNames", endBuffSelfNames);
    table.GetArrayValue("endBuffOtherNames", endBuffOtherNames);
    propName1 = table.GetValue("propName1", "");
    propName2 = table.GetValue("propName2", "");
    puppetName = table.GetValue("puppetName", "");
    table.GetArrayInt("skillChargeLevel", chargeLevel);
    table.GetArrayReal("skillChargeDuration", chargeDuration);
    table.GetArrayReal("skillChargeFactor", chargeFactor);
    allowsWarmUp = table.GetBool("skillAllowsWarmUp", false);
    table.GetArrayReal("skillLifeBonus", lifeBonus);
    table.GetArrayReal("skillManaBonus", manaBonus);
    bonusEffectName = table.GetValue("skillBonusEffectName", "");
    table.GetArrayValue("spawnObjects", spawnObjects);
    table.GetArrayReal("spawnObjectsTimeToLive", spawnObjectsTimeToLive);
    table.GetArrayInt("spawnObjectsNumberOfRings", spawnObjectsNumberOfRings);
    spawnObjectsSpacingAngle = table.GetFloat("spawnObjectsSpacingAngle", 0.0f);
    spawnObjectsDistanceInnerCircle = table.GetFloat("spawnObjectsDistanceInnerCircle", 0.0f);
    spawnObjectsDistanceIncrement = table.GetFloat("spawnObjectsDistanceIncrement", 0.0f);
    table.GetArrayInt("petLimit", petLimit);
    table.GetArrayInt("petBurstSpawn", petBurstSpawn);
    table.GetArrayReal("sparkGap", sparkGap);
    table.GetArrayReal("sparkChance", sparkChance);
    table.GetArrayInt("sparkMaxNumber", sparkMaxNumber);
    lightningName = table.GetValue("lightningName", "");
    ragDollEffect = table.GetValue("ragDollEffect", "");
    ragDollDirection = table.GetValue("ragDollDirection", "");
    ragDollPush = table.GetValue("ragDollPush", "");
    ragDollElevation = table.GetValue("ragDollElevation", "");
    // Derived from the string read just above, so it has to follow the ragDollEffect line.
    ragDollEffectKind = CharacterRagDoll::GetEffectEnum(ragDollEffect);
    // True as soon as one of direction, push or elevation is named. The effect string does not
    // count: a record with only ragDollEffect leaves this false.
    ragDollMoves = !ragDollDirection.empty() || !ragDollPush.empty() || !ragDollElevation.empty();
    table.GetArrayReal("ragDollAmplification", ragDollAmplification);
}

// Each store receives the whole record and no level. The level comes in later, when a contribution
// method passes it along with an accumulator.
void SkillProfile::LoadStores(const LoadTable& table)
{
    charAttributes.Load(table);
    charAttributesPenalty.Load(table);
    skillAttributes.Load(table);
    damageAttributes.Load(table);
    retaliationAttributes.Load(table);
    defenseAttributes.Load(table);
    racialBonus.LoadFromTable(table);
}

void SkillProfile::LoadLast(const LoadTable& table)
{
    excludeRacialDamage = table.GetBool("excludeRacialDamage", false);
    table.GetArrayReal("damageAbsorption", damageAbsorption);
    table.GetArrayReal("damageAbsorptionPercent", damageAbsorptionPercent);
    racialProfile.clear();
    table.GetArrayValue("racialProfile", racialProfile);
    notDispelable = table.GetBool("notDispelable", false);
    exclusiveSkill = table.GetBool("exclusiveSkill", false);
    table.GetArrayInt("allSkillEnhancement", allSkillEnhancement);
    table.GetArrayReal("contagionInterval", contagionInterval);
    table.GetArrayReal("contagionRadius", contagionRadius);
    table.GetArrayInt("contagionLimit", contagionLimit);
    table.GetArrayInt("contagionMaxSpread", contagionMaxSpread);
    alternateSourceLocation = table.GetValue("alternateSourceLocation", "");
    // Only a profile that names a source listens: the others would only
    // take the events' time.
    if (!alternateSourceLocation.empty() && !listening) {
        // The listening flag keeps a second load from registering the same listener again, and it
        // is what the destructor checks before unregistering. Once set, it stays set even if a
        // later record names no source; the empty-path test in OnGenericEntityInitialUpdate then
        // turns the events away.
        EventManager::Get()->Register(kGenericEntityInitialUpdateEventId, &listener);
        listening = true;
    }
}

// An empty list means no restriction, so every type qualifies. With only the fire key set, type 6
// qualifies and type 5 does not.
bool SkillProfile::IsQualifyingDamage(CombatAttributeType type) const
{
    return qualifyingDamage.empty() ||
           std::find(qualifyingDamage.begin(), qualifyingDamage.end(), type) != qualifyingDamage.end();
}

// ---- Per level ----

const std::string& SkillProfile::GetProjectileName(unsigned level) const
{
    // The result refers into the profile's own list or to kEmpty. A caller that keeps the name
    // past a reload or the profile's end must copy it; the same holds for the other getters that
    // return a string reference.
    return AtLevelOr(projectileName, level, kEmpty);
}

// Picks the entry in seconds first and converts after. With entries 0.5 and 1.5, level 1 gives
// 500, level 2 and above give 1500, and level 0 or an empty list gives 0.
int SkillProfile::GetProjectileHitTimeToLive(unsigned level) const
{
    return Milliseconds(AtLevelOrValue(projectileHitTimeToLive, level, 0.0f));
}

int SkillProfile::GetProjectileMissTimeToLive(unsigned level) const
{
    return Milliseconds(AtLevelOrValue(projectileMissTimeToLive, level, 0.0f));
}

int SkillProfile::GetChanceWeight(unsigned level) const
{
    // Without an entry the weight is 0, the same answer as for a record that states 0; the caller
    // cannot tell the two apart.
    return AtLevelOrValue(chanceWeight, level, 0);
}

float SkillProfile::GetLifeMonitorPercent(unsigned level) const
{
    return AtLevelOrValue(lifeMonitorPercent, level, 0.0f);
}

// Also converts seconds to milliseconds, but stays a float and keeps the fraction, unlike the
// getters that go through Milliseconds.
float SkillProfile::GetRadiusTime(unsigned level) const
{
    return AtLevelOrValue(expansionTime, level, 0.0f) * 1000.0f;
}

float SkillProfile::GetActivationChance(unsigned level) const
{
    return AtLevelOrValue(activationChance, level, 0.0f);
}

const std::string& SkillProfile::GetWeaponEnchantment(unsigned level) const
{
    return AtLevelOr(weaponEnchantment, level, kEmpty);
}

const std::string& SkillProfile::GetChargeAuraName(unsigned level) const
{
    return AtLevelOr(chargeAura, level, kEmpty);
}

// Falls back to 1 rather than 0 when there is no entry, and returns the record's value without
// converting it to milliseconds.
float SkillProfile::GetSpellAuraDuration(unsigned level) const
{
    return AtLevelOrValue(spellAuraDuration, level, 1.0f);
}

const std::string& SkillProfile::GetTargetFxPakName(unsigned level) const
{
    return AtLevelOr(targetFxPakName, level, kEmpty);
}

const std::string& SkillProfile::GetProjModImpactFxPakName(unsigned level) const
{
    return AtLevelOr(projModImpactFxPakName, level, kEmpty);
}

const std::string& SkillProfile::GetWarmupFxPakName(unsigned level) const
{
    return AtLevelOr(warmupFxPakName, level, kEmpty);
}

const std::string& SkillProfile::GetCharFxOtherName(unsigned level) const
{
    return AtLevelOr(charFxPakOtherNames, level, kEmpty);
}

const std::string& SkillProfile::GetCharFxSelfName(unsigned level) const
{
    return AtLevelOr(charFxPakSelfNames, level, kEmpty);
}

const std::string& SkillProfile::GetEndBuffSelfFxPakName(unsigned level) const
{
    return AtLevelOr(endBuffSelfNames, level, kEmpty);
}

const std::string& SkillProfile::GetEndBuffOtherFxPakName(unsigned level) const
{
    return AtLevelOr(endBuffOtherNames, level, kEmpty);
}

int SkillProfile::GetMaxChargeLevel(unsigned level) const
{
    return AtLevelOrValue(chargeLevel, level, 0);
}

// Milliseconds as a float, not truncated: an entry of 2.5 gives 2500.
float SkillProfile::GetChargeDuration(unsigned level) const
{
    return AtLevelOrValue(chargeDuration, level, 0.0f) * 1000.0f;
}

float SkillProfile::GetLifeBonus(unsigned level) const
{
    return AtLevelOrValue(lifeBonus, level, 0.0f);
}

float SkillProfile::GetManaBonus(unsigned level) const
{
    return AtLevelOrValue(manaBonus, level, 0.0f);
}

const std::string& SkillProfile::GetSpawnObject(unsigned level) const
{
    return AtLevelOr(spawnObjects, level, kEmpty);
}

// Whole milliseconds; with no entry the result is 0, so a caller has to decide what a zero
// lifetime means.
int SkillProfile::GetSpawnObjectTimeToLive(unsigned level) const
{
    return Milliseconds(AtLevelOrValue(spawnObjectsTimeToLive, level, 0.0f));
}

int SkillProfile::GetSpawnObjectsNumberOfRings(unsigned level) const
{
    return AtLevelOrValue(spawnObjectsNumberOfRings, level, 0);
}

// Level 0 and a record without the list both give 0, which this getter does not distinguish from a
// stated limit of 0.
int SkillProfile::GetPetLimit(unsigned level) const
{
    return AtLevelOrValue(petLimit, level, 0);
}

int SkillProfile::GetPetBurstSpawn(unsigned level) const
{
    return AtLevelOrValue(petBurstSpawn, level, 0);
}

float SkillProfile::GetSparkGap(unsigned level) const
{
    return AtLevelOrValue(sparkGap, level, 0.0f);
}

float SkillProfile::GetSparkChance(unsigned level) const
{
    return AtLevelOrValue(sparkChance, level, 0.0f);
}

int SkillProfile::GetSparkMaxNumber(unsigned level) const
{
    return AtLevelOrValue(sparkMaxNumber, level, 0);
}

float SkillProfile::GetRagDollAmplification(unsigned level) const
{
    return AtLevelOrValue(ragDollAmplification, level, 0.0f);
}

float SkillProfile::GetDamageAbsorption(unsigned level) const
{
    return AtLevelOrValue(damageAbsorption, level, 0.0f);
}

float SkillProfile::GetDamageAbsorptionPercent(unsigned level) const
{
    return AtLevelOrValue(damageAbsorptionPercent, level, 0.0f);
}

// The list holds whole numbers and is widened to float only on return, so the fallback has to be
// the int 0 for the template's types to agree.
float SkillProfile::GetSkillEnhancement(unsigned level) const
{
    return static_cast<float>(AtLevelOrValue(allSkillEnhancement, level, 0));
}

// Defaults to one second, not zero, so a record without the list still yields a positive interval.
// An entry of 0.25 gives 250, and entries below a thousandth of a second truncate to 0.
int SkillProfile::GetContagionInterval(unsigned level) const
{
    if (level == 0 || contagionInterval.empty())
        return 1000;
    return Milliseconds(AtLevelOrValue(contagionInterval, level, 1.0f));
}

float SkillProfile::GetContagionRadius(unsigned level) const
{
    // The contagion getters have defaults other than zero: a radius of 2 here, and 1 for both the
    // limit and the maximum spread.
    return AtLevelOrValue(contagionRadius, level, 2.0f);
}

int SkillProfile::GetContagionLimit(unsigned level) const
{
    return AtLevelOrValue(contagionLimit, level, 1);
}

int SkillProfile::GetContagionMaxSpread(unsigned level) const
{
    return AtLevelOrValue(contagionMaxSpread, level, 1);
}

// The fallback is a member and not a local, because the result is a reference. It stays valid
// until the profile is loaded again or destroyed.
const SkillProfile_Modifiers& SkillProfile::GetSkillModifierData(unsigned level) const
{
    return AtLevelOr(modifiers, level, defaultModifiers);
}

const SkillProfile_ProjectileModifiers& SkillProfile::GetSkillProjectileModifierData(unsigned level) const
{
    return AtLevelOr(projectileModifiers, level, defaultProjectileModifiers);
}

// ---- Contributions ----

void SkillProfile::GetCharAttributes(CharAttributeAccumulator& accumulator, unsigned level) const
{
    // Contribution methods add to what the accumulator already holds and do not clear it, so
    // several sources can be summed into one. The level goes to the store as it is, without the
    // clamping of AtLevelOr.
    charAttributes.AddToAccumulator(accumulator, level);
}

void SkillProfile::GetCharAttributesPenalty(CharAttributeAccumulator& accumulator, unsigned level) const
{
    charAttributesPenalty.AddToAccumulator(accumulator, level);
}

void SkillProfile::GetSkillAttributes(SkillAttributeAccumulator& accumulator, unsigned level) const
{
    skillAttributes.AddToAccumulator(accumulator, level);
}

// Takes only the damage half of damageAttributes. The modifier half has its own method, so that a
// caller can place other sources between the two, as the order in
// SkillManagerBase::CollectOffensiveAttributes requires.
void SkillProfile::GetOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const
{
    damageAttributes.AddDamageToAccumulator(accumulator, level);
}

void SkillProfile::GetOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const
{
    damageAttributes.AddModifierToAccumulator(accumulator, level);
}

void SkillProfile::GetRetaliationAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const
{
    // Retaliation has no split methods: both halves go in with one call, damage before modifiers.
    // Keep this order, since the order of additions can matter to an accumulator that draws
    // chances.
    retaliationAttributes.AddDamageToAccumulator(accumulator, level);
    retaliationAttributes.AddModifierToAccumulator(accumulator, level);
}

void SkillProfile::GetDefenseAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const
{
    defenseAttributes.AddToAccumulator(accumulator, level);
}

// ---- Alternate source ----

void SkillProfile::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event)
{
    // The empty-path test is needed besides the flag, because a later load may clear the path
    // while the listener stays registered.
    if (!listening || alternateSourceLocation.empty())
        return;
    // Comparing lengths first spares the costlier path comparison for most events. It also means
    // that two spellings of a path with different lengths never match.
    if (event.objectName.size() != alternateSourceLocation.size())
        return;
    // A true result means the paths match, regardless of case. If several entities match, the
    // latest one replaces the id noted before.
    if (ComparePathsNoCase(event.objectName.c_str(), alternateSourceLocation.c_str()))
        alternateSourceLocationId = event.objectId;
}

// The cast is valid only for events of this one kind, so the id has to be checked before it. A
// null event or one of another kind is ignored.
void SkillProfile::InitialUpdateListener::HandleEvent(const GameEvent* event)
{
    if (event != nullptr && event->eventId == kGenericEntityInitialUpdateEventId)
        owner.OnGenericEntityInitialUpdate(*static_cast<const GameEvent_GenericEntityInitialUpdate*>(event));
}

} // namespace GAME
