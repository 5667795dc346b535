#pragma once

#include <cstdint>

#include "Engine/Math/Rand15.h"
#include "Engine/Math/RandomUniform.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

// Pins the engine's 15-bit generator (the AI's rolls) for the scope; it
// starts again from 1, its state at start-up, afterwards.
class ScopedRand15Seed
{
public:
    explicit ScopedRand15Seed(unsigned seed) { SeedRand15(seed); }
    ~ScopedRand15Seed() { SeedRand15(1); }
    ScopedRand15Seed(const ScopedRand15Seed&) = delete;
    ScopedRand15Seed& operator=(const ScopedRand15Seed&) = delete;
};

// Pins the game engine's uniform generator (the rolls machines agree on)
// for the scope and puts its state back afterwards. Needs gGameEngine.
class ScopedGameSeed
{
public:
    explicit ScopedGameSeed(uint32_t seed) : generator(gGameEngine->GetRandomGen())
    {
        saved = generator.GetState();
        generator.Seed(seed);
    }
    ~ScopedGameSeed() { generator.SetState(saved); }
    ScopedGameSeed(const ScopedGameSeed&) = delete;
    ScopedGameSeed& operator=(const ScopedGameSeed&) = delete;

private:
    RandomUniform& generator;
    uint32_t saved = 0;
};

} // namespace GAME
