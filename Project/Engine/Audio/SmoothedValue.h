#pragma once

namespace GAME {

// A float that approaches a target a share of the remaining way per update.
// Targets are given in [low, high] and kept as a fraction of that range.
class SmoothedValue
{
public:
    SmoothedValue(float current, float target, float rate, float epsilon, float low, float high)
        : current(current), target(target), rate(rate), epsilon(epsilon), low(low), high(high)
    {
    }

    // The target as a fraction of [low, high] (v / low when low = high),
    // clamped to [0, 1].
    void SetTarget(float value);
    // Moves x (clamped to [0, 1]) times the rate of the remaining distance,
    // never past the target; within epsilon it snaps onto the target.
    void Update(float x);

    float GetCurrent() const { return current; }
    float GetTarget() const { return target; }
    float GetLow() const { return low; }
    float GetHigh() const { return high; }

private:
    float current;
    float target;
    float rate;
    float epsilon;
    float low;
    float high;
};

} // namespace GAME
