#pragma once

#include <string>
#include <vector>

#include "Game/Rules/GameText.h"

namespace GAME {

class LoadTable;

// The cost and shape values of one skill level. A skill adds its modifier
// skills' values to its own.
class SkillProfile_Modifiers
{
public:
    SkillProfile_Modifiers() = default;
    virtual ~SkillProfile_Modifiers() = default;
    SkillProfile_Modifiers(const SkillProfile_Modifiers&) = default;
    SkillProfile_Modifiers& operator=(const SkillProfile_Modifiers&) = default;

    // Element index of each key (the last element past the end; 0 when missing).
    void LoadLevel(const LoadTable& table, unsigned index);
    SkillProfile_Modifiers& operator+=(const SkillProfile_Modifiers& other);
    // The lines of the values that are set.
    void CreateText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    // Called on the next level's values: the lines of what changes from current.
    void CreateNextText(const SkillProfile_Modifiers& current, GameTextClass textClass,
                        std::vector<GameTextLine>& lines) const;

    float manaCost = 0.0f;
    float activeLifeCost = 0.0f;
    float activeManaCost = 0.0f;
    float activeDuration = 0.0f;
    float targetRadius = 0.0f;
    float targetAngle = 0.0f;
    int targetNumber = 0;
    float cooldownTime = 0.0f;
    float speedAcceleration = 0.0f;
    float explosionRadius = 0.0f;
    float projectileLaunchRotation = 0.0f;
    int projectileLaunchNumber = 0;
    float projectilePiercing = 0.0f;
    float waveStartWidth = 0.0f;
    float waveEndWidth = 0.0f;
    float waveDistance = 0.0f;
};

// The projectile values of one skill level.
class SkillProfile_ProjectileModifiers
{
public:
    SkillProfile_ProjectileModifiers() = default;
    virtual ~SkillProfile_ProjectileModifiers() = default;
    SkillProfile_ProjectileModifiers(const SkillProfile_ProjectileModifiers&) = default;
    SkillProfile_ProjectileModifiers& operator=(const SkillProfile_ProjectileModifiers&) = default;

    // The fragments name is the key's whole value at every level.
    void LoadLevel(const LoadTable& table, unsigned index);
    // Leaves the fragments name alone.
    SkillProfile_ProjectileModifiers& operator+=(const SkillProfile_ProjectileModifiers& other);
    void CreateText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    void CreateNextText(const SkillProfile_ProjectileModifiers& current, GameTextClass textClass,
                        std::vector<GameTextLine>& lines) const;

    float explosionRadius = 0.0f;
    std::string fragmentsName;
    int fragmentsLaunchNumberMin = 0;
    int fragmentsLaunchNumberMax = 0;
    float piercingChance = 0.0f;
};

} // namespace GAME
