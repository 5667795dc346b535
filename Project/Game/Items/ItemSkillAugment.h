#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Rules/GameText.h"

namespace GAME {

class Character;
class LoadTable;
class Skill;

// The part of an item that raises skill levels (single skills, masteries,
// all skills) and grants item skills while the item is worn. Fed by one or
// more records; owns the skill objects it creates.
class ItemSkillAugment
{
public:
    struct GrantedItemSkill
    {
        std::string skillName;
        unsigned level = 0;
        std::string autoController; // empty for none
        uint32_t skillId = 0;        // none until created; owned
        // The created skill, or null (also once the world has taken it).
        Skill* GetSkill() const;
        // The skill points at it; shared so the list may grow.
        std::shared_ptr<const std::string> activationTag;
    };

    ItemSkillAugment() = default;
    ~ItemSkillAugment();
    ItemSkillAugment(const ItemSkillAugment&) = delete;
    ItemSkillAugment& operator=(const ItemSkillAugment&) = delete;

    // The item whose id marks its skills on the character.
    void SetOwner(uint32_t itemId) { owner = itemId; }
    // Adds one record's augments and granted skill.
    void Load(const LoadTable& table);
    void LoadFromRecord(const std::string& record);
    // Creates the skills of granted skills that have none yet.
    void CreateSkills();
    void InstallOnCharacter(Character& character) const;
    void RemoveFromCharacter(Character& character) const;
    void ApplyAugments(Character& character) const;
    void RemoveAugments(Character& character) const;
    void AddItemSkills(Character& character) const;
    void RemoveItemSkills(Character& character) const;
    // The augment summary of the cost equations: levels added and augments.
    void GetCostInfo(int& total, int& count) const
    {
        total = augmentTotal;
        count = augmentCount;
    }
    void GetUIDisplayText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    // Gives back the skills made and forgets every augment.
    void Clear();

    const std::vector<std::pair<std::string, int>>& GetSkillAugments() const { return skillAugments; }
    const std::vector<std::pair<std::string, int>>& GetMasteryAugments() const { return masteryAugments; }
    int GetAllSkillsLevel() const { return allSkillsLevel; }
    const std::vector<GrantedItemSkill>& GetGrantedSkills() const { return grantedSkills; }

private:
    void DestroySkills();

    std::vector<std::pair<std::string, int>> skillAugments;
    std::vector<std::pair<std::string, int>> masteryAugments;
    int allSkillsLevel = 0;
    int augmentTotal = 0;
    int augmentCount = 0;
    std::vector<GrantedItemSkill> grantedSkills;
    uint32_t owner = 0;
};

} // namespace GAME
