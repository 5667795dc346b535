#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Attributes/Skill/SkillAttributeAccumulator.h"
#include "Game/Combat/CombatSkillHooks.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillState.h"

namespace GAME {

class CharAttributeAccumulator;
class CharFxPak;
class Character;
class CombatAttributeAccumulator;
class CombatManager;
class IOStream;
class LoadTable;
class ParametersCombat;
class Skill;
class SkillActivated;
struct RacialBonus_Damage;
struct RacialBonus_Defense;
struct TargetLeadingData;

// The skills of one character: its skill trees, its two default attacks and
// the skills its items grant. It starts skills and routes their animation
// events, gathers their attributes for combat, keeps the active ones up to
// date every frame and answers the skills' questions about their owner.
// Skills are held by object id and looked up each time, so one destroyed
// elsewhere is passed by.
class SkillManager : public SkillManagerBase, public CombatSkillHooks
{
public:
    static constexpr uint32_t kItemReferenceBase = 4096;
    static constexpr uint32_t kNoReference = 0xffffffffu;

    SkillManager();
    ~SkillManager() override;

    SkillManager(const SkillManager&) = delete;
    SkillManager& operator=(const SkillManager&) = delete;

    // ---- Set-up ----
    void Initialize(CombatManager* combatManager, Character* character);
    void ParentIsMonster() { monster = true; }
    // This machine controls the character: its skills send their results
    // through the services made here, once.
    void SetAsControllingManager();
    bool IsControllingManager() const { return services != nullptr; }
    // "masteryIncrementLevel", "reclamationPointTiers", "reclamationPointCosts".
    virtual void Load(const LoadTable& table);
    virtual bool PreLoad(int priority, bool force);
    // Calls every skill's OnDestroy.
    virtual void OnDestroy();
    // The default weapon-pool attack, then the default attack, whose id it
    // answers (0 when that record cannot be made).
    uint32_t LoadDefaultSkills();
    // Creates the skills a record lists: for n from 1 to the count (1 to 31,
    // any other count loads nothing) the skill record "skillName<n>" at the
    // difficulty's element of "skillLevel<n>". A tree lists its mastery
    // first, then each skill followed by its modifiers and secondary skills.
    void LoadSkills(const LoadTable& table, unsigned count);
    // The same from the record of that path; nothing for an empty path.
    void LoadSkills(const std::string& recordPath, unsigned count);
    // Bracket a LoadSkills call.
    void SetHideSkillsFromUI(bool value) { hideFromUI = value; }
    void SetAsStaticSkills(bool value) { createAsStatic = value; }
    void SetAsItemSkills(bool value) { createAsItemSkills = value; }
    // Once a frame: pets, attributes, weapons, then the skills over copies
    // of the lists (an update may add or remove skills).
    void Update(int elapsedMs);

    // Adopts a skill made elsewhere as one of the character's skills; the
    // manager does not destroy it.
    void AddSkillId(uint32_t skillId);
    const std::vector<uint32_t>& GetSkillIds() const { return skillIds; }

    // ---- Lookups ----
    // The id of the skill of that record name (any case, either separator);
    // 0 while the character has no such skill.
    uint32_t FindSkillId(const std::string& skillName) const;
    uint32_t FindItemSkillId(const std::string& skillName) const;
    uint32_t FindItemSkillIdByItemName(const std::string& itemName) const;
    // The index among the skills, else 4096 plus the index among the item
    // skills, else all bits set.
    uint32_t GetSkillReferenceNumber(uint32_t skillId) const;
    // 0 for a reference that names nothing.
    uint32_t GetSkillIdFromReference(uint32_t reference) const;
    bool IsSkillValidForUse(uint32_t skillId, bool allowItemSkills) const;
    uint32_t GetDefaultSkillId() const { return defaultSkillId; }
    const std::vector<uint32_t>& GetUISkillList() const { return uiSkills; }
    const std::vector<uint32_t>& GetUITempSkillList() const { return uiTempSkills; }
    const std::vector<uint32_t>& GetUIItemSkillList() const { return uiItemSkills; }
    void GetActiveSkillList(std::vector<uint32_t>& ids) const;
    uint32_t GetArmorId() const;
    // True once after a speed-relevant change of the skills (reading clears it).
    bool IsSpeedUpdateNeeded() { return std::exchange(speedUpdateNeeded, false); }
    const std::vector<uint32_t>& GetItemSkillIds() const { return itemSkills; }
    uint32_t GetExclusiveSkillId() const { return exclusiveSkillId; }

