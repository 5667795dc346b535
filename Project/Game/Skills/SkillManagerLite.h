#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/SkillManagerBase.h"

namespace GAME {

// The game engine's manager for skills that have none of their own: it
// answers neutral values and only brings up the pets such skills create.
class SkillManagerLite : public SkillManagerBase
{
public:
    SkillManagerLite() = default;
    ~SkillManagerLite() override = default;

    // Initializes the waiting pets that still exist.
    void Update(int milliseconds);

    SkillServicesBase* GetSkillServices() override { return nullptr; }
    Character* GetParent() override { return nullptr; }
    bool IsMonsterSkill() override { return false; }
    EquipManager_HandState GetHandState() override { return EquipManager_HandStateUnarmed; }
    bool IsRangedWeapon() override { return false; }
    Skill_RangeProfile GetWeaponRangeProfile() override { return Skill_RangeProfileMaximum; }
    void GetWeaponTypes(Weapon_Type&, Weapon_Type&) override {}
    void SubtractMana(float) override {}
    void SubtractLife(float, const PlayStatsDamageType&) override {}
    float GetCurrentMana() override { return 0.0f; }
    uint32_t GetRightHandWeapon() override { return 0; }
    uint32_t GetLeftHandWeapon() override { return 0; }
    float GetTotalSkillAttribute(SkillAttributeType, bool) override { return 0.0f; }
    void CollectAvailableOffensiveDamageAttributes(uint32_t, CombatAttributeAccumulator&) override {}
    void CollectAvailableOffensiveModifierAttributes(CombatAttributeAccumulator&) override {}
    float CalculateOffensiveAbility(float) override { return 0.0f; }
    void ForceSpeedUpdate() override {}
    void SetSpeedUpdateNeeded() override {}
    void RefreshCooldown(int) override {}
    float GetAttackSpeed() override { return 0.0f; }
    float GetSpellCastSpeed() override { return 0.0f; }
    void AddToActiveList(Skill*) override {}
    void RemoveFromActiveList(Skill*) override {}
    uint32_t SelectWeaponPoolSkill(RandomUniform&) override { return 0; }
    uint32_t GetDefaultWPSkillId() override { return 0; }
    void PushPetInitialize(Character* pet) override;
    void PopPetInitialize(Character* pet) override;
    void AddWeaponEnchantment(uint32_t, const std::string&) override {}
    void RemoveWeaponEnchantment(uint32_t) override {}
    void AddCharFxPak(uint32_t, const std::vector<std::string>&) override {}
    void RemoveCharFxPak(uint32_t) override {}
    void SetExclusiveSkill(uint32_t) override {}
    void CreateFxPak(const std::string&, const WorldCoords&) override {}

private:
    // By object id: a pet destroyed before the next frame is passed by.
    std::vector<uint32_t> petsToInitialize;
};

// Brings up the characters of those ids that still exist (events
// suppressed, then their first update) and empties the list.
void InitializeWaitingPets(std::vector<uint32_t>& ids);

} // namespace GAME
