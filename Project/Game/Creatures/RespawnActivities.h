#pragma once

#include <cstdint>
#include <memory>

#include "Engine/World/WorldVec3.h"
#include "Game/Characters/GameActivity.h"

namespace GAME {

class NetworkRegionLoaderBase;
class PieOmatic;

// Brings a dead player back at a far point: the screen fades to black over a
// second, the regions around the target load (at least until the end of the
// loading pie's current second), then the picture fades back at 0.001 per
// millisecond. The local kinds lock the mouse while they exist and hold the
// needs-sleep count from their loading (or the loss of their character) on.
class RespawnActivity : public GameActivity
{
public:
    enum Phase : int32_t
    {
        PhaseFadingIn = 0,
        PhaseLoading = 1,
        PhaseEnding = 2,
    };
    static constexpr int32_t kFadeInMs = 1000;
    static constexpr int32_t kMinimumLoadingMs = 1000;
    static constexpr float kAlphaPerMs = 0.001f;

    ~RespawnActivity() override;

    // Stores both and creates the kind's loader for the target.
    void SetTarget(const WorldVec3& target, uint32_t player);
    void Update(int milliseconds) override;
    // The local kinds: the black cover while it shows, and the pie while loading.
    void Render(GraphicsCanvas& canvas) override;
    bool IsFinished() const override { return phase == PhaseEnding && currentAlpha < 0.0001f; }
    // The loading is over: the player may come back.
    bool IsReady() const { return ready; }

    const NetworkRegionLoaderBase* GetLoader() const { return loader; }
    // The loading phase has ended, or there was nothing to load.
    bool IsLoadingDone() const;
    int32_t GetPhase() const { return phase; }
    int32_t GetPhaseClock() const { return phaseClock; }
    float GetCurrentAlpha() const { return currentAlpha; }
    const WorldVec3& GetTargetPoint() const { return target; }
    uint32_t GetPlayerId() const { return playerId; }

protected:
    explicit RespawnActivity(bool local);

    virtual NetworkRegionLoaderBase* CreateLoader() = 0;

private:
    void FadeIn();
    void FadeOut();
    void HoldSleep();
    void Ending();
    void UpdateLocal();
    void UpdateNonLocal();
    bool LoadingDone();

    bool local;
    int32_t phase = PhaseFadingIn;
    int32_t phaseClock = 0;
    WorldVec3 target;
    uint32_t playerId = 0;
    NetworkRegionLoaderBase* loader = nullptr;
    float targetAlpha = 0.0f;
    float currentAlpha = 0.0f;
    bool loaded = false;
    bool ready = false;
    int32_t fadeHold = 0;
    bool sleepHeld = false;
    bool mouseLocked = false;
    std::unique_ptr<PieOmatic> pie;
};

// The main player, on the server or in single-player play.
class RespawnLocalServerActivity : public RespawnActivity
{
public:
    RespawnLocalServerActivity() : RespawnActivity(true) {}

protected:
    NetworkRegionLoaderBase* CreateLoader() override;
};

// The main player, on a client; its loader waits for the server's too.
class RespawnLocalClientActivity : public RespawnActivity
{
public:
    RespawnLocalClientActivity() : RespawnActivity(true) {}

protected:
    NetworkRegionLoaderBase* CreateLoader() override;
};

// A client's player, on the server: loads in step with the client.
class RespawnNonLocalServerActivity : public RespawnActivity
{
public:
    RespawnNonLocalServerActivity() : RespawnActivity(false) {}

protected:
    NetworkRegionLoaderBase* CreateLoader() override;
};

} // namespace GAME
