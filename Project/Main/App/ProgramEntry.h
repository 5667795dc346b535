#pragma once

namespace GAME {

// The program: start-up, the main loop and shut-down. Returns the process's
// exit code.
int RunProgram(int argc, char** argv);

} // namespace GAME
