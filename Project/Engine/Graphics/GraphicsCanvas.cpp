/*
 * Draws rectangles, triangle fans and text through a render device and keeps the few pieces of
 * state that go with them: a depth, an offset, a virtual resolution, the current targets, a pool
 * of temporary surfaces and two dynamic buffers. Textured and plain rectangles pass through Place,
 * which adds the offset and snaps, before the device sees them. The text entry points narrow down
 * to two templates, one aligning text in an area and one putting a box behind it. BeginFrame must
 * run before temporary surfaces can be handed out again, and PreDeviceReset drops whatever must
 * not outlive a device reset.
 */
#include "Engine/Graphics/GraphicsCanvas.h"

#include <algorithm>
#include <cmath>

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/StyleManager.h"

namespace GAME {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kQuarterPi = kTwoPi / 8.0f;
constexpr float kHalfPi = kTwoPi / 4.0f;
// Used with RenderTestGreater, so a pixel passes only when its alpha is above 0.05.
constexpr float kAlphaTestReference = 0.05f;

// Rounds to the nearest whole number with halves going up on both sides of zero: 2.5 becomes 3 and
// -2.5 becomes -2. std::round would give -3 for the latter, so shapes crossing zero would round
// differently from the rest.
float Snap(float value) { return std::floor(value + 0.5f); }

} // namespace

// Without a device the body stops early, leaving the virtual resolution at zero and the shader and
// buffers null. The primary surface starts as the current render target, but targetSurface stays
// null until SetTargetSurface is called.
GraphicsCanvas::GraphicsCanvas(RenderDevice* device, RenderSurface* primarySurface, GraphicsEngine* graphics)
    : device(device), graphics(graphics), primarySurface(primarySurface), currentRenderTarget(primarySurface)
{
    if (device == nullptr)
        return;
    virtualWidth = static_cast<float>(device->GetWidth());
    virtualHeight = static_cast<float>(device->GetHeight());
    if (graphics != nullptr)
        filterShader = graphics->LoadShader2(kFilterShaderName);
    // The result is not checked, because the buffer getters try again whenever a buffer is still
    // missing.
    CreateDynamicBuffers();
}

// The device and the graphics engine must outlive the canvas, since both are called here to give
// back what was taken from them. The primary surface is only let go, not destroyed.
GraphicsCanvas::~GraphicsCanvas()
{
    DestroyTemporarySurfaces();
    DestroyDynamicBuffers();
    if (graphics != nullptr && filterShader != nullptr)
        graphics->UnloadShader2(filterShader);
    filterShader = nullptr;
}

bool GraphicsCanvas::BeginFrame()
{
    TraceEngineCall("GraphicsCanvas::BeginFrame");
    if (device == nullptr)
        return false;
    const bool drawing = device->BeginFrame();
    // The surfaces stay alive in the pool and are only marked free, whether or not the device
    // draws this frame. A pointer kept from the previous frame may therefore soon be handed to
    // someone else.
    for (TemporarySurface& entry : temporarySurfaces)
        entry.inUse = false;
    return drawing;
}

void GraphicsCanvas::EndFrame()
{
    TraceEngineCall("GraphicsCanvas::EndFrame");
    if (device != nullptr)
        device->EndFrame();
}

void GraphicsCanvas::PresentSurface(RenderSurface* surface)
{
    if (device != nullptr)
        device->PresentSurface(surface);
}

// Forgets the primary surface without destroying it, so its owner has to call SetPrimarySurface
// again after the reset; until then SetTargetSurface(nullptr) selects no surface at all. The
// filter shader is kept, and the result is always true.
bool GraphicsCanvas::PreDeviceReset()
{
    targetSurface = nullptr;
    primarySurface = nullptr;
    currentRenderTarget = nullptr;
    DestroyTemporarySurfaces();
    DestroyDynamicBuffers();
    return true;
}

