/*
 * Stands in for a skill's owner and for the services through which it sends its state, so that a
 * skill can run without a real character. The manager answers queries from public fields the test
 * sets, and hands out its own services log only while controlling is true. State sends then
 * collect in that log, in call order, while the manager's active list follows the skills' add and
 * remove calls.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Items/Weapon.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManagerLite.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

// Skill services that only note the state sends, in order.
class SkillServicesLog : public SkillServicesBase
{
public:
    void SetParent(Actor*) override {}
    // Counted only; the states already noted stay in place.
    void Dead() override { ++deaths; }
    void Update(int) override {}
    void SendTargetResult(const Skill*, const std::vector<uint32_t>&, const WorldCoords&, unsigned, uint32_t,
                          bool) override
    {
    }
    void SendSkillStateUpdate(const Skill* skill, const SkillState& state) override
    {
        // A send without a skill is noted under id 0 rather than dropped. The state is stored by
        // value, so each entry shows what was sent at that moment.
        states.push_back({skill != nullptr ? skill->GetObjectId() : 0u, state});
    }
    void SendSkillActiveUpdate(const Skill*, const SkillActiveState&) override {}
    void SendCreateProjectile(const Skill*, const WorldCoords&, uint32_t, const WorldVec3&, unsigned,
                              uint32_t) override
    {
    }
    void SendSpawnObject(const Skill*, const WorldCoords&, uint32_t, const std::vector<WorldCoords>&,
                         const std::vector<uint32_t>&, unsigned) override
    {
    }
    void CreateUpdateSkillBuff(const SkillBuffTransfer&, const std::vector<Weapon_Type>&, bool) override {}
    void RemoveSkillBuff(const std::string&) override {}
    void AddAutoCastController(uint32_t, const std::string&, uint32_t) override {}
    void RemoveAutoCastController(uint32_t) override {}
    void HitByEnemy(uint32_t, ParametersCombatStyle) override {}
    void AttackingEnemy(uint32_t, uint32_t) override {}
    void CastingBuff(uint32_t) override {}
    void CastingDebuf(uint32_t) override {}
    std::size_t CalculateAllocatedMemory() const override { return 0; }

    struct Sent
    {
        uint32_t skillId;
        SkillState state;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> states;
    int deaths = 0;
};

// A skill owner whose answers the test sets: weapons, hands, mana, the
// character-wide skill attributes and whether this machine controls it. It
// notes the active list.
class ScriptedSkillManager : public SkillManagerLite
{
public:
    // Null stands for a machine that does not control the owner. The log itself remains reachable
    // through the services member, so a test can check that nothing was sent.
    SkillServicesBase* GetSkillServices() override { return controlling ? &services : nullptr; }
    Character* GetParent() override { return parent; }
    bool IsMonsterSkill() override { return monster; }
    EquipManager_HandState GetHandState() override { return hands; }
    void GetWeaponTypes(Weapon_Type& r, Weapon_Type& l) override
    {
        r = right;
        l = left;
    }
    float GetCurrentMana() override { return mana; }
    // There is no floor: subtracting 30 from 20 leaves -10, which lets a test see the full amount
    // charged.
    void SubtractMana(float amount) override { mana -= amount; }
    float GetTotalSkillAttribute(SkillAttributeType type, bool) override
    {
        // Types 0 to 3 index the array; any other type answers 0 instead of reading past its end.
        // The second argument makes no difference.
        return type >= 0 && type < 4 ? attributes[type] : 0.0f;
    }
    void AddToActiveList(Skill* skill) override
    {
        // A skill added twice is listed once, at its first position, so the order is that of first
        // additions.
        if (std::find(active.begin(), active.end(), skill->GetObjectId()) == active.end())
            active.push_back(skill->GetObjectId());
    }
    // Removing an id that is not listed changes nothing.
    void RemoveFromActiveList(Skill* skill) override { std::erase(active, skill->GetObjectId()); }
    float CalculateOffensiveAbility(float) override { return offensiveAbility; }

    SkillServicesLog services;
    bool controlling = false;
    bool monster = false;
    // Held as a plain pointer that is never deleted here; the test keeps the character alive while
    // skills may ask for it.
    Character* parent = nullptr;
    EquipManager_HandState hands = EquipManager_HandStateUnarmed;
    Weapon_Type right = Weapon_TypePlain;
    Weapon_Type left = Weapon_TypePlain;
    float mana = 0.0f;
    float attributes[4] = {};
    float offensiveAbility = 0.0f;
    std::vector<uint32_t> active;
};

} // namespace GAME
