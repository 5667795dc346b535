#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// An MPEG-1/2 layer III file of interleaved 16-bit samples (one or two
// channels), encoded by LAME at a constant bit rate. Empty when the encoder
// refuses.
std::vector<uint8_t> WriteMp3(const std::vector<int16_t>& samples, uint16_t channels, uint32_t sampleRate,
                              int kilobitsPerSecond = 128);

bool WriteMp3File(const std::string& path, const std::vector<int16_t>& samples, uint16_t channels,
                  uint32_t sampleRate, int kilobitsPerSecond = 128);

} // namespace GAME
