/*
 * Resets a sound's play settings, names its file and asks the resource's loader to fetch it ahead
 * of time.
 */
#include "Engine/Audio/SoundDescriptor.h"

#include "Engine/Audio/SoundResource.h"
#include "Engine/Graphics/ResourceLoader.h"

namespace GAME {

void SoundDescriptor::SetDefault()
{
    volume = 0.8f;
    playbackRate = 44100;
    resource = nullptr;
    minDistance = 5.5f;
    pauseHack = false;
    loop = false;
    infiniteLoop = false;
    volumeSet = 0;
}

const char* SoundDescriptor::GetFileName() const
{
    return resource != nullptr ? resource->GetFileName().c_str() : fileName.c_str();
}

void SoundDescriptor::PreLoad(ResourcePriority priority) const
{
    // Without a resource, as with a stream opened by file name, there is nothing to queue.
    if (resource == nullptr || resource->GetResourceLoader() == nullptr)
        return;
    resource->GetResourceLoader()->EnqueueResource(resource, priority, true, false);
}

} // namespace GAME
