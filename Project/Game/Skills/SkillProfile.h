/*
 * Holds the settings of one skill record in memory and hands them out through const getters.
 * LoadProfile takes the record's table and is the way in for the data; after it, callers ask
 * either for a single value or for the value at a skill level. The getters that return strings,
 * lists and stores by reference point into the profile itself, so what they return lives only as
 * long as the profile does. Bonuses take another path: the caller passes an accumulator and a
 * level, and the result lands there instead of in the profile. A nested listener forwards one kind
 * of game event back to its owner, which may then update the stored marker id.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Name.h"
#include "Game/Attributes/Character/CharAttributeStore.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"
#include "Game/Attributes/Damage/DamageAttributeStore.h"
#include "Game/Attributes/Defense/DefenseAttributeStore.h"
#include "Game/Attributes/RacialBonus.h"
#include "Game/Attributes/Retaliation/RetaliationAttributeStore.h"
#include "Game/Characters/CharacterRagDoll.h"
#include "Game/Attributes/Skill/SkillAttributeStore_Skill.h"
#include "Game/Skills/SkillProfile_Modifiers.h"

namespace GAME {

// These types appear below only as references, so naming them is enough here. Code that calls into
// them has to include their full headers itself.
class CharAttributeAccumulator;
class CombatAttributeAccumulator;
class LoadTable;
class SkillAttributeAccumulator;
struct GameEvent_GenericEntityInitialUpdate;
// Fixing the underlying type makes the enum complete without its enumerators, which lets a vector
// of it be a member here. The full definition has to use the same int32_t, or the two declarations
// conflict.
enum Weapon_Type : int32_t;

// Everything a skill record says about a skill. One per record, shared by
// every skill made from it and kept by the game engine; read-only once
// loaded, except for the alternate-source id its listener keeps.
//
// Per-level getters read element min(level - 1, count - 1); level 0 and an
// empty list give the getter's default.
class SkillProfile
{
public:
    SkillProfile();
    // Virtual because LoadProfile can be overridden: deleting a derived profile through a
    // SkillProfile pointer must run the derived destructor as well.
    virtual ~SkillProfile();

    // The listener member holds a reference to its owner, so a memberwise copy would carry a
    // listener that still reports to the profile it was copied from. Deleting the copies also
    // rules out implicit moves, so a profile keeps one address for its whole life.
    SkillProfile(const SkillProfile&) = delete;
    SkillProfile& operator=(const SkillProfile&) = delete;

    virtual void LoadProfile(const LoadTable& table);
    bool IsLoaded() const { return loaded; }

    // ---- Scalars ----
    const std::string& GetDisplayNameTag() const { return displayNameTag; }
    const std::string& GetBaseDescriptionTag() const { return baseDescriptionTag; }
    // The mastery level the skill's tier asks for.
    unsigned GetMasteryLevelRequirement() const { return masteryLevelRequirement; }
    bool GetPetDisplayable() const { return petDisplayable; }
    unsigned GetMaxLevel() const { return maxLevel; }
    // Never below the maximum level.
    unsigned GetUltimateLevel() const { return ultimateLevel; }
    const std::vector<Weapon_Type>& GetQualifyingWeapons() const { return qualifyingWeapons; }
    // A flag of its own, stored apart from the weapon list above. An empty list says nothing about
    // it, so a caller that checks weapons needs both.
    bool GetQualifyingDualWeapons() const { return dualWieldOnly; }
    // Every type qualifies when the record names none.
    bool IsQualifyingDamage(CombatAttributeType type) const;
    const std::vector<std::string>& GetQualifyingDamageTags() const { return qualifyingDamageTags; }
    const std::vector<std::string>& GetSkillDependancy() const { return skillDependancy; }
    const std::vector<std::string>& GetSkillConnectionOn() const { return skillConnectionOn; }
    const std::vector<std::string>& GetSkillConnectionOff() const { return skillConnectionOff; }
    const std::vector<std::string>& GetRacialProfile() const { return racialProfile; }
    const std::string& GetUpBitmapName() const { return upBitmapName; }
    const std::string& GetDownBitmapName() const { return downBitmapName; }
    const Name& GetSpecialAnimationName() const { return specialAnimationName; }
    // At least 1.
    unsigned GetNumberOfProjectiles() const { return projectileNumber > 0 ? projectileNumber : 1u; }
    bool GetProjectileTargetGroundOnly() const { return projectileTargetGroundOnly; }
    bool ProjectileUsesAllDamages() const { return projectileUsesAllDamage; }
    const std::string& GetRadiusMagicName() const { return radiusMagicName; }
    const std::string& GetRadiusEffectName() const { return radiusEffectName; }
    // Milliseconds.
    int GetActorScaleTime() const { return actorScaleTime; }
    float GetActorScale() const { return actorScale; }
    const std::string& GetWarmUpSoundName() const { return warmUpSound; }
    const std::string& GetSwipeSoundName() const { return swipeSound; }
    const std::string& GetHitSoundName() const { return hitSound; }
    const std::string& GetActivateSoundName() const { return activatedSound; }
    const std::string& GetDeactivateSoundName() const { return deactivatedSound; }
    const std::string& GetCastSoundName() const { return castSound; }
    const std::string& GetUnCastSoundName() const { return unCastSound; }
    const std::string& GetSkillSound1Name() const { return sound1; }
    const std::string& GetSkillSound2Name() const { return sound2; }
    const std::string& GetActiveAuraName() const { return activatedAuraName; }
    const std::string& GetCastAuraName() const { return castAuraName; }
    const std::string& GetSpellAuraName() const { return spellAuraName; }
    // 0 when the record names none.
    int32_t GetCharBuffFxType() const { return charBuffFxType; }
    // Each effect name goes with the attach point of the same number. The two are separate
    // strings, so one can be empty while the other is not.
    const std::string& GetParticleEffectName1() const { return particleEffectName1; }
    const std::string& GetParticleEffectAttachPoint1() const { return particleEffectAttachPoint1; }
    const std::string& GetParticleEffectName2() const { return particleEffectName2; }
    const std::string& GetParticleEffectAttachPoint2() const { return particleEffectAttachPoint2; }
    const std::string& GetParticleEffectName3() const { return particleEffectName3; }
    const std::string& GetParticleEffectAttachPoint3() const { return particleEffectAttachPoint3; }
    const std::string& GetWarmUpEffectName() const { return warmUpEffectName; }
    const std::string& GetWarmUpEffectAttachPoint() const { return warmUpEffectAttachPoint; }
    const std::string& GetPropName1() const { return propName1; }
    const std::string& GetPropName2() const { return propName2; }
    const std::string& GetPuppetName() const { return puppetName; }
    bool AllowsWarmUp() const { return allowsWarmUp; }
    const std::string& GetBonusEffectName() const { return bonusEffectName; }
    float GetSpawnObjectsSpacingAngle() const { return spawnObjectsSpacingAngle; }
    float GetSpawnObjectsDistanceInnerCircle() const { return spawnObjectsDistanceInnerCircle; }
    float GetSpawnObjectsDistanceIncrement() const { return spawnObjectsDistanceIncrement; }
    const std::string& GetLightningName() const { return lightningName; }
    const std::string& GetRagDollEffect() const { return ragDollEffect; }
    const std::string& GetRagDollDirection() const { return ragDollDirection; }
    const std::string& GetRagDollPush() const { return ragDollPush; }
    const std::string& GetRagDollElevation() const { return ragDollElevation; }
    // The effect's text as the rag doll reads it, told apart once at load.
    CharacterRagDoll::Effect GetRagDollEffectKind() const { return ragDollEffectKind; }
    // Whether the direction, push or elevation names anything at all.
    bool RagDollMoves() const { return ragDollMoves; }
    // The record's flag says the opposite, so the getter turns it round: the default of false for
    // excludeRacialDamage means racial damage is included.
    bool IncludeRacialDamage() const { return !excludeRacialDamage; }
    // True means the skill is not dispelable. A caller asking whether it can be dispelled has to
    // negate the answer.
    bool GetNotDispelSetting() const { return notDispelable; }
    bool IsExclusiveSkill() const { return exclusiveSkill; }
    const std::string& GetAlternateSourceLocation() const { return alternateSourceLocation; }
    // The object id of the last marker placed at the alternate source; 0 until one is.
    uint32_t GetAlternateSourceLocationId() const { return alternateSourceLocationId; }

    // ---- Per level ----
    const std::string& GetProjectileName(unsigned level) const;
    // With three values in a list, level 1 reads element 0 and level 5 reads min(4, 2) = 2, the
    // last one, so a short list holds its final value for all higher levels. Level 0 needs its own
    // test before the subtraction: level is unsigned, so 0 - 1 wraps to the largest value and min
    // would pick the last element instead of the default.
    int GetProjectileHitTimeToLive(unsigned level) const;
    int GetProjectileMissTimeToLive(unsigned level) const;
    int GetChanceWeight(unsigned level) const;
    float GetLifeMonitorPercent(unsigned level) const;
    // Milliseconds.
    float GetRadiusTime(unsigned level) const;
    float GetActivationChance(unsigned level) const;
    // Like the other string getters, this returns a reference even for level 0 or an empty list.
    // The default therefore has to be an object that outlives the call, since a reference to a
    // local string would dangle.
    const std::string& GetWeaponEnchantment(unsigned level) const;
    const std::string& GetChargeAuraName(unsigned level) const;
    // 1 by default.
    float GetSpellAuraDuration(unsigned level) const;
    const std::string& GetTargetFxPakName(unsigned level) const;
    const std::string& GetProjModImpactFxPakName(unsigned level) const;
    const std::string& GetWarmupFxPakName(unsigned level) const;
    const std::string& GetCharFxOtherName(unsigned level) const;
    const std::string& GetCharFxSelfName(unsigned level) const;
    const std::string& GetEndBuffSelfFxPakName(unsigned level) const;
    const std::string& GetEndBuffOtherFxPakName(unsigned level) const;
    int GetMaxChargeLevel(unsigned level) const;
    // Milliseconds.
    float GetChargeDuration(unsigned level) const;
    float GetLifeBonus(unsigned level) const;
    float GetManaBonus(unsigned level) const;
    const std::string& GetSpawnObject(unsigned level) const;
    // Size of the list that GetSpawnObject picks from by level. With three entries, level 3 reads
    // element 2, and so does each level above it.
    unsigned GetNumberOfSpawnObjects() const { return static_cast<unsigned>(spawnObjects.size()); }
    // Milliseconds.
    int GetSpawnObjectTimeToLive(unsigned level) const;
    int GetSpawnObjectsNumberOfRings(unsigned level) const;
    int GetPetLimit(unsigned level) const;
    int GetPetBurstSpawn(unsigned level) const;
    float GetSparkGap(unsigned level) const;
    float GetSparkChance(unsigned level) const;
    int GetSparkMaxNumber(unsigned level) const;
    float GetRagDollAmplification(unsigned level) const;
    float GetDamageAbsorption(unsigned level) const;
    float GetDamageAbsorptionPercent(unsigned level) const;
    float GetSkillEnhancement(unsigned level) const;
    // Milliseconds, 1000 by default.
    int GetContagionInterval(unsigned level) const;
    // 2 by default.
    float GetContagionRadius(unsigned level) const;
    // 1 by default.
    int GetContagionLimit(unsigned level) const;
    int GetContagionMaxSpread(unsigned level) const;
    // Gives all the modifier values of one level together, so a caller reads several of them from
    // one reference instead of asking for each by level.
    const SkillProfile_Modifiers& GetSkillModifierData(unsigned level) const;
    const SkillProfile_ProjectileModifiers& GetSkillProjectileModifierData(unsigned level) const;

    // ---- Attribute stores ----
    const CharAttributeStore_Skill& GetCharAttrStore() const { return charAttributes; }
    const CharAttributeStore_SkillPenalty& GetCharAttrStorePenalty() const { return charAttributesPenalty; }
    const SkillAttributeStore_Skill& GetSkillAttrStore() const { return skillAttributes; }
    const DamageAttributeStore_Skill& GetDamageAttrStore() const { return damageAttributes; }
    const RetaliationAttributeStore_Skill& GetRetaliationAttrStore() const { return retaliationAttributes; }
    const DefenseAttributeStore_Skill& GetDefenseAttrStore() const { return defenseAttributes; }
    const RacialBonus& GetRacialBonus() const { return racialBonus; }

    // The profile is const here and keeps nothing of the result; output goes to the caller's
    // accumulator. That is what lets one shared profile serve many skills at different levels.
    void GetCharAttributes(CharAttributeAccumulator& accumulator, unsigned level) const;
    void GetCharAttributesPenalty(CharAttributeAccumulator& accumulator, unsigned level) const;
    void GetSkillAttributes(SkillAttributeAccumulator& accumulator, unsigned level) const;
    // Offensive damage and offensive modifiers are two separate calls, whereas
    // GetRetaliationAttributes covers both parts in one. A caller that wants the full offensive
    // side has to make both.
    void GetOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const;
    void GetOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const;
    // The damage part, then the modifier part.
    void GetRetaliationAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const;
    void GetDefenseAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const;
    // The level is passed on as given, without the level - 1 step or a limit, so RacialBonus
    // itself decides what level 0 or a level past its data means. Nothing here clears the output
    // first.
    void GetRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out, unsigned level) const
    {
        racialBonus.AddDamage(races, out, level);
    }
    void GetRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out, unsigned level) const
    {
        racialBonus.AddDefense(races, out, level);
    }

    // Keeps the id of a marker placed at the alternate source, while the
    // record names one.
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event);

private:
    // Sits between the event system and the profile, so that SkillProfile need not be an event
    // handler itself and its public interface stays free of HandleEvent.
    class InitialUpdateListener : public EventHandlerInterface
    {
    public:
        // In the initialiser the outer name is the member and the inner one the parameter. Only
        // the reference is stored and the owner is not used, so passing a profile that is still
        // being constructed is fine.
        explicit InitialUpdateListener(SkillProfile& owner) : owner(owner) {}
        // The event arrives as a pointer to the base type, while the owner's handler takes the
        // specific event. Going from one to the other needs a cast, which is only valid if the
        // event really is of that type.
        void HandleEvent(const GameEvent* event) override;
        // Gives the owner's name, not the listener's. The text is a literal, so the pointer stays
        // valid without anyone owning it.
        const char* GetHandlerTypeName() const override { return "SkillProfile"; }

    private:
        // Cannot be pointed elsewhere once set. The listener is a member of the very profile it
        // refers to, so it cannot outlive its owner.
        SkillProfile& owner;
    };

    // These steps are private and not virtual, so a derived profile can extend loading only by
    // overriding LoadProfile.
    void LoadScalars(const LoadTable& table);
    void LoadLevels(const LoadTable& table);
    void LoadEffects(const LoadTable& table);
    void LoadStores(const LoadTable& table);
    void LoadLast(const LoadTable& table);

    bool loaded = false;

    // A readable placeholder instead of an empty tag, so a profile whose tag was never filled in
    // can be recognised wherever the tag turns up.
    std::string displayNameTag = "Invalid Skill Profile";
    std::string baseDescriptionTag = "Invalid Skill Profile";
    std::string upBitmapName;
    std::string downBitmapName;
    unsigned maxLevel = 0;
    // GetUltimateLevel returns this as it is, so the rule that it is never below maxLevel must be
    // kept by whatever writes the two. Both start at 0, which already satisfies it.
    unsigned ultimateLevel = 0;
    unsigned masteryLevelRequirement = 0;
    bool petDisplayable = false;
    bool allowsWarmUp = false;
    bool notDispelable = false;
    bool exclusiveSkill = false;
    bool dualWieldOnly = false;
    bool projectileTargetGroundOnly = false;
    bool projectileUsesAllDamage = false;
    bool excludeRacialDamage = false;
    std::vector<Weapon_Type> qualifyingWeapons;
    // Clearing this list lifts the restriction instead of blocking damage. The tags next to it are
    // text in a list of their own, so a change to one does not reach the other.
    std::vector<CombatAttributeType> qualifyingDamage;
    std::vector<std::string> qualifyingDamageTags;
    std::vector<std::string> skillDependancy;
    std::vector<std::string> skillConnectionOn;
    std::vector<std::string> skillConnectionOff;
    std::vector<std::string> racialProfile;
    Name specialAnimationName;
    // Can be 0 here although callers never see that: a stored 0 comes out of
    // GetNumberOfProjectiles as 1, a stored 3 as 3. Code inside the class that reads the field
    // directly has to apply the same minimum.
    unsigned projectileNumber = 0;
    int actorScaleTime = 0;
    float actorScale = 0.0f;
    float spawnObjectsSpacingAngle = 0.0f;
    float spawnObjectsDistanceInnerCircle = 0.0f;
    float spawnObjectsDistanceIncrement = 0.0f;
    int32_t charBuffFxType = 0;

    std::string radiusMagicName, radiusEffectName;
    std::string warmUpSound, swipeSound, hitSound, activatedSound, deactivatedSound, castSound, unCastSound, sound1,
        sound2;
    std::string activatedAuraName, castAuraName, spellAuraName;
    std::string particleEffectName1, particleEffectAttachPoint1, particleEffectName2, particleEffectAttachPoint2,
        particleEffectName3, particleEffectAttachPoint3, warmUpEffectName, warmUpEffectAttachPoint;
    std::string propName1, propName2, puppetName;
    std::string bonusEffectName;
    std::string lightningName, ragDollEffect, ragDollDirection, ragDollPush, ragDollElevation;
    // A parsed copy of ragDollEffect, kept so that asking for the kind costs no string comparison.
    // The getter does not look at the text, so changing the string means setting this again.
    CharacterRagDoll::Effect ragDollEffectKind = CharacterRagDoll::Random;
    // Depends on three of the strings above in the same way, and goes stale if one of them changes
    // without it.
    bool ragDollMoves = false;
    std::string alternateSourceLocation;

    // Each list from here on has its own length and is limited by it alone. At level 4, a list of
    // four values gives its fourth while a list of two gives its second.
    std::vector<std::string> projectileName;
    // Stored as float although the matching getters return int, so the conversion takes place when
    // the value is read, not when it is loaded.
    std::vector<float> projectileHitTimeToLive, projectileMissTimeToLive;
    std::vector<int> chanceWeight;
    std::vector<float> lifeMonitorPercent, expansionTime, activationChance;
    std::vector<std::string> weaponEnchantment, chargeAura;
    std::vector<float> spellAuraDuration;
    std::vector<std::string> targetFxPakName, projModImpactFxPakName, warmupFxPakName;
    std::vector<std::string> charFxPakOtherNames, charFxPakSelfNames, endBuffSelfNames, endBuffOtherNames;
    std::vector<int> chargeLevel;
    std::vector<float> chargeDuration, chargeFactor;
    std::vector<float> lifeBonus, manaBonus;
    std::vector<std::string> spawnObjects;
    std::vector<float> spawnObjectsTimeToLive;
    std::vector<int> spawnObjectsNumberOfRings, petLimit, petBurstSpawn;
    std::vector<float> sparkGap, sparkChance;
    std::vector<int> sparkMaxNumber;
    std::vector<float> ragDollAmplification, damageAbsorption, damageAbsorptionPercent;
    std::vector<int> allSkillEnhancement;
    std::vector<float> contagionInterval, contagionRadius;
    std::vector<int> contagionLimit, contagionMaxSpread;

    // Arranged the other way round from the lists above: one element bundles all values of a level
    // instead of one list per value. SkillProfile_Modifiers::LoadLevel fills a single such element
    // from a given array index.
    std::vector<SkillProfile_Modifiers> modifiers;
    std::vector<SkillProfile_ProjectileModifiers> projectileModifiers;
    // The modifier getters return references, so their fallback has to be a lasting object. Being
    // members, these two live as long as the profile.
    SkillProfile_Modifiers defaultModifiers;
    SkillProfile_ProjectileModifiers defaultProjectileModifiers;

    // Held by value, which is why the headers of these stores are included in full while the
    // accumulators are only declared.
    CharAttributeStore_Skill charAttributes;
    CharAttributeStore_SkillPenalty charAttributesPenalty;
    SkillAttributeStore_Skill skillAttributes;
    DamageAttributeStore_Skill damageAttributes;
    RetaliationAttributeStore_Skill retaliationAttributes;
    DefenseAttributeStore_Skill defenseAttributes;
    RacialBonus racialBonus;

    // An id instead of a pointer, so a marker that is destroyed leaves no dangling pointer behind
    // in a profile that outlives it.
    uint32_t alternateSourceLocationId = 0;
    bool listening = false;
    // Members are destroyed in reverse order, so being last means the listener goes first, while
    // the fields its owner's handler writes to still exist. Keep it below them.
    InitialUpdateListener listener{*this};
};

} // namespace GAME
