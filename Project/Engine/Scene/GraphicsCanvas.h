#pragma once

namespace GAME {

// The surface a frame is drawn on: the graphics engine begins a frame on it,
// lets the display's widgets draw into it, and ends the frame. Without a
// render device it only counts its frames.
class GraphicsCanvas
{
public:
    GraphicsCanvas() = default;
    virtual ~GraphicsCanvas() = default;

    GraphicsCanvas(const GraphicsCanvas&) = delete;
    GraphicsCanvas& operator=(const GraphicsCanvas&) = delete;

    void BeginFrame();
    void EndFrame();

    bool IsInFrame() const { return inFrame; }
    unsigned GetFrameCount() const { return frameCount; }

private:
    bool inFrame = false;
    unsigned frameCount = 0;
};

} // namespace GAME
