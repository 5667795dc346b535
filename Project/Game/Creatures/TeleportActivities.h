#pragma once

#include <cstdint>
#include <memory>

#include "Engine/Math/IntVec3.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Characters/GameActivity.h"
#include "Game/Creatures/FixedItems/FixedItemSound.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderServer.h"

namespace GAME {

class Character;
class NetworkRegionLoaderBase;
class PieOmatic;

// Moves a player to a far point of the world in timed phases: it dissolves
// out (2500 ms; the local kinds fade the screen to black), waits while the
// regions around the destination load (at least until the end of the
// loading pie's current second, and 1000 ms at least), is placed, and
// dissolves back in. One kind per role of the machine; the kinds for this
// machine's own player lock the mouse and hold the needs-sleep count while
// they exist.
class TeleportActivity : public GameActivity
{
public:
    enum Phase : int32_t
    {
        PhaseDissolveOut = 0,
        PhaseFadeOut = 1,
        PhaseLoading = 2,
        PhaseDissolveIn = 3,
        PhaseEnding = 4,
        PhaseFinished = 5,
    };
    static constexpr int32_t kDissolveMs = 2500;
    static constexpr int32_t kMinimumLoadingMs = 1000;
    static constexpr const char* kDissolveTexture = "System/Textures/Cloud.tex";
    static constexpr const char* kTeleportEffect = "Records/Effects/Default/343_Teleport_FXPak.dbr";
    static constexpr const char* kOutgoingSound = "Sounds/Soundpak/Player/PlayerTeleportOutgoing.dbr";

    ~TeleportActivity() override;

    // Stores the player and the point; a point in no region starts nothing and
    // answers false. Else the outgoing sound, the kind's start and its loader.
    bool SetDestination(int x, int y, int z, uint32_t player);
    void Update(int milliseconds) override;
    // The local kinds, for this machine's controlled character: the screen's
    // black cover and the loading pie.
    void Render(GraphicsCanvas& canvas) override;
    bool IsFinished() const override { return phase == PhaseFinished; }

    // The point asked for, in whole world units.
    const IntVec3& GetTarget() const { return target; }
    const WorldVec3& GetDestination() const { return destination; }
    const NetworkRegionLoaderBase* GetLoader() const { return loader; }
    int32_t GetPhase() const { return phase; }
    int32_t GetPhaseClock() const { return phaseClock; }
    bool IsLoaded() const { return loaded; }
    uint32_t GetPlayerId() const { return playerId; }
    // A client's player on the server: both machines have loaded, and the
    // player waits to be taken out of the world before it is placed.
    bool IsPlacementPending() const { return placementPending; }

protected:
    enum Kind
    {
        KindLocalServer,
        KindLocalClient,
        KindNonLocalServer,
        KindNonLocalClient,
    };
    explicit TeleportActivity(Kind kind);

    // The kind's loader, initialised for the destination; null for none.
    virtual NetworkRegionLoaderBase* CreateLoader();
    bool IsLocal() const { return kind == KindLocalServer || kind == KindLocalClient; }

private:
    void Start();
    void SetPhase(int32_t next);
    void Step(Character* character);
    void PlaceCharacter(Character* character);
    void RemoveFromWorld(Character* character);
    void Dissolve(Character& character, bool out) const;
    void SpawnTeleportEffect(const Character& character) const;
    void SetTeleportMode(bool on) const;
    void SetRendering(bool on) const;
    // A client's player on the server: placed once both machines have loaded.
    void OnRegionsLoaded();

    // What the server's loader calls when both machines have loaded.
    class LoadedCallback : public NetworkRegionLoaderCallback
    {
    public:
        explicit LoadedCallback(TeleportActivity& owner) : owner(owner) {}
        void OnRegionsLoaded() override { owner.OnRegionsLoaded(); }

    private:
        TeleportActivity& owner;
    };

    Kind kind;
    int32_t phase = PhaseDissolveOut;
    int32_t phaseClock = 0;
    uint32_t playerId = 0;
    IntVec3 target;
    WorldVec3 destination;
    NetworkRegionLoaderBase* loader = nullptr;
    bool loaded = false;
    bool started = false;
    bool sleepHeld = false;
    bool mouseLocked = false;
    bool removedFromWorld = false;
    bool placementPending = false;
    LoadedCallback loadedCallback{*this};
    FixedItemSound outgoingSound;
    std::unique_ptr<PieOmatic> pie;
};

// The main player on the server or in single-player play; tells the clients.
class TeleportLocalServerActivity : public TeleportActivity
{
public:
    TeleportLocalServerActivity() : TeleportActivity(KindLocalServer) {}
};

// The main player on a client; asks the server to carry it out there too.
class TeleportLocalClientActivity : public TeleportActivity
{
public:
    TeleportLocalClientActivity() : TeleportActivity(KindLocalClient) {}
};

// A client's player, on the server: tells the other clients, takes the
// player out of the world while both machines load and puts it back at the
// destination.
class TeleportNonLocalServerActivity : public TeleportActivity
{
public:
    TeleportNonLocalServerActivity() : TeleportActivity(KindNonLocalServer) {}
};

// Another player, on a client: seen to dissolve, pause and reappear.
class TeleportNonLocalClientActivity : public TeleportActivity
{
public:
    TeleportNonLocalClientActivity() : TeleportActivity(KindNonLocalClient) {}

protected:
    // The plain loader: done when the server reports the player's loading done.
    NetworkRegionLoaderBase* CreateLoader() override;
};

} // namespace GAME
