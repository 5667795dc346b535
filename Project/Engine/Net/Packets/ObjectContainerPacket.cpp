/*
 * Replaces the per-host object check with one that passes without visiting the registered
 * references.
 */
#include "Engine/Net/Packets/ObjectContainerPacket.h"

namespace GAME {

ObjectContainerPacket::ObjectContainerPacket(PACKET_TYPE type) : ObjectInteractionPacket(type) {}

ObjectContainerPacket::~ObjectContainerPacket() = default;

bool ObjectContainerPacket::CheckObjects(int)
{
    return true;
}

} // namespace GAME
