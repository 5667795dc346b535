#pragma once

#include "Game/Rules/GameUIInterface.h"

namespace GAME {

// The player's heads-up display: the rules' requests to the interface end
// here and go on to the application object. So far it has no windows of its
// own; it keeps whether its exit and options windows are up and whether it
// paused the game.
class PlayerHud : public GameUIInterface
{
public:
    PlayerHud() = default;

    // Each ends in the application object; false without one.
    bool SaveGame(GameDifficulty difficulty) override;
    bool SaveGame() override;
    bool SaveQuest(bool immediately) override;
    bool BackupGame() override;
    void GameWon() override;
    // Queued on the application object, not skippable by the player.
    void PlayVideo(const std::string& fileName) override;
    void ShowPicture(const std::string& textureName, int milliseconds) override;

    bool IsExitWindowShown() const { return exitWindowShown; }
    void SetExitWindowShown(bool shown) { exitWindowShown = shown; }
    bool IsOptionsWindowShown() const { return optionsWindowShown; }
    void SetOptionsWindowShown(bool shown) { optionsWindowShown = shown; }
    bool IsPaused() const { return paused; }
    void SetPaused(bool value) { paused = value; }

private:
    bool exitWindowShown = false;
    bool optionsWindowShown = false;
    bool paused = false;
};

} // namespace GAME
