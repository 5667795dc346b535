#pragma once

#include <initializer_list>
#include <string>

#include "Engine/Display/InputDevice.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vec2.h"

namespace GAME {

class GraphicsCanvas;
struct UIRolloverRequest;

// Where a window's offsets are measured from on its screen axis.
enum UIScreenAlignment : int32_t
{
    UIScreenAlignNone = 0,
    UIScreenAlignTop = 1,
    UIScreenAlignBottom = 2,
    UIScreenAlignLeft = 3,
    UIScreenAlignRight = 4,
    UIScreenAlignCenter = 5,
};

// The parts of a rectangle that ScaleRect and SetNoScale select.
enum UIScaleParts : int
{
    UIScaleWidth = 1,
    UIScaleHeight = 2,
    UIScalePosition = 4,
    UIScaleAll = 7,
};

// The design space's reciprocals in single precision, as every widget and
// window scales by them.
inline constexpr float kPerDesignWidth = 0.0009765625f;
inline constexpr float kPerDesignHeight = 0.0013020834f;

// The base of every in-game interface element. Layout values are design units
// of a 1024 x 768 screen; each part of a widget is converted to screen pixels
// at most once, and only while the screen is smaller than that. The base never
// walks children: containers call theirs in the order they choose.
class UIWidget
{
public:
    UIWidget() = default;
    virtual ~UIWidget() = default;

    UIWidget(const UIWidget&) = delete;
    UIWidget& operator=(const UIWidget&) = delete;

    virtual void LoadFromRecord(const std::string& recordName) = 0;
    // offset is the parent's origin in screen pixels; alpha multiplies the
    // widget's opacity.
    virtual void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha);
    virtual void OnShow() {}
    virtual void OnHide() {}
    // A widget under the mouse stores itself (or the child that took the
    // event) through taker; the result says whether the event was consumed.
    virtual bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker);
    // elapsed: milliseconds since the previous update of the in-game UI timer.
    virtual void Update(int elapsed);
    virtual bool HandleKeyEvent(const InputDevice::ButtonEvent& event);
    virtual bool HandleAction(int action, bool shift, bool ctrl, bool alt);
    virtual void GetRollover(UIRolloverRequest& request);
    // True when the widget used the Escape key (closed itself).
    virtual bool HandleEscape();
    virtual Rect GetRect();
    // parts: UIScaleWidth | UIScaleHeight | UIScalePosition.
    virtual void SetNoScale(bool value, int parts);

    // Design rectangle to screen pixels part by part; callers copy design into
    // out first (parts not written keep out's values) and call it only on a
    // downsized interface.
    void ScaleRect(const Rect& design, Rect& out, int parts, bool force, bool markScaled);

    bool IsShown() const { return shown; }
    void SetShown(bool value) { shown = value; }

protected:
    bool positionScaled = false;
    bool heightScaled = false;
    bool widthScaled = false;
    bool noScalePosition = false;
    bool noScaleHeight = false;
    bool noScaleWidth = false;
    // Read only by widgets that can be switched off without being windows.
    bool shown = true;
};

// The graphics engine exists and the screen is below the design size.
bool IsUIDownsized();
// 0 without a graphics engine.
int GetScreenWidth();
int GetScreenHeight();
void ScaleToScreen(const Vec2& design, Vec2& out);
void ScaleToDesign(const Vec2& screen, Vec2& out);
// Each value multiplied in place by width / 1024 (height / 768), whatever the
// screen; callers test IsUIDownsized first. Null entries are skipped.
void ScaleXValues(std::initializer_list<float*> values);
void ScaleYValues(std::initializer_list<float*> values);
// "Left", "Right", "Center", "Top", "Bottom", case-sensitive; anything else none.
UIScreenAlignment ParseScreenAlignment(const std::string& text);

// Rounds half up, as every scaled layout value is.
float RoundLayoutValue(float value);

} // namespace GAME
