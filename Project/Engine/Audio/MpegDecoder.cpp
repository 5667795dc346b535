#include "Engine/Audio/MpegDecoder.h"

#include <algorithm>
#include <mutex>

#include <mpg123.h>

namespace GAME {

MpegDecoder::MpegDecoder()
{
    static std::once_flag initialized;
    std::call_once(initialized, [] { mpg123_init(); });
    int error = MPG123_OK;
    handle = mpg123_new(nullptr, &error);
    if (handle == nullptr)
        return;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // 16-bit output at the file's own rate and channel count.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(handle) != MPG123_OK) {
        mpg123_delete(handle);
        handle = nullptr;
    }
}

MpegDecoder::~MpegDecoder()
{
    if (handle != nullptr)
        mpg123_delete(handle);
}

void MpegDecoder::Feed(const void* bytes, size_t size)
{
    if (handle == nullptr || broken || bytes == nullptr || size == 0)
        return;
    if (mpg123_feed(handle, static_cast<const unsigned char*>(bytes), size) != MPG123_OK)
        broken = true;
    needsInput = false;
}

bool MpegDecoder::Decode(std::vector<int16_t>& out, size_t limit)
{
    if (handle == nullptr || broken)
        return false;
    int16_t block[8192];
    while (out.size() < limit) {
        size_t done = 0;
        const int result = mpg123_read(handle, reinterpret_cast<unsigned char*>(block), sizeof block, &done);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int newChannels = 0;
            int encoding = 0;
            mpg123_getformat(handle, &rate, &newChannels, &encoding);
            if (channels != 0 && (uint32_t(newChannels) != channels || uint32_t(rate) != sampleRate)) {
                broken = true;
                return false;
            }
            channels = static_cast<uint32_t>(newChannels);
            sampleRate = static_cast<uint32_t>(rate);
            continue;
        }
        if (channels != 0 && done > 0) {
            const size_t samples = std::min(done / 2, limit - out.size());
            out.insert(out.end(), block, block + samples);
        }
        if (result == MPG123_NEED_MORE) {
            needsInput = true;
            return true;
        }
        if (result != MPG123_OK) {
            broken = true;
            return false;
        }
    }
    return true;
}

} // namespace GAME
