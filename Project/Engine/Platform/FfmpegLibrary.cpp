/*
 * Opens the four FFmpeg libraries at run time and fills one shared table of function pointers from
 * them. Get runs Load a single time and hands out the table only if every library and symbol was
 * found; a failure is remembered, so later calls return null without retrying.
 */
#include "Engine/Platform/FfmpegLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace GAME {

namespace {

// The # operator does not expand its argument, so the outer macro expands it first: a major of 60
// gives "60", not the macro's name.
#define GAME_STRINGIFY_VALUE(value) #value
#define GAME_STRINGIFY(value) GAME_STRINGIFY_VALUE(value)

// The versions the program was built against, by their sonames.
constexpr const char* kFormat = "libavformat.so." GAME_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
constexpr const char* kCodec = "libavcodec.so." GAME_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kUtil = "libavutil.so." GAME_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kScale = "libswscale.so." GAME_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);

// Field names must match the first column of GAME_FFMPEG_FUNCTIONS, which picks the handle to
// search.
struct Handles
{
    void* format = nullptr;
    void* codec = nullptr;
    void* util = nullptr;
    void* scale = nullptr;
};

bool Load(FfmpegLibrary& library)
{
    // Kept open for the rest of the process: decoders may live until exit.
    Handles handles;
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call.
    handles.util = dlopen(kUtil, RTLD_NOW | RTLD_LOCAL);
    handles.codec = dlopen(kCodec, RTLD_NOW | RTLD_LOCAL);
    handles.format = dlopen(kFormat, RTLD_NOW | RTLD_LOCAL);
    handles.scale = dlopen(kScale, RTLD_NOW | RTLD_LOCAL);
    if (handles.util == nullptr || handles.codec == nullptr || handles.format == nullptr || handles.scale == nullptr)
        return false;
    bool found = true;
#define GAME_FFMPEG_RESOLVE(from, name)                                                     \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handles.from, #name));         \
    found = found && library.name != nullptr;
    GAME_FFMPEG_FUNCTIONS(GAME_FFMPEG_RESOLVE)
#undef GAME_FFMPEG_RESOLVE
    return found;
}

} // namespace

const FfmpegLibrary* FfmpegLibrary::Get()
{
    static FfmpegLibrary library;
    static bool loaded = false;
    static std::once_flag once;
    // Threads arriving during the first call wait here, so none reads a half-filled table.
    std::call_once(once, [] { loaded = Load(library); });
    return loaded ? &library : nullptr;
}

} // namespace GAME
