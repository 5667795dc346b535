// Game sessions: from the menus handing over a character to the main loop
// tearing the game down again, and quitting.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Audio/Jukebox.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/Utility.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Framework/Options.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Diagnostics/Tracker.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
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

// The archive a file comes from is named by the file's first folder ("Levels/World/World01.map"
// is in "Resources/Levels.arc"); that archive's path when it is in none of the installation's
// resource folders, else empty.
std::string MissingArchiveOf(const std::string& file)
{
    namespace fs = std::filesystem;
    if (gEngine == nullptr || !gEngine->GetOptions()->GetBool(Options::useArchives))
        return std::string();
    const size_t slash = file.find_first_of("/\\");
    if (slash == std::string::npos || slash == 0)
        return std::string();
    const std::string name = file.substr(0, slash) + ".arc";
    std::string data;
    gEngine->GetBaseDataPathFromOptions(data, true);
    std::vector<std::string> folders = {data + "Resources/"};
    std::string install;
    if (Engine::GetInstallPath(install))
        folders.push_back(install + "Resources/");
    std::error_code error;
    for (const std::string& folder : folders)
        for (fs::directory_iterator entry(ToSystemPath(folder), error), end; !error && entry != end;
             entry.increment(error))
            if (EqualsNoCaseAscii(entry->path().filename().string(), name))
                return std::string();
    return folders.front() + name;
}

} // namespace

void Game::DestroySessionPlayer()
{
    if (player == nullptr)
        return;
    if (World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr)
        if (player->IsInWorld())
            world->RemoveEntity(player);
    if (gGameEngine != nullptr && gGameEngine->GetMainPlayer() == player)
        gGameEngine->SetPlayer(nullptr);
    ObjectManager::Get()->DestroyObjectEx(player, __FILE__, __LINE__);
    player = nullptr;
}

bool Game::StartGame(const SaveEntry& request, bool loadWorld)
{
    startFailure = "The game could not be started.";
    if (gEngine == nullptr || gGameEngine == nullptr || gEngine->GetWorld() == nullptr)
        return false;
    World* world = gEngine->GetWorld();
    const bool campaign = request.modName.empty();

    // Nothing of an earlier session stays. Its player goes first: unloading
    // the world destroys every entity in it, the player with them.
    if (player != nullptr) {
        if (inGameUI != nullptr) {
            player->SetGameInterface(nullptr);
            SetInGameUI(nullptr);
        }
        DestroySessionPlayer();
    }
    gGameEngine->UnloadWorld();
    if (!campaign && !gEngine->InitializeMod(request.modName, GetMyGamesFolder())) {
        startFailure = "The mod \"" + request.modName + "\" cannot be used.";
        return false;
    }

    // 4, 5: where the character is.
    const std::string mapFile =
        GetMapFilePath(request.characterName, request.mapPath, request.modName, request.difficulty);
    if (mapFile.empty()) {
        startFailure = "A world-state file (\"map.dat\") of the saved character in \"" + request.characterFolder
                       + "\" is damaged: it names no world.";
        return false;
    }
    IOStreamRead stream(mapFile.c_str(), IOStream::IOStreamTypeDiskPath, 0);
    if (!stream.IsValid()) {
        startFailure = "The world-state file \"" + mapFile + "\" cannot be read.";
        return false;
    }
    int mapVersion = 2;
    std::string mapPath;
    std::string fileModName;
    bool streamSpawnCoords = false;
    stream.StreamPropertyEx("mapVersion", mapVersion);
    stream.StreamPropertyEx("mapPath", mapPath);
    if (mapVersion > 1)
        stream.StreamPropertyEx("modName", fileModName);
    stream.StreamPropertyEx("streamSpawnCoords", streamSpawnCoords);

    // 6.
    if (loadWorld) {
        if (!world->Load(mapPath.c_str(), true, !campaign)) {
            gEngine->Log(LogPriorityError, "Couldn't load world \"%s\"\n", mapPath.c_str());
            startFailure = mapPath.empty()
                               ? "The world-state file \"" + mapFile + "\" is damaged: it names no world."
                               : "The world \"" + mapPath + "\" (named by \"" + mapFile
                                     + "\") is missing from the installation's levels or damaged.";
            // Most often the world was in an archive that could not be read:
            // that archive is the file to mend.
            const std::string missingArchive = mapPath.empty() ? std::string() : MissingArchiveOf(mapPath);
            if (!missingArchive.empty())
                startFailure = "The world \"" + mapPath + "\" cannot be loaded: the archive \"" + missingArchive
                               + "\" that holds it is missing.";
            if (!mapPath.empty() && !unreadableArchives.empty()) {
                std::string names;
                for (const std::string& archive : unreadableArchives)
                    names += (names.empty() ? "\"" : ", \"") + archive + "\"";
                startFailure = "The world \"" + mapPath + "\" cannot be loaded: "
                               + (unreadableArchives.size() > 1 ? "the archives " : "the archive ") + names
                               + " cannot be read (damaged or cut short).";
            }
            return false;
        }
        if (SoundManager* sound = GetSounds())
            sound->EnableDistanceCheck();
    }

    // 7. The quest files lie with the world-state file's own mod.
    const std::string questFolder = GetQuestFolder(
        request.difficulty, mapPath, GetCharacterFolder(request.characterName, fileModName.empty()));
    // The loader names a damaged block itself.
    startFailure.clear();
    player = LoadPlayerFile(GetCharacterFolder(request.characterName, campaign) + "Player.chr", true,
                            questFolder.empty() ? std::string() : questFolder + "QuestToken.zev", questFolder,
                            "Quest.zev", campaign);
    gGameEngine->SetPlayer(player);
    if (player == nullptr) {
        if (startFailure.empty())
            startFailure = "The saved character \"" + GetCharacterFolder(request.characterName, campaign)
                           + "Player.chr\" or its quest files cannot be read.";
        return false;
    }

    // 8.
    SetInGameUI(new InGameUI(cursorSet));
    player->SetGameInterface(inGameUI);

    // 9 to 11.
    spawnCoords = world->GetPlayerSpawnPoint(0);
    WorldCoords saved;
    if (streamSpawnCoords) {
        stream.StreamPropertyEx("spawnCoords", saved);
        player->SetSpawnPoint(saved);
        world->SetPlayerSpawnPoint(player->GetSpawnPoint());
    }
    if (saved.GetRegion() == nullptr) {
        WorldCoords start = world->GetPlayerSpawnPoint(0);
        // The final portal belongs to the campaign: the request decides, not
        // what the character file says.
        if (campaign && HasPendingToken(player, kAfterPortalToken)) {
            const IntVec3 point(kAfterPortalPoint[0], kAfterPortalPoint[1], kAfterPortalPoint[2]);
            if (Region* region = world->GetRegionContainingPoint(point)) {
                const IntVec3& offset = region->GetOffsetFromWorld();
                start = WorldCoords::Translation(WorldVec3(
                    region, Vec3(static_cast<float>(point.x - offset.x), static_cast<float>(point.y - offset.y),
                                 static_cast<float>(point.z - offset.z))));
            }
        }
        player->SetSpawnPoint(start);
    }
    stream.Shutdown();
    if (world->GetPlayerSpawnPoint(0).GetRegion() == nullptr) {
        gEngine->Log(LogPriorityError, "World contains no spawn points");
        startFailure = "The world \"" + mapPath + "\" has no spawn point.";
        return false;
    }

    // 12. Into the world at its spawn point, on the floor.
    if (PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient())
        players->SetMainPlayer(player->GetObjectId());
    WorldCoords placement = player->GetSpawnPoint();
    if (Region* region = placement.GetRegion()) {
        world->GuaranteedGetRegionLevel(region->GetIndex());
        WorldVec3 floor = placement.GetOrigin();
        floor.TranslateToFloor(Vec3(0.0f, 0.0f, 0.0f));
        placement.SetOrigin(floor);
    }
    world->AddEntity(player, placement, false);
    player->TrackerDumpSessionStats(kHeadingPlayerSessionStart);
    gEngine->GetGameInfo().SetLevelName(mapPath);

    // 13. A new campaign hero sees the story's start.
    if (!player->GetHasBeenInGame()) {
        player->SetHasBeenInGame(true);
        if (!gEngine->IsNetworkEnabled() && campaign)
            QueueVideo("KVGameIntro.bik", true);
    }
    startFailure.clear();
    return true;
}

