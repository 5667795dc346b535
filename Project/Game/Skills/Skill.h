#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Game/Rules/GameText.h"

namespace GAME {

class SkillProfile;

// How far a skill reaches: melee, short, moderate, long, maximum.
enum Skill_RangeProfile : int32_t
{
    Skill_RangeProfileMelee = 0,
    Skill_RangeProfileShort = 1,
    Skill_RangeProfileModerate = 2,
    Skill_RangeProfileLong = 3,
    Skill_RangeProfileMaximum = 4,
};

// Why a skill cannot be used now.
enum Skill_UseQuery : int32_t
{
    Skill_UseQueryUsable = 0,
    Skill_UseQueryCooldown = 1,
    Skill_UseQueryLowMana = 2,
    Skill_UseQueryConfiguration = 4,
    Skill_UseQueryNoLevel = 5,
};

// A skill a character has learned. So far it keeps the points allocated to
// it and the profile of its record.
class Skill : public Object
{
    GAME_DECLARE_CLASS(Skill)

public:
    Skill() = default;

    // Takes the game engine's profile of the record, loading it the first time.
    void Load(const LoadTable& table) override;

    // The status queries the character's status list asks, in this order:
    // shown as an icon for the character, else tracked as a temporary skill.
    // The skill kinds answer for themselves.
    virtual bool HasIconDisplay(uint32_t characterId) const { return IsTrackable(characterId); }
    virtual bool IsTrackable(uint32_t /*characterId*/) const { return false; }
    virtual bool IsTempTrackable(uint32_t /*characterId*/) const { return false; }

    void IncrementSkillLevel(int count) { skillLevel += count; }
    void SetSkillLevel(unsigned level) { skillLevel = static_cast<int>(level); }
    int GetSkillLevel() const { return skillLevel; }
    // 0 while no point is spent; level augments come with the skills.
    unsigned GetCurrentLevel() const { return skillLevel > 0 ? static_cast<unsigned>(skillLevel) : 0u; }
    // Null until loaded from a record.
    const SkillProfile* GetSkillProfile() const { return profile; }

    // The profile's name tag; empty without a profile.
    const std::string& GetDisplayNameTag() const;
    // Whether the summary of a pet or ambient character lists the skill.
    bool IsPetDisplayable() const;

    // Tooltip lines. The name line: "SimpleStringFormat" of the name tag.
    virtual void CreateUINameText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    // The short summary a character's summary shows: the name in the pet
    // name style (the next-level one for the next-level stats class). The
    // value lines come with the skill kinds' parameters.
    virtual void CreateUIShortSummaryText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;

    // Melee unless the skill's kind says otherwise.
    virtual Skill_RangeProfile GetRangeProfile() const { return rangeProfile; }
    void SetRangeProfile(Skill_RangeProfile value) { rangeProfile = value; }
    // The game engine's range of the profile; 1 for any other.
    float GetRange() const;
    // Melee skills close in on a place beside the target.
    bool NeedsAttackSlot() const { return GetRangeProfile() == Skill_RangeProfileMelee; }

    // ---- Tooltip and skill-tree queries ----

    // Why the skill cannot be used now: 0 usable, 1 cooling down, 2 too
    // little mana, 4 the weapons do not qualify, 5 no current level. The
    // skill kinds set it when they test their availability.
    Skill_UseQuery GetReason() const { return reason; }
    // Only the default attack is a default skill.
    bool IsDefaultSkill() const { return defaultSkill; }
    void SetAsItemSkill() { itemSkill = true; }
    bool IsItemSkill() const { return itemSkill; }
    // The mastery kind answers true.
    virtual bool IsSkillTheMasterySkill() const { return false; }
    // Ignored for 0.
    void AddMastery(uint32_t id);
    uint32_t GetMasteryId() const { return masteryId; }
    // The mastery skill's level; 0 without one.
    unsigned GetMasteryLevel() const;
    void AddBaseSkill(uint32_t id);
    // The display-name tag of the first base skill; empty when none.
    std::string GetBaseNameText() const;
    // Profile values; empty or 0 without a profile.
    unsigned GetMasteryLevelRequirement() const;
    const std::vector<std::string>& GetSkillDependancy() const;
    // The tooltip lines the skill kinds write: its heading, the current
    // level's values and the next level's. Nothing in the base.
    virtual void CreateUISkillHeading(std::vector<GameTextLine>& /*lines*/) const {}
    virtual void CreateUIParameterText(std::vector<GameTextLine>& /*lines*/) const {}
    virtual void CreateUINextParameterText(std::vector<GameTextLine>& /*lines*/) const {}

protected:
    Skill_UseQuery reason = Skill_UseQueryUsable;
    bool defaultSkill = false;

private:
    bool itemSkill = false;
    uint32_t masteryId = 0;
    std::vector<uint32_t> baseSkills;
    int skillLevel = 0;
    const SkillProfile* profile = nullptr;
    Skill_RangeProfile rangeProfile = Skill_RangeProfileMelee;
};

} // namespace GAME
