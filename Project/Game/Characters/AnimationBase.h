#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Graphics/ResourceLoader.h"

namespace GAME {

class Actor;
class GraphicsAnim;

// One loaded animation of a holder with how it is played. The animation is
// the graphics engine's shared resource; the holder releases it.
struct AnimationEntry
{
    virtual ~AnimationEntry() = default;
    virtual bool IsEmpty() const { return animation == nullptr; }

    // Plays on channel 0; false without an animation.
    bool Play(Actor& actor, float speed, bool loopFlag, unsigned repetitions);
    // True when an "End" is to be swallowed because repetitions remain.
    bool HandleAnimationCallback(const Name& event);
    bool SetPose(Actor& actor, int frame) const;
    bool SetLastPose(Actor& actor) const;
    void AdjustAnimation(Actor& actor, float speed) const;
    void PreLoad(ResourcePriority priority) const;
    int GetLength() const;
    int GetFrameRate() const;
    float GetAnimSpeed() const;
    void Release();

    const GraphicsAnim* animation = nullptr;
    float blendTime = 250.0f;
    float speedScale = 1.0f;
    float weight = 0.0f;
    int repetitions = 0;
    bool loop = false;
};

// The holder of one animation kind: a single animation, a weighted pool or
// alternatives chosen by name.
class AnimationBase
{
public:
    AnimationBase() = default;
    virtual ~AnimationBase() = default;

    AnimationBase(const AnimationBase&) = delete;
    AnimationBase& operator=(const AnimationBase&) = delete;

    virtual bool Play(Actor& actor, const Name& selector, float speed, bool loop, unsigned repetitions) = 0;
    virtual bool SetLastPose(Actor& actor) = 0;
    virtual bool SetPose(Actor& actor, int frame) = 0;
    virtual bool HandleAnimationCallback(Actor& actor, const Name& event) = 0;
    virtual void AddAnimation(const std::string& animationFile, float speedScale, float weight,
                              const char* reference) = 0;
    virtual void AdjustAnimation(Actor& actor, float speed) = 0;
    virtual void PreLoad(ResourcePriority priority) = 0;
    virtual int GetLength() = 0;
    virtual int GetFrameRate() = 0;
    virtual float GetAnimSpeed() = 0;
    virtual void SetAnimationBlendTime(float /*milliseconds*/) {}
    virtual const GraphicsAnim* GetAnimation() = 0;
    virtual bool IsEmpty() = 0;

    virtual std::size_t CalculateAllocatedMemory() const { return 0; }

protected:
    // The graphics engine's animation of the file; null when it cannot load.
    static const GraphicsAnim* Load(const std::string& file);
};

class AnimationSingle : public AnimationBase
{
public:
    ~AnimationSingle() override;

    bool Play(Actor& actor, const Name& selector, float speed, bool loop, unsigned repetitions) override;
    bool SetLastPose(Actor& actor) override { return entry.SetLastPose(actor); }
    bool SetPose(Actor& actor, int frame) override { return entry.SetPose(actor, frame); }
    bool HandleAnimationCallback(Actor& actor, const Name& event) override;
    // The first animation received stays.
    void AddAnimation(const std::string& animationFile, float speedScale, float weight, const char* reference) override;
    void AdjustAnimation(Actor& actor, float speed) override { entry.AdjustAnimation(actor, speed); }
    void PreLoad(ResourcePriority priority) override { entry.PreLoad(priority); }
    int GetLength() override { return entry.GetLength(); }
    int GetFrameRate() override { return entry.GetFrameRate(); }
    float GetAnimSpeed() override { return entry.GetAnimSpeed(); }
    void SetAnimationBlendTime(float milliseconds) override { entry.blendTime = milliseconds; }
    const GraphicsAnim* GetAnimation() override { return entry.animation; }
    bool IsEmpty() override { return entry.IsEmpty(); }

    const AnimationEntry& GetEntry() const { return entry; }

private:
    AnimationEntry entry;
};

// Draws one entry by weight at each play; the other operations act on the
// entry drawn last.
class AnimationPool : public AnimationBase
{
public:
    ~AnimationPool() override;

    bool Play(Actor& actor, const Name& selector, float speed, bool loop, unsigned repetitions) override;
    bool SetLastPose(Actor& actor) override;
    bool SetPose(Actor& actor, int frame) override;
    bool HandleAnimationCallback(Actor& actor, const Name& event) override;
    void AddAnimation(const std::string& animationFile, float speedScale, float weight, const char* reference) override;
    void AdjustAnimation(Actor& actor, float speed) override;
    void PreLoad(ResourcePriority priority) override;
    int GetLength() override;
    int GetFrameRate() override;
    // The average of every entry's speed.
    float GetAnimSpeed() override;
    const GraphicsAnim* GetAnimation() override;
    bool IsEmpty() override { return entries.empty(); }
    std::size_t CalculateAllocatedMemory() const override { return entries.capacity() * sizeof(AnimationEntry); }

    int GetNumEntries() const { return static_cast<int>(entries.size()); }
    int GetLastPlayed() const { return lastPlayed; }
    float GetTotalWeight() const { return totalWeight; }

private:
    AnimationEntry* Current();

    std::vector<AnimationEntry> entries;
    float totalWeight = 0.0f;
    int lastPlayed = 0;
};

// Alternatives by reference name; a play names the one it wants.
class AnimationSelected : public AnimationBase
{
public:
    ~AnimationSelected() override;

    // False for a selector that names no entry; the selection stays.
    bool Play(Actor& actor, const Name& selector, float speed, bool loop, unsigned repetitions) override;
    bool SetLastPose(Actor& actor) override;
    bool SetPose(Actor& actor, int frame) override;
    bool HandleAnimationCallback(Actor& actor, const Name& event) override;
    // Needs a reference; a reference already present keeps its first entry.
    void AddAnimation(const std::string& animationFile, float speedScale, float weight, const char* reference) override;
    void AdjustAnimation(Actor& actor, float speed) override;
    void PreLoad(ResourcePriority priority) override;
    int GetLength() override;
    int GetFrameRate() override;
    float GetAnimSpeed() override;
    const GraphicsAnim* GetAnimation() override;
    bool IsEmpty() override { return entries.empty(); }
    std::size_t CalculateAllocatedMemory() const override
    {
        return entries.size() * (sizeof(AnimationEntry) + sizeof(Name) + 32);
    }

    int GetNumEntries() const { return static_cast<int>(entries.size()); }

private:
    AnimationEntry* Current();

    std::map<Name, AnimationEntry> entries;
    Name selected;
};

} // namespace GAME
