// The in-process play-throughs that draw on OpenGL (the compass, the fight) load Mesa's
// software driver with each X server of their own and would unload it with the display,
// leaving its allocations to the exit report from no module a suppression can name. The
// driver and its GLX loader stay loaded to the program's end instead, so that their memory
// stays reachable from them, and there is no session bus to start: every entry of this
// program checks its leaks with no suppression of the display's libraries
// (Support/OpenGLLeakChecks.h).
#include <dlfcn.h>

#include "Support/OpenGLLeakChecks.h"

namespace GAME {
namespace {

[[maybe_unused]] void* const gPlayResidentDriver =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
[[maybe_unused]] void* const gPlayResidentGlx = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
[[maybe_unused]] const bool gPlayNoSessionBus = DisableSessionBusForOpenGL();

} // namespace
} // namespace GAME
