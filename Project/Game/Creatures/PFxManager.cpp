#include "Game/Creatures/PFxManager.h"

#include <algorithm>

namespace GAME {

unsigned PFxManager::AddParticleEffect(const std::string& effect, const std::string& attachPoint)
{
    if (effect.empty())
        return 0;
    effects.push_back({nextId, effect, attachPoint, false, false});
    return nextId++;
}

unsigned PFxManager::AddMeshEffect(const std::string& effect)
{
    if (effect.empty())
        return 0;
    effects.push_back({nextId, effect, std::string(), true, false});
    return nextId++;
}

void PFxManager::OneShotParticleEffect(const std::string& /*effect*/, const std::string& /*attachPoint*/) {}

void PFxManager::SetPlaying(unsigned id, bool playing)
{
    for (Effect& effect : effects)
        if (effect.id == id)
            effect.playing = playing;
}

void PFxManager::Remove(unsigned& id)
{
    std::erase_if(effects, [id](const Effect& effect) { return effect.id == id; });
    id = 0;
}

} // namespace GAME
