#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Skills/SkillState.h"

namespace GAME {

class Character;
class CombatAttributeAccumulator;
class CombatManager;
class LoadTable;
class ParametersCombat;
struct RacialBonus_Damage;
struct RacialBonus_Defense;

// The skills one character has. So far it keeps the objects of the skills the
// character has learned, by id; learning, use and buffs come with the skills.
class SkillManager
{
public:
    SkillManager() = default;
    virtual ~SkillManager();

    SkillManager(const SkillManager&) = delete;
    SkillManager& operator=(const SkillManager&) = delete;

    void Initialize(CombatManager* combatManager, Character* character);
    void Load(const LoadTable& table);
    bool PreLoad(int priority, bool force);
    void Update(int elapsedMs);
    void ImDead() {}
    // Destroys the skills it created.
    void OnDestroy();
    void DispelSkillBuffs() {}
    void DispelSkillDeBuffs() {}

    // Creates the skills a record lists: for n from 1 to the count (1 to 31,
    // any other count loads nothing) the skill record "skillName<n>" at the
    // level "skillLevel<n>" holds for the game's difficulty. A name it has
    // already, or a record that is no skill, is passed by.
    void LoadSkills(const LoadTable& table, unsigned count);
    // The same from the record of that path; nothing for an empty path.
    void LoadSkills(const std::string& recordPath, unsigned count);
    // This machine controls the character. The skill services that send the
    // skills' commands come with the skills; so far the manager keeps that
    // it controls.
    void SetAsControllingManager() { controlling = true; }
    bool IsControllingManager() const { return controlling; }

    void AddSkillId(uint32_t skillId) { skillIds.push_back(skillId); }
    const std::vector<uint32_t>& GetSkillIds() const { return skillIds; }
    // The id of the skill of that record name (any case, either separator);
    // 0 while the character has no such skill.
    uint32_t FindSkillId(const std::string& skillName) const;

    // The skills' on-hit activations when the character is struck; the
    // retaliation packets of its skills. The character has no skills with
    // either yet.
    void UnderAttack(const ParametersCombat& /*parameters*/) {}
    void GetRetaliationAttributes(CombatAttributeAccumulator& /*accumulator*/) const {}
    // The racial bonuses of the skills with a current level, at that level,
    // that match the races.
    void ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) const;
    void ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out) const;

    // True once after a speed-relevant change of the skills (reading clears
    // it); no skill makes one yet.
    bool IsSpeedUpdateNeeded() { return std::exchange(speedUpdateNeeded, false); }

    // ---- Skills by reference number ----
    // A skill's reference number is its index in the skill list.
    uint32_t GetSkillReferenceNumber(uint32_t skillId) const;
    // 0 for a reference out of range.
    uint32_t GetSkillIdFromReference(uint32_t reference) const;
    // Raises the skill of that id by the amount; nothing for an id it lacks.
    void IncrementSkill(uint32_t skillId, uint32_t amount);
    // Ends the skill's action; skills keep no action state yet.
    void CancelSkillAction(uint32_t /*reference*/) {}
    // With end set the warm-up ends (false); otherwise whether one began,
    // which no skill does before the skills' warm-ups exist.
    bool SkillWarmUp(uint32_t /*reference*/, uint32_t /*end*/) { return false; }
    // One more mastery when the next "masteryIncrementLevel" entry is reached.
    void UpdateMasteriesAllowed(uint32_t level);
    uint32_t GetSkillMasteriesAllowed() const { return masteriesAllowed; }
    // The active skills' ids, appended; every learned skill counts as active.
    void GetActiveSkillList(std::vector<uint32_t>& ids) const { ids.insert(ids.end(), skillIds.begin(), skillIds.end()); }
    // The skills of the active buffs; none before the buffs exist.
    const std::vector<uint32_t>& GetUITempSkillList() const { return tempSkillIds; }

    // Skills run no actions yet: nothing starts and no event ends one.
    bool StartSkill(uint32_t /*reference*/, uint32_t /*targetId*/, const WorldVec3& /*location*/, uint32_t /*seed*/)
    {
        return false;
    }
    bool HandleSkillAnimationCallback(const Name& /*event*/, uint32_t /*reference*/, uint32_t /*targetId*/,
                                      const WorldVec3& /*location*/) const
    {
        return false;
    }
    void DebugIncrementMasteriesAllowed() { ++masteriesAllowed; }
    const std::vector<uint32_t>& GetUISkillList() const { return skillIds; }
    // Items grant no skills yet.
    uint32_t FindItemSkillId(const char* /*recordName*/) const { return 0; }

    // ---- Level bonuses ----
    // Summed per skill or mastery record (any case, either separator).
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

    // ---- Replicated skill commands ----
    // The skills that run them come with the skills; until then each call is
    // kept, in order, with the values it carried.
    struct ReceivedCommand
    {
        std::string operation;
        uint32_t reference = 0;
        std::vector<uint32_t> ids;
        std::vector<WorldCoords> places;
        WorldVec3 point;
        std::vector<std::string> names;
        std::vector<int64_t> values;
        Name name;
    };
    void CreateProjectile(uint32_t reference, uint32_t weaponId, const WorldCoords& origin, uint32_t targetId,
                          const WorldVec3& point, uint32_t projectileId, uint32_t seed, int hitIteration);
    void SkillSpawnObject(uint32_t reference, const WorldCoords& origin, uint32_t targetId,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& spawnIds,
                          uint32_t value);
    void SkillStateUpdateCommand(uint32_t reference, const SkillState& state);
    void SkillActiveStateUpdateCommand(uint32_t reference, const SkillActiveState& state);
    void SkillTargetResult(uint32_t reference, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                           uint32_t seed, uint32_t weaponId, bool useWeapon, int hitIteration);
    void CreateRemoveSkillBuff(uint32_t skillId, const std::string& record, uint32_t level,
                               const std::string& record2, uint32_t level2, const std::string& record3,
                               uint32_t level3, int timeToLive, uint32_t casterId);
    void ActivateSkill(uint32_t reference, const Name& callback, uint32_t targetId, const WorldVec3& point);
    const std::vector<ReceivedCommand>& GetReceivedCommands() const { return received; }

    std::size_t CalculateAllocatedMemory() const { return skillIds.capacity() * sizeof(uint32_t); }

private:
    // The skill of the record at that level, created unless it has it.
    void CreateAndLoadSkill(const std::string& name, unsigned level);

    CombatManager* combat = nullptr;
    Character* owner = nullptr;
    std::vector<uint32_t> skillIds;
    // The skills it created, which it destroys.
    std::vector<uint32_t> createdSkillIds;
    bool controlling = false;
    std::vector<uint32_t> tempSkillIds;
    std::vector<int> masteryIncrementLevels;
    std::map<std::string, uint32_t> skillAugments;
    std::map<std::string, uint32_t> masteryAugments;
    uint32_t allSkillAugment = 0;
    uint32_t masteriesAllowed = 0;
    bool speedUpdateNeeded = false;

    std::vector<ReceivedCommand> received;
};

} // namespace GAME
