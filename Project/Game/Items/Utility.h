#pragma once

#include <string>
#include <vector>

#include "Engine/Math/Vec3.h"
#include "Engine/Scene/Light.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Rules/GameText.h"

namespace GAME {

class Entity;
class UniqueId;

// Where to aim so that something leaving the shooter at `speed` meets a
// target moving at constant velocity, advanced by `extraTime` seconds. A
// point without a region when either position has none, the speed is 0, the
// target is as fast as the shot, or no meeting lies ahead; the target's own
// position when it stands still.
WorldVec3 CalculateInterceptPoint(const WorldVec3& targetPosition, const Vec3& targetVelocity,
                                  const WorldVec3& shooterPosition, float speed, float extraTime);

// Where a projectile of the shooter's left-hand weapon must be aimed to
// meet the target, the target's speed scaled by `speedFactor` while it moves.
WorldVec3 CalculateProjectileAimPoint(uint32_t shooterId, uint32_t targetId, float speedFactor);

// Sort predicates: true when the first position (or entity) is strictly
// nearer the reference point than the second.
class WorldVec3DistanceCompare
{
public:
    explicit WorldVec3DistanceCompare(const WorldVec3& point) : point(point) {}
    bool operator()(const WorldVec3& first, const WorldVec3& second) const;

private:
    WorldVec3 point;
};

class EntityDistanceCompare
{
public:
    explicit EntityDistanceCompare(const WorldVec3& point) : point(point) {}
    bool operator()(const Entity* first, const Entity* second) const;

private:
    WorldVec3 point;
};

// The world position of an instance-group entity (respawn and teleport
// points); false when the entity or its region is unknown.
bool GetInstanceGroupEntityPosition(const UniqueId& id, WorldVec3& out);

// AppendGameTextLines (each text as a line of a style) lives with the game
// text lines in Rules/GameText.h.
// Every text of the list, in order, after `text`.
void ConcatenateWideTexts(const std::vector<std::u16string>& texts, std::u16string& text);

// The blue light of an anchor: light type 0, colour (0.28, 0.28, 1.96, 1.0),
// radius 20.
class LightAnchor : public Light
{
    GAME_DECLARE_CLASS(LightAnchor)

public:
    LightAnchor();
};

} // namespace GAME
