/*
 * Draws a background picture and, over it, a fan of textured triangles whose opacities are
 * animated slice by slice. SetWedgeMode computes the slice geometry once from the pie texture's
 * width; Update moves the opacities and picks the next slice to flip; Render only reads that
 * state, scaling and centring it. The overall fade multiplies every alpha, so it hides or shows
 * both layers together. Without a graphics engine no textures load, the slice list stays empty,
 * and Update only moves the fade and the clock.
 */
#include "Engine/Scene/PieOmatic.h"

#include <cmath>

#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"

namespace GAME {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kSqrt2 = 1.41421356237309504880f;
constexpr int kMaxStep = 100;

GraphicsEngine* Graphics() { return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr; }

// Moves value towards target by step, landing on it when closer than that.
void StepTowards(float& value, float target, float step)
{
    if (value == target)
        return;
    if (std::fabs(target - value) < step)
        value = target;
    else
        value += target > value ? step : -step;
}

} // namespace

PieOmatic::PieOmatic(const std::string& backgroundTexture, const std::string& pieTexture)
{
    if (GraphicsEngine* graphics = Graphics())
    {
        background = graphics->LoadTexture(backgroundTexture);
        pie = graphics->LoadTexture(pieTexture);
        shader = graphics->LoadShader2("Shaders/BasicTexture.ssh");
    }
    // Must follow the texture loading, because the slice geometry needs the pie texture's width.
    SetWedgeMode(false);
}

PieOmatic::~PieOmatic()
{
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr)
        return;
    graphics->UnloadTexture(background);
    graphics->UnloadTexture(pie);
    graphics->UnloadShader2(shader);
}

void PieOmatic::SetWedgeMode(bool wedge)
{
    wedgeMode = wedge;
    nextSlice = 0;
    if (pie == nullptr)
        return;
    const int count = wedge ? 10 : 30;
    slices.resize(static_cast<size_t>(count));
    // Half the width times the square root of 2 is the distance from the centre to a corner of a
    // square picture: about 90.5 for a width of 128. Rim points thus lie outside the picture's
    // sides.
    const float radius = kSqrt2 * (static_cast<float>(pie->GetWidth()) / 2.0f);
    for (int i = 0; i < count; ++i)
    {
        // The quarter-turn offset puts slice 0 at x = 0, y = -radius instead of on the positive x
        // axis.
        const float angle = static_cast<float>(i) / static_cast<float>(count) * 2.0f * kPi - kPi / 2.0f;
        Slice& slice = slices[static_cast<size_t>(i)];
        slice.x = radius * std::cos(angle);
        slice.y = radius * std::sin(angle);
        // The same direction as the rim point, mapped so that the picture's centre is (0.5, 0.5).
        // Values run past the 0 to 1 range: slice 0 gets v of about -0.21.
        slice.u = kSqrt2 * std::cos(angle) * 0.5f + 0.5f;
        slice.v = kSqrt2 * std::sin(angle) * 0.5f + 0.5f;
        slice.opacity = 1.0f;
        slice.opacityTarget = 1.0f;
    }
}

void PieOmatic::FlipSegment(int index)
{
    Slice& slice = slices[static_cast<size_t>(index)];
    // Tests the target, not the current opacity, so a flip reverses correctly even in mid-change.
    // One full round turns every slice the other way and the next turns it back.
    slice.opacityTarget = slice.opacityTarget > 0.5f ? 0.0f : 1.0f;
}

