#pragma once

#include <cstddef>

#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class Character;
class Path;

// What a character hands the path finder with every search, in member order.
struct PathGenerationParams
{
    float sectionLength = 0.0f;
    float turnRatio1 = 0.0f;
    float turnRatio2 = 0.0f;
    float goalSearchRange = 0.0f;
    Vec3 startDirection;
};

// Moves one character along a path: finds paths, advances a point along the
// path each frame at the speed of the running animation, slows down near the
// end, steers round other characters with a short detour and places the
// character at the result. The path position (where the character is on its
// path) is kept apart from the coordinates it is drawn at.
class CharacterMovementManager
{
public:
    // A path shorter than this counts as finished.
    static constexpr float closeEnoughToJump = 0.05f;
    // The number of checks a search may spend.
    static constexpr unsigned kMaxSearchChecks = 30;

    explicit CharacterMovementManager(Character* owner);
    virtual ~CharacterMovementManager();

    CharacterMovementManager(const CharacterMovementManager&) = delete;
    CharacterMovementManager& operator=(const CharacterMovementManager&) = delete;

    // One frame; false when the end of the path was reached this frame.
    bool Update(int ms);
    bool SetNewPathTarget(const WorldVec3& from, const WorldVec3& to, bool& alreadyThere);
    // A qualifying path is kept for the move that usually follows.
    bool CanMoveTo(const WorldVec3& from, const WorldVec3& to, float maxEndError, float maxDetour);
    // A correction from another machine: re-plans when 0.5 or more off.
    void UpdatePathPosition(const WorldVec3& position);
    // Within 0.5 of the path position; `from` is not used.
    bool AlreadyThere(const WorldVec3& from, const WorldVec3& to) const;
    WorldVec3 GetFurthestMoveToPoint(const WorldVec3& target);
    WorldVec3 GetPointAwayFromGoal(const WorldVec3& goal, float distance);
    // The motion's speed, slowed near the end of the path but not below 1.
    float CalculateSpeed();

    Path* GetPath() const { return path; }
    Path* GetLocalPath() const { return localPath; }
    Path* GetCachedPath() const { return cachedPath; }
    // Taken from the character's coordinates when empty.
    const WorldVec3& GetPathPosition() const;
    const WorldVec3& GetLocalPathPosition() const { return localPathPosition; }
    const WorldVec3& GetPreviousPathPosition() const { return previousPathPosition; }
    const Vec3& GetMoveDirection() const { return moveDirection; }
    int GetAvoidanceTimer() const { return avoidanceTimer; }
    // Also the local path position.
    void SetPathPosition(const WorldVec3& position);
    void SetPathPositionNoJump(const WorldVec3& position) { pathPosition = position; }
    const WorldVec3& GetPathTarget() const { return pathTarget; }
    // Main and local path.
    void ClearPath();
    // No paths; the path position becomes the character's coordinates.
    void Reset();
    void DebugRender();

    std::size_t CalculateAllocatedMemory() const;

private:
    Path* FindPath(const WorldVec3& from, const WorldVec3& to);
    bool MoveDownPath(int ms, float speed);
    void CreateLocalPath(int ms, float speed);
    bool ShouldAvoid(Character* other, float speed);
    void UpdateCharacterPosition(int ms, float speed);
    void ClearCache();
    void ArmAvoidanceTimer();

    Character* character;
    Path* path = nullptr;
    mutable WorldVec3 pathPosition;
    Vec3 moveDirection;
    WorldVec3 pathTarget;
    WorldVec3 previousPathPosition;
    Path* localPath = nullptr;
    WorldVec3 localPathPosition;
    int avoidanceTimer = 0;
    Path* cachedPath = nullptr;
    WorldVec3 cachedPathStart;
    WorldVec3 cachedPathEnd;
};

} // namespace GAME
