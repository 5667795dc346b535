/*
 * Works out where a launched projectile starts and logs a launch that failed. LauncherLaunchCoords
 * asks LauncherAlternateSource first and falls back to the caster when it returns false.
 */
#include "Game/Skills/Launchers/LaunchPoint.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/World/Entity.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

bool LauncherAlternateSource(const Skill& skill, WorldCoords& out)
{
    const uint32_t id = skill.GetSkillProfile()->GetAlternateSourceLocationId();
    const Entity* source = id != 0 ? FindObject<Entity>(id) : nullptr;
    // A source that exists but stands in no region counts as absent, and `out` is left untouched.
    if (source == nullptr || source->GetCoords().GetRegion() == nullptr)
        return false;
    out = source->GetCoords();
    return true;
}

WorldCoords LauncherLaunchCoords(const Skill& skill, const Character& caster, const Name& event)
{
    WorldCoords launch;
    if (LauncherAlternateSource(skill, launch))
        return launch;
    launch = caster.GetCoords();
    // Only the position is replaced, so the launch keeps the caster's facing.
    launch.SetOrigin(skill.GetCoordsFromCallback(caster, event).GetOrigin());
    return launch;
}

void LauncherLogFailedProjectile(const std::string& record, const Skill& skill)
{
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityWarning, "Failed to spawn projectile (%s) (%s)", record.c_str(),
                     skill.GetObjectName());
}

} // namespace GAME
