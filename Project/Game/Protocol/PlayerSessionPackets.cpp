/*
 * Builds the packet that announces a player and makes copies of live objects without sending
 * anything. Both CreateCopy methods create a new object from the source's record, have the source
 * write its replication data into a local packet buffer, and let the new object read and apply
 * those bytes. What the replication data leaves out must therefore be set by hand afterwards.
 */
#include "Game/Items/Player.h"

#include <cstdint>
#include <vector>

#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Protocol/SessionPackets.h"

// The player's part that rides the session packets: its spawn packet, and the copies made by a
// round trip of replication data through one. It lives here, on the floor that knows both.

namespace GAME {

NetPacket* Player::CreateSpawnNetPacket()
{
    auto* packet = new SpawnPlayerPacket();
    packet->player = GetObjectId();
    return packet;
}

Player* Player::CreateCopy()
{
    // The result is null when the record yields nothing or something other than a Player; that
    // stray object is destroyed here, since no one else learns of it.
    ObjectManager* objects = ObjectManager::Get();
    Object* made = objects->CreateObjectFromFile(GetObjectName());
    auto* copy = DynamicCast<Player>(made);
    if (copy == nullptr) {
        if (made != nullptr)
            objects->DestroyObjectEx(made, __FILE__, __LINE__);
        return nullptr;
    }
    NetPacket packet(SpawnPlayerPacket::kType);
    NetPacketOutBuffer out(&packet);
    WriteReplicationData(out);
    // The payload goes behind kSize zero bytes, the room a header takes at the front of a packet.
    std::vector<uint8_t> bytes(NetPacketHeader::kSize, 0);
    bytes.insert(bytes.end(), out.GetPayload(), out.GetPayload() + out.GetPayloadSize());
    NetPacketHeader header;
    NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
    copy->SetFreshItemIds(true);
    // The copy must read with the same equipment setting this player wrote with, so it is set
    // before the read and only turned back on after the data is applied.
    copy->SetEquipmentReplication(equipmentReplication);
    copy->ReadReplicationData(in);
    copy->ApplyReplicationData();
    copy->SetEquipmentReplication(true);
    copy->SetIsControllingCharacter(false);
    return copy;
}

// Copies the entity with the given id, not this player; an unknown id gives null.
Entity* Player::CreateCopy(uint32_t entityId)
{
    ObjectManager* objects = ObjectManager::Get();
    Entity* source = objects->GetObject<Entity>(entityId);
    if (source == nullptr)
        return nullptr;
    Object* made = objects->CreateObjectFromFile(source->GetObjectName());
    auto* copy = DynamicCast<Entity>(made);
    if (copy == nullptr) {
        if (made != nullptr)
            objects->DestroyObjectEx(made, __FILE__, __LINE__);
        return nullptr;
    }
    NetPacket packet(SpawnPlayerPacket::kType);
    NetPacketOutBuffer out(&packet);
    source->WriteReplicationData(out);
    std::vector<uint8_t> bytes(NetPacketHeader::kSize, 0);
    bytes.insert(bytes.end(), out.GetPayload(), out.GetPayload() + out.GetPayloadSize());
    NetPacketHeader header;
    NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
    copy->ReadReplicationData(in);
    copy->ApplyReplicationData();
    // An item's identity makes the item: the copy is the same item under its own id.
    if (auto* item = DynamicCast<Item>(source); item != nullptr)
        if (auto* copiedItem = DynamicCast<Item>(copy)) {
            ItemReplicaInfo info;
            item->GetItemReplicaInfo(info);
            copiedItem->SetItemReplicaInfo(info);
            copiedItem->InitializeItem();
        }
    return copy;
}

} // namespace GAME
