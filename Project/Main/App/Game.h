#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Display/DisplayWidget.h"
#include "Engine/Display/VideoPlayer.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Display/WindowEventHandler.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/ResetObject.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Items/EnumConverter.h"
#include "Game/Items/LogitechKeyboard.h"
#include "Game/Rules/GameDifficulty.h"
#include "Main/App/FramePacer.h"
#include "Main/App/PerformanceLog.h"
#include "Main/App/SaveEntry.h"

namespace GAME {

class EWindow;
class Entity;
class EventHandlerInterface;
class GameInfo;
class InGameUI;
class InterpenetrationManager;
class IOStream;
class MenuManager;
class NamedMutex;
class NetworkControllerBase;
class NetworkPacketCreatorBase;
class Player;
class RegionLoadingActivity;
class SplashWidget;
class UIConsole;
class UICursorSet;
struct FontStyle;
struct GraphicsEngineSettings;

// The application object: builds the file system, the window, the engine,
// the game library's objects and the widgets, runs the main loop and shuts
// everything down again, in that fixed order. One instance, reached through
// gGame; everything runs on the main thread.
class Game : public DisplayWidget, public WindowEventHandler, public ResetObject
{
public:
    // Registers the four game-event handlers and makes the collision fix-up.
    Game();
    ~Game() override;

    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- Start-up ----

    // False ends the program; the player has been shown why.
    bool Initialize(int argc, char** argv);
    void ParseCommandLine(int argc, char** argv);
    void CreateWidgets();
    // Makes the three network controllers and the packet factory (once),
    // then takes the role the information asks for: single player unless
    // multiplayer, else server or client.
    void InitializeNetwork(const GameInfo& info);
    // Role switches: the matching controller becomes current, in the engine
    // and then in the rules. The controllers keep their state.
    void SetAsNetworkStub();
    void SetAsNetworkClient();
    void SetAsNetworkServer();
    NetworkControllerBase* GetNetworkController() const { return currentController; }

    // ---- Main loop ----

    // Returns when the window has closed and the closing passes are done.
    void Run();
    // Ends the program: the menus go at once, the next pass closes the
    // window.
    void Quit();
    bool IsQuitRequested() const { return quitRequested; }
    // No game can be played: the player is told why (on stderr, and in a
    // box where there is a window), the program quits and ends with a
    // failure code.
    void ReportUnplayable(const std::string& text);
    // 0, or the failure code the program ends with.
    int GetExitCode() const { return exitCode; }
    // Why the last StartGame returned false, naming the file; empty after a
    // start that worked.
    const std::string& GetStartFailure() const { return startFailure; }
    // Ends the game in progress at the next pass; a request already pending
    // keeps its message tag.
    void RequestExitToMainMenu(const std::string& messageTag);
    bool IsExitToMainMenuRequested() const { return exitToMenuRequested; }

    void QueueVideo(const std::string& fileName, bool skippable);
    bool IsVideoPlaying() const;
    // Replaces the video player (tests play scripted videos); never null.
    void SetVideoPlayer(std::unique_ptr<VideoPlayer> player);
    VideoPlayer& GetVideoPlayer() { return *videoPlayer; }
    // A picture instead of the game for the given time; nothing when one is
    // up already.
    void ShowSplash(const std::string& textureName, int milliseconds);
    SplashWidget* GetSplash() const { return splash.get(); }
    // Takes a widget already removed from the engine; it is deleted at the
    // end of the next game frame.
    void QueueWidgetDeletion(DisplayWidget* widget);
    void UpdateListener(int milliseconds);

    void OnWindowSize();
    void OnFocusLost();
    void OnFocusGained();
    void SetFullScreen(bool fullScreen);
    void SetWindowSize(int width, int height, bool fullScreen);

    // ---- Sessions ----

    // Sets up the requested character's session: its world (when loadWorld),
    // the character from its files, the in-game interface, and the player in
    // the world at its spawn point on the floor. False when the mod, the
    // world-state file, the world or the character cannot be had, or the
    // world has no spawn point.
    bool StartGame(const SaveEntry& request, bool loadWorld);

