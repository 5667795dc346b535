/*
 * Keeps the object references a packet registers and finishes the replication of each one in
 * registration order.
 */
#include "Engine/Net/ObjectInteractionPacket.h"

#include "Engine/Core/SmartObjectId.h"

namespace GAME {

ObjectInteractionPacket::ObjectInteractionPacket(PACKET_TYPE type) : NetPacket(type) {}

ObjectInteractionPacket::~ObjectInteractionPacket() = default;

void ObjectInteractionPacket::RegisterId(SmartObjectId* reference)
{
    // Only the pointer is kept, so the reference must live as long as this list uses it.
    registeredIds.push_back(reference);
}

void ObjectInteractionPacket::FinishObjectProcessing()
{
    for (SmartObjectId* reference : registeredIds)
        reference->FinishReplication();
}

} // namespace GAME
