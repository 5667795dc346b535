#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

enum class WavEncoding
{
    Pcm16,
    Pcm8,
    ImaAdpcm,
    MsAdpcm,
};

// A RIFF/WAVE file of interleaved 16-bit samples, stored as 16-bit or 8-bit
// PCM, or compressed to IMA or Microsoft ADPCM by libsndfile. Empty when the
// encoder refuses.
std::vector<uint8_t> WriteWav(const std::vector<int16_t>& samples, uint16_t channels, uint32_t sampleRate,
                              WavEncoding encoding = WavEncoding::Pcm16);

bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, uint16_t channels,
                  uint32_t sampleRate, WavEncoding encoding = WavEncoding::Pcm16);

} // namespace GAME
