#pragma once

#include "Engine/World/WorldCamera.h"

namespace GAME {

// The game's view camera: the world camera aimed at a target that the game
// sets, the player's position in play.
class GameCamera : public WorldCamera
{
public:
    GameCamera() = default;

    WorldVec3 GetTarget() const override { return target; }
    void SetTarget(const WorldVec3& position) { target = position; }

protected:
    // The camera keys and the mouse wheel belong to the player's controls,
    // which are not part of this library yet.
    void UpdateFromInputImpl() override {}

private:
    WorldVec3 target;
};

} // namespace GAME
