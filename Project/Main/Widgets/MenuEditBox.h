#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Main/Widgets/MenuControl.h"

namespace GAME {

class MenuBorderSkin;
class MenuEditBoxListener;

// A one-line text field: focus by click, a blinking caret, selection with
// Shift and the mouse, key repeat, pasting from the system clipboard, a
// character filter (with a one-digit mode), a maximum length and horizontal
// scrolling. Listeners are told after every change of the text. A masked box
// shows one '*' for each character and keeps the real text.
class MenuEditBox : public MenuControl
{
public:
    static constexpr int kFirstRepeatDelay = 220;
    static constexpr int kRepeatInterval = 30;
    static constexpr int kDoubleClickTime = 200;

    // The rectangle is relative to the parent; the colour is replaced by the
    // box's own (white).
    MenuEditBox(MenuControl* parent, const char* borderPattern, const char* fontName, const Color& colour,
                float fontSize, const Rect& area, bool digitsOnly);
    ~MenuEditBox() override;

    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    void Render(GraphicsCanvas* canvas) override;

    virtual void AddListener(MenuEditBoxListener* listener);
    virtual void RemoveListener(MenuEditBoxListener* listener);

    // Not cut to the maximum and not told to the listeners; the caret goes to
    // the end.
    void SetText(const std::u16string& value);
    const std::u16string& GetText() const { return text; }
    // A longer text is cut (listeners not told).
    void SetMaxLength(int value);
    int GetMaxLength() const { return maxLength; }
    void SetEnabled(bool value);
    bool IsEnabled() const { return enabled; }
    // Only while enabled.
    void SetFocus(bool value);
    bool HasFocus() const { return focused; }
    void SetMasked(bool value) { masked = value; }
    bool IsMasked() const { return masked; }
    // Width of the text + 10 and the font size + 6, when there is a font.
    void FitToText();

    int GetCaret() const { return caret; }
    bool HasSelection() const { return selecting; }
    int GetSelectionStart() const { return selectionStart; }
    int GetSelectionEnd() const { return selectionEnd; }
    int GetScrollOffset() const { return scrollOffset; }

    // Whether typed or pasted text may enter a box.
    static bool AcceptsText(const std::u16string& value, bool digitsOnly);

private:
    void StartAction(int key, const std::u16string& repeated);
    void RepeatStep();
    void TextChanged();
    void DeleteSelection();
    // What is drawn: the text, or as many '*' for a masked box.
    std::u16string DisplayText() const;
    int Width(const std::u16string& value) const;

    int repeatKey = 0;
    std::u16string repeatText;
    SystemTimer repeatTimer;
    int repeatDelay = 0;
    int caret = 0;
    int scrollOffset = 0;
    std::vector<MenuEditBoxListener*> listeners;
    std::string caretText = "|";
    SystemTimer blinkTimer;
    SystemTimer clickTimer;
    // The first press has no press before it to make a double click with.
    bool pressedBefore = false;
    bool digitsOnly = false;
    float blinkInterval = 600.0f;
    bool selecting = false;
    int selectionStart = 0;
    int selectionEnd = 0;
    int maxLength = 25;
    std::unique_ptr<MenuBorderSkin> borderSkin;
    bool caretVisible = true;
    bool enabled = true;
    int caretOffsetX = -3;
    std::u16string text;
    bool focused = false;
    bool masked = false;
};

} // namespace GAME
