#pragma once

#include "Support/ProgramEnvironment.h"

namespace GAME {

// For a program a test starts on an X display (through scripts/run): under the address
// sanitizer its leaks are checked at its exit like a headless run's, with no suppression of the
// display's libraries. Mesa's software driver and GLX loader are held loaded to the end by a
// preloaded library of the tests (Support/ResidentDriver.c), so that their own allocations stay
// reachable, and there is no session bus to start (Support/OpenGLLeakChecks.h). Nothing in any
// other build.
void CheckLeaksOnDisplay(ProgramEnvironment& variables);

} // namespace GAME
