#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// Marks where heroes enter a level: the world lists each one placed, and
// only the editor shows it. It stands in nobody's way.
class PlayerSpawnPoint : public Actor
{
    GAME_DECLARE_CLASS(PlayerSpawnPoint)

public:
    void InitialUpdate() override;
    bool IsStatic() const override { return false; }
    bool OccludesPathing() const override { return false; }
    bool ShouldServerSpawn() const override { return false; }
    bool CanCollide(const Entity*) const override { return false; }
};

} // namespace GAME
