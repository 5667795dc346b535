#pragma once

#include <cstdint>

#include "Engine/Math/IntVec3.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/GameActivity.h"

namespace GAME {

class NetworkRegionLoaderBase;

// Moves a player to a point of the world given in whole world units: finds
// the region holding it, tells the other machines as its kind must, has the
// regions around it loaded where its kind needs them, then places the
// player there. The kinds for this machine's own player lock the mouse
// while they run.
class TeleportActivityBase : public GameActivity
{
public:
    ~TeleportActivityBase() override;

    // A point in no region starts nothing: the activity just finishes.
    void Start(int x, int y, int z, uint32_t player);

    void Update(int milliseconds) override;
    void Render(GraphicsCanvas& /*canvas*/) override {}
    bool IsFinished() const override { return finished; }

    // The point asked for, in whole world units.
    const IntVec3& GetTarget() const { return target; }
    const WorldCoords& GetDestination() const { return destination; }
    const NetworkRegionLoaderBase* GetLoader() const { return loader; }

protected:
    TeleportActivityBase() = default;
    // Tells the other machines; the base tells nobody.
    virtual void Announce(int /*x*/, int /*y*/, int /*z*/, uint32_t /*player*/) {}
    // Null when this kind waits for no loading.
    virtual NetworkRegionLoaderBase* MakeLoader(const WorldVec3& target, uint32_t player) = 0;
    virtual bool LocksMouse() const { return false; }

private:
    void Finish();

    IntVec3 target;
    WorldCoords destination;
    uint32_t playerId = 0;
    NetworkRegionLoaderBase* loader = nullptr;
    bool started = false;
    bool finished = false;
    bool mouseLocked = false;
};

// The main player on the server or in single-player play; tells the clients.
class TeleportLocalServerActivity : public TeleportActivityBase
{
protected:
    void Announce(int x, int y, int z, uint32_t player) override;
    NetworkRegionLoaderBase* MakeLoader(const WorldVec3& target, uint32_t player) override;
    bool LocksMouse() const override { return true; }
};

// The main player on a client; asks the server to carry it out there too.
class TeleportLocalClientActivity : public TeleportActivityBase
{
protected:
    void Announce(int x, int y, int z, uint32_t player) override;
    NetworkRegionLoaderBase* MakeLoader(const WorldVec3& target, uint32_t player) override;
    bool LocksMouse() const override { return true; }
};

// Another player, on the server: tells the other clients and waits for the
// player's own machine to have loaded.
class TeleportNonLocalServerActivity : public TeleportActivityBase
{
protected:
    void Announce(int x, int y, int z, uint32_t player) override;
    NetworkRegionLoaderBase* MakeLoader(const WorldVec3& target, uint32_t player) override;
};

// Another player, on a client: moved at once.
class TeleportNonLocalClientActivity : public TeleportActivityBase
{
protected:
    NetworkRegionLoaderBase* MakeLoader(const WorldVec3& /*target*/, uint32_t /*player*/) override { return nullptr; }
};

} // namespace GAME
