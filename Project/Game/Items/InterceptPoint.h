#pragma once

#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

// Where to aim so that something leaving the shooter at `speed` meets a
// target moving at constant velocity, advanced by `extraTime` seconds: the
// target's own position when it stands still; a point without a region
// when either position has none, the speed is 0, the target is as fast as
// the shot, or no meeting lies ahead.
WorldVec3 CalculateInterceptPoint(const WorldVec3& targetPosition, const Vec3& targetVelocity,
                                  const WorldVec3& shooterPosition, float speed, float extraTime);

} // namespace GAME
