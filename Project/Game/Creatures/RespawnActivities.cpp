#include "Game/Creatures/RespawnActivities.h"

#include <algorithm>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Game/Protocol/NetworkRegionLoaderBase.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

RespawnActivityBase::~RespawnActivityBase()
{
    if (gGameEngine != nullptr)
        gGameEngine->DestroyNetworkLoader(loader);
    else
        delete loader;
}

void RespawnActivityBase::Start(const WorldVec3& target, uint32_t player)
{
    started = true;
    if (gGameEngine != nullptr && loader == nullptr)
        loader = MakeLoader(target, player);
}

void RespawnActivityBase::Update(int milliseconds)
{
    if (finished)
        return;
    if (!started || loader == nullptr) {
        finished = true;
        return;
    }
    if (!loader->IsDone()) {
        loader->Update(milliseconds);
        return;
    }
    fadeLeft -= std::max(milliseconds, 0);
    if (fadeLeft <= 0 || !CoversScreen())
        finished = true;
}

float RespawnActivityBase::GetCover() const
{
    if (!CoversScreen() || finished)
        return 0.0f;
    return std::clamp(static_cast<float>(fadeLeft) / static_cast<float>(kFadeMilliseconds), 0.0f, 1.0f);
}

void RespawnActivityBase::Render(GraphicsCanvas& canvas)
{
    const float cover = GetCover();
    if (cover <= 0.0f)
        return;
    const Rect screen(0.0f, 0.0f, static_cast<float>(canvas.GetWidth()), static_cast<float>(canvas.GetHeight()));
    canvas.RenderRect(screen, Color(0.0f, 0.0f, 0.0f, cover));
}

NetworkRegionLoaderBase* RespawnLocalServerActivity::MakeLoader(const WorldVec3& target, uint32_t player)
{
    return gGameEngine->CreateNetworkLoaderInbound(player, target);
}

NetworkRegionLoaderBase* RespawnLocalClientActivity::MakeLoader(const WorldVec3& target, uint32_t player)
{
    return gGameEngine->CreateNetworkLoader(player, target);
}

NetworkRegionLoaderBase* RespawnNonLocalServerActivity::MakeLoader(const WorldVec3& target, uint32_t player)
{
    return gGameEngine->CreateNetworkLoaderInbound(player, target);
}

} // namespace GAME
