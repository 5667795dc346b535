#pragma once

#include <string>

#include "Engine/Models/Actor.h"
#include "Game/Characters/AnimationBase.h"

namespace GAME {

class SoundPak;

// An object a skill hangs on a character's attachment point, animating and
// sounding while attached.
class Prop : public Actor
{
    GAME_DECLARE_CLASS(Prop)

public:
    Prop() = default;
    ~Prop() override;

    Prop(const Prop&) = delete;
    Prop& operator=(const Prop&) = delete;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;

    virtual void AttachProp(Actor& actor);
    virtual void DetachProp(Actor& actor);

    const std::string& GetAttachPoint() const { return attachPointName; }
    SoundPak* GetAnimationSound() const { return animationSound; }

private:
    SoundPak* animationSound = nullptr;
    AnimationSingle animation;
    std::string attachPointName;
};

} // namespace GAME
