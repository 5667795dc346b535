#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct mpg123_handle_struct;

namespace GAME {

// Decodes MPEG audio fed to it piece by piece into interleaved 16-bit samples
// (libmpg123 in feed mode): whole files for sound resources, and streams as
// they play. One channel count and rate per stream: a change ends it.
class MpegDecoder
{
public:
    MpegDecoder();
    ~MpegDecoder();

    MpegDecoder(const MpegDecoder&) = delete;
    MpegDecoder& operator=(const MpegDecoder&) = delete;

    bool IsOpen() const { return handle != nullptr; }
    // Hands the decoder more of the file.
    void Feed(const void* bytes, size_t size);
    // Appends decoded samples to `out` until it holds `limit` samples or the
    // fed bytes are used up. False once the stream is broken or ended.
    bool Decode(std::vector<int16_t>& out, size_t limit);
    // Whether more bytes are needed to go on.
    bool NeedsInput() const { return needsInput; }
    uint32_t GetChannels() const { return channels; }
    uint32_t GetSampleRate() const { return sampleRate; }

private:
    mpg123_handle_struct* handle = nullptr;
    uint32_t channels = 0;
    uint32_t sampleRate = 0;
    bool needsInput = true;
    bool broken = false;
};

// Adds up the length of MPEG audio from its frame headers, fed piece by
// piece, without decoding it: a stream's length before it plays.
class MpegLengthCounter
{
public:
    void Feed(const uint8_t* bytes, size_t size);
    uint64_t GetFrames() const { return frames; }
    uint32_t GetSampleRate() const { return sampleRate; }
    uint32_t GetLengthMs() const
    {
        return sampleRate != 0 ? static_cast<uint32_t>(frames * 1000u / sampleRate) : 0;
    }

private:
    std::vector<uint8_t> carry;
    uint64_t skip = 0;
    uint64_t frames = 0;
    uint32_t sampleRate = 0;
    bool atStart = true;
};

} // namespace GAME
