/*
 * Turns the bytes of a sound file into an image held in memory and keeps the resource manager's
 * memory count in step. Initialize builds the image and charges the file's size; Destroy frees the
 * image and takes the same charge back. The charged flag pairs the two, so Destroy can run
 * repeatedly, as it does from Initialize and the destructor.
 */
#include "Engine/Audio/SoundResource.h"

#include <cstring>
#include <vector>

#include "Engine/Audio/SoundImage.h"
#include "Engine/Graphics/BaseResourceManager.h"

namespace GAME {

SoundResource::SoundResource(BaseResourceManager* manager, const std::string& fileName)
    : Resource(manager, fileName, ResourceTypeSound)
{
}

SoundResource::~SoundResource()
{
    Destroy();
}

Resource::InitResult SoundResource::Initialize(const void* bytes, int size)
{
    // Must come before dataSize changes, because Destroy subtracts the old value.
    Destroy();
    dataSize = size > 0 ? static_cast<uint32_t>(size) : 0;
    if (bytes == nullptr)
        return InitResultFailed;

    std::vector<uint8_t> image;
    switch (GetSoundFileType(bytes, dataSize)) {
    case SoundFileTypePcm:
        // Kept as read, whatever its chunks say: the backend plays the whole
        // frames the bytes hold and refuses a layout it cannot play.
        image.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + dataSize);
        break;
    case SoundFileTypeAdpcm:
        image = DecodeAdpcmSoundImage(bytes, dataSize);
        break;
    case SoundFileTypeMpeg:
        image = DecodeMpegSoundImage(bytes, dataSize);
        break;
    default:
        break;
    }
    // An empty image leaves data null and imageSize 0, yet the resource still counts as
    // initialized and is charged.
    if (!image.empty()) {
        imageSize = static_cast<uint32_t>(image.size());
        data = std::make_unique<uint8_t[]>(imageSize);
        std::memcpy(data.get(), image.data(), imageSize);
    }
    if (GetResourceManager() != nullptr)
        GetResourceManager()->IncrementMemoryUsage(dataSize);
    charged = true;
    return InitResultSuccess;
}

void SoundResource::InitializeDefault()
{
    Destroy();
}

void SoundResource::Destroy()
{
    data.reset();
    imageSize = 0;
    // The charge is returned before dataSize is cleared, since that field holds the amount.
    if (charged && GetResourceManager() != nullptr)
        GetResourceManager()->DecrementMemoryUsage(dataSize);
    charged = false;
    dataSize = 0;
}

unsigned SoundResource::GetSystemMemoryUsage() const
{
    return Resource::GetSystemMemoryUsage() + dataSize + static_cast<unsigned>(sizeof(*this));
}

const void* SoundResource::GetSoundImage(bool ensureLoaded) const
{
    if (ensureLoaded)
        EnsureAvailable();
    return data.get();
}

uint32_t SoundResource::GetDataSize() const
{
    // dataSize is 0 until the file has been read, so the load has to come first.
    EnsureAvailable();
    return dataSize;
}

} // namespace GAME
