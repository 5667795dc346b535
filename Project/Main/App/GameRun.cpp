// The main loop of the application object: window focus, videos, splash
// pictures and game frames.

#include <algorithm>

#include "Engine/Audio/Jukebox.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/Thread.h"
#include "Engine/Core/ClockSource.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Platform/CrashSignals.h"
#include "Engine/Diagnostics/Profiler.h"
#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Levels/GridRegion.h"
#include "Engine/Levels/Level.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Creatures/InterpenetrationManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/App/MainUtilities.h"
#include "Main/App/SplashWidget.h"
#include "Main/App/UIConsole.h"
#include "Main/App/UICursorSet.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Menus/MenuManager.h"
#include "Engine/Net/Connections/NetworkControllerBase.h"

namespace GAME {

namespace {

// The splash picture's step per pass, at most.
constexpr int kMaxSplashStep = 40;
// Sound passes after the window closed.
constexpr int kClosingPasses = 10;

// Null without an engine, so callers fetch and test it in one condition.
SoundManager* GetSoundManager()
{
    return gEngine != nullptr ? gEngine->GetSoundManager() : nullptr;
}

// The time system's counter in microseconds (its millisecond ticks without a
// counter), for pacing the loop.
int64_t PacingMicroseconds()
{
    const ClockSource& clock = GetClockSource();
    int64_t frequency = 0;
    // A frequency of zero or less is refused too, since the conversion below divides by it.
    if (!clock.GetCounterFrequency(frequency) || frequency <= 0)
        return static_cast<int64_t>(clock.GetMillisecondTicks()) * 1000;
    const int64_t counter = clock.GetCounter();
    // Whole seconds and the remainder are converted apart, because counter * 1000000 would
    // overflow 64 bits after about ten days at 10 MHz. At that rate a counter of 25000000 gives 2
    // * 1000000 + 500000 = 2500000.
    return counter / frequency * 1000000 + counter % frequency * 1000000 / frequency;
}

} // namespace

bool Game::IsWindowActive() const
{
    return window != nullptr && window->IsActive();
}

void Game::Sleep(int milliseconds)
{
    ThreadSleep(static_cast<unsigned>(milliseconds));
}

Entity* Game::GetPlayerEntity() const
{
    return player;
}

void Game::Run()
{
    // With empty names only the user, save and settings folders are made, so the false result is
    // expected and ignored.
    CreateSaveFolders(std::string(), std::string(), GameDifficultyNormal);
    passCount = 0;
    // With "/play" the frames are counted from the first one played, whatever the loading
    // screen took.
    int firstCountedPass = quickPlay ? -1 : 0;
    framePacer.SetRate(window != nullptr ? window->GetRefreshRate() : 0);
    framePacer.Start(PacingMicroseconds());
    while (window != nullptr && window->ProcessMessages()) {
        RunPass();
        // No screen needs more passes than the display shows; the pass that
        // closed the window goes on to the closing passes at once.
        if (closingCountdown == 0)
            if (const int wait = framePacer.EndPass(PacingMicroseconds()); wait > 0)
                Sleep(wait);
        // -1 means counting has not begun. Without a menu manager there is no arrival to wait for,
        // so counting begins after the first pass.
        if (firstCountedPass < 0 && (menuManager == nullptr || menuManager->HasQuickPlayArrived()))
            firstCountedPass = passCount;
        // With a limit of 100 and a first counted pass of 340, this quits at pass 440. Checking
        // quitRequested keeps it from asking again while a video or picture delays the closing.
        if (passLimit > 0 && firstCountedPass >= 0 && passCount - firstCountedPass >= passLimit && !quitRequested)
            Quit();
        // "/play" could not start the game: there is nothing else to do.
        if (menuManager != nullptr && menuManager->HasQuickPlayFailed() && exitCode == 0)
            ReportUnplayable(startFailure.empty() ? std::string("The game could not be started.") : startFailure);
        // A termination signal or a lost display: quit as the player would,
        // without waiting for the videos.
        if (IsTerminationRequested() && !quitRequested) {
            // RunPass puts videos and pictures before quitting, so all of them must go: the queue,
            // so that nothing new starts, then the open video and the splash.
            videoQueue.clear();
            videoPlayer->Close();
            splash.reset();
            Quit();
        }
    }
    // Ten rounds of 10 ms keep music and sound updated for about a tenth of a second after the
    // window has closed.
    while (closingCountdown > 0) {
        UpdateTime();
        Jukebox::Get()->Update();
        if (SoundManager* sound = GetSoundManager())
            sound->Update(nullptr);
        --closingCountdown;
        Sleep(10);
    }
    videoPlayer->Close();
}

// Runs one pass of the loop: session teardown, focus, display mode, then exactly one of video,
// splash, closing or game frame. passCount rises last, so it is still 0 throughout the first pass,
// when there is no earlier picture to present.
void Game::RunPass()
{
    // 1. A game that was asked to end is torn down outside a device reset.
    if (exitToMenuRequested) {
        UpdateTime();
        Jukebox::Get()->Update();
        if (SoundManager* sound = GetSoundManager())
            sound->Update(nullptr);
        // During a device reset the request stays set and the next pass tries again.
        // PostDeviceReset reads the same flag and starts no region loading while it is set.
        if (!gEngine->IsInDeviceReset()) {
            EndSession(exitMessageTag);
            exitMessageTag.clear();
            exitToMenuRequested = false;
        }
        Sleep(100);
    }

    // 2. Focus.
    bool focusChanged = false;
    // windowActive still holds the previous pass's state here, so the focus handlers run only on a
    // change. focusChanged carries that change to the video pass.
    if (IsWindowActive()) {
        if (!windowActive) {
            OnFocusGained();
            gEngine->SetIdle(false);
            focusChanged = true;
        }
        windowActive = true;
    } else {
        if (windowActive) {
            OnFocusLost();
            gEngine->SetIdle(true);
            focusChanged = true;
        }
        windowActive = false;
        // A server goes on at full speed for the players it serves.
        const bool servingPlayers = gEngine->IsNetworkServer() && gEngine->GetGameInfo().GetNumOfPlayers() >= 2;
        // Without players to serve, a window in the background is slowed to fewer than five passes
        // a second.
        if (!servingPlayers)
            Sleep(200);
    }

    // 3, 4.
    SetFullScreen(gEngine->GetOptions()->GetBool(Options::fullscreen));
    UpdateVideoQueue();

    // 5. A video before a picture, both before quitting and playing.
    if (videoPlayer->GetIsPlaying())
        RunVideoPass(focusChanged);
    else if (splash != nullptr)
        RunSplashPass();
    else if (quitRequested) {
        if (SoundManager* sound = GetSoundManager())
            sound->Pause();
        // A countdown above zero makes Run skip its pacing wait, and later drives the sound passes
        // after the message loop ends.
        closingCountdown = kClosingPasses;
        window->Close();
    } else
        RunGameFrame();

    // 6, 7.
    if (gGameEngine != nullptr && gGameEngine->NeedsSleep())
        Sleep(10);
    ++passCount;
}

void Game::RunVideoPass(bool focusChanged)
{
    if (windowActive) {
        // A change while the window is active means focus has just returned, so the video resumes;
        // the branch for an inactive window pauses it once in the same way.
        if (focusChanged)
            videoPlayer->Pause(false);
        videoPlayer->Update();
        if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine())
            graphics->UpdateFromOptions();
        if (InputDevice* input = gEngine->GetInputDevice())
            input->Update();
        if (SoundManager* sound = GetSoundManager())
            sound->Update(nullptr);
        // Presents the picture drawn by the previous pass, then draws the next; the first pass has
        // nothing to present.
        if (passCount > 0)
            gEngine->PresentSurface();
        videoPlayer->Render();
        // Tells RunGameFrame to bring back the cursor that PlayVideo hid.
        videoShown = true;
    } else if (focusChanged) {
        videoPlayer->Pause(true);
    }
    gEngine->Update(nullptr, false);
}

