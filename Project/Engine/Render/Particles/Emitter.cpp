/*
 * Runs one particle emitter: it keeps the emitter's clock, decides how many particles are due,
 * places them and moves the live ones. Update is the entry point and its order matters: time is
 * advanced first, then the particle array is sized, the bone list refreshed, new particles emitted
 * and finally all live ones stepped and measured for the bounding box. Live particles fill the
 * first particleCount slots of the array, and the emitting and removing code keeps them packed.
 * Particles can start from a shape around the emitter, along a line between two anchors, or along
 * bone segments.
 */
#include "Engine/Render/Particles/Emitter.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/LogLine.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Render/Particles/EmitterData.h"
#include "Engine/Render/Particles/EmitterLight.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegreesToRadians = kPi / 180.0f;

// Draws from 0 to 1, with both ends included when Rand15 reaches its maximum.
float Random01()
{
    return static_cast<float>(Rand15()) / static_cast<float>(kRand15Max);
}

bool InPSEditorMode()
{
    return gEngine != nullptr && gEngine->IsPSEditorMode();
}

// A whole number drawn from a value, wrapped into [0, count); 0 for values
// that are not finite.
int WrapFrame(double value, int count)
{
    if (count <= 0 || !std::isfinite(value))
        return 0;
    // Most frames already lie in range: no division.
    if (value >= 0.0 && value < count)
        return static_cast<int>(value);
    // The clamp comes first because converting a double outside the range of int64_t is undefined.
    // Adding count before the second remainder handles negatives: -1 with 8 frames gives 7.
    const int64_t whole = static_cast<int64_t>(std::clamp(value, -1e15, 1e15));
    return static_cast<int>(((whole % count) + count) % count);
}

// Without a region to relate to, the position's own region coordinates are used unchanged.
Vec3 RelativeTo(const Region* region, const WorldVec3& position)
{
    return region != nullptr ? region->GetRelativePosition(position) : position.GetRegionPosition();
}

} // namespace

// Restarts the clock and the orientation but leaves live particles and the emission totals alone.
// With null data the rotation stays at identity.
void Emitter::Reset(const EmitterData* data)
{
    finished = false;
    firstUpdate = true;
    emitterTime = 0.0f;
    timer.Update();
    UpdateTexture(data);
    UpdateShader(data);
    boneList.clear();
    rotation = Coords::Identity();
    if (data == nullptr)
        return;
    // The three angles sit at consecutive indexes and are stored in degrees. They are applied in
    // the order X, Y, Z, and since rotations do not commute, another order would give another
    // orientation.
    IncrementXRot(data->GetFloat(EmitterData::kRotationXFloat) * kDegreesToRadians);
    IncrementYRot(data->GetFloat(EmitterData::kRotationXFloat + 1) * kDegreesToRadians);
    IncrementZRot(data->GetFloat(EmitterData::kRotationXFloat + 2) * kDegreesToRadians);
}

void Emitter::StartEmitting()
{
    stopped = false;
    // Makes the next step take the current place as the previous one, so that particles are not
    // strewn along the way travelled while emission was off.
    firstUpdate = true;
}

void Emitter::StopEmitting()
{
    stopped = true;
}

void Emitter::IncrementXRot(float radians)
{
    rotation = rotation * Coords::FromAxisAngle(Vec3(1, 0, 0), radians);
}

void Emitter::IncrementYRot(float radians)
{
    rotation = rotation * Coords::FromAxisAngle(Vec3(0, 1, 0), radians);
}

void Emitter::IncrementZRot(float radians)
{
    rotation = rotation * Coords::FromAxisAngle(Vec3(0, 0, 1), radians);
}

