#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Core/Object.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Characters/CharacterRagDoll.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Rules/GameText.h"
#include "Game/Skills/SkillState.h"
#include "Game/Skills/SkillTypes.h"

namespace GAME {

class CharAttributeAccumulator;
class Character;
class CombatAttributeAccumulator;
class PetBonus;
class ProjectileBase;
class SkillAttributeAccumulator;
class SkillManagerBase;
class SkillProfile;
class SkillProfile_Modifiers;
class SoundPak;
struct ProjectileInfo;
struct RacialBonus_Damage;
struct RacialBonus_Defense;
enum SkillAttributeType : int32_t;
enum Weapon_Type : int32_t;

// The base of every skill a character can own. It keeps the skill's level
// and replicated state, its cooldown and why it cannot be used, its sounds,
// props and pets and its place in the skill tree; every kind inherits or
// overrides the operations below. Per-level numbers come from the shared
// profile of the skill's record.
class Skill : public Object
{
    GAME_DECLARE_CLASS(Skill)

public:
    enum Skill_Type : int32_t
    {
        Skill_TypeNormal = 0,
        Skill_TypeBuffSelf = 1,
        Skill_TypeInstantCast = 2,
    };

    Skill();
    ~Skill() override;

    Skill(const Skill&) = delete;
    Skill& operator=(const Skill&) = delete;

    // Stores the digest of the normalized record name and loads the resources.
    void Load(const LoadTable& table) override;
    std::size_t CalculateMemoryUsage() const override;
    std::size_t CalculateAllocatedMemory() const override;

