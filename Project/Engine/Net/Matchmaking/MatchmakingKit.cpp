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
    static UnavailableMatchmakingKit unavailable;
    return gInstalledKit != nullptr ? *gInstalledKit : unavailable;
}

void MatchmakingKit::Install(MatchmakingKit* kit)
{
    gInstalledKit = kit;
}

} // namespace GAME
