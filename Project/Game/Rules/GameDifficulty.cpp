/*
 * Turns a difficulty value into a string literal, so callers never free the result or get null.
 */
#include "Game/Rules/GameDifficulty.h"

namespace GAME {

const char* GetGameDifficultyAsString(GameDifficulty difficulty)
{
    switch (difficulty) {
    case GameDifficultyNormal:
        return "Normal";
    case GameDifficultyEpic:
        return "Epic";
    case GameDifficultyLegendary:
        return "Legendary";
    }
    return "Invalid";
}

} // namespace GAME