    // ---- The skill's own operations, in the order every kind shares ----
    // Detaches and destroys both props.
    virtual void OnDestroy();
    virtual void Install(Character* character);
    virtual void UnInstall(Character* character);
    virtual void IncrementSkillLevel(unsigned count);
    virtual void SetSkillLevel(unsigned level);
    virtual bool DecrementSkillLevel();
    virtual void IncrementAugmentedSkillLevel(unsigned count);
    virtual void DecrementAugmentedSkillLevel(unsigned count);
    virtual void SkillLevelChange() {}
    virtual void LoadResources(const LoadTable& table);
    virtual bool PreLoad(int priority, bool force);
    virtual void Update(Character& character, int ms);
    virtual std::u16string CreateUISkillName() const;
    virtual void CreateUISkillName(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    // The name (with the item-skill suffix), then the description.
    virtual void CreateUISkillHeading(std::vector<GameTextLine>& lines) const;
    // The name line: "SimpleStringFormat" of the name tag.
    virtual void CreateUINameText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    // The values of the current level; nothing at level 0.
    virtual void CreateUIParameterText(std::vector<GameTextLine>& lines) const;
    // The next level's title and what changes; whether a next level exists
    // is the caller's question.
    virtual void CreateUINextParameterText(std::vector<GameTextLine>& lines) const;
    virtual void CreateUISpecializedText1(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    virtual void CreateUISpecializedText2(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    virtual void CreateUINextSpecializedText1(std::vector<GameTextLine>& lines) const;
    virtual void CreateUINextSpecializedText2(std::vector<GameTextLine>& lines) const;
    virtual void CreateUIModifierText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    virtual void CreateUINextModifierText(std::vector<GameTextLine>& lines) const;
    // The short summary a character's summary shows: the name in the pet
    // name style (the next-level one for the next-level stats class), then
    // the values in the pet stats style.
    virtual void CreateUIShortSummaryText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    virtual void OnHitActivation(Character& /*character*/, const ParametersCombat& /*parameters*/) {}
    // 0 without a stored level, else stored plus augmented, at most the ultimate level.
    virtual unsigned GetCurrentLevel() const;
    virtual int GetChanceWeight(bool /*forPool*/) const { return 0; }
    virtual bool IsSkillOnHitActive() const { return false; }
    // The status queries the character's status list asks, in this order:
    // shown as an icon for the character, else tracked as a temporary skill.
    virtual bool IsTrackable(uint32_t /*characterId*/) const { return false; }
    virtual bool IsTempTrackable(uint32_t /*characterId*/) const { return false; }
    virtual bool HasIconDisplay(uint32_t characterId) const { return IsTrackable(characterId); }
    virtual bool TrackableTimed(uint32_t /*characterId*/) const { return false; }
    virtual int TrackableRemainingTime(uint32_t /*characterId*/) const { return 1; }
    virtual int TrackableTotalTime(uint32_t /*characterId*/) const { return 1; }
    // Melee unless the skill's kind says otherwise.
    virtual Skill_RangeProfile GetRangeProfile() const { return rangeProfile; }
    // Above 0 lowers the remaining time (not below 0); 0 or less clears it.
    virtual void EndCooldown(int ms);
    // Only a time above 0 and above the remaining time replaces it.
    virtual void ReplaceCooldownTime(float ms);
    virtual void ApplyDisruptionCooldownTime(float ms);
    // Recomputes the four availability flags and the reason; true when usable.
    virtual bool SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown);
    // The skill's own and its modifiers' total of the type, with chances,
    // plus the manager's character-wide total.
    virtual float GetTotalSkillAttribute(SkillAttributeType type);
    virtual void GetSkillModifierData(SkillProfile_Modifiers& out) const;
    virtual void AddProjectileModifier(ProjectileBase* projectile);
    virtual void PlaySwipeSound(const WorldVec3& position);
    virtual void PlayHitSound(const WorldVec3& position);
    virtual void PlaySkillSound1(const WorldVec3& position);
    virtual void PlaySkillSound2(const WorldVec3& position);
    // "SwipeRight" and "SwipeLeft": that hand's weapon, or the arm without one.
    virtual void PlayWeaponSwipeSound(Character& character, const Name& event);
    virtual void ParticleEffect1(Character& character, bool on);
    virtual void ParticleEffect2(Character& character, bool on);
    virtual void ParticleEffect3(Character& character, bool on);
    virtual void WarmUpEffect(Character& character, bool on);
    virtual void CreateTargetFx(const WorldCoords& coords);
    virtual void CreateWarmUpFx(const WorldCoords& coords);
    virtual void CreateEndBuffOtherFx(const WorldCoords& coords);
    virtual void CreateEndBuffSelfFx(const WorldCoords& coords);
    virtual void CollectLocalOffensiveDamageAttributes(CombatAttributeAccumulator& out);
    virtual void CollectLocalOffensiveModifierAttributes(CombatAttributeAccumulator& out);
    virtual void CollectLocalRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out);
    virtual void CollectPassiveCharAttributes(CharAttributeAccumulator& /*out*/) {}
    virtual void CollectPassiveSkillAttributes(SkillAttributeAccumulator& /*out*/) {}
    virtual void CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& /*out*/) {}
    virtual void CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& /*out*/) {}
    virtual void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& /*out*/) {}
    virtual void CollectPassiveDefenseAttributes(CombatAttributeAccumulator& /*out*/) {}
    virtual void CollectPassiveRacialBonusDamage(const std::vector<std::string>& /*races*/,
                                                 RacialBonus_Damage& /*out*/)
    {
    }
    virtual void CollectPassiveRacialBonusDefense(const std::vector<std::string>& /*races*/,
                                                  RacialBonus_Defense& /*out*/)
    {
    }
    // A projectile reports the characters it reached.
    virtual void TargetInformation(const ProjectileInfo& /*info*/, const WorldCoords& /*coords*/,
                                   std::vector<uint32_t> /*targets*/)
    {
    }
    virtual void TargetFriendInformation(const ProjectileInfo& /*info*/, const WorldCoords& /*coords*/,
                                         std::vector<uint32_t> /*targets*/)
    {
    }
    // Applies a replicated hit; the kinds that hit override it.
    virtual void TargetResult(Character& /*character*/, const std::vector<uint32_t>& /*targets*/,
                              const WorldCoords& /*origin*/, unsigned /*seed*/, unsigned /*weaponId*/,
                              bool /*useWeapon*/)
    {
    }
    virtual void CreateProjectile(Character& /*character*/, const WorldCoords& /*origin*/, unsigned /*targetId*/,
                                  const WorldVec3& /*point*/, unsigned /*weaponId*/, unsigned /*projectileId*/,
                                  unsigned /*seed*/)
    {
    }
    virtual void SkillSpawnObject(Character& /*character*/, const WorldCoords& /*origin*/, unsigned /*targetId*/,
                                  const std::vector<WorldCoords>& /*places*/, const std::vector<uint32_t>& /*ids*/,
                                  unsigned /*seed*/)
    {
    }
    // Switches off the trails of both hands' weapons.
    virtual void Cancel(Character& character);
    virtual void StopSkill(Character& /*character*/) {}
    virtual void DispellSelfBuff(Character& /*character*/) {}
    virtual bool IsRepeatable() const { return repeatable; }
    virtual bool GetValidTarget(const Character& /*character*/, uint32_t& targetId, const WorldVec3& /*position*/,
                                bool /*ownPosition*/, float /*radius*/)
    {
        targetId = 0;
        return true;
    }
    // The distance less both characters' extents is at most the range.
    virtual bool IsTargetInRange(const Character& character, uint32_t targetId, float range) const;
    virtual void CollectCombatParameters(const Character& attacker, const Character* target,
                                         ParametersCombatStyle style, bool useWeapon, uint32_t weaponId,
                                         ParametersCombat& parameters, float damagePercent);
    virtual bool ShouldMonsterSkillBeInterruptedWhilePursuing() const { return true; }
    virtual void ReceiveStateUpdate(const SkillState& state, bool force);
    virtual void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool force);
    virtual void HandleExclusiveSkill();
    virtual bool IsValidTarget(uint32_t /*targetId*/) const { return true; }
    virtual bool GetWarmUpWasActive() const { return false; }
    virtual void ClearHitIteration() { hitIteration = 0; }
    virtual void IncHitIteration() { ++hitIteration; }
    virtual int GetHitIteration() const { return hitIteration; }
    // Sums the captured and the profile's direction, push and elevation,
    // normalized; nothing unless both coordinates lie in a region.
    virtual void InitRagDollData(CharacterRagDoll::EffectData& data, const WorldCoords& origin,
                                 const WorldCoords& target);
    virtual void PreLoadResources() {}
    virtual void PreLoadPet();

    // ---- Identity and tree ----
    // The key of a record's shared profile: the digest of its path with '/'
    // turned into '\' and in lower case.
    static Name RecordNameDigest(const std::string& recordName);
    const Name& GetResourceName() const { return resourceName; }
    Skill_Type GetSkillType() const { return skillType; }
    // The game engine's empty profile while none is loaded. Asked several
    // times in every hit: the loaded case is answered here.
    const SkillProfile* GetSkillProfile() const { return profile != nullptr ? profile : FallbackSkillProfile(); }
    // The game engine's neutral manager while none is set.
    SkillManagerBase* GetManager() const { return manager != nullptr ? manager : FallbackManager(); }
    void SetManager(SkillManagerBase* value) { manager = value; }
    bool HasManager() const { return manager != nullptr; }
    // Ignored for 0.
    void AddMastery(uint32_t id);
    uint32_t GetMasteryId() const { return masteryId; }
    // The mastery skill's level; 0 without one.
    unsigned GetMasteryLevel() const;
    // True for the mastery kind.
    virtual bool IsSkillTheMasterySkill() const;
    void AddModifier(uint32_t id);
    void AddSecondarySkill(uint32_t id);
    void AddBaseSkill(uint32_t id);
    const std::vector<uint32_t>& GetModifiers() const { return modifiers; }
    const std::vector<uint32_t>& GetSecondarySkills() const { return secondarySkills; }
    const std::vector<uint32_t>& GetBaseSkills() const { return baseSkills; }
    // False when the index is out of range or the modifier is gone.
    bool GetModifierInfo(std::size_t index, std::string& name, unsigned& level) const;
    // The modifiers' share of each family of attributes: every modifier that
    // is still of a modifier kind adds its own while it is enabled.
    void AddModifierCharAttributes(CharAttributeAccumulator& out, bool main, bool penalty);
    void AddModifierSkillAttributes(SkillAttributeAccumulator& out);
    void AddModifierOffensiveDamageAttributes(CombatAttributeAccumulator& out);
    void AddModifierOffensiveModifierAttributes(CombatAttributeAccumulator& out);
    void AddModifierRetaliationAttributes(CombatAttributeAccumulator& out);
    void AddModifierDefenseAttributes(CombatAttributeAccumulator& out);
    void AddModifierRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out);
    void AddModifierRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out);
    // True without base skills or when any existing base skill has a level.
    bool IsBaseSkillEnabled() const;
    // The display-name tag of the first base skill; empty when none.
    std::string GetBaseNameText() const;
    // "SkillBaseNamesFormat" of each base skill that still exists, joined.
    std::u16string GetBaseNamesText() const;
    // A pet's time to live at the level (when it has one), then the pet's
    // own summary.
    void CreateUIPetText(const Character& pet, unsigned level, GameTextClass textClass,
                         std::vector<GameTextLine>& lines) const;

    // ---- Profile forwards ----
    unsigned GetMaxLevel() const;
    unsigned GetUltimateLevel() const;
    unsigned GetMasteryLevelRequirement() const;
    const std::string& GetDisplayNameTag() const;
    const std::string& GetBaseDescriptionTag() const;
    const std::vector<std::string>& GetSkillDependancy() const;
    // Whether the summary of a pet or ambient character lists the skill.
    bool IsPetDisplayable() const;

    // ---- Flags ----
    bool IsPrimary() const { return primary; }
    bool IsSecondary() const { return secondary; }
    bool IsSkillEnabled() const { return state.enabled && state.level > 0; }
    bool IsAugmented() const { return augmentedLevels != 0; }
    // Only the default attack is a default skill.
    bool IsDefaultSkill() const { return defaultSkill; }
    bool ShouldWpUseParentResources() const { return wpUsesParentResources; }
    void SetIgnoreMana(bool value) { ignoreMana = value; }
    void SetAsTempSkill() { temporary = true; }
    bool IsTempSkill() const { return temporary; }
    void SetAsItemSkill() { itemSkill = true; }
    void SetAsItemSkillAuto()
    {
        itemSkill = true;
        itemSkillAuto = true;
    }
    bool IsItemSkill() const { return itemSkill; }
    void SetAsStaticSkill() { staticSkill = true; }
    bool IsStaticSkill() const { return staticSkill; }
    void SetItemSkillItemName(const std::string& name) { itemName = name; }
    const std::string& GetItemSkillItemName() const { return itemName; }
    void SetAutoActivationDisplayTag(const std::string* tag) { autoActivationTag = tag; }
    const std::string* GetAutoActivationDisplayTag() const { return autoActivationTag; }

    // ---- State ----
    // The stored level, without augments.
    int GetSkillLevel() const { return state.level; }
    unsigned GetAugmentedLevels() const { return augmentedLevels; }
    const SkillState& GetSkillState() const { return state; }
    const SkillActiveState& GetActiveState() const { return activeState; }
    // Why the skill cannot be used now: 0 usable, 1 cooling down, 2 too
    // little mana, 4 the weapons or hands do not qualify, 5 no level.
    Skill_UseQuery GetReason() const { return reason; }
    bool UseDefaultWhenUnavailable() const;
    // Melee skills close in on a place beside the target.
    bool NeedsAttackSlot() const { return GetRangeProfile() == Skill_RangeProfileMelee; }
    // The manager has skill services: this machine decides for the skill.
    bool IsControllingSkill() const;
    void SendStateUpdate();
    void SendActiveStateUpdate();
    // Stored plus n within [0, max level]; a change is stored and sent.
    void AddSkillLevel(int n);
    void SubtractSkillLevel(unsigned n);

    // ---- Cooldown and mana ----
    // Milliseconds: the profile's seconds, less the cooldown reduction
    // unless the skill comes from an item.
    float GetCooldownTime();
    void StartCooldown();
    int GetCooldownRemaining() const { return cooldownRemaining; }
    int GetCooldownTotal() const { return cooldownTotal; }
    // 1 without a cooldown.
    float GetCooldownCompletion() const;
    bool IsCoolingDown() const { return coolingDown; }
    float GetManaCost();
    bool IsManaAvailable();
    void SubtractManaCost();

    // ---- Use ----
    bool StartSpecialAnimation(Character& character, float speed, bool loop);
    // The animation of that type through the character's animation set.
    bool StartNormalAnimation(Character& character, int32_t type, const Name& name, float speed, bool loop,
                              unsigned repetitions);
    void CaptureAnimationRagDollInfo(const Character& character);
    // "R Hand", "L Hand" or the special hit's attach point; else the character's own.
    WorldCoords GetCoordsFromCallback(const Character& character, const Name& event) const;
    // The character of that id when it exists and is in the world.
    Character* ResolveValidateTarget(uint32_t id) const;
    bool GetValidMeleeTarget(const Character& character, uint32_t& targetId, const WorldVec3& position,
                             bool ownPosition, float radius, bool force);
    bool GetValidRangedTarget(const Character& character, uint32_t& targetId, const WorldVec3& position,
                              bool ownPosition, float radius);
    bool GetValidFriendTarget(const Character& character, uint32_t& targetId, const WorldVec3& position,
                              bool ownPosition, float radius);
    bool QualifyingWeapon() const;
    bool QualifyingHandState() const;
    // No types listed, or either hand's type listed.
    static bool IsQualifyingWeapons(Weapon_Type right, Weapon_Type left, const std::vector<Weapon_Type>& types);
    bool AllowDualWieldWeapons() const;
    // The game engine's range of the profile; 1 for any other.
    float GetRange() const;
    // The pet's extents plus 2, or 2 without a pet.
    float GetPetExtents() const;

    // ---- Sounds and effects ----
    void PlayWarmUpSound(const WorldVec3& position);
    void PlayActivateSound(const WorldVec3& position);
    void PlayDeactivateSound(const WorldVec3& position);
    void PlayCastSound(const WorldVec3& position);
    void PlayUnCastSound(const WorldVec3& position);
    void PlayCastSounds(const WorldVec3& position, bool on);
    void PlayActivatedSounds(const WorldVec3& position, bool on);
    // The cast aura on the character and its buff effect.
    void ApplyCastVisualEffects(Character& character, bool on);
    // The active aura, the buff effect, then the self-buff effects of the
    // skill and its modifiers.
    void ApplyActivatedVisualEffects(Character& character, bool on);
    // The active aura as an entity of its own at the character.
    void ApplyActiveWorldVisualEffects(Character& character, bool on);
    void ApplyBuffSelfEffects(Character& character, bool on);
    void ApplyBuffOtherEffects(Character& character, bool on);
    uint32_t GetProp1() const { return prop1; }
    uint32_t GetProp2() const { return prop2; }
    void NotifyUIOnActivate() {}
    void NotifyUIOnDeactivate() {}

    // ---- Secondary skills ----
    // Each secondary skill that still exists acts on the targets of this hit.
    void ActivateSecondarySkills(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                                 const WorldVec3& position);
    // A lasting effect of this skill starts: each secondary that still exists
    // is told.
    void PrimaryActivateSecondarySkills(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                                        const WorldVec3& position);
    // The lasting effect ended.
    void PrimaryStopSecondarySkills(Character& character);

    // ---- Pets ----
    void InstallPetBonus();
    void RemovePetBonus();

    // ---- Loading ----
    // Only makes the game engine load the record's profile.
    void LoadOriginalSkillResource(const LoadTable& table);
    void LoadSounds();

    void SetRangeProfile(Skill_RangeProfile value) { rangeProfile = value; }

