/*
 * Lists the values of each travel packet, with their labels, for a field visitor and sets packets
 * back to empty values. Each Fields hands over its members in a fixed order, and each Reset clears
 * the same members that its Fields lists. The two removal packets carry a single id and have no
 * Reset here.
 */
#include "Game/Protocol/TravelPackets.h"

namespace GAME {

void CreateItemTeleportPacket::Fields(ActionPacketFields& fields)
{
    // The order of these calls, not the order of the members in the class, sets the sequence the
    // visitor sees: coordinates, owner, object id, then sector tag.
    fields.Value("Coords: ", coords);
    fields.Value("Owner: ", owner);
    fields.Value("Object ID: ", objectId);
    fields.Raw("Sector Tag: ", sectorTag);
}

void CreateItemTeleportPacket::Reset()
{
    coords = WorldCoords();
    owner = 0;
    objectId = 0;
    sectorTag.clear();
}

void DestroyItemTeleportPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("ID: ", id);
}

void CreateGravestonePacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Coords: ", coords);
    fields.Value("Owner: ", owner);
    fields.Value("Object ID: ", objectId);
}

void CreateGravestonePacket::Reset()
{
    coords = WorldCoords();
    owner = 0;
    objectId = 0;
}

void DestroyGravestonePacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Object ID: ", objectId);
}

void StartTeleportPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Player: ", player);
    fields.Value("X: ", x);
    fields.Value("Y: ", y);
    fields.Value("Z: ", z);
}

void StartTeleportPacket::Reset()
{
    player = 0;
    x = y = z = 0.0f;
}

void NRLoaderStatePacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Player: ", player);
    fields.Value("State: ", state);
}

void NRLoaderStatePacket::Reset()
{
    player = 0;
    state = 0;
}

void StartServerRespawnPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Player: ", player);
    fields.Value("Location: ", location);
}

void StartServerRespawnPacket::Reset()
{
    player = 0;
    location = WorldVec3();
}

} // namespace GAME
