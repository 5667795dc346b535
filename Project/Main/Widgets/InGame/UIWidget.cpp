/*
 * Converts layout values between the 1024 x 768 design space and screen pixels, and gives widgets
 * callbacks that do nothing until overridden. The screen size is asked of the graphics engine on
 * each call, so the factors follow a change of resolution. ScaleRect remembers in the widget's
 * flags which parts are already converted; the free helpers keep no such record, so scaling the
 * same value twice through them shrinks it twice.
 */
#include "Main/Widgets/InGame/UIWidget.h"

#include <cmath>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"

namespace GAME {

namespace {

GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

float ScaleX() { return static_cast<float>(GetScreenWidth()) * kPerDesignWidth; }
float ScaleY() { return static_cast<float>(GetScreenHeight()) * kPerDesignHeight; }

} // namespace

void UIWidget::Render(GraphicsCanvas& /*canvas*/, const Vec2& /*offset*/, float /*alpha*/) {}

bool UIWidget::HandleMouseEvent(const InputDevice::MouseEvent& /*event*/, const Vec2& /*offset*/,
                                UIWidget** /*taker*/)
{
    return false;
}

void UIWidget::Update(int /*elapsed*/) {}

bool UIWidget::HandleKeyEvent(const InputDevice::ButtonEvent& /*event*/) { return false; }

bool UIWidget::HandleAction(int /*action*/, bool /*shift*/, bool /*ctrl*/, bool /*alt*/) { return false; }

void UIWidget::GetRollover(UIRolloverRequest& /*request*/) {}

bool UIWidget::HandleEscape() { return false; }

Rect UIWidget::GetRect() { return Rect(); }

void UIWidget::SetNoScale(bool value, int parts)
{
    // Each bit is tested on its own, and parts not named keep their setting. The flags affect
    // later ScaleRect calls only; a part already converted is not turned back.
    if ((parts & UIScaleWidth) != 0)
        noScaleWidth = value;
    if ((parts & UIScaleHeight) != 0)
        noScaleHeight = value;
    if ((parts & UIScalePosition) != 0)
        noScalePosition = value;
}

void UIWidget::ScaleRect(const Rect& design, Rect& out, int parts, bool force, bool markScaled)
{
    // With all three parts converted, out is left exactly as the caller passed it, without even
    // the rounding below.
    if (positionScaled && heightScaled && widthScaled && !force)
        return;
    const float sx = ScaleX();
    const float sy = ScaleY();
    // force overrides the record of earlier scaling but not the noScale flags. On an 800 pixel
    // wide screen sx is 0.78125, so a design x of 100 becomes 78.125 and is rounded to 78 at the
    // end.
    if (!noScalePosition && (parts & UIScalePosition) != 0 && (!positionScaled || force)) {
        out.x = sx * design.x;
        out.y = sy * design.y;
        // Without markScaled the result is only computed, and a later call may still convert this
        // part.
        if (markScaled)
            positionScaled = true;
    }
    if (!noScaleHeight && (parts & UIScaleHeight) != 0 && (!heightScaled || force)) {
        out.height = sy * design.height;
        if (markScaled)
            heightScaled = true;
    }
    if (!noScaleWidth && (parts & UIScaleWidth) != 0 && (!widthScaled || force)) {
        out.width = sx * design.width;
        if (markScaled)
            widthScaled = true;
    }
    out = Rect(RoundLayoutValue(out.x), RoundLayoutValue(out.y), RoundLayoutValue(out.width),
               RoundLayoutValue(out.height));
}

bool IsUIDownsized()
{
    const GraphicsEngine* graphics = Graphics();
    return graphics != nullptr && graphics->IsDownsizing();
}

int GetScreenWidth()
{
    const GraphicsEngine* graphics = Graphics();
    return graphics != nullptr ? graphics->GetWidth() : 0;
}

int GetScreenHeight()
{
    const GraphicsEngine* graphics = Graphics();
    return graphics != nullptr ? graphics->GetHeight() : 0;
}

void ScaleToScreen(const Vec2& design, Vec2& out)
{
    if (!IsUIDownsized()) {
        out = design;
        return;
    }
    out = Vec2(design.x * static_cast<float>(GetScreenWidth()) / 1024.0f,
               design.y * static_cast<float>(GetScreenHeight()) / 768.0f);
}

void ScaleToDesign(const Vec2& screen, Vec2& out)
{
    // This also covers a missing graphics engine, where the width and height of 0 would become
    // divisors below.
    if (!IsUIDownsized()) {
        out = screen;
        return;
    }
    out = Vec2(screen.x * 1024.0f / static_cast<float>(GetScreenWidth()),
               screen.y * 768.0f / static_cast<float>(GetScreenHeight()));
}

void ScaleXValues(std::initializer_list<float*> values)
{
    // Without a graphics engine the factor is 0 and would wipe the values; IsUIDownsized is false
    // then, so the callers' test prevents it.
    const float factor = static_cast<float>(GetScreenWidth()) / 1024.0f;
    for (float* value : values)
        if (value != nullptr)
            *value *= factor;
}

void ScaleYValues(std::initializer_list<float*> values)
{
    const float factor = static_cast<float>(GetScreenHeight()) / 768.0f;
    for (float* value : values)
        if (value != nullptr)
            *value *= factor;
}

UIScreenAlignment ParseScreenAlignment(const std::string& text)
{
    if (text == "Left")
        return UIScreenAlignLeft;
    if (text == "Right")
        return UIScreenAlignRight;
    if (text == "Center")
        return UIScreenAlignCenter;
    if (text == "Top")
        return UIScreenAlignTop;
    if (text == "Bottom")
        return UIScreenAlignBottom;
    return UIScreenAlignNone;
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
float RoundLayoutValue(float value) { return std::floor(value + 0.5f); }

} // namespace GAME
