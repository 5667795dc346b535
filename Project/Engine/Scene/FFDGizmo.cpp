/*
 * Holds a box-shaped lattice as two sets of eight corners and hands it to a deformation shader as
 * rest positions plus offsets. SetFFDDefault puts both sets at the corners of a box, after which
 * moving control points creates the deformation. SetShaderParameters uploads the result and also
 * drives the idle animation, so each call moves the phase on.
 */
#include "Engine/Scene/FFDGizmo.h"

#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"

namespace GAME {

Vec3 FFDGizmo::GetFFDBasePoint(int index) const { return IsCorner(index) ? basePoints[index] : Vec3(); }

Vec3 FFDGizmo::GetFFDControlPoint(int index) const { return IsCorner(index) ? controlPoints[index] : Vec3(); }

void FFDGizmo::SetFFDBasePoint(int index, const Vec3& point)
{
    if (IsCorner(index))
        basePoints[index] = point;
}

void FFDGizmo::SetFFDControlPoint(int index, const Vec3& point)
{
    if (IsCorner(index))
        controlPoints[index] = point;
}

void FFDGizmo::OffsetFFDControlPoint(int index, const Vec3& offset)
{
    if (IsCorner(index))
        controlPoints[index] = controlPoints[index] + offset;
}

void FFDGizmo::SetFFDDefault(const ABBox& box)
{
    Vec3 corners[kCornerCount];
    box.GetCorners(corners);
    for (int i = 0; i < kCornerCount; ++i)
        basePoints[i] = controlPoints[i] = corners[i];
    exponent = 6.0f;
}

void FFDGizmo::SetShaderParameters(GraphicsShader2& shader) const
{
    static const Name kExponent = Name::Create("ffdExponent");
    static const Name kIdleFrequency = Name::Create("ffdIdleFrequency");
    static const Name kIdleAmplitude = Name::Create("ffdIdleAmplitude");
    static const Name kBase = Name::Create("FFDBase");
    static const Name kDelta = Name::Create("FFDDelta");

    // Without an engine the step is 0 and the phase stands still. Otherwise it grows by step × (1
    // + 20 × (frequency + baseFrequency)), which with the default frequencies of 0 and 0.2 is five
    // steps a call.
    const float step = static_cast<float>(gEngine != nullptr ? gEngine->GetUpdateTime() : 0) * 0.00011111111f;
    idlePhase += step;
    idlePhase += step * ((frequency + baseFrequency) * 20.0f);
    shader.SetFloat(kExponent, 0, exponent);
    shader.SetFloat(kIdleFrequency, 0, idlePhase);
    shader.SetFloat(kIdleAmplitude, 0, amplitude);
    for (int i = 0; i < kCornerCount; ++i)
    {
        shader.SetFloat3(kBase, static_cast<unsigned>(i), basePoints[i]);
        // The shader gets offsets, not positions, so a lattice at rest sends zero vectors.
        shader.SetFloat3(kDelta, static_cast<unsigned>(i), controlPoints[i] - basePoints[i]);
    }
}

void FFDGizmo::RenderFFDBox(const std::array<Vec3, kCornerCount>& corners, const Color& color) const
{
    // Four edges around corners 0 to 3, four around corners 4 to 7, then four joining each corner
    // to the one numbered 4 higher. This relies on the corner order of ABBox::GetCorners.
    static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const GraphicsShader2* shader = nullptr;
    if (gEngine != nullptr && gEngine->GetGraphicsEngine() != nullptr)
        shader = gEngine->GetGraphicsEngine()->GetBasicShader();
    DebugRenderManager* manager = DebugRenderManager::Get();
    for (const auto& edge : kEdges)
        manager->RenderLine(nullptr, corners[edge[0]], corners[edge[1]], color, shader);
}

void FFDGizmo::RenderDebugFFD() const
{
    RenderFFDBox(basePoints, Color(0.0f, 1.0f, 0.0f, 1.0f));
    RenderFFDBox(controlPoints, Color(1.0f, 0.0f, 0.0f, 1.0f));
}

} // namespace GAME
