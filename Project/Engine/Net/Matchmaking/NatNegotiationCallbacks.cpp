/*
 * Takes the matchmaking kit's reports on a NAT negotiation and turns a successful one into a
 * connection. The cookie travels through the kit as the value of the user-data pointer, so no
 * object has to stay alive for it, and Cookie takes it out again. Progress is only logged, while
 * completion either tells a network client of the failure or hands the socket to the connection
 * manager.
 */
#include "Engine/Net/Matchmaking/NatNegotiationCallbacks.h"

#include <arpa/inet.h>

#include <string>

#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/NetLog.h"
#include "Engine/Net/Connections/NetworkFailureEvent.h"

namespace GAME {

namespace {

// Undoes NatNegotiationUserData. The pointer is a plain number and must not be dereferenced: -1
// goes out sign-extended, and the cut to 32 bits gives -1 back.
int Cookie(void* userData)
{
    return static_cast<int>(static_cast<int32_t>(reinterpret_cast<intptr_t>(userData)));
}

const char* StateText(int state)
{
    switch (state)
    {
    case 0:
        return "ns_initsent";
    case 1:
        return "ns_initack";
    case 2:
        return "ns_connectping";
    case 3:
        return "ns_finished";
    case 4:
        return "ns_canceled";
    default:
        return "Unknown State";
    }
}

} // namespace

void* NatNegotiationUserData(int cookie)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(cookie));
}

void NatNegotiationProgress(int state, void* /*userData*/)
{
    NetLog(0, "Got NAT Negotiation Progress callback");
    NetLog(0, "state: %s", StateText(state));
}

void NatNegotiationCompleted(int result, int socket, const sockaddr_in* remote, void* userData)
{
    NetLog(0, "Got NAT Negotiation Complete callback");
    if (result != 0)
    {
        NetLog(1, "Gamespy NAT negotiation failed with error (%d)", result);
        // A machine that is not a network client only logs the failure.
        if (gEngine != nullptr && gEngine->IsNetworkClient())
        {
            GameEvent_NetworkFailure event("", false, "Play");
            Singleton<EventManager>::Get()->Send(&event, kNetworkFailureEventId);
        }
        return;
    }
    if (remote == nullptr)
        return;
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &remote->sin_addr, dotted, sizeof(dotted));
    NetLog(0, "GameSpy NAT negotiation completed with:");
    // sin_port is in network byte order: ntohs turns the bytes 0x1F 0x90 into 8080 for the log,
    // while remote itself goes on unconverted.
    NetLog(0, "    Remote Address: %s:%d", dotted, static_cast<int>(ntohs(remote->sin_port)));
    NetLog(0, "    Client Tag: %d", Cookie(userData));
    if (gEngine != nullptr && gEngine->GetNetworkConnectionManager() != nullptr)
        gEngine->GetNetworkConnectionManager()->ConnectToInternetHost(socket, remote, Cookie(userData));
}

} // namespace GAME
