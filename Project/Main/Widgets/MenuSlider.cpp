/*
 * Maps a horizontal drag of the thumb to a value between a minimum and a maximum, and the value
 * back to a thumb position for drawing. Render stores the rectangle it drew the thumb in, and
 * HandleMouseEvent tests presses against that, so a slider must be drawn once before it can be
 * grabbed. During a drag each pointer move sets the value and then tells the listeners. The
 * visible flag does not hide the slider: when false it is drawn dimmed and ignores the mouse.
 */
#include "Main/Widgets/MenuSlider.h"

#include <algorithm>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Main/Widgets/MenuControlResources.h"
#include "Main/Widgets/MenuListeners.h"

namespace GAME {

MenuSlider::MenuSlider(MenuControl* parent, const Rect& area, const SoundDescriptor*) : MenuControl(parent)
{
    thumbUp = LoadMenuTexture("Menu/ButtonGemUp01.tex");
    thumbOver = LoadMenuTexture("Menu/ButtonGemOver01.tex");
    thumbDown = LoadMenuTexture("Menu/ButtonGemDown01.tex");
    trackCentre = LoadMenuTexture("Menu/SliderCenter01.tex");
    trackLeft = LoadMenuTexture("Menu/SliderLeft01.tex");
    trackRight = LoadMenuTexture("Menu/SliderRight01.tex");
    rect = area;
    if (parent != nullptr) {
        rect.x += parent->GetPosition().x;
        rect.y += parent->GetPosition().y;
    }
    colour = Color(1.0f, 1.0f, 1.0f, 1.0f);
}

MenuSlider::~MenuSlider()
{
    for (const GraphicsTexture** texture :
         {&thumbUp, &thumbOver, &thumbDown, &trackCentre, &trackLeft, &trackRight})
        UnloadMenuTexture(*texture);
}

// The list does not own its listeners and does not check for duplicates: one added twice is told
// twice and must be removed twice.
void MenuSlider::AddListener(MenuSliderListener* listener) { listeners.push_back(listener); }

void MenuSlider::RemoveListener(MenuSliderListener* listener)
{
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
}

// The minimum is applied last, so it wins if the limits are ever crossed.
void MenuSlider::SetValue(float newValue) { value = std::max(minValue, std::min(newValue, maxValue)); }

bool MenuSlider::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    if (!visible)
        return false;
    if (!dragging) {
        if (event.type == InputDevice::MouseEvent::TypeLeftDown && thumbRect.Contains(Vec2(event.x, event.y))) {
            dragging = hover = true;
            return true;
        }
        dragging = hover = false;
        return false;
    }
    // A drag lives on state events alone; an event of another type, such as the button's release,
    // ends it and is not taken.
    if (event.type != InputDevice::MouseEvent::TypeState) {
        dragging = hover = false;
        return false;
    }
    // The pointer is treated as the thumb's centre. With a track at x 0, 200 wide, and a thumb 20
    // wide, the travel is 180, so a pointer at 100 gives (100 - 10) / 180, half the span.
    const int thumbWidth = static_cast<int>(TextureWidth(thumbUp));
    const float travel = rect.width - static_cast<float>(thumbWidth);
    // Without travel (no span, or no room beside the thumb) every position
    // is the minimum.
    if (maxValue == minValue || travel <= 0.0f)
        SetValue(minValue);
    else
        SetValue(minValue + (event.x - (static_cast<float>(thumbWidth / 2) + rect.x)) * (maxValue - minValue) /
                                travel);
    // Walks a copy, so a listener may add or remove listeners during the call without upsetting
    // the loop.
    for (MenuSliderListener* listener : std::vector<MenuSliderListener*>(listeners))
        listener->OnSliderEvent(this);
    return true;
}

// The reverse of the mapping in HandleMouseEvent: value 0.5 of 0 to 1, with a travel of 180, puts
// the left edge 90 pixels from the track's start.
float MenuSlider::ThumbX(float thumbWidth) const
{
    const float travel = rect.width - thumbWidth;
    if (maxValue == minValue || travel <= 0.0f)
        return rect.x;
    return rect.x + (value - minValue) * travel / (maxValue - minValue);
}

void MenuSlider::Render(GraphicsCanvas* canvas)
{
    if (canvas == nullptr)
        return;
    const float a = visible ? 1.0f : 0.5f;
    const Color tint(a, a, a, 1.0f);
    const float lh = TextureHeight(trackLeft);
    const float ty = rect.y + (rect.height - lh) * 0.5f;
    const float leftWidth = TextureWidth(trackLeft);
    const float rightWidth = TextureWidth(trackRight);
    canvas->RenderRect(Rect(rect.x, ty, leftWidth, lh), TextureRect(trackLeft), trackLeft, tint);
    // The end pieces keep their texture width and the centre is stretched over the rest, cut to
    // whole pixels.
    const float centreWidth = static_cast<float>(static_cast<int>(rect.width - (leftWidth + rightWidth)));
    canvas->RenderRect(Rect(rect.x + leftWidth, ty, centreWidth, lh), TextureRect(trackCentre), trackCentre, tint);
    canvas->RenderRect(Rect(rect.x + rect.width - rightWidth, ty, rightWidth, lh), TextureRect(trackRight),
                       trackRight, tint);
    const GraphicsTexture* thumb = thumbUp;
    if (dragging && visible)
        thumb = thumbDown;
    else if (hover && visible)
        thumb = thumbOver;
    const float tw = TextureWidth(thumb);
    const float th = TextureHeight(thumb);
    // Kept as the hit area for the next press; a value set between drawings moves it only at the
    // next Render.
    thumbRect = Rect(ThumbX(tw), rect.y + (rect.height - th) * 0.5f, tw, th);
    canvas->RenderRect(thumbRect, TextureRect(thumb), thumb, tint);
}

} // namespace GAME
