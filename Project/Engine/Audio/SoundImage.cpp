/*
 * Tells the kind of a sound file from its bytes, reads the layout of PCM WAV images and turns
 * ADPCM and MPEG files into 16-bit PCM WAV images. One chunk walk serves both the quick typing and
 * the full read. Decoding gathers interleaved samples, from libsndfile over an in-memory file or
 * from the MPEG decoder, and wraps them in a new image with a 44-byte header. Failures come back
 * as false, the unknown type or an empty vector.
 */
#include "Engine/Audio/SoundImage.h"

#include <algorithm>
#include <cstring>

#include <sndfile.h>

#include "Engine/Audio/MpegDecoder.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

// Puts the first character in the lowest byte, the order of RIFF's little-endian numbers, so a tag
// compares as one integer: "RIFF" gives 0x46464952.
constexpr uint32_t Tag(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatMsAdpcm = 2;
constexpr uint16_t kFormatImaAdpcm = 0x11;
constexpr uint32_t kMaxSampleRate = 192000;

// What the chunk walk has found so far; the two flags tell a value that was read from a default.
// The data offset counts from the start of the file.
struct WavLayout
{
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    bool haveFormat = false;
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    bool haveData = false;
};

// Walks the chunks of a RIFF/WAVE file. With `whole` every chunk must fit the
// bytes but the data chunk, which may be cut short; without it only the header
// and the format chunk are needed (typing).
bool ReadWavLayout(const void* bytes, uint32_t size, WavLayout& layout, bool whole)
{
    BinaryReader reader(bytes, size);
    if (reader.ReadUInt32() != Tag("RIFF"))
        return false;
    reader.ReadUInt32(); // RIFF size: writers disagree on it, the chunks decide
    if (reader.ReadUInt32() != Tag("WAVE") || !reader.IsValid())
        return false;
    // A chunk header is an id and a size, 8 bytes together; fewer bytes left at the end are
    // ignored.
    while (reader.GetRemaining() >= 8) {
        const uint32_t id = reader.ReadUInt32();
        const uint32_t chunkSize = reader.ReadUInt32();
        const uint32_t start = reader.GetPosition();
        if (!reader.CanRead(chunkSize)) {
            if (id != Tag("data"))
                return false;
            // A data chunk cut short holds the samples that are there.
            if (whole && !layout.haveData) {
                layout.dataOffset = start;
                layout.dataSize = reader.GetRemaining();
                layout.haveData = true;
            }
            // A cut chunk reaches the end of the bytes, so nothing can follow it. The format chunk
            // must have come earlier, or the last test below fails.
            break;
        }
        if (id == Tag("fmt ")) {
            // The fields read below take 16 bytes. A longer chunk is accepted, and its extra bytes
            // are stepped over by its size; a second format chunk refuses the file.
            if (chunkSize < 16 || layout.haveFormat)
                return false;
            layout.format = reader.ReadUInt16();
            layout.channels = reader.ReadUInt16();
            layout.sampleRate = reader.ReadUInt32();
            reader.ReadUInt32(); // bytes per second
            layout.blockAlign = reader.ReadUInt16();
            layout.bitsPerSample = reader.ReadUInt16();
            layout.haveFormat = true;
            // Typing ends here, so damage after the format chunk does not change the kind.
            if (!whole)
                return reader.IsValid();
        } else if (id == Tag("data") && !layout.haveData) {
            layout.dataOffset = start;
            layout.dataSize = chunkSize;
            layout.haveData = true;
        }
        // Chunks are padded to an even size; a missing last pad byte is tolerated.
        const uint64_t next = uint64_t(start) + chunkSize + (chunkSize & 1u);
        // The sum is made in 64 bits so that a huge chunk size cannot wrap it. A chunk of 5 bytes
        // starting at 20 puts the next header at 26.
        if (next >= size)
            break;
        reader.SetPosition(static_cast<uint32_t>(next));
    }
    return reader.IsValid() && layout.haveFormat && (!whole || layout.haveData);
}

// Looks at the first bytes alone and does not search for a later frame. FF FB 90 00 passes: the
// sync bits are set, the layer bits are 01 and the bit rate index is 9.
bool IsMpegStart(const uint8_t* p, uint32_t size)
{
    if (size >= 3 && p[0] == 'I' && p[1] == 'D' && p[2] == '3')
        return true;
    // Frame sync, a layer that exists and a bit rate index that is not "bad".
    return size >= 4 && p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && (p[1] & 0x06) != 0 && (p[2] & 0xF0) != 0xF0;
}

// libsndfile reads the file from memory through these, never past its end.
struct MemoryFile
{
    const uint8_t* bytes;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t MemoryLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.size : 0;
    const sf_count_t target = base + offset;
    // Keeps the position between 0 and the size, so that MemoryRead's remainder is not negative.
    // Seeking exactly to the end is allowed, and a refused seek leaves the position alone.
    if (target < 0 || target > file.size)
        return -1;
    file.position = target;
    return file.position;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    if (count < 0)
        return 0;
    const sf_count_t left = file.size - file.position;
    const sf_count_t n = count < left ? count : left;
    std::memcpy(destination, file.bytes + file.position, static_cast<size_t>(n));
    file.position += n;
    return n;
}

// libsndfile's table has an entry for writing; the file is opened for reading, so this one reports
// nothing written.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// Plain and decoded sounds both pass this test; it keeps a zero channel count or rate out of the
// later divisions.
bool IsPlayableLayout(uint32_t channels, uint32_t sampleRate)
{
    return (channels == 1 || channels == 2) && sampleRate > 0 && sampleRate <= kMaxSampleRate;
}

} // namespace

