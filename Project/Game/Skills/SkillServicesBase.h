/*
 * Sets out what a skill manager can ask for on behalf of its skills: sending results and state,
 * giving and taking buffs, and running auto-cast controllers. Every operation is pure virtual, so
 * an implementation must supply them all. SetParent names the character that the other calls work
 * on, so it belongs before them.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Characters/SkillBuffTransfer.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Skills/SkillState.h"

namespace GAME {

class Actor;
class Skill;
// Declared with its underlying type so that the enum can be used here without its definition; the
// definition must name the same type.
enum Weapon_Type : int32_t;

// What the skills of a character controlled on this machine send: each send
// becomes a configuration command enqueued on the character, executed here
// and on every other machine alike. A skill manager without services (its
// character is controlled elsewhere) sends nothing.
class SkillServicesBase
{
public:
    SkillServicesBase() = default;
    // Virtual, so that an implementation can be deleted through a pointer to this base.
    virtual ~SkillServicesBase() = default;

    virtual void SetParent(Actor* actor) = 0;
    virtual void Dead() = 0;
    virtual void Update(int elapsedMs) = 0;
    virtual void SendTargetResult(const Skill* skill, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                                  unsigned seed, uint32_t weaponId, bool useWeapon) = 0;
    virtual void SendSkillStateUpdate(const Skill* skill, const SkillState& state) = 0;
    virtual void SendSkillActiveUpdate(const Skill* skill, const SkillActiveState& state) = 0;
    // Takes no id for the projectile, so the implementation must supply one; SendSpawnObject is
    // handed its ids by the caller.
    virtual void SendCreateProjectile(const Skill* skill, const WorldCoords& origin, uint32_t targetId,
                                      const WorldVec3& point, unsigned seed, uint32_t weaponId) = 0;
    virtual void SendSpawnObject(const Skill* skill, const WorldCoords& origin, uint32_t targetId,
                                 const std::vector<WorldCoords>& spawnCoords, const std::vector<uint32_t>& spawnIds,
                                 unsigned seed) = 0;
    // The last two arguments are conditions on what the character holds.
    virtual void CreateUpdateSkillBuff(const SkillBuffTransfer& transfer,
                                       const std::vector<Weapon_Type>& qualifyingWeapons, bool dualWieldOnly) = 0;
    virtual void RemoveSkillBuff(const std::string& skillRecordName) = 0;
    virtual void AddAutoCastController(uint32_t skillId, const std::string& controllerRecord, uint32_t itemId) = 0;
    virtual void RemoveAutoCastController(uint32_t skillId) = 0;
    virtual void HitByEnemy(uint32_t attackerId, ParametersCombatStyle style) = 0;
    virtual void AttackingEnemy(uint32_t targetId, uint32_t weaponId) = 0;
    virtual void CastingBuff(uint32_t targetId) = 0;
    virtual void CastingDebuf(uint32_t targetId) = 0;
    virtual std::size_t CalculateAllocatedMemory() const = 0;
};

} // namespace GAME
