#include "Engine/Scene/GraphicsCanvas.h"

#include <utility>

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

void GraphicsCanvas::BeginFrame()
{
    TraceEngineCall("GraphicsCanvas::BeginFrame");
    inFrame = true;
    drawCalls.clear();
}

void GraphicsCanvas::EndFrame()
{
    TraceEngineCall("GraphicsCanvas::EndFrame");
    if (inFrame)
        ++frameCount;
    inFrame = false;
}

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
    call.text = text != nullptr ? text : "";
    call.fontStyle = fontStyle;
    call.color = color;
    drawCalls.push_back(std::move(call));
}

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
