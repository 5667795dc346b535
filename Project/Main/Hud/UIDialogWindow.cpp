/*
 * Draws the head of the dialog queue and turns a button press into an answer and the removal of
 * that dialog. Update has to run first: it sets dialogShown and chooses the buttons, and until
 * then drawing and input do nothing. Render centres the window and stores x and y, which
 * HandleMouseEvent reuses as the origin of its hit test, so both agree on where the window stands.
 * LoadFromRecord registers this window as the listener of the buttons.
 */
#include "Main/Hud/UIDialogWindow.h"

#include <cmath>
#include <initializer_list>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

constexpr int kUIDialogWindowTypeOk = 0;
constexpr int kUIDialogWindowTypeYesNo = 1;

} // namespace

UIDialogWindow::UIDialogWindow()
{
    // Always drawn at its design size: a message must stay readable on a
    // small screen.
    for (UIWidget* child : std::initializer_list<UIWidget*>{&background, &title, &message, &yesButton, &noButton,
                                                            &okButton, &closeButton})
        child->SetNoScale(true, UIScaleAll);
}

// Null when no queue was set and there is no game engine, so callers test the result or go through
// ServesCurrentLayer first.
DialogManager* UIDialogWindow::Dialogs() const
{
    if (dialogs != nullptr)
        return dialogs;
    return gGameEngine != nullptr ? &gGameEngine->GetDialogManager() : nullptr;
}

void UIDialogWindow::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    yesButton.LoadFromRecord(table.GetValue("YesButton", ""));
    noButton.LoadFromRecord(table.GetValue("NoButton", ""));
    okButton.LoadFromRecord(table.GetValue("OkButton", ""));
    closeButton.LoadFromRecord(kCloseButtonRecord);
    title.LoadFromRecord(kTitleRecord);
    background.SetTexture(table.GetValue("Background", ""));
    message.LoadFromRecord(kTextRecord);
    for (UIButton* button : std::initializer_list<UIButton*>{&yesButton, &noButton, &okButton, &closeButton})
        buttons.AddButton(button, this);
}

void UIDialogWindow::Update(int elapsed)
{
    DialogManager* manager = Dialogs();
    if (manager == nullptr || manager->GetNumDialog() == 0) {
        dialogShown = false;
        return;
    }
    buttons.Update(elapsed);
    const DialogManager::Dialog& top = manager->PeekTopDialog();
    // Any type other than yes/no gets the single OK button. Buttons not offered are disabled as
    // well as hidden.
    const bool question = top.type == kUIDialogWindowTypeYesNo;
    for (UIButton* button : std::initializer_list<UIButton*>{&yesButton, &noButton}) {
        button->SetHidden(!question);
        button->SetDisabled(!question, false);
    }
    okButton.SetHidden(question);
    okButton.SetDisabled(question, false);
    closeButtonShown = top.third;
    dialogShown = true;
}

// The dialog's first field must equal the selected layer. With first true and the lower layer
// selected this is false, so Render and HandleMouseEvent leave the dialog to the other pass.
bool UIDialogWindow::ServesCurrentLayer() const
{
    const DialogManager* manager = Dialogs();
    return dialogShown && manager != nullptr && manager->GetNumDialog() > 0 &&
           manager->PeekTopDialog().first == layerOnTop;
}

void UIDialogWindow::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!ServesCurrentLayer())
        return;
    const DialogManager::Dialog& top = Dialogs()->PeekTopDialog();
    const int halfWidth = canvas.GetWidth() / 2;
    const int halfHeight = canvas.GetHeight() / 2;
    // Centred on whole pixels: with an 801-pixel canvas and a 300-pixel background, halfWidth is
    // 400 and x is floor(400.5 - 150) = 250.
    x = std::floor(static_cast<float>(halfWidth) + 0.5f - background.GetWidth() / 2.0f);
    y = std::floor(static_cast<float>(halfHeight) + 0.5f - background.GetHeight() / 2.0f);
    const Vec2 at(x + offset.x, y + offset.y);
    background.Render(canvas, at, alpha);
    if (top.type == kUIDialogWindowTypeYesNo) {
        yesButton.Render(canvas, at, alpha);
        noButton.Render(canvas, at, alpha);
    } else {
        okButton.Render(canvas, at, alpha);
    }
    if (closeButtonShown)
        closeButton.Render(canvas, at, alpha);
    message.SetText(top.text);
    message.Render(canvas, at, alpha);
    title.Render(canvas, at, alpha);
    closeButtonShown = top.third;
}

bool UIDialogWindow::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!ServesCurrentLayer())
        return false;
    // The second field marks a modal dialog, which takes each mouse event wherever the pointer is.
    // Otherwise only events strictly inside the background are taken and the rest pass through.
    const bool modal = Dialogs()->PeekTopDialog().second;
    const Vec2 at(x + offset.x, y + offset.y);
    if (!modal) {
        const bool inside = event.x > at.x && event.x < at.x + background.GetWidth() && event.y > at.y &&
                            event.y < at.y + background.GetHeight();
        if (!inside)
            return false;
    }
    buttons.HandleMouseEvent(event, at, taker);
    return true;
}

// Keys are held back only by a modal dialog, whichever layer is selected.
bool UIDialogWindow::HandleKeyEvent(const InputDevice::ButtonEvent& /*event*/)
{
    const DialogManager* manager = Dialogs();
    return dialogShown && manager != nullptr && manager->GetNumDialog() > 0 && manager->PeekTopDialog().second;
}

// Unlike keys, actions are held back while any dialog is up, modal or not.
bool UIDialogWindow::HandleAction(int /*action*/, bool /*shift*/, bool /*ctrl*/, bool /*alt*/)
{
    const DialogManager* manager = Dialogs();
    return dialogShown && manager != nullptr && manager->GetNumDialog() > 0;
}

bool UIDialogWindow::HandleEscape()
{
    if (!ServesCurrentLayer())
        return false;
    // Escape stands for the close button and is used up even when the dialog offers none;
    // OnButtonEvent ignores a close press while closeButtonShown is false.
    buttons.ActivateButton(&closeButton, true);
    return true;
}

void UIDialogWindow::Answer(DialogManager& manager, int party, bool answer)
{
    if (party == kPartyNone || party == kPartyReclaimNotice)
        return;
    manager.AddResponse({party, answer});
}

void UIDialogWindow::OnButtonEvent(int event, UIButton* button)
{
    DialogManager* manager = Dialogs();
    if (event != EventPressed || !dialogShown || manager == nullptr || manager->GetNumDialog() == 0)
        return;
    // A copy, not a reference, so the values stay valid whatever happens to the queue entry.
    const DialogManager::Dialog top = manager->PeekTopDialog();
    if (button == &okButton || button == &yesButton) {
        Answer(*manager, top.party, true);
    } else if (button == &noButton) {
        Answer(*manager, top.party, false);
    } else if (button == &closeButton) {
        if (!closeButtonShown)
            return;
        // Closing a question counts as No, while closing a plain message records no answer, unlike
        // OK, which answers true.
        if (top.type == kUIDialogWindowTypeYesNo)
            Answer(*manager, top.party, false);
    } else {
        return;
    }
    manager->RemoveTopDialog();
}

} // namespace GAME
