#pragma once

#include <cstdint>

namespace GAME {

// Seeded uniform generator (multiplier 16807, modulus 2147483647). The state
// product wraps to 32 bits before the remainder; that wrapped sequence, and the
// order of operations in each draw, are what machines replaying an action must
// agree on, so none of it may change.
// The constructor sets no meaningful state: seed before the first draw.
// Not thread-safe; see RandomUniformLocked (Core), which locks each draw.
class RandomUniform
{
public:
    RandomUniform() = default;
    virtual ~RandomUniform() = default;

    virtual void Seed(uint32_t seed);
    // low + (high - low) * u + 0.5 truncated towards zero, u in [0, 1): each bound
    // is drawn half as often as an inner value.
    virtual int IGenerate(int low, int high);
    // low + (high - low) * u.
    virtual float FGenerate(float low, float high);

    // The whole state: a generator set to a state read from another (or from
    // itself earlier) draws exactly what that one drew from there on, so a
    // save can restore a generator mid-sequence.
    virtual uint32_t GetState() const;
    virtual void SetState(uint32_t newState);

protected:
    // Advances the state once and returns u = state / 2147483647.
    double Advance();

    uint32_t state = 0;
};

} // namespace GAME