void Emitter::Update(const WorldCoords& newPlacement, ABBox& box, const EmitterData* data,
                     const std::vector<EmitterBone>* bones)
{
    if (data == nullptr)
        return;
    const int64_t startTicks = GetPerformanceCounter();
    emitLocally = data->GetBoolean(EmitterData::kEmitLocally);
    // Starts over as a small box on each update; it is replaced only if UpdateParticles runs
    // below.
    boundingBox = ABBox(emitLocally ? Vec3() : newPlacement.GetRegionCoords().origin, Vec3(1, 1, 1));
    updateTicks = 0;
    enabled = data->GetEnabled();
    nightLight = data->GetBoolean(EmitterData::kNightLight);

    timer.Update();
    accumulatedTime += static_cast<float>(timer.GetElapsedTime()) * 0.001f;
    // The capped step drives the clock, emission and gravity, so a long pause does not release a
    // flood of particles. Ageing and movement use the uncapped time.
    frameStep = std::min(accumulatedTime, kMaxFrameStep);

    const bool loop = data->GetLoop();
    if (!stopped && !(finished && !loop))
        emitterTime += frameStep;
    const float duration = data->Curve(EmitterData::kRadiusCurve).GetDomain();
    // Removes whole rounds and keeps the remainder: with a duration of 2, a time of 5.3 becomes
    // 1.3. Without looping the clock stops at the duration and the emitter is finished.
    if (loop)
        emitterTime -= duration * std::trunc(emitterTime / duration);
    else if (emitterTime >= duration)
    {
        emitterTime = duration;
        finished = true;
    }

    // Particle work is done only if the flag was set since the last time, and it is cleared here,
    // so it must be set anew for each step. Otherwise the time stays in accumulatedTime for the
    // next step that does run.
    if (rendered)
    {
        rendered = false;
        alignToVelocity = data->GetBoolean(EmitterData::kAlignToVelocity);
        if (paused)
        {
            // With both times at zero nothing new falls due and no particle ages or moves, while
            // the texture, shader and placement are still refreshed.
            accumulatedTime = 0.0f;
            frameStep = 0.0f;
        }
        AllocateParticleArray(*data);
        UpdateTexture(data);
        UpdateShader(data);
        if (InPSEditorMode() && data->GetDebugLines())
            DrawDebugLines(data);

        currentPosition = newPlacement.GetOrigin();
        placement = newPlacement;
        if (firstUpdate)
        {
            // There is no earlier position yet; using the current one makes the first particles
            // start here and not along a line from a stale place.
            previousPosition = currentPosition;
            firstUpdate = false;
        }
        offset = Vec3(data->GetCentred(EmitterData::kOffsetXCurve, emitterTime),
                      data->GetCentred(EmitterData::kOffsetXCurve + 1, emitterTime),
                      data->GetCentred(EmitterData::kOffsetXCurve + 2, emitterTime));

        UpdateLight(data, frameStep);
        // Has to come before EmitParticles, which emits from the emitter's own list and not from
        // the one passed in.
        UpdateBoneList(bones);
        EmitParticles(*data, bones);
        // UpdateParticles reads the first slot without checking, so it must not run with no live
        // particles.
        if (particleCount > 0)
            UpdateParticles(*data);
        accumulatedTime = 0.0f;
    }

    // Each half extent is raised to at least 1, or to the light's radius if that is larger, so the
    // light's reach stays inside the box. A radius of 5 gives at least 5, a radius of 0.4 gives 1.
    const float lightRadius = light != nullptr ? light->GetRadius() : 0.0f;
    const float least = lightRadius >= 1.0f ? lightRadius : 1.0f;
    boundingBox.halfExtents = Vec3(std::max(boundingBox.halfExtents.x, least),
                                   std::max(boundingBox.halfExtents.y, least),
                                   std::max(boundingBox.halfExtents.z, least));
    box = boundingBox;

    previousPosition = currentPosition;
    updateTicks = static_cast<uint32_t>(GetPerformanceCounter() - startTicks);
}

