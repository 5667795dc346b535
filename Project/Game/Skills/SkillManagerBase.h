#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Characters/CharacterTypes.h"
#include "Game/Skills/SkillTypes.h"

namespace GAME {

class Character;
class CombatAttributeAccumulator;
class RandomUniform;
class Skill;
class SkillServicesBase;
class WorldCoords;
struct PlayStatsDamageType;
enum SkillAttributeType : int32_t;
enum Weapon_Type : int32_t;

// What a skill asks of whoever owns it: its character, the character's
// weapons, mana and attributes, its active list and its effects. Every skill
// reaches its owner only through this, so a skill without a character of its
// own can be answered by the game engine's neutral manager.
class SkillManagerBase
{
public:
    virtual ~SkillManagerBase() = default;

    // Null on a machine that does not control the character.
    virtual SkillServicesBase* GetSkillServices() = 0;
    virtual Character* GetParent() = 0;
    virtual bool IsMonsterSkill() = 0;
    virtual EquipManager_HandState GetHandState() = 0;
    virtual bool IsRangedWeapon() = 0;
    virtual Skill_RangeProfile GetWeaponRangeProfile() = 0;
    virtual void GetWeaponTypes(Weapon_Type& right, Weapon_Type& left) = 0;
    virtual void SubtractMana(float amount) = 0;
    virtual void SubtractLife(float amount, const PlayStatsDamageType& type) = 0;
    virtual float GetCurrentMana() = 0;
    virtual uint32_t GetRightHandWeapon() = 0;
    virtual uint32_t GetLeftHandWeapon() = 0;
    virtual float GetTotalSkillAttribute(SkillAttributeType type, bool withChance) = 0;
    virtual void CollectAvailableOffensiveDamageAttributes(uint32_t weaponId, CombatAttributeAccumulator& out) = 0;
    virtual void CollectAvailableOffensiveModifierAttributes(CombatAttributeAccumulator& out) = 0;
    // Everything the skill's attack adds, in the one order every machine
    // keeps (chances draw in it): the skill's own modifiers, the available
    // modifiers, the skill's own damage, then, with a weapon, the available
    // damage. A manager may look its skills up once for both of its passes.
    virtual void CollectOffensiveAttributes(Skill& skill, bool useWeapon, uint32_t weaponId,
                                            CombatAttributeAccumulator& out);
    virtual float CalculateOffensiveAbility(float value) = 0;
    virtual void ForceSpeedUpdate() = 0;
    virtual void SetSpeedUpdateNeeded() = 0;
    virtual void RefreshCooldown(int ms) = 0;
    virtual float GetAttackSpeed() = 0;
    virtual float GetSpellCastSpeed() = 0;
    virtual void AddToActiveList(Skill* skill) = 0;
    virtual void RemoveFromActiveList(Skill* skill) = 0;
    virtual uint32_t SelectWeaponPoolSkill(RandomUniform& random) = 0;
    virtual uint32_t GetDefaultWPSkillId() = 0;
    virtual void PushPetInitialize(Character* pet) = 0;
    virtual void PopPetInitialize(Character* pet) = 0;
    virtual void AddWeaponEnchantment(uint32_t skillId, const std::string& name) = 0;
    virtual void RemoveWeaponEnchantment(uint32_t skillId) = 0;
    virtual void AddCharFxPak(uint32_t skillId, const std::vector<std::string>& names) = 0;
    virtual void RemoveCharFxPak(uint32_t skillId) = 0;
    virtual void SetExclusiveSkill(uint32_t skillId) = 0;
    virtual void CreateFxPak(const std::string& name, const WorldCoords& coords) = 0;
};

} // namespace GAME
