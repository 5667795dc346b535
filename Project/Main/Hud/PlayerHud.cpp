/*
 * Hands the rules' interface requests on to gGame after checking that it exists. Without an
 * application object the saves and the backup report false and the other requests to it are
 * dropped. The skill reallocation request goes to the game engine's dialog manager instead.
 */
#include "Main/Hud/PlayerHud.h"

#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"

namespace GAME {

bool PlayerHud::DisplaySkillReallocationWindow(uint32_t /*npcId*/)
{
    if (gGameEngine != nullptr)
        gGameEngine->GetDialogManager().AddDialog(0, false, 13, std::string("tagReclaimNoPoints"), false, 0u, false);
    // False whether or not a dialog was added, so the result says nothing about it.
    return false;
}

bool PlayerHud::SaveGame(GameDifficulty difficulty)
{
    return gGame != nullptr && gGame->SaveGameForDifficulty(difficulty);
}

bool PlayerHud::SaveGame()
{
    return gGame != nullptr && gGame->SaveGame();
}

bool PlayerHud::SaveQuest(bool immediately)
{
    return gGame != nullptr && gGame->SaveQuest(immediately);
}

bool PlayerHud::BackupGame()
{
    return gGame != nullptr && gGame->BackupGame();
}

void PlayerHud::GameWon()
{
    if (gGame != nullptr)
        gGame->RestoreStartSpawnPoint();
}

void PlayerHud::PlayVideo(const std::string& fileName, bool skippable)
{
    if (gGame != nullptr)
        gGame->QueueVideo(fileName, skippable);
}

void PlayerHud::ShowPicture(const std::string& textureName, int milliseconds)
{
    if (gGame != nullptr)
        gGame->ShowSplash(textureName, milliseconds);
}

} // namespace GAME