void Emitter::AllocateParticleArray(const EmitterData& data)
{
    // The peak rate times the lifetime is the most that can be alive at once, plus a quarter to
    // spare: 40 per second living 2 seconds gives 100.
    double wanted = static_cast<double>(data.Curve(EmitterData::kRateCurve).GetMaxY()) *
                    data.GetFloat(EmitterData::kLifetimeFloat) * 1.25;
    // Written as a negation so that a value that is not a number is caught too. The array must
    // never become smaller than the live particles.
    if (!(wanted >= particleCount))
        wanted = particleCount;
    wanted = std::clamp(wanted, 10.0, 1e9);
    double asked = std::trunc(wanted);
    // EmitParticles multiplies the rate by the anchor distance, so the room grows with it: 100
    // slots at a distance of 3 become 300. The distance used is the one from the last emission.
    if (anchored && anchorDistance > 0.0001f)
        // Never below the live particles, which must keep their slots.
        asked = std::max(std::trunc(std::min(asked * anchorDistance, 1e9)), static_cast<double>(particleCount));
    int64_t slots = static_cast<int64_t>(asked);
    if (slots > kMaxParticles)
    {
        LogLine(2, "Emitter has requested %u particles which is more than the maximum of %u.",
                static_cast<unsigned>(slots), static_cast<unsigned>(kMaxParticles));
        // Live particles past the maximum are dropped here, before the array is cut below them.
        particleCount = std::min(particleCount, kMaxParticles);
        slots = kMaxParticles;
    }
    // Resizes when slots are lacking or when far too many are held. The spare slots and the slack
    // keep small changes of the rate from resizing the array each time.
    if (slots > capacity || capacity > slots + kShrinkSlack)
    {
        capacity = static_cast<int32_t>(slots) + kSpareParticles;
        particles.resize(static_cast<std::size_t>(capacity));
        // Face groups are built for the old capacity and have to follow the new one.
        if (faceGroupsBuilt)
            RebuildFaceGroup();
    }
}

void Emitter::UpdateBoneList(const std::vector<EmitterBone>* bones)
{
    if (bones == nullptr)
        return;
    if (boneList.empty())
    {
        boneList = *bones;
        return;
    }
    // Bones are matched by position in the list. Those already present get only new geometry, so
    // their accumulator and emitted count carry on and no fraction of a particle is lost; added
    // ones are copied whole.
    const std::size_t kept = std::min(boneList.size(), bones->size());
    boneList.resize(bones->size());
    for (std::size_t i = 0; i < boneList.size(); ++i)
    {
        const EmitterBone& given = (*bones)[i];
        if (i < kept)
        {
            boneList[i].firstPoint = given.firstPoint;
            boneList[i].secondPoint = given.secondPoint;
            boneList[i].length = given.length;
        }
        else
            boneList[i] = given;
    }
}

