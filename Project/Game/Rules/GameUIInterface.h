#pragma once

#include <string>

#include "Game/Rules/GameDifficulty.h"

namespace GAME {

// How the game rules reach the program's in-game interface: the requests
// that end in the program (saving, videos, pictures, the end of the game).
// The program installs its implementation with GameEngine::SetUI.
class GameUIInterface
{
public:
    virtual ~GameUIInterface() = default;

    // The character saved for that difficulty (the won-game rule).
    virtual bool SaveGame(GameDifficulty difficulty) = 0;
    virtual bool SaveGame() = 0;
    // The quest state; at once, or handed to the quests' save thread.
    virtual bool SaveQuest(bool immediately) = 0;
    virtual bool BackupGame() = 0;
    // The campaign was won: the player starts the next game at the start.
    virtual void GameWon() = 0;
    virtual void PlayVideo(const std::string& fileName) = 0;
    virtual void ShowPicture(const std::string& textureName, int milliseconds) = 0;
};

} // namespace GAME
