#pragma once

#include <netinet/in.h>

#include <cstdint>

namespace GAME {

// The program's NAT-negotiation callbacks, given to the matchmaking kit by
// both sides. The user data is the negotiation's cookie.
void* NatNegotiationUserData(int cookie);

// Logs the negotiation's state.
void NatNegotiationProgress(int state, void* userData);
// A failed negotiation tells a network client (game event 56, empty reason,
// action "Play"); a completed one hands its socket and the peer's address to
// the current connection manager with the cookie as the connect tag.
void NatNegotiationCompleted(int result, int socket, const sockaddr_in* remote, void* userData);

} // namespace GAME