SoundFileType GetSoundFileType(const void* bytes, uint32_t size)
{
    if (bytes == nullptr)
        return SoundFileTypeUnknown;
    WavLayout layout;
    if (ReadWavLayout(bytes, size, layout, false)) {
        if (layout.format == kFormatPcm)
            return SoundFileTypePcm;
        if (layout.format == kFormatMsAdpcm || layout.format == kFormatImaAdpcm)
            return SoundFileTypeAdpcm;
        // A readable WAV header with another format code settles the matter: the bytes are not
        // tried as MPEG.
        return SoundFileTypeUnknown;
    }
    if (IsMpegStart(static_cast<const uint8_t*>(bytes), size))
        return SoundFileTypeMpeg;
    return SoundFileTypeUnknown;
}

bool ReadPcmSoundImage(const void* bytes, uint32_t size, SoundImageInfo& info)
{
    // Cleared first, so a failure does not leave the layout of an earlier image behind.
    info = SoundImageInfo();
    WavLayout layout;
    if (bytes == nullptr || !ReadWavLayout(bytes, size, layout, true) || layout.format != kFormatPcm)
        return false;
    if (!IsPlayableLayout(layout.channels, layout.sampleRate))
        return false;
    if (layout.bitsPerSample != 8 && layout.bitsPerSample != 16)
        return false;
    // 16-bit stereo gives 2 * 2 = 4 bytes a frame. A block size that differs would break the frame
    // arithmetic below, so it is refused.
    const uint32_t frameBytes = layout.channels * (layout.bitsPerSample / 8u);
    if (layout.blockAlign != frameBytes)
        return false;
    info.channels = layout.channels;
    info.bitsPerSample = layout.bitsPerSample;
    info.sampleRate = layout.sampleRate;
    // The division drops a partial last frame: 10 data bytes in frames of 4 give 2 frames and 8
    // sample bytes.
    info.frameCount = layout.dataSize / frameBytes;
    info.samples = static_cast<const uint8_t*>(bytes) + layout.dataOffset;
    info.sampleBytes = info.frameCount * frameBytes;
    return true;
}

