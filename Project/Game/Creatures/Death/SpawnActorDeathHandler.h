#pragma once

#include <cstdint>

#include "Game/Creatures/DeathHandler.h"

namespace GAME {

// "actorToSpawnOnDeath": a character stands up where the body fell, under the
// object id the die action handed in, so that every machine names it alike;
// at once, or at the animation's "spawnDeathActor" with "waitForCallbackToSpawn".
class SpawnActorDeathHandler : public DeathHandler
{
public:
    using DeathHandler::DeathHandler;
    ~SpawnActorDeathHandler() override;

    void PreLoad(int priority) override;
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    bool NeedsObjectId() const override { return true; }
    void SetObjectId(uint32_t id) override;
    bool IsOverideAllowed() const override { return false; }

private:
    void SpawnActor();

    // Made once only to preload its resources; it never enters the world.
    uint32_t preloadedId = 0;
    bool preloadMade = false;
    uint32_t assignedId = 0;
};

} // namespace GAME