void GraphicsCanvas::DestroyTemporarySurfaces()
{
    for (TemporarySurface& entry : temporarySurfaces)
    {
        // Both target pointers may refer to a pooled surface, so they are compared and cleared
        // before it is destroyed; otherwise the getters would return a dangling pointer.
        if (currentRenderTarget == entry.surface)
            currentRenderTarget = nullptr;
        if (targetSurface == entry.surface)
            targetSurface = nullptr;
        if (device != nullptr && entry.surface != nullptr)
            device->DestroySurface(entry.surface);
    }
    temporarySurfaces.clear();
}

// Each buffer is checked on its own, so when only one could be made it is kept and a later call
// tries just the other. Each takes 0x400000 bytes, which is 4 MiB.
bool GraphicsCanvas::CreateDynamicBuffers()
{
    if (device == nullptr || device->DeviceLost())
        return false;
    if (dynamicVertexBuffer == nullptr)
        dynamicVertexBuffer = device->CreateDynamicVertexBuffer(kDynamicBufferBytes);
    if (dynamicIndexBuffer == nullptr)
        dynamicIndexBuffer = device->CreateDynamicIndexBuffer(kDynamicBufferBytes);
    return dynamicVertexBuffer != nullptr && dynamicIndexBuffer != nullptr;
}

bool GraphicsCanvas::DestroyDynamicBuffers()
{
    if (device != nullptr)
    {
        if (dynamicVertexBuffer != nullptr)
            device->DestroyDynamicVertexBuffer(dynamicVertexBuffer);
        if (dynamicIndexBuffer != nullptr)
            device->DestroyDynamicIndexBuffer(dynamicIndexBuffer);
    }
    // Nulling the pointers is what lets the getters notice the loss and create the buffers again.
    dynamicVertexBuffer = nullptr;
    dynamicIndexBuffer = nullptr;
    return true;
}

// Creates on demand, making the index buffer too if it is missing. The result is still null while
// the device is lost or when creation fails, so callers have to check it.
RenderDynamicVertexBuffer* GraphicsCanvas::GetDynamicVertexBuffer()
{
    if (dynamicVertexBuffer == nullptr)
        CreateDynamicBuffers();
    return dynamicVertexBuffer;
}

RenderDynamicIndexBuffer* GraphicsCanvas::GetDynamicIndexBuffer()
{
    if (dynamicIndexBuffer == nullptr)
        CreateDynamicBuffers();
    return dynamicIndexBuffer;
}

void GraphicsCanvas::SetViewport(const Viewport& viewport)
{
    if (device != nullptr)
        device->SetViewport(viewport);
}

Viewport GraphicsCanvas::GetViewport() const { return device != nullptr ? device->GetViewport() : Viewport(); }

void GraphicsCanvas::EnableWireframe(bool enable)
{
    if (device != nullptr)
        device->EnableWireframe(enable);
}

void GraphicsCanvas::SetClearColor(const Color& color)
{
    if (device != nullptr)
        device->SetClearColor(color);
}

void GraphicsCanvas::Clear(unsigned flags, float clearDepth)
{
    if (device != nullptr)
        device->Clear(flags, clearDepth);
}

// Follows the device's present size, whereas the virtual resolution keeps the value read in the
// constructor until SetResolution changes it.
int GraphicsCanvas::GetWidth() const { return device != nullptr ? device->GetWidth() : 0; }

int GraphicsCanvas::GetHeight() const { return device != nullptr ? device->GetHeight() : 0; }

void GraphicsCanvas::SetRenderTarget(int index, RenderSurface* surface)
{
    if (device == nullptr)
        return;
    device->SetRenderTarget(index, surface);
    // Recorded whatever the index is, and targetSurface is left as it was, so after this call
    // GetTargetSurface and GetCurrentRenderTarget can differ. Without a device nothing is
    // recorded.
    currentRenderTarget = surface;
}

void GraphicsCanvas::SetDepthTarget(RenderSurface* surface)
{
    if (device != nullptr)
        device->SetDepthTarget(surface);
}

void GraphicsCanvas::SetColorWriteMode(RenderWriteMode mode)
{
    if (device != nullptr)
        device->SetColorWriteMode(mode);
}