void Emitter::EmitParticles(const EmitterData& data, const std::vector<EmitterBone>* bones)
{
    if (stopped || (finished && !data.GetLoop()))
        return;
    const bool editor = InPSEditorMode();
    float rate = data.Curve(EmitterData::kRateCurve).GetYFast(emitterTime) * frameStep;
    if (anchored && !editor && !anchor1History.empty())
    {
        // Without a second anchor the first serves as both.
        const WorldVec3& a = anchor1History.back();
        const WorldVec3& b = anchor2History.empty() ? a : anchor2History.back();
        const float distance = (a - b).Length();
        anchorDistance = distance > 0.1f ? distance : 0.1f;
        rate *= anchorDistance;
    }
    // A value that is not finite would stay in the running sum for good and spoil every later
    // count.
    if (std::isfinite(rate))
        emissionAccumulator += rate;
    // Fractions are carried over by comparing the whole part of the sum with what was already
    // counted. At 0.48 per step the sums are 0.48, 0.96 and 1.44, so the first particle comes on
    // the third step.
    const double owed = std::floor(emissionAccumulator) - static_cast<double>(emittedTotal);
    const int64_t count = static_cast<int64_t>(std::clamp(owed, 0.0, 1e12));

    for (int axis = 0; axis < 3; ++axis)
    {
        // The spin adds to the stored rotation, so it builds up over time; angles too small to
        // matter are skipped.
        const float angle = data.GetCentred(EmitterData::kSpinXCurve + axis, emitterTime) * frameStep;
        if (std::fabs(angle) > 0.0001f)
        {
            if (axis == 0)
                IncrementXRot(angle);
            else if (axis == 1)
                IncrementYRot(angle);
            else
                IncrementZRot(angle);
        }
    }

    if (bones != nullptr)
    {
        // Bones draw on the same count, which each of them then scales by its own length.
        EmitBoneParticles(data, static_cast<int>(std::min<int64_t>(count, kMaxParticles + kSpareParticles)));
        emittedTotal += count;
        return;
    }

    Region* region = currentPosition.GetRegion();
    // Leaves before emittedTotal is advanced, so these particles remain owed until there is a
    // region.
    if (region == nullptr)
        return;
    const Coords frame = placement.GetRegionCoords();
    const Vec3 previous = region->GetRelativePosition(previousPosition);
    const Vec3 current = region->GetRelativePosition(currentPosition);
    // Particles past the free slots would be dropped: only those that fit are
    // worked out.
    const int64_t room = std::min<int64_t>(count, capacity - particleCount);
    for (int64_t i = 0; i < room; ++i)
    {
        // Spreads the particles over the way moved since the last step: four of them start at 0,
        // 0.25, 0.5 and 0.75 of it. Dividing by count and not by room keeps this spacing when
        // slots run short.
        const float t = static_cast<float>(i) / static_cast<float>(count);
        if (anchored && !editor)
            EmitAnchoredParticle(PickAnchor(1, t), PickAnchor(2, t), data);
        else if (emitLocally)
            EmitParticle(Coords::Identity(), data);
        else
        {
            Coords moved = frame;
            moved.origin = Lerp(previous, current, t);
            EmitParticle(moved, data);
        }
    }
    // Adds the full count, including those that found no slot, so they are dropped and not made up
    // for later.
    emittedTotal += count;
}

void Emitter::EmitParticle(const Coords& frame, const EmitterData& data)
{
    if (particleCount >= capacity)
        return;
    Particle& particle = particles[static_cast<std::size_t>(particleCount++)];
    orientVertically = data.GetBoolean(EmitterData::kOrientVertically);

    const float spread = data.Curve(EmitterData::kSpreadCurve).GetYFast(emitterTime) * kDegreesToRadians;
    const float r1 = spread != 0.0f ? Random01() : 0.0f;
    // Elevation is measured from the horizontal plane, so 1.57 points straight up and the spread
    // is a full cone angle: 60 degrees lets a particle lean up to 30 degrees either way. The
    // azimuth covers a full turn.
    const float elevation = 1.57f + (r1 * spread - spread * 0.5f);
    const float azimuth = Random01() * 2.0f * kPi - spread * 0.5f;
    Vec3 direction(std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                   std::cos(elevation) * std::sin(azimuth));
    // Normalising afterwards gives full speed in the plane. Even without spread a direction is
    // left, since the cosine of 1.57 is about 0.0008 and not zero.
    if (data.GetBoolean(EmitterData::kFlat))
        direction.y = 0.0f;
    const float speed = data.Curve(EmitterData::kSpeedCurve).GetYFast(emitterTime);
    Vec3 velocity = direction.LengthSquared() > 0.0f ? direction.Unit() * speed : Vec3();

    Vec3 start = offset;
    const float radius = std::max(data.Curve(EmitterData::kRadiusCurve).GetYFast(emitterTime), 0.01f);
    // Draws points in the enclosing cube or square until one lies within the radius. About half
    // the draws hit the ball, so 11 misses in a row are rare and end at the centre.
    auto inBall = [radius](bool flat) {
        // Rejection sampling, given up after 11 draws.
        for (int attempt = 0; attempt < 11; ++attempt)
        {
            Vec3 point;
            point.x = -radius + Random01() * 2.0f * radius;
            if (!flat)
                point.y = -radius + Random01() * 2.0f * radius;
            point.z = -radius + Random01() * 2.0f * radius;
            if (point.Length() <= radius)
                return point;
        }
        return Vec3();
    };
    // Shape 0 fills a ball, 1 a level disc, 2 is the rim of a level circle, 3 a vertical line
    // upward and 4 the surface of a sphere. Any other value starts at the offset.
    const int shape = data.GetInteger(EmitterData::kShapeInteger);
    // EmitParticles sends anchored emitters here only in the PS editor mode, where the anchor line
    // is drawn along Z in place of the shape.
    if (anchored)
    {
        if (anchorDistance == 0.0f)
            start.z = 0.0f;
        else
            start.z += Random01() * anchorDistance;
    }
    else if (shape == 0)
        start += inBall(false);
    else if (shape == 1)
        start += inBall(true);
    else if (shape == 2)
    {
        const float angle = RandomRange(0.0f, 2.0f * kPi);
        start.x += std::cos(angle) * radius;
        start.z += std::sin(angle) * radius;
    }
    else if (shape == 3)
        start.y += RandomRange(0.0f, radius);
    else if (shape == 4)
    {
        const Vec3 point = inBall(false);
        // Pushes the point out to the surface: with radius 2, a point at 0.5 from the centre is
        // scaled by 4. The centre has no direction and is left out.
        if (point.LengthSquared() > 0.0f)
            start += point * (radius / point.Length());
    }

    particle.lifetime = data.GetFloat(EmitterData::kLifetimeFloat);
    Coords turn = frame;
    // Velocity is a direction, so the frame's position is removed and only its turn applied. The
    // emitter's own rotation comes first, then the frame.
    turn.origin = Vec3();
    velocity = turn.TransformPoint(rotation.TransformPoint(velocity));
    if (velocity == Vec3())
        velocity = Vec3(0.001f, 0.001f, 0.001f);
    const Vec3 position = frame.TransformPoint(rotation.TransformPoint(start));
    const Vec3 target = frame.TransformPoint(rotation.TransformPoint(offset));
    particle.Initialize(position, &target, velocity, data);
    if (data.GetBoolean(EmitterData::kRandomSpin))
        particle.RandomizeRotation();
}

