/*
 * Orders nearby turrets to fire. ActivateNow collects the ids around the character, keeps those
 * that resolve to a Turret, lets AreaPick choose among them and enqueues one
 * ActivateSkillConfigCmd on each chosen turret. The values read in LoadResources set the search
 * radius, the picking and the aim.
 */
#include "Game/Skills/Area/Skill_TurretFireControl.h"

#include "Engine/Core/Name.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Creatures/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Area/AreaSearch.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_TurretFireControl, SkillActivated)

Skill_TurretFireControl::Skill_TurretFireControl()
{
    kindLabel = "^Turret Fire Control";
}

void Skill_TurretFireControl::LoadResources(const LoadTable& table)
{
    Skill_AttackProjectileAreaEffect::LoadResources(table);
    // A table without this key gives 0, which replaces the -1 the member starts with.
    numToFire = table.GetInt("numToFire", 0);
    findClosest = table.GetBool("findClosest", false);
    targetPlayer = table.GetBool("targetPlayer", false);
    searchRadius = table.GetFloat("searchRadius", 20.0f);
}

void Skill_TurretFireControl::ActivateNow(Character& character, const Name& /*event*/, uint32_t /*targetId*/,
                                          const WorldVec3& /*targetPosition*/)
{
    if (Services() == nullptr || gGameEngine == nullptr)
        return;
    std::vector<uint32_t> friends;
    gGameEngine->GetTargetsInRadius(character.GetTeam(), character.GetPathPosition(), searchRadius, friends, 0, true,
                                    true);
    std::vector<Turret*> turrets;
    std::vector<float> distances;
    for (uint32_t id : friends) {
        // The user's own id is skipped, so a turret using this skill does not order itself; ids
        // that are not turrets come back null and drop out.
        Turret* turret = id != character.GetObjectId() ? ObjectManager::Get()->GetObject<Turret>(id) : nullptr;
        if (turret == nullptr)
            continue;
        turrets.push_back(turret);
        // Pushed in step with turrets: distances[i] must belong to turrets[i], because AreaPick
        // answers with indices.
        distances.push_back((turret->GetCoords().GetOrigin() - character.GetCoords().GetOrigin()).Length());
    }
    const Character* player =
        targetPlayer ? ObjectManager::Get()->GetObject<Character>(gGameEngine->GetPlayerId()) : nullptr;
    for (size_t index : AreaPick(turrets.size(), numToFire, findClosest, distances)) {
        Turret* turret = turrets[index];
        uint32_t target = 0;
        WorldVec3 aim;
        if (targetPlayer) {
            target = gGameEngine->GetPlayerId();
            if (player != nullptr)
                aim = player->GetAttachedCoords(Name::Create("Target")).GetOrigin();
        } else {
            WorldCoords ahead = turret->GetCoords();
            // Without a player to aim at, the target id stays 0 and the aim lies 5 units along the
            // turret's own z axis.
            ahead.Translate(ahead.GetZAxis() * 5.0f);
            aim = ahead.GetOrigin();
        }
        turret->Enqueue(new ActivateSkillConfigCmd(turret->GetObjectId(), 0, target, aim, "RightHandHit"));
    }
}

} // namespace GAME
