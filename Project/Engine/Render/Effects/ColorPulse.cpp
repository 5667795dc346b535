/*
 * Blends a colour by counting down the milliseconds left in the current half. With direction true
 * it runs from A to the target, with false back to A, and a cycle is counted on arriving at the
 * target. Update blends before it turns round, so a half's last step shows its end colour in full.
 */
#include "Engine/Render/Effects/ColorPulse.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

ColorPulse::ColorPulse(const std::string& record)
{
    LoadFromDatabase(record);
}

ColorPulse::ColorPulse(int pulseTime_, const Color& a, const Color& b) : pulseTime(pulseTime_), colorA(a), colorB(b)
{
}

void ColorPulse::LoadFromDatabase(const std::string& record)
{
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(record);
    const LoadTable& table = objects->GetLoadTable(record);
    pulseTime = table.GetInt("pulseTime", 0);
    remaining = pulseTime;
    numCycles = table.GetInt("numberOfCycles", -1);
    auto read = [&](const char* prefix, float fallback) {
        const std::string name(prefix);
        return Color(table.GetFloat(name + "Red", fallback), table.GetFloat(name + "Green", fallback),
                     table.GetFloat(name + "Blue", fallback), table.GetFloat(name + "Alpha", fallback));
    };
    colorA = read("pulseColorA", 0.0f);
    colorB = read("pulseColorB", 0.0f);
    // The fallback of -1 marks a record without a default colour, which Update recognises by the
    // negative red.
    defaultColor = read("defaultPulseColor", -1.0f);
}

const Color& ColorPulse::Update(int elapsedMs)
{
    remaining -= elapsedMs;
    float b = 0.0f;
    // A pulse time of 0 skips the division and leaves b at 0, the end of the half.
    if (pulseTime != 0) {
        const float quotient = static_cast<float>(remaining) / static_cast<float>(pulseTime);
        if (quotient > 0.0f)
            b = std::min(quotient, 1.0f);
    }
    // With 250 of 1000 ms left b is 0.25, so s is 0.75 on the way out and 0.25 on the way back.
    const float s = direction ? 1.0f - b : b;
    const bool toDefault = completed == numCycles && direction;
    if (toDefault && defaultColor.red < 0.0f) {
        // No default to end on: the colour stays and the pulse is over.
        ++completed;
    } else {
        const Color& target = toDefault ? defaultColor : colorB;
        current = Color(colorA.red + s * (target.red - colorA.red), colorA.green + s * (target.green - colorA.green),
                        colorA.blue + s * (target.blue - colorA.blue),
                        colorA.alpha + s * (target.alpha - colorA.alpha));
    }
    if (remaining <= 0) {
        // Any overshoot is dropped: the next half starts with its full time.
        remaining = pulseTime;
        if (direction)
            ++completed;
        direction = !direction;
    }
    return current;
}

bool ColorPulse::IsPulsing() const
{
    // With 2 cycles it still pulses at a completed count of 2, which leaves room for the closing
    // half, and stops at 3.
    return numCycles != 0 && (numCycles < 0 || numCycles >= completed);
}

void ColorPulse::Reset()
{
    completed = 0;
    remaining = pulseTime;
}

void ColorPulse::SyncToColorPulse(const ColorPulse* other)
{
    if (other == nullptr)
        return;
    // The other's time is cut to this pulse's own length; the inner max keeps the clamp's bounds
    // in order.
    remaining = std::clamp(other->remaining, 0, std::max(pulseTime, 0));
    if (completed > 0)
        --completed;
    direction = other->direction;
}

} // namespace GAME
