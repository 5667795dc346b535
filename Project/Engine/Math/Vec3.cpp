/*
 * Parses a vector by passing a cursor from helper to helper. Expect and ReadFloat return the
 * position after what they consumed, or null, and Parse stops at the first null.
 */
#include "Engine/Math/Vec3.h"

#include <charconv>
#include <cstring>

namespace GAME {

namespace {

const char* SkipSpace(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v'))
        ++p;
    return p;
}

// One number, as scanf's %f takes it (leading blanks, optional sign), but always
// in the "C" locale.
const char* ReadFloat(const char* p, const char* end, float& value)
{
    p = SkipSpace(p, end);
    // from_chars rejects a leading plus, so it is skipped here; the minus test keeps "+-1" from
    // being read as -1.
    if (p < end && *p == '+') {
        ++p;
        if (p < end && *p == '-')
            return nullptr;
    }
    const auto [next, error] = std::from_chars(p, end, value, std::chars_format::general);
    // A number out of float range, such as 1e99, fails here too.
    if (error != std::errc())
        return nullptr;
    return next;
}

const char* Expect(const char* p, const char* end, char c)
{
    p = SkipSpace(p, end);
    return (p < end && *p == c) ? p + 1 : nullptr;
}

} // namespace

bool Vec3::Parse(const char* text)
{
    if (text == nullptr)
        return false;
    const char* end = text + std::strlen(text);
    float values[3];
    const char* p = Expect(text, end, '(');
    for (int i = 0; i < 3 && p != nullptr; ++i) {
        if (i > 0)
            p = Expect(p, end, ',');
        if (p != nullptr)
            p = ReadFloat(p, end, values[i]);
    }
    if (p == nullptr)
        return false;
    // Assigned only after all three reads, which keeps the vector unchanged on failure.
    x = values[0];
    y = values[1];
    z = values[2];
    return true;
}

} // namespace GAME