    // Play begins on the session StartGame set up: the in-game interface
    // replaces the menus (taken off the widgets when removeMenus), music and
    // rules start, event 6 goes out.
    void EnterPlayingMode(bool removeMenus);
    // Replaces (and deletes) the in-game interface; the rules get its HUD.
    void SetInGameUI(InGameUI* ui);
    // Takes the menus off the engine's widgets; the loading screen calls it.
    void RemoveMenuWidget();
    // Music and every sound stop.
    void StopSound();
    // After a won game: the world's and the player's spawn point go back to
    // where this session started.
    void RestoreStartSpawnPoint();
    const WorldCoords& GetStartSpawnPoint() const { return spawnCoords; }
    // Whether the player holds the trigger token among its pending ones.
    static bool HasPendingToken(const Player* player, const std::string& tokenName);
    // The token of a campaign hero who took the final portal, and the world
    // point such a hero starts at when no spawn point was saved.
    static constexpr const char* kAfterPortalToken = "Zudirez - Edudud Urezadez";
    static constexpr int kAfterPortalPoint[3] = {699, 41, -6480};

    // ---- Shut-down ----

    void Shutdown();

    // ---- Screenshots ----

    bool TakeScreenShot();
    int CountScreenShots() const;

    // ---- Console commands ----

    // What the developer console's commands do to the game; everything that
    // acts on the player does nothing while there is none.
    void SetPlayerGod(bool enable);
    void SetPlayerOmnipotent(bool enable);
    void SetPlayerInvisible(bool enable);
    void SetPlayerAlwaysWarp(bool enable);
    void ShowHud(bool show);
    void TeleportPlayer(int x, int y, int z);
    // The game-time scale, from a number written as text.
    void SetGameSpeed(const std::string& scale);
    void KillPlayer();
    // An object of the record at the player's feet, or an item in the
    // player's hands.
    void SpawnObject(const std::string& record);
    void GiveObject(const std::string& record);
    void ShowDynamicObstacles(bool show);
    void IncrementPlayerSkillPoints();
    void IncrementPlayerSkill(const std::string& skillName);
    void IncrementPlayerAttributePoints();
    void IncrementPlayerLevel();
    void SetIgnoreEquipmentRequirements(bool ignore);
    void ShowMouseCursor(bool show);
    bool GetPlayStatsDisplay() const { return playStatsDisplay; }
    // n > 0 gives n, n < 0 takes -n, 0 takes everything.
    void GiveTakeGold(int amount);
    // Id 0 switches the current-enemy display; another id moves the anger
    // display to that character.
    void ShowAngerLevels(int objectId);
    unsigned GetAngerDisplayCharacter() const { return angerDisplayCharacter; }
    void ShowQuestStateDebug();
    void ClearPlayerTokens();
    void ShowPlayerTokens();
    void GrantPlayerToken(const std::string& tokenName);
    // Record paths as the console passes them on: '\' between folders,
    // lower case.
    static std::string NormalizeRecordPath(const std::string& record);

    // ---- User folders and save paths (paths end in '/') ----

