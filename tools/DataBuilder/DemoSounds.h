#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

// The demo world's sounds, made by our writers: the music drone (an MP3 of
// tone sequences), the ambient loop (a noise bed, PCM WAV) and a bird-like
// one-shot (a chirp, IMA ADPCM WAV), appended as (name, bytes) for the
// "Sounds" archive of the Audio folder, which the game reads as
// "Sounds/Music/DemoDrone.mp3", "Sounds/Ambience/DemoBed.wav" and
// "Sounds/Ambience/DemoChirp.wav". False, with the reason, when an encoder
// refuses.
bool AddDemoSounds(std::vector<std::pair<std::string, std::vector<uint8_t>>>& files, std::string& error);

// The keeper's spoken lines ("Sounds/Voice/Demo/Keeper*.wav"), voice-like
// babble in IMA ADPCM, for the "Sounds" archive.
bool AddDemoVoices(std::vector<std::pair<std::string, std::vector<uint8_t>>>& files, std::string& error);

// The menus' music: the title theme and the two credits tracks for the
// "Music" archive of the Audio folder ("Music/..."), and the title screen's
// ambience for the "Sounds" archive.
bool AddDemoMenuMusic(std::vector<std::pair<std::string, std::vector<uint8_t>>>& music,
                      std::vector<std::pair<std::string, std::vector<uint8_t>>>& sounds, std::string& error);

} // namespace GAME
