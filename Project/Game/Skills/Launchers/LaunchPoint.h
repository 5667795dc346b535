#pragma once

#include <string>

#include "Engine/Core/Name.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

class Character;
class Skill;

// Where a launcher's projectiles leave from: the caster's coordinates with
// the animation event's point as position, unless the skill's profile names
// an alternate source that exists, whose coordinates are taken instead.
WorldCoords LauncherLaunchCoords(const Skill& skill, const Character& caster, const Name& event);
// The alternate source's coordinates; false when the profile names none or it
// is gone.
bool LauncherAlternateSource(const Skill& skill, WorldCoords& out);
// The note a launcher leaves when its projectile record makes nothing.
void LauncherLogFailedProjectile(const std::string& record, const Skill& skill);

} // namespace GAME
