/*
 * Turns MPEG audio that arrives in pieces into 16-bit samples through libmpg123, and separately
 * measures its length from the frame headers. A decoder's caller alternates two calls: Feed hands
 * over bytes, and Decode drains them until needsInput says it wants more. A null handle or the
 * broken flag, which is not reset, turns both calls into no-ops. The length counter steps from
 * header to header, keeping unread bytes in carry and the part of a frame body still to come in
 * skip.
 */
#include "Engine/Audio/MpegDecoder.h"

#include <algorithm>
#include <mutex>

#include <mpg123.h>

namespace GAME {

MpegDecoder::MpegDecoder()
{
    static std::once_flag initialized;
    // The library is set up once for the process, even when decoders are created on several
    // threads at once.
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
    // Failure here leaves a null handle, so IsOpen reports false and the destructor has nothing to
    // delete.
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
    // An empty piece changes nothing, so needsInput stays as it was and the caller is still asked
    // for bytes.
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
    // The limit counts single samples over all channels and includes what out already holds: 4096
    // stereo frames are a limit of 8192.
    while (out.size() < limit) {
        size_t done = 0;
        // No more than the room left: what the decoder gives past the limit would be lost, and
        // the music would skip ahead and end early.
        const size_t room = std::min(sizeof block, (limit - out.size()) * sizeof(int16_t));
        const int result = mpg123_read(handle, reinterpret_cast<unsigned char*>(block), room, &done);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int newChannels = 0;
            int encoding = 0;
            mpg123_getformat(handle, &rate, &newChannels, &encoding);
            // The first announcement arrives while channels is still 0. A later one passes if it
            // repeats the same values.
            if (channels != 0 && (uint32_t(newChannels) != channels || uint32_t(rate) != sampleRate)) {
                broken = true;
                return false;
            }
            channels = static_cast<uint32_t>(newChannels);
            sampleRate = static_cast<uint32_t>(rate);
            continue;
        }
        if (channels != 0 && done > 0) {
            out.insert(out.end(), block, block + done / sizeof(int16_t));
        }
        // Samples from this read were appended above, so a partial result is kept and still counts
        // as success.
        if (result == MPG123_NEED_MORE) {
            needsInput = true;
            return true;
        }
        // The normal end of a track lands here too, since MPG123_DONE is not MPG123_OK.
        if (result != MPG123_OK) {
            broken = true;
            return false;
        }
    }
    return true;
}

namespace {

struct FrameHeader
{
    uint32_t bytes = 0;
    uint32_t samples = 0;
    uint32_t rate = 0;
};

// The frame that starts at p (4 bytes), or a zero header.
FrameHeader ReadFrameHeader(const uint8_t* p)
{
    static const uint16_t kBitRates[5][16] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}, // MPEG-1 layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},    // MPEG-1 layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},     // MPEG-1 layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},    // MPEG-2 layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},         // MPEG-2 layers II, III
    };
    static const uint32_t kRates[3] = {44100, 48000, 32000};
    FrameHeader header;
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return header;
    const int version = (p[1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    // The layer bits count backwards: 3 is layer I, 1 is layer III, and 0 becomes the reserved 4.
    const int layer = 4 - ((p[1] >> 1) & 3); // 1, 2, 3 (4: reserved)
    const int bitRateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layer == 4 || rateIndex == 3)
        return header;
    const bool mpeg1 = version == 3;
    const int table = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const uint32_t bitRate = kBitRates[table][bitRateIndex] * 1000u;
    if (bitRate == 0)
        return header;
    // Later versions halve or quarter the MPEG-1 rate: 44100 becomes 22050 for MPEG-2 and 11025
    // for 2.5.
    const uint32_t rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const uint32_t padding = (p[2] >> 1) & 1u;
    if (layer == 1) {
        header.bytes = (12u * bitRate / rate + padding) * 4u;
        header.samples = 384;
    } else {
        const uint32_t samples = layer == 3 && !mpeg1 ? 576u : 1152u;
        // Dividing by the rate last keeps the precision: MPEG-1 layer III at 128 kbit/s and 44100
        // Hz gives 144 * 128000 / 44100 = 417 bytes, or 418 with padding.
        header.bytes = samples / 8u * bitRate / rate + padding;
        header.samples = samples;
    }
    header.rate = rate;
    return header;
}

} // namespace

void MpegLengthCounter::Feed(const uint8_t* bytes, size_t size)
{
    // A non-zero skip implies an empty carry, because it is set only after the loop has used up
    // every byte at hand. Dropping the front of the new piece therefore keeps the bytes in order.
    if (skip >= size) {
        skip -= size;
        return;
    }
    carry.insert(carry.end(), bytes + skip, bytes + size);
    skip = 0;
    size_t at = 0;
    // Ten bytes cover a whole tag header, and a frame header needs four. A shorter rest waits in
    // carry for the next call.
    while (carry.size() - at >= 10) {
        const uint8_t* p = carry.data() + at;
        if (atStart && p[0] == 'I' && p[1] == 'D' && p[2] == '3') {
            // A tag before the first frame: its size is four 7-bit digits.
            const uint64_t tag = 10u + ((uint64_t(p[6] & 0x7F) << 21) | (uint64_t(p[7] & 0x7F) << 14) |
                                        (uint64_t(p[8] & 0x7F) << 7) | uint64_t(p[9] & 0x7F)) +
                                 ((p[5] & 0x10) != 0 ? 10u : 0u);
            atStart = false;
            const uint64_t here = std::min<uint64_t>(tag, carry.size() - at);
            at += static_cast<size_t>(here);
            skip = tag - here;
            continue;
        }
        atStart = false;
        const FrameHeader header = ReadFrameHeader(p);
        // Requiring the rate of the first accepted frame also rejects chance sync patterns inside
        // other data.
        if (header.bytes == 0 || (sampleRate != 0 && header.rate != sampleRate)) {
            ++at; // not a frame: look for the next sync
            continue;
        }
        sampleRate = header.rate;
        frames += header.samples;
        // With 100 bytes at hand, a 417-byte frame moves on by 100 and leaves 317 to skip in later
        // pieces.
        const uint64_t here = std::min<uint64_t>(header.bytes, carry.size() - at);
        at += static_cast<size_t>(here);
        skip = header.bytes - here;
    }
    carry.erase(carry.begin(), carry.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace GAME
