#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Engine/Math/Mat4.h"
#include "Engine/Models/Actor.h"
#include "Game/Characters/AnimationSound.h"
#include "Game/Creatures/SoundAmbient.h"

namespace GAME {

class GraphicsAnim;

// The level's set dressing: part of the level, never sent to clients, shown
// on the minimap. It plays its idle animation with weighted random
// variations, sounds on animation events, carries an ambient and a periodic
// sound, one randomly chosen attached object and an optional bounding
// volume, and fades while marked hidden.
class Decoration : public Actor
{
    GAME_DECLARE_CLASS(Decoration)

public:
    static constexpr int kRandomAnimations = 5;
    static constexpr int kDecorationSounds = 4;
    static constexpr int kAttachCandidates = 4;
    static constexpr float kHiddenFade = 0.5f;
    static constexpr int kBlendMs = 250;

    Decoration();
    ~Decoration() override;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void InitialUpdate() override;
    void AnimationCallback(int channel, const Name& event) override;
    // Static unless "allowPathing" is set.
    bool IsStatic() const override { return !allowPathing; }
    bool ShouldServerSpawn() const override { return false; }
    bool GetIsPartOfLevel() const override { return true; }
    bool IncludeInMinimap() const override { return true; }

    virtual void SetInvisible() { hidden = true; }
    virtual void SetVisible() { hidden = false; }

    // The values its shader asks for by parameter name; false when the
    // decoration does not supply that parameter.
    virtual bool GetShaderParam(const char* /*name*/, float& /*value*/) const { return false; }
    virtual bool GetShaderParamFloat4(const char* /*name*/, Vec4& /*value*/) const { return false; }

    // The next animation of a cycle: a random variation by its chance in
    // percent, else the idle animation; none without an idle animation.
    const GraphicsAnim* GetRandomAnimation() const;

    bool IsHidden() const { return hidden; }
    float GetFade() const { return fade; }
    const GraphicsAnim* GetIdleAnimation() const { return idleAnimation; }
    const GraphicsAnim* GetCurrentAnimation() const { return currentAnimation; }
    const std::vector<std::pair<const GraphicsAnim*, float>>& GetRandomAnimations() const { return randomAnimations; }
    const AnimationSound& GetAnimationSounds() const { return animationSounds; }
    const SoundAmbient& GetAmbientSound() const { return ambient; }
    const SoundPeriodic& GetPeriodicSound() const { return periodic; }
    // The attached object drawn at load, 0 when none.
    uint32_t GetAttachedObject() const { return attachedObject; }
    uint32_t GetBoundingVolume() const { return boundingVolume; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    void PlayNext(const GraphicsAnim* animation);
    void UnloadAnimations();

    bool hidden = false;
    float fade = 0.0f;
    const GraphicsAnim* idleAnimation = nullptr;
    const GraphicsAnim* currentAnimation = nullptr;
    std::vector<std::pair<const GraphicsAnim*, float>> randomAnimations;
    AnimationSound animationSounds;
    SoundAmbient ambient;
    SoundPeriodic periodic;
    bool allowPathing = false;
    uint32_t attachedObject = 0;
    uint32_t boundingVolume = 0;
};

} // namespace GAME
