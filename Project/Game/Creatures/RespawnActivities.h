#pragma once

#include <cstdint>

#include "Engine/World/WorldVec3.h"
#include "Game/Characters/GameActivity.h"

namespace GAME {

class NetworkRegionLoaderBase;

// Has the regions around a respawn target loaded through a network region
// loader; for this machine's own player the screen is covered meanwhile and
// uncovered with a fade. Active until the loader is done and the fade gone.
class RespawnActivityBase : public GameActivity
{
public:
    static constexpr int kFadeMilliseconds = 500;

    ~RespawnActivityBase() override;

    // Without a game engine nothing is loaded and the activity finishes.
    void Start(const WorldVec3& target, uint32_t player);

    void Update(int milliseconds) override;
    void Render(GraphicsCanvas& canvas) override;
    bool IsFinished() const override { return finished; }

    const NetworkRegionLoaderBase* GetLoader() const { return loader; }
    // How dark the screen is drawn, 0 to 1.
    float GetCover() const;

protected:
    RespawnActivityBase() = default;
    // The loader of this kind, registered with the game engine.
    virtual NetworkRegionLoaderBase* MakeLoader(const WorldVec3& target, uint32_t player) = 0;
    virtual bool CoversScreen() const { return true; }

private:
    NetworkRegionLoaderBase* loader = nullptr;
    bool started = false;
    bool finished = false;
    int fadeLeft = kFadeMilliseconds;
};

// The main player, on the server or in single-player play.
class RespawnLocalServerActivity : public RespawnActivityBase
{
protected:
    NetworkRegionLoaderBase* MakeLoader(const WorldVec3& target, uint32_t player) override;
};

// The main player, on a client.
class RespawnLocalClientActivity : public RespawnActivityBase
{
protected:
    NetworkRegionLoaderBase* MakeLoader(const WorldVec3& target, uint32_t player) override;
};

// A remote player, on the server: waits for the client's loading too.
class RespawnNonLocalServerActivity : public RespawnActivityBase
{
protected:
    NetworkRegionLoaderBase* MakeLoader(const WorldVec3& target, uint32_t player) override;
    bool CoversScreen() const override { return false; }
};

} // namespace GAME