void PieOmatic::Update(int milliseconds)
{
    const int ms = milliseconds < 0 || milliseconds > kMaxStep ? kMaxStep : milliseconds;
    // One unit per second: a 16 ms update moves the fade by 0.016, and a full fade takes about a
    // second.
    StepTowards(fade, fadeTarget, static_cast<float>(ms) * 0.001f);
    // In normal mode a slice needs 500 ms to change fully. In wedge mode even 1 ms gives a step of
    // about 10000, so opacities jump straight to their targets.
    const float sliceStep = wedgeMode ? static_cast<float>(ms) / 0.0001f : static_cast<float>(ms) / 500.0f;
    for (Slice& slice : slices)
        StepTowards(slice.opacity, slice.opacityTarget, sliceStep);

    elapsed += static_cast<unsigned>(ms);
    // Without slices (no pie texture) there is nothing to chase.
    if (slices.empty())
        return;
    const int count = static_cast<int>(slices.size());
    // Integer division: 66 ms per flip with 30 slices, 200 ms with 10. A full round takes about
    // two seconds in either mode.
    const unsigned period = static_cast<unsigned>(2000 / count);
    while (elapsed >= period)
    {
        // Wedge mode drops the remainder, so it flips at most one slice per update. Normal mode
        // keeps it: 50 ms left over plus a 100 ms update gives 150, which flips two slices and
        // leaves 18.
        if (wedgeMode)
            elapsed = 0;
        else
            elapsed -= period;
        FlipSegment(nextSlice);
        nextSlice = (nextSlice + 1) % count;
    }
}

void PieOmatic::Render(GraphicsCanvas& canvas, const Vec2& centre) const
{
    const Viewport viewport(0, 0, canvas.GetWidth(), canvas.GetHeight());
    canvas.SetViewport(viewport);
    if (background == nullptr || pie == nullptr)
        return;

    const float width = static_cast<float>(background->GetWidth()) * scale;
    const float height = static_cast<float>(background->GetHeight()) * scale;
    // Drawn before the pie so that it shows through wherever slices are transparent.
    canvas.RenderRect(Rect(centre.x - width / 2.0f, centre.y - height / 2.0f, width, height),
                      Rect(0.0f, 0.0f, static_cast<float>(background->GetWidth()),
                           static_cast<float>(background->GetHeight())),
                      background, Color(1.0f, 1.0f, 1.0f, fade));

    GraphicsPrimitiveDrawer drawer(canvas);
    drawer.Enable2DMode(viewport);
    drawer.SetTexture0(pie->GetTexture());
    drawer.SetShader(shader);
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveTriangles);
    auto vertex = [&](const Vec2& point, const Vec2& uv, float alpha) {
        drawer.SetColor(Color(1.0f, 1.0f, 1.0f, alpha));
        drawer.SetTexCoord(uv);
        drawer.SetVertex(point);
    };
    const size_t count = slices.size();
    for (size_t i = 0; i < count; ++i)
    {
        const Slice& a = slices[i];
        // The modulo joins the last slice to the first and closes the circle.
        const Slice& b = slices[(i + 1) % count];
        const Vec2 o = centre;
        const Vec2 oUv(0.5f, 0.5f);
        const Vec2 p(centre.x + scale * a.x, centre.y + scale * a.y);
        const Vec2 pUv(a.u, a.v);
        const Vec2 q(centre.x + scale * b.x, centre.y + scale * b.y);
        const Vec2 qUv(b.u, b.v);
        if (wedgeMode)
        {
            // All three corners share one slice's opacity, which gives the hard edge between
            // neighbouring wedges.
            const float alpha = a.opacity * fade;
            vertex(o, oUv, alpha);
            vertex(p, pUv, alpha);
            vertex(q, qUv, alpha);
            continue;
        }
        // The slice is split at the middle of its rim edge into two triangles. Neighbouring slices
        // use the same opacity at their shared rim point, so the rim blends smoothly: opacities 1
        // and 0 give 0.5 at the midpoint, before the fade.
        const Vec2 m((p.x + q.x) / 2.0f, (p.y + q.y) / 2.0f);
        const Vec2 mUv((pUv.x + qUv.x) / 2.0f, (pUv.y + qUv.y) / 2.0f);
        const float middle = (a.opacity + b.opacity) / 2.0f * fade;
        vertex(o, oUv, middle);
        vertex(p, pUv, a.opacity * fade);
        vertex(m, mUv, middle);
        vertex(o, oUv, middle);
        vertex(q, qUv, b.opacity * fade);
        vertex(m, mUv, middle);
    }
    drawer.End();
    drawer.Flush();
}

} // namespace GAME
