/*
 * Sends object references and, for marked ones, rebuilds the object on the receiving host in two
 * stages. Read makes an unregistered entity and parks it in `pendingEntity` along with its
 * placement and velocity; FinishReplication later gives it its id and puts it in the world. Until
 * then the reference owns the entity, and every failure path deletes it. Write and Read must keep
 * the same field order. The list classes own their references and create them through a virtual
 * CreateId, so that the nullable list gets nullable references.
 */
#include "Engine/Net/Packets/SmartObjectId.h"

#include <string>

#include "Engine/Core/LogLine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Net/Connections/NetworkControllerBase.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Net/Packets/ObjectInteractionPacket.h"

namespace GAME {

namespace {

// The server relays the objects of every host; any other sender speaks only for itself.
constexpr int kServerHostId = 0;

} // namespace

SmartObjectId::SmartObjectId(ObjectInteractionPacket* parent_) : parent(parent_)
{
    // The packet keeps a pointer to this reference, so the reference must not move; copying is
    // deleted for it.
    if (parent != nullptr)
        parent->RegisterId(this);
}

SmartObjectId::~SmartObjectId()
{
    if (pendingEntity != nullptr)
        DiscardPendingEntity();
}

void SmartObjectId::DiscardPendingEntity()
{
    delete pendingEntity;
    // Clearing the pointer keeps a later Reset, Read or the destructor from deleting the entity
    // twice. Calling this with nothing pending is harmless, as deleting null does nothing.
    pendingEntity = nullptr;
}

// Placement, velocity and the last result stay as they were; with the mark cleared,
// FinishReplication returns before it would use them.
void SmartObjectId::Reset()
{
    DiscardPendingEntity();
    id = 0;
    shouldReplicate = false;
}

void SmartObjectId::Write(NetPacketOutBuffer& buffer) const
{
    buffer.Add(&id);
    if (!shouldReplicate)
    {
        // Most references travel bare; only a marked one looks its object up.
        const bool spawn = false;
        buffer.Add(&spawn);
        return;
    }

    ObjectManager* manager = Singleton<ObjectManager>::Get();
    ObjectManagerHooks& hooks = manager->GetHooks();
    Object* object = manager->GetObject(id);
    // A marked reference whose object is gone or is not an actor falls back to the bare form,
    // which the receiver cannot tell from an unmarked one.
    const bool spawn = object != nullptr && hooks.IsActor(object);
    buffer.Add(&spawn);
    if (!spawn)
        return;

    buffer.AddFileName(object->GetObjectName());
    WorldCoords coords;
    hooks.GetCoords(object, coords);
    buffer.Add(&coords);
    Vec3 currentVelocity;
    const bool moving = hooks.GetSimulatedVelocity(object, currentVelocity);
    buffer.Add(&moving);
    if (moving)
        buffer.Add(&currentVelocity);
    // This must come last: the data carries no length, so only the entity that reads it knows
    // where it ends.
    hooks.WriteReplicationData(object, buffer);
}

void SmartObjectId::Read(NetPacketInBuffer& buffer)
{
    // An entity left from an earlier Read would leak when the pointer is overwritten below.
    if (pendingEntity != nullptr)
        DiscardPendingEntity();
    buffer.Remove(&id);
    bool spawn = false;
    buffer.Remove(&spawn);
    shouldReplicate = spawn;
    if (!spawn)
        return;

    ObjectManager* manager = Singleton<ObjectManager>::Get();
    ObjectManagerHooks& hooks = manager->GetHooks();
    std::string path;
    buffer.Remove(path);
    // The check runs before anything is created, so a refused sender causes no object to be
    // loaded. It needs the id read above, which names the host.
    if (!SenderMayCreate())
    {
        // `parent` cannot be null here, since SenderMayCreate accepts a reference without one.
        LogLine(1, "SmartObjectId Spawn refused: host %d may not create objects of host %d.",
            parent->GetSenderHostID(), static_cast<int>(id >> ObjectManager::kHostShift));
        RefuseSpawn(buffer);
        return;
    }

    Object* entity = path.empty() || !buffer.IsValid() ? nullptr : manager->CreateObjectFromFilePartial(path);
    // A record may name an object that is not an entity; it is deleted here and then handled like
    // a record that could not be loaded.
    if (entity != nullptr && hooks.AsEntity(entity) == nullptr)
    {
        delete entity;
        entity = nullptr;
    }
    if (entity == nullptr)
    {
        LogLine(1, "Error creating entity (%s) in NetworkPacketSerializer", path.c_str());
        RefuseSpawn(buffer);
        return;
    }

    WorldCoords coords = spawnCoords;
    buffer.Remove(&coords);
    bool moving = false;
    buffer.Remove(&moving);
    Vec3 receivedVelocity;
    if (moving)
        buffer.Remove(&receivedVelocity);
    hooks.ReadReplicationData(entity, buffer);

    // An entity whose data came short is not made either.
    if (!buffer.IsValid())
    {
        delete entity;
        LogLine(1, "Error creating entity (%s) in NetworkPacketSerializer", path.c_str());
        RefuseSpawn(buffer);
        return;
    }
    // The members change only now that all reads have succeeded. Setting the result to true also
    // clears a failure left by an earlier Read, which FinishReplication would otherwise take for
    // this one.
    pendingEntity = entity;
    spawnCoords = coords;
    hasVelocity = moving;
    velocity = receivedVelocity;
    replicationResult = true;
}

void SmartObjectId::RefuseSpawn(NetPacketInBuffer& buffer)
{
    // The entity's own data has no length of its own: without the entity to read it, nothing
    // after it in the packet can be found, so the packet is not read any further.
    buffer.MarkInvalid();
    // No entity is pending at this point, so a later FinishReplication returns early and the
    // controller is not told a second time.
    replicationResult = false;
    if (NetworkControllerBase* controller = Singleton<ObjectManager>::Get()->GetHooks().GetNetworkController())
        controller->OnReplicationFailed(id);
}

bool SmartObjectId::SenderMayCreate() const
{
    // A reference outside any packet did not come over the network.
    if (parent == nullptr)
        return true;
    // The header's own host id is the sender's claim; only the link it arrived on counts. A
    // packet whose link nobody named creates nothing.
    const int sender = parent->GetSenderHostID();
    if (sender == NetPacketHeader::kUnknownSender)
        return false;
    // The upper bits of an id name the host it belongs to. A sender of 2 may create ids of host 2
    // but not of host 5; sender 0 may create both.
    return sender == kServerHostId || static_cast<int>(id >> ObjectManager::kHostShift) == sender;
}

void SmartObjectId::FinishReplication()
{
    if (!shouldReplicate || pendingEntity == nullptr)
    {
        replicationResult = false;
        return;
    }

    // The local owner deletes the entity on each early return below, and clearing the member keeps
    // the destructor from deleting it as well.
    std::unique_ptr<Object> entity(pendingEntity);
    pendingEntity = nullptr;
    ObjectManager* manager = Singleton<ObjectManager>::Get();
    ObjectManagerHooks& hooks = manager->GetHooks();

    // Read leaves the result true whenever an entity is pending, so false here means it was set
    // through SetReplicationResult in between.
    if (!replicationResult)
    {
        if (NetworkControllerBase* controller = hooks.GetNetworkController())
            controller->OnReplicationFailed(id);
        LogLine(1, "SmartObjectId Spawn failed, unable to add actor to world.");
        return;
    }

    // Whatever holds the id keeps it: a second object under one id could never be found.
    if (Object* existing = manager->GetObject(id); existing != nullptr || id == 0)
    {
        LogLine(1, "SmartObjectId Spawn failed, actor with this ID already exists");
        LogLine(2, "Id: %d (0x%x).", static_cast<int>(id), id);
        LogLine(1, "    Entity attempting to be spawned: %s", entity->GetObjectName());
        LogLine(1, "    Existing actor: %s", existing != nullptr ? existing->GetObjectName() : "");
        replicationResult = false;
        return;
    }

    if (!manager->FinishCreateObjectFromFilePartial(entity.get(), id))
    {
        LogLine(1, "SmartObjectId Spawn failed, unable to register actor %s.", entity->GetObjectName());
        replicationResult = false;
        return;
    }
    // Ownership is given up only after registration has succeeded; from here on this function must
    // not delete the object.
    Object* created = entity.release();
    hooks.ApplyReplicationData(created);
    if (hooks.AddToWorld(created, spawnCoords))
    {
        if (hasVelocity)
            hooks.SetSimulatedVelocity(created, velocity);
        if (NetworkEntityList* list = hooks.GetNetworkEntityList())
        {
            // The host comes from the id, not the sender: an object of host 2 relayed by the
            // server is listed under host 2.
            const int host = static_cast<int>(id >> ObjectManager::kHostShift);
            // The host's entry has to exist before the entity is added to it.
            if (list->GetClient(host) == nullptr)
                list->CreateNewClient(host);
            list->AddEntity(host, hooks.AsEntity(created), -1);
        }
    }
    else
    {
        LogLine(1, "SmartObjectId: Unable to add spawned object (%s, id: %d) to the world.", created->GetObjectName(),
            static_cast<int>(id));
    }
    LogLine(0, "*** Creating entity %d (%s) in SmartObjectId deserializer.", static_cast<int>(id),
        created->GetObjectName());
}

// ---------------------------------------------------------------------------------------------

SmartObjectIdList::SmartObjectIdList(ObjectInteractionPacket* parent_) : parent(parent_) {}

SmartObjectIdList::~SmartObjectIdList() = default;

SmartObjectId* SmartObjectIdList::CreateId()
{
    // The caller owns the result until AddId hands it to the list.
    return new SmartObjectId(parent);
}

SmartObjectId* SmartObjectIdList::operator[](unsigned index) const
{
    return index < ids.size() ? ids[index].get() : nullptr;
}

void SmartObjectIdList::AddId(unsigned id)
{
    // Going through the virtual CreateId gives each list its own kind of reference.
    SmartObjectId* reference = CreateId();
    *reference = id;
    AddId(reference);
}

void SmartObjectIdList::AddId(SmartObjectId* reference)
{
    // Null is ignored. The same pointer must not be added twice, as each entry deletes what it
    // holds.
    if (reference != nullptr)
        ids.emplace_back(reference);
}

void SmartObjectIdList::AddIdList(const std::vector<unsigned>& idList)
{
    for (unsigned id : idList)
        AddId(id);
}

SmartObjectIdList& SmartObjectIdList::operator=(const std::vector<unsigned>& idList)
{
    // A list holding 5 and 6 that is assigned {7} ends up as 5, 6, 7.
    AddIdList(idList);
    return *this;
}

std::vector<unsigned> SmartObjectIdList::GetIdList() const
{
    std::vector<unsigned> idList;
    idList.reserve(ids.size());
    for (const auto& reference : ids)
        idList.push_back(reference->GetId());
    return idList;
}

SmartObjectId* SmartObjectIdListNullable::CreateId()
{
    return new SmartObjectIdNullable(GetParent());
}

} // namespace GAME
