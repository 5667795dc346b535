#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Net/Packets/ObjectContainerPacket.h"
#include "Engine/Net/Packets/SmartObjectId.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Protocol/GameNetPacket.h"
#include "Game/Rules/PlayerNetInfo.h"

namespace GAME {

// Session and player messages: joining, the player lists, positions, spawns and their
// acknowledgements, inspection.

class QuestMessagePacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(17);
    QuestMessagePacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t senderId = 0;
    // 0: every player.
    uint32_t receiverId = 0;
    std::vector<uint32_t> data;
    bool conditionSet = false;

protected:
    void Fields(MessageFields& fields) override;
};

// A client's view position: the server streams it the entities around it.
class FrustumUpdatePacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(20);
    FrustumUpdatePacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    int32_t originatorHostId = 0;
    WorldVec3 position;

protected:
    void Fields(MessageFields& fields) override;
};

// Every player's heartbeat, in the compact list form (at most 255 players; a level below 256
// and a class tag "tagCClass01" to "tagCClass99" take one byte each).
class AllPlayersHeartbeatPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(21);
    AllPlayersHeartbeatPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    std::vector<PlayerNetHeartbeatInfo> heartbeats;

protected:
    void Fields(MessageFields& fields) override;
};

class SinglePlayerHeartbeatPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(22);
    SinglePlayerHeartbeatPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    PlayerNetHeartbeatInfo heartbeat;

protected:
    void Fields(MessageFields& fields) override;
};

// Every player's basic information, in the compact list form of AllPlayersHeartbeatPacket.
class AllPlayersBasicInfoPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(23);
    AllPlayersBasicInfoPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    std::vector<PlayerNetBasicInfo> players;

protected:
    void Fields(MessageFields& fields) override;
};

// A joining player's information; texture, attached items and flag index stay behind.
class SinglePlayerBasicInfoPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(24);
    SinglePlayerBasicInfoPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    PlayerNetBasicInfo player;

protected:
    void Fields(MessageFields& fields) override;
};

struct PetBonusEntry
{
    std::string record;
    uint32_t level = 0;
    uint32_t ownerId = 0;
};

// What a joining client takes over from the server's world: the time of day and the pet
// bonuses in force.
class WorldInitPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(25);
    WorldInitPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    float timeOfDay = 0.0f;
    std::vector<PetBonusEntry> petBonuses;

protected:
    void Fields(MessageFields& fields) override;
};

class RemoteMessagePacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(26);
    RemoteMessagePacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t receiverId = 0;
    uint32_t optionalInsert = 0;
    bool asBubble = false;
    std::string textTag;

protected:
    void Fields(MessageFields& fields) override;
};

class RemoteWMessagePacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(27);
    RemoteWMessagePacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t receiverId = 0;
    bool asBubble = false;
    std::u16string text;

protected:
    void Fields(MessageFields& fields) override;
};

// Players and their positions, taken in step; a longer list's extra entries mean nothing.
class PlayerPositionUpdatePacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(28);
    PlayerPositionUpdatePacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    std::vector<uint32_t> playerIds;
    std::vector<WorldVec3> positions;

protected:
    void Fields(MessageFields& fields) override;
};

class PartyRequestResponsePacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(29);
    PartyRequestResponsePacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t recipientId = 0;
    bool accepted = false;
    uint32_t senderId = 0;

protected:
    void Fields(MessageFields& fields) override;
};

// A joining client's player, always sent with the data that creates it; it may travel while
// the link is still in its control state.
class SpawnPlayerPacket : public ObjectContainerPacket, public MessagePeerRule
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(30);
    SpawnPlayerPacket();
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    ~SpawnPlayerPacket() override;

    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;
    bool IsComplete() const { return complete; }

    SmartObjectId player;

private:
    bool complete = false;
};

// An item made in the world or for a character; object id 0 asks the server for a fresh one.
class CreateItemPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(32);
    CreateItemPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    // 0: dropped into the world.
    uint32_t characterId = 0;
    WorldCoords coords;
    ItemReplicaInfo item;

protected:
    void Fields(MessageFields& fields) override;
};

class CreateEntityPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(33);
    CreateEntityPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t objectId = 0;
    WorldCoords coords;
    std::string recordName;

protected:
    void Fields(MessageFields& fields) override;
};

class ServerSpawnCompletePacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(34);
    ServerSpawnCompletePacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    std::string GetPacketDescription(bool withByteMap) override;

protected:
    void Fields(MessageFields& /*fields*/) override {}
};

