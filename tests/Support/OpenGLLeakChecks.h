#pragma once

#include <cstdlib>

namespace GAME {

// For the programs that draw on OpenGL under Xvfb: their leak checks run with
// no suppression of the display's libraries, so that a leak of ours made
// through SDL, X or OpenGL is reported. Two things keep those libraries' own
// memory out of the report:
// - the programs keep Mesa's software driver loaded to their end, so that its
//   process-wide allocations stay reachable from it;
// - there is no session bus under Xvfb: without an address SDL's video
//   start-up has D-Bus try to start one, and the helper's failed answer
//   leaves its read buffer behind (D-Bus's _dbus_read). "disabled:" tells
//   D-Bus there is none. Called before main (by a static of the program), for
//   this process and the programs it starts.
inline bool DisableSessionBusForOpenGL()
{
    return ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1) == 0;
}

} // namespace GAME
