/*
 * Runs a reload as a small state machine: Start moves it from Finished to FadingIn, and Update
 * carries it through Loading and FadingOut back to Finished. The 3-D view is off from Start until
 * the loader is done. Render only draws what the state and the elapsed time call for.
 */
#include "Main/App/RegionLoadingActivity.h"

#include <algorithm>

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/World/Streaming/RegionLoader.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"

namespace GAME {

RegionLoadingActivity::RegionLoadingActivity(Game* owner_)
    : owner(owner_), pie("InGameUI/UI_LoadingArt_Grey01.tex", "InGameUI/UI_LoadingArt_01.tex")
{
}

RegionLoadingActivity::~RegionLoadingActivity()
{
    // Deleted before it finished (the manager went away): the game must not
    // keep a dangling pointer.
    if (owner != nullptr && owner->GetRegionLoadingActivity() == this)
        owner->ForgetRegionLoadingActivity();
}

void RegionLoadingActivity::Start(const WorldFrustum& frustum)
{
    loader = std::make_unique<RegionLoader>(frustum, true);
    // A running activity keeps its state and elapsed time, so the darkening does not jump; only
    // the loader is new.
    if (state != Finished)
        return;
    state = FadingIn;
    elapsed = 0;
    timer.Reset();
    if (gGameEngine != nullptr)
        gGameEngine->SetRenderingEnabled(false, RenderingDisableReload);
    pie.FadeIn();
}

void RegionLoadingActivity::Update(int /*milliseconds*/)
{
    if (state == Finished)
        return;
    timer.Update();
    // Time comes from the activity's own timer, not the parameter. A stall of 400 ms counts as 50,
    // so a fade of 1000 ms takes at least 21 updates, as the limit must be passed and not just
    // reached.
    const int step = std::clamp(timer.GetElapsedTime(), 0, kMaxStep);
    elapsed += step;
    pie.Update(step);
    // Loading already goes on during the fade-in, but its end is looked at only in the Loading
    // state, so the view never returns before the screen is fully dark.
    if (loader != nullptr)
        loader->Update(10000);

    switch (state) {
    case FadingIn:
        if (elapsed > fadeTime) {
            state = Loading;
            elapsed = 0;
        }
        break;
    case Loading:
        if (loader == nullptr || loader->GetIsDone()) {
            // Switched on while the overlay is still opaque; the fade-out then uncovers the view.
            if (gGameEngine != nullptr)
                gGameEngine->SetRenderingEnabled(true, RenderingDisableReload);
            state = FadingOut;
            elapsed = 0;
            pie.FadeOut();
        }
        break;
    case FadingOut:
        if (elapsed > fadeTime) {
            state = Finished;
            elapsed = 0;
            loader.reset();
            // The owner may hold another activity by now, which must not be forgotten in place of
            // this one.
            if (owner != nullptr && owner->GetRegionLoadingActivity() == this)
                owner->ForgetRegionLoadingActivity();
        }
        break;
    default:
        break;
    }
}

float RegionLoadingActivity::GetOverlayAlpha() const
{
    // After 250 of 1000 ms this is 0.25: the overlay is at 0.25 when fading in and at 0.75 when
    // fading out.
    const float t = std::clamp(static_cast<float>(elapsed) / static_cast<float>(fadeTime), 0.0f, 1.0f);
    switch (state) {
    case FadingIn:
        return t;
    case Loading:
        return 1.0f;
    case FadingOut:
        return 1.0f - t;
    default:
        return 0.0f;
    }
}

void RegionLoadingActivity::Render(GraphicsCanvas& canvas)
{
    const float width = static_cast<float>(canvas.GetWidth());
    const float height = static_cast<float>(canvas.GetHeight());
    const float alpha = GetOverlayAlpha();
    if (alpha > 0.0f)
        canvas.RenderRect(Rect(0.0f, 0.0f, width, height), Color(red, green, blue, alpha));
    // Drawn after the darkening so that it stays visible on top.
    pie.Render(canvas, Vec2(width - 100.0f, height - 100.0f));
}

} // namespace GAME
