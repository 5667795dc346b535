#pragma once

namespace GAME {

enum GameDifficulty : int
{
    GameDifficultyNormal = 0,
    GameDifficultyEpic = 1,
    GameDifficultyLegendary = 2,
};

// "Normal", "Epic", "Legendary"; "Invalid" for any other value. Saves keep
// per-difficulty folders of these names.
const char* GetGameDifficultyAsString(GameDifficulty difficulty);

} // namespace GAME