    static std::string GetUserFolder();
    static std::string GetMyGamesFolder() { return GetUserFolder(); }
    static std::string GetSaveDataFolder();
    static std::string GetSettingsFolder();
    static std::string GetDefaultSettingsFolder();
    // Empty for a name that cannot be a folder name (see
    // IsPlainFolderName): nothing is then created, read or deleted for it.
    static std::string GetCharacterFolder(const std::string& name, bool campaign);
    static std::string MakeFolderName(const std::string& path);
    static std::string GetMapFolder(const std::string& characterFolder, const std::string& mapPath);
    static std::string GetQuestFolder(GameDifficulty difficulty, const std::string& mapPath,
                                      const std::string& characterFolder);
    static std::string GetMapFilePath(const std::string& name, const std::string& mapPath,
                                      const std::string& modName, GameDifficulty difficulty);
    static std::string MakeCharacterFolderName(const std::string& name);
    static std::string GetNameFromFolderName(const std::string& folderName);
    static std::string GetMapBaseName(const std::string& path);
    // The user, save and settings folders; with a character folder (empty
    // for none, when the result is false) also it and, for a map path, the
    // map and quest folders.
    static bool CreateSaveFolders(const std::string& characterFolder, const std::string& mapPath,
                                  GameDifficulty difficulty);
    static bool DeleteCharacter(const std::u16string& name, bool campaign);
    // The same paths for a player: its name and whether it plays the
    // campaign (Player::IsInMainQuest). Empty without a player or for a name
    // that cannot be a folder name.
    static std::string GetPlayerFolder(const Player* player);
    static std::string GetMapFolder(const std::string& mapPath, const Player* player);
    static std::string GetQuestFolder(GameDifficulty difficulty, const std::string& mapPath, const Player* player);
    static bool CreateSaveFolders(const Player* player, const std::string& mapPath, GameDifficulty difficulty);
    // While a backup runs, every character folder ends in "Backup/".
    static bool IsBackingUp() { return backingUp.load(); }

    // ---- Characters and saves ----

    // "Player.chr", and "map.dat" for a map path. False without a player,
    // for a name that is no folder name, or when a file was not written
    // (the previous one then stays whole).
    bool SaveCharacter(Player* player, const std::string& mapPath, const std::string& modName,
                       GameDifficulty difficulty);
    // "QuestToken.zev" and the quest state, for a map path: only the files
    // whose bytes changed since this program last wrote them (a save is asked
    // for at every quest event, most of which change nothing). False without
    // a player or when a file was not written.
    bool SaveQuests(Player* player, const std::string& mapPath, const std::string& modName,
                    GameDifficulty difficulty, bool throughSaveThread);
    // The main player in the current world, mod and difficulty.
    bool SaveGame();
    // The same for another difficulty; the game's difficulty stays.
    bool SaveGameForDifficulty(GameDifficulty difficulty);
    bool SaveQuest(bool immediately);
    // Character and quests into the character's "Backup/" folder; true only
    // when both were written.
    bool BackupGame();
    void WritePlayerHeader(IOStream& stream, Player& player);
    // False for a header of version 0 (no character file).
    static bool ReadPlayerHeader(IOStream& stream, UniqueId& uniqueId, std::string& classText,
                                 std::string& classTag, unsigned& level);
    static void ReadPlayerVersion(IOStream& stream, std::u16string& playerName);

    // A player from its character file; with `full` also its quest tokens
    // and body. Null when a file does not read, the class record makes no
    // player, or a campaign load finds a mod character.
    Player* LoadPlayerFile(const std::string& path, bool full, const std::string& questTokenPath,
                           const std::string& questFolder, const std::string& questFile, bool campaign);
    // One entry per character, map and difficulty with a world-state file.
    void ListCharacters(std::vector<SaveEntry>& list);
    void AddSaveEntries(std::vector<SaveEntry>& list, const std::string& mapFolder, const std::string& name,
                        bool campaign, bool usesMaleRecord, const std::string& characterFolder,
                        const UniqueId& uniqueId);
    bool CreateNewCharacter(const std::u16string& name, PlayerCharacterClassType classType,
                            const std::string& mapPath, const std::string& modName, int textureIndex,
                            GameDifficulty difficulty);
    // Gender 0 makes a warrior, 1 a sorceress; any other value is taken as
    // the class.
    bool CreateCharacterFromMenu(const std::u16string& name, int gender, bool campaign, int textureIndex,
                                 GameDifficulty difficulty);
    // A character copied beforehand into the save folder, saved again under
    // the new name into this program's folders.
    bool ImportCharacter(const std::u16string& sourceName, const std::string& sourceFolder,
                         const std::u16string& newName, const std::string& unused, bool campaign);
    // The record a class's hero is made from; empty for no class.
    static std::string GetClassRecord(PlayerCharacterClassType classType);

