/*
 * Holds one process-wide factory behind a mutex and builds each backend through it, falling back
 * to OpenAL when no factory, or an empty one, is set.
 */
#include "Engine/Audio/AudioBackend.h"

#include <mutex>

#include "Engine/Audio/OpenALAudioBackend.h"

namespace GAME {

namespace {

std::mutex gFactoryMutex;
AudioBackendFactory gFactory;

} // namespace

void SetAudioBackendFactory(AudioBackendFactory factory)
{
    std::lock_guard<std::mutex> hold(gFactoryMutex);
    gFactory = std::move(factory);
}

std::unique_ptr<AudioBackend> CreateAudioBackend()
{
    std::lock_guard<std::mutex> hold(gFactoryMutex);
    if (gFactory)
        return gFactory();
    return std::make_unique<OpenALAudioBackend>();
}

} // namespace GAME
