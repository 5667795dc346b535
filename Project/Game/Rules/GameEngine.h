#pragma once

#include <memory>
#include <string>

#include "Engine/Core/Utility.h"

namespace GAME {

class GameCamera;
class GameUIInterface;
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

    // The program's interface; null for none.
    void SetUI(GameUIInterface* ui) { userInterface = ui; }
    GameUIInterface* GetUI() const { return userInterface; }

    // Where the library reports its failed assertions; kept for the
    // program's assertion support, like the engine's.
    static void InitializeAssertHandler(AssertHandler handler);
    static AssertHandler GetAssertHandler();
    static void SetAssertHandlerLogPath(const std::string& path);
    static std::string GetAssertHandlerLogPath();

private:
    std::unique_ptr<GameCamera> camera;
    GameUIInterface* userInterface = nullptr;
    bool needsSleep = false;
    bool renderingEnabled = true;
    bool renderingForced = false;
    int updateCount = 0;
};

// The game-rules object; null before InitializeObjects and after
// ShutdownObjects.
extern GameEngine* gGameEngine;

} // namespace GAME
