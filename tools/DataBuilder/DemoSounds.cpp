#include "DataBuilder/DemoSounds.h"

#include "Writers/Mp3Writer.h"
#include "Writers/SoundSignals.h"
#include "Writers/WavWriter.h"

namespace GAME {

namespace {

constexpr uint32_t kMusicRate = 44100;
constexpr uint32_t kAmbientRate = 22050;

bool Add(std::vector<std::pair<std::string, std::vector<uint8_t>>>& files, const std::string& name,
         std::vector<uint8_t> bytes, std::string& error)
{
    if (bytes.empty()) {
        error = name + ": the encoder refused it";
        return false;
    }
    files.emplace_back(name, std::move(bytes));
    return true;
}

} // namespace

bool AddDemoSounds(std::vector<std::pair<std::string, std::vector<uint8_t>>>& files, std::string& error)
{
    // A slow arpeggio in A minor and back, half a second a note: eight seconds.
    const std::vector<double> notes = {220.0,  261.63, 329.63, 440.0,  329.63, 261.63, 220.0,  196.0,
                                       220.0,  261.63, 329.63, 392.0,  329.63, 261.63, 246.94, 220.0};
    const std::vector<int16_t> drone = ToneSequenceSignal(notes, kMusicRate, kMusicRate / 2, 0.4);
    // Four seconds of quiet noise, looped by the ambience.
    const std::vector<int16_t> bed = NoiseSignal(2026, kAmbientRate * 4, 1, 0.12);
    // A quarter-second rising chirp.
    const std::vector<int16_t> chirp = ChirpSignal(1800.0, 3600.0, kAmbientRate, kAmbientRate / 4, 0.5);
    return Add(files, "Music/DemoDrone.mp3", WriteMp3(drone, 1, kMusicRate, 96), error) &&
           Add(files, "Ambience/DemoBed.wav", WriteWav(bed, 1, kAmbientRate), error) &&
           Add(files, "Ambience/DemoChirp.wav", WriteWav(chirp, 1, kAmbientRate, WavEncoding::ImaAdpcm),
               error);
}

} // namespace GAME