    // ---- Use ----
    bool StartSkill(uint32_t reference, uint32_t targetId, const WorldVec3& position, uint32_t seed,
                    const TargetLeadingData& leading);
    bool HandleSkillAnimationCallback(const Name& event, uint32_t reference, uint32_t targetId,
                                      const WorldVec3& position);
    void CancelSkillAction(uint32_t reference);
    // With ending set the warm-up ends (false); otherwise whether one began.
    bool SkillWarmUp(uint32_t reference, bool ending);
    void IncrementSkill(uint32_t skillId, uint32_t amount);

    // ---- Combat ----
    void GetCharAttributes(CharAttributeAccumulator& out) const;
    void GetSkillAttributes(SkillAttributeAccumulator& out) const;
    void GetOffensiveDamageAttributes(CombatAttributeAccumulator& out) const;
    void GetOffensiveModifierAttributes(CombatAttributeAccumulator& out) const;
    void GetRetaliationAttributes(CombatAttributeAccumulator& out) const override;
    void GetDefenseAttributes(CombatAttributeAccumulator& out) const;
    void ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) const;
    void ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out) const;
    // The equipment's, the character's own and then the skills' skill attributes.
    void CollectAvailableSkillAttributes(SkillAttributeAccumulator& out) const;
    void UnderAttack(const ParametersCombat& parameters) override;
    void ApplyCooldownDamage(float ms);
    void DispelSkillBuffs();
    void DispelSkillDeBuffs();
    void ImDead();

    // ---- Items ----
    void AddItemSkill(uint32_t itemSkillId, unsigned level, const std::string& autoCastController, uint32_t itemId);
    // The copy and its number stay, so equipping the item again reuses them.
    void RemoveItemSkill(uint32_t itemSkillId);

    // ---- Masteries and points ----
    // One more mastery when the next "masteryIncrementLevel" entry is reached;
    // an entry of 0 stops every later increase.
    void UpdateMasteriesAllowed(uint32_t level);
    uint32_t GetSkillMasteriesAllowed() const { return masteriesAllowed; }
    void DebugIncrementMasteriesAllowed() { ++masteriesAllowed; }
    // 0 is no level and is ignored.
    void AddMasteryAllowedIncrementLevel(uint32_t level);
    // Over the active skills, the two default attacks never counted.
    uint32_t GetSkillMasteriesActive() const;
    // Appends each active mastery's enumeration, in active-list order.
    void GetSkillMasteries(std::vector<uint32_t>& enumerations) const;
    uint32_t GetNumOfNonMasterySkillsWithPoints() const;
    // Sums of the stored levels (augments not counted).
    uint32_t GetNumRegularSkillPoints() const;
    uint32_t GetNumMasteryPoints() const;

    // ---- Buying points back ----
    // The price of the next point: the cost of the tier the points used lie
    // in (the last cost where the costs run out); 0 with no costs.
    uint32_t GetCurrentSkillReclamationCost() const;
    // A positive count buys points at the price of the tier each enters,
    // all or nothing; a negative one gives back at most the points used, at
    // the price of the tier each leaves.
    bool UseReclamationPoints(int count);
    uint32_t GetSkillReclamationPointsUsed() const { return reclamationPointsUsed; }

    // ---- Level bonuses ----
    // Given to the manager's own skills (not item skills or buffs), whose
    // record names are compared exactly; the totals given are kept per name.
    void SetSkillLevelAugment(const std::string& skill, uint32_t amount);
    void RemoveSkillLevelAugment(const std::string& skill, uint32_t amount);
    void SetMasteryAugment(const std::string& mastery, uint32_t amount);
    void RemoveMasteryAugment(const std::string& mastery, uint32_t amount);
    // Every skill's bonus; the text names where it comes from.
    void SetAllSkillAugment(uint32_t amount, const std::string& source);
    void RemoveAllSkillAugment(uint32_t amount, const std::string& source);
    uint32_t GetSkillLevelAugment(const std::string& skill) const;
    uint32_t GetMasteryAugment(const std::string& mastery) const;
    uint32_t GetAllSkillAugment() const { return allSkillAugment; }

    // ---- Replicated skill commands, each for the skill of that reference ----
    // The costs are paid by the first hit of a use only.
    void CreateProjectile(uint32_t reference, uint32_t weaponId, const WorldCoords& origin, uint32_t targetId,
                          const WorldVec3& point, uint32_t projectileId, uint32_t seed, int hitIteration);
    void SkillSpawnObject(uint32_t reference, const WorldCoords& origin, uint32_t targetId,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& spawnIds,
                          uint32_t value);
    void SkillStateUpdateCommand(uint32_t reference, const SkillState& state);
    void SkillActiveStateUpdateCommand(uint32_t reference, const SkillActiveState& state);
    void SkillTargetResult(uint32_t reference, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                           uint32_t seed, uint32_t weaponId, bool useWeapon, int hitIteration);
    // The same for a skill its caller holds: applied when the reference names
    // that skill, without looking it up again.
    void SkillTargetResult(Skill& skill, uint32_t reference, const std::vector<uint32_t>& targets,
                           const WorldCoords& origin, uint32_t seed, uint32_t weaponId, bool useWeapon,
                           int hitIteration);
    // A new hit of the skill: the hit iteration starts again at 1.
    void ActivateSkill(uint32_t reference, const Name& callback, uint32_t targetId, const WorldVec3& point);

    // ---- Buffs on the character ----
    // One skill's replicated state, by record name.
    struct SkillReplica
    {
        std::string skillName;
        SkillState state;
        SkillActiveState activeState;
    };
    // A buff with up to two modifiers (an empty name for none).
    struct SkillBuffReplica
    {
        SkillReplica buff;
        SkillReplica modifier1;
        SkillReplica modifier2;
        int32_t timeToLive = 0;
        uint32_t casterId = 0;
    };
    // Executed alike on every machine: any buff of that record goes, and a
    // level above 0 puts the new one in its place. The first number is
    // ignored.
    void CreateRemoveSkillBuff(uint32_t skillId, const std::string& record, uint32_t level,
                               const std::string& record2, uint32_t level2, const std::string& record3,
                               uint32_t level3, int timeToLive, uint32_t casterId, bool force = false);
    // Makes and installs the buff. Records come from other machines, so a
    // buff is made only from a database record under a plain relative path
    // whose class is a buff kind, and a modifier only from one of a
    // modifier kind; anything else is dropped before an object is made.
    void CreateSkillBuff(const SkillBuffReplica& replica, bool force);
    bool IsSkillBuffActive(const std::string& record) const;
    // The ids of the buffs on the character, in record-name order.
    std::vector<uint32_t> GetSkillBuffIds() const;

    // ---- Snapshots for a machine that learns of the character ----
    // The levelled skills that are not static, in skill order.
    void GetSkillReplica(std::vector<SkillReplica>& out) const;
    // Forced onto the skills of those names; unknown names are passed by.
    void SetSkillReplica(const std::vector<SkillReplica>& in);
    // Every buff with its modifiers and remaining time, so that a copy
    // counts down alike.
    void GetSkillBuffReplica(std::vector<SkillBuffReplica>& out) const;
    void SetSkillBuffReplica(const std::vector<SkillBuffReplica>& in);

    // ---- The saved block of the character file ----
    // Writes, or reads back, the levelled skills, the masteries allowed and
    // the points bought back. Reading answers false when the block is
    // damaged (a key missing or a count that does not fit); what was read
    // before the damage is applied.
    bool StreamProperties(IOStream* stream);
    void DeleteProjectile(uint32_t /*id*/) {}

    // ---- Enchantments and effects ----
    // The enchantment the weapons show: the first entry's; empty for none.
    const std::string& GetShownWeaponEnchantment() const;
    uint32_t GetCurrentEffectOwner() const { return currentEffectOwner; }
    // The record names of the effect paks shown now, in order.
    std::vector<std::string> GetShownCharFxPaks() const;

    std::size_t CalculateAllocatedMemory() const;

    // ---- What the skills ask ----
    SkillServicesBase* GetSkillServices() override { return services.get(); }
    Character* GetParent() override { return parent; }
    bool IsMonsterSkill() override { return monster; }
    EquipManager_HandState GetHandState() override;
    bool IsRangedWeapon() override { return rangedWeapon; }
    Skill_RangeProfile GetWeaponRangeProfile() override { return weaponRangeProfile; }
    void GetWeaponTypes(Weapon_Type& right, Weapon_Type& left) override;
    void SubtractMana(float amount) override;
    void SubtractLife(float amount, const PlayStatsDamageType& type) override;
    float GetCurrentMana() override;
    uint32_t GetRightHandWeapon() override;
    uint32_t GetLeftHandWeapon() override;
    float GetTotalSkillAttribute(SkillAttributeType type, bool withChance) override;
    void CollectAvailableOffensiveDamageAttributes(uint32_t weaponId, CombatAttributeAccumulator& out) override;
    void CollectAvailableOffensiveModifierAttributes(CombatAttributeAccumulator& out) override;
    void CollectOffensiveAttributes(Skill& skill, bool useWeapon, uint32_t weaponId,
                                    CombatAttributeAccumulator& out) override;
    float CalculateOffensiveAbility(float value) override;
    void ForceSpeedUpdate() override;
    void SetSpeedUpdateNeeded() override { speedUpdateNeeded = true; }
    void RefreshCooldown(int ms) override;
    float GetAttackSpeed() override;
    float GetSpellCastSpeed() override;
    void AddToActiveList(Skill* skill) override;
    void RemoveFromActiveList(Skill* skill) override;
    uint32_t SelectWeaponPoolSkill(RandomUniform& random) override;
    uint32_t GetDefaultWPSkillId() override { return defaultWPSkillId; }
    void PushPetInitialize(Character* pet) override;
    void PopPetInitialize(Character* pet) override;
    void AddWeaponEnchantment(uint32_t skillId, const std::string& name) override;
    void RemoveWeaponEnchantment(uint32_t skillId) override;
    void AddCharFxPak(uint32_t skillId, const std::vector<std::string>& names) override;
    void RemoveCharFxPak(uint32_t skillId) override;
    void SetExclusiveSkill(uint32_t skillId) override;
    void CreateFxPak(const std::string& name, const WorldCoords& coords) override;

