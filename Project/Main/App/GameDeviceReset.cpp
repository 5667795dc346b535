#include "Engine/World/WorldFrustum.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/App/RegionLoadingActivity.h"

namespace GAME {

void Game::PostDeviceReset()
{
    // The rules' local player is the one whose surroundings lost their
    // device objects; in the menus there is none.
    Player* local = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    if (local == nullptr || gGameEngine->IsGameWaiting() || exitToMenuRequested)
        return;
    WorldFrustum frustum;
    gGameEngine->GetFrustumForPlayer(frustum, local->GetCoords().GetOrigin());
    if (regionLoadingActivity == nullptr) {
        regionLoadingActivity = new RegionLoadingActivity(this);
        ActivityManager::Get().InstallActivity(regionLoadingActivity);
    }
    regionLoadingActivity->Start(frustum);
}

} // namespace GAME