    // ---- What start-up gave ----

    const Viewport& GetViewport() const { return viewport; }
    Player* GetPlayer() const { return player; }
    InGameUI* GetInGameUI() const { return inGameUI; }
    EWindow* GetWindow() const { return window.get(); }
    FileSystem& GetFileSystem() { return fileSystem; }
    UIConsole* GetConsole() const { return console; }
    UICursorSet* GetCursorSet() const { return cursorSet; }
    MenuManager* GetMenuManager() const { return menuManager; }
    LogitechKeyboard& GetKeyboardDisplay() { return keyboardDisplay; }
    InterpenetrationManager* GetInterpenetrationManager() const { return interpenetrationManager.get(); }
    const FontStyle* GetUtilityFontStyle() const { return utilityFontStyle; }
    bool GetIsFullScreen() const { return fullScreen; }
    // The command line's choices.
    bool GetDebugFlag() const { return debugFlag; }
    const std::string& GetMapName() const { return mapName; }
    const std::string& GetPlayerRecord() const { return playerRecord; }
    const std::string& GetExecScript() const { return execScript; }
    bool IsPerformanceLogRequested() const { return performanceLogRequested; }
    const std::string& GetPerformanceLogFile() const { return performanceLogFile; }
    // Started when play begins, closed by the shut-down.
    PerformanceLog& GetPerformanceLog() { return performanceLog; }
    // "/frames" N: Quit after N passes of the loop; 0 for no limit.
    int GetPassLimit() const { return passLimit; }
    int GetPassCount() const { return passCount; }
    // The most passes a second Run makes: the refresh rate of the window's
    // screen, or 60 when the system does not tell it.
    int GetPassRateCap() const { return framePacer.GetRate(); }
    // The videos still to play, front first.
    const std::deque<std::pair<std::string, bool>>& GetVideoQueue() const { return videoQueue; }
    // Milliseconds of the last game frame's physics and graphics.
    int GetPhysicsTime() const { return physicsTime; }
    int GetGraphicsTime() const { return graphicsTime; }
    void SetPlayStatsDisplay(bool show) { playStatsDisplay = show; }

    // The intro videos, in the order the constructor names them.
    static constexpr const char* kIntroVideos[6] = {"KVLogos.bik",         "KVCinematic.bik", "KVLegal.bik",
                                                    "KVPreviewExit.bik",   "KVWarning.bik",   "KVGameIntro.bik"};
    static constexpr const char* kDefaultPlayerRecord = "Records\\ZIrad\\Creatures\\PC\\FemalePC01.dbr";
    static constexpr const char* kWindowTitle = "Kestrova: Vorlund";
    // Free space below which the player is warned at start-up.
    static constexpr uint64_t kLowDiskSpace = 31457280;

    // ---- DisplayWidget ----

    void Render(GraphicsCanvas& canvas) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;

    // ---- WindowEventHandler ----

    void ToggleFullscreen() override { OnWindowSize(); }
    void HandleDeactivate() override { OnFocusLost(); }
    void HandleActivate() override { OnFocusGained(); }

    // ---- ResetObject ----

    void PreDeviceReset() override {}
    // Reloads the regions around the player behind a loading overlay.
    void PostDeviceReset() override;
    // The running reload, owned by the activity manager; null when none.
    RegionLoadingActivity* GetRegionLoadingActivity() const { return regionLoadingActivity; }
    void ForgetRegionLoadingActivity() { regionLoadingActivity = nullptr; }

private:
    RegionLoadingActivity* regionLoadingActivity = nullptr;

public:
    // "game.LargeDumpFiles": kept for the crash report, which writes no
    // memory dump here; off at first.
    void SetLargeDumpFiles(bool large) { largeDumpFiles = large; }
    bool GetLargeDumpFiles() const { return largeDumpFiles; }

protected:
    // One pass of the main loop.
    void RunPass();

