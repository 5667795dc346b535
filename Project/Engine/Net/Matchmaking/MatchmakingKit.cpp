#include "Engine/Net/Matchmaking/MatchmakingKit.h"

#include "Engine/Net/Matchmaking/UnavailableMatchmakingKit.h"

namespace GAME {

namespace {

MatchmakingKit* gInstalledKit = nullptr;

} // namespace

MatchmakingKit::~MatchmakingKit()
{
    if (gInstalledKit == this)
        gInstalledKit = nullptr;
}

MatchmakingKit& MatchmakingKit::Current()
{
    // Never destroyed: connection managers that static owners end at exit
    // still call it.
    static UnavailableMatchmakingKit* const unavailable = new UnavailableMatchmakingKit();
    return gInstalledKit != nullptr ? *gInstalledKit : *unavailable;
}

void MatchmakingKit::Install(MatchmakingKit* kit)
{
    gInstalledKit = kit;
}

} // namespace GAME
