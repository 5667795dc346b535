#pragma once

#include <memory>
#include <string>

#include "Main/Widgets/MenuListBox.h"
#include "Main/Widgets/MenuQuestionBox.h"

namespace GAME {

class KeyBindingMap;
class MenuBorderSkin;

// The key-binding page's table: one row per game action (1 to 46) with the
// action's name and its two keys, named by the input device. A click on a
// key cell selects that cell, which is framed, and tells the listener; the
// options screen then captures the new key. The map is the screen's, not
// the list's.
class MenuKeyBindingList : public MenuListBox
{
public:
    static constexpr int kFirstAction = 1;
    static constexpr int kLastAction = 46;
    static constexpr int kActionWidth = 370;
    static constexpr int kKeyWidth = 170;
    static constexpr float kFontSize = 16.0f;

    // The rectangle is relative to the parent.
    MenuKeyBindingList(MenuControl* parent, MenuManager* manager, const Rect& area, const SoundDescriptor& sound,
                       KeyBindingMap* keys);
    ~MenuKeyBindingList() override;

    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    void Render(GraphicsCanvas* canvas) override;

    // Both key columns again from the map.
    void RefreshKeys();
    // The factory keys, shown.
    void ResetToDefaults();
    // Binds through the map (which takes the key from any other action and
    // empties the slot first), then shows the map.
    void Bind(int keyCode, int action, int slot);

    // 0 the action's name, 1 and 2 its keys; -1 before the first click.
    int GetSelectedColumn() const { return selectedColumn; }
    KeyBindingMap* GetKeyMap() const { return keys; }

    // The display name of a key code; empty when the device has none.
    static std::u16string KeyName(int keyCode);
    // The localized name of an action.
    static std::u16string ActionName(int action);

private:
    KeyBindingMap* keys;
    std::unique_ptr<MenuBorderSkin> cellFrame;
    int selectedColumn = -1;
};

// The box that waits for the key of one binding: the next key pressed, or
// the middle button or the wheel, is taken; Escape or the cancel button
// gives up; the clear button empties the slot (key 0).
class MenuKeyCaptureBox : public MenuQuestionBox
{
public:
    MenuKeyCaptureBox(MenuControl* parent, MenuManager* manager, const std::u16string& message, bool* accepted,
                      int* capturedKey);
    MenuKeyCaptureBox(MenuControl* parent, MenuManager* manager, const char* tag, bool* accepted, int* capturedKey);

    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    void OnButtonEvent(MenuButton* button) override;

    MenuButton* GetClearButton() const { return okButton; }
    MenuButton* GetCancelButton() const { return secondButton; }

private:
    void Capture(int keyCode);
    void CaptionButtons();

    int* capturedKey;
};

} // namespace GAME