    // What the loop asks of the system; tests drive both.
    virtual bool IsWindowActive() const;
    virtual void Sleep(int milliseconds);
    // The bytes free to the user in the documents folder; false when unknown.
    virtual bool GetDocumentsFreeSpace(uint64_t& bytes) const;
    // Whether the machine passes the start-up memory check.
    virtual bool IsSystemCompatible() const;

private:
    void ShowStartupError(const char* tag);
    // The data set and the user's folder can serve a game: false, the player
    // told why, when not.
    bool CheckUserFolder();
    bool CheckRecordDatabase();
    void FillGraphicsSettings(GraphicsEngineSettings& settings);
    void AddDataSources(const char*& startupError);
    // Adds the folder's archives (AddSource) and notes those of them that
    // could not be read.
    void AddArchiveSources(const std::string& folder, const char* subFolder);
    void RunFirstRunSetup(const char*& startupError);
    void UpdateVideoQueue();
    void PlayVideo(const std::string& fileName, bool skippable);
    void RunVideoPass(bool focusChanged);
    void RunSplashPass();
    void RunGameFrame();
    void EndSession(const std::string& messageTag);
    // The player leaves the world, the rules and the object manager.
    void DestroySessionPlayer();
    // The player as a world entity; null while no game is in progress.
    Entity* GetPlayerEntity() const;

    FileSystem fileSystem;
    LogitechKeyboard keyboardDisplay;
    std::unique_ptr<EWindow> window;
    // Held for the program's life: a second program cannot take it.
    std::unique_ptr<NamedMutex> instanceMutex;
    UICursorSet* cursorSet = nullptr;
    UIConsole* console = nullptr;
    MenuManager* menuManager = nullptr;
    InGameUI* inGameUI = nullptr;
    const FontStyle* utilityFontStyle = nullptr;
    std::unique_ptr<InterpenetrationManager> interpenetrationManager;
    NetworkControllerBase* currentController = nullptr;
    NetworkControllerBase* singlePlayerController = nullptr;
    NetworkControllerBase* clientController = nullptr;
    NetworkControllerBase* serverController = nullptr;
    NetworkPacketCreatorBase* packetCreator = nullptr;
    Player* player = nullptr;
    static std::atomic<bool> backingUp;
    // The quest folder whose save folders were made this session: quest saves
    // come many times a second and make them only once.
    std::string questFolderMade;
    std::string playerRecord = kDefaultPlayerRecord;
    std::string mapName;
    std::string execScript;
    bool debugFlag = false;
    // "/play": into the world without the menus.
    bool quickPlay = false;
    bool performanceLogRequested = false;
    std::string performanceLogFile;
    PerformanceLog performanceLog;
    int passLimit = 0;
    Viewport viewport;
    bool fullScreen = false;

    // The loop.
    bool windowActive = true;
    bool exitToMenuRequested = false;
    std::string exitMessageTag;
    // Where the session's world put the player first.
    WorldCoords spawnCoords;
    bool quitRequested = false;
    int closingCountdown = 0;
    int passCount = 0;
    FramePacer framePacer;
    bool videoShown = false;
    std::unique_ptr<VideoPlayer> videoPlayer;
    std::deque<std::pair<std::string, bool>> videoQueue;
    std::unique_ptr<SplashWidget> splash;
    int splashTimeLeft = 0;
    std::vector<DisplayWidget*> deletionQueue;
    int physicsTime = 0;
    int graphicsTime = 0;
    bool playStatsDisplay = false;

    std::vector<std::pair<unsigned, std::unique_ptr<EventHandlerInterface>>> eventHandlers;

    // The character whose anger levels the console shows; 0 for none.
    unsigned angerDisplayCharacter = 0;

    bool largeDumpFiles = false;

    int exitCode = 0;
    std::string startFailure;
    // Archives of the data folders that could not be read (damaged or cut
    // short): whatever was to be found in them is missing.
    std::vector<std::string> unreadableArchives;
};

// "Levels/World/World01.map": the campaign's world.
std::string GetDefaultMapName();

// The one application object; null before the entry makes it and after it
// is deleted.
extern Game* gGame;

} // namespace GAME