void GraphicsCanvas::SetAlphaWriteMode(RenderWriteMode mode)
{
    if (device != nullptr)
        device->SetAlphaWriteMode(mode);
}

void GraphicsCanvas::SetDepthWriteMode(RenderWriteMode mode)
{
    if (device != nullptr)
        device->SetDepthWriteMode(mode);
}

void GraphicsCanvas::SetAlphaTestFunction(RenderTestFunction function)
{
    if (device != nullptr)
        device->SetAlphaTestFunction(function);
}

void GraphicsCanvas::SetDepthTestFunction(RenderTestFunction function)
{
    if (device != nullptr)
        device->SetDepthTestFunction(function);
}

void GraphicsCanvas::SetClippingPlane(int index, const Plane& plane)
{
    if (device != nullptr)
        device->SetClippingPlane(index, plane);
}

void GraphicsCanvas::ClearClippingPlane(int index)
{
    if (device != nullptr)
        device->ClearClippingPlane(index);
}

// The canvas keeps no record of surfaces made here, unlike the temporary ones, so the caller must
// hand the result to DestroySurface.
RenderSurface* GraphicsCanvas::CreateTextureSurface(int width, int height, const RenderTexture* colorTexture,
                                                    RenderTextureFormat depthFormat)
{
    return device != nullptr ? device->CreateTextureSurface(width, height, colorTexture, depthFormat) : nullptr;
}

RenderSurface* GraphicsCanvas::CreateTextureSurface(int width, int height, RenderTextureFormat color,
                                                    RenderTextureFormat depthFormat)
{
    return device != nullptr ? device->CreateTextureSurface(width, height, color, depthFormat) : nullptr;
}

// Takes the caller's pointer by reference so that it can be nulled, which makes a second call with
// the same variable harmless. Surfaces from CreateTemporaryTextureSurface must not be passed in:
// their pool entry would keep the old pointer and destroy it again later.
void GraphicsCanvas::DestroySurface(RenderSurface*& surface)
{
    if (surface == nullptr)
        return;
    if (currentRenderTarget == surface)
        currentRenderTarget = nullptr;
    if (targetSurface == surface)
        targetSurface = nullptr;
    if (device != nullptr)
        device->DestroySurface(surface);
    surface = nullptr;
}

bool GraphicsCanvas::SupportsDepthRenderTargets() const
{
    return device != nullptr && device->SupportsDepthRenderTargets();
}

bool GraphicsCanvas::Supports16bitColorWithDepth() const
{
    return device != nullptr && device->Supports16bitColorWithDepth();
}

void GraphicsCanvas::SetTargetSurface(RenderSurface* surface)
{
    RenderSurface* chosen = surface != nullptr ? surface : primarySurface;
    // The resolved surface is stored, so after a null argument GetTargetSurface returns the
    // primary surface and not null. Both pointers are updated even without a device.
    targetSurface = chosen;
    currentRenderTarget = chosen;
    if (device != nullptr)
        device->SetTargetSurface(0, chosen);
}

// The new target and the clear colour both stay in force afterwards; a caller that needs the
// earlier ones has to set them again.
void GraphicsCanvas::ClearRenderSurface(RenderSurface* surface, const Color& color, unsigned flags)
{
    SetTargetSurface(surface);
    if (device == nullptr)
        return;
    device->SetClearColor(color);
    device->Clear(flags, 1.0f);
}

void GraphicsCanvas::SetClippingRect(const Rect& rect, bool adjust)
{
    if (device == nullptr)
        return;
    if (!adjust)
    {
        device->SetClippingRect(rect);
        return;
    }
    // The cut is measured on the rectangle before it moves by the offset.
    const Rect adjusted(rect.x + offsetX, rect.y + offsetY, std::min(rect.x + rect.width, virtualWidth) - rect.x,
                        std::min(rect.y + rect.height, virtualHeight) - rect.y);
    device->SetClippingRect(adjusted);
}

// Opens the clip to the device's real size, not to the virtual resolution.
void GraphicsCanvas::ClearClippingRect()
{
    if (device != nullptr)
        device->SetClippingRect(
            Rect(0.0f, 0.0f, static_cast<float>(device->GetWidth()), static_cast<float>(device->GetHeight())));
}

