#include "Support/DisplayLeakChecks.h"

namespace GAME {

void CheckLeaksOnDisplay([[maybe_unused]] ProgramEnvironment& variables)
{
#if defined(TESTS_UNDER_ADDRESS_SANITIZER)
    // The sanitizer's runtime wants to be the first library loaded and stops a program that
    // preloads another before it. The preloaded one defines nothing the runtime replaces (no
    // allocator), and preloading the runtime itself would put the leak checker into `timeout`
    // and the shell of scripts/run as well.
    std::string& sanitizer = variables["ASAN_OPTIONS"];
    sanitizer += sanitizer.empty() ? "verify_asan_link_order=0" : ":verify_asan_link_order=0";
    variables["LD_PRELOAD"] = RESIDENT_DRIVER;
    // No session bus under Xvfb: SDL's video start-up would have D-Bus try to start one, and the
    // helper's failed answer leaves its read buffer behind.
    variables["DBUS_SESSION_BUS_ADDRESS"] = "disabled:";
#endif
}

} // namespace GAME
