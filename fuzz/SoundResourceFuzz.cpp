// Sound files: untrusted bytes are typed, and plain PCM kept, ADPCM decoded
// by libsndfile or MPEG audio decoded by libmpg123. Whatever the bytes, the
// image held is nothing, the plain PCM file's own bytes, or a decoded PCM WAV
// image; whenever it reads as playable its samples lie within it. The file's
// size is what is reported.
#include "FuzzSupport.h"
#include "Engine/Audio/SoundImage.h"
#include "Engine/Audio/SoundResource.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const SoundFileType type = GetSoundFileType(data, static_cast<uint32_t>(size));
    FUZZ_CHECK(type == SoundFileTypeUnknown || type == SoundFileTypePcm || type == SoundFileTypeAdpcm ||
               type == SoundFileTypeMpeg);
    SoundResource resource(nullptr, "fuzz.wav");
    FUZZ_CHECK(resource.Initialize(data, static_cast<int>(size)) == Resource::InitResultSuccess);
    FUZZ_CHECK(resource.GetDataSize() == size);
    const void* image = resource.GetSoundImage(false);
    if (image == nullptr) {
        FUZZ_CHECK(resource.GetImageSize() == 0);
        return 0;
    }
    FUZZ_CHECK(type != SoundFileTypeUnknown);
    SoundImageInfo info;
    if (type == SoundFileTypePcm) {
        // Kept as read; a layout the backend cannot play is refused there.
        FUZZ_CHECK(resource.GetImageSize() == size && std::memcmp(image, data, size) == 0);
        if (!ReadPcmSoundImage(image, resource.GetImageSize(), info))
            return 0;
    } else {
        FUZZ_CHECK(ReadPcmSoundImage(image, resource.GetImageSize(), info));
    }
    const uint8_t* begin = static_cast<const uint8_t*>(image);
    FUZZ_CHECK(info.samples >= begin && info.samples + info.sampleBytes <= begin + resource.GetImageSize());
    FUZZ_CHECK(info.channels == 1 || info.channels == 2);
    FUZZ_CHECK(uint64_t(info.frameCount) * info.channels <= kMaxDecodedSamples || type == SoundFileTypePcm);
    // Touch every sample, as the backend will.
    unsigned sum = 0;
    for (uint32_t i = 0; i < info.sampleBytes; ++i)
        sum += info.samples[i];
    (void)sum;
    resource.Destroy();
    FUZZ_CHECK(resource.GetSoundImage(false) == nullptr);
    return 0;
}
