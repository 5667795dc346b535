#pragma once

#include <cstddef>
#include <cstdint>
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
    virtual ~SkillManager() = default;

    SkillManager(const SkillManager&) = delete;
    SkillManager& operator=(const SkillManager&) = delete;

    void Initialize(CombatManager* combatManager, Character* character);
    void Load(const LoadTable& table);
    bool PreLoad(int priority, bool force);
    void Update(int elapsedMs);
    void ImDead() {}
    void OnDestroy() {}
    void DispelSkillBuffs() {}
    void DispelSkillDeBuffs() {}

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
    CombatManager* combat = nullptr;
    Character* owner = nullptr;
    std::vector<uint32_t> skillIds;
    bool speedUpdateNeeded = false;

    std::vector<ReceivedCommand> received;
};

} // namespace GAME