void Game::RunSplashPass()
{
    // The cap keeps a long stall from using up the picture's time: a 500 ms hitch takes only 40 ms
    // off splashTimeLeft.
    const int step = std::min(gEngine->GetUpdateTime(), kMaxSplashStep);
    splashTimeLeft -= step;
    if (passCount > 0)
        gEngine->PresentSurface();
    GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    RenderDevice* device = graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
    if (device != nullptr)
        device->BeginFrame();
    splash->Advance(step);
    if (graphics != nullptr && graphics->GetCanvas() != nullptr)
        splash->Render(*graphics->GetCanvas());
    if (device != nullptr)
        device->EndFrame();
    // Dropping the widget lets the next pass go on to the game or the closing. The time runs down
    // even without a render device, so the splash cannot block the loop.
    if (splash->IsSkipRequested() || splashTimeLeft < 1)
        splash.reset();
    gEngine->Update(nullptr, false);
}

// Runs one frame in a fixed order: network, engine, camera input, rules, activities, listener and
// collisions, then the previous picture is presented and the new one drawn.
void Game::RunGameFrame()
{
    Profile::BeginFrame();
    const int t0 = GetMachineTime();

    if (videoShown && cursorSet != nullptr)
        cursorSet->Show(true);
    if (currentController != nullptr)
        currentController->Update();

    Entity* playerEntity = GetPlayerEntity();
    // An entity may exist without being in a region; its position and frustum are then left out of
    // the updates below.
    const bool playerInRegion = playerEntity != nullptr && playerEntity->GetRegion() != nullptr;
    WorldFrustum frustum;
    WorldVec3 playerPosition;
    if (playerInRegion)
        playerPosition = playerEntity->GetCoords().GetOrigin();
    if (playerInRegion && gGameEngine != nullptr)
        gGameEngine->GetFrustumForPlayer(frustum, playerPosition);
    // With rendering disabled the engine still updates, but without a frustum or a player
    // position.
    if (gGameEngine != nullptr && gGameEngine->IsRenderingEnabled())
        gEngine->Update(&frustum, true, playerInRegion ? &playerPosition : nullptr);
    else
        gEngine->Update(nullptr, true);

    // An open console keeps the camera from reading input, so keys typed there do not move it.
    if ((console == nullptr || !console->IsOpen()) && gGameEngine != nullptr && gGameEngine->GetCamera() != nullptr)
        gGameEngine->GetCamera()->UpdateFromInput();

    // Read after the engine's update, so that the rules, activities, listener and performance
    // tracker share this frame's step.
    const int step = gEngine->GetUpdateTime();
    if (gGameEngine != nullptr)
        gGameEngine->Update(step);
    ActivityManager::Get().Update(step);
    UpdateListener(step);

    if (playerInRegion && gGameEngine != nullptr)
        interpenetrationManager->FixupCharacterCollisions(gGameEngine->GetCamera());
    // Covers everything since t0, including the network, rules and activities, not physics alone.
    physicsTime = GetMachineTime() - t0;

    const int t1 = GetMachineTime();
    // Presenting before rendering shows the picture of the previous pass. In the background this
    // is skipped, though rendering below still takes place.
    if (passCount > 0 && windowActive)
        gEngine->PresentSurface();
    const int presentTime = GetMachineTime() - t1;

    const int t2 = GetMachineTime();
    gEngine->Render();
    graphicsTime = GetMachineTime() - t2;

    if (gEngine->GetGraphicsEngine() != nullptr && gEngine->GetGraphicsEngine()->AreStatsEnabled())
        gEngine->AddStatisticText("Time: %d Physics, %d Graphics, %d Present", physicsTime, graphicsTime,
                                  presentTime);
    if (playStatsDisplay && player != nullptr)
        player->GetPlayStats().Display();
    if (playerInRegion)
        gEngine->UpdatePerfTracker(playerEntity->GetCoords().GetOrigin(), step);
    keyboardDisplay.UpdateStats(player);
    UpdateListener(step);

    // Queued widgets are deleted only now, after updating and drawing, so code that queued one
    // during the frame can finish with it. Video and splash passes leave the queue waiting.
    for (DisplayWidget* widget : deletionQueue)
        delete widget;
    deletionQueue.clear();
    Profile::EndFrame();
}

