#include "Main/Hud/PlayerHud.h"

#include "Main/App/Game.h"

namespace GAME {

void PlayerHud::PlayVideo(const std::string& fileName)
{
    if (gGame != nullptr)
        gGame->QueueVideo(fileName, false);
}

void PlayerHud::ShowPicture(const std::string& textureName, int milliseconds)
{
    if (gGame != nullptr)
        gGame->ShowSplash(textureName, milliseconds);
}

} // namespace GAME
