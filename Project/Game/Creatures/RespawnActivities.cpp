/*
 * Runs a respawn as a three-phase machine that Update drives: fading in, loading, ending. Each
 * update first advances the shared phase clock, the loader, the pie and the alpha, and only then
 * lets the local or non-local step change phase, so a new fade target takes effect on the next
 * update. SetTarget has to come before the first Update, since the step looks up the character by
 * the stored id and goes straight to ending when none is found. The subclasses differ only in the
 * loader they create and in the local flag.
 */
#include "Game/Creatures/RespawnActivities.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Scene/PieOmatic.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderBase.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

constexpr const char* kRespawnPieBackground = "InGameUI/UI_LoadingArt_01.tex";
constexpr const char* kRespawnPieTexture = "InGameUI/UI_LoadingArt_Grey01.tex";

void RespawnTeleportMode(bool on)
{
    if (gEngine != nullptr)
        gEngine->SetTeleportMode(on);
}

void RespawnRendering(bool on)
{
    if (gGameEngine != nullptr)
        gGameEngine->SetRenderingEnabled(on, RenderingDisableOther);
}

} // namespace

RespawnActivity::RespawnActivity(bool local) : local(local)
{
    if (!local)
        return;
    pie = std::make_unique<PieOmatic>(kRespawnPieBackground, kRespawnPieTexture);
    if (gGameEngine != nullptr) {
        gGameEngine->LockMouse();
        mouseLocked = true;
    }
}

bool RespawnActivity::IsLoadingDone() const
{
    return loader == nullptr || loader->IsDone();
}

RespawnActivity::~RespawnActivity()
{
    if (gGameEngine != nullptr) {
        gGameEngine->DestroyNetworkLoader(loader);
        // Each flag records a lock or count this object took itself, so the destructor gives back
        // no more than was taken.
        if (mouseLocked)
            gGameEngine->UnlockMouse();
        if (sleepHeld)
            gGameEngine->DecrementNeedsSleepCounter();
    } else {
        delete loader;
    }
}

void RespawnActivity::SetTarget(const WorldVec3& point, uint32_t player)
{
    target = point;
    playerId = player;
    // A second call moves the stored target but keeps the first loader. The engine check also
    // covers CreateLoader, whose overrides use gGameEngine directly.
    if (loader == nullptr && gGameEngine != nullptr)
        loader = CreateLoader();
}

void RespawnActivity::FadeIn()
{
    targetAlpha = 1.0f;
    if (pie != nullptr)
        pie->FadeIn();
}

void RespawnActivity::FadeOut()
{
    targetAlpha = 0.0f;
    if (pie != nullptr)
        pie->FadeOut();
    // Ending runs after the alpha step, so the next update only uses up this hold and the one
    // after it is the first to lower the alpha.
    fadeHold = 1;
}

void RespawnActivity::HoldSleep()
{
    if (!local || sleepHeld || gGameEngine == nullptr)
        return;
    gGameEngine->IncrementNeedsSleepCounter();
    sleepHeld = true;
}

void RespawnActivity::Ending()
{
    FadeOut();
    phase = PhaseEnding;
    phaseClock = 0;
}

bool RespawnActivity::LoadingDone()
{
    if (!loaded) {
        if (loader == nullptr || loader->IsDone()) {
            loaded = true;
            // Keeps only the part of the current second: loading that ends at 2300 ms leaves 300,
            // so the phase ends 700 ms later, at 3000. A finish at 400 ms stays 400 and waits 600
            // more.
            phaseClock %= kMinimumLoadingMs;
        }
        return false;
    }
    return phaseClock >= kMinimumLoadingMs;
}

void RespawnActivity::Update(int milliseconds)
{
    // A negative step counts as zero for the clock and the alpha, while the loader and the pie get
    // the raw value.
    const int elapsed = std::max(milliseconds, 0);
    phaseClock += elapsed;
    if (loader != nullptr)
        loader->Update(milliseconds);
    if (pie != nullptr)
        pie->Update(milliseconds);
    if (fadeHold > 0)
        --fadeHold;
    else if (currentAlpha < targetAlpha)
        currentAlpha = std::min(targetAlpha, currentAlpha + kAlphaPerMs * static_cast<float>(elapsed));
    else
        currentAlpha = std::max(targetAlpha, currentAlpha - kAlphaPerMs * static_cast<float>(elapsed));
    if (local)
        UpdateLocal();
    else
        UpdateNonLocal();
}

void RespawnActivity::UpdateLocal()
{
    if (phase == PhaseEnding)
        return;
    // Losing the character ends the activity without setting ready, so it can finish without ever
    // having been ready.
    if (ObjectManager::Get()->GetObject<Character>(playerId) == nullptr) {
        // Once: ending again every update would hold the fade for ever.
        HoldSleep();
        RespawnTeleportMode(false);
        RespawnRendering(true);
        Ending();
        return;
    }
    if (phase == PhaseFadingIn) {
        FadeIn();
        if (phaseClock > kFadeInMs) {
            RespawnTeleportMode(true);
            RespawnRendering(false);
            HoldSleep();
            phase = PhaseLoading;
            phaseClock = 0;
        }
        return;
    }
    if (LoadingDone()) {
        RespawnTeleportMode(false);
        // Rendering returns before the cover starts to lift, so the scene is drawn behind it.
        RespawnRendering(true);
        Ending();
        ready = true;
    }
}

void RespawnActivity::UpdateNonLocal()
{
    if (phase == PhaseEnding)
        return;
    if (ObjectManager::Get()->GetObject<Character>(playerId) == nullptr) {
        Ending();
        return;
    }
    if (phase == PhaseFadingIn) {
        FadeIn();
        if (phaseClock > kFadeInMs) {
            phase = PhaseLoading;
            phaseClock = 0;
        }
        return;
    }
    if (LoadingDone()) {
        Ending();
        ready = true;
    }
}

void RespawnActivity::Render(GraphicsCanvas& canvas)
{
    if (!local || currentAlpha <= 0.0001f)
        return;
    const float width = static_cast<float>(canvas.GetWidth());
    const float height = static_cast<float>(canvas.GetHeight());
    canvas.RenderRect(Rect(0.0f, 0.0f, width, height), Color(0.0f, 0.0f, 0.0f, currentAlpha));
    if (phase == PhaseLoading && pie != nullptr)
        pie->Render(canvas, Vec2(width - 100.0f, height - 100.0f));
}

NetworkRegionLoaderBase* RespawnLocalServerActivity::CreateLoader()
{
    return gGameEngine->CreateNetworkLoaderInbound(GetPlayerId(), GetTargetPoint());
}

NetworkRegionLoaderBase* RespawnLocalClientActivity::CreateLoader()
{
    return gGameEngine->CreateNetworkLoader(GetPlayerId(), GetTargetPoint());
}

NetworkRegionLoaderBase* RespawnNonLocalServerActivity::CreateLoader()
{
    return gGameEngine->CreateNetworkLoaderInbound(GetPlayerId(), GetTargetPoint());
}

} // namespace GAME