void GraphicsCanvas::SetResolution(int width, int height)
{
    // Because the offset is reset here, SetOffset has to be called after SetResolution, not before
    // it.
    offsetX = offsetY = 0.0f;
    virtualWidth = static_cast<float>(width);
    virtualHeight = static_cast<float>(height);
}

void GraphicsCanvas::SetOffset(float x, float y)
{
    offsetX = x;
    offsetY = y;
}

// These settings stay on the device after the call, so code that needs something else must set it
// afterwards, as DrawFan does.
void GraphicsCanvas::SetDefaultState()
{
    if (device == nullptr)
        return;
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetColorWriteMode(RenderWriteModeOn);
    device->SetAlphaWriteMode(RenderWriteModeOn);
    device->SetDepthWriteMode(RenderWriteModeOn);
    device->SetDepthTestFunction(RenderTestLessEqual);
    device->SetAlphaTestFunction(RenderTestAlways);
    device->SetAlphaTestReference(0.0f);
    // A source factor of one and a destination factor of zero make each drawn pixel replace what
    // was there.
    device->SetSourceBlendFactor(RenderBlendOne);
    device->SetDestBlendFactor(RenderBlendZero);
    device->SetShaderRenderState20(0);
    device->SetShaderRenderState21(0);
    device->SetClearColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    for (int stage = 0; stage < kRenderTextureStageCount; ++stage)
        device->SetTexture(stage, nullptr);
    for (int sampler = 0; sampler < kRenderSamplerCount; ++sampler)
    {
        device->SetSamplerState(sampler, RenderSamplerMinFilter, RenderFilterPoint);
        device->SetSamplerState(sampler, RenderSamplerMagFilter, RenderFilterPoint);
    }
    device->SetShaderRenderState18(RenderCullNone);
}

// Searches the pool in order and takes the first free surface whose size and both formats match
// exactly. Two requests for 256 × 256 in one frame give two surfaces, and the next frame's first
// request gets the first of them back. A reused surface is not cleared here. Entries leave the
// pool only when all are destroyed, so every new combination of size and formats makes it grow.
RenderSurface* GraphicsCanvas::CreateTemporaryTextureSurface(int width, int height, RenderTextureFormat color,
                                                             RenderTextureFormat depthFormat)
{
    for (TemporarySurface& entry : temporarySurfaces)
    {
        if (!entry.inUse && entry.width == width && entry.height == height && entry.color == color &&
            entry.depth == depthFormat)
        {
            entry.inUse = true;
            return entry.surface;
        }
    }
    if (device == nullptr)
        return nullptr;
    RenderSurface* surface = device->CreateTextureSurface(width, height, color, depthFormat);
    // A failed creation is not stored, so the pool never holds a null surface and the next request
    // tries again.
    if (surface == nullptr)
        return nullptr;
    // The values are matched to the fields by position, so this list must follow the order in
    // which TemporarySurface declares them.
    temporarySurfaces.push_back(TemporarySurface{true, width, height, color, depthFormat, surface});
    return surface;
}

// Position and size are rounded separately, so a rectangle keeps its pixel size wherever the
// offset moves it. With no offset, x 10.4 and width 20.4 become 10 and 20, which ends at 30 even
// though the exact edge of 30.8 would round to 31.
Rect GraphicsCanvas::Place(const Rect& rect) const
{
    return Rect(Snap(rect.x + offsetX), Snap(rect.y + offsetY), Snap(rect.width), Snap(rect.height));
}

void GraphicsCanvas::RenderRect(const Rect& rect, RenderBlendFactor source, RenderBlendFactor destination,
                                const Color& color)
{
    if (device == nullptr)
        return;
    // Only the blend factors are put back after the draw. The texture at stage 0 and both shaders
    // stay null, so a caller relying on them must bind them again.
    const RenderBlendFactor oldSource = device->GetSourceBlendFactor();
    const RenderBlendFactor oldDestination = device->GetDestBlendFactor();
    device->SetSourceBlendFactor(source);
    device->SetDestBlendFactor(destination);
    device->SetTexture(0, nullptr);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->DrawRect(Place(rect), color, depth);
    device->SetSourceBlendFactor(oldSource);
    device->SetDestBlendFactor(oldDestination);
}

