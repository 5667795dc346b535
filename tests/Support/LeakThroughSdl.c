/* Preloaded by the run-script test into the program it starts on an X display, in the address
 * sanitizer build only: an SDL surface made and dropped before the program starts, as a
 * forgotten free of ours would leave it. The program's run must fail on it, its report naming
 * SDL's frames: no suppression hides what we leak through SDL. Only the process with the leak
 * checker's runtime (not `timeout`, nor the shell of scripts/run) makes it. */
#include <SDL.h>
#include <dlfcn.h>
#include <stddef.h>

__attribute__((constructor)) static void DropAnSdlSurface(void)
{
    if (dlsym(RTLD_DEFAULT, "__lsan_do_leak_check") == NULL)
        return;
    SDL_CreateRGBSurface(0, 8, 8, 32, 0, 0, 0, 0);
}
