#pragma once

#include <memory>

#include "Main/Widgets/MenuControl.h"

namespace GAME {

class GraphicsTexture;
class InterfaceSkin;

// A vertical scroll bar: up and down buttons, a framed track and a thumb.
// The value runs from 0 to (range - page) × step; the owner reads the first
// visible unit with GetPosition when it draws (there are no listeners).
class MenuScrollList : public MenuControl
{
public:
    // The right edge and the top are relative to the parent.
    MenuScrollList(MenuControl* parent, float height, float rightEdge, float top, const char* upUpTexture,
                   const char* upDownTexture, const char* upDisabledTexture, const char* downUpTexture,
                   const char* downDownTexture, const char* downDisabledTexture, const char* thumbTexture,
                   const char* skinFileName);
    ~MenuScrollList() override;

    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent&) override { return false; }
    void Update() override {}
    void Render(GraphicsCanvas* canvas) override;

    virtual void SetRange(float value);
    virtual int GetRange() const { return static_cast<int>(range); }
    virtual void SetPageSize(float value);
    int GetPageSize() const { return static_cast<int>(pageSize); }
    // The first visible unit: the integer part of value / step.
    virtual int GetPosition() const;
    virtual void SetPosition(int unit) { SetValue(static_cast<float>(unit) * step); }
    virtual const Rect& GetRect() const { return barRect; }
    virtual float GetValue() const { return value; }
    // Clamps to the range and lays the thumb out.
    virtual void SetValue(float newValue);
    // Takes effect at the next SetRange or SetPageSize.
    void SetStep(float value) { step = value; }
    float GetStep() const { return step; }
    float GetMaxValue() const { return maxValue; }

    const Rect& GetThumbRect() const { return thumbRect; }
    const Rect& GetUpRect() const { return upRect; }
    const Rect& GetDownRect() const { return downRect; }
    const Rect& GetPageUpRect() const { return pageUpRect; }
    const Rect& GetPageDownRect() const { return pageDownRect; }
    bool IsDragging() const { return dragging; }

private:
    void UpdateMaxValue();
    // How far the thumb can move inside the track; 0 or less: not at all.
    float Travel() const;

    float value = 0.0f;
    float maxValue = 0.0f;
    float minValue = 0.0f;
    float range = 0.0f;
    bool dragging = false;
    float grabOffset = 0.0f;
    float lastDragOffset = 0.0f;
    float thumbInset = 0.0f;
    float trackLength = 0.0f;
    float trackTop = 0.0f;
    float trackBottom = 0.0f;
    float barHeight = 0.0f;
    float barWidth = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    const GraphicsTexture* upUp = nullptr;
    const GraphicsTexture* upDown = nullptr;
    const GraphicsTexture* upDisabled = nullptr;
    const GraphicsTexture* downUp = nullptr;
    const GraphicsTexture* downDown = nullptr;
    const GraphicsTexture* downDisabled = nullptr;
    const GraphicsTexture* thumb = nullptr;
    Rect upRect;
    Rect downRect;
    Rect thumbRect;
    Rect pageUpRect;
    Rect pageDownRect;
    float pageSize = 0.0f;
    bool upPressed = false;
    bool downPressed = false;
    Rect barRect;
    float step = 1.0f;
    std::unique_ptr<InterfaceSkin> skin;
};

} // namespace GAME