void Emitter::EmitAnchoredParticle(const WorldVec3& a, const WorldVec3& b, const EmitterData& data)
{
    Region* region = placement.GetRegion();
    const Vec3 from = RelativeTo(region, a);
    Vec3 to = RelativeTo(region, b);
    // Anchors at the same place are pulled apart slightly so that the line between them has a
    // length.
    if (from == to)
        to.x += 0.01f;
    const Vec3 along = to - from;
    if (particleCount >= capacity)
        return;
    Particle& particle = particles[static_cast<std::size_t>(particleCount++)];
    // One of 1000 steps from 0 to 0.999, so the particle lands anywhere from the first anchor to
    // just short of the second.
    const float u = static_cast<float>(Rand15() % 1000) * 0.001f;
    particle.lifetime = data.GetFloat(EmitterData::kLifetimeFloat);
    StartLooseParticle(particle, from + along * u, data);
}

// Used for anchor and bone particles, which fly off in a random direction from the given point;
// emitter rotation, spread and shape play no part.
void Emitter::StartLooseParticle(Particle& particle, const Vec3& position, const EmitterData& data)
{
    Vec3 direction;
    direction.x = static_cast<float>(Rand15() % 1000) * 0.001f - 0.5f;
    direction.y = static_cast<float>(Rand15() % 1000) * 0.001f - 0.5f;
    direction.z = static_cast<float>(Rand15() % 1000) * 0.001f - 0.5f;
    const float speed = data.Curve(EmitterData::kSpeedCurve).GetYFast(emitterTime);
    Vec3 velocity = direction.LengthSquared() > 0.0f ? direction.Unit() * speed : Vec3();
    // Replaces speeds below about 0.032, and values that are not numbers, with a slow upward drift
    // so that the velocity always has a direction.
    if (!(velocity.LengthSquared() >= 0.001f))
        velocity = Vec3(0.0f, 0.001f, 0.0f);
    const Vec3 target = offset;
    particle.Initialize(position, &target, velocity, data);
    if (data.GetBoolean(EmitterData::kRandomSpin))
        particle.RandomizeRotation();
}

