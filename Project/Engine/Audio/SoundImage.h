#pragma once

#include <cstdint>
#include <vector>

namespace GAME {

// What the sound library calls the kind of a sound file.
enum SoundFileType : int
{
    SoundFileTypeUnknown = 0,
    // A RIFF/WAVE file of plain PCM (format 1), played as read.
    SoundFileTypePcm = 1,
    // A RIFF/WAVE file of Microsoft or IMA ADPCM, decoded before it plays.
    SoundFileTypeAdpcm = 2,
    // MPEG audio (a frame sync or an "ID3" tag first), decoded before it plays.
    SoundFileTypeMpeg = 13,
};

// The longest decoded image: 10 minutes of 44100 Hz stereo, in samples.
constexpr uint32_t kMaxDecodedSamples = 600u * 44100u * 2u;

// The layout of a PCM WAV image, its samples pointing into the image.
struct SoundImageInfo
{
    uint16_t channels = 0;
    uint16_t bitsPerSample = 0;
    uint32_t sampleRate = 0;
    uint32_t frameCount = 0;
    const uint8_t* samples = nullptr;
    uint32_t sampleBytes = 0;

    uint32_t GetLengthMs() const
    {
        return sampleRate != 0 ? static_cast<uint32_t>(uint64_t(frameCount) * 1000u / sampleRate) : 0;
    }
};

// Types the bytes without trusting them: only the header fields that decide
// the kind are read, each within the bytes.
SoundFileType GetSoundFileType(const void* bytes, uint32_t size);

// Reads a PCM WAV image (format 1, 8 or 16 bits, one or two channels). A data
// chunk that declares more bytes than the image holds gives the whole frames
// present. False when another chunk does not fit the bytes or the layout is
// not one of those; nothing past the image is read.
bool ReadPcmSoundImage(const void* bytes, uint32_t size, SoundImageInfo& info);

// A 16-bit PCM WAV image of interleaved samples.
std::vector<uint8_t> MakePcmSoundImage(const int16_t* samples, uint32_t frameCount, uint16_t channels,
                                       uint32_t sampleRate);

// Decode a whole ADPCM WAV or MPEG file into a 16-bit PCM WAV image, at most
// kMaxDecodedSamples samples long. Empty when the bytes do not decode.
std::vector<uint8_t> DecodeAdpcmSoundImage(const void* bytes, uint32_t size);
std::vector<uint8_t> DecodeMpegSoundImage(const void* bytes, uint32_t size);

} // namespace GAME
