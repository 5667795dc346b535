/*
 * Defines the messages for portals, gravestones, teleports, region-loader states and respawns,
 * types 47 to 53. Each class fixes its type in kType, passes it to the base constructor and holds
 * its values as public members with empty defaults. The two removals share the one-id layout of
 * ObjectIdPacket, and the rest declare their own Fields. Each message also has its own
 * MayComeFromClient, which is given a claim check.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Protocol/GameNetPacket.h"

namespace GAME {

// World objects and travel: portals, gravestones, teleports, region loading around a target,
// respawns.

class CreateItemTeleportPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(47);
    CreateItemTeleportPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    // Chosen by the sender; the server accepts it only if it carries the sending host and is not
    // in use.
    uint32_t objectId = 0;
    WorldCoords coords;
    uint32_t ownerId = 0;
    std::string sectorTag;

protected:
    void Fields(MessageFields& fields) override;
};

// A removal names one object (for portals also every portal of that owner).
class ObjectIdPacket : public GameNetPacket
{
public:
    uint32_t objectId = 0;

protected:
    using GameNetPacket::GameNetPacket;
    void Fields(MessageFields& fields) override;
};

class DestroyItemTeleportPacket : public ObjectIdPacket
{
public:
    // Same layout as the gravestone removal, so the type number is what sets the two apart.
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(48);
    DestroyItemTeleportPacket() : ObjectIdPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
};

class CreateGravestonePacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(49);
    CreateGravestonePacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t objectId = 0;
    WorldCoords coords;
    // On the server this must be a player of the sending host, or the gravestone is refused.
    uint32_t ownerId = 0;

protected:
    void Fields(MessageFields& fields) override;
};

class DestroyGravestonePacket : public ObjectIdPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(50);
    DestroyGravestonePacket() : ObjectIdPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
};

// Whole-number coordinates sent as floats; the receiver truncates them back.
class StartTeleportPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(51);
    StartTeleportPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t playerId = 0;
    // A float holds whole numbers exactly up to 16777216 in size; beyond that neighbouring values
    // merge.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

protected:
    void Fields(MessageFields& fields) override;
};

class NRLoaderStatePacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(52);
    NRLoaderStatePacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t playerId = 0;
    // Kept as a plain integer so the receiver can check its range before turning it into an
    // NRLoaderState.
    int32_t state = 0;

protected:
    void Fields(MessageFields& fields) override;
};

// Goes from client to server only; the receiver refuses it on a client.
class StartServerRespawnPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(53);
    StartServerRespawnPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t playerId = 0;
    WorldVec3 location;

protected:
    void Fields(MessageFields& fields) override;
};

} // namespace GAME
