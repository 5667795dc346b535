#pragma once

#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"

namespace GAME {

class GraphicsTexture;
class RenderDevice;
class RenderSurface;

// One drawing call as the headless canvas keeps it.
struct CanvasDrawCall
{
    enum Kind
    {
        KindRect,
        KindColoredText,
        KindSetClippingRect,
        KindClearClippingRect,
        KindTexturedRect
    };

    Kind kind = KindRect;
    // Filled rectangle or clipping rectangle.
    Rect rect;
    Color color;
    // Text: its top-left corner, the text and the font style record.
    int x = 0;
    int y = 0;
    std::string text;
    std::string fontStyle;
    // SetClippingRect's adjust flag.
    bool adjust = false;
    // Textured rectangle: the part of the texture drawn into rect.
    Rect source;
    const GraphicsTexture* texture = nullptr;
};

// The surface a frame is drawn on: the graphics engine begins a frame on it,
// lets the display's widgets draw into it, and ends the frame. It frames the
// render device's frame when it has one (not owned) and presents the primary
// surface; without one it only counts its frames.
class GraphicsCanvas
{
public:
    explicit GraphicsCanvas(RenderDevice* device = nullptr, RenderSurface* primarySurface = nullptr);
    virtual ~GraphicsCanvas() = default;

    GraphicsCanvas(const GraphicsCanvas&) = delete;
    GraphicsCanvas& operator=(const GraphicsCanvas&) = delete;

    // False when the device draws nothing this frame.
    bool BeginFrame();
    void EndFrame();
    // Shows the primary surface; nothing without one.
    void PresentSurface();

    RenderDevice* GetRenderDevice() const { return device; }
    RenderSurface* GetPrimarySurface() const { return primarySurface; }
    void SetPrimarySurface(RenderSurface* surface) { primarySurface = surface; }

    // Puts the device's states back to the canvas's defaults: depth test
    // less-equal with writes on, colour and alpha writes on, opaque blending,
    // no wireframe, point sampling on stages 0 and 1.
    void SetDefaultState();
    // The device is about to be reset: the primary surface goes away.
    void PreDeviceReset();

    bool IsInFrame() const { return inFrame; }
    unsigned GetFrameCount() const { return frameCount; }

    // Size in pixels; 0 by 0 until something gives it one.
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    void SetSize(int newWidth, int newHeight);

    // Fills the rectangle with the colour, alpha blended.
    void RenderRect(const Rect& rect, const Color& color);
    // Draws the source rectangle of the texture (texture pixels) into the
    // destination (canvas pixels), modulated by the colour.
    void RenderRect(const Rect& destination, const Rect& source, const GraphicsTexture* texture, const Color& color);
    // The text with its top-left corner at (x, y) in the style's font.
    void RenderColoredText(int x, int y, const char* text, const std::string& fontStyle, const Color& color);
    // Drawing stays inside the rectangle until cleared.
    void SetClippingRect(const Rect& rect, bool adjust);
    void ClearClippingRect();

    // The drawing calls since the current frame began (or since the last
    // clear outside frames), in order.
    const std::vector<CanvasDrawCall>& GetDrawCalls() const { return drawCalls; }
    void ClearDrawCalls() { drawCalls.clear(); }

private:
    RenderDevice* device = nullptr;
    RenderSurface* primarySurface = nullptr;
    int width = 0;
    int height = 0;
    std::vector<CanvasDrawCall> drawCalls;
    bool inFrame = false;
    unsigned frameCount = 0;
};

} // namespace GAME
