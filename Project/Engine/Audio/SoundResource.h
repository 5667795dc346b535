#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Graphics/Resource.h"

namespace GAME {

// The loaded data of one sound file, shared and counted by the sound
// manager's resource manager and loaded on the resource loader's thread. The
// data held is the sound image the backend plays: the file itself for plain
// PCM, a decoded 16-bit PCM image for ADPCM and MPEG files, nothing for any
// other kind (every play of it is refused).
class SoundResource : public Resource
{
public:
    SoundResource(BaseResourceManager* manager, const std::string& fileName);
    ~SoundResource() override;

    InitResult Initialize(const void* bytes, int size) override;
    void InitializeDefault() override;
    void Destroy() override;
    unsigned GetSystemMemoryUsage() const override;

    // With ensureLoaded, first loads the resource on the calling thread when
    // it is not loaded. Null when no image is held.
    const void* GetSoundImage(bool ensureLoaded) const;
    uint32_t GetImageSize() const { return imageSize; }
    // The byte length of the file as read (also when a decoded image is held).
    uint32_t GetDataSize() const;

private:
    uint32_t dataSize = 0;
    std::unique_ptr<uint8_t[]> data;
    uint32_t imageSize = 0;
    bool charged = false;
};

} // namespace GAME