private:
    // The skill of the record at that level, created unless it exists; mastery
    // and parent carry the tree position from one entry to the next.
    void CreateAndLoadSkill(const std::string& name, unsigned level, uint32_t& mastery, uint32_t& parentSkill);
    Skill* SkillOf(uint32_t reference) const;
    // The activated skill the reference names now; the one the last use found while no object
    // has left the object manager since, else looked up (and kept when found).
    SkillActivated* SkillInUse(uint32_t reference);
    // Calls the collector on every active skill with a level, then every
    // item skill with a level. A skill already in hand (the one being used)
    // stands for its id without a look-up.
    template <typename Collect>
    void ForEachContributingSkill(Collect collect, Skill* inHand = nullptr) const;
    // The contributing skills in the same order, each looked up once, for a
    // hit that walks them twice; false when more than that many contribute.
    static constexpr std::size_t kGatheredSkills = 64;
    bool GatherContributingSkills(Skill* (&out)[kGatheredSkills], std::size_t& count, Skill* inHand) const;
    void ApplyTargetResult(Skill& skill, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                           uint32_t seed, uint32_t weaponId, bool useWeapon, int hitIteration);
    // The character's own (item sets and balance) offensive attributes.
    void AddCharacterOffensiveModifierAttributes(CombatAttributeAccumulator& out) const;
    void AddCharacterOffensiveDamageAttributes(CombatAttributeAccumulator& out) const;
    // The weapon's damage, or the bare hand's without a weapon id.
    void AddHandDamageAttributes(uint32_t weaponId, CombatAttributeAccumulator& out);
    void ResetCurrentCharFxPaks();
    static bool SameRecord(const std::string& a, const std::string& b);
    // The skills whose points count: not the two default attacks.
    template <typename Visit>
    void ForEachCountedActiveSkill(Visit visit) const;
    // Calls the change on every own skill the selection accepts.
    template <typename Select, typename Change>
    void ForEachOwnSkill(Select select, Change change);
    // The own skill of exactly that record name; 0 when none.
    uint32_t FindOwnSkillIdExactly(const std::string& name) const;
    // A buff and its modifiers, by object id.
    struct SkillBuffEntry
    {
        uint32_t buff = 0;
        uint32_t modifier1 = 0;
        uint32_t modifier2 = 0;
    };
    // Cleared, uninstalled and destroyed; with forceActive the empty active
    // state is forced as well.
    void DestroySkillBuff(const SkillBuffEntry& entry, bool forceActive);
    void RebuildUITempSkillList();

    CombatManager* combat = nullptr;
    Character* parent = nullptr;
    // Skill trees and default attacks in creation order: the index is the
    // reference number.
    std::vector<uint32_t> skillIds;
    std::vector<uint32_t> weaponPoolAttacks;
    std::vector<uint32_t> onDeathSkills;
    // The skills it made, which it destroys.
    std::vector<uint32_t> ownedSkillIds;
    std::vector<int> masteryIncrementLevels;
    uint32_t masteriesAllowed = 0;
    std::vector<int> reclamationPointTiers;
    std::vector<int> reclamationPointCosts;
    uint32_t reclamationPointsUsed = 0;
    bool dualWieldAllowed = false;
    bool speedUpdateNeeded = false;
    std::vector<uint32_t> uiTempSkills;
    std::vector<uint32_t> uiItemSkills;
    std::vector<uint32_t> uiSkills;
    uint32_t defaultSkillId = 0;
    uint32_t defaultWPSkillId = 0;
    unsigned weaponPoolFloor = 100;
    SkillAttributeAccumulator accumulator;
    std::vector<uint32_t> activeSkills;
    Weapon_Type rightWeaponType;
    Weapon_Type leftWeaponType;
    bool rangedWeapon = false;
    Skill_RangeProfile weaponRangeProfile = Skill_RangeProfileMelee;
    // Copies of items' skills: reference numbers from 4096.
    std::vector<uint32_t> itemSkills;
    // The item's own skill object's id to the owned copy's.
    std::map<uint32_t, uint32_t> itemSkillMap;
    std::unique_ptr<SkillServicesBase> services;
    bool monster = false;
    // By object id: a pet destroyed before the next update is passed by.
    std::vector<uint32_t> petsToInitialize;
    std::vector<std::pair<uint32_t, std::string>> weaponEnchantments;
    std::vector<std::pair<uint32_t, std::vector<std::string>>> charFxPaks;
    uint32_t currentEffectOwner = 0;
    std::vector<std::unique_ptr<CharFxPak>> shownCharFxPaks;
    bool hideFromUI = false;
    bool createAsStatic = false;
    bool createAsItemSkills = false;
    uint32_t exclusiveSkillId = 0;
    // What SkillInUse found last: a use's start, hit and end name the same skill.
    struct KeptSkill
    {
        uint32_t id = 0;
        SkillActivated* skill = nullptr;
        uint64_t unregistrations = 0;
    } keptSkill;

    std::map<std::string, uint32_t> skillAugments;
    std::map<std::string, uint32_t> masteryAugments;
    uint32_t allSkillAugment = 0;
    // By normalized record name, so that every machine walks them in the
    // same order.
    std::map<std::string, SkillBuffEntry> skillBuffs;
};

} // namespace GAME
