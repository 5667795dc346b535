#pragma once

#include <cstdint>

#include "Engine/World/WorldVec3.h"

namespace GAME {

// How far a machine has come loading the regions around a target.
enum NRLoaderState : int
{
    NRLoaderStateIdle = 0,
    NRLoaderStateLoading = 1,
    NRLoaderStateDone = 2,
};

// Follows the loading of the regions around a respawn or teleport target for
// one player, in step with the other machine of a networked game. This plain
// form loads nothing: it stands for another machine's player, and is done
// once that player's loading is reported done. Owned by whoever creates it;
// listed with the game engine from Initialize until it is deleted.
class NetworkRegionLoaderBase
{
public:
    NetworkRegionLoaderBase() = default;
    // Also removes every listing of this loader from the game engine.
    virtual ~NetworkRegionLoaderBase();

    NetworkRegionLoaderBase(const NetworkRegionLoaderBase&) = delete;
    NetworkRegionLoaderBase& operator=(const NetworkRegionLoaderBase&) = delete;

    // Called every frame by the owner once the loader has a player.
    virtual void Update(int milliseconds);
    // The state the other machine reported. Here it is taken as this
    // loader's own too: nothing loads on this machine.
    virtual void SetRemoteState(NRLoaderState state);
    // Both states are done.
    virtual bool IsDone() const;

    // Lists the loader under the player with the game engine, then keeps
    // the target and the player.
    void Initialize(const WorldVec3& target, uint32_t player);
    // Owners update a loader only once it has a player.
    bool HasPlayerId() const { return playerId != 0; }
    uint32_t GetPlayerId() const { return playerId; }
    const WorldVec3& GetTarget() const { return target; }
    NRLoaderState GetLocalState() const { return localState; }
    NRLoaderState GetRemoteState() const { return remoteState; }

protected:
    NRLoaderState remoteState = NRLoaderStateIdle;
    NRLoaderState localState = NRLoaderStateIdle;
    WorldVec3 target;
    uint32_t playerId = 0;
};

} // namespace GAME
