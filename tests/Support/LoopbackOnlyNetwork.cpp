#include "Support/LoopbackOnlyNetwork.h"

#include <arpa/inet.h>

#include <gtest/gtest.h>

#include "Engine/Net/Transport/UdpSocket.h"

namespace GAME {

namespace {

bool gExpectingRefusals = false;
std::vector<std::string> gRefused;

std::string Describe(const sockaddr_in& to)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &to.sin_addr, text, sizeof(text));
    return std::string(text) + ":" + std::to_string(ntohs(to.sin_port));
}

bool LoopbackOnly(const sockaddr_in& to)
{
    if (to.sin_family == AF_INET && to.sin_addr.s_addr == htonl(INADDR_LOOPBACK))
        return true;
    if (gExpectingRefusals)
        gRefused.push_back(Describe(to));
    else
        ADD_FAILURE() << "a test sent a datagram to " << Describe(to) << "; tests use 127.0.0.1 alone";
    return false;
}

} // namespace

void InstallLoopbackOnlyNetwork()
{
    UdpSocket::SetDestinationCheck(&LoopbackOnly);
}

ExpectRefusedDestinations::ExpectRefusedDestinations()
{
    gExpectingRefusals = true;
    gRefused.clear();
}

ExpectRefusedDestinations::~ExpectRefusedDestinations()
{
    // Scopes don't nest: the end of an inner one also stops recording for the outer one and
    // empties its list.
    gExpectingRefusals = false;
    gRefused.clear();
}

// The reference is to the global list, so copy it to keep it past the scope.
const std::vector<std::string>& ExpectRefusedDestinations::GetRefused() const
{
    return gRefused;
}

} // namespace GAME
