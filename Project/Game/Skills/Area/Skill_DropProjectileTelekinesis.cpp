/*
 * Supplies the base class with random launch points overhead, a record name chosen by object id
 * and its own way of setting projectiles off. The base ActivateNow calls GetLaunchPoint once per
 * projectile, so a single cast can scatter over several drop zones. DoSpecialProjectileGo runs
 * later, once the projectile is built and filled.
 */
#include "Game/Skills/Area/Skill_DropProjectileTelekinesis.h"

#include "Engine/Math/Rand15.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/OrmenosDropZone.h"
#include "Game/Skills/Area/AreaSearch.h"
#include "Game/Skills/Projectiles/ProjectileTelekinesis.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_DropProjectileTelekinesis, Skill_AttackProjectileAreaEffect)

namespace {

float DropUniform(float lo, float hi)
{
    // A draw of 0 gives lo and kRand15Max gives hi, so both ends can occur.
    return lo + static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * (hi - lo);
}

} // namespace

Skill_DropProjectileTelekinesis::Skill_DropProjectileTelekinesis()
{
    kindLabel = "^bDrop Telekinesis Projectile";
}

void Skill_DropProjectileTelekinesis::Load(const LoadTable& table)
{
    SkillActivated::Load(table);
    dropOffset = table.GetFloat("dropOffset", 10.0f);
    dropHeight = table.GetFloat("dropHeight", 14.0f);
    dropHeightDeviation = table.GetFloat("dropHeightDeviation", 20.0f);
    numProjectiles = table.GetInt("numProjectiles", 3);
    std::vector<std::string> names;
    table.GetArrayValue("skillProjectileName", names);
    projectileNames.clear();
    // Only the first five entries count, and empty ones are dropped, so {"a", "", "b"} keeps two
    // names.
    for (size_t i = 0; i < names.size() && i < 5; ++i)
        if (!names[i].empty())
            projectileNames.push_back(names[i]);
}

std::string Skill_DropProjectileTelekinesis::GetSpecialProjectileName(unsigned objectId) const
{
    // An empty result makes CreateProjectile fall back on the skill's own record; it also avoids a
    // modulo by zero below.
    if (projectileNames.empty())
        return std::string();
    // With three names, object id 7 takes index 1.
    return projectileNames[objectId % projectileNames.size()];
}

WorldCoords Skill_DropProjectileTelekinesis::GetLaunchPoint(Character& character, const Name& /*callback*/)
{
    const std::vector<OrmenosDropZone*> zones =
        AreaEntitiesNear<OrmenosDropZone>(character.GetCoords().GetOrigin(), kDropZoneReach);
    WorldCoords coords = character.GetCoords();
    float offset = dropOffset;
    if (!zones.empty()) {
        // A zone replaces both the centre and the spread: its radius is used in place of
        // dropOffset.
        const OrmenosDropZone* zone = zones[static_cast<size_t>(Rand15()) % zones.size()];
        coords = zone->GetCoords();
        offset = zone->GetRadius();
    }
    // Each draw takes the next random number, so reordering these lines changes where a given
    // sequence lands. The two offsets are independent, which covers a square and not a circle.
    const float z = DropUniform(-offset, offset);
    // With the defaults from Load the height lies between 14 and 34.
    const float y = DropUniform(dropHeight, dropHeight + dropHeightDeviation);
    const float x = DropUniform(-offset, offset);
    coords.Translate(Vec3(x, y, z));
    return coords;
}

bool Skill_DropProjectileTelekinesis::DoSpecialProjectileGo(Character& character, ProjectileBase* projectile)
{
    for (ProjectileTelekinesis* idle :
         AreaEntitiesNear<ProjectileTelekinesis>(character.GetCoords().GetOrigin(), kDetonateReach))
        if (idle != projectile && idle->IsIdle())
            idle->Explode(false);
    auto* falling = DynamicCast<ProjectileTelekinesis>(projectile);
    // Returning false leaves the departure to CreateProjectile, which then calls ProjectileGo.
    if (falling == nullptr)
        return false;
    character.SendCameraShakeEvent(2000, 2.0f);
    falling->ProjectileFall();
    return true;
}

} // namespace GAME
