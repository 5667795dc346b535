#pragma once

#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Support/NullDevice.h"

namespace GAME {

class RenderDevice;
class RenderSurface;

// A canvas over a fresh headless device whose primary surface has the given
// size; the device's defaults are restored and its record emptied once both
// exist, so a test sees only what it draws. At the end every device object
// made since must have been given back.
class NullCanvas
{
public:
    explicit NullCanvas(int width = 1024, int height = 768);
    ~NullCanvas();

    NullCanvas(const NullCanvas&) = delete;
    NullCanvas& operator=(const NullCanvas&) = delete;

    GraphicsCanvas& Get() { return *canvas; }
    RenderDevice* GetDevice() const { return device; }
    RenderSurface* GetPrimarySurface() const { return primary; }
    NullDeviceControl* Control() const { return control; }

    // The calls of that name, oldest first.
    std::vector<NullDeviceCall> Calls(const std::string& name) const;
    // What reached the screen: rectangles, textured rectangles and fans, in
    // order.
    std::vector<NullDeviceCall> Shapes() const;
    void ClearCalls() const;

private:
    NullDeviceControl* control = nullptr;
    RenderDevice* device = nullptr;
    RenderSurface* primary = nullptr;
    GraphicsCanvas* canvas = nullptr;
    int liveBefore = 0;
};

// The shapes any device of the module drew, as NullCanvas::Shapes.
std::vector<NullDeviceCall> ShapesOf(const NullDeviceControl* control);

// The pieces of recorded drawing calls: the rectangle (DrawRect,
// DrawTexturedRect), the colour (DrawRect, DrawTexturedRect,
// DrawTriangleFan), the texture coordinates (DrawTexturedRect) and the fan's
// points.
Rect RectOf(const NullDeviceCall& call);
Color ColorOf(const NullDeviceCall& call);
Rect TexCoordsOf(const NullDeviceCall& call);
std::vector<Vec2> PointsOf(const NullDeviceCall& call);

} // namespace GAME
