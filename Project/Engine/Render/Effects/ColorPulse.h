#pragma once

#include <string>

#include "Engine/Math/Color.h"

namespace GAME {

// A colour that swings from colour A to colour B and back, each half taking
// the pulse time, a given number of cycles or forever; after its cycles one
// more half goes from A to the default colour, where it stays. The interface
// flashes and highlights with it.
class ColorPulse
{
public:
    // From the record's values.
    explicit ColorPulse(const std::string& record);
    // Forever between a and b.
    ColorPulse(int pulseTime, const Color& a, const Color& b);
    ColorPulse(const ColorPulse&) = default;
    ColorPulse& operator=(const ColorPulse&) = default;
    virtual ~ColorPulse() = default;

    void LoadFromDatabase(const std::string& record);
    // Advances by the elapsed milliseconds; a step longer than what is left
    // of the half ends it there.
    const Color& Update(int elapsedMs);
    bool IsPulsing() const;
    // Counts the cycles again from the start of a half; the direction stays.
    void Reset();
    // The remaining time of the current half stays.
    void SetPulseTime(int ms) { pulseTime = ms; }
    void SetColorA(const Color& color) { colorA = color; }
    void SetColorB(const Color& color) { colorB = color; }
    // A negative red means none.
    void SetDefaultColor(const Color& color) { defaultColor = color; }
    // Runs in step with the other pulse.
    void SyncToColorPulse(const ColorPulse* other);

    const Color& GetColor() const { return current; }
    int GetRemaining() const { return remaining; }
    int GetPulseTime() const { return pulseTime; }
    bool GetDirection() const { return direction; }
    int GetCompletedCycles() const { return completed; }
    int GetNumCycles() const { return numCycles; }
    void SetNumCycles(int cycles) { numCycles = cycles; }

private:
    ColorPulse() = default;

    int remaining = 0;
    int pulseTime = 0;
    bool direction = true;
    int completed = 0;
    // -1: forever.
    int numCycles = -1;
    Color current{0.0f, 0.0f, 0.0f, 0.0f};
    Color colorA{0.0f, 0.0f, 0.0f, 0.0f};
    Color colorB{0.0f, 0.0f, 0.0f, 0.0f};
    Color defaultColor{-1.0f, -1.0f, -1.0f, -1.0f};
};

} // namespace GAME
