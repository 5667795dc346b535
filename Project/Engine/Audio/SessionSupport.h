#pragma once

#include <string>

namespace GAME {

class SoundManager;

// What the music and ambient sessions share: the engine's sound manager (null
// without an engine or sound) and their random gaps.
SoundManager* GetSessionSoundManager();

// A gap between minSeconds and maxSeconds in milliseconds:
// (min + r mod (max - min)) x 1000 with r from the shared 15-bit generator,
// or min x 1000 when max <= min.
int DrawGapMs(int minSeconds, int maxSeconds);

// The record key with its "%d" replaced by the number ("Melody%d", 3 ->
// "Melody3").
std::string NumberedKey(const char* pattern, int number);

} // namespace GAME
