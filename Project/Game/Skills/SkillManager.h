#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class Character;
class CombatAttributeAccumulator;
class CombatManager;
class LoadTable;
class ParametersCombat;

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

    // True once after a speed-relevant change of the skills (reading clears
    // it); no skill makes one yet.
    bool IsSpeedUpdateNeeded() { return std::exchange(speedUpdateNeeded, false); }

    std::size_t CalculateAllocatedMemory() const { return skillIds.capacity() * sizeof(uint32_t); }

private:
    CombatManager* combat = nullptr;
    Character* owner = nullptr;
    std::vector<uint32_t> skillIds;
    bool speedUpdateNeeded = false;
};

} // namespace GAME
