/*
 * Builds a centred message panel from a localization tag or ready text and records when the user
 * has answered it. Both constructors reduce their input to a character count for one shared layout
 * step, which fixes the panel's size and font before it creates the label and the optional button.
 * Clicks and keys then end in the closed flag, which the owner has to poll.
 */
#include "Main/Widgets/MenuMessageBox.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuRichText.h"

namespace GAME {

namespace {

const Color kTextWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color kBlack(0.0f, 0.0f, 0.0f, 1.0f);

// Counts with an empty parameter, so text inserted into the tag later does not affect the size. A
// null tag, a missing manager or a null result gives 0 and so the smallest panel.
size_t LocalizedLength(const char* tag)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    if (tag == nullptr || localization == nullptr)
        return 0;
    const char16_t* text = localization->Localize(tag, std::u16string());
    return text != nullptr ? std::u16string(text).size() : 0;
}

} // namespace

MenuMessageBox::MenuMessageBox(MenuControl* parent, MenuManager* manager, const char* tag, bool noButton)
    : MenuDialogWindow(parent, manager)
{
    Layout(tag, LocalizedLength(tag), noButton);
}

MenuMessageBox::MenuMessageBox(MenuControl* parent, MenuManager* manager, const std::u16string& text, bool noButton)
    : MenuDialogWindow(parent, manager)
{
    Layout(nullptr, text.size(), noButton);
}

void MenuMessageBox::Layout(const char* tag, size_t length, bool noButton)
{
    panel = new MenuWindow(this, manager, Color(0.0f, 0.0f, 0.0f, 0.5f));
    panel->SetBackgroundColor(Color(0.0f, 0.0f, 0.0f, 0.75f));
    panel->SetBorderStyle(kPanelBorder);
    AddChild(panel);

    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    const float screenWidth = graphics != nullptr ? static_cast<float>(graphics->GetWidth()) : 0.0f;
    const float screenHeight = graphics != nullptr ? static_cast<float>(graphics->GetHeight()) : 0.0f;
    float fontSize = 20.0f;
    float panelWidth = screenWidth * 2.0f / 3.0f;
    float panelHeight = screenHeight / 3.0f;
    // On a 1200 by 900 screen the panel starts as 800 by 300. Length 30 makes it 560 by 150 and
    // length 60 makes it 800 by 195; 80 and up keep the full size, with the smaller font from 151.
    if (length < 40) {
        panelHeight *= 0.5f;
        panelWidth *= 0.7f;
    } else if (length < 80) {
        panelHeight *= 0.65f;
    } else if (length > 150) {
        fontSize = 16.0f;
    }
    panel->SetRect((screenWidth - panelWidth) * 0.5f, (screenHeight - panelHeight) * 0.5f, panelWidth, panelHeight);

    // The label's constructor adds the panel's position, so the panel must be placed first. Its x
    // is the panel's middle because each wrapped line is centred on that point.
    label = new MenuRichText(panel, tag, nullptr, kFontName, fontSize, kTextWhite, panelWidth * 0.5f, panelHeight * 0.4f,
                             false, static_cast<int>(panelWidth - 20.0f), static_cast<int>(panelHeight * 0.5f));
    label->SetTextAlignment(GraphicsCanvas::XAlignCenter, GraphicsCanvas::YAlignCenter);
    panel->AddChild(label);

    if (!noButton) {
        // Created at x 0, because the width needed for centring is read from the finished button.
        okButton = AddPanelButton("tagMenuButton09", 0.0f, panelHeight * 0.75f);
        okButton->SetPosition((panelWidth - okButton->GetPosition().width) * 0.5f, panelHeight * 0.75f);
    }
    backgroundColor = Color(0.0f, 0.0f, 0.3f, 0.2f);
}

MenuButton* MenuMessageBox::AddPanelButton(const char* tag, float x, float y)
{
    auto* button = new MenuButton(panel, tag, kButtonPattern, kFontName, 14.0f, kBlack, x, y, kClickSoundRecord, "",
                                  false, false, 0);
    button->AddListener(this);
    panel->AddChild(button);
    return button;
}

// The panel keeps its size from construction, however long the new text is.
void MenuMessageBox::SetText(const std::u16string& value)
{
    text = value;
    label->SetText(value);
}

void MenuMessageBox::OnButtonEvent(MenuButton*)
{
    if (okButton != nullptr)
        closed = true;
}

bool MenuMessageBox::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    if (MenuControl::HandleKeyEvent(event))
        return true;
    // Without an OK button no key closes the box; key releases are ignored too.
    if (okButton == nullptr || event.released != 0)
        return false;
    switch (event.key) {
    case kKeyEscape:
    case kKeyEnter:
    case kKeySpace:
        closed = true;
        return true;
    default:
        return false;
    }
}

} // namespace GAME