protected:
    // The kinds that stop a phase of their own without a new active state.
    void ClearActiveTransition() { activeState.transition = false; }
    // The profile's attribute stores at the level (or what changes from
    // level to next), in the order the skill window lists them.
    static void CreateUIStoreText(const SkillProfile& profile, unsigned level, unsigned next, bool nextText,
                                  GameTextClass textClass, std::vector<GameTextLine>& lines);
    // For the kinds that are usable from the moment they are made.
    void SetEnabledState(bool enabled) { state.enabled = enabled; }

    // Each kind names itself ("^bWeapon Attack").
    std::string kindLabel = "^r--- Invalid Type ----";
    Skill_Type skillType = Skill_TypeNormal;
    bool primary = false;
    bool secondary = false;
    Skill_UseQuery reason = Skill_UseQueryUsable;
    bool repeatable = true;
    bool defaultWhenOutOfMana = false;
    bool defaultWhenCoolingDown = false;
    bool disruptionApplies = false;
    bool wpUsesParentResources = true;
    bool defaultSkill = false;

private:
    enum SoundSlot
    {
        SoundWarmUp,
        SoundSwipe,
        SoundHit,
        SoundActivate,
        SoundDeactivate,
        SoundCast,
        SoundUnCast,
        SoundSkill1,
        SoundSkill2,
        kSoundCount
    };
    void PlaySound(SoundSlot slot, const WorldVec3& position);
    static const SkillProfile* FallbackSkillProfile();
    static SkillManagerBase* FallbackManager();
    void DestroySounds();
    void DestroyPets();
    // The normalized record name and its digest.
    void TakeRecordName();
    void ParticleEffect(Character& character, bool on, const std::string& name, const std::string& attachPoint,
                        uint32_t& effectId);
    // Calls the collector on every modifier that is still of a modifier kind.
    template <typename Collect>
    void ForEachModifierSkill(Collect collect);

    SkillManagerBase* manager = nullptr;
    Name resourceName;
    std::string buffSkillName;
    mutable const SkillProfile* profile = nullptr;
    Skill_RangeProfile rangeProfile = Skill_RangeProfileMelee;
    bool noMana = false;
    bool coolingDown = false;
    bool weaponNotQualifying = false;
    bool handsNotQualifying = false;
    SkillState state;
    SkillActiveState activeState;
    uint32_t masteryId = 0;
    std::vector<uint32_t> modifiers;
    std::vector<uint32_t> secondarySkills;
    std::vector<uint32_t> baseSkills;
    int cooldownRemaining = 0;
    int cooldownTotal = 0;
    bool ignoreMana = false;
    unsigned augmentedLevels = 0;
    // Sound paks by object id, destroyed with the skill.
    uint32_t sounds[kSoundCount] = {};
    uint32_t particleEffects[3] = {};
    uint32_t warmUpEffect = 0;
    uint32_t prop1 = 0;
    uint32_t prop2 = 0;
    uint32_t worldAura = 0;
    uint32_t castAura = 0;
    uint32_t activeAura = 0;
    std::string ragDollEffectType;
    std::string ragDollDirection;
    std::string ragDollPush;
    std::string ragDollElevation;
    // The captured effect is "TakeHit": only then do the captured texts count.
    bool ragDollTakesHit = false;
    std::string endBuffOtherFx;
    bool temporary = false;
    bool itemSkill = false;
    bool itemSkillAuto = false;
    const std::string* autoActivationTag = nullptr;
    bool staticSkill = false;
    uint32_t petThisLevel = 0;
    uint32_t petNextLevel = 0;
    std::unique_ptr<PetBonus> petBonus;
    unsigned petBonusLevel = 0;
    int hitIteration = 0;
    std::string itemName;
};

} // namespace GAME
