/*
 * Implements a one-line text field with a caret, a selection, key repeat and horizontal scrolling.
 * HandleKeyEvent moves the caret for Home and End itself; typing, pasting, deleting and the arrow
 * keys go through StartAction, which performs the action at once. Render then calls RepeatStep to
 * repeat it until a key is released or the focus is lost. These edits end in TextChanged, which
 * applies the length limit and tells the listeners. Caret and selection are indexes into the text,
 * and Render clamps them before it measures or draws.
 */
#include "Main/Widgets/MenuEditBox.h"

#include <algorithm>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Platform/Clipboard.h"
#include "Main/Widgets/MenuBorderSkin.h"
#include "Main/Widgets/MenuControlResources.h"
#include "Main/Widgets/MenuListeners.h"

namespace GAME {

namespace {

enum : int
{
    kKeyBackspaceCode = 14,
    kKeyV = 47,
    kKeyPadHome = 71,
    kKeyPadEnd = 79,
    kKeyHome = 120,
    kKeyLeft = 123,
    kKeyRight = 124,
    kKeyEnd = 125,
    kKeyDelete = 129,
};

bool IsModifier(uint32_t key)
{
    // HandleKeyEvent leaves these keys alone before it touches the repeat, so letting go of Shift
    // does not stop a letter that is still held.
    return key == kKeyNone || key == kKeyLeftControl || key == kKeyLeftShift || key == kKeyRightShift ||
           key == kKeyLeftAlt || key == kKeyRightControl || key == kKeyRightAlt;
}

bool IsLetter(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return true;
    // The accented letters of Latin-1 (not × and ÷).
    return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7;
}

const Color kEnabledColour(1.0f, 1.0f, 1.0f, 1.0f);
const Color kDisabledColour(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace

MenuEditBox::MenuEditBox(MenuControl* parent, const char* borderPattern, const char* fontName, const Color&,
                         float fontSize_, const Rect& area, bool digitsOnly)
    : MenuControl(parent), digitsOnly(digitsOnly)
{
    rect = area;
    if (parent != nullptr) {
        rect.x += parent->GetPosition().x;
        rect.y += parent->GetPosition().y;
    }
    if (fontName != nullptr && fontName[0] != '\0')
        LoadFont(fontName);
    borderSkin = std::make_unique<MenuBorderSkin>(MenuGraphics(), borderPattern != nullptr ? borderPattern : "");
    fontSize = fontSize_;
    colour = kEnabledColour;
}

MenuEditBox::~MenuEditBox() = default;

void MenuEditBox::AddListener(MenuEditBoxListener* listener) { listeners.push_back(listener); }

void MenuEditBox::RemoveListener(MenuEditBoxListener* listener)
{
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
}

void MenuEditBox::SetText(const std::u16string& value)
{
    text = value;
    // The caret goes behind the last character; no listener is told.
    caret = static_cast<int>(text.size());
}

void MenuEditBox::SetMaxLength(int value)
{
    maxLength = value;
    // A negative limit cuts nothing here. The caret is left to Render, which clamps it to the
    // shorter text.
    if (maxLength >= 0 && static_cast<int>(text.size()) > maxLength)
        text.resize(static_cast<size_t>(maxLength));
}

void MenuEditBox::SetEnabled(bool value)
{
    enabled = value;
    colour = enabled ? kEnabledColour : kDisabledColour;
}

void MenuEditBox::SetFocus(bool value)
{
    // Both directions are ignored while disabled, so a caller that wants the focus gone clears it
    // before SetEnabled(false).
    if (enabled)
        focused = value;
}

void MenuEditBox::FitToText()
{
    if (font == nullptr)
        return;
    // The 10 extra pixels let the whole text show without scrolling: a text 50 wide gives a box 60
    // wide, and Render scrolls only when the caret passes 60 - 9 = 51.
    rect.width = static_cast<float>(Width(DisplayText())) + 10.0f;
    rect.height = fontSize + 6.0f;
}

// Accepts or refuses the value as a whole, so one tab in a pasted text refuses the paste. With
// digitsOnly the value must be exactly one digit: "7" passes, "42" does not. Without digitsOnly an
// empty value passes; RepeatStep then inserts nothing and ends the repeat.
bool MenuEditBox::AcceptsText(const std::u16string& value, bool digitsOnly)
{
    if (value.find_first_of(u"*/:?\\") != std::u16string::npos)
        return false;
    if (digitsOnly && (value.size() != 1 || value[0] < u'0' || value[0] > u'9'))
        return false;
    for (char16_t c : value) {
        const bool digit = c >= u'0' && c <= u'9';
        if (!(c == u' ' || digit || IsLetter(c) || c == u'\'' || c == u'+' || c == u'-' || c == u'_'))
            return false;
    }
    return true;
}

std::u16string MenuEditBox::DisplayText() const
{
    // One star stands for each char16_t, so caret and selection indexes fit both the real and the
    // shown text.
    return masked ? std::u16string(text.size(), u'*') : text;
}

int MenuEditBox::Width(const std::u16string& value) const
{
    return font != nullptr ? font->GetTextWidth(std::u16string_view(value), static_cast<int>(fontSize),
                                                RenderFontStyle(0))
                           : 0;
}

void MenuEditBox::TextChanged()
{
    // RepeatStep tests the length only before it inserts, so a paste can overshoot: with a limit
    // of 10, pasting 5 characters after 8 gives 13, cut back to 10 here before the listeners see
    // it.
    if (maxLength >= 0 && static_cast<int>(text.size()) > maxLength) {
        text.resize(static_cast<size_t>(maxLength));
        for (int* index : {&caret, &selectionStart, &selectionEnd})
            if (*index >= maxLength)
                *index = maxLength - 1;
    }
    // Walks a copy, so a listener may add or remove listeners while being told.
    for (MenuEditBoxListener* listener : std::vector<MenuEditBoxListener*>(listeners))
        listener->OnEditBoxEvent(this);
}

void MenuEditBox::DeleteSelection()
{
    const int length = static_cast<int>(text.size());
    // The text may have been replaced since the selection was made, so both ends are clamped, and
    // the end not below the start; erase would throw on a start past the text.
    const int start = std::clamp(selectionStart, 0, length);
    const int end = std::clamp(selectionEnd, start, length);
    text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    caret = start;
    // The selection is reset before TextChanged, so listeners find the box in its new state.
    // Typing over a selection tells them twice, once for the deletion and once for the insertion.
    selecting = false;
    selectionStart = selectionEnd = 0;
    TextChanged();
}

void MenuEditBox::StartAction(int key, const std::u16string& repeated)
{
    repeatKey = key;
    repeatText = repeated;
    repeatTimer.Reset();
    // A delay of 0 lets RepeatStep act right now. That call sets the short repeat interval, so the
    // longer first delay has to be stored after it.
    repeatDelay = 0;
    RepeatStep();
    repeatDelay = kFirstRepeatDelay;
}

void MenuEditBox::RepeatStep()
{
    // Losing the focus, by a click elsewhere for instance, ends a repeat whose key is still held.
    if (!focused)
        repeatKey = 0;
    if (repeatKey == 0)
        return;
    if (repeatTimer.GetTotalElapsedTime() < repeatDelay)
        return;
    // Restarting the blink keeps the caret visible while a key is acting.
    caretVisible = true;
    blinkTimer.Reset();
    const int length = static_cast<int>(text.size());
    caret = std::clamp(caret, 0, length);
    switch (repeatKey) {
    case kKeyBackspaceCode:
        if (selecting)
            DeleteSelection();
        else if (caret > 0) {
            text.erase(static_cast<size_t>(caret - 1), 1);
            --caret;
            TextChanged();
        }
        break;
    case kKeyLeft:
        if (caret > 0) {
            // The end at which the caret stands moves with it, so the test comes before the caret
            // changes. Selection 2 to 5 with the caret at 5 becomes 2 to 4; once it has shrunk to
            // 2 to 2, the next step moves the start and gives 1 to 2.
            if (selecting) {
                if (caret == selectionEnd && caret != selectionStart)
                    --selectionEnd;
                if (caret == selectionStart)
                    --selectionStart;
            }
            --caret;
        }
        break;
    case kKeyRight:
        if (caret < length) {
            // The mirror of the left key: the start moves while the caret stands there, and the
            // end once the selection is empty.
            if (selecting) {
                if (caret == selectionStart && caret != selectionEnd)
                    ++selectionStart;
                if (caret == selectionEnd)
                    ++selectionEnd;
            }
            ++caret;
        }
        break;
    case kKeyDelete:
        if (selecting)
            DeleteSelection();
        else if (caret < length) {
            text.erase(static_cast<size_t>(caret), 1);
            TextChanged();
        }
        break;
    default:
        if (selecting)
            DeleteSelection();
        if (!repeatText.empty() && static_cast<int>(text.size()) < maxLength) {
            // DeleteSelection has told the listeners, and one of them may have set another text,
            // so the caret is clamped again before the insertion.
            caret = std::clamp(caret, 0, static_cast<int>(text.size()));
            text.insert(static_cast<size_t>(caret), repeatText);
            caret += static_cast<int>(repeatText.size());
            TextChanged();
        } else {
            // Nothing to insert or no room left: the repeat ends instead of trying again at each
            // drawing.
            repeatKey = 0;
        }
        break;
    }
    repeatTimer.Reset();
    repeatDelay = kRepeatInterval;
}

bool MenuEditBox::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    const uint32_t key = event.key;
    if (IsModifier(key))
        return false;
    if (!focused) {
        repeatKey = 0;
        return false;
    }
    // The release of any non-modifier key ends the repeat, whichever key started it.
    if (event.released == 1) {
        repeatKey = 0;
        return true;
    }
    const bool shift = event.shift != 0;
    const bool navigation = key == kKeyPadHome || key == kKeyHome || key == kKeyPadEnd || key == kKeyEnd ||
                            key == kKeyLeft || key == kKeyRight;
    // Moving without Shift drops the selection before the key is handled, so the arrows below move
    // the caret alone.
    if (selecting && event.released == 0 && navigation && !shift) {
        selecting = false;
        selectionStart = selectionEnd = 0;
    }
    if (event.released != 0)
        return false;
    if (event.ctrl != 0 && key == kKeyV) {
        if (selecting)
            DeleteSelection();
        const std::u16string pasted = GetClipboardText();
        // The pasted text becomes the repeat text, so holding the keys pastes it again.
        if (AcceptsText(pasted, digitsOnly))
            StartAction(static_cast<int>(key), pasted);
        return true;
    }
    switch (key) {
    case kKeyEscape:
    case kKeyEnter:
        focused = false;
        selecting = false;
        return true;
    case kKeyBackspaceCode:
    case kKeyDelete:
        StartAction(static_cast<int>(key), std::u16string());
        return true;
    case kKeyPadHome:
    case kKeyHome:
        if (shift) {
            // The end away from the caret is the anchor and stays. With the caret at 4 and no
            // selection this selects 0 to 4; with 2 to 5 selected and the caret at 5 the anchor is
            // 2, giving 0 to 2.
            if (!selecting) {
                selectionEnd = caret;
                selecting = true;
            } else if (caret == selectionEnd) {
                selectionEnd = selectionStart;
            }
            selectionStart = 0;
        }
        caret = 0;
        return true;
    case kKeyPadEnd:
    case kKeyEnd:
        if (shift) {
            if (!selecting) {
                selectionStart = caret;
                selecting = true;
            } else if (caret == selectionEnd) {
                selectionStart = selectionEnd;
            }
            selectionEnd = static_cast<int>(text.size());
        }
        caret = static_cast<int>(text.size());
        return true;
    case kKeyLeft:
    case kKeyRight:
        // Starts an empty selection at the caret, which RepeatStep then widens by one character
        // per step.
        if (shift && !selecting) {
            selecting = true;
            selectionStart = selectionEnd = caret;
        }
        StartAction(static_cast<int>(key), std::u16string());
        return true;
    default:
        break;
    }
    const std::u16string typed = event.GetText();
    if (AcceptsText(typed, digitsOnly))
        StartAction(static_cast<int>(key), typed);
    // Refused characters are consumed as well, so a focused box keeps them from the controls
    // behind it.
    return true;
}

bool MenuEditBox::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    if (!enabled || event.type != InputDevice::MouseEvent::TypeLeftDown)
        return false;
    if (!rect.Contains(Vec2(event.x, event.y))) {
        focused = false;
        return false;
    }
    focused = true;
    const std::u16string shown = DisplayText();
    // Undoes the offset Render gives the text. With the box at x = 100, no scrolling and
    // characters 10 wide, a press at 118 gives 14; the first prefix at least that wide has two
    // characters, so the caret goes to 2. A press past the text leaves it at the end.
    const float mx = event.x - rect.x - 4.0f - static_cast<float>(scrollOffset);
    caret = static_cast<int>(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        if (static_cast<float>(Width(shown.substr(0, i))) >= mx) {
            caret = static_cast<int>(i);
            break;
        }
    }
    selectionStart = selectionEnd = caret;
    selecting = false;
    // A second press in the box within the double-click time selects everything, wherever in the
    // box it falls. pressedBefore keeps the very first press from counting as a second one.
    if (pressedBefore && clickTimer.GetTotalElapsedTime() <= kDoubleClickTime) {
        selectionStart = 0;
        selectionEnd = caret = static_cast<int>(text.size());
        selecting = true;
    }
    clickTimer.Reset();
    pressedBefore = true;
    // Not consumed: the press goes on to the siblings, so another edit box can lose its focus
    // through the same press.
    return false;
}

void MenuEditBox::Render(GraphicsCanvas* canvas)
{
    RepeatStep();
    MenuControl::Render(canvas);
    const int length = static_cast<int>(text.size());
    // SetText and SetMaxLength can leave these indexes past the text, and substr below would
    // throw. The end is clamped first because the start is limited by it.
    selectionEnd = std::min(selectionEnd, length);
    selectionStart = std::max(0, std::min(selectionStart, selectionEnd));
    caret = std::max(0, std::min(caret, length));
    const std::u16string shown = DisplayText();
    const int caretWidth = Width(shown.substr(0, static_cast<size_t>(caret)));
    // Keep the caret inside the box.
    if (static_cast<float>(scrollOffset + caretWidth) > rect.width - 9.0f)
        scrollOffset = static_cast<int>(rect.width - 9.0f) - caretWidth;
    // In a box 109 wide the limit is 100, so a caret at 130 sets the offset to -30. Moving back to
    // 20 would put it at -10, so the offset becomes -20 and the caret stands at the left end.
    if (scrollOffset + caretWidth < 0)
        scrollOffset = -caretWidth;
    if (canvas != nullptr) {
        canvas->RenderRect(Rect(rect.x + 1.0f, rect.y + 1.0f, rect.width - 2.0f, rect.height - 2.0f),
                           RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, Color(0.0f, 0.0f, 0.0f, 0.75f));
        canvas->SetClippingRect(rect);
        const float textX = rect.x + 4.0f + static_cast<float>(scrollOffset);
        // Drawn before the text, so the characters lie on top of the grey bar.
        if (selecting && selectionStart != selectionEnd) {
            const float before = static_cast<float>(Width(shown.substr(0, static_cast<size_t>(selectionStart))));
            const float selected = static_cast<float>(Width(shown.substr(
                static_cast<size_t>(selectionStart), static_cast<size_t>(selectionEnd - selectionStart))));
            canvas->RenderRect(Rect(textX + before - 1.0f, rect.y + 1.0f, selected + 2.0f, rect.height - 2.0f),
                               RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, Color(0.3f, 0.3f, 0.3f, 1.0f));
        }
        const int textY = static_cast<int>(rect.y + rect.height * 0.5f - 1.0f);
        canvas->RenderText(static_cast<int>(textX), textY, colour, shown.c_str(), font, static_cast<int>(fontSize),
                           GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignCenter, false, 2, RenderFontStyle(0),
                           false);
        if (focused && caretVisible)
            canvas->RenderText(static_cast<int>(textX + static_cast<float>(caretWidth + caretOffsetX)), textY,
                               colour, caretText.c_str(), font, static_cast<int>(fontSize),
                               GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignCenter, false, 2,
                               RenderFontStyle(0), false);
        // Clipping ends before the border is drawn; it is there to cut off scrolled text at the
        // box.
        canvas->ClearClippingRect();
        borderSkin->Render(canvas, rect, -1);
    }
    // Runs without a canvas too; RepeatStep resets the same timer, so blinking starts again after
    // the last action.
    if (static_cast<float>(blinkTimer.GetTotalElapsedTime()) > blinkInterval) {
        blinkTimer.Reset();
        caretVisible = !caretVisible;
    }
}

} // namespace GAME
