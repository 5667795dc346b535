/*
 * Stands in for the network between a skill and its execution: a send is noted in a list and then,
 * if delivery is on, carried out within the same call. The skill is looked up again by its object
 * id and its receiving method is run for `caster`. LoopbackSkillManager hands these services to
 * its skills while it is controlling, and the test reads the lists afterwards.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Records/ObjectLookup.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Skill.h"
#include "Support/Game/ScriptedSkillManager.h"

namespace GAME {

// Skill services that note what a skill broadcasts and, while `deliver` is
// set, run it at once on the sending skill for `caster`, as the command's
// execution on this machine would.
class LoopbackSkillServices : public SkillServicesLog
{
public:
    // Keeps only the position of the origin and leaves out the weapon id, though both are passed
    // on in full when the result is delivered.
    struct Result
    {
        uint32_t skillId;
        std::vector<uint32_t> targets;
        WorldVec3 origin;
        unsigned seed;
        bool useWeapon;
    };
    struct Active
    {
        uint32_t skillId;
        bool active;
    };
    struct Spawn
    {
        uint32_t skillId;
        std::vector<WorldCoords> places;
        std::vector<uint32_t> ids;
    };

    void SendTargetResult(const Skill* skill, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                          unsigned seed, uint32_t weaponId, bool useWeapon) override
    {
        // Noted before delivery, so if the delivered call sends again, the lists keep cause before
        // effect.
        results.push_back({skill->GetObjectId(), targets, origin.GetOrigin(), seed, useWeapon});
        if (Skill* own = Deliverable(skill); own != nullptr)
            own->TargetResult(*caster, targets, origin, seed, weaponId, useWeapon);
    }
    void SendSkillActiveUpdate(const Skill* skill, const SkillActiveState& state) override
    {
        actives.push_back({skill->GetObjectId(), state.active});
        if (Skill* own = Deliverable(skill); own != nullptr)
            own->ReceiveActiveUpdate(*caster, state, false);
    }
    void SendSpawnObject(const Skill* skill, const WorldCoords& origin, uint32_t targetId,
                         const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                         unsigned seed) override
    {
        spawns.push_back({skill->GetObjectId(), places, ids});
        if (Skill* own = Deliverable(skill); own != nullptr)
            own->SkillSpawnObject(*caster, origin, targetId, places, ids, seed);
    }

    // Not owned. While it is null, sends are noted but nothing is run, so a test that wants
    // delivery sets it first.
    Character* caster = nullptr;
    bool deliver = true;
    std::vector<Result> results;
    std::vector<Active> actives;
    std::vector<Spawn> spawns;

private:
    // The sender passes itself as const, but receiving changes a skill, so the lookup by id
    // supplies a pointer that may be changed. A skill that isn't found gives null, and the send is
    // then only noted.
    Skill* Deliverable(const Skill* skill) const
    {
        return deliver && caster != nullptr && skill != nullptr ? FindObject<Skill>(skill->GetObjectId()) : nullptr;
    }
};

// A scripted owner whose sends go through loopback services.
class LoopbackSkillManager : public ScriptedSkillManager
{
public:
    SkillServicesBase* GetSkillServices() override { return controlling ? &loopback : nullptr; }

    LoopbackSkillServices loopback;
};

} // namespace GAME
