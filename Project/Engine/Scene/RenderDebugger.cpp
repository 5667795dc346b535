/*
 * Draws a frame-inspection overlay and feeds its settings to the render device. Update measures
 * rates and steps the draw call limit from held keys, key events flip the mode flags, and mouse
 * events drag the slider; none of these touches the device. Render does: it clamps the limit to
 * the device's draw call count, draws the panels, lays out the slider and only then applies limit
 * and modes. Mouse handling therefore works on the layout of the last shown render, and Update's
 * face rate on the faces Render has added up.
 */
#include "Engine/Scene/RenderDebugger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/RenderDevice.h"

namespace GAME {

namespace {

// Engine frames between two frame-rate measurements.
constexpr unsigned kRateFrames = 15;
constexpr int kRepeatMilliseconds = 80;
constexpr int kFastRepeatMilliseconds = 20;

// Building a std::string from a null pointer is undefined, so null names become empty text.
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

} // namespace

// Offset of the knob's left edge from x. The travel is the width less the knob, so at maximum the
// knob ends flush with the bar: width 115 and value 50 of 200 give 100 * 50 / 200 = 25.
float RenderDebugger::Slider::GetKnobPosition() const
{
    // An empty range would divide by zero; the knob rests at the left.
    if (maximum == 0)
        return 0.0f;
    return (width - kKnobWidth) * static_cast<float>(value) / static_cast<float>(maximum);
}

void RenderDebugger::Slider::Draw(GraphicsCanvas& canvas) const
{
    canvas.RenderRect(Rect(x, y, width, height), Color(0.0f, 0.0f, 0.0f, 0.5f));
    canvas.RenderRect(Rect(x, y + (height - 2.0f) / 2.0f, width, 2.0f), Color(1.0f, 1.0f, 1.0f, 0.5f));
    canvas.RenderRect(Rect(x + GetKnobPosition(), y, kKnobWidth, height), Color(1.0f, 1.0f, 1.0f, 0.75f));
}

bool RenderDebugger::Slider::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    switch (event.type)
    {
    case InputDevice::MouseEvent::TypeLeftDown:
    {
        const float knob = x + GetKnobPosition();
        if (event.x < knob || event.x > knob + kKnobWidth || event.y < y || event.y >= y + height)
            return false;
        dragging = true;
        return true;
    }
    case InputDevice::MouseEvent::TypeLeftUp:
        if (!dragging)
            return false;
        dragging = false;
        return true;
    case InputDevice::MouseEvent::TypeState:
        if (!dragging)
            return false;
        // A bar no wider than its knob has no travel to divide by; the drag still counts as used.
        if (width > kKnobWidth)
        {
            // Inverse of GetKnobPosition, putting the knob's left edge at the pointer: with x 5,
            // width 115 and maximum 200, a pointer at 55 gives 200 * 50 / 100 = 100. The clamp
            // must precede the cast, since converting a negative double to unsigned is undefined.
            const double wanted =
                std::trunc(static_cast<double>(maximum) * (event.x - x) / static_cast<double>(width - kKnobWidth));
            value = static_cast<unsigned>(std::clamp(wanted, 0.0, static_cast<double>(maximum)));
        }
        return true;
    default: return false;
    }
}

RenderDebugger::RenderDebugger() : RenderDebugger(gEngine != nullptr ? gEngine->GetUtilityFontStyle() : std::string())
{
}

RenderDebugger::RenderDebugger(const std::string& styleName) : styleName(styleName)
{
    TraceEngineCall("RenderDebugger::RenderDebugger");
}

RenderDebugger::~RenderDebugger()
{
    TraceEngineCall("RenderDebugger::~RenderDebugger");
}

// A device given to SetInputDevice wins over the engine's; the result can be null, so callers
// check it.
InputDevice* RenderDebugger::GetInput() const
{
    if (input != nullptr)
        return input;
    return gEngine != nullptr ? gEngine->GetInputDevice() : nullptr;
}

void RenderDebugger::Update()
{
    if (++frames % kRateFrames == 0)
    {
        const int elapsed = frameRateTimer.GetTotalElapsedTime();
        frameRateTimer.Reset();
        // No time passed: the old rates stand.
        if (elapsed > 0)
        {
            // 15 frames in 250 ms give 1000 / 250 * 15 = 60; 30000 faces in that time give 120000
            // per second.
            framesPerSecond = 1000.0f / static_cast<float>(elapsed) * static_cast<float>(kRateFrames);
            facesPerSecond = std::round(static_cast<float>(facesAccumulated) * 1000.0f / static_cast<float>(elapsed));
            facesAccumulated = 0;
        }
    }

    const InputDevice* keys = GetInput();
    const bool fast = keys != nullptr && keys->IsKeyDown(kFastRepeatKey);
    if (repeatTimer.GetTotalElapsedTime() <= (fast ? kFastRepeatMilliseconds : kRepeatMilliseconds))
        return;
    repeatTimer.Reset();
    if (keys == nullptr)
        return;
    if (keys->IsKeyDown(kStepDownKey))
    {
        // Stepping below 0 would wrap the unsigned limit round to kAllDrawCalls.
        if (limit != 0)
            --limit;
    }
    else if (keys->IsKeyDown(kStepUpKey))
    {
        // "All" does not wrap round to none.
        if (limit != kAllDrawCalls)
            ++limit;
    }
    else if (keys->IsKeyDown(kLimitZeroKey))
        limit = 0;
    else if (keys->IsKeyDown(kLimitAllKey))
        limit = kAllDrawCalls;
}

