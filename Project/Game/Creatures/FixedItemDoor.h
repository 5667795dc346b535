#pragma once

#include "Game/Characters/AnimationBase.h"
#include "Game/Creatures/FixedItemDoorBase.h"

namespace GAME {

// An animated door: projectiles stop against it, and its path obstacles
// follow the animation at each of its events.
class FixedItemDoor : public FixedItemDoorBase
{
    GAME_DECLARE_CLASS(FixedItemDoor)

public:
    FixedItemDoor() = default;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void AnimationCallback(int channel, const Name& event) override;

    void Open() override;
    void InstantaneousOpen() override;
    void Close() override;
    void InstantaneousClose() override;

private:
    AnimationSingle openAnimation;
    AnimationSingle closeAnimation;
};

} // namespace GAME
