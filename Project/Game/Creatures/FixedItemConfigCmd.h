#pragma once

#include <cstdint>
#include <vector>

#include "Engine/World/ActorConfigCommand.h"
#include "Game/Creatures/FixedItem.h"

namespace GAME {

// The configuration commands of fixed items: the machine that decides what a
// use does queues them on the item (Actor::Enqueue), so that every machine
// applies the same change. Execute does nothing when the parent is gone or is
// not a fixed item. Copyable, the target lists element by element.
class FixedItemConfigCmd : public ActorConfigCommand
{
public:
    explicit FixedItemConfigCmd(uint32_t parentId) : ActorConfigCommand(parentId) { SetSupportsNetwork(true); }

protected:
    FixedItem* GetParent() const;
};

// The item shows a new state; a received one always plays its sound.
class FixedItemStateChangeConfigCmd : public FixedItemConfigCmd
{
public:
    FixedItemStateChangeConfigCmd(uint32_t parentId, FixedItem_State state, uint32_t targetId, bool doSound);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    FixedItem_State state;
    uint32_t targetId;
    bool doSound;
};

// The item's bonus goes to the targets; the primary one used it.
class FixedItemTargetConfigCmd : public FixedItemConfigCmd
{
public:
    FixedItemTargetConfigCmd(uint32_t parentId, uint32_t primaryId, const std::vector<uint32_t>& targets);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t primaryId;
    std::vector<uint32_t> targets;
};

// The item's skill fires on the targets its owner chose.
class FixedItemSkillTargetConfigCmd : public FixedItemConfigCmd
{
public:
    FixedItemSkillTargetConfigCmd(uint32_t parentId, uint32_t primaryId, const std::vector<uint32_t>& targets);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t primaryId;
    std::vector<uint32_t> targets;
};

} // namespace GAME
