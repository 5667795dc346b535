#include "Engine/Math/Quaternion.h"

#include "Engine/Math/Coords.h"
#include "Engine/Math/MathUtil.h"

namespace GAME {

Quaternion Quaternion::FromCoords(const Coords& coords)
{
    auto m = [&coords](int row, int column) { return *coords.GetElement(row, column); };
    const float m00 = m(0, 0), m11 = m(1, 1), m22 = m(2, 2);

    const float trace = m00 + m11 + m22 + 1.0f;
    if (trace > 0.0001f) {
        const float s = Sqrt(trace);
        const float f = 1.0f / (2.0f * s);
        return Quaternion(f * (m(1, 2) - m(2, 1)), f * (m(2, 0) - m(0, 2)), f * (m(0, 1) - m(1, 0)),
                          s / 2.0f);
    }
    // Near a half turn the w term vanishes; build from the largest diagonal element
    // instead. Ties fall to the later branch, except that a tie of m00 and m11 above
    // m22 takes the m11 branch: the m22 branch would divide by zero there.
    if (m00 > m11 && m00 > m22) {
        const float g = Sqrt(m00 + 1.0f - m11 - m22);
        const float f = 1.0f / (2.0f * g);
        return Quaternion(g / 2.0f, f * (m(1, 0) + m(0, 1)), f * (m(2, 0) + m(0, 2)),
                          f * (m(1, 2) - m(2, 1)));
    }
    if (m11 >= m00 && m11 > m22) {
        const float g = Sqrt(m11 + 1.0f - m00 - m22);
        const float f = 1.0f / (2.0f * g);
        return Quaternion(f * (m(1, 0) + m(0, 1)), g / 2.0f, f * (m(2, 1) + m(1, 2)),
                          f * (m(2, 0) - m(0, 2)));
    }
    const float g = Sqrt(m22 + 1.0f - m00 - m11);
    const float f = 1.0f / (2.0f * g);
    return Quaternion(f * (m(2, 0) + m(0, 2)), f * (m(2, 1) + m(1, 2)), g / 2.0f,
                      f * (m(0, 1) - m(1, 0)));
}

Quaternion Quaternion::Unit() const
{
    const float scale = 1.0f / Sqrt(x * x + y * y + z * z + w * w);
    return Quaternion(x * scale, y * scale, z * scale, w * scale);
}

Quaternion Quaternion::NLerp(const Quaternion& a, const Quaternion& b, float t)
{
    float weightA = 1.0f - t;
    if (a.Dot(b) < 0.0f)
        weightA = -weightA;
    return Quaternion(weightA * a.x + t * b.x, weightA * a.y + t * b.y, weightA * a.z + t * b.z,
                      weightA * a.w + t * b.w)
        .Unit();
}

} // namespace GAME
