/*
 * Keeps a character's route and carries the character along it. Update works in a fixed order:
 * re-aim, compute the speed, plan a detour, advance along the paths, then place the entity, with
 * later steps using what earlier ones left behind. The path position runs down the main path,
 * while the entity itself may follow a local path around others and so stand somewhere else. The
 * manager owns the main, local and cached paths; a route found by CanMoveTo waits in the cache for
 * SetNewPathTarget to take it over.
 */
#include "Game/Characters/CharacterMovementManager.h"

#include <cmath>
#include <vector>

#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Math/Sphere.h"
#include "Engine/PathFinding/DynamicObstacle.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerBaseCharacter.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Player.h"
#include "Game/Characters/RegionWorld.h"

namespace GAME {

namespace {

// Where a chaser at `from` moving at `speed` meets a target at `position`
// moving with `velocity`; false when it never does.
bool CalculateInterceptPoint(const WorldVec3& position, const Vec3& velocity, const WorldVec3& from, float speed,
                             WorldVec3& out)
{
    // Solves |offset + velocity * t| = speed * t for t. For a resting target 10 away and a speed
    // of 5, a is -25, b is 0 and c is 100, which gives the times 2 and -2; 2 is used.
    const Vec3 offset = position - from;
    if (!offset.IsFinite())
        return false;
    const float a = velocity.LengthSquared() - speed * speed;
    const float b = 2.0f * offset.Dot(velocity);
    const float c = offset.LengthSquared();
    float time = -1.0f;
    // With equal speeds the squared term vanishes and the equation becomes linear. A target moving
    // away then yields a negative time and so no meeting.
    if (std::fabs(a) < 1e-6f) {
        if (std::fabs(b) > 1e-6f)
            time = -c / b;
    } else {
        const float discriminant = b * b - 4.0f * a * c;
        if (discriminant < 0.0f)
            return false;
        const float root = std::sqrt(discriminant);
        const float t1 = (-b - root) / (2.0f * a);
        const float t2 = (-b + root) / (2.0f * a);
        // The earliest meeting in the future wins; a negative root lies in the past.
        if (t1 > 0.0f && (t2 <= 0.0f || t1 < t2))
            time = t1;
        else if (t2 > 0.0f)
            time = t2;
    }
    // Written as a negation so that a time that is not a number is refused as well.
    if (!(time > 0.0f))
        return false;
    out = position;
    out.TranslateInRegion(velocity * time);
    return true;
}

void DebugBox(const WorldVec3& centre, const Color& colour)
{
    if (centre.GetRegion() != nullptr)
        DebugRenderManager::Get()->RenderBox(centre.GetRegion(), ABBox(centre.GetRegionPosition(), Vec3(0.1f, 0.1f, 0.1f)),
                                             colour);
}

} // namespace

CharacterMovementManager::CharacterMovementManager(Character* owner) : character(owner) {}

CharacterMovementManager::~CharacterMovementManager()
{
    delete path;
    delete localPath;
    delete cachedPath;
}

const WorldVec3& CharacterMovementManager::GetPathPosition() const
{
    // A position without a region means it has not been set yet, so it is filled from the entity
    // on first use, even through this const method.
    if (pathPosition.GetRegion() == nullptr && character != nullptr)
        pathPosition = character->GetCoords().GetOrigin();
    return pathPosition;
}

void CharacterMovementManager::SetPathPosition(const WorldVec3& position)
{
    pathPosition = position;
    // Both positions are set together, so the next placement does not use a leftover detour
    // position.
    localPathPosition = position;
}

// Drops the main and local paths but keeps the path position, the target and the cache.
void CharacterMovementManager::ClearPath()
{
    delete path;
    path = nullptr;
    delete localPath;
    localPath = nullptr;
}

void CharacterMovementManager::Reset()
{
    ClearPath();
    pathPosition = character->GetCoords().GetOrigin();
}

void CharacterMovementManager::ClearCache()
{
    delete cachedPath;
    cachedPath = nullptr;
    cachedPathStart = WorldVec3();
    cachedPathEnd = WorldVec3();
}

void CharacterMovementManager::ArmAvoidanceTimer()
{
    // Gives 200 to 400 ms. The random part spreads the costly avoidance searches of different
    // characters over time.
    avoidanceTimer = 200 + Rand15() % 201;
}

Path* CharacterMovementManager::FindPath(const WorldVec3& from, const WorldVec3& to)
{
    // Points within 0.01 of each other give no path, so null means either nothing to walk or no
    // route. A returned path belongs to the caller, who must delete it.
    if (DistanceSquared(from, to) <= 0.0001f)
        return nullptr;
    World* world = WorldOf(from.GetRegion());
    if (world == nullptr)
        return nullptr;
    PathGenerationParams params;
    character->GetPathGenerationParams(params);
    return world->FindPath(character->GetSize(), from, to, params.startDirection, params.sectionLength,
                           params.turnRatio1, params.turnRatio2, params.goalSearchRange, kMaxSearchChecks);
}

bool CharacterMovementManager::AlreadyThere(const WorldVec3& /*from*/, const WorldVec3& to) const
{
    const WorldVec3& position = GetPathPosition();
    // Compares with the stored path position, not with the first argument; closer than half a unit
    // counts as arrived.
    return to == position || DistanceSquared(to, position) < 0.25f;
}

// True with alreadyThere set means that nothing was touched and any old path remains. False means
// that the old path has been deleted, though the old target is kept.
bool CharacterMovementManager::SetNewPathTarget(const WorldVec3& from, const WorldVec3& to, bool& alreadyThere)
{
    alreadyThere = false;
    if (AlreadyThere(from, to)) {
        alreadyThere = true;
        return true;
    }
    ClearPath();
    if (cachedPath != nullptr && cachedPathStart == from && cachedPathEnd == to) {
        path = cachedPath;
        // Ownership has moved to the main path; without this line ClearCache would delete the path
        // just taken over.
        cachedPath = nullptr;
        ClearCache();
    } else {
        path = FindPath(from, to);
    }
    if (path == nullptr)
        return false;
    pathTarget = to;
    SetPathPosition(from);
    return true;
}

bool CharacterMovementManager::CanMoveTo(const WorldVec3& from, const WorldVec3& to, float maxEndError,
                                         float maxDetour)
{
    if (DistanceSquared(to, GetPathPosition()) < 0.01f)
        return true;
    // The same end points already qualified once, so a repeated question costs no search.
    if (cachedPath != nullptr && cachedPathStart == from && cachedPathEnd == to)
        return true;
    // The search starts at the path position, while the cache is filed under the given start.
    // Character::CanMoveTo passes the path position as that start, so the two agree.
    Path* found = FindPath(GetPathPosition(), to);
    if (found == nullptr)
        return false;
    const float length = found->GetLength();
    bool qualifies = length != 0.0f;
    // The ratio compares the walked length with the straight one: a route of 15 for a distance of
    // 10 is 1.5 and passes a limit of 1.5. A limit of 0 skips the test.
    if (qualifies && maxDetour != 0.0f) {
        const float straight = (to - from).Length();
        qualifies = straight > 0.0f && length / straight <= maxDetour;
    }
    const WorldVec3 end = found->GetEnd();
    // A route may end short of the goal, so its end must lie within the allowed error: with 0.5, a
    // squared distance of up to 0.25 passes.
    qualifies = qualifies && end.GetRegion() != nullptr && DistanceSquared(end, to) <= maxEndError * maxEndError;
    if (!qualifies) {
        delete found;
        return false;
    }
    ClearCache();
    cachedPath = found;
    cachedPathStart = from;
    cachedPathEnd = to;
    return true;
}

void CharacterMovementManager::UpdatePathPosition(const WorldVec3& position)
{
    // Deviations of up to half a unit are ignored, so small corrections do not set off a new
    // search.
    if (!character->IsMoving() || DistanceSquared(position, GetPathPosition()) <= 0.25f)
        return;
    bool alreadyThere = false;
    // The target is copied: a new move rewrites it.
    const WorldVec3 target = pathTarget;
    if (!SetNewPathTarget(position, target, alreadyThere)) {
        character->CharacterStopMoving();
        return;
    }
    if (alreadyThere)
        if (ControllerBaseCharacter* controller = character->GetBaseController(); controller != nullptr)
            controller->EndOfPathReached();
}

WorldVec3 CharacterMovementManager::GetFurthestMoveToPoint(const WorldVec3& target)
{
    return PathFinder::Get()->GetFurthestPoint(character->GetSize(), GetPathPosition(), target);
}

WorldVec3 CharacterMovementManager::GetPointAwayFromGoal(const WorldVec3& goal, float distance)
{
    if (distance > 0.0f) {
        // The distance is measured along the route, not in a straight line: a route of 10 and a
        // distance of 3 give the point 7 units along. A route no longer than the distance returns
        // the present position, and with no route the goal itself comes back.
        if (Path* toGoal = FindPath(GetPathPosition(), goal); toGoal != nullptr) {
            WorldVec3 point = GetPathPosition();
            const float length = toGoal->GetLength();
            if (length > distance) {
                Vec3 direction;
                toGoal->Advance(length - distance, point, direction);
            }
            delete toGoal;
            return point;
        }
    }
    return goal;
}

float CharacterMovementManager::CalculateSpeed()
{
    if (path == nullptr) {
        LogLine(2, "Path == NULL for %s", character->GetObjectName());
        return 0.0f;
    }
    float speed = character->GetMotion().Length();
    // The lower bound keeps the division below from meeting a zero length.
    float slowdown = character->GetPathSlowdownLength();
    if (slowdown < 0.1f)
        slowdown = 0.1f;
    const float remaining = path->GetLength();
    if (remaining < slowdown) {
        // Slows down in proportion to the path left: a speed of 6 with a slowdown length of 3 and
        // 1 unit left gives 2. The floor of 1 keeps the character from creeping ever more slowly
        // towards the end.
        speed *= remaining / slowdown;
        if (speed < 1.0f)
            speed = 1.0f;
    }
    return speed;
}

bool CharacterMovementManager::Update(int ms)
{
    if (character->IsMoving())
        character->UpdatePath();
    float speed = 2.0f;
    // Asked a second time because UpdatePath may have stopped the character, which also clears the
    // path.
    if (character->IsMoving()) {
        speed = CalculateSpeed();
        CreateLocalPath(ms, speed);
        // On the final step this returns before the entity is placed, so at this moment only the
        // path position has reached the end.
        if (!MoveDownPath(ms, speed))
            return false;
    }
    UpdateCharacterPosition(ms, speed);
    return true;
}

bool CharacterMovementManager::MoveDownPath(int ms, float speed)
{
    // Emptied at each step, so that a position without a region tells UpdateCharacterPosition to
    // follow the main path.
    localPathPosition = WorldVec3();
    if (path == nullptr)
        return false;
    previousPathPosition = GetPathPosition();
    moveDirection = Vec3();
    const float step = static_cast<float>(ms) * 0.001f * speed;
    const float mainLength = path->GetLength();
    bool finished = false;
    // When the rest is shorter than this step, or within jumping range, the position goes straight
    // to the path's end and the move is finished.
    if (mainLength < step || mainLength < closeEnoughToJump) {
        // The end only: a path that has none leaves the position where it is.
        const WorldVec3 end = path->GetEnd();
        if (end.GetRegion() != nullptr)
            pathPosition = end;
        finished = true;
    } else {
        path->Advance(step, pathPosition, moveDirection);
    }
    if (!finished && localPath != nullptr) {
        const float localLength = localPath->GetLength();
        // Scales the step so that both paths run out together: with 10 left on the main path and
        // 12 on the detour, a step of 0.2 becomes 0.24.
        const float localStep = mainLength > 0.0f ? step * localLength / mainLength : step;
        if (localLength < localStep || localLength < closeEnoughToJump) {
            const WorldVec3 end = localPath->GetEnd();
            if (end.GetRegion() != nullptr)
                localPathPosition = end;
        } else {
            Vec3 direction;
            localPath->Advance(localStep, localPathPosition, direction);
        }
    }
    return !finished;
}

void CharacterMovementManager::CreateLocalPath(int ms, float speed)
{
    const int frame = gEngine != nullptr ? static_cast<int>(gEngine->GetFrameCount()) : 0;
    // A character not drawn for more than five frames plans no detours, which saves searches; a
    // local path it already has is still followed.
    if (frame - character->GetLastFrameRendered() > 5)
        return;
    const WorldCoords coords = character->GetCoords();
    avoidanceTimer -= ms;
    if (avoidanceTimer <= 0) {
        ArmAvoidanceTimer();
        std::vector<Character*> others;
        if (World* world = WorldOf(coords.GetRegion()); world != nullptr && coords.GetRegion() != nullptr) {
            const float extents = character->GetExtents();
            Coords placement = coords.GetRegionCoords();
            // Moves the search box forward by one second of travel, so that it covers the way
            // ahead and grows with speed.
            placement.origin = placement.origin + coords.GetZAxis() * speed;
            const OBBox ahead(Vec3(2.0f * extents, 2.0f * extents, speed), placement);
            std::vector<Entity*> found;
            // The axis-aligned box around the turned one takes in extra space; ShouldAvoid sorts
            // out those who do not matter.
            world->GetEntitiesInBox(found, ABBox::FromOBBox(ahead), coords.GetRegion(), false, false,
                                    EntityListInitialized);
            for (Entity* entity : found)
                if (Character* other = DynamicCast<Character>(entity); other != nullptr)
                    others.push_back(other);
        }
        std::vector<DynamicObstacle*> obstacles;
        for (Character* other : others) {
            if (!ShouldAvoid(other, speed))
                continue;
            auto* obstacle = new DynamicObstacle();
            obstacle->Create(other->GetRegion(), other->GetRegionBoundingSphere());
            // Obstacles are attached only for the one search below. They have to be in place
            // before FindPath, and detached before they are deleted.
            obstacle->Attach();
            obstacles.push_back(obstacle);
        }
        if (!obstacles.empty()) {
            Path* detour = FindPath(coords.GetOrigin(), pathTarget);
            for (DynamicObstacle* obstacle : obstacles) {
                obstacle->Detach();
                delete obstacle;
            }
            // A detour is only worth taking beside a main path; without one
            // there is nothing to measure it against.
            bool keep = detour != nullptr && path != nullptr;
            if (keep) {
                // With 10 left on the main path, a detour may be at most 15 long. It must also
                // start within 0.1 of the entity and end within 0.1 of the target, or following it
                // would make the character jump or arrive elsewhere.
                keep = detour->GetLength() <= 1.5f * path->GetLength() &&
                       DistanceSquared(detour->GetStart(), coords.GetOrigin()) <= 0.01f &&
                       DistanceSquared(detour->GetEnd(), pathTarget) <= 0.01f;
            }
            if (keep) {
                delete localPath;
                localPath = detour;
            } else {
                delete detour;
            }
        }
    }
    // Without a detour, an entity more than 0.1 away from its path position gets a path of its own
    // to the target, so it does not snap across to the main path.
    if (localPath == nullptr && DistanceSquared(GetPathPosition(), coords.GetOrigin()) > 0.01f) {
        ArmAvoidanceTimer();
        localPath = FindPath(coords.GetOrigin(), pathTarget);
    }
}

bool CharacterMovementManager::ShouldAvoid(Character* other, float speed)
{
    if (other == nullptr || other == character || !other->IsAlive() || other->IgnoreWhenPathing())
        return false;
    unsigned targetId = 0;
    WorldVec3 targetPosition;
    unsigned skillId = 0;
    character->GetCurrentAttackTarget(targetId, targetPosition, skillId);
    // The attack target must not become an obstacle, since the route is meant to lead up to it.
    if (targetId != 0 && targetId == other->GetObjectId())
        return false;
    if (const Monster* monster = DynamicCast<Monster>(other);
        monster != nullptr && monster->GetLeader() == character->GetObjectId())
        return false;
    // Anyone within 0.6 beyond both extents is avoided, whichever way they are moving.
    if (character->NearTarget(other->GetObjectId(), 0.6f))
        return true;
    const WorldVec3 own = character->GetCoords().GetOrigin();
    WorldVec3 meeting;
    // Further away, only a character that could be met at the present speed matters, and only if
    // the meeting lies roughly in the direction of travel.
    if (!CalculateInterceptPoint(other->GetCoords().GetOrigin(), other->GetMotion(), own, speed, meeting))
        return false;
    const Vec3 toTarget = pathTarget - own;
    const Vec3 toMeeting = meeting - own;
    const float lengths = toTarget.Length() * toMeeting.Length();
    // Refuses zero lengths before the division, and the negated test catches values that are not
    // numbers.
    if (!(lengths > 0.0f) || !std::isfinite(lengths))
        return false;
    // At most 45 degrees apart.
    return toTarget.Dot(toMeeting) / lengths >= 0.70710677f;
}

void CharacterMovementManager::UpdateCharacterPosition(int ms, float /*speed*/)
{
    if ((gEngine != nullptr && gEngine->IsEditorMode()) || character->GetParent() != nullptr)
        return;
    // The detour's position wins if this step produced one; otherwise the entity follows the main
    // path.
    const WorldVec3& origin = localPathPosition.GetRegion() != nullptr ? localPathPosition : GetPathPosition();
    if (origin.GetRegion() == nullptr)
        return;
    World* world = WorldOf(origin.GetRegion());
    if (world == nullptr)
        return;
    WorldCoords coords = character->GetCoords();
    coords.SetOrigin(origin);
    // Even at rest the entity is set onto the path position, which brings the two back together
    // after a stop.
    if (!character->IsMoving()) {
        world->SetCoords(character, coords);
        return;
    }
    // RotateTowards places the entity as well as turning it, so exactly one of the two calls runs.
    // Without a direction the facing stays unchanged.
    if (moveDirection != Vec3())
        character->RotateTowards(ms, moveDirection, origin);
    else
        world->SetCoords(character, coords);
    if (ms >= 1) {
        const SplashType splash = static_cast<SplashType>(DynamicCast<Player>(character) != nullptr ? 1 : 0);
        world->CreatePointDisturbance(origin, character->GetExtents(), 2.0f, splash);
    }
}

void CharacterMovementManager::DebugRender()
{
    // Green marks the path position, blue the detour position and yellow the target; positions
    // without a region are not drawn.
    DebugBox(GetPathPosition(), Color(0.25f, 1.0f, 0.25f, 1.0f));
    DebugBox(localPathPosition, Color(0.2f, 0.2f, 1.0f, 1.0f));
    DebugBox(pathTarget, Color(1.0f, 1.0f, 0.0f, 1.0f));
    if (path != nullptr)
        path->DebugRender();
    if (localPath != nullptr)
        localPath->DebugRender();
}

std::size_t CharacterMovementManager::CalculateAllocatedMemory() const
{
    std::size_t bytes = 0;
    // Counts the paths held and their segments, leaving out the manager object itself.
    for (const Path* held : {path, localPath, cachedPath})
        if (held != nullptr)
            bytes += sizeof(Path) + static_cast<std::size_t>(held->GetNumSegments()) * sizeof(PathSegment);
    return bytes;
}

} // namespace GAME
