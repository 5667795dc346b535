#pragma once

#include <memory>
#include <vector>

#include "Game/Skills/AutoCast/SkillAutoCastController.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

class Character;

// The services of a character's controlling skill manager: sends the skills'
// commands, decides which buffs reach the character, and runs the
// character's auto-cast controllers.
class SkillServices_Character : public SkillServicesBase
{
public:
    SkillServices_Character() = default;
    ~SkillServices_Character() override;
    SkillServices_Character(const SkillServices_Character& other);
    SkillServices_Character& operator=(const SkillServices_Character& other);

    // Null unless the actor is a character.
    void SetParent(Actor* actor) override;
    // Forgets the buffs given (sending nothing) and tells the controllers.
    void Dead() override;
    // Updates the auto-cast controllers while the character lives.
    void Update(int elapsedMs) override;
    void SendTargetResult(const Skill* skill, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                          unsigned seed, uint32_t weaponId, bool useWeapon) override;
    void SendSkillStateUpdate(const Skill* skill, const SkillState& state) override;
    void SendSkillActiveUpdate(const Skill* skill, const SkillActiveState& state) override;
    // The projectile gets a new object id here, so that every machine names it alike.
    void SendCreateProjectile(const Skill* skill, const WorldCoords& origin, uint32_t targetId,
                              const WorldVec3& point, unsigned seed, uint32_t weaponId) override;
    void SendSpawnObject(const Skill* skill, const WorldCoords& origin, uint32_t targetId,
                         const std::vector<WorldCoords>& spawnCoords, const std::vector<uint32_t>& spawnIds,
                         unsigned seed) override;
    // Sends the buff unless the weapons or hands do not qualify, or a buff
    // of the same record that is as strong from another caster holds; the
    // same buff again only restarts its time.
    void CreateUpdateSkillBuff(const SkillBuffTransfer& transfer, const std::vector<Weapon_Type>& qualifyingWeapons,
                               bool dualWieldOnly) override;
    void RemoveSkillBuff(const std::string& skillRecordName) override;
    void AddAutoCastController(uint32_t skillId, const std::string& controllerRecord, uint32_t itemId) override;
    void RemoveAutoCastController(uint32_t skillId) override;
    void HitByEnemy(uint32_t attackerId, ParametersCombatStyle style) override;
    void AttackingEnemy(uint32_t targetId, uint32_t weaponId) override;
    void CastingBuff(uint32_t targetId) override;
    void CastingDebuf(uint32_t targetId) override;
    std::size_t CalculateAllocatedMemory() const override;

    Character* GetParent() const { return parent; }
    const std::vector<SkillBuffTransfer>& GetSkillBuffs() const { return buffs; }
    const std::vector<std::unique_ptr<SkillAutoCastController>>& GetAutoCastControllers() const
    {
        return controllers;
    }

private:
    // The character's reference number of the skill; 0 without either.
    uint32_t SkillNumber(const Skill* skill) const;
    void SendBuff(const SkillBuffTransfer& transfer);

    Character* parent = nullptr;
    std::vector<SkillBuffTransfer> buffs;
    std::vector<std::unique_ptr<SkillAutoCastController>> controllers;
};

} // namespace GAME
