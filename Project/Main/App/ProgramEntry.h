#pragma once

#include <functional>

namespace GAME {

class Engine;
class Game;

// Makes the application object; tests give their own.
using GameFactory = std::function<Game*()>;

// The user's folders and files as the engine keeps them: the user folder,
// the logs, the dump, the default and the user's settings, the key bindings.
void GiveEngineUserPaths(Engine& engine);

// The program: the updater interlock, the engine and the application
// object, start-up, the main loop and shut-down. Returns the process's exit
// code: 1 when the updater is running or no game could be played (the
// player was told why), 0 otherwise.
int RunProgram(int argc, char** argv, const GameFactory& makeGame = {});

} // namespace GAME