std::vector<uint8_t> MakePcmSoundImage(const int16_t* samples, uint32_t frameCount, uint16_t channels,
                                       uint32_t sampleRate)
{
    // Counted in 64 bits so that the limit sees the true size; the limit leaves room to add the 44
    // header bytes in 32 bits.
    const uint64_t dataBytes = uint64_t(frameCount) * channels * 2u;
    if (dataBytes > 0xFFFFFF00u)
        return {};
    const uint32_t data = static_cast<uint32_t>(dataBytes);
    BinaryWriter writer(44u + data);
    writer.WriteUInt32(Tag("RIFF"));
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36 header bytes plus the
    // data.
    writer.WriteUInt32(36u + data);
    writer.WriteUInt32(Tag("WAVE"));
    writer.WriteUInt32(Tag("fmt "));
    writer.WriteUInt32(16);
    writer.WriteUInt16(kFormatPcm);
    writer.WriteUInt16(channels);
    writer.WriteUInt32(sampleRate);
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    writer.WriteUInt32(sampleRate * channels * 2u);
    writer.WriteUInt16(static_cast<uint16_t>(channels * 2u));
    writer.WriteUInt16(16);
    writer.WriteUInt32(Tag("data"));
    writer.WriteUInt32(data);
    for (uint64_t i = 0; i < uint64_t(frameCount) * channels; ++i)
        writer.WriteInt16(samples[i]);
    if (!writer.IsValid())
        return {};
    return writer.GetBytes();
}

std::vector<uint8_t> DecodeAdpcmSoundImage(const void* bytes, uint32_t size)
{
    if (GetSoundFileType(bytes, size) != SoundFileTypeAdpcm)
        return {};
    // This object and the callback table must live until sf_close, because libsndfile reads
    // through them.
    MemoryFile memory{static_cast<const uint8_t*>(bytes), static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    SF_INFO format{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &format, &memory);
    if (file == nullptr)
        return {};
    std::vector<int16_t> samples;
    // A negative channel count or rate turns into a huge number in the cast and is refused too.
    if (IsPlayableLayout(static_cast<uint32_t>(format.channels), static_cast<uint32_t>(format.samplerate))) {
        const sf_count_t channels = format.channels;
        int16_t block[4096];
        // The block of 4096 samples holds 4096 mono or 2048 stereo frames.
        const sf_count_t framesPerBlock = sf_count_t(sizeof block / sizeof block[0]) / channels;
        for (;;) {
            const sf_count_t frames = sf_readf_short(file, block, framesPerBlock);
            if (frames <= 0)
                break;
            // Cannot go below zero, since the loop ends once the limit is reached. The limit is
            // even, so the cut does not split a stereo frame.
            const size_t room = kMaxDecodedSamples - samples.size();
            const size_t take = std::min(room, static_cast<size_t>(frames * channels));
            samples.insert(samples.end(), block, block + take);
            if (take < static_cast<size_t>(frames * channels) || samples.size() >= kMaxDecodedSamples)
                break;
        }
    }
    // Closed before the result is judged, so the refusal below leaves no open file.
    sf_close(file);
    const uint32_t channels = static_cast<uint32_t>(format.channels);
    if (samples.empty() || !IsPlayableLayout(channels, static_cast<uint32_t>(format.samplerate)))
        return {};
    return MakePcmSoundImage(samples.data(), static_cast<uint32_t>(samples.size() / channels),
                             static_cast<uint16_t>(channels), static_cast<uint32_t>(format.samplerate));
}

std::vector<uint8_t> DecodeMpegSoundImage(const void* bytes, uint32_t size)
{
    if (bytes == nullptr || size == 0)
        return {};
    MpegDecoder decoder;
    if (!decoder.IsOpen())
        return {};
    std::vector<int16_t> samples;
    decoder.Feed(bytes, size);
    decoder.Decode(samples, kMaxDecodedSamples);
    // Channels and rate are taken from the decoder after it has run and go unchanged into the new
    // header.
    if (samples.empty() || !IsPlayableLayout(decoder.GetChannels(), decoder.GetSampleRate()))
        return {};
    const uint32_t channels = decoder.GetChannels();
    return MakePcmSoundImage(samples.data(), static_cast<uint32_t>(samples.size() / channels),
                             static_cast<uint16_t>(channels), decoder.GetSampleRate());
}

} // namespace GAME
