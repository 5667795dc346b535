/*
 * Turns a send to the server into an immediate local receive: the packet is serialized into its
 * own buffer and those bytes go straight to DeliverReceived, with no queue between.
 */
#include "Engine/Net/StubConnectionManager.h"

#include <algorithm>

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Net/NetPacket.h"

namespace GAME {

StubConnectionManager::StubConnectionManager()
{
    TraceEngineCall("StubConnectionManager::StubConnectionManager");
}

StubConnectionManager::~StubConnectionManager()
{
    TraceEngineCall("StubConnectionManager::~StubConnectionManager");
}

void StubConnectionManager::Update(int milliseconds)
{
    TraceEngineCall("StubConnectionManager::Update");
    ConnectionManager::Update(milliseconds);
}

bool StubConnectionManager::Shutdown()
{
    TraceEngineCall("StubConnectionManager::Shutdown");
    return ConnectionManager::Shutdown();
}

bool StubConnectionManager::SendPacketToServer(NetPacket& packet)
{
    // Must run before GetOutBuffer, since it fills the buffer read below.
    const unsigned prepared = packet.PrepareOutBuffer();
    // Caps the reported size at the buffer's: 120 prepared against a 100-byte buffer delivers 100.
    const unsigned size = std::min(prepared, packet.GetOutBufferSize());
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    if (bytes == nullptr || size == 0)
        return false;
    return DeliverReceived(bytes, size, kLoopbackHostId);
}

} // namespace GAME
