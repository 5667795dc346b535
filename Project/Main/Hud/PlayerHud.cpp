#include "Main/Hud/PlayerHud.h"

#include "Main/App/Game.h"

namespace GAME {

bool PlayerHud::SaveGame(GameDifficulty /*difficulty*/)
{
    return false;
}

bool PlayerHud::SaveGame()
{
    return false;
}

bool PlayerHud::SaveQuest(bool /*immediately*/)
{
    return false;
}

bool PlayerHud::BackupGame()
{
    return false;
}

void PlayerHud::GameWon()
{
    if (gGame != nullptr)
        gGame->RestoreStartSpawnPoint();
}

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
