#pragma once

#include <cstdint>
#include <string>

#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Protocol/FieldsPacket.h"

namespace GAME {

// World objects and travel: portals, gravestones, teleports, region loading
// around a target, respawns. The values travel in the order the rules fill
// them.

// A player's portal: where it stands, whose it is, its object id, the sector's text.
class CreateItemTeleportPacket : public FieldsPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(47);
    CreateItemTeleportPacket() : FieldsPacket(kType) {}

    WorldCoords coords;
    uint32_t owner = 0;
    uint32_t objectId = 0;
    std::string sectorTag;

protected:
    void Fields(ActionPacketFields& fields) override;
    void Reset() override;
};

// A portal (by object id) or every portal of a player (by the player's id) goes.
class DestroyItemTeleportPacket : public FieldsPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(48);
    DestroyItemTeleportPacket() : FieldsPacket(kType) {}

    uint32_t id = 0;

protected:
    void Fields(ActionPacketFields& fields) override;
    void Reset() override { id = 0; }
};

class CreateGravestonePacket : public FieldsPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(49);
    CreateGravestonePacket() : FieldsPacket(kType) {}

    WorldCoords coords;
    uint32_t owner = 0;
    uint32_t objectId = 0;

protected:
    void Fields(ActionPacketFields& fields) override;
    void Reset() override;
};

class DestroyGravestonePacket : public FieldsPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(50);
    DestroyGravestonePacket() : FieldsPacket(kType) {}

    uint32_t objectId = 0;

protected:
    void Fields(ActionPacketFields& fields) override;
    void Reset() override { objectId = 0; }
};

// The target travels as floats holding whole world units.
class StartTeleportPacket : public FieldsPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(51);
    StartTeleportPacket() : FieldsPacket(kType) {}

    uint32_t player = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

protected:
    void Fields(ActionPacketFields& fields) override;
    void Reset() override;
};

class NRLoaderStatePacket : public FieldsPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(52);
    NRLoaderStatePacket() : FieldsPacket(kType) {}

    uint32_t player = 0;
    int32_t state = 0;

protected:
    void Fields(ActionPacketFields& fields) override;
    void Reset() override;
};

class StartServerRespawnPacket : public FieldsPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(53);
    StartServerRespawnPacket() : FieldsPacket(kType) {}

    uint32_t player = 0;
    WorldVec3 location;

protected:
    void Fields(ActionPacketFields& fields) override;
    void Reset() override;
};

} // namespace GAME
