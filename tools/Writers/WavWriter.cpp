/*
 * Turns interleaved 16-bit samples into a complete WAV image in memory, and optionally saves it.
 * WriteWav rejects a zero channel count or rate, then picks a route: WritePcm lays out the header
 * and samples by hand, while WriteAdpcm lets libsndfile encode into a MemoryOut through the Out
 * callbacks. An empty result signals failure on both routes, and WriteWavFile relies on that
 * before it touches the disk.
 */
#include "Writers/WavWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include <sndfile.h>

#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

// Packs four letters with the first in the lowest byte, so a little-endian write shows them in
// reading order; "RIFF" becomes 0x46464952. The array size of 5 covers the terminator and rejects
// literals of other lengths at compile time.
constexpr uint32_t Tag(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

std::vector<uint8_t> WritePcm(const std::vector<int16_t>& samples, uint16_t channels, uint32_t sampleRate,
                              bool eightBit)
{
    const uint32_t bytesPerSample = eightBit ? 1u : 2u;
    const uint32_t data = static_cast<uint32_t>(samples.size()) * bytesPerSample;
    BinaryWriter writer(44u + data + 1u);
    writer.WriteUInt32(Tag("RIFF"));
    // Counts everything after the first 8 bytes, so 36 of the 44 header bytes, the data and its
    // padding. Three 8-bit samples give 36 + 3 + 1 = 40 in a file of 48 bytes.
    writer.WriteUInt32(36u + data + (data & 1u));
    writer.WriteUInt32(Tag("WAVE"));
    writer.WriteUInt32(Tag("fmt "));
    writer.WriteUInt32(16);
    writer.WriteUInt16(1);
    writer.WriteUInt16(channels);
    writer.WriteUInt32(sampleRate);
    writer.WriteUInt32(sampleRate * channels * bytesPerSample);
    writer.WriteUInt16(static_cast<uint16_t>(channels * bytesPerSample));
    writer.WriteUInt16(static_cast<uint16_t>(bytesPerSample * 8u));
    writer.WriteUInt32(Tag("data"));
    writer.WriteUInt32(data);
    for (int16_t sample : samples) {
        // 8-bit WAV samples are unsigned with silence at 128: -32768 becomes 0, 0 becomes 128 and
        // 32767 becomes 255.
        if (eightBit)
            writer.WriteUInt8(static_cast<uint8_t>((sample >> 8) + 128));
        else
            writer.WriteInt16(sample);
    }
    // RIFF chunks are padded to an even size; the data chunk's own length leaves the pad byte out.
    if (data & 1u)
        writer.WriteUInt8(0);
    return writer.IsValid() ? writer.GetBytes() : std::vector<uint8_t>();
}

// libsndfile writes into this growing buffer.
struct MemoryOut
{
    std::vector<uint8_t> bytes;
    // Kept apart from the buffer's size because libsndfile seeks back to rewrite the header once
    // the lengths are known.
    sf_count_t position = 0;
};

sf_count_t OutLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryOut*>(user)->bytes.size()); }

sf_count_t OutSeek(sf_count_t offset, int whence, void* user)
{
    MemoryOut& out = *static_cast<MemoryOut*>(user);
    const sf_count_t base = whence == SEEK_CUR ? out.position : whence == SEEK_END ? sf_count_t(out.bytes.size()) : 0;
    // A target before the start is refused and the position stays put; one past the end is
    // accepted.
    if (base + offset < 0)
        return -1;
    out.position = base + offset;
    return out.position;
}

sf_count_t OutRead(void* destination, sf_count_t count, void* user)
{
    MemoryOut& out = *static_cast<MemoryOut*>(user);
    // After a seek past the end the difference is negative, so it is clamped to zero and the read
    // returns nothing.
    const sf_count_t left = std::max<sf_count_t>(0, sf_count_t(out.bytes.size()) - out.position);
    const sf_count_t n = std::min(count, left);
    if (n > 0)
        std::memcpy(destination, out.bytes.data() + out.position, size_t(n));
    out.position += n;
    return n;
}

sf_count_t OutWrite(const void* source, sf_count_t count, void* user)
{
    MemoryOut& out = *static_cast<MemoryOut*>(user);
    // Grows only when the write passes the end, so rewriting the header leaves later bytes intact.
    // Any gap left by a seek is filled with zeros.
    if (size_t(out.position + count) > out.bytes.size())
        out.bytes.resize(size_t(out.position + count));
    std::memcpy(out.bytes.data() + out.position, source, size_t(count));
    out.position += count;
    return count;
}

sf_count_t OutTell(void* user) { return static_cast<MemoryOut*>(user)->position; }

std::vector<uint8_t> WriteAdpcm(const std::vector<int16_t>& samples, uint16_t channels, uint32_t sampleRate,
                                int subtype)
{
    MemoryOut out;
    SF_VIRTUAL_IO io{OutLength, OutSeek, OutRead, OutWrite, OutTell};
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = static_cast<int>(sampleRate);
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &out);
    if (file == nullptr)
        return {};
    // A frame is one sample per channel, and an incomplete last one is dropped: 7 stereo samples
    // make 3 frames.
    const sf_count_t frames = channels != 0 ? sf_count_t(samples.size() / channels) : 0;
    const bool written = sf_writef_short(file, samples.data(), frames) == frames;
    // Closing writes the last partial block and the final header through the callbacks, so the
    // buffer is complete only after this.
    sf_close(file);
    return written ? out.bytes : std::vector<uint8_t>();
}

} // namespace

std::vector<uint8_t> WriteWav(const std::vector<int16_t>& samples, uint16_t channels, uint32_t sampleRate,
                              WavEncoding encoding)
{
    if (channels == 0 || sampleRate == 0)
        return {};
    switch (encoding) {
    case WavEncoding::Pcm16:
        return WritePcm(samples, channels, sampleRate, false);
    case WavEncoding::Pcm8:
        return WritePcm(samples, channels, sampleRate, true);
    case WavEncoding::ImaAdpcm:
        return WriteAdpcm(samples, channels, sampleRate, SF_FORMAT_IMA_ADPCM);
    case WavEncoding::MsAdpcm:
        return WriteAdpcm(samples, channels, sampleRate, SF_FORMAT_MS_ADPCM);
    }
    return {};
}

bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, uint16_t channels,
                  uint32_t sampleRate, WavEncoding encoding)
{
    const std::vector<uint8_t> bytes = WriteWav(samples, channels, sampleRate, encoding);
    // Checked before opening, so a failed encoding neither creates a file nor empties an existing
    // one.
    if (bytes.empty())
        return false;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace GAME
