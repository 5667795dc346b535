#pragma once

#include "Engine/Models/Actor.h"
#include "Game/Characters/AnimationBase.h"

namespace GAME {

// An animated figure that fades in, plays its start animation, idles, and on
// release plays its end animation, fades away and deletes itself.
class Puppet : public Actor
{
    GAME_DECLARE_CLASS(Puppet)

public:
    enum State
    {
        StateNone = 0,
        StateStarting = 1,
        StateIdle = 2,
        StateEnding = 3,
        StateFadingOut = 4,
    };

    Puppet();

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void InitialUpdate() override;
    void AnimationCallback(int channel, const Name& name) override;

    virtual bool IsReady() const { return state == StateIdle; }
    virtual void StartAnimating();
    virtual void FadeIn();
    virtual void FadeOut();
    virtual void ReleaseToWorld();

    int GetState() const { return state; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    void StartIdle();

    int state = StateNone;
    AnimationSingle startAnimation;
    AnimationSingle idleAnimation;
    AnimationSingle endAnimation;
    int fadeCountdown = 0;
    int fadeInTime = 0;
    int fadeOutTime = 0;
    bool fadingIn = false;
};

} // namespace GAME