void Emitter::EmitBoneParticles(const EmitterData& data, int count)
{
    for (EmitterBone& bone : boneList)
    {
        // Longer bones get more particles. A count of 3 on a length of 0.5 adds 1.5, so one
        // particle is due now and the half is carried over.
        bone.accumulator += static_cast<float>(count) * bone.length;
        const float owed = bone.accumulator - static_cast<float>(bone.emitted);
        const int due = static_cast<int>(std::clamp(std::trunc(owed), 0.0f, 1e6f));
        if (!bone.active)
        {
            // Counts the share of an idle bone as emitted, so it does not release a burst when it
            // becomes active.
            bone.emitted += due;
            continue;
        }
        const Vec3 along = bone.firstPoint - bone.secondPoint;
        // A segment too short to draw a distance on emits at its second point.
        const int steps = static_cast<int>(std::clamp(std::trunc(bone.length * 1000.0f), 0.0f, 1e9f));
        const Vec3 direction = steps > 0 && along.LengthSquared() > 0.0f ? along.Unit() : Vec3();
        for (int j = 0; j < due && particleCount < capacity; ++j)
        {
            const float u = steps > 0 ? static_cast<float>(Rand15() % steps) * 0.001f : 0.0f;
            Particle& particle = particles[static_cast<std::size_t>(particleCount++)];
            particle.lifetime = data.GetFloat(EmitterData::kLifetimeFloat);
            StartLooseParticle(particle, bone.secondPoint + direction * u, data);
            // Counted only when a slot was free, so unlike in EmitParticles the rest stays owed to
            // this bone.
            ++bone.emitted;
        }
    }
}

void Emitter::UpdateParticles(const EmitterData& data)
{
    if (texture == nullptr)
        return;
    // Particles aimed at a target must not be pulled off their way, so gravity and drag are
    // switched off for them.
    const bool aimed = data.GetBoolean(EmitterData::kAimAtTarget);
    const float dragShare = aimed ? 0.0f : 1.0f;
    const float gravityStep = aimed ? 0.0f : frameStep;
    const int frames = texture->GetNumFrames();
    const int frameRate = data.GetInteger(EmitterData::kFrameRateInteger);
    const float step = accumulatedTime;

    const CurveData& alpha = data.Curve(EmitterData::kAlphaCurve);
    const CurveData& red = data.Curve(EmitterData::kRedCurve);
    const CurveData& green = data.Curve(EmitterData::kGreenCurve);
    const CurveData& blue = data.Curve(EmitterData::kBlueCurve);
    const CurveData& size = data.Curve(EmitterData::kSizeCurve);
    const CurveData& stretch = data.Curve(EmitterData::kStretchCurve);
    const CurveData& spin = data.Curve(EmitterData::kSpinCurve);
    const CurveData& gravity = data.Curve(EmitterData::kGravityCurve);
    const CurveData& drag = data.Curve(EmitterData::kDragCurve);
    // Spin and gravity curves hold only a shifted value; taking off half the range gives the sign
    // back. With a range of 20, a reading of 15 means 5 and a reading of 5 means -5.
    const float spinHalf = spin.GetRange() * 0.5f;
    const float gravityHalf = gravity.GetRange() * 0.5f;

    Vec3 low = particles[0].position;
    Vec3 high = low;
    for (int i = 0; i < particleCount; ++i)
    {
        Particle& particle = particles[static_cast<std::size_t>(i)];
        particle.age += step;
        if (particle.age >= particle.lifetime)
        {
            // Fills the gap with the last live particle and looks at the same slot again, since
            // that one has not been stepped yet. With five alive and slot 1 expiring, slot 4 moves
            // to 1 and four remain. The order of particles is not kept.
            particle = particles[static_cast<std::size_t>(particleCount - 1)];
            --particleCount;
            --i;
            continue;
        }
        const float x = particle.age;
        particle.size = size.GetYFast(x);
        particle.stretch = stretch.GetYFast(x);
        particle.position += particle.velocity * step;
        particle.rotation += (spin.GetYFast(x) - spinHalf) * step;
        particle.velocity.y -= (gravity.GetYFast(x) - gravityHalf) * gravityStep;
        particle.velocity = particle.velocity * (1.0f - drag.GetYFast(x) * dragShare);
        particle.color = Color(red.GetYFast(x), green.GetYFast(x), blue.GetYFast(x), alpha.GetYFast(x));

        // A frame rate of 0 plays the frames once over the lifetime: age 1 of 4 with 8 frames
        // shows frame 2. Otherwise they repeat at the given rate: 10 per second at age 1.25 gives
        // 12, which wraps to 4.
        if (frameRate == 0)
            particle.frame = WrapFrame(static_cast<double>(x) / particle.lifetime * frames, frames);
        else
            particle.frame = frames < 1 ? 0 : WrapFrame(static_cast<double>(frameRate) * x, frames);

        low = Vec3(std::min(low.x, particle.position.x), std::min(low.y, particle.position.y),
                   std::min(low.z, particle.position.z));
        high = Vec3(std::max(high.x, particle.position.x), std::max(high.y, particle.position.y),
                    std::max(high.z, particle.position.z));
    }
    // Positions are particle centres, so the box is widened by the largest size the curve can
    // give.
    const float margin = size.GetMaxY();
    boundingBox = ABBox((low + high) * 0.5f, (high - low) * 0.5f + Vec3(margin, margin, margin));
}

