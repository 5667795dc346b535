/*
 * Gives the rigid bodies of a rag doll their first velocities and raises one event when the
 * simulation is disabled. SetInitialState reads the effect from the character's ragdoll data and
 * hands over to one of three setters, which write velocities through the base class by body index.
 * Those setters use the character unchecked and rely on SetInitialState having tested it for null.
 * The static functions at the end touch no rag doll: they turn record texts into an effect or a
 * vector.
 */
#include "Game/Characters/CharacterRagDoll.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Name.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Models/AnimChannel.h"
#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Models/SkeletalPose.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/DeathManager.h"

namespace GAME {

namespace {

// Below this squared length a direction counts as none.
constexpr float kNoDirection = 0.0001f;

// Uniform in [low, high] from the shared generator.
float DrawBetween(float low, float high)
{
    return low + static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * (high - low);
}

// Scales the vector down and keeps its direction: length 9 with a cap of 4.5 is halved. A NaN
// length fails the comparison and passes through unchanged, so callers replace non-finite vectors
// first.
Vec3 CappedLength(const Vec3& v, float cap)
{
    const float length = v.Length();
    return length > cap ? v * (cap / length) : v;
}

// Where a body lies in the region when the character's mesh takes the pose.
Vec3 BodyOrigin(const GraphicsMesh& mesh, const SkeletalPose& pose, const RigidBodyDescription& body,
                const Coords& entity)
{
    // Both bones go through the entity's coordinates, so the difference of two origins is already
    // turned to the region's axes.
    const Coords parent = entity * mesh.GetAbsCoords(pose, body.parentName);
    const Coords child = entity * mesh.GetAbsCoords(pose, body.childName);
    return PhysicsRagDoll::GetRigidBodyCoords(parent, child).origin;
}

} // namespace

CharacterRagDoll::CharacterRagDoll(Character* character_) : PhysicsRagDoll(character_), character(character_) {}

CharacterRagDoll::~CharacterRagDoll() = default;

void CharacterRagDoll::SetInitialState()
{
    if (character == nullptr)
        return;
    switch (character->GetRagdollData().effect)
    {
    case Crumple:
        SetCrumple();
        break;
    case TakeHit:
        SetTakeHit();
        break;
    // Takes Random and also a value outside the enum, so some velocity is set either way.
    default:
        SetRandom();
        break;
    }
}

void CharacterRagDoll::OnDisabled()
{
    if (completeReported)
        return;
    // Set before the death manager is looked up, so the single report is used up even when there
    // is none.
    completeReported = true;
    DeathManager* deaths = character != nullptr ? character->GetDeathManager() : nullptr;
    if (deaths != nullptr)
        deaths->ExternalEvent(Name::Create(kCompleteEvent),
                              WasMaxFallVelocityReached() ? DeathManager::kMaxFallVelocityReached : 0u);
}

void CharacterRagDoll::SetTakeHit()
{
    const EffectData& data = character->GetRagdollData();
    // An amplification below 1 does not weaken the blow: force 4 with 0.5 stays 4, with 2 it
    // becomes 8, and force 10 with 2 gives 20, cut to 12.
    const float speed =
        std::clamp(std::max(1.0f, data.amplification) * data.force, kMinHitSpeed, kMaxHitSpeed);
    // A blow of no direction (or of numbers that are none) only lets the body fall.
    if (!(data.direction.LengthSquared() >= kNoDirection) || !data.direction.IsFinite() || !std::isfinite(speed))
        return;
    // Half the speed, but at least 3: speeds up to 6 scatter by 3, a speed of 12 by 6.
    const float spread = std::clamp(speed * 0.5f, kMinHitSpread, kMaxHitSpread);
    Vec3 base = data.direction.Unit() * speed;
    // The lift follows the speed, not the blow's direction: at speed 9 about 3 is added upwards,
    // even to a level blow.
    base.y += speed * kHitLift;
    const int count = static_cast<int>(GetRigidBodies().size());
    for (int i = 0; i < count; ++i)
    {
        // Two statements fix the order of the draws; as arguments of one call their order would be
        // unspecified.
        const float x = DrawBetween(-spread, spread);
        const float z = DrawBetween(-spread, spread);
        SetLinearVelocity(i, base + Vec3(x, 0.0f, z));
    }
}

void CharacterRagDoll::SetRandom()
{
    const int count = static_cast<int>(GetRigidBodies().size());
    for (int i = 0; i < count; ++i)
    {
        const float x = DrawBetween(-kRandomSpread, kRandomSpread);
        const float z = DrawBetween(-kRandomSpread, kRandomSpread);
        SetLinearVelocity(i, Vec3(x, kRandomLift, z));
    }
}

void CharacterRagDoll::SetCrumple()
{
    // Motion of length 10 carries over as 8 and is then capped to 4.5. The finite check must come
    // before the cap, which cannot repair a NaN.
    Vec3 carried = character->GetMotion() * kCrumpleCarry;
    if (!carried.IsFinite())
        carried = Vec3();
    carried = CappedLength(carried, kMaxCrumpleSpeed);

    const GraphicsAnim* anim = character->GetCurrentAnimation();
    const GraphicsMeshInstance* instance = character->GetMeshInstance();
    const GraphicsMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    if (anim == nullptr || mesh == nullptr)
    {
        // With no pose to compare, the whole body gets the carried motion alone.
        SetLinearVelocity(carried);
        return;
    }

    // The body moves on from the last step of the animation: the difference
    // of the current frame and the one before. Before frame 0 lies the last
    // frame, length - 1.
    const AnimChannel& channel = instance->GetAnimChannel(0);
    const int frame = channel.GetCurrentFrame();
    // The limit keeps the cast to int from turning negative.
    const int length = static_cast<int>(std::min<unsigned>(anim->GetLength(), 0x7fffffffu));
    // With 30 frames, frame 0 looks back to frame 29. An empty animation gives 0 instead of -1, so
    // at frame 0 both poses are the same and add no movement.
    const int previous = frame - 1 >= 0 ? frame - 1 : std::max(length - 1, 0);
    const bool loop = channel.GetCurrentState().loop;
    SkeletalPose now;
    SkeletalPose before;
    anim->GetFramePose(now, static_cast<float>(frame), loop);
    anim->GetFramePose(before, static_cast<float>(previous), loop);

    const Coords entity = character->GetCoords().GetRegionCoords();
    const float frameRate = static_cast<float>(anim->GetFrameRate());
    const int count = static_cast<int>(GetRigidBodies().size());
    for (int i = 0; i < count; ++i)
    {
        const RigidBodyDescription& body = GetRigidBodies()[static_cast<std::size_t>(i)].description;
        const Vec3 moved = BodyOrigin(*mesh, now, body, entity) - BodyOrigin(*mesh, before, body, entity);
        // Movement over one frame times frames per second gives a velocity: 0.1 at 30 frames is 3
        // per second. The cap below applies to the sum with the carried motion, which is also the
        // fallback for a non-finite result.
        Vec3 velocity = moved * frameRate + carried;
        if (!velocity.IsFinite())
            velocity = carried;
        SetLinearVelocity(i, CappedLength(velocity, kMaxCrumpleSpeed));
    }
}

// ---------------------------------------------------------------------------------------------
// Record texts

CharacterRagDoll::Effect CharacterRagDoll::GetEffectEnum(const std::string& name)
{
    if (name == "Crumple")
        return Crumple;
    if (name == "TakeHit")
        return TakeHit;
    return Random;
}

// Squaring the limit lets points as little as 0.0001 apart still give a direction. The result has
// length 1, so the distance between the two does not affect it.
Vec3 CharacterRagDoll::GetDirectionVec(const std::string& name, const WorldVec3& attacker, const WorldVec3& victim)
{
    Vec3 away;
    if (name == "Push")
        away = victim - attacker;
    else if (name == "Pull")
        away = attacker - victim;
    else
        return Vec3();
    // Points in no region, or at one place, have no direction between them.
    if (!away.IsFinite() || away.LengthSquared() < kNoDirection * kNoDirection)
        return Vec3();
    return away.Unit();
}

// The attacker's X axis counts as pointing left here, hence the minus sign for "Right".
Vec3 CharacterRagDoll::GetPushVec(const std::string& name, const WorldCoords& attacker)
{
    if (name == "Right")
        return -attacker.GetXAxis();
    if (name == "Left")
        return attacker.GetXAxis();
    return Vec3();
}

Vec3 CharacterRagDoll::GetElevationVec(const std::string& name)
{
    if (name == "Upward")
        return Vec3(0.0f, kElevation, 0.0f);
    if (name == "Downward")
        return Vec3(0.0f, -kElevation, 0.0f);
    return Vec3();
}

} // namespace GAME
