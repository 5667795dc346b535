#pragma once

#include <cstdint>

#include "Engine/Net/Connections/ConnectionManager.h"

namespace GAME {

// Hands received bytes to a connection manager as though they came over the
// link of `senderHost`, the way the transports do.
struct ConnectionManagerTestPeer : ConnectionManager
{
    static bool Deliver(ConnectionManager& manager, const uint8_t* bytes, uint32_t size, int senderHost)
    {
        return (manager.*&ConnectionManagerTestPeer::DeliverReceived)(bytes, size, senderHost);
    }
};

} // namespace GAME
