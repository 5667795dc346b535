/*
 * Encodes 16-bit samples to MP3 in memory through LAME, and can store the result on disk. The
 * encoder handle lives for one call: settings first, then parameter init, encode, flush and close.
 * An empty vector is the one failure signal, and the file function relies on it.
 */
#include "Writers/Mp3Writer.h"

#include <fstream>

#include <lame/lame.h>

namespace GAME {

std::vector<uint8_t> WriteMp3(const std::vector<int16_t>& samples, uint16_t channels, uint32_t sampleRate,
                              int kilobitsPerSecond)
{
    if (channels != 1 && channels != 2)
        return {};
    lame_global_flags* lame = lame_init();
    if (lame == nullptr)
        return {};
    lame_set_in_samplerate(lame, static_cast<int>(sampleRate));
    // Equal input and output rates keep LAME from choosing a lower rate to suit the bit rate.
    lame_set_out_samplerate(lame, static_cast<int>(sampleRate));
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, kilobitsPerSecond);
    lame_set_quality(lame, 5);
    // Without this LAME would put an info frame ahead of the audio.
    lame_set_bWriteVbrTag(lame, 0);
    std::vector<uint8_t> bytes;
    if (lame_init_params(lame) >= 0) {
        const int frames = static_cast<int>(samples.size() / channels);
        // LAME's worst case is 1.25 bytes per frame plus 7200, and the flush may need another
        // 7200: 44100 frames give 55125 + 14400 = 69525 bytes.
        std::vector<unsigned char> out(static_cast<size_t>(frames) * 5 / 4 + 7200 + 7200);
        int written = 0;
        if (channels == 2) {
            written = lame_encode_buffer_interleaved(lame, const_cast<short*>(samples.data()), frames, out.data(),
                                                     static_cast<int>(out.size()));
        } else {
            written = lame_encode_buffer(lame, samples.data(), samples.data(), frames, out.data(),
                                         static_cast<int>(out.size()));
        }
        if (written >= 0) {
            const int flushed = lame_encode_flush(lame, out.data() + written, static_cast<int>(out.size()) - written);
            if (flushed >= 0)
                bytes.assign(out.begin(), out.begin() + written + flushed);
        }
    }
    lame_close(lame);
    return bytes;
}

bool WriteMp3File(const std::string& path, const std::vector<int16_t>& samples, uint16_t channels,
                  uint32_t sampleRate, int kilobitsPerSecond)
{
    const std::vector<uint8_t> bytes = WriteMp3(samples, channels, sampleRate, kilobitsPerSecond);
    // Returning before the open keeps a failed encode from truncating an existing file.
    if (bytes.empty())
        return false;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace GAME
