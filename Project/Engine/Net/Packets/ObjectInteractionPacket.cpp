#include "Engine/Net/Packets/ObjectInteractionPacket.h"

#include "Engine/Core/LogLine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Net/Packets/SmartObjectId.h"
#include "Engine/Net/Connections/NetworkEntityList.h"

namespace GAME {

ObjectInteractionPacket::ObjectInteractionPacket(PACKET_TYPE type) : NetPacket(type) {}

ObjectInteractionPacket::~ObjectInteractionPacket() = default;

void ObjectInteractionPacket::RegisterId(SmartObjectId* reference)
{
    if (idCount < kInlineIds)
        inlineIds[idCount] = reference;
    else
        moreIds.push_back(reference);
    ++idCount;
}

void ObjectInteractionPacket::ResetRegisteredIds()
{
    for (unsigned i = 0; i < RegisteredCount(); ++i)
        RegisteredAt(i)->Reset();
}

void ObjectInteractionPacket::FinishObjectProcessing()
{
    for (unsigned i = 0; i < RegisteredCount(); ++i)
        RegisteredAt(i)->FinishReplication();
}

bool ObjectInteractionPacket::CheckObjects(int host)
{
    if (RegisteredCount() == 0)
        return true;

    ObjectManager* manager = Singleton<ObjectManager>::Get();
    ObjectManagerHooks& hooks = manager->GetHooks();
    NetworkEntityList* list = hooks.GetNetworkEntityList();

    bool anyKnown = false;
    // Entered in the host's list only after the walk: every reference to a new entity in
    // this packet carries its spawn data, not only the first.
    std::vector<Object*> pending;
    for (unsigned i = 0; i < RegisteredCount(); ++i)
    {
        SmartObjectId* reference = RegisteredAt(i);
        if (reference->IsNullAllowed() && reference->GetId() == 0)
            continue;
        Object* object = manager->GetObject(reference->GetId());
        Entity* entity = object != nullptr ? hooks.AsEntity(object) : nullptr;
        if (entity == nullptr)
            continue;
        if (list != nullptr && list->IsEntityExistOnClient(host, entity))
        {
            reference->MarkForReplication(false);
            anyKnown = true;
        }
        else
        {
            reference->MarkForReplication(true);
            pending.push_back(object);
        }
    }

    // A packet about nothing the host knows is withheld from it, so the host learns of none
    // of its entities either.
    if (!anyKnown)
        return false;
    for (Object* object : pending)
    {
        if (list != nullptr)
            list->AddEntity(host, hooks.AsEntity(object), -1);
        LogLine(0, "Replicating entity %d (%s) implicitly on host %d.", static_cast<int>(object->GetObjectId()),
            object->GetObjectName(), host);
    }
    return true;
}

} // namespace GAME