bool Game::HasPendingToken(const Player* who, const std::string& tokenName)
{
    if (who == nullptr)
        return false;
    const std::vector<std::string> pending = who->GetPendingTriggerTokensAsString();
    return std::find(pending.begin(), pending.end(), tokenName) != pending.end();
}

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
    gGameEngine->ForceRenderingEnabled();

    const GameEvent_PreRun preRun;
    EventManager::Get()->Send(&preRun, kPreRunEventId);

    // A performance run must not end in the hero's death.
    if (performanceLogRequested && performanceLog.Start(performanceLogFile) && player != nullptr)
        player->SetGod(true);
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
        // The item on the cursor goes back to the hero before the last save.
        inGameUI->GetCursorItem()->ReturnHeldItem();
        inGameUI->SetDefaultCursor();
        inGameUI->ClearTransparencyFrustum();
    }
    gEngine->ShutdownNetwork();
    // The quest state being written goes into the backup whole.
    QuestRepository::Get()->WaitDone();
    if (gGameEngine != nullptr) {
        // The next start reads the main save, never the backup: the session's
        // last state goes there first, or what happened since the last save
        // (a lost connection, a won game, an item put back from the cursor)
        // would be lost.
        gGameEngine->SaveGame();
        gGameEngine->SaveQuest(true);
        gGameEngine->BackupGame();
    }

    if (player != nullptr) {
        player->TrackerDumpSessionStats(kHeadingPlayerSessionEnd);
        player->SetGameInterface(nullptr);
        DestroySessionPlayer();
    }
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

    // A game left from its paused exit menu must not leave the menus' clocks (their blends,
    // the credits' scroll) stopped.
    if (IsGameTimePaused())
        UnpauseGameTime();
    gEngine->AddWidget(menuManager);
    StopSound();
    if (SoundManager* sound = GetSounds())
        sound->SetEarsPosition(WorldVec3());

    menuManager->ReturnToMainMenu();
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
    if (player != nullptr)
        player->SetSpawnPoint(spawnCoords);
}

void Game::RemoveMenuWidget()
{
    if (menuManager != nullptr && gEngine != nullptr)
        gEngine->RemoveWidget(menuManager);
}

} // namespace GAME
