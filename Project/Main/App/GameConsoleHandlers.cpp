#include <cctype>
#include <cstdlib>
#include <string>

#include "Engine/Core/TimeSystem.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/App/UICursorSet.h"
#include "Main/Hud/InGameUI.h"

namespace GAME {

std::string Game::NormalizeRecordPath(const std::string& record)
{
    std::string normalized = record;
    for (char& c : normalized)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return normalized;
}

void Game::SetPlayerGod(bool) {}
void Game::SetPlayerOmnipotent(bool) {}
void Game::SetPlayerInvisible(bool) {}
void Game::SetPlayerAlwaysWarp(bool) {}

void Game::ShowHud(bool show)
{
    if (inGameUI != nullptr)
        inGameUI->SetShowHud(show);
}

void Game::TeleportPlayer(int x, int y, int z)
{
    if (gGameEngine != nullptr)
        gGameEngine->InitiatePlayerTeleport(x, y, z);
}

void Game::SetGameSpeed(const std::string& scale)
{
    SetTimeScale(static_cast<float>(std::atof(scale.c_str())));
}

void Game::KillPlayer() {}
void Game::SpawnObject(const std::string&) {}
void Game::GiveObject(const std::string&) {}
void Game::ShowDynamicObstacles(bool show)
{
    if (gGameEngine != nullptr)
        gGameEngine->SetShowDynamicObstacles(show);
}
void Game::IncrementPlayerSkillPoints() {}
void Game::IncrementPlayerSkill(const std::string&) {}
void Game::IncrementPlayerAttributePoints() {}
void Game::IncrementPlayerLevel() {}
void Game::SetIgnoreEquipmentRequirements(bool) {}

void Game::ShowMouseCursor(bool show)
{
    if (cursorSet != nullptr)
        cursorSet->Show(show);
}

void Game::GiveTakeGold(int) {}
void Game::ShowAngerLevels(int) {}
void Game::ShowQuestStateDebug() {}
void Game::ClearPlayerTokens() {}
void Game::ShowPlayerTokens() {}
void Game::GrantPlayerToken(const std::string&) {}

} // namespace GAME
