/*
 * Records a frame's 2D drawing as a list of calls and passes frame control on to the render
 * device. BeginFrame empties the list, after which the rectangle, text and clipping methods append
 * one entry each, in call order, without drawing. EndFrame closes the frame and PresentSurface
 * shows the primary surface. The canvas also works without a device: frames are still counted and
 * calls recorded.
 */
#include "Engine/Scene/GraphicsCanvas.h"

#include <utility>

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Scene/RenderDevice.h"

namespace GAME {

GraphicsCanvas::GraphicsCanvas(RenderDevice* device, RenderSurface* primarySurface)
    : device(device), primarySurface(primarySurface)
{
    if (device != nullptr)
        SetSize(device->GetWidth(), device->GetHeight());
}

bool GraphicsCanvas::BeginFrame()
{
    TraceEngineCall("GraphicsCanvas::BeginFrame");
    // A refusal returns before the frame is opened or the list cleared, so the previous calls are
    // still there.
    if (device != nullptr && !device->BeginFrame())
        return false;
    // The size is read again every frame, so the canvas follows a device whose size has changed.
    if (device != nullptr)
        SetSize(device->GetWidth(), device->GetHeight());
    inFrame = true;
    drawCalls.clear();
    return true;
}

void GraphicsCanvas::EndFrame()
{
    TraceEngineCall("GraphicsCanvas::EndFrame");
    // An EndFrame without an open frame neither counts nor reaches the device.
    if (!inFrame)
        return;
    ++frameCount;
    inFrame = false;
    if (device != nullptr)
        device->EndFrame();
}

void GraphicsCanvas::PresentSurface()
{
    if (device != nullptr && primarySurface != nullptr)
        device->PresentSurface(primarySurface);
}

void GraphicsCanvas::SetDefaultState()
{
    if (device == nullptr)
        return;
    device->EnableWireframe(false);
    device->SetDepthTestFunction(RenderTestLessEqual);
    device->SetDepthWriteMode(RenderWriteModeOn);
    device->SetColorWriteMode(RenderWriteModeOn);
    device->SetAlphaWriteMode(RenderWriteModeOn);
    // One for the source and zero for the destination means new pixels replace old ones, with no
    // blending.
    device->SetSourceBlendFactor(RenderBlendOne);
    device->SetDestBlendFactor(RenderBlendZero);
    device->SetShaderRenderState18(0);
    for (int sampler = 0; sampler < 2; ++sampler)
    {
        device->SetSamplerState(sampler, RenderSamplerMinFilter, RenderFilterPoint);
        device->SetSamplerState(sampler, RenderSamplerMagFilter, RenderFilterPoint);
    }
}

// Forgets the surface without releasing it. PresentSurface does nothing while the pointer is null.
void GraphicsCanvas::PreDeviceReset() { primarySurface = nullptr; }

void GraphicsCanvas::SetSize(int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
}

void GraphicsCanvas::RenderRect(const Rect& rect, const Color& color)
{
    CanvasDrawCall call;
    call.kind = CanvasDrawCall::KindRect;
    call.rect = rect;
    call.color = color;
    drawCalls.push_back(std::move(call));
}

void GraphicsCanvas::RenderColoredText(int x, int y, const char* text, const std::string& fontStyle,
                                       const Color& color)
{
    CanvasDrawCall call;
    call.kind = CanvasDrawCall::KindColoredText;
    call.x = x;
    call.y = y;
    // Building a std::string from a null pointer is undefined, so null text is recorded as empty.
    call.text = text != nullptr ? text : "";
    call.fontStyle = fontStyle;
    call.color = color;
    drawCalls.push_back(std::move(call));
}

// Clipping changes go into the same list as the drawing, which keeps their place between the calls
// before and after them.
void GraphicsCanvas::SetClippingRect(const Rect& rect, bool adjust)
{
    CanvasDrawCall call;
    call.kind = CanvasDrawCall::KindSetClippingRect;
    call.rect = rect;
    call.adjust = adjust;
    drawCalls.push_back(std::move(call));
}

void GraphicsCanvas::ClearClippingRect()
{
    CanvasDrawCall call;
    call.kind = CanvasDrawCall::KindClearClippingRect;
    drawCalls.push_back(std::move(call));
}

void GraphicsCanvas::RenderRect(const Rect& destination, const Rect& source, const GraphicsTexture* texture,
                                const Color& color)
{
    CanvasDrawCall call;
    call.kind = CanvasDrawCall::KindTexturedRect;
    call.rect = destination;
    call.source = source;
    call.texture = texture;
    call.color = color;
    drawCalls.push_back(std::move(call));
}

} // namespace GAME
