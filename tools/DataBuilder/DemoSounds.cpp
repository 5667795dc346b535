#include "DataBuilder/DemoSounds.h"

#include "Writers/Mp3Writer.h"
#include "Writers/SoundSignals.h"
#include "Writers/WavWriter.h"

#include <algorithm>

namespace GAME {

namespace {

constexpr uint32_t kMusicRate = 44100;
// Every sound plays at 44100 samples a second whatever its file says (pitch
// changes move from there), so a file of another rate would be heard off speed.
constexpr uint32_t kAmbientRate = 44100;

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

// A voice-like babble for a spoken line: syllables of a fifth of a second,
// each a short glide around a low speaking pitch under a soft rise and fall,
// with a pause after every third or fourth. The pattern follows `seed`, so
// each line keeps its own cadence from build to build.
std::vector<int16_t> DemoVoiceBabble(unsigned seed, double seconds)
{
    const uint32_t total = static_cast<uint32_t>(seconds * kAmbientRate);
    const uint32_t syllable = kAmbientRate / 5;
    const uint32_t gap = kAmbientRate / 25;
    std::vector<int16_t> voice;
    voice.reserve(total);
    unsigned state = seed;
    int inWord = 0;
    while (voice.size() + syllable + gap < total) {
        state = state * 1103515245u + 12345u;
        const double pitch = 120.0 + static_cast<double>((state >> 16) % 60);
        const bool rising = ((state >> 8) & 1u) != 0;
        std::vector<int16_t> glide =
            ChirpSignal(pitch, rising ? pitch * 1.25 : pitch * 0.8, kAmbientRate, syllable, 0.45);
        // Soften each syllable's edges so the glides do not click.
        for (uint32_t i = 0; i < glide.size(); ++i) {
            const double edge = std::min(1.0, std::min(i, syllable - 1 - i) / (syllable * 0.25));
            glide[i] = static_cast<int16_t>(glide[i] * edge);
        }
        voice.insert(voice.end(), glide.begin(), glide.end());
        const bool wordEnds = ++inWord >= 3 + static_cast<int>((state >> 20) & 1u);
        voice.insert(voice.end(), wordEnds ? gap * 4 : gap, 0);
        if (wordEnds)
            inWord = 0;
    }
    voice.resize(total, 0);
    return voice;
}

} // namespace

bool AddDemoVoices(std::vector<std::pair<std::string, std::vector<uint8_t>>>& files, std::string& error)
{
    // The keeper's four lines, each a little shorter than a reader needs for
    // its text, so the box never outlasts the words by much.
    const struct {
        const char* name;
        unsigned seed;
        double seconds;
    } lines[] = {{"Voice/Demo/KeeperGreeting.wav", 11, 4.5},
                 {"Voice/Demo/KeeperErrand.wav", 12, 2.8},
                 {"Voice/Demo/KeeperThanks.wav", 13, 3.6},
                 {"Voice/Demo/KeeperFarewell.wav", 14, 2.0}};
    for (const auto& line : lines)
        if (!Add(files, line.name,
                 WriteWav(DemoVoiceBabble(line.seed, line.seconds), 1, kAmbientRate, WavEncoding::ImaAdpcm), error))
            return false;
    // The hero's short remarks: a full pack, something locked, no mana, gear it cannot use, a
    // skill not ready. A line of a second or so: they come back at most every few seconds.
    const struct {
        const char* name;
        unsigned seed;
        double seconds;
    } remarks[] = {{"Voice/Demo/HeroInventoryFull.wav", 21, 1.2},
                   {"Voice/Demo/HeroLocked.wav", 22, 1.0},
                   {"Voice/Demo/HeroNotEnoughMana.wav", 23, 1.2},
                   {"Voice/Demo/HeroInvalidEquipment.wav", 24, 1.2},
                   {"Voice/Demo/HeroSkillCooldown.wav", 25, 1.0}};
    for (const auto& remark : remarks)
        if (!Add(files, remark.name,
                 WriteWav(DemoVoiceBabble(remark.seed, remark.seconds), 1, kAmbientRate, WavEncoding::ImaAdpcm),
                 error))
            return false;
    // Something taken into the pack: a tenth of a second falling chirp.
    return Add(files, "Items/DemoPickUp.wav",
               WriteWav(ChirpSignal(1400.0, 700.0, kAmbientRate, kAmbientRate / 10, 0.5), 1, kAmbientRate,
                        WavEncoding::ImaAdpcm),
               error);
}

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
    // The storm's crack: a fifth of a second falling fast from a high whine, over a hiss that
    // fades with it.
    const uint32_t crackFrames = kAmbientRate / 5;
    std::vector<int16_t> crack = ChirpSignal(2400.0, 500.0, kAmbientRate, crackFrames, 0.35);
    const std::vector<int16_t> hiss = NoiseSignal(1871, crackFrames, 1, 0.3);
    for (uint32_t i = 0; i < crackFrames; ++i) {
        const double fade = 1.0 - static_cast<double>(i) / crackFrames;
        const double mixed = (crack[i] + hiss[i]) * fade;
        crack[i] = static_cast<int16_t>(std::clamp(mixed, -32768.0, 32767.0));
    }
    return Add(files, "Music/DemoDrone.mp3", WriteMp3(drone, 1, kMusicRate, 96), error) &&
           Add(files, "Skills/StormCrack.wav", WriteWav(crack, 1, kAmbientRate, WavEncoding::ImaAdpcm), error) &&
           Add(files, "Ambience/DemoBed.wav", WriteWav(bed, 1, kAmbientRate), error) &&
           Add(files, "Ambience/DemoChirp.wav", WriteWav(chirp, 1, kAmbientRate, WavEncoding::ImaAdpcm),
               error);
}

bool AddDemoMenuMusic(std::vector<std::pair<std::string, std::vector<uint8_t>>>& music,
                      std::vector<std::pair<std::string, std::vector<uint8_t>>>& sounds, std::string& error)
{
    // The title theme: a slow rise and fall in D dorian, two-thirds of a
    // second a note, looped by the menus.
    const std::vector<double> theme = {293.66, 349.23, 440.0,  523.25, 493.88, 440.0,  392.0,  349.23,
                                       329.63, 293.66, 261.63, 293.66, 349.23, 329.63, 293.66, 293.66};
    // The credits: the same notes quicker; the rock track an octave down and quicker still.
    const std::vector<double> credits(theme.rbegin(), theme.rend());
    std::vector<double> rock;
    for (double note : theme)
        rock.push_back(note * 0.5);
    // Wind over the title screen: quiet noise.
    const std::vector<int16_t> wind = NoiseSignal(1957, kAmbientRate * 4, 1, 0.06);
    return Add(music, "Zirad/Event/Mediterranean Area 1/Mus_Event_Mediterranean1_01.mp3",
               WriteMp3(ToneSequenceSignal(theme, kMusicRate, kMusicRate * 2 / 3, 0.35), 1, kMusicRate, 96), error) &&
           Add(music, "Credits/KV_Credits.mp3",
               WriteMp3(ToneSequenceSignal(credits, kMusicRate, kMusicRate / 3, 0.35), 1, kMusicRate, 96), error) &&
           Add(music, "Credits/KV_Rock.mp3",
               WriteMp3(ToneSequenceSignal(rock, kMusicRate, kMusicRate / 4, 0.35), 1, kMusicRate, 96), error) &&
           Add(sounds, "Zirad/Ambient/TitleScreen/TitleScreen_Ambience.wav", WriteWav(wind, 1, kAmbientRate), error);
}

} // namespace GAME
