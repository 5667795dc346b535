#pragma once

#include <vector>

#include "Main/Widgets/MenuControl.h"

namespace GAME {

class GraphicsTexture;
class MenuSliderListener;
class SoundDescriptor;

// A horizontal slider: a three-part track and a gem thumb dragged by the
// mouse. Its listeners are told at every step of a drag.
class MenuSlider : public MenuControl
{
public:
    // The rectangle is relative to the parent; the sound is not used.
    MenuSlider(MenuControl* parent, const Rect& area, const SoundDescriptor* sound = nullptr);
    ~MenuSlider() override;

    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    void Update() override {}
    void Render(GraphicsCanvas* canvas) override;

    virtual void AddListener(MenuSliderListener* listener);
    virtual void RemoveListener(MenuSliderListener* listener);

    // The value is not clamped again.
    void SetMax(float value) { maxValue = value; }
    void SetMin(float value) { minValue = value; }
    float GetMax() const { return maxValue; }
    float GetMin() const { return minValue; }
    // Clamped to [min, max]; listeners are not told.
    void SetValue(float value);
    float GetValue() const { return value; }
    bool IsDragging() const { return dragging; }
    // Where the thumb was drawn last; empty before the first drawing.
    const Rect& GetThumbRect() const { return thumbRect; }

private:
    // The thumb's left edge for the current value; the track's left end when
    // the slider has no travel.
    float ThumbX(float thumbWidth) const;

    const GraphicsTexture* thumbUp = nullptr;
    const GraphicsTexture* thumbOver = nullptr;
    const GraphicsTexture* thumbDown = nullptr;
    const GraphicsTexture* trackCentre = nullptr;
    const GraphicsTexture* trackLeft = nullptr;
    const GraphicsTexture* trackRight = nullptr;
    std::vector<MenuSliderListener*> listeners;
    bool dragging = false;
    bool hover = false;
    float maxValue = 1.0f;
    float minValue = 0.0f;
    float value = 0.5f;
    Rect thumbRect;
};

} // namespace GAME
