/*
 * Builds a canvas on the headless device and turns the device's call record into values a test can
 * compare. The constructor makes device, primary surface and canvas in that order, and the
 * destructor releases them in reverse. In between, drawing lands in the control's record, which
 * Calls and Shapes filter and the free functions below take apart by position.
 */
#include "Support/NullCanvas.h"

#include <gtest/gtest.h>

#include "Engine/Graphics/RenderDevice.h"

namespace GAME {

NullCanvas::NullCanvas(int width, int height)
{
    control = GetNullDevice();
    if (control == nullptr)
        return;
    control->Reset();
    // Taken after the reset and before the device is made, so that the destructor has a baseline
    // to compare with.
    liveBefore = control->GetLiveObjectCount();
    device = RenderDevice::Create("Null");
    EXPECT_NE(device, nullptr);
    if (device == nullptr)
        return;
    RenderDeviceSettings settings;
    settings.width = width;
    settings.height = height;
    primary = device->CreatePrimarySurface(nullptr, settings);
    EXPECT_NE(primary, nullptr);
    canvas = new GraphicsCanvas(device, primary);
    control->ClearCalls();
}

NullCanvas::~NullCanvas()
{
    delete canvas;
    if (device != nullptr)
    {
        if (primary != nullptr)
            device->DestroySurface(primary);
        // Whatever the canvas made it gave back.
        EXPECT_EQ(control->GetLiveObjectCount(), liveBefore);
        RenderDevice::Destroy(device);
    }
    if (control != nullptr)
        control->Reset();
}

std::vector<NullDeviceCall> NullCanvas::Calls(const std::string& name) const
{
    return control != nullptr ? control->GetCalls(name) : std::vector<NullDeviceCall>();
}

std::vector<NullDeviceCall> NullCanvas::Shapes() const { return ShapesOf(control); }

std::vector<NullDeviceCall> ShapesOf(const NullDeviceControl* control)
{
    std::vector<NullDeviceCall> shapes;
    if (control == nullptr)
        return shapes;
    for (const NullDeviceCall& call : control->GetCalls())
    {
        if (call.name == "DrawRect" || call.name == "DrawTexturedRect" || call.name == "DrawTriangleFan")
            shapes.push_back(call);
    }
    return shapes;
}

void NullCanvas::ClearCalls() const
{
    if (control != nullptr)
        control->ClearCalls();
}

namespace {

float At(const NullDeviceCall& call, size_t index)
{
    // A value the call did not record reads as 0, so a short record never leads to a read past its
    // end.
    return index < call.values.size() ? static_cast<float>(call.values[index]) : 0.0f;
}

} // namespace

Rect RectOf(const NullDeviceCall& call) { return Rect(At(call, 0), At(call, 1), At(call, 2), At(call, 3)); }

Color ColorOf(const NullDeviceCall& call)
{
    // The four colour values start at 5 in a plain rectangle, at 9 in a textured one, whose 5 to 8
    // are texture coordinates, and at 1 in a fan, right after its point count.
    size_t first = 5;
    if (call.name == "DrawTexturedRect")
        first = 9;
    else if (call.name == "DrawTriangleFan")
        first = 1;
    return Color(At(call, first), At(call, first + 1), At(call, first + 2), At(call, first + 3));
}

Rect TexCoordsOf(const NullDeviceCall& call) { return Rect(At(call, 5), At(call, 6), At(call, 7), At(call, 8)); }

std::vector<Vec2> PointsOf(const NullDeviceCall& call)
{
    std::vector<Vec2> points;
    const size_t count = call.values.empty() ? 0 : static_cast<size_t>(call.values[0]);
    // Points follow the count and the four colour values as x, y pairs: point 0 is at 5 and 6,
    // point 1 at 7 and 8.
    for (size_t i = 0; i < count; ++i)
        points.emplace_back(At(call, 5 + 2 * i), At(call, 6 + 2 * i));
    return points;
}

} // namespace GAME
