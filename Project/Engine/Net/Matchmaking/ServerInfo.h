#pragma once

#include <netinet/in.h>

#include <cstdint>

#include "Engine/Framework/GameInfo.h"

namespace GAME {

class SBServer;

// One joinable game in the server browser's list: filled from a server's LAN
// announcement or from the matchmaking service's list.
class ServerInfo
{
public:
    static constexpr int32_t kKindLAN = 1;
    static constexpr int32_t kKindInternet = 2;

    in_addr address{};
    // The server's host port.
    uint16_t port = 0;
    // The browsing mode that made it: kKindLAN or kKindInternet.
    int32_t kind = 0;
    // Milliseconds: LAN, since the query the answer echoed; internet, the kit's ping.
    int32_t ping = 0;
    int32_t language = 0;
    // The kit's record of an internet entry (not owned); null for LAN entries.
    SBServer* sdkServer = nullptr;
    int32_t queryPort = 0;
    // Machine time when a LAN entry was last refreshed.
    int32_t lastSeen = 0;
    GameInfo game;
    // The game has a password.
    bool locked = false;
};

} // namespace GAME