// Leaves its texture, filter, blend and alpha test settings on the device, and does not touch the
// shaders, so whichever are bound take part in the draw.
void GraphicsCanvas::RenderRect(const Rect& destination, const Rect& source, const RenderTexture* texture,
                                RenderBlendFactor sourceFactor, RenderBlendFactor destinationFactor,
                                const Color& color, bool alphaTest)
{
    if (device == nullptr)
        return;
    Rect coordinates;
    // Turns texels into fractions of the texture: in one 256 wide, a source x of 64 and width of
    // 128 become 0.25 and 0.5. The size check avoids dividing by zero; without a usable texture
    // the coordinates keep their default.
    if (texture != nullptr && texture->GetWidth() > 0 && texture->GetHeight() > 0)
    {
        const float width = static_cast<float>(texture->GetWidth());
        const float height = static_cast<float>(texture->GetHeight());
        coordinates = Rect(source.x / width, source.y / height, source.width / width, source.height / height);
    }
    device->SetTexture(0, texture);
    device->SetSamplerState(0, RenderSamplerMinFilter, RenderFilterLinear);
    device->SetSamplerState(0, RenderSamplerMagFilter, RenderFilterLinear);
    device->SetSourceBlendFactor(sourceFactor);
    device->SetDestBlendFactor(destinationFactor);
    if (alphaTest)
    {
        device->SetAlphaTestFunction(RenderTestGreater);
        device->SetAlphaTestReference(kAlphaTestReference);
    }
    else
    {
        // Set explicitly so that an earlier alpha-tested draw does not go on discarding pixels in
        // this one.
        device->SetAlphaTestFunction(RenderTestAlways);
    }
    device->DrawTexturedRect(coordinates, Place(destination), color, depth);
}

void GraphicsCanvas::RenderRect(const Rect& rect, const Color& color)
{
    // The second rectangle only fills the source parameter, which is not read when the texture is
    // null. Unlike the overload taking just blend factors, this path leaves alpha blending
    // switched on.
    RenderRect(rect, rect, static_cast<const RenderTexture*>(nullptr), RenderBlendSourceAlpha,
               RenderBlendInverseSourceAlpha, color, false);
}

void GraphicsCanvas::RenderRect(const Rect& destination, const Rect& source, const GraphicsTexture* texture,
                                const Color& color)
{
    if (texture == nullptr)
        return;
    RenderRect(destination, source, texture->GetTexture(), RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha,
               color, false);
}

// The points go to the device as given, without the canvas offset, snapping or depth that
// rectangles get.
void GraphicsCanvas::DrawFan(const std::vector<Vec2>& points, const Color& color)
{
    if (device == nullptr)
        return;
    // Has to come first, since it would overwrite the depth test and blend factors set below. It
    // also resets the caller's shaders, textures and samplers, and they are not restored.
    SetDefaultState();
    device->SetDepthTestFunction(RenderTestAlways);
    device->SetSourceBlendFactor(RenderBlendSourceAlpha);
    device->SetDestBlendFactor(RenderBlendInverseSourceAlpha);
    device->SetTexture(0, nullptr);
    device->DrawTriangleFan(points, color);
}

void GraphicsCanvas::RenderTriFan(const std::vector<Vec2>& points, const Color& color) { DrawFan(points, color); }

void GraphicsCanvas::RenderLine(const Vec2& /*from*/, const Vec2& /*to*/, const Color& /*color*/) {}

