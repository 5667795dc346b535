#pragma once

namespace GAME {

class MenuButton;
class MenuDropBox;
class MenuEditBox;
class MenuListBox;
class MenuSlider;

// How front-end controls tell their window about the user's actions. A
// control keeps an ordered list of these (not owned) and tells each in turn.

class MenuEditBoxListener
{
public:
    virtual ~MenuEditBoxListener() = default;
    // After every change of the box's text.
    virtual void OnEditBoxEvent(MenuEditBox* editBox) = 0;
};

class MenuButtonListener
{
public:
    virtual ~MenuButtonListener() = default;
    // When the button fires.
    virtual void OnButtonEvent(MenuButton* button) = 0;
};

class MenuListBoxListener
{
public:
    virtual ~MenuListBoxListener() = default;
    // A row was clicked, or the first row was added.
    virtual void OnListBoxEvent(MenuListBox* listBox) = 0;
};

class MenuDropBoxListener
{
public:
    virtual ~MenuDropBoxListener() = default;
    // An item was picked in the open list.
    virtual void OnDropBoxEvent(MenuDropBox* dropBox) = 0;
};

class MenuSliderListener
{
public:
    virtual ~MenuSliderListener() = default;
    // The thumb was dragged.
    virtual void OnSliderEvent(MenuSlider* slider) = 0;
};

} // namespace GAME
