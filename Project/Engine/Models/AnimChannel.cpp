/*
 * Runs a current animation and, during a blend, the one it replaces. PlayAnimation starts a blend
 * or queues the request; Update advances the blend clock, takes the next request when a blend
 * ends, then calls Step for the current animation and, into a scratch pose, for the previous one.
 * Step samples at the new time, moves root travel out of the pose into the motion and notifies the
 * entity. Callbacks run inside Step and may stop the channel, so state is tested again after them.
 */
#include "Engine/Models/AnimChannel.h"

#include "Engine/Render/Particles/EffectEntity.h"

#include <cmath>

#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Models/SkeletalPose.h"
#include "Engine/World/Entity.h"

namespace GAME {

namespace {

const Name& EndName()
{
    static const Name name = Name::Create("End");
    return name;
}

// Whether frame a lies in [f0, f1), or, for an interval that wrapped, in
// [f0, end) or [0, f1).
bool InStep(double a, double f0, double f1)
{
    if (f1 < f0)
        return a >= f0 || a < f1;
    // Half-open, so a point on the border of two steps fires once: frame 10 is outside 9 to 10 and
    // inside 10 to 11.
    return f0 <= a && a < f1;
}

} // namespace

int AnimChannel::AnimState::GetCurrentFrame() const
{
    if (anim == nullptr)
        return 0;
    const double frame = static_cast<double>(anim->GetFrameRate()) * timeMs * 0.001;
    // The negated test also catches NaN, and the limit keeps the cast below within the range of
    // int.
    if (!(std::fabs(frame) < 2.0e9))
        return 0;
    return static_cast<int>(frame);
}

std::string AnimChannel::AnimState::GetName() const { return anim != nullptr ? anim->GetFileName() : "(none)"; }

void AnimChannel::PlayAnimation(const GraphicsAnim* anim, bool loop, float speed, int blendMs)
{
    if (previous.anim != nullptr)
    {
        pending.push_back(Request{anim, loop, blendMs, speed});
        return;
    }
    if (current.anim != nullptr)
        previous = current;
    blendDurationMs = blendMs;
    current = AnimState{anim, loop, 0.0f, speed, Vec3()};
    blendElapsedMs = 0;
}

void AnimChannel::StopAnimation()
{
    previous.anim = nullptr;
    current.anim = nullptr;
    pending.clear();
}

bool AnimChannel::IsValid() const { return current.anim != nullptr || previous.anim != nullptr || !pending.empty(); }

float AnimChannel::GetBlendAmount() const
{
    if (current.anim == nullptr)
        return 0.0f;
    if (previous.anim != nullptr)
        return 1.0f;
    return blendDurationMs != 0 ? static_cast<float>(blendElapsedMs) / static_cast<float>(blendDurationMs) : 0.0f;
}

bool AnimChannel::Update(int ms, const Name& rootBone, SkeletalPose& pose, Vec3& motion, bool rootOnly)
{
    if (previous.anim != nullptr)
    {
        blendElapsedMs += ms;
        // Strictly greater, so a blend of 100 ms in steps of 50 still draws its full-weight step
        // at 100 and ends at 150. The excess is dropped, not passed to the next blend.
        if (blendElapsedMs > blendDurationMs)
        {
            blendElapsedMs = 0;
            if (pending.empty())
            {
                blendDurationMs = 0;
                previous.anim = nullptr;
            }
            else
            {
                const Request request = pending.front();
                pending.pop_front();
                blendDurationMs = request.blendMs;
                previous = current;
                current = AnimState{request.anim, request.loop, 0.0f, request.speed, Vec3()};
            }
        }
    }
    else
    {
        blendElapsedMs = std::min(blendElapsedMs + ms, blendDurationMs);
    }
    if (current.anim == nullptr)
        return false;
    if (!Step(current, ms, entity, rootBone, pose, motion, rootOnly))
        return true;
    // A stop made from the End callback still lets Step return true, so this test also covers a
    // previous animation cleared during that call.
    if (previous.anim == nullptr)
        return true;
    SkeletalPose scratch;
    Vec3 scratchMotion;
    // The null owner keeps the outgoing animation from firing callbacks or creating entities while
    // it fades.
    Step(previous, ms, nullptr, rootBone, scratch, scratchMotion, rootOnly);
    const float w =
        blendDurationMs != 0 ? static_cast<float>(blendElapsedMs) / static_cast<float>(blendDurationMs) : 1.0f;
    pose.Blend(scratch, 1.0f - w);
    motion = motion * w + scratchMotion * (1.0f - w);
    return true;
}

bool AnimChannel::Step(AnimState& state, int ms, Entity* owner, const Name& rootBone, SkeletalPose& pose,
                       Vec3& motion, bool rootOnly)
{
    const GraphicsAnim* anim = state.anim;
    const float step = static_cast<float>(ms) * state.speed;
    const float t = state.timeMs + step;
    if (rootOnly)
        anim->GetPose(pose, t, state.loop, rootBone);
    else
        anim->GetPose(pose, t, state.loop);

    // A mesh without a root bone has no root motion to take out; storing it
    // would also claim the empty key.
    if (rootBone != Name::noName)
    {
        Coords root = pose.GetBoneCoords(rootBone);
        const Vec3 r = root.origin;
        // Divided by the real step, not the one scaled by speed: 0.5 units in 20 ms is 25 units
        // per second. A step below 1 ms must not reach the division.
        motion = ms < 1 ? Vec3() : (r - state.lastRoot) * (1000.0f / static_cast<float>(ms));
        state.lastRoot = r;
        root.origin = Vec3();
        pose.SetBoneCoords(rootBone, root);
    }
    else
    {
        motion = Vec3();
    }

    bool ended = false;
    if (owner != nullptr)
    {
        // In double and divided, so whole frames stay whole.
        const double rate = anim->GetFrameRate();
        const double length = anim->GetLength();
        double f0 = rate * state.timeMs / 1000.0;
        double f1 = rate * (static_cast<double>(state.timeMs) + step) / 1000.0;
        if (state.loop && length > 0.0f)
        {
            // With a length of 30, a step from 29.5 to 30.5 becomes 29.5 to 0.5; an end below the
            // start is what marks the wrap.
            f0 -= std::floor(f0 / length) * length;
            f1 -= std::floor(f1 / length) * length;
        }
        const bool wrapped = state.loop && f1 < f0;
        for (unsigned i = 0; i < anim->GetNumCallbackPoints(); ++i)
        {
            const GraphicsAnim::CallbackPoint& point = anim->GetCallbackPoint(i);
            if (!InStep(point.frame, f0, f1))
                continue;
            owner->AnimationCallback(channelIndex, point.name);
            if (state.anim == nullptr)
                return false;
        }
        for (unsigned i = 0; i < anim->GetNumCreateEntity(); ++i)
        {
            const GraphicsAnim::CreateEntity& create = anim->GetCreateEntity(i);
            if (!InStep(create.frame, f0, f1))
                continue;
            Entity* created = owner->CreateAttachedEntity(create.entity, create.attach.c_str());
            if (EffectEntity* effect = DynamicCast<EffectEntity>(created))
                effect->MakeSelfDeletingChild();
        }
        // A loop reports its end at a wrap, a one-shot on crossing its last key. With length 30, a
        // step from 28.5 to 29.2 reports it and the next, starting at 29.2, does not.
        ended = wrapped || (!state.loop && f0 < length - 1.0 && length - 1.0 <= f1);
    }
    // Advanced before End is sent, so an animation started by that callback begins at time zero
    // instead of receiving this step.
    state.timeMs += step;
    if (ended)
        owner->AnimationCallback(channelIndex, EndName());
    return true;
}

} // namespace GAME