// Builds a fan from the centre, the hand's edge point and the 45° steps the hand has yet to reach.
// At fraction 0.25 the hand points right, and the steps from 135° to 360° follow, eight points in
// all. At 1 only the centre and the hand remain, which form no triangle. The position uses the
// offset argument, not the canvas offset.
void GraphicsCanvas::RenderSquareRadialWipeEffect(const Rect& rect, const Vec2& offset, const Color& color,
                                                  float fraction)
{
    const float halfWidth = rect.width * 0.5f;
    const float halfHeight = rect.height * 0.5f;
    const Vec2 center(rect.x + offset.x + halfWidth, rect.y + offset.y + halfHeight);
    // Half the diagonal, so that in a square the 45° points land on the corners: with half sides
    // of 50 the radius is about 70.7, and 70.7 × cos 45° is 50. Width and height must not be
    // negative, because std::clamp needs its lower bound to be no greater than its upper one.
    const float radius = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight);
    const float swept = fraction * kTwoPi;
    // Points beyond the rectangle are pulled onto its edge.
    auto onEdge = [&](float angle) {
        return Vec2(std::clamp(center.x + radius * std::cos(angle), center.x - halfWidth, center.x + halfWidth),
                    std::clamp(center.y + radius * std::sin(angle), center.y - halfHeight, center.y + halfHeight));
    };
    std::vector<Vec2> points;
    // Ten is the most for fractions from 0 to 1, reached at 0: the centre, the hand and eight
    // steps.
    points.reserve(10);
    points.push_back(center);
    // Angle zero points right in cos and sin, so a quarter turn is subtracted to start at 12
    // o'clock; with y growing downwards, rising angles then run clockwise.
    points.push_back(onEdge(swept - kHalfPi));
    for (int i = 0; i <= 8; ++i)
    {
        const float angle = static_cast<float>(i) * kQuarterPi;
        // Strictly greater, so a step the hand rests on is not added a second time.
        if (angle > swept)
            points.push_back(onEdge(angle - kHalfPi));
    }
    DrawFan(points, color);
}

// Treating a style without a font as missing lets callers use style->font after a single null
// check.
const FontStyle* GraphicsCanvas::FindStyle(const std::string& styleName)
{
    const FontStyle* style = StyleManager::Get()->GetStyle(styleName);
    return style != nullptr && style->font != nullptr ? style : nullptr;
}

// Shifts the start point by the measured text width and, vertically, by the nominal font size
// rather than a measured height. The canvas offset is not added, so the area must already be in
// final coordinates. A missing font or text gives an advance of 0.
template <typename Char>
float GraphicsCanvas::PlaceText(Rect area, const Color& color, const Char* text, const GraphicsFont* font, int size,
                                XAlignment xAlign, YAlignment yAlign, bool shadow, int shadowDistance,
                                RenderFontStyle style, bool filter)
{
    if (font == nullptr || text == nullptr)
        return 0.0f;
    const int width = font->GetTextWidth(text, size, style);
    float x = area.x;
    if (xAlign == XAlignRight)
        x = area.x + area.width - static_cast<float>(width);
    else if (xAlign == XAlignCenter)
        x = area.x + area.width / 2.0f - static_cast<float>(width / 2);
    float y = area.y;
    if (yAlign == YAlignBottom)
        y = area.y + area.height - static_cast<float>(size);
    else if (yAlign == YAlignCenter)
        y = area.y + area.height / 2.0f - static_cast<float>(size / 2);
    // The cast to int drops the fraction, so 12.7 becomes 12 and not 13; Snap then receives a
    // whole number and leaves it unchanged.
    Rect position(Snap(static_cast<float>(static_cast<int>(x))), Snap(static_cast<float>(static_cast<int>(y))),
                  area.width, area.height);
    return static_cast<float>(
        font->RenderString(text, position, RenderFontFormatDraw, size, color, shadow, shadowDistance, style, filter));
}

float GraphicsCanvas::RenderText(Rect area, const Color& color, const char* text, const GraphicsFont* font, int size,
                                 XAlignment xAlign, YAlignment yAlign, bool shadow, int shadowDistance,
                                 RenderFontStyle style, bool filter)
{
    return PlaceText(area, color, text, font, size, xAlign, yAlign, shadow, shadowDistance, style, filter);
}

