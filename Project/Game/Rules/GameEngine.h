#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Utility.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Rules/GameDifficulty.h"

namespace GAME {

class GameCamera;
class GameUIInterface;
class Jukebox;
class Player;
class WorldFrustum;
class WorldVec3;

// The object that owns and updates the game rules. The program creates it
// through InitializeObjects and runs it once a game frame.
class GameEngine
{
public:
    GameEngine();
    virtual ~GameEngine();

    GameEngine(const GameEngine&) = delete;
    GameEngine& operator=(const GameEngine&) = delete;

    // One game frame of the rules, with the frame's milliseconds.
    void Update(int milliseconds);
    int GetUpdateCount() const { return updateCount; }

    // Whether the main loop should sleep a little after this frame (while
    // the game waits, for instance).
    bool NeedsSleep() const { return needsSleep; }
    void SetNeedsSleep(bool sleep) { needsSleep = sleep; }

    // Rendering of the world: off while a loading screen covers it. A forced
    // state stays until forcing is switched off again.
    bool IsRenderingEnabled() const { return renderingEnabled; }
    void SetRenderingEnabled(bool enabled, bool force);
    void ForceRenderingEnabled(bool force) { renderingForced = force; }

    // The view camera, aimed at the player in play.
    GameCamera* GetCamera() const { return camera.get(); }
    // The camera's view when aimed at the position, over the graphics
    // engine's whole screen; no region when the position has none.
    void GetFrustumForPlayer(WorldFrustum& frustum, const WorldVec3& position);

    // The game's random numbers (loot rolls among them).
    RandomUniform& GetRandomGen() { return randomGen; }

    // The program's interface; null for none.
    void SetUI(GameUIInterface* ui) { userInterface = ui; }
    GameUIInterface* GetUI() const { return userInterface; }

    // ---- World and play state ----

    // Empties the camera's target, unloads the engine's world, destroys the
    // objects waiting for deletion at once and disables the rules.
    void UnloadWorld();
    // The quest triggers' first pass before play begins; counted until the
    // quest rules run it.
    void SuperPreRun();
    int GetSuperPreRunCount() const { return superPreRunCount; }
    // The rules run once the world and the player are in place.
    void EnableGameEngine() { engineEnabled = true; }
    bool IsGameEngineEnabled() const { return engineEnabled; }
    // Play ends: the camera goes back to its defaults.
    void ExitPlayingMode();
    int GetExitPlayingModeCount() const { return exitPlayingModeCount; }
    void LockMouse() { mouseLocked = true; }
    void UnlockMouse() { mouseLocked = false; }
    bool IsMouseLocked() const { return mouseLocked; }
    // True from creation until the program enables the rules.
    bool IsGameLoading() const { return gameLoading; }
    void SetGameLoading(bool loading) { gameLoading = loading; }
    // The interface refuses input while this holds: the game loads, there
    // is no local player, or it is on its way somewhere.
    bool IsGameWaiting() const;
    // Set when the final portal of the campaign was taken.
    bool GetPlayerCompletedLevel() const { return playerCompletedLevel; }
    void SetPlayerCompletedLevel(bool completed) { playerCompletedLevel = completed; }
    // The path-finding obstacles drawn over the world, for debugging.
    bool GetShowDynamicObstacles() const { return showDynamicObstacles; }
    void SetShowDynamicObstacles(bool show) { showDynamicObstacles = show; }
    // The engine's music player.
    Jukebox* GetJukebox() const;

    // Requests that the rules carry out once their activities and messages
    // exist; until then they are kept, in order, for whoever looks.
    struct TeleportRequest
    {
        int x, y, z;
    };
    struct EntityRequest
    {
        WorldCoords coords;
        std::string record;
    };
    void InitiatePlayerTeleport(int x, int y, int z) { teleportRequests.push_back({x, y, z}); }
    const std::vector<TeleportRequest>& GetTeleportRequests() const { return teleportRequests; }
    // Nothing for an empty record name.
    void CreateEntity(const WorldCoords& coords, const std::string& record);
    const std::vector<EntityRequest>& GetEntityRequests() const { return entityRequests; }
    struct ItemRequest
    {
        uint32_t characterId;
        WorldCoords coords;
        // Its object id is 0: the item gets a new one where it is made.
        ItemReplicaInfo item;
        bool hasMessage;
        std::u16string message;
    };
    // An item for the character, with an optional message text.
    void CreateItemForCharacter(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& item,
                                const std::u16string* message);
    const std::vector<ItemRequest>& GetItemRequests() const { return itemRequests; }

    // ---- Player and difficulty ----

    // The local player; null for none. Not owned.
    void SetPlayer(Player* player) { mainPlayer = player; }
    Player* GetMainPlayer() const { return mainPlayer; }
    // The local player's object id; 0 when there is none.
    uint32_t GetPlayerId() const;
    GameDifficulty GetGameDifficulty() const { return gameDifficulty; }
    void SetGameDifficulty(GameDifficulty difficulty) { gameDifficulty = difficulty; }
    // The difficulty's folder name: "Normal", "Epic", "Legendary".
    static const char* GetGameDifficultyAsString(GameDifficulty difficulty);
    // A new hero starts the tutorial from its first page.
    void ResetTutorialState() { ++tutorialResetCount; }
    int GetTutorialResetCount() const { return tutorialResetCount; }
    // Asks the program's interface for a backup of the game; false without
    // an interface or when the backup failed.
    bool BackupGame();

    // Where the library reports its failed assertions; kept for the
    // program's assertion support, like the engine's.
    static void InitializeAssertHandler(AssertHandler handler);
    static AssertHandler GetAssertHandler();
    static void SetAssertHandlerLogPath(const std::string& path);
    static std::string GetAssertHandlerLogPath();

    // ---- Network roles ----

    // The role of this machine in the game: single player (the start), client or server. The
    // program switches the engine first, then the rules; the switch only selects, nothing is
    // sent or reset.
    void SetAsNetworkStub();
    void SetAsNetworkClient();
    void SetAsNetworkServer();
    // True where the game's authoritative rules run: on a server and in single-player play.
    bool IsServerOrSingle() const { return !client; }
    // The client services, used in every role.
    GameEngineClientServicesModule* GetClientServices() const { return clientServices.get(); }
    PlayerManagerClient* GetPlayerManagerClient() const { return clientServices->GetPlayerManagerClient(); }
    // A host left: its players leave the player lists.
    void RemovePlayerFromGame(int host);

private:
    // Network roles.
    std::unique_ptr<GameEngineClientServicesModule> clientServices = std::make_unique<GameEngineClientServicesModule>();
    bool client = false;

    std::unique_ptr<GameCamera> camera;
    RandomUniform randomGen;
    GameUIInterface* userInterface = nullptr;
    Player* mainPlayer = nullptr;
    GameDifficulty gameDifficulty = GameDifficultyNormal;
    int tutorialResetCount = 0;
    bool needsSleep = false;
    bool renderingEnabled = true;
    bool renderingForced = false;
    int updateCount = 0;

    // World and play state.
    bool engineEnabled = false;
    bool gameLoading = true;
    bool mouseLocked = false;
    bool playerCompletedLevel = false;
    bool showDynamicObstacles = false;
    int superPreRunCount = 0;
    int exitPlayingModeCount = 0;
    std::vector<TeleportRequest> teleportRequests;
    std::vector<EntityRequest> entityRequests;
    std::vector<ItemRequest> itemRequests;
};

// The game-rules object; null before InitializeObjects and after
// ShutdownObjects.
extern GameEngine* gGameEngine;

} // namespace GAME
