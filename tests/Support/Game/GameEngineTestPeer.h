#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Protocol/GameEngineInboundInterface.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

// Reaches the game engine's state that only other rules set: the record read
// again from a given table, a portal request waiting for its answer, a
// frustum left drawn by a target query.
class GameEngineTestPeer
{
public:
    static void ReadRecord(GameEngine& rules, const LoadTable& table) { rules.ReadRecord(table); }

    // The interface the rules send their changes through, in place of the role's.
    static void SetNetworkInterface(GameEngine& rules, GameEngineNetworkInterface* networkInterface)
    {
        rules.currentInterface = networkInterface;
    }

    // The interface received messages are applied through, in place of the rules' own; the
    // one it replaces comes back.
    static std::unique_ptr<GameEngineInboundInterface> SwapInboundInterface(
        GameEngine& rules, std::unique_ptr<GameEngineInboundInterface> replacement)
    {
        rules.inboundInterface.swap(replacement);
        return replacement;
    }

    static void WaitForPortalAnswer(GameEngine& rules, const WorldCoords& coords, uint32_t owner, uint32_t objectId,
                                    const std::string& sectorTag)
    {
        rules.pendingPortalCoords = coords;
        rules.pendingPortalOwner = owner;
        rules.pendingPortalObjectId = objectId;
        rules.pendingPortalSectorTag = sectorTag;
        rules.waitingOnTeleportConfirm = true;
    }

    static void AddDebugFrustum(GameEngine& rules, const Frustum& frustum, const Color& color, int milliseconds)
    {
        GameEngine::DebugFrustum entry;
        entry.frustum = frustum;
        entry.color = color;
        entry.milliseconds = milliseconds;
        rules.debugFrustums.push_back(entry);
    }
};

// Makes a test's own game engine the one the network interfaces apply their
// calls to, while it lives.
class ScopedGameEngine
{
public:
    explicit ScopedGameEngine(GameEngine& rules) { gGameEngine = &rules; }
    ~ScopedGameEngine() { gGameEngine = nullptr; }

    ScopedGameEngine(const ScopedGameEngine&) = delete;
    ScopedGameEngine& operator=(const ScopedGameEngine&) = delete;
};

} // namespace GAME