void Game::UpdateListener(int milliseconds)
{
    Entity* playerEntity = GetPlayerEntity();
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    if (camera == nullptr || gEngine->GetWorld() == nullptr || playerEntity == nullptr
        || playerEntity->GetRegion() == nullptr)
        return;
    // The camera is brought up to date first, since the listener is placed from it.
    camera->Update();
    camera->SetListenerPosition();
    Region* region = playerEntity->GetRegion();
    Level* level = region->GetLevel(false);
    GridRegion* grid = level != nullptr ? level->GetGridRegion() : nullptr;
    if (grid == nullptr || camera->GetRegion() == nullptr)
        return;
    const WorldVec3 position = playerEntity->GetCoords().GetOrigin();
    grid->UpdateTransparency(camera->GetCoords().GetOrigin(), position, static_cast<float>(milliseconds));
    const float spacing = grid->GetCellSpacing().y;
    // The floor is the height divided by the cell height, cut to a whole number: 7.5 over 3 gives
    // floor 2. A zero cell height would make the division meaningless.
    if (spacing != 0.0f)
        grid->SetHighestVisibleFloor(static_cast<int>(position.GetRegionPosition().y / spacing));
}

// ---- Videos and pictures ----

void Game::QueueVideo(const std::string& fileName, bool skippable)
{
    videoQueue.emplace_back(fileName, skippable);
    // Starts the video at once if none is playing, instead of waiting for the next pass.
    UpdateVideoQueue();
}

void Game::SetVideoPlayer(std::unique_ptr<VideoPlayer> player)
{
    // Null is ignored because the loop uses videoPlayer without checking it.
    if (player != nullptr)
        videoPlayer = std::move(player);
}

bool Game::IsVideoPlaying() const
{
    return videoPlayer->GetIsPlaying();
}

