#pragma once

#include <cmath>

namespace GAME {

struct Vec2;
struct Vec3;

// Scalar helpers in single precision. They exist so that every caller rounds the
// same way (float in, float out) whichever deliverable it is compiled into.

inline float Abs(float value) { return std::fabs(value); }
inline float Sin(float radians) { return std::sin(radians); }
inline float Cos(float radians) { return std::cos(radians); }
inline float Tan(float radians) { return std::tan(radians); }
inline float Sqrt(float value) { return std::sqrt(value); }

inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
// Low is applied first, so high wins when low > high.
inline float Clamp(float value, float low, float high) { return Min(Max(value, low), high); }

inline bool IsFinite(float value) { return std::isfinite(value); }

inline float DegreesToRadians(float degrees) { return degrees * 0.017453292f; }

// Zero counts as a power of two (callers use it for "0 or a power of two" sizes).
inline bool IsPowerOfTwo(unsigned value) { return value == (value & (0u - value)); }

// Smallest power of two not below value; 0 for 0, and 0 when the answer would not
// fit in 32 bits (values above 2^31).
unsigned NextPowerOfTwo(unsigned value);

// Point at t of the planar cubic Bezier curve whose control points are the eight
// floats x0, y0, x1, y1, x2, y2, x3, y3.
Vec2 EvaluateCubicBezier2D(const float* controlPoints, float t);

// Whether a sphere touches the cone with the given apex, unit axis and half-angle
// (radians).
bool IsSphereInCone(const Vec3& apex, const Vec3& axis, float halfAngle, const Vec3& centre,
                    float radius);

// a + r × (b - a) with r a draw of the engine's 15-bit generator over 32767:
// both bounds can occur.
float RandomRange(float a, float b);

// The point at t of the Catmull-Rom segment from p1 to p2, with p0 and p3 as
// the neighbours that shape it.
Vec3 EvaluateCatmullRom(float t, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3);

} // namespace GAME