float GraphicsCanvas::RenderText(Rect area, const Color& color, const char16_t* text, const GraphicsFont* font,
                                 int size, XAlignment xAlign, YAlignment yAlign, bool shadow, int shadowDistance,
                                 RenderFontStyle style, bool filter)
{
    return PlaceText(area, color, text, font, size, xAlign, yAlign, shadow, shadowDistance, style, filter);
}

float GraphicsCanvas::RenderText(int x, int y, const Color& color, const char* text, const GraphicsFont* font,
                                 int size, XAlignment xAlign, YAlignment yAlign, bool shadow, int shadowDistance,
                                 RenderFontStyle style, bool filter)
{
    // An area without size turns (x, y) into an anchor: right-aligned text ends at x, centred text
    // lies around it, and bottom-aligned text starts one font size above y.
    const Rect area(static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f);
    return PlaceText(area, color, text, font, size, xAlign, yAlign, shadow, shadowDistance, style, filter);
}

float GraphicsCanvas::RenderText(int x, int y, const Color& color, const char16_t* text, const GraphicsFont* font,
                                 int size, XAlignment xAlign, YAlignment yAlign, bool shadow, int shadowDistance,
                                 RenderFontStyle style, bool filter)
{
    const Rect area(static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f);
    return PlaceText(area, color, text, font, size, xAlign, yAlign, shadow, shadowDistance, style, filter);
}

float GraphicsCanvas::RenderText(Rect area, const char16_t* text, const std::string& styleName, float alpha,
                                 XAlignment xAlign, YAlignment yAlign)
{
    const FontStyle* style = FindStyle(styleName);
    if (style == nullptr)
        return 0.0f;
    const Color color(style->color.red, style->color.green, style->color.blue, alpha);
    return PlaceText(area, color, text, style->font, style->size, xAlign, yAlign, style->dropShadow,
                     style->shadowDistance, style->style, style->filter);
}

float GraphicsCanvas::RenderText(int x, int y, const char16_t* text, const std::string& styleName, float alpha,
                                 XAlignment xAlign, YAlignment yAlign)
{
    return RenderText(Rect(static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f), text, styleName, alpha, xAlign,
                      yAlign);
}

// Measures the text first, because both the box size and the centring depend on it. Centring uses
// integer halves, so text 51 wide moves left by 25.
template <typename Char>
void GraphicsCanvas::DrawTextBox(int x, int y, const Color& boxColor, const Char* text, const GraphicsFont* font,
                                 int size, bool center, const Color* textColor, bool shadow, int shadowDistance,
                                 RenderFontStyle style)
{
    if (font == nullptr || text == nullptr)
        return;
    const int width = font->GetTextWidth(text, size, style);
    if (center)
    {
        x -= width / 2;
        y -= size / 2;
    }
    // Drawn before the text so that the text ends up on top. This overload restores the blend
    // factors, so RenderString starts with those the caller had set.
    RenderRect(Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(size)),
               RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, boxColor);
    const Color color = textColor != nullptr ? *textColor : Color(1.0f, 1.0f, 1.0f, 1.0f);
    // Measured once: drawn straight at the box's corner.
    const Rect position(static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f);
    font->RenderString(text, position, RenderFontFormatDraw, size, color, shadow, shadowDistance, style, false);
}

void GraphicsCanvas::RenderTextBox(int x, int y, const Color& boxColor, const char* text, const GraphicsFont* font,
                                   int size, bool center, const Color* textColor, bool shadow, int shadowDistance,
                                   RenderFontStyle style)
{
    DrawTextBox(x, y, boxColor, text, font, size, center, textColor, shadow, shadowDistance, style);
}

void GraphicsCanvas::RenderTextBox(int x, int y, const Color& boxColor, const char16_t* text,
                                   const GraphicsFont* font, int size, bool center, const Color* textColor,
                                   bool shadow, int shadowDistance, RenderFontStyle style)
{
    DrawTextBox(x, y, boxColor, text, font, size, center, textColor, shadow, shadowDistance, style);
}