// The entities a client could (Ack) or could not (Nack) create since its last report.
class EntityReportPacket : public GameNetPacket
{
public:
    std::vector<uint32_t> entityIds;

protected:
    EntityReportPacket(PACKET_TYPE type, const char* heading) : GameNetPacket(type), heading(heading) {}
    void Fields(MessageFields& fields) override;

private:
    const char* heading;
};

class AckEntityPacket : public EntityReportPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(35);
    AckEntityPacket() : EntityReportPacket(kType, "Acked Entities: ") {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
};

class NackEntityPacket : public EntityReportPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(36);
    NackEntityPacket() : EntityReportPacket(kType, "Nacked Entities: ") {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
};

// Made by the factory and described; nothing sends or applies it.
class WarpEntityPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(37);
    WarpEntityPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    WorldVec3 warpPoint;

protected:
    void Fields(MessageFields& fields) override;
};

class ExperienceNotificationPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(38);
    ExperienceNotificationPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    // 0 boss, 1 hero.
    uint32_t type = 0;
    uint32_t experience = 0;

protected:
    void Fields(MessageFields& fields) override;
};

// The answer to an inspection: the inspected player's statistics and its twelve equipment
// places, each as a compact item.
class InspectHelperPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(39);
    // The equipment places in wire order.
    enum Place
    {
        LeftHand,
        RightHand,
        AlternateLeftHand,
        AlternateRightHand,
        Head,
        UpperBody,
        LowerBody,
        Neck,
        Finger1,
        Finger2,
        Forearm,
        Artifact,
        PlaceCount
    };

    InspectHelperPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;

    // Fills the answer from this machine's own player: its equipment, statistics and play time.
    void SyphonData();

    uint32_t GetPlayerId() const { return playerId; }
    uint32_t GetRequesterId() const { return requesterId; }
    void SetRequesterId(uint32_t id) { requesterId = id; }
    uint32_t GetGreatestMonsterLevel() const { return greatestMonsterLevel; }
    uint32_t GetPlayDays() const { return playDays; }
    uint32_t GetPlayHours() const { return playHours; }
    uint32_t GetPlayMinutes() const { return playMinutes; }
    float GetNumberKilled() const { return numberKilled; }
    float GetGreatestDamageInflicted() const { return greatestDamageInflicted; }
    float GetNumberDeaths() const { return numberDeaths; }
    const std::u16string& GetGreatestMonsterName() const { return greatestMonsterName; }
    bool GetEquipAlternate() const { return equipAlternate; }
    const ItemReplicaInfo& GetLeftHandInfo(bool alternate) const { return items[alternate ? AlternateLeftHand : LeftHand]; }
    const ItemReplicaInfo& GetRightHandInfo(bool alternate) const { return items[alternate ? AlternateRightHand : RightHand]; }
    const ItemReplicaInfo& GetHeadInfo() const { return items[Head]; }
    const ItemReplicaInfo& GetUpperBodyInfo() const { return items[UpperBody]; }
    const ItemReplicaInfo& GetLowerBodyInfo() const { return items[LowerBody]; }
    const ItemReplicaInfo& GetNeckInfo() const { return items[Neck]; }
    const ItemReplicaInfo& GetFinger1Info() const { return items[Finger1]; }
    const ItemReplicaInfo& GetFinger2Info() const { return items[Finger2]; }
    const ItemReplicaInfo& GetForearmInfo() const { return items[Forearm]; }
    const ItemReplicaInfo& GetArtifactInfo() const { return items[Artifact]; }

    uint32_t playerId = 0;
    uint32_t requesterId = 0;
    std::u16string greatestMonsterName;
    uint32_t greatestMonsterLevel = 0;
    float numberKilled = 0.0f;
    float greatestDamageInflicted = 0.0f;
    float numberDeaths = 0.0f;
    uint32_t playDays = 0;
    uint32_t playHours = 0;
    uint32_t playMinutes = 0;
    ItemReplicaInfo items[PlaceCount];
    bool equipAlternate = false;

protected:
    void Fields(MessageFields& fields) override;

private:
    // The item's replica when the id names an item; an empty one otherwise.
    static void FillInfo(uint32_t itemId, ItemReplicaInfo& info);
};

// Asks the machine of the inspected player (requestId) for its answer.
class InspectRequestPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(40);
    InspectRequestPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t requestId = 0;
    uint32_t requesterId = 0;

protected:
    void Fields(MessageFields& fields) override;
};

} // namespace GAME
