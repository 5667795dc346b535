#pragma once

#include <string>

#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class GraphicsTexture;

// A progress bar of the HUD: an empty and a full texture, the full one
// squeezed to the filled fraction. Its rectangle is in screen units.
class UIBar : public UIWidget
{
public:
    UIBar() = default;
    ~UIBar() override;

    // A hit makes the bar the taker; a left button down calls OnClick.
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    virtual void RenderBlended(GraphicsCanvas& /*canvas*/, const Vec2& /*offset*/, RenderBlendFactor /*source*/,
                               RenderBlendFactor /*destination*/, const Color& /*color*/)
    {
    }
    // The rectangle's size becomes the full texture's (scaled once on a
    // downsized screen).
    virtual void SetTextures(const std::string& emptyName, const std::string& fullName);
    virtual void SetPosition(const Vec2& design);
    // fraction is clamped to 0 ... 1; a value of 0 is made from the fraction
    // of the maximum.
    virtual void SetValue(float newFraction, uint32_t newMaximum, int newValue);
    virtual void OnClick() {}

    const Rect& GetBarRect() const { return rect; }
    float GetFraction() const { return fraction; }
    uint32_t GetMaximum() const { return maximum; }
    int GetValue() const { return value; }

protected:
    // Reads bitmapEmptyName, bitmapFullName, bitmapPositionX/Y and, when asked,
    // FontStyle.
    void ReadBarRecord(const std::string& recordName, bool withTextStyle);

    const GraphicsTexture* fullTexture = nullptr;
    const GraphicsTexture* emptyTexture = nullptr;
    std::string textStyle;
    Rect rect;
    float fraction = 0.0f;
    uint32_t maximum = 0;
    int value = 0;
};

// Fills from the left and shows "value/maximum" centred on the bar, pulsing
// towards yellow at or below 35 % (red at or below 15 %).
class UIHorizontalBar : public UIBar
{
public:
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void Update(int elapsed) override;
    void RenderBlended(GraphicsCanvas& canvas, const Vec2& offset, RenderBlendFactor source,
                       RenderBlendFactor destination, const Color& color) override;
    // Toggles the value text, at most once per engine frame.
    void OnClick() override;

    bool IsValueTextShown() const { return showValueText; }
    bool IsWarning() const { return warning; }
    float GetPulseLevel() const { return pulseLevel; }

protected:
    void RenderEmpty(GraphicsCanvas& canvas, const Vec2& offset);
    void RenderValueText(GraphicsCanvas& canvas);

    uint32_t lastToggleFrame = 0;
    bool toggledOnce = false;
    bool showValueText = true;
    bool warning = false;
    float pulseTarget = 0.0f;
    float pulseLevel = 0.0f;
};

// Shows the gain towards a higher target as a coloured band and fills up to
// it after a delay; a lower target is shown at once.
class UIAnimatedHorizontalBar : public UIHorizontalBar
{
public:
    static constexpr int kRiseDelay = 5000;

    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void Update(int elapsed) override;
    void SetTarget(float newFraction, uint32_t newMaximum);

    float GetTarget() const { return target; }
    void SetSpeed(float perSecond) { speed = perSecond; }
    void SetGainColor(const Color& color) { gainColour = color; }

private:
    bool firstSet = true;
    float target = 0.0f;
    // Fraction per second.
    float speed = 0.02f;
    int delay = 0;
    Color gainColour = Color(1.0f, 1.0f, 0.0f, 1.0f);
};

// Fills from the right, without text.
class UIReverseHorizontalBar : public UIHorizontalBar
{
public:
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
};

// Fills from the bottom, without text.
class UIVerticalBar : public UIBar
{
public:
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
};

} // namespace GAME
