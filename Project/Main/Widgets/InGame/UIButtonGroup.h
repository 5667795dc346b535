#pragma once

#include <map>
#include <vector>

#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class UIButton;

// Turns mouse events into button events for listeners. Owns neither buttons
// nor listeners; buttons are kept in the order of their addresses.
class UIButtonGroup : public UIWidget
{
public:
    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Render(GraphicsCanvas& /*canvas*/, const Vec2& /*offset*/, float /*alpha*/) override {}
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override = 0;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& /*event*/) override { return false; }
    // Acts as a click would; nothing for a button not in the group or disabled.
    virtual void ActivateButton(UIButton* button, bool playSound) = 0;

    // A null button is ignored; a listener added twice hears twice.
    void AddButton(UIButton* button, UIButtonListener* listener = nullptr);
    bool HasButton(UIButton* button) const { return buttons.count(button) != 0; }
    UIButton* GetPressedButton() const { return pressedButton; }

protected:
    void Notify(UIButton* button, int event);

    std::map<UIButton*, std::vector<UIButtonListener*>> buttons;
    UIButton* pressedButton = nullptr;
};

// Press on left down, click on left up over the same button.
class UIPushButtonGroup : public UIButtonGroup
{
public:
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    // Press, release and click, with both sounds whatever playSound says.
    void ActivateButton(UIButton* button, bool playSound) override;
};

// Left down selects one button; the others go up.
class UIRadioButtonGroup : public UIButtonGroup
{
public:
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void ActivateButton(UIButton* button, bool playSound) override;

private:
    void SelectButton(UIButton* chosen, bool playSound);
};

// Left down flips the button.
class UIToggleButtonGroup : public UIButtonGroup
{
public:
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void ActivateButton(UIButton* button, bool playSound) override;
};

} // namespace GAME
