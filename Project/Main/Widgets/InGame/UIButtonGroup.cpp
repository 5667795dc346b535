/*
 * Turns mouse events and direct activation into press, release and click events for the listeners
 * stored with each button. A handler forwards the event to its buttons in turn, combines the
 * returned hit with the button's own flags, changes the button's state and tells its listeners
 * through Notify. Only the push group writes pressedButton, which ties a left up to the left down
 * before it; the radio and toggle groups go by each button's pressed flag. All three handlers
 * return false, even after a hit.
 */
#include "Main/Widgets/InGame/UIButtonGroup.h"

#include "Main/Widgets/InGame/UIButton.h"

namespace GAME {

void UIButtonGroup::AddButton(UIButton* button, UIButtonListener* listener)
{
    if (button == nullptr)
        return;
    // Indexing creates the entry even when no listener is given, so the button still receives
    // mouse events and HasButton finds it. Adding a button again keeps its earlier listeners.
    std::vector<UIButtonListener*>& listeners = buttons[button];
    if (listener != nullptr)
        listeners.push_back(listener);
}

void UIButtonGroup::Notify(UIButton* button, int event)
{
    auto found = buttons.find(button);
    if (found == buttons.end())
        return;
    // A copy: a listener may add listeners while it is told.
    const std::vector<UIButtonListener*> listeners = found->second;
    for (UIButtonListener* listener : listeners)
        listener->OnButtonEvent(event, button);
}

bool UIPushButtonGroup::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    using Mouse = InputDevice::MouseEvent;
    bool clicked = false;
    for (auto& [button, listeners] : buttons) {
        // Both flags are read before the event is forwarded, so the branches below judge the
        // button as it was when the event arrived.
        const bool wasDisabled = button->IsDisabled();
        const bool wasPressed = button->IsPressed();
        const bool hit = button->HandleMouseEvent(event, offset, taker);
        if (hit && !wasDisabled && event.type == Mouse::TypeLeftDown) {
            pressedButton = button;
            button->Press(nullptr, true);
            Notify(button, UIButtonListener::EventPressed);
        } else if (hit && event.type == Mouse::TypeLeftUp) {
            // A click needs the left up to hit the button that took the left down. Listeners hear
            // clicked before released here, while ActivateButton sends released first.
            if (button == pressedButton) {
                Notify(button, UIButtonListener::EventClicked);
                pressedButton = nullptr;
                clicked = true;
            }
            button->Release(nullptr, true);
            Notify(button, UIButtonListener::EventReleased);
        } else if (!hit && wasPressed) {
            // Moving off a pressed button cancels its click.
            button->SetPressed(false);
            Notify(button, UIButtonListener::EventReleased);
            if (button == pressedButton)
                pressedButton = nullptr;
        }
    }
    // Covers a pressed button whose flag was cleared elsewhere, so that no branch above forgot it.
    // Without this, a later left up over it would count as a click.
    if (event.type == Mouse::TypeLeftUp && !clicked)
        pressedButton = nullptr;
    return false;
}

void UIPushButtonGroup::ActivateButton(UIButton* button, bool /*playSound*/)
{
    if (!HasButton(button) || button->IsDisabled())
        return;
    button->Press(nullptr, true);
    Notify(button, UIButtonListener::EventPressed);
    button->Release(nullptr, true);
    Notify(button, UIButtonListener::EventReleased);
    Notify(button, UIButtonListener::EventClicked);
}

// Walks all buttons in address order, so the new button's press can be told before the old one's
// release. A release is told while the button is still down, a press once it is down. A chosen
// button that was already pressed would get both events; the two callers rule that out.
void UIRadioButtonGroup::SelectButton(UIButton* chosen, bool playSound)
{
    for (auto& [button, listeners] : buttons) {
        if (button->IsPressed())
            Notify(button, UIButtonListener::EventReleased);
        button->Select(chosen, playSound);
        if (button->IsPressed())
            Notify(button, UIButtonListener::EventPressed);
    }
}

bool UIRadioButtonGroup::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    UIButton* candidate = nullptr;
    for (auto& [button, listeners] : buttons) {
        const bool hit = button->HandleMouseEvent(event, offset, taker);
        if (hit && !button->IsPressed() && !button->IsDisabled() &&
            event.type == InputDevice::MouseEvent::TypeLeftDown) {
            candidate = button;
            // The first hit in address order wins, and the buttons after it don't see this left
            // down. Selection waits until the loop has ended.
            break;
        }
    }
    if (candidate != nullptr)
        SelectButton(candidate, true);
    return false;
}

void UIRadioButtonGroup::ActivateButton(UIButton* button, bool playSound)
{
    if (!HasButton(button) || button->IsDisabled() || button->IsPressed())
        return;
    SelectButton(button, playSound);
}

// There is no break after a hit, so overlapping buttons each flip on the same left down. A left up
// changes nothing, which keeps the new state until the next left down.
bool UIToggleButtonGroup::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset,
                                           UIWidget** taker)
{
    for (auto& [button, listeners] : buttons) {
        const bool hit = button->HandleMouseEvent(event, offset, taker);
        if (!hit || button->IsDisabled() || event.type != InputDevice::MouseEvent::TypeLeftDown)
            continue;
        if (button->IsPressed()) {
            button->Release(nullptr, true);
            Notify(button, UIButtonListener::EventReleased);
        } else {
            button->Press(nullptr, true);
            Notify(button, UIButtonListener::EventPressed);
        }
    }
    return false;
}

void UIToggleButtonGroup::ActivateButton(UIButton* button, bool playSound)
{
    if (!HasButton(button) || button->IsDisabled())
        return;
    if (button->IsPressed()) {
        button->Release(nullptr, playSound);
        Notify(button, UIButtonListener::EventReleased);
    } else {
        button->Press(nullptr, playSound);
        Notify(button, UIButtonListener::EventPressed);
    }
}

} // namespace GAME
