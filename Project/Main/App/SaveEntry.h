#pragma once

#include <string>

#include "Engine/Core/UniqueId.h"
#include "Game/Rules/GameDifficulty.h"

namespace GAME {

// One saved game the menus offer: a character in one world at one
// difficulty. Also what the menus hand to Game::StartGame.
struct SaveEntry
{
    std::string characterName;  // UTF-8
    std::string mapPath;        // the world's map file
    std::string characterFolder;
    std::string modName;        // empty for the campaign
    GameDifficulty difficulty = GameDifficultyNormal;
    // True when the character's class is not "Sorceress", so it is made
    // from the male record.
    bool usesMaleRecord = false;
    UniqueId uniqueId;
};

} // namespace GAME
