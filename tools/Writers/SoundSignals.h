#pragma once

#include <cstdint>
#include <vector>

namespace GAME {

// Test and demo sounds as interleaved 16-bit samples.

// A sine tone of `frequency` Hz at `amplitude` (0 to 1 of full scale), the
// same in every channel, starting at phase 0.
std::vector<int16_t> ToneSignal(double frequency, uint32_t sampleRate, uint32_t frames, uint16_t channels,
                                double amplitude);

// Tones one after another, each `noteFrames` long and shaped by a short
// attack and a decay so that the joins do not click; one channel.
std::vector<int16_t> ToneSequenceSignal(const std::vector<double>& frequencies, uint32_t sampleRate,
                                        uint32_t noteFrames, double amplitude);
// A sine whose frequency glides from `fromHz` to `toHz` over the frames,
// faded in and out; one channel.
std::vector<int16_t> ChirpSignal(double fromHz, double toHz, uint32_t sampleRate, uint32_t frames, double amplitude);
// White noise at `amplitude`, drawn from the engine's 15-bit generator seeded
// with `seed`: the same seed gives the same sound on every machine.
std::vector<int16_t> NoiseSignal(unsigned seed, uint32_t frames, uint16_t channels, double amplitude);

} // namespace GAME
