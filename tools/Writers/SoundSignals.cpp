/*
 * Generates 16-bit samples from sines or seeded noise, computing in doubles and converting each
 * value through one clamping helper. The shaped signals multiply the sine by an envelope that
 * starts at zero. A zero sample rate gives an empty result, which also avoids the division by it.
 */
#include "Writers/SoundSignals.h"

#include <algorithm>
#include <cmath>

#include "Engine/Math/Rand15.h"

namespace GAME {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Clamping before scaling keeps the cast within 16 bits: 1.0 gives 32767, -1.0 gives -32767, and
// 0.5 rounds up to 16384.
int16_t ToSample(double value)
{
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

} // namespace

std::vector<int16_t> ToneSignal(double frequency, uint32_t sampleRate, uint32_t frames, uint16_t channels,
                                double amplitude)
{
    std::vector<int16_t> samples;
    if (sampleRate == 0 || channels == 0)
        return samples;
    samples.reserve(size_t(frames) * channels);
    const double step = 2.0 * 3.14159265358979323846 * frequency / sampleRate;
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t value = ToSample(amplitude * std::sin(step * i));
        samples.insert(samples.end(), channels, value);
    }
    return samples;
}

std::vector<int16_t> ToneSequenceSignal(const std::vector<double>& frequencies, uint32_t sampleRate,
                                        uint32_t noteFrames, double amplitude)
{
    std::vector<int16_t> samples;
    if (sampleRate == 0 || noteFrames == 0)
        return samples;
    samples.reserve(frequencies.size() * noteFrames);
    // The ramp is 5% of the note but at least one frame, so dividing by it is defined. A
    // 1000-frame note rises over 50 frames and falls over the last 50, while the middle factor
    // sinks from 1 towards 0.4.
    const double attack = std::max(1.0, noteFrames * 0.05);
    for (double frequency : frequencies) {
        const double step = 2.0 * kPi * frequency / sampleRate;
        for (uint32_t i = 0; i < noteFrames; ++i) {
            const double envelope = std::min(1.0, i / attack) * (1.0 - 0.6 * i / noteFrames) *
                                    std::min(1.0, (noteFrames - i) / attack);
            samples.push_back(ToSample(amplitude * envelope * std::sin(step * i)));
        }
    }
    return samples;
}

std::vector<int16_t> ChirpSignal(double fromHz, double toHz, uint32_t sampleRate, uint32_t frames, double amplitude)
{
    std::vector<int16_t> samples;
    if (sampleRate == 0 || frames == 0)
        return samples;
    samples.reserve(frames);
    const double ramp = std::max(1.0, frames * 0.1);
    double phase = 0.0;
    for (uint32_t i = 0; i < frames; ++i) {
        const double frequency = fromHz + (toHz - fromHz) * i / frames;
        // The phase is summed step by step because the frequency changes: multiplying the current
        // frequency by the elapsed time would sweep past the intended pitch.
        phase += 2.0 * kPi * frequency / sampleRate;
        const double envelope = std::min(1.0, i / ramp) * std::min(1.0, (frames - i) / ramp);
        samples.push_back(ToSample(amplitude * envelope * std::sin(phase)));
    }
    return samples;
}

std::vector<int16_t> NoiseSignal(unsigned seed, uint32_t frames, uint16_t channels, double amplitude)
{
    // Seeding on each call makes the result independent of numbers drawn earlier. Every channel of
    // a frame takes its own draw.
    SeedRand15(seed);
    std::vector<int16_t> samples(size_t(frames) * channels);
    for (int16_t& sample : samples)
        sample = ToSample(amplitude * (Rand15() / double(kRand15Max) * 2.0 - 1.0));
    return samples;
}

} // namespace GAME
