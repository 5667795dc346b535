#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Models/Actor.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Items/PlayStats.h"

namespace GAME {

// A living being of the game: the heroes, monsters and NPCs. Holds the state
// that the program reads and changes (cheats, money, level and points, spawn
// point, path position, the controlling flag); combat, skills, movement and
// the controller act on it as their subsystems arrive.
class Character : public Actor
{
    GAME_DECLARE_CLASS(Character)

public:
    static constexpr unsigned kMoneyCap = 2000000000;

    Character();
    ~Character() override;

    bool IsCharacter() const override { return true; }

    // ---- Cheats ----
    void SetGod(bool value) { god = value; }
    bool IsGod() const { return god; }
    void SetOmnipotent(bool value) { omnipotent = value; }
    bool IsOmnipotent() const { return omnipotent; }
    void SetInvincible(bool value) { invincible = value; }
    bool IsInvincible() const { return invincible; }
    void SetInvisible(bool value) { invisible = value; }
    bool IsInvisible() const { return invisible; }
    void SetAlwaysWarp(bool value) { alwaysWarp = value; }
    bool AlwaysWarps() const { return alwaysWarp; }

    // ---- Level and points ----
    void AddSkillPoints(unsigned points) { skillPoints += points; }
    void AddModifierPoints(unsigned points) { modifierPoints += points; }
    unsigned GetSkillPoints() const { return skillPoints; }
    unsigned GetModifierPoints() const { return modifierPoints; }
    // The owner of a pet or summoned creature; 0 for none.
    uint32_t GetMasterId() const { return masterId; }
    void SetMasterId(uint32_t id) { masterId = id; }
    unsigned GetExperiencePoints() const { return experiencePoints; }
    void SetExperiencePoints(unsigned points) { experiencePoints = points; }
    void IncrementCharLevel() { ++charLevel; }
    unsigned GetCharLevel() const { return charLevel; }
    void SetCharLevel(unsigned level) { charLevel = level; }

    // ---- Money ----
    // Adds up to the cap of 2,000,000,000.
    void AddMoney(unsigned amount);
    // Never below 0; the new amount.
    unsigned SubtractMoney(unsigned amount);
    unsigned GetCurrentMoney() const { return money; }

    // The object id of the character's skill of that record name; 0 while
    // the character has no such skill.
    uint32_t FindSkillId(const std::string& skillName) const;

    // ---- Controller ----
    uint32_t GetControllerId() const { return controllerId; }
    void SetControllerId(uint32_t id) { controllerId = id; }
    // True when this machine controls the character.
    bool IsControllingCharacter() const { return controlling; }
    virtual void SetIsControllingCharacter(bool value) { controlling = value; }
    // The AI's anger display above this character.
    void ShowAngerLevels(bool show) { angerLevelsShown = show; }
    bool AreAngerLevelsShown() const { return angerLevelsShown; }

    // ---- Places ----
    // Moves the character to the coordinates at once.
    virtual void TeleportToLocation(const WorldCoords& where);
    void SetSpawnPoint(const WorldCoords& coords) { spawnPoint = coords; }
    const WorldCoords& GetSpawnPoint() const { return spawnPoint; }
    // The position other machines last reported for the character.
    void UpdatePathPosition(const WorldVec3& position) { pathPosition = position; }
    void SetPathPosition(const WorldVec3& position) { pathPosition = position; }
    const WorldVec3& GetPathPosition(WorldVec3& out) const
    {
        out = pathPosition;
        return out;
    }
    bool IsTeleporting() const { return teleporting; }
    void SetTeleporting(bool value) { teleporting = value; }

    PlayStats& GetPlayStats() { return playStats; }
    const PlayStats& GetPlayStats() const { return playStats; }

    // Designer ratings; 0 until attributes and combat rate the character.
    float DesignerCalculateOffensiveAbility(float value) const;
    float DesignerCalculateDefensiveAbility(float value) const;

private:
    bool god = false;
    bool omnipotent = false;
    bool invincible = false;
    bool invisible = false;
    bool alwaysWarp = false;
    bool controlling = false;
    bool angerLevelsShown = false;
    bool teleporting = false;
    unsigned skillPoints = 0;
    unsigned modifierPoints = 0;
    unsigned charLevel = 1;
    uint32_t masterId = 0;
    unsigned experiencePoints = 0;
    unsigned money = 0;
    uint32_t controllerId = 0;
    WorldCoords spawnPoint;
    WorldVec3 pathPosition;
    PlayStats playStats;

public:
    // ---- Skills ----
    // The objects of the skills the character has learned, by id; the skill
    // manager fills it as skills arrive. FindSkillId looks among them.
    void AddSkillId(uint32_t skillId) { skillIds.push_back(skillId); }
    const std::vector<uint32_t>& GetSkillIds() const { return skillIds; }

private:
    std::vector<uint32_t> skillIds;
};

} // namespace GAME
