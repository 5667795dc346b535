#pragma once

#include <cstdint>
#include <vector>

#include "Engine/World/ActorConfigCommand.h"

namespace GAME {

// The characters a strategic movement point acts on (a respawn shrine heals
// them), chosen by the machine that owns the rules and applied on every
// machine. Execute does nothing when the parent is not such a point.
class StrategicMovementTargetConfigCmd : public ActorConfigCommand
{
public:
    StrategicMovementTargetConfigCmd(uint32_t parentId, const std::vector<uint32_t>& targets);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    std::vector<uint32_t> targets;
};

} // namespace GAME
