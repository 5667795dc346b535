#pragma once

#include <deque>
#include <string>

#include "Engine/Core/Name.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class Entity;
class GraphicsAnim;
class SkeletalPose;

// Plays animations on one mesh instance: the animation playing, the one it
// blends away from, and requests that wait while a blend runs. Each step
// samples the pose, turns the root bone's travel into a velocity and fires
// the animation's callback and create-entity points on the owning entity.
class AnimChannel
{
public:
    struct Request
    {
        const GraphicsAnim* anim = nullptr;
        bool loop = false;
        int blendMs = 0;
        float speed = 1.0f;
    };

    struct AnimState
    {
        const GraphicsAnim* anim = nullptr;
        bool loop = false;
        float timeMs = 0.0f; // not wrapped
        float speed = 1.0f;
        Vec3 lastRoot;

        int GetCurrentFrame() const;
        std::string GetName() const;
    };

    AnimChannel() = default;

    void SetEntity(int index, Entity* owner)
    {
        channelIndex = index;
        entity = owner;
    }

    // Starts the animation, blending from the one playing; while a blend runs
    // the request waits its turn.
    void PlayAnimation(const GraphicsAnim* anim, bool loop, float speed, int blendMs);
    void StopAnimation();
    // One step of ms milliseconds into the pose and the root's velocity
    // (units per second); false when nothing plays. Without a root bone (the
    // empty name) no root motion is taken.
    bool Update(int ms, const Name& rootBone, SkeletalPose& pose, Vec3& motion, bool rootOnly);

    bool IsValid() const;
    int GetCurrentFrame() const { return current.GetCurrentFrame(); }
    std::string GetCurrentAnimationName() const { return current.GetName(); }
    // 1 while a blend runs (and 0 for a blend time of 0).
    float GetBlendAmount() const;

    // The actor's speed multiplier writes the playing animation's speed.
    void SetCurrentSpeed(float speed) { current.speed = speed; }
    const AnimState& GetCurrentState() const { return current; }
    const AnimState& GetPreviousState() const { return previous; }
    std::size_t GetNumPending() const { return pending.size(); }
    // The blend time the playing animation started with.
    int GetBlendDuration() const { return blendDurationMs; }

private:
    // False when a callback stopped the animation (the step then ends).
    bool Step(AnimState& state, int ms, Entity* owner, const Name& rootBone, SkeletalPose& pose, Vec3& motion,
              bool rootOnly);

    int channelIndex = 0;
    Entity* entity = nullptr;
    std::deque<Request> pending;
    AnimState previous;
    AnimState current;
    int blendElapsedMs = 0;
    int blendDurationMs = 0;
};

} // namespace GAME
