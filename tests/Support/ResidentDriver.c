/* Preloaded by the tests into the programs they start on an X display, in the address
 * sanitizer build only (Support/DisplayLeakChecks.cpp). Mesa loads its software driver and
 * its GLX loader with the display and unloads them when it closes, so their process-wide
 * allocations would reach the exit's leak report from no module. Held loaded here to the
 * program's end, that memory stays reachable from them, and the leak check needs no
 * suppression of the display's libraries; the program itself stays as a user runs it.
 *
 * The preload reaches every process of the start (`timeout`, the shell of scripts/run): only
 * one with the leak checker's runtime loads the driver. */
#include <dlfcn.h>
#include <stddef.h>

__attribute__((constructor)) static void HoldDisplayDriversLoaded(void)
{
    if (dlsym(RTLD_DEFAULT, "__lsan_do_leak_check") == NULL)
        return;
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
}