bool RenderDebugger::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    // Releases are ignored, so a press and its release flip a flag once.
    if (!shown || event.released != 0)
        return false;
    bool* toggle = nullptr;
    switch (event.key)
    {
    case kAlphaKey: toggle = &alpha; break;
    case kPixelShadersKey: toggle = &pixelShaders; break;
    case kTexturesKey: toggle = &textures; break;
    case kCullPixelsKey: toggle = &cullPixels; break;
    case kCullPrimitivesKey: toggle = &cullPrimitives; break;
    default: return false;
    }
    *toggle = !*toggle;
    return true;
}

bool RenderDebugger::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    if (!shown)
        return false;
    const bool used = slider.HandleMouseEvent(event);
    // Only a drag moves the limit: the slider's value is stale until drawn.
    if (used)
        limit = slider.value;
    return used;
}

void RenderDebugger::Render(GraphicsCanvas& canvas)
{
    TraceEngineCall("RenderDebugger::Render");
    RenderDevice* device = canvas.GetRenderDevice();
    if (device == nullptr)
        return;
    device->SetDrawCallLimit(-1);
    device->SetDebugAlpha(true);
    device->SetDebugPixelShaders(false);
    device->SetDebugCullPixels(false);
    device->SetDebugCullPrimitives(false);
    // Faces are added up only while shown, so the face rate covers shown renders alone.
    if (!shown)
        return;

    drawCallCount = static_cast<unsigned>(std::max(0, device->GetDrawCallCount()));
    // Turns "all" into a real number: with 340 calls kAllDrawCalls becomes 340, from which the
    // step-down key goes to 339.
    limit = std::min(limit, drawCallCount);
    const int faces = device->GetFaceCount();
    facesAccumulated += faces;

    const float width = static_cast<float>(canvas.GetWidth());
    const float height = static_cast<float>(canvas.GetHeight());
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const Color panel(0.0f, 0.0f, 0.0f, 0.5f);
    char line[512];
    canvas.RenderRect(Rect(5.0f, 5.0f, width - 10.0f, 65.0f), panel);
    canvas.RenderColoredText(10, 10,
                             "Render Debugger - Press key to toggle: (A)lpha, (P)ixel Shaders, (T)extures, (C)ull "
                             "Pixels, C(u)ll Primitives",
                             styleName, white);
    std::snprintf(line, sizeof(line), "%0.2f FPS, %d faces, %02fM faces per second", framesPerSecond, faces,
                  facesPerSecond * 1e-6f);
    canvas.RenderColoredText(10, 30, line, styleName, white);
    std::snprintf(line, sizeof(line), "%0.2f MB video memory free",
                  static_cast<double>(device->GetFreeVideoMemory()) / (1024.0 * 1024.0));
    canvas.RenderColoredText(10, 50, line, styleName, white);

    // Copies, so the rows below are laid out by the same names that size the panel.
    const std::string shader = OrEmpty(device->GetDebugShaderName());
    const std::string style = OrEmpty(device->GetDebugStyleName());
    const std::string object = OrEmpty(device->GetDebugObjectName());
    const int lines = std::max(0, device->GetDebugLineCount());
    // One row of 20 per text line: a shader and two debug lines give 25 + 40 + 20 = 85.
    float panelHeight = 25.0f + 20.0f * static_cast<float>(lines);
    if (!shader.empty())
        panelHeight += 20.0f;
    if (!object.empty())
        panelHeight += 20.0f;
    canvas.RenderRect(Rect(5.0f, 75.0f, width - 10.0f, panelHeight), panel);

    std::snprintf(line, sizeof(line), "Rendering %u out of %u draw calls", limit, drawCallCount);
    canvas.RenderColoredText(10, 80, line, styleName, white);
    int y = 100;
    if (!shader.empty())
    {
        if (!style.empty())
            std::snprintf(line, sizeof(line), "Shader: %s,  Style: %s", shader.c_str(), style.c_str());
        else
            std::snprintf(line, sizeof(line), "Shader: %s", shader.c_str());
        canvas.RenderColoredText(10, y, line, styleName, white);
        y = 120;
    }
    if (!object.empty())
    {
        std::snprintf(line, sizeof(line), "Object: %s", object.c_str());
        canvas.RenderColoredText(10, y, line, styleName, white);
        y += 20;
    }
    for (int i = 0; i < lines; ++i)
    {
        const char* text = device->GetDebugLine(i);
        if (text == nullptr)
            continue;
        canvas.RenderColoredText(20, y, text, styleName, white);
        y += 20;
    }

    // The next mouse events are tested against this geometry; copying the limit in makes key steps
    // show on the knob.
    slider.x = 5.0f;
    slider.y = height - 30.0f;
    slider.width = width - 10.0f;
    slider.height = 25.0f;
    slider.value = limit;
    slider.maximum = drawCallCount;
    slider.Draw(canvas);

    // Set after the overlay's own drawing, which thus runs without the limit. The cap keeps the
    // cast from going negative, as the -1 above lifts the limit.
    device->SetDrawCallLimit(static_cast<int>(std::min<unsigned>(limit, 0x7fffffffu)));
    device->SetDebugAlpha(alpha);
    device->SetDebugPixelShaders(pixelShaders);
    device->SetDebugTextures(textures);
    // Culling primitives switches on the pixel culling mode as well.
    device->SetDebugCullPixels(cullPixels || cullPrimitives);
    device->SetDebugCullPrimitives(cullPrimitives);
}

} // namespace GAME
