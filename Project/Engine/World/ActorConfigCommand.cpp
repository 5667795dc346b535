/*
 * Gives commands a base that applies nothing and offers no packet until a derived class overrides
 * it.
 */
#include "Engine/World/ActorConfigCommand.h"

namespace GAME {

ActorConfigCommand::ActorConfigCommand(uint32_t parentId_) : parentId(parentId_) {}

ActorConfigCommand::~ActorConfigCommand() = default;

void ActorConfigCommand::Execute() {}

NetPacket* ActorConfigCommand::GetNetPacket()
{
    return nullptr;
}

} // namespace GAME
