#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// A point NPCs wander between; they stop somewhere within its radius.
class NpcWanderPoint : public Actor
{
    GAME_DECLARE_CLASS(NpcWanderPoint)

public:
    NpcWanderPoint() = default;

    void Load(const LoadTable& table) override;
    float GetRadius() const { return radius; }

private:
    float radius = 1.0f;
};

} // namespace GAME