void Game::UpdateVideoQueue()
{
    // Starts at most one video per call. One that fails to open is removed as well, so the next
    // call moves on to the following entry, or gives the menus their input back if none is left.
    if (!videoPlayer->GetIsPlaying() && !videoQueue.empty()) {
        const auto [name, skippable] = videoQueue.front();
        PlayVideo(name, skippable);
        videoQueue.pop_front();
        if (menuManager != nullptr)
            menuManager->SetInputEnabled(false);
    } else if (menuManager != nullptr) {
        menuManager->SetInputEnabled(!videoPlayer->GetIsPlaying());
    }
}

void Game::PlayVideo(const std::string& fileName, bool skippable)
{
    // Intro videos can be skipped only once the main menu has been seen.
    const std::string marker = GetUserFolder() + "KV.dhl";
    // Only whether the file opens matters; its content is not read.
    std::FILE* markerFile = std::fopen(ToSystemPath(marker).c_str(), "rb");
    const bool maySkip = skippable && markerFile != nullptr;
    if (markerFile != nullptr)
        std::fclose(markerFile);
    std::string path;
    FileSystem* files = gEngine != nullptr ? gEngine->GetFileSystem() : nullptr;
    if (files == nullptr || !files->FindFullFilePath(fileName, path) || !videoPlayer->Open(path.c_str(), maySkip, true)) {
        gEngine->Log(LogPriorityWarning, "Couldn't load video '%s'", fileName.c_str());
        return;
    }
    // Reached only once the video is open, so a failed one leaves the cursor alone.
    if (cursorSet != nullptr)
        cursorSet->Show(false);
}

void Game::ShowSplash(const std::string& textureName, int milliseconds)
{
    // A picture already on screen keeps its place and its remaining time; the new request is
    // dropped.
    if (splash != nullptr)
        return;
    splash = std::make_unique<SplashWidget>(textureName, 1000, true);
    splashTimeLeft = milliseconds;
}

// The queue takes ownership and does not look for duplicates, so a widget must be queued once and
// not deleted elsewhere.
void Game::QueueWidgetDeletion(DisplayWidget* widget)
{
    if (widget != nullptr)
        deletionQueue.push_back(widget);
}

// ---- Window events ----

void Game::OnWindowSize()
{
    SetFullScreen(!fullScreen);
}

void Game::OnFocusLost()
{
    // Time is paused only without a network, as other players' time would not stop with it.
    if (!gEngine->IsNetworkEnabled())
        PauseGameTime();
    if (SoundManager* sound = GetSoundManager())
        sound->FastPause();
    if (InputDevice* input = gEngine->GetInputDevice())
        input->Deactivate();
}

void Game::OnFocusGained()
{
    bool keepPaused = false;
    if (inGameUI != nullptr) {
        inGameUI->ResetKeyModifiers();
        UIPlayerHud* hud = inGameUI->GetPlayerHud();
        // Losing focus is not the only cause of a pause: with the exit or options window open, or
        // the game paused by the player, time must stay stopped.
        keepPaused = hud->IsExitWindowShown() || hud->IsOptionsWindowShown() || hud->IsPaused();
    }
    if (!keepPaused)
        UnpauseGameTime();
    if (gEngine == nullptr)
        return;
    if (InputDevice* input = gEngine->GetInputDevice())
        input->Activate();
    // Sound follows the actual state of game time, so it stays paused whenever the clock does.
    if (!IsGameTimePaused())
        if (SoundManager* sound = GetSoundManager())
            sound->UnPause();
}

void Game::SetFullScreen(bool value)
{
    // RunPass calls this every pass; without the early return each one would save the options and
    // resize the window.
    if (value == fullScreen)
        return;
    fullScreen = value;
    Options* options = gEngine->GetOptions();
    // The option must change along with the member, or the next pass would read the old value and
    // switch back.
    options->SetBool(Options::fullscreen, value);
    options->Save(gEngine->GetNormalSettingsPath());
    GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    // Only the mode changes: the graphics engine's size is kept, or the current viewport's when
    // there is no graphics engine.
    SetWindowSize(graphics != nullptr ? graphics->GetWidth() : viewport.width,
                  graphics != nullptr ? graphics->GetHeight() : viewport.height, value);
    if (window != nullptr) {
        window->Show(true);
        window->Center();
    }
}

void Game::SetWindowSize(int width, int height, bool full)
{
    // The viewport is stored even without a window, because the camera shake and SetFullScreen
    // read it.
    viewport = Viewport(0, 0, width, height);
    if (window == nullptr)
        return;
    window->SetSize(width, height, full ? EWindow::StyleFullScreen : EWindow::StyleWindowed);
    window->Center();
}

} // namespace GAME