void Emitter::SetAnchor1(const WorldVec3& position)
{
    AddAnchor(anchor1History, anchor1Points, position);
}

void Emitter::SetAnchor2(const WorldVec3& position)
{
    AddAnchor(anchor2History, anchor2Points, position);
}

void Emitter::AddAnchor(std::vector<WorldVec3>& history, std::array<Vec3, kMaxAnchorHistory>& points,
                        const WorldVec3& position)
{
    history.push_back(position);
    // Until there is more history than the limit, all points are set to the oldest position, so
    // the curve yields one fixed place. After that the oldest entry is dropped and the points are
    // worked out anew relative to the newest region.
    if (history.size() <= static_cast<std::size_t>(kMaxAnchorHistory))
    {
        anchorRegion = history.front().GetRegion();
        points.fill(RelativeTo(anchorRegion, history.front()));
        return;
    }
    history.erase(history.begin());
    anchorRegion = history.back().GetRegion();
    for (int i = 0; i < kMaxAnchorHistory; ++i)
        points[static_cast<std::size_t>(i)] = RelativeTo(anchorRegion, history[static_cast<std::size_t>(i)]);
}

WorldVec3 Emitter::PickAnchor(int anchor, float t) const
{
    // The second anchor falls back to the first one's points when it was never set.
    const std::array<Vec3, kMaxAnchorHistory>& points =
        anchor == 2 && !anchor2History.empty() ? anchor2Points : anchor1Points;
    // A Catmull-Rom curve passes through its inner points, so t from 0 to 1 moves from points[1]
    // to points[2], with the outer two shaping the bend.
    return WorldVec3(anchorRegion, EvaluateCatmullRom(t, points[0], points[1], points[2], points[3]));
}

float Emitter::GetProgress(const EmitterData* data) const
{
    // A looping emitter has no end to measure against and reports 0.
    if (data == nullptr || data->GetLoop())
        return 0.0f;
    return emitterTime / data->Curve(EmitterData::kRateCurve).GetDomain();
}

float Emitter::GetFrameScore()
{
    frameScore = 0.1f * (static_cast<float>(updateTicks / 1000) * 0.01f - frameScore);
    return frameScore;
}

std::size_t Emitter::CalculateMemoryUsage() const
{
    std::size_t size = 530 + 16 * (anchor1History.capacity() + anchor2History.capacity()) +
                       64 * particles.capacity() + 40 * boneList.capacity() + loadedTextureName.capacity() +
                       loadedShaderName.capacity() + 8 * faceGroups.size();
    for (const FaceGroup& group : faceGroups)
        size += 4 * static_cast<std::size_t>(group.count);
    return size;
}

} // namespace GAME
