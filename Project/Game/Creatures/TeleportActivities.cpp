#include "Game/Creatures/TeleportActivities.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Protocol/NetworkRegionLoaderBase.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

TeleportActivityBase::~TeleportActivityBase()
{
    if (gGameEngine != nullptr) {
        gGameEngine->DestroyNetworkLoader(loader);
        if (mouseLocked)
            gGameEngine->UnlockMouse();
    } else {
        delete loader;
    }
}

void TeleportActivityBase::Start(int x, int y, int z, uint32_t player)
{
    started = true;
    playerId = player;
    target = IntVec3(x, y, z);
    World* world = gEngine != nullptr && gEngine->GetWorld() != nullptr ? gEngine->GetWorld() : World::GetCurrent();
    Region* region = world != nullptr ? world->GetRegionContainingPoint(target) : nullptr;
    if (region == nullptr || gGameEngine == nullptr)
        return;
    const IntVec3& offset = region->GetOffsetFromWorld();
    const Vec3 local(static_cast<float>(x - offset.x), static_cast<float>(y - offset.y),
                     static_cast<float>(z - offset.z));
    destination = WorldCoords(region);
    destination.SetOrigin(WorldVec3(region, local));
    if (LocksMouse()) {
        gGameEngine->LockMouse();
        mouseLocked = true;
    }
    Announce(x, y, z, player);
    loader = MakeLoader(destination.GetOrigin(), player);
}

void TeleportActivityBase::Finish()
{
    finished = true;
    if (mouseLocked && gGameEngine != nullptr)
        gGameEngine->UnlockMouse();
    mouseLocked = false;
}

void TeleportActivityBase::Update(int milliseconds)
{
    if (finished)
        return;
    if (!started || destination.GetRegion() == nullptr) {
        Finish();
        return;
    }
    if (loader != nullptr && !loader->IsDone()) {
        loader->Update(milliseconds);
        if (!loader->IsDone())
            return;
    }
    if (auto* character = ObjectManager::Get()->GetObject<Character>(playerId))
        character->TeleportToLocation(destination);
    Finish();
}

void TeleportLocalServerActivity::Announce(int x, int y, int z, uint32_t player)
{
    gGameEngine->StoC_StartTeleportOutbound(player, x, y, z);
}

NetworkRegionLoaderBase* TeleportLocalServerActivity::MakeLoader(const WorldVec3& target, uint32_t player)
{
    return gGameEngine->CreateNetworkLoaderInbound(player, target);
}

void TeleportLocalClientActivity::Announce(int x, int y, int z, uint32_t player)
{
    gGameEngine->CtoS_StartTeleportOutbound(player, x, y, z);
}

NetworkRegionLoaderBase* TeleportLocalClientActivity::MakeLoader(const WorldVec3& target, uint32_t player)
{
    return gGameEngine->CreateNetworkLoader(player, target);
}

void TeleportNonLocalServerActivity::Announce(int x, int y, int z, uint32_t player)
{
    gGameEngine->ServerPropegateTeleport(player, x, y, z);
}

NetworkRegionLoaderBase* TeleportNonLocalServerActivity::MakeLoader(const WorldVec3& target, uint32_t player)
{
    return gGameEngine->CreateNetworkLoaderInbound(player, target);
}

} // namespace GAME