void GraphicsCanvas::RenderTextBox(int x, int y, const Color& boxColor, const char16_t* text,
                                   const std::string& styleName, float alpha, bool center, const Color* textColor)
{
    const FontStyle* style = FindStyle(styleName);
    if (style == nullptr)
        return;
    // A local that outlives the call below, so passing its address as the fallback colour is
    // valid.
    const Color styleColor(style->color.red, style->color.green, style->color.blue, alpha);
    DrawTextBox(x, y, boxColor, text, style->font, style->size, center, textColor != nullptr ? textColor : &styleColor,
                style->dropShadow, style->shadowDistance, style->style);
}

void GraphicsCanvas::RenderColoredText(int x, int y, const std::u16string& text, const std::string& styleName,
                                       const Color& color)
{
    const FontStyle* style = FindStyle(styleName);
    if (style == nullptr)
        return;
    // With an alpha of 0 the blended box leaves the picture's colours as they are, but the draw
    // still unbinds the shaders and the texture at stage 0.
    DrawTextBox(x, y, Color(0.0f, 0.0f, 0.0f, 0.0f), text.c_str(), style->font, style->size, false, &color,
                style->dropShadow, style->shadowDistance, style->style);
}

void GraphicsCanvas::RenderColoredText(int x, int y, const std::string& text, const std::string& styleName,
                                       const Color& color)
{
    // The c_str() selects the const char* overload; passing the string itself would make this
    // method call itself without end.
    RenderColoredText(x, y, text.c_str(), styleName, color);
}

void GraphicsCanvas::RenderColoredText(int x, int y, const char* text, const std::string& styleName,
                                       const Color& color)
{
    const FontStyle* style = FindStyle(styleName);
    if (style == nullptr || text == nullptr)
        return;
    DrawTextBox(x, y, Color(0.0f, 0.0f, 0.0f, 0.0f), text, style->font, style->size, false, &color,
                style->dropShadow, style->shadowDistance, style->style);
}

// Each row takes the font size plus 2, with 3 pixels of padding on every side. Three lines at size
// 12 whose longest is 100 wide give a box of 106 × 48. Uncentred, the first row starts at (x, y)
// and the box 3 pixels above and to the left. An empty list still draws a 6 × 6 box.
void GraphicsCanvas::RenderTextParagraph(int x, int y, const Color& textColor, const Color& boxColor,
                                         const std::vector<std::u16string>& lines, const std::string& styleName,
                                         bool center)
{
    const FontStyle* style = FindStyle(styleName);
    if (style == nullptr)
        return;
    const int size = style->size;
    // The widest line is the one with the most characters.
    const std::u16string* longest = nullptr;
    for (const std::u16string& line : lines)
    {
        // On a tie the earlier line is kept; the pointer refers into the caller's vector and is
        // used only during this call.
        if (longest == nullptr || line.size() > longest->size())
            longest = &line;
    }
    const int longestWidth = longest != nullptr ? style->font->GetTextWidth(longest->c_str(), size, style->style) : 0;
    const int boxWidth = longestWidth + 6;
    const int boxHeight = static_cast<int>(lines.size()) * (size + 2) + 6;
    int textX = x;
    int textY = y;
    if (center)
    {
        // The added 3 moves from the box's corner to the text's. For a 106 × 48 box centred on
        // (200, 100), the text starts at (150, 79) and the box at (147, 76).
        textX = x - boxWidth / 2 + 3;
        textY = y - boxHeight / 2 + 3;
    }
    RenderRect(Rect(static_cast<float>(textX - 3), static_cast<float>(textY - 3), static_cast<float>(boxWidth),
                    static_cast<float>(boxHeight)),
               RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, boxColor);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // Rows are drawn after the box to lie on top of it, each font size + 2 lower than the
        // last: 79, 93 and 107 in the example above. The height can be zero because top alignment
        // does not read it.
        const Rect area(static_cast<float>(textX), static_cast<float>(textY + static_cast<int>(i) * (size + 2)),
                        static_cast<float>(boxWidth), 0.0f);
        PlaceText(area, textColor, lines[i].c_str(), style->font, size, center ? XAlignCenter : XAlignLeft, YAlignTop,
                  false, 0, style->style, false);
    }
}

} // namespace GAME
