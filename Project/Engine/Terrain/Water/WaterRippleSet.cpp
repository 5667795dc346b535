/*
 * Keeps a fixed pool of ripples and turns the live ones into quads for one indexed draw. AddRipple
 * only claims a free slot; Update ages the slots and rewrites the vertex buffer with the live
 * quads packed at its front, and RenderPass draws that many. visibleCount is the link between the
 * two, so a ripple added after an Update is first drawn after the next one. Initialize has to come
 * before CreateBuffers, which does nothing without a device, and with no vertex buffer Update
 * returns before ageing anything.
 */
#include "Engine/Terrain/Water/WaterRippleSet.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/LogLine.h"
#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Terrain/Water/WaterElement.h"
#include "Engine/Terrain/Water/WaterRenderInterface.h"

namespace GAME {

namespace {

// Ripples start within this distance of where they were asked for.
constexpr float kJitter = 0.2f;
constexpr float kLift = 0.01f;
// Brings the fade to its end at 1/1.05, about 95%, of the maximum radius, so the quad is already
// invisible when its slot is freed.
constexpr float kFadeAhead = 1.05f;

GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

// Linear between the ends: a draw of 0 gives lo and one of kRand15Max gives hi.
float Uniform(float lo, float hi)
{
    return lo + static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * (hi - lo);
}

} // namespace

WaterRippleSet::WaterRippleSet()
{
    if (GraphicsEngine* graphics = Graphics())
        shader = graphics->LoadShader2(kShaderName);
}

WaterRippleSet::~WaterRippleSet()
{
    // Without an engine there is nothing to unload the shader through, so the pointer is just
    // dropped.
    if (GraphicsEngine* graphics = Graphics(); graphics != nullptr && shader != nullptr)
        graphics->UnloadShader2(shader);
    shader = nullptr;
    // Buffers and declaration go back through device, which is not owned here and so has to
    // outlive this object.
    DestroyBuffers();
    if (device != nullptr && vertexDeclaration != nullptr)
        device->DestroyVertexDeclaration(vertexDeclaration);
}

void WaterRippleSet::Initialize(RenderDevice* renderDevice)
{
    // The old declaration belongs to the old device, so it is destroyed before device is
    // overwritten.
    if (device != nullptr && vertexDeclaration != nullptr)
        device->DestroyVertexDeclaration(vertexDeclaration);
    vertexDeclaration = nullptr;
    device = renderDevice;
    if (device != nullptr)
        vertexDeclaration = CreateWaterVertexDeclaration(*device);
}

void WaterRippleSet::CreateBuffers()
{
    if (device == nullptr)
        return;
    // Makes a repeated call replace the buffers rather than leak the earlier pair.
    DestroyBuffers();
    vertexBuffer = device->CreateVertexBuffer(RenderVertexBufferDynamic, kVertexBytes);
    if (vertexBuffer == nullptr)
        LogLine(1, "Failed to create vertex buffer of %u vertices for a ripple set.", unsigned(kMaxRipples * 4));
    indexBuffer = device->CreateIndexBuffer(kIndexCount, 2);
    if (indexBuffer == nullptr)
        LogLine(1, "Failed to create index buffer for a ripple set.");
    else if (uint16_t* indices = indexBuffer->Lock())
    {
        // The indices never change after this: quad q uses vertices 4q to 4q+3 as triangles
        // (0,1,2) and (0,2,3). The last quad, 127, ends at vertex 511, well within 16 bits.
        for (int q = 0; q < kMaxRipples; ++q)
        {
            const uint16_t first = static_cast<uint16_t>(4 * q);
            const uint16_t quad[6] = {first, uint16_t(first + 1), uint16_t(first + 2),
                                      first, uint16_t(first + 2), uint16_t(first + 3)};
            std::copy(quad, quad + 6, indices + 6 * q);
        }
        indexBuffer->Unlock();
    }
    // Zero milliseconds grows nothing but fills the new vertex buffer with the ripples that are
    // already active.
    Update(0);
}

void WaterRippleSet::DestroyBuffers()
{
    if (device != nullptr)
    {
        if (vertexBuffer != nullptr)
            device->DestroyVertexBuffer(vertexBuffer);
        if (indexBuffer != nullptr)
            device->DestroyIndexBuffer(indexBuffer);
    }
    vertexBuffer = nullptr;
    indexBuffer = nullptr;
    // RenderPass then has nothing to draw until an Update has filled a new buffer. The ripples
    // themselves are kept.
    visibleCount = 0;
}

bool WaterRippleSet::AddRipple(const Vec3& at, float startRadius, float maximumRadius)
{
    for (WaterRipple& ripple : ripples)
    {
        if (ripple.active)
            continue;
        ripple.active = true;
        // Both radii are jittered separately, so with close arguments the start can reach the
        // maximum; the next Update then frees the slot without drawing it.
        ripple.radius = Uniform(startRadius - kJitter, startRadius + kJitter);
        ripple.maximumRadius = Uniform(maximumRadius - kJitter, maximumRadius + kJitter);
        ripple.position.x = at.x + Uniform(-kJitter, kJitter);
        ripple.position.y = at.y + kLift;
        ripple.position.z = at.z + Uniform(-kJitter, kJitter);
        return true;
    }
    return false;
}

// Counts slots in use, which can differ from visibleCount: ripples added since the last Update are
// included here.
int WaterRippleSet::GetActiveCount() const
{
    return static_cast<int>(std::count_if(std::begin(ripples), std::end(ripples),
                                          [](const WaterRipple& ripple) { return ripple.active; }));
}

void WaterRippleSet::Update(int ms)
{
    if (vertexBuffer == nullptr)
        return;
    // Cleared before the lock, so a failed lock leaves nothing to draw instead of a stale count.
    visibleCount = 0;
    // Discarding gives up the old contents, which is why each live ripple is written again on
    // every call.
    auto* bytes = static_cast<uint8_t*>(vertexBuffer->Lock(0, 0, RenderLockDiscard));
    if (bytes == nullptr)
        return;
    for (WaterRipple& ripple : ripples)
    {
        if (!ripple.active)
            continue;
        // Written as a negated less-than so that a NaN radius also ends the ripple. Growth is
        // capped at the maximum, so a ripple that gets there is written once more, fully
        // transparent, and freed on the next call.
        if (!(ripple.radius < ripple.maximumRadius))
        {
            ripple.active = false;
            continue;
        }
        ripple.radius = std::min(ripple.radius + static_cast<float>(ms) * speed * 0.001f, ripple.maximumRadius);
        const float f = std::clamp(ripple.radius / ripple.maximumRadius * kFadeAhead, 0.0f, 1.0f);
        // At radius 1 of 2, f is 0.525 and alpha is 0.475 * 255, cut to 121. It is stored in the
        // top byte of the color, with the other bytes zero.
        const uint32_t alpha = static_cast<uint32_t>(std::trunc((1.0f - f) * 255.0f));
        const float r = ripple.radius;
        const Vec3& p = ripple.position;
        const struct
        {
            float dx, dz, u, v;
        } corners[4] = {{r, r, 1, 1}, {-r, r, 0, 1}, {-r, -r, 0, 0}, {r, -r, 1, 0}};
        for (int c = 0; c < 4; ++c)
        {
            WaterVertex vertex;
            vertex.position = Vec3(p.x + corners[c].dx, p.y, p.z + corners[c].dz);
            vertex.texture = Vec2(corners[c].u, corners[c].v);
            vertex.direction = Vec2(1.0f, 0.0f);
            vertex.color = alpha << 24;
            // Indexed by visibleCount rather than by slot, so freed slots leave no gaps and one
            // draw from vertex 0 covers the live quads.
            vertex.Write(bytes + (4 * visibleCount + static_cast<uint32_t>(c)) * WaterVertex::kSize);
        }
        ++visibleCount;
    }
    vertexBuffer->Unlock();
}

int WaterRippleSet::GetRenderPassSortOrder(int /*pass*/, const Name& style, RenderGenerationId /*generation*/) const
{
    if (shader == nullptr)
        return 0;
    const int index = shader->FindStyleByName(style);
    // A style the shader lacks gets order 0, as does a missing shader.
    return index < 0 ? 0 : shader->GetSortOrder(static_cast<unsigned>(index));
}

void WaterRippleSet::RenderPass(const RenderablePass& pass, const Name& /*style*/, GraphicsCanvas& canvas,
                                const GraphicsSceneRenderer& renderer)
{
    static const Name objectToWorld = Name::Create("objectToWorldMatrix");
    static const Name objectToScreen = Name::Create("objectToScreenMatrix");
    RenderDevice* renderDevice = canvas.GetRenderDevice();
    // A negative style index must stop here, since the cast to unsigned below would turn it into a
    // huge one.
    if (visibleCount == 0 || shader == nullptr || vertexBuffer == nullptr || indexBuffer == nullptr ||
        renderDevice == nullptr || pass.styleIndex < 0)
        return;
    renderDevice->SetIndexBuffer(indexBuffer);
    renderDevice->SetVertexBuffer(0, vertexBuffer, 0, WaterVertex::kSize);
    shader->Begin(static_cast<unsigned>(pass.styleIndex));
    renderDevice->SetVertexDeclaration(vertexDeclaration);
    const Mat4 toScene(pass.regionToScene);
    shader->SetFloat4x4(objectToWorld, 0, toScene);
    // Ripple positions are relative to the region, so the region's transform is applied before the
    // scene's projection.
    shader->SetFloat4x4(objectToScreen, 0, renderer.GetWorldToScreenMatrix() * toScene);
    shader->Render("WaterRippleSet");
    // Four vertices and two triangles a ripple: 3 ripples draw 12 vertices and 6 triangles.
    renderDevice->DrawIndexedPrimitives(RenderPrimitiveTriangleList, 0, static_cast<int>(4 * visibleCount),
                                        static_cast<int>(2 * visibleCount), 0, 0);
    shader->End();
}

} // namespace GAME
