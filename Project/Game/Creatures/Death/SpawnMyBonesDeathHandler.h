#pragma once

#include <cstdint>

#include "Game/Creatures/DeathHandler.h"

namespace GAME {

// "actorToSpawnForMyBones": a brainless double rides the dying body through
// its death animation; at the animation's end a live monster rises in the
// double's last pose, under the object id the die action handed in.
class SpawnMyBonesDeathHandler : public DeathHandler
{
public:
    using DeathHandler::DeathHandler;
    ~SpawnMyBonesDeathHandler() override;

    void PreLoad(int priority) override;
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    bool NeedsObjectId() const override { return true; }
    void SetObjectId(uint32_t id) override;
    bool IsOverideAllowed() const override { return false; }

    uint32_t GetDoubleId() const { return doubleId; }

private:
    uint32_t assignedId = 0;
    // Held while it is not riding the body; its id is kept either way.
    bool holdingDouble = false;
    bool doubleMade = false;
    uint32_t doubleId = 0;
};

} // namespace GAME
