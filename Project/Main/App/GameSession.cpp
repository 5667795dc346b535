// Game sessions: from the menus handing over a character to the main loop
// tearing the game down again, and quitting.

#include "Engine/Audio/Jukebox.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Framework/Options.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Scene/GraphicsEngine.h"
#include "Engine/World/World.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Main/App/Game.h"
#include "Main/App/UIConsole.h"
#include "Main/App/UICursorSet.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Menus/MenuManager.h"

namespace GAME {

namespace {

SoundManager* GetSounds()
{
    return gEngine != nullptr ? gEngine->GetSoundManager() : nullptr;
}

// The menu state shown after a won game.
constexpr int kGameWonMenuState = 7;

} // namespace

void Game::EnterPlayingMode(bool removeMenus)
{
    // Only a single-player mod game may use the console.
    if (console != nullptr) {
        const GameInfo& info = gEngine->GetGameInfo();
        console->SetEnabled(!info.GetIsMultiPlayer() && !info.GetModName().empty());
    }
    if (IsGameTimePaused()) {
        UnpauseGameTime();
        if (SoundManager* sound = GetSounds())
            sound->UnPause();
    }
    if (removeMenus && menuManager != nullptr)
        gEngine->RemoveWidget(menuManager);
    if (inGameUI != nullptr) {
        gEngine->AddWidget(inGameUI);
        inGameUI->ClearTransparencyFrustum();
    }
    if (gGameEngine == nullptr)
        return;
    Jukebox* jukebox = gGameEngine->GetJukebox();
    jukebox->StartAmbient();
    jukebox->StartMusic();
    gGameEngine->SuperPreRun();
    // Rendering is on whatever switched it off while loading.
    gGameEngine->ForceRenderingEnabled(false);
    gGameEngine->SetRenderingEnabled(true, true);

    const GameEvent_PreRun preRun;
    EventManager::Get()->Send(&preRun, kPreRunEventId);

    if (performanceLogRequested)
        performanceLog.Start(performanceLogFile);
    gGameEngine->GetCamera()->Update();
    // A client's quest state comes from the server.
    if (!gGameEngine->IsServerOrSingle())
        QuestRepository::Get()->RequestClientData();
    gGameEngine->EnableGameEngine();
    gGameEngine->UnlockMouse();
}

void Game::RequestExitToMainMenu(const std::string& messageTag)
{
    SoundManager* sound = GetSounds();
    if (sound != nullptr)
        sound->FastPause();
    if (console != nullptr)
        console->SetEnabled(false);
    StopSound();
    if (sound != nullptr)
        sound->DisableDistanceCheck();
    Jukebox::Get()->Clean();
    if (gEngine != nullptr)
        gEngine->GetOptions()->Save(gEngine->GetNormalSettingsPath());

    // The first reason given is the one the player is shown.
    exitToMenuRequested = true;
    if (exitMessageTag.empty() && !messageTag.empty())
        exitMessageTag = messageTag;

    SetTimeScale(1.0f);
    if (inGameUI != nullptr)
        inGameUI->SetShowHud(true);
    if (gGameEngine != nullptr)
        gGameEngine->SetShowDynamicObstacles(false);
    if (cursorSet != nullptr)
        cursorSet->Show(true);

    if (gEngine == nullptr)
        return;
    gEngine->CharacterDataLogEnable(false);
    gEngine->CharacterCommandLogEnable(false);
    gEngine->NetworkFrustumStats(false);
    if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine())
        graphics->EnableStats(false);
    if (sound != nullptr)
        sound->EnableStats(false);
    if (PhysicsEngine* physics = gEngine->GetPhysicsEngine()) {
        physics->EnableDebugging(false);
        physics->EnableStats(false);
    }
    QuestRepository::Get()->EnableDebugging(false);
}

void Game::EndSession(const std::string& messageTag)
{
    if (console != nullptr)
        console->SetEnabled(false);
    if (menuManager == nullptr) {
        // The menus are gone: the program is quitting.
        quitRequested = true;
        gEngine->CleanseDatabase();
        return;
    }

    if (inGameUI != nullptr) {
        inGameUI->SetDefaultCursor();
        inGameUI->ClearTransparencyFrustum();
    }
    gEngine->ShutdownNetwork();
    // The quest state being written goes into the backup whole.
    QuestRepository::Get()->WaitDone();
    if (gGameEngine != nullptr)
        if (GameUIInterface* ui = gGameEngine->GetUI())
            ui->BackupGame();

    QuestRepository::Get()->Reset();

    if (inGameUI != nullptr) {
        gEngine->RemoveWidget(inGameUI);
        delete inGameUI;
        inGameUI = nullptr;
    }
    if (gGameEngine != nullptr) {
        gGameEngine->SetUI(nullptr);
        gGameEngine->ExitPlayingMode();
    }
    gEngine->ShutdownNetwork();
    if (gGameEngine != nullptr)
        gGameEngine->UnloadWorld();

    gEngine->AddWidget(menuManager);
    StopSound();
    if (SoundManager* sound = GetSounds())
        sound->SetEarsPosition(WorldVec3());

    menuManager->GoToMainMenu();
    if (gGameEngine != nullptr && gGameEngine->GetPlayerCompletedLevel())
        menuManager->SetMenuState(kGameWonMenuState);
    if (!messageTag.empty())
        menuManager->GetMenuWindow().QueueMessage(messageTag);
    gEngine->CleanseDatabase();
}

void Game::Quit()
{
    if (menuManager != nullptr) {
        gEngine->RemoveWidget(menuManager);
        delete menuManager;
        menuManager = nullptr;
    }
    quitRequested = true;
}

void Game::StopSound()
{
    if (gGameEngine != nullptr) {
        Jukebox* jukebox = gGameEngine->GetJukebox();
        jukebox->EndEventMusic(100);
        jukebox->StopAmbient(0);
        jukebox->StopMusic();
    }
    if (SoundManager* sound = GetSounds())
        sound->StopAll();
}

void Game::SetInGameUI(InGameUI* ui)
{
    if (inGameUI != nullptr && inGameUI != ui) {
        // A playing interface is one of the engine's widgets: it leaves them
        // before it goes.
        if (gEngine != nullptr)
            gEngine->RemoveWidget(inGameUI);
        delete inGameUI;
    }
    inGameUI = ui;
    if (gGameEngine != nullptr)
        gGameEngine->SetUI(ui != nullptr ? ui->GetPlayerHud() : nullptr);
}

void Game::RestoreStartSpawnPoint()
{
    if (World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr)
        world->SetPlayerSpawnPoint(spawnCoords);
}

void Game::RemoveMenuWidget()
{
    if (menuManager != nullptr && gEngine != nullptr)
        gEngine->RemoveWidget(menuManager);
}

} // namespace GAME
