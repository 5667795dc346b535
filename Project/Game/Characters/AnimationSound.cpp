#include "Game/Characters/AnimationSound.h"

namespace GAME {

void AnimationSound::AddSound(const std::string& eventName, const std::string& record, float chance)
{
    if (record.empty() || chance <= 0.0f)
        return;
    sounds.push_back({eventName, record, chance});
}

} // namespace GAME
