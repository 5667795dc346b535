#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

class NetPacketInBuffer;
class NetPacketOutBuffer;
class Object;
class ObjectInteractionPacket;

// A reference to an object, held and sent as its object id. A reference lives in a packet and
// registers itself with it, so that the packet can finish every reference once its body has
// been read.
//
// Sent with spawn data (marked for replication, its object an actor), it carries what the
// receiver needs to create the object: the record, the placement, the velocity and the
// entity's own data. The receiver makes the entity while reading and finishes it
// (FinishReplication) after the whole packet is read: it gets its id, enters the world and
// the network entity list.
class SmartObjectId
{
public:
    // `parent` may be null for a reference that no packet finishes.
    explicit SmartObjectId(ObjectInteractionPacket* parent);
    // Deletes an entity received but never finished.
    virtual ~SmartObjectId();

    SmartObjectId(const SmartObjectId&) = delete;
    SmartObjectId& operator=(const SmartObjectId&) = delete;

    // Whether id 0 is a legal value.
    virtual bool IsNullAllowed() const { return false; }

    uint32_t GetId() const { return id; }
    SmartObjectId& operator=(unsigned newId)
    {
        id = newId;
        return *this;
    }

    void MarkForReplication(bool replicate) { shouldReplicate = replicate; }
    bool ShouldReplicate() const { return shouldReplicate; }
    void SetReplicationResult(bool result) { replicationResult = result; }
    bool GetReplicationResult() const { return replicationResult; }

    // Forgets a value read from a packet that came short: id 0, unmarked, and the entity read
    // but not yet finished deleted.
    void Reset();

    // Completes a received spawn: registers the pending entity under the id, applies its
    // data, places it in the world and records it for its creating host. Refused when an
    // object already holds the id.
    void FinishReplication();

    // The wire form (NetPacketOutBuffer::Add / NetPacketInBuffer::Remove): u32 id, a spawn
    // byte, and with the byte 1: the record's string index, the placement, a velocity byte
    // and [velocity], then the entity's own data, uncounted.
    //
    // Reading spawn data makes the entity at once, since only the entity knows how long its
    // data is. When it cannot be made (no such record, not an entity, data that comes short),
    // or when the packet's sender may not create it (only the server, host 0, relays the
    // objects of other hosts; a packet whose link has no known host creates nothing), the
    // in-buffer is marked invalid so that nothing after the reference is read, and the
    // network controller hears of the failed spawn (OnReplicationFailed).
    void Write(NetPacketOutBuffer& buffer) const;
    void Read(NetPacketInBuffer& buffer);

    ObjectInteractionPacket* GetParent() const { return parent; }
    const WorldCoords& GetSpawnCoords() const { return spawnCoords; }
    bool HasVelocity() const { return hasVelocity; }
    const Vec3& GetVelocity() const { return velocity; }
    // The entity read from spawn data and not yet finished.
    Object* GetPendingEntity() const { return pendingEntity; }

private:
    void DiscardPendingEntity();
    // A spawn that cannot be made: the packet goes invalid and the controller is told.
    void RefuseSpawn(NetPacketInBuffer& buffer);
    // Whether the packet's sender may create objects of the id's host.
    bool SenderMayCreate() const;

    ObjectInteractionPacket* parent;
    WorldCoords spawnCoords;
    bool hasVelocity = false;
    Vec3 velocity;
    Object* pendingEntity = nullptr;
    uint32_t id = 0;
    bool shouldReplicate = false;
    bool replicationResult = true;
};

// A reference for which 0 (no object) is a legal value.
class SmartObjectIdNullable : public SmartObjectId
{
public:
    explicit SmartObjectIdNullable(ObjectInteractionPacket* parent) : SmartObjectId(parent) {}
    // Assigning an id, as on any reference.
    using SmartObjectId::operator=;
    bool IsNullAllowed() const override { return true; }
};

// A list of references owned by the list, each registered with the list's packet. On the wire
// a u32 count, then the references.
class SmartObjectIdList
{
public:
    explicit SmartObjectIdList(ObjectInteractionPacket* parent);
    virtual ~SmartObjectIdList();

    SmartObjectIdList(const SmartObjectIdList&) = delete;
    SmartObjectIdList& operator=(const SmartObjectIdList&) = delete;

    // A new reference registered with the list's packet, not yet in the list.
    virtual SmartObjectId* CreateId();

    ObjectInteractionPacket* GetParent() const { return parent; }
    unsigned Size() const { return static_cast<unsigned>(ids.size()); }
    // Null when the index is not below Size.
    SmartObjectId* operator[](unsigned index) const;

    void AddId(unsigned id);
    // The list owns the reference from now on.
    void AddId(SmartObjectId* reference);
    void AddIdList(const std::vector<unsigned>& idList);
    // Appends, as AddIdList does; the list is not cleared.
    SmartObjectIdList& operator=(const std::vector<unsigned>& idList);
    std::vector<unsigned> GetIdList() const;

private:
    ObjectInteractionPacket* parent;
    std::vector<std::unique_ptr<SmartObjectId>> ids;
};

class SmartObjectIdListNullable : public SmartObjectIdList
{
public:
    explicit SmartObjectIdListNullable(ObjectInteractionPacket* parent) : SmartObjectIdList(parent) {}
    SmartObjectId* CreateId() override;
};

} // namespace GAME
