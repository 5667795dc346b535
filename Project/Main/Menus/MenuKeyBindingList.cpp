/*
 * Shows the key bindings as a table and captures a new key for one of them. The table holds no
 * keys of its own: changes go into the shared KeyBindingMap and the cells are then rewritten from
 * it, so the two agree only after RefreshKeys has run. The capture box turns a key, the middle
 * button or the wheel into a key code, stores it through the caller's pointer and answers yes.
 * Giving up answers no and leaves the caller's code untouched.
 */
#include "Main/Menus/MenuKeyBindingList.h"

#include "Engine/Display/InputDevice.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/App/KeyBindingMap.h"
#include "Main/Widgets/MenuBorderSkin.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuControlResources.h"

namespace GAME {

namespace {

const Color kKeyListWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color kKeyListBackground(0.4f, 0.3f, 0.25f, 0.75f);

} // namespace

MenuKeyBindingList::MenuKeyBindingList(MenuControl* parent, MenuManager* manager, const Rect& area,
                                       const SoundDescriptor& sound, KeyBindingMap* keys)
    : MenuListBox(parent, manager, area.x, area.y, area.width, area.height, sound, true), keys(keys)
{
    cellFrame = std::make_unique<MenuBorderSkin>(MenuGraphics(), kBorderPattern);
    AddColumn(kActionWidth, "tagKeybindingTitle02", nullptr, SortNone, GraphicsCanvas::XAlignLeft);
    AddColumn(kKeyWidth, "tagKeybindingTitle03", nullptr, SortNone, GraphicsCanvas::XAlignLeft);
    AddColumn(kKeyWidth, "tagKeybindingTitle04", nullptr, SortNone, GraphicsCanvas::XAlignLeft);
    SetFont(kFontName, kFontSize, kKeyListWhite);
    SetBackgroundColor(kKeyListBackground);
    // Rows are added in action order, so action 1 is row 0 and action 46 is row 45. RefreshKeys
    // relies on this, so a row inserted or sorted elsewhere would show another action's keys. The
    // row value keeps the action number itself.
    for (int action = kFirstAction; action <= kLastAction; ++action) {
        const int row = AddRow();
        SetCellText(row, 0, ActionName(action));
        SetRowData(row, action);
    }
    RefreshKeys();
}

MenuKeyBindingList::~MenuKeyBindingList() = default;

std::u16string MenuKeyBindingList::KeyName(int keyCode)
{
    std::u16string name;
    InputDevice* input = gEngine != nullptr ? gEngine->GetInputDevice() : nullptr;
    // Code 0 marks an empty slot and gives an empty text, as do negative codes, which the cast
    // would otherwise turn into huge unsigned numbers.
    if (keyCode <= 0 || input == nullptr || !input->GetKeyName(static_cast<uint32_t>(keyCode), name))
        return std::u16string();
    return name;
}

std::u16string MenuKeyBindingList::ActionName(int action)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const std::string& tag = GetKeyBindingActionTag(action);
    const char16_t* text = texts != nullptr && !tag.empty() ? texts->Localize(tag.c_str()) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

void MenuKeyBindingList::RefreshKeys()
{
    if (keys == nullptr)
        return;
    // Column 0 holds the name, so slots are shifted by one: action 3, slot 1 goes to row 2, column
    // 2.
    for (int action = kFirstAction; action <= kLastAction; ++action)
        for (int slot = 0; slot < KeyBindingMap::kNumSlots; ++slot)
            SetCellText(action - kFirstAction, slot + 1, KeyName(keys->GetKey(action, slot)));
}

void MenuKeyBindingList::ResetToDefaults()
{
    if (keys != nullptr)
        keys->SetDefaults();
    RefreshKeys();
}

void MenuKeyBindingList::Bind(int keyCode, int action, int slot)
{
    if (keys != nullptr)
        keys->Bind(keyCode, action, slot);
    // The whole table is rewritten because a binding can also change the row of another action.
    RefreshKeys();
}

bool MenuKeyBindingList::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    // The list box selects the row and the column under the press and tells
    // the listener; the column is kept for the frame around the cell.
    const bool taken = MenuListBox::HandleMouseEvent(event);
    if (event.type == InputDevice::MouseEvent::TypeLeftDown && GetRowsRect().Contains(Vec2(event.x, event.y)))
        selectedColumn = GetClickedColumn();
    return taken;
}

