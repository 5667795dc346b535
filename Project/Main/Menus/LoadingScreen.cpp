/*
 * Takes the player from the menus into a running game through a state machine that moves on by one
 * step per Update. Offline play and hosting go from the role choice straight to starting the game
 * and waiting for its regions; a joining client first waits for its connection and, after its
 * regions, for the server's world. The paths meet at kEnterPlay, followed by a short countdown and
 * the fade back in. Failures end in kBackToPlayMenu or kIllegal, which report to the menu manager,
 * while a network failure event calls Abort, which freezes the machine where it stands.
 */
#include "Main/Menus/LoadingScreen.h"

#include <algorithm>
#include <string>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Audio/SoundPak.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Connections/NetworkControllerBase.h"
#include "Engine/Net/Connections/NetworkFailureEvent.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Scene/PieOmatic.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Streaming/RegionLoader.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Menus/MenuManager.h"

namespace GAME {

LoadingScreen::LoadingScreen(MenuWindow* root, MenuManager* owner, GameInfo* info)
    : MenuDialogWindow(root, owner), gameInfo(info)
{
    if (root != nullptr)
        root->AddChild(this);
    clickSound = ObjectManager::Get()->CreateObjectFromFile<SoundPak>(kClickSoundRecord);
    // The handler is a member of this screen, so the destructor has to take it off the event
    // manager again before the screen is gone.
    EventManager::Get()->Register(kNetworkFailureEventId, &abortHandler);
    pie = std::make_unique<PieOmatic>("InGameUI/UI_LoadingArt_01.tex", "InGameUI/UI_LoadingArt_Grey01.tex");
    if (gGame != nullptr && gGame->GetNetworkController() != nullptr)
        gGame->GetNetworkController()->ResetJoinState();
    // The fade to black is timed from construction, not from the first Update; fadeStart is set
    // again only for the fade back in.
    fadeStart = GetMachineTime();
}

LoadingScreen::~LoadingScreen()
{
    if (clickSound != nullptr)
        ObjectManager::Get()->DestroyObjectEx(clickSound, __FILE__, __LINE__);
    // The region loader is a plain owning pointer: StartGame creates it and it is deleted there or
    // here.
    delete regionLoader;
    pie.reset();
    EventManager::Get()->UnRegister(kNetworkFailureEventId, &abortHandler);
}

// Gives rendering back and ends the engine's loading mode, as the states that would have done so
// no longer run. Update then only moves the window and the pie, and the state keeps its last
// value.
void LoadingScreen::Abort()
{
    if (gGameEngine != nullptr)
        gGameEngine->SetRenderingEnabled(true, RenderingDisableLoadingScreen);
    aborted = true;
    if (gGameEngine != nullptr)
        gGameEngine->SetGameLoading(false);
}

void LoadingScreen::Update()
{
    MenuWindow::Update();
    const int now = GetMachineTime();
    // The first call passes 0, because the difference from an unset previous time would be the
    // whole machine time.
    pie->Update(previousPieTime == 0 ? 0 : now - previousPieTime);
    previousPieTime = now;
    if (aborted)
        return;
    // Loading work comes before RunState, so the waiting states ask GetIsDone after this frame's
    // share of it.
    if (regionLoader != nullptr)
        regionLoader->Update(10000);
    RunState();
    if (state == kFadeOut || state == kFadeIn) {
        if (state == kFadeOut)
            pie->FadeIn();
        else
            pie->FadeOut();
        // Both fades share this test: with a fade time of 1500, the state changes on the first
        // frame more than 1500 after fadeStart.
        if (GetMachineTime() - fadeStart > fadeTime)
            state = state == kFadeOut ? kSelectRole : kDone;
    }
}

void LoadingScreen::RunState()
{
    // Fetched on every run rather than kept, since taking the server role can put another
    // connection manager in place.
    ConnectionManager* connection = gEngine != nullptr ? gEngine->GetNetworkConnectionManager() : nullptr;
    NetworkControllerBase* controller = gGame != nullptr ? gGame->GetNetworkController() : nullptr;
    switch (state) {
    case kStart:
        if (clickSound != nullptr)
            clickSound->Play2D(false);
        state = kFadeOut;
        break;
    case kFadeOut:
    case kFadeIn:
        break;
    case kSelectRole:
        if (gGameEngine != nullptr) {
            // From here the engine does not render the world and counts as loading. Every way out
            // has to undo both calls: kEnterPlay, Abort and ReportStartFailure do.
            gGameEngine->SetRenderingEnabled(false, RenderingDisableLoadingScreen);
            gGameEngine->SetGameLoading(true);
        }
        SelectNetworkRole();
        break;
    case kStartGame:
        startFailed = !StartGame();
        state = startFailed ? kBackToPlayMenu : kWaitForRegions;
        break;
    case kWaitForRegions:
        // StartGame makes the loader as its last step, so without one there is nothing to wait for
        // and the failure path is taken.
        if (regionLoader == nullptr) {
            state = kIllegal;
        } else if (regionLoader->GetIsDone()) {
            if (connection != nullptr)
                connection->GlobalEnableNetwork();
            state = kEnterPlay;
        }
        break;
    case kEnterPlay:
        if (gGameEngine != nullptr) {
            gGameEngine->SetRenderingEnabled(true, RenderingDisableLoadingScreen);
            gGameEngine->SetGameLoading(false);
        }
        if (gGame != nullptr) {
            gGame->EnterPlayingMode(false);
            MenuManager* owner = GetManager();
            // A hero counts as new whether FindSavedGame made it here or the manager's quick play
            // did.
            const bool newHero = createdHero || (owner != nullptr && owner->HasQuickPlayCreatedHero());
            if (Player* hero = gGame->GetPlayer(); newHero && hero != nullptr)
                MenuManager::PutFirstFoeSpellOnTheRightButton(*hero);
        }
        if (connection != nullptr)
            connection->GlobalEnableNetwork();
        // With 5 frames, the next five updates count 4, 3, 2, 1, 0 and the fifth starts the fade
        // in, so play has run for a few frames behind the black overlay.
        countdown = kCountdownFrames;
        state = kCountdown;
        break;
    case kConnect:
        if (connection != nullptr) {
            // The connection is updated from here while the screen waits. This state has no time
            // limit of its own: it lasts until the client is connected or Abort is called.
            connection->Update(gEngine->GetUpdateTime());
            if (connection->IsConnectedToServer())
                state = kClientStartGame;
        }
        break;
    case kClientStartGame:
        // A failed start is not handled at once: it leaves no region loader, so the next state
        // turns to kIllegal, and startFailed makes the report there carry the reason.
        startFailed = !StartGame();
        state = kClientWaitForRegions;
        break;
    case kClientWaitForRegions:
        if (regionLoader == nullptr) {
            state = kIllegal;
        } else if (regionLoader->GetIsDone()) {
            if (gGameEngine != nullptr && gGameEngine->GetCamera() != nullptr)
                gGameEngine->GetCamera()->Update();
            // The server spawns this player from its information, then sends the world.
            if (controller != nullptr) {
                controller->SendJoinInfo(15);
                controller->SendClientReady();
            }
            state = kWaitForWorld;
        }
        break;
    case kWaitForWorld:
        // Without a network controller there is no join to wait for.
        if (controller == nullptr || controller->IsJoinComplete())
            state = kEnterPlay;
        break;
    case kDone:
        if (MenuManager* owner = GetManager())
            owner->NoteGameEntered();
        if (gGame != nullptr)
            gGame->RemoveMenuWidget();
        break;
    case kCountdown:
        if (--countdown <= 0) {
            fadeStart = GetMachineTime();
            state = kFadeIn;
        }
        break;
    case kBackToPlayMenu:
        ReportStartFailure(MenuManager::kCampaignPlayMenuState);
        break;
    default:
        if (gEngine != nullptr)
            gEngine->Log(LogPriority(1), "Illegal state in Loading screen.");
        ReportStartFailure(MenuManager::kMainMenuState);
        break;
    }
}

void LoadingScreen::ReportStartFailure(int menuState)
{
    if (gGameEngine != nullptr) {
        gGameEngine->SetRenderingEnabled(true, RenderingDisableLoadingScreen);
        gGameEngine->SetGameLoading(false);
    }
    MenuManager* owner = GetManager();
    if (owner == nullptr)
        return;
    std::string reason;
    // The most specific reason wins: the missing saved game, then the game's own, then a general
    // sentence. When the start itself did not fail, the manager gets an empty reason.
    if (startFailed) {
        reason = !saveFailure.empty() ? saveFailure : gGame != nullptr ? gGame->GetStartFailure() : std::string();
        if (reason.empty())
            reason = "The game could not be started.";
    }
    owner->NoteStartFailed(reason);
    owner->SetMenuState(menuState);
}

void LoadingScreen::SelectNetworkRole()
{
    // Failure is assumed first, so each early return or break below that sets no other state ends
    // in kIllegal.
    state = kIllegal;
    MenuManager* owner = GetManager();
    if (owner == nullptr || gGame == nullptr || gEngine == nullptr)
        return;
    ConnectionManager* connection = gEngine->GetNetworkConnectionManager();
    switch (owner->GetPlayMenuChoices().networkRole) {
    case 0:
        gGame->SetAsNetworkStub();
        state = kStartGame;
        break;
    case 1:
        if (!gEngine->IsNetworkClient())
            gGame->SetAsNetworkClient();
        // A manager that is already initialized is left as it is, so its set-up is not repeated.
        if (connection != nullptr && !connection->IsInitialized()) {
            connection->Initialize();
            connection->InitializeForInternet();
            connection->InitializeForLAN();
        }
        state = kConnect;
        break;
    case 2:
        gEngine->ShutdownNetwork();
        gGame->SetAsNetworkServer();
        // The server's own manager, not the one active before the switch.
        connection = gEngine->GetNetworkConnectionManager();
        if (connection == nullptr)
            break;
        if (gameInfo != nullptr)
            connection->SetMaxHosts(gameInfo->GetMaxPlayers());
        if (!connection->IsInitialized())
            connection->Initialize();
        // Any value other than 0 or 1 leaves the state at kIllegal.
        if (owner->GetPlayMenuChoices().internet == 1) {
            connection->InitializeForInternet();
            state = kStartGame;
        } else if (owner->GetPlayMenuChoices().internet == 0) {
            connection->InitializeForLAN();
            state = kStartGame;
        }
        break;
    default:
        break;
    }
    // This leaves offline play and hosting. A joining client looks for its saved game in
    // StartGame, once it is connected.
    if (state != kConnect && state != kIllegal)
        FindSavedGame(savedGame, true);
}

// Looks for the first saved game whose name, map, mod and difficulty all match. If there is none
// and create is set, it makes the character and searches a fresh list once more with create off,
// so it calls itself at most once. On failure, out is unchanged and saveFailure holds a reason.
bool LoadingScreen::FindSavedGame(SaveEntry& out, bool create)
{
    if (gGame == nullptr || gameInfo == nullptr)
        return false;
    std::vector<SaveEntry> entries;
    gGame->ListCharacters(entries);
    std::string name;
    gameInfo->GetPlayerName(name);
    const std::string& level = gameInfo->GetLevelName();
    const std::string& mod = gameInfo->GetModName();
    const unsigned difficulty = gameInfo->GetDifficulty();
    for (const SaveEntry& entry : entries) {
        if (entry.characterName == name && entry.mapPath == level && entry.modName == mod &&
            static_cast<unsigned>(entry.difficulty) == difficulty) {
            out = entry;
            return true;
        }
    }
    if (create) {
        saveFailure.clear();
        const PlayerCharacterClassType kind =
            gameInfo->GetGender() ? PlayerCharacterClassWarrior : PlayerCharacterClassSorceress;
        if (gGame->CreateNewCharacter(gameInfo->GetPlayerName(), kind, level, mod, gameInfo->GetTunicColorIndex(),
                                      static_cast<GameDifficulty>(difficulty)))
            createdHero = true;
        else
            saveFailure = gGame->GetStartFailure();
        return FindSavedGame(out, false);
    }
    if (gEngine != nullptr)
        gEngine->Log(LogPriority(1), "Failed to get save game for player '%s'", name.c_str());
    // The game then starts from nothing and fails for want of a world: the
    // player is told what was missing instead.
    if (saveFailure.empty())
        saveFailure = "No saved game of the character \"" + name + "\" was found, and none could be made.";
    return false;
}

bool LoadingScreen::StartGame()
{
    MenuManager* owner = GetManager();
    if (owner != nullptr && owner->GetPlayMenuChoices().networkRole == 1)
        FindSavedGame(savedGame, true);
    if (gGame == nullptr)
        return false;
    if (gGameEngine != nullptr)
        gGameEngine->SetGameDifficulty(savedGame.difficulty);
    gGame->StartGame(savedGame, true);
    Player* hero = gGame->GetPlayer();
    // A hero without a region gives the loader no place to load around, so that counts as a failed
    // start too.
    if (hero == nullptr || hero->GetRegion() == nullptr || gGameEngine == nullptr)
        return false;
    WorldFrustum frustum;
    gGameEngine->GetFrustumForPlayer(frustum, hero->GetCoords().GetOrigin());
    delete regionLoader;
    // The loader widens the frustum by the level-load inflation itself.
    regionLoader = new RegionLoader(frustum, true);
    regionLoader->SetFrustum(frustum);
    return true;
}

// Works out the overlay from the state and the time since fadeStart. With a fade time of 1500, 375
// gives 0.25 while fading out and 0.75 while fading in. Outside the two fades the overlay is fully
// black, until kDone removes it.
float LoadingScreen::GetOverlayAlpha() const
{
    if (state == kDone)
        return -1.0f;
    float t = static_cast<float>(GetMachineTime() - fadeStart) / static_cast<float>(fadeTime);
    t = std::clamp(t, 0.0f, 1.0f);
    if (state == kFadeOut && !aborted)
        return t > 0.0f ? t : -1.0f;
    if (state == kFadeIn && !aborted)
        return 1.0f - t > 0.0f ? 1.0f - t : -1.0f;
    return 1.0f;
}

void LoadingScreen::Render(GraphicsCanvas* canvas)
{
    const float alpha = GetOverlayAlpha();
    // The pie shares this test, so it is drawn only while there is some black behind it.
    if (canvas == nullptr || alpha <= 0.0f)
        return;
    const float width = static_cast<float>(canvas->GetWidth());
    const float height = static_cast<float>(canvas->GetHeight());
    canvas->RenderRect(Rect(0.0f, 0.0f, width, height), Color(0.0f, 0.0f, 0.0f, alpha));
    pie->Render(*canvas, Vec2(width - 100.0f, height - 100.0f));
}

} // namespace GAME
