#pragma once

#include <string>

namespace GAME {

// How the game rules reach the program's in-game interface: the requests
// that end in the program (saving, videos, pictures). The program installs
// its implementation with GameEngine::SetUI.
class GameUIInterface
{
public:
    virtual ~GameUIInterface() = default;

    virtual void SaveGame() = 0;
    virtual void SaveQuests() = 0;
    virtual void BackupGame() = 0;
    virtual void PlayVideo(const std::string& fileName) = 0;
    virtual void ShowPicture(const std::string& textureName, int milliseconds) = 0;
};

} // namespace GAME