void MenuKeyBindingList::Render(GraphicsCanvas* canvas)
{
    MenuListBox::Render(canvas);
    // Only the two key columns get a frame; a click on the name (0) or no click yet (-1) draws
    // none.
    if (canvas == nullptr || (selectedColumn != 1 && selectedColumn != 2))
        return;
    // The list box leaves the selection off screen while its row is scrolled away.
    const Rect& row = GetSelectionRect();
    if (row.x <= -1000.0f)
        return;
    // Column 1 starts at 370 and column 2 at 370 + 170 = 540, measured from the left of the rows.
    const float offset = selectedColumn == 1 ? kActionWidth : kActionWidth + kKeyWidth;
    cellFrame->Render(canvas, Rect(GetRowsRect().x + offset, row.y, kKeyWidth, row.height), -1);
}

MenuKeyCaptureBox::MenuKeyCaptureBox(MenuControl* parent, MenuManager* manager, const std::u16string& message,
                                     bool* accepted, int* capturedKey)
    : MenuQuestionBox(parent, manager, message, accepted, nullptr, false), capturedKey(capturedKey)
{
    CaptionButtons();
}

MenuKeyCaptureBox::MenuKeyCaptureBox(MenuControl* parent, MenuManager* manager, const char* tag, bool* accepted,
                                     int* capturedKey)
    : MenuQuestionBox(parent, manager, tag, accepted, nullptr, false), capturedKey(capturedKey)
{
    CaptionButtons();
}

void MenuKeyCaptureBox::CaptionButtons()
{
    // The question box has placed both buttons; the first one clears the slot.
    okButton->SetTextTag("tagKeybindingButton01");
}

void MenuKeyCaptureBox::Capture(int keyCode)
{
    // The code is stored before the answer is given, so the accepted flag is not raised ahead of
    // the key it refers to.
    if (capturedKey != nullptr)
        *capturedKey = keyCode;
    Answer(true);
}

bool MenuKeyCaptureBox::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    // This goes past MenuQuestionBox straight to MenuControl, so the question box's own key
    // handling cannot use up a key that is meant to be captured.
    if (MenuControl::HandleKeyEvent(event))
        return true;
    // A release belongs to a key pressed before the box opened.
    if (closed || event.released != 0)
        return true;
    if (event.key == kKeyEscape)
        Answer(false);
    else
        Capture(static_cast<int>(event.key));
    return true;
}

bool MenuKeyCaptureBox::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    // The buttons get the event first. If that closed the box, the answer stands and the event
    // must not be captured as well.
    const bool taken = MenuQuestionBox::HandleMouseEvent(event);
    if (closed)
        return true;
    switch (event.type) {
    case InputDevice::MouseEvent::TypeMiddleDown:
        Capture(static_cast<int>(kKeyMiddleMouse));
        return true;
    case InputDevice::MouseEvent::TypeWheelUp:
        Capture(static_cast<int>(kKeyWheelUp));
        return true;
    case InputDevice::MouseEvent::TypeWheelDown:
        Capture(static_cast<int>(kKeyWheelDown));
        return true;
    // Other mouse events, left and right presses among them, are not captured; the left one is
    // needed to click the buttons.
    default:
        return taken;
    }
}

void MenuKeyCaptureBox::OnButtonEvent(MenuButton* button)
{
    if (closed)
        return;
    if (button == secondButton) {
        Answer(false);
        return;
    }
    // The clear button: the slot is emptied without a question.
    Capture(0);
}

} // namespace GAME
