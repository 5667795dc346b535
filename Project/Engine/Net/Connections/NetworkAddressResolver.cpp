/*
 * Gives a handshake its neutral defaults: packets are neither handled nor claimed, and the
 * announced address is INADDR_NONE until a derived class overrides it.
 */
#include "Engine/Net/Connections/NetworkAddressResolver.h"

#include "Engine/Net/Transport/NetworkKeyExchange.h"

namespace GAME {

NetworkAddressResolver::NetworkAddressResolver(ConnectionManager* owner) : manager(owner) {}

NetworkAddressResolver::~NetworkAddressResolver() = default;

void NetworkAddressResolver::Update() {}

void NetworkAddressResolver::HandlePacket(NetPacket* /*packet*/) {}

void NetworkAddressResolver::Start(unsigned long /*address*/, unsigned short /*port*/, int /*tag*/) {}

void NetworkAddressResolver::Cleanup()
{
    // The timeout flag and the key exchange stay as they are; the server handshakes call this
    // first in their own Cleanup.
    done = false;
    started = false;
}

bool NetworkAddressResolver::OwnsPacket(NetPacket* /*packet*/)
{
    return false;
}

void NetworkAddressResolver::GetPublicAddress(in_addr* out)
{
    if (out != nullptr)
        out->s_addr = INADDR_NONE;
}

} // namespace GAME
