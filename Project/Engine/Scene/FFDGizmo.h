#pragma once

#include <array>

#include "Engine/Math/Color.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class GraphicsShader2;
struct ABBox;

// The eight-corner lattice of a free-form deformation shader: each corner
// has a rest (base) position and a deformed (control) position; the shader
// moves vertices by the blend of the corner offsets, with an idle wobble on
// top. Corners follow ABBox::GetCorners. Indices outside 0 to 7 are ignored
// (reads give the zero vector).
class FFDGizmo
{
public:
    static constexpr int kCornerCount = 8;

    void SetFFDExponent(float value) { exponent = value; }
    void SetFFDAmplitude(float value) { amplitude = value; }
    void SetFFDFrequency(float value) { frequency = value; }
    float GetFFDExponent() const { return exponent; }
    float GetIdlePhase() const { return idlePhase; }

    Vec3 GetFFDBasePoint(int index) const;
    Vec3 GetFFDControlPoint(int index) const;
    void SetFFDBasePoint(int index, const Vec3& point);
    void SetFFDControlPoint(int index, const Vec3& point);
    void OffsetFFDControlPoint(int index, const Vec3& offset);
    // Both lattices become the box's corners, at rest; exponent 6.
    void SetFFDDefault(const ABBox& box);

    // Advances the idle phase by the engine's update time and fills the
    // shader's lattice parameters (inside the shader's open bracket).
    void SetShaderParameters(GraphicsShader2& shader) const;

    // Queues the lattice's twelve edges as debug lines in the camera's
    // region.
    void RenderFFDBox(const std::array<Vec3, kCornerCount>& corners, const Color& color) const;
    // The base lattice in green, then the control lattice in red.
    void RenderDebugFFD() const;

private:
    static bool IsCorner(int index) { return index >= 0 && index < kCornerCount; }

    float exponent = 4.0f;
    float amplitude = 0.2f;
    float baseFrequency = 0.2f;
    float frequency = 0.0f;
    // Advances whenever the parameters are set, which is a const act.
    mutable float idlePhase = 0.0f;
    std::array<Vec3, kCornerCount> controlPoints{};
    std::array<Vec3, kCornerCount> basePoints{};
};

} // namespace GAME
