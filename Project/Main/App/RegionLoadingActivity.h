#pragma once

#include <memory>

#include "Engine/Core/Timer.h"
#include "Engine/Scene/PieOmatic.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Characters/GameActivity.h"

namespace GAME {

class Game;
class RegionLoader;

// Reloads the regions in the player's view after the render device has been
// reset: switches the 3-D view off behind a darkened screen with a waiting
// pie, loads the regions, then fades the screen back in.
class RegionLoadingActivity : public GameActivity
{
public:
    enum State { FadingIn = 0, Loading = 1, FadingOut = 2, Finished = 3 };

    // `owner` (may be null) forgets this activity when it finishes.
    explicit RegionLoadingActivity(Game* owner);
    ~RegionLoadingActivity() override;

    // Loads the regions near the view; a reset during a running reload only
    // restarts the loading with the new view.
    void Start(const WorldFrustum& frustum);

    void Update(int milliseconds) override;
    void Render(GraphicsCanvas& canvas) override;
    bool IsFinished() const override { return state == Finished; }

    int GetState() const { return state; }
    int GetElapsed() const { return elapsed; }
    const RegionLoader* GetLoader() const { return loader.get(); }
    // The darkening drawn this frame, 0 to 1.
    float GetOverlayAlpha() const;

    static constexpr int kFadeTime = 1000;
    // Longer frames count as this, so a stall does not skip the fade.
    static constexpr int kMaxStep = 50;

private:
    Game* owner;
    SystemTimer timer;
    int state = Finished;
    int elapsed = 0;
    int fadeTime = kFadeTime;
    std::unique_ptr<RegionLoader> loader;
    PieOmatic pie;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

} // namespace GAME
