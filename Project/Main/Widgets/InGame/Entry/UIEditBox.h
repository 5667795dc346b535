#pragma once

#include <string>

#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/Entry/UIEditBoxListener.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class InGameUI;

// The single-line text field of the chat, item-code and trade windows. It
// takes the keyboard on a left press inside it or through SetFocus and gives
// it back on Enter, Escape or a left press outside; each change of focus is
// mirrored to the in-game UI, which suspends its key bindings meanwhile.
// Character indices select; equal ones are the caret.
class UIEditBox : public UIWidget
{
public:
    static constexpr int kBlinkPeriod = 500;
    static constexpr int kDefaultMaxLength = 50000;
    // The in-game UI's cursor kinds that the box swaps.
    static constexpr int kCursorOutside = 1;
    static constexpr int kCursorInside = 12;
    static constexpr uint32_t kKeyEraseBackward = 14;
    static constexpr uint32_t kKeyCommit = 28;
    static constexpr uint32_t kKeyEraseForward = 129;

    // LocationX, LocationY, Width, Height, NumericOnly, Style, InvertedStyle,
    // ErrorStyle; an empty name reads nothing.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    // Blinks the caret and keeps the end of a long text in view.
    void Update(int elapsed) override;
    // True for every press while focused, so keys never reach the bindings.
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    // Gives the keyboard back; always false.
    bool HandleEscape() override;
    // Where the box was last drawn.
    Rect GetRect() override { return drawnRect; }

    virtual void SetListener(UIEditBoxListener* value) { listener = value; }
    void SetInGameUI(InGameUI* value) { inGameUI = value; }
    void SetMaxLength(int value) { maxLength = value; }
    void SetError(bool value) { error = value; }
    bool IsError() const { return error; }
    void SetBackgroundColor(const Color& value) { backgroundColor = value; }
    // The selection is left as it is.
    void SetText(const std::u16string& value) { text = value; }
    const std::u16string& GetText() const { return text; }
    void SetFocus(bool value = true);
    bool IsFocused() const { return focused; }
    void Clear();
    void SelectEnd();
    // Indices are kept within the text, start before end.
    void SetSelection(int start, int end);
    // A horizontal range of pixels from the text's start, to the characters
    // it covers: a point in the left half of a character lies before it.
    void SelectRange(const Rect& range);

    int GetSelectionStart() const { return selectionStart; }
    int GetSelectionEnd() const { return selectionEnd; }
    const Rect& GetSelectionRect() const { return selectionRect; }
    bool IsCaretVisible() const { return caretVisible; }
    float GetScroll() const { return scroll; }
    bool IsNumericOnly() const { return numericOnly; }
    const std::string& GetStyle() const { return style; }
    const std::string& GetInvertedStyle() const { return invertedStyle; }
    const std::string& GetErrorStyle() const { return errorStyle; }

private:
    // The width of the first `count` characters in the drawing style.
    float PrefixWidth(size_t count) const;
    float MeasureText(const std::u16string& value) const;
    const std::string& DrawingStyle() const { return error ? errorStyle : style; }
    void Notify(int code);
    void BeginTextEntry();
    void EndTextEntry();
    void SetCursor(int cursor, int onlyIfCurrent);
    // Removes the selected characters; the caret stays at the start.
    void EraseSelection();

    UIEditBoxListener* listener = nullptr;
    InGameUI* inGameUI = nullptr;
    bool error = false;
    int32_t blinkPeriod = kBlinkPeriod;
    int32_t maxLength = kDefaultMaxLength;
    Vec2 location;
    Vec2 lastDragPoint;
    Rect drawnRect;
    // x measured from the location (the render offset is not in it).
    Rect selectionRect;
    bool numericOnly = false;
    bool focused = false;
    std::u16string text;
    int32_t caretTimer = 0;
    int32_t quarterTimer = 0;
    bool caretVisible = false;
    bool quarterBlink = false;
    bool dragging = false;
    std::string style;
    std::string invertedStyle;
    std::string errorStyle;
    int32_t selectionStart = 0;
    int32_t selectionEnd = 0;
    Color backgroundColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    bool mouseOver = false;
    float scroll = 0.0f;
};

} // namespace GAME
