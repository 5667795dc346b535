#include "Main/Widgets/MenuProgressBox.h"

#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuProgressBar.h"
#include "Main/Widgets/MenuRichText.h"

namespace GAME {

MenuProgressBox::MenuProgressBox(MenuControl* parent, MenuManager* manager, const char* tag, bool* result,
                                 bool cancellable)
    : MenuMessageBox(parent, manager, tag, false), result(result), cancellable(cancellable)
{
    const Rect& area = panel->GetPosition();
    if (cancellable) {
        cancelButton = AddPanelButton("tagMenuButton06", 0.0f, area.height * 0.75f);
        cancelButton->SetPosition((area.width - cancelButton->GetPosition().width) * 0.5f, area.height * 0.75f);
    }
    label->SetPosition(area.width * 0.5f, area.height * 0.25f);
    bar = new MenuProgressBar(panel, Rect(0.0f, 0.0f, static_cast<float>(static_cast<int>(area.width - 40.0f)), 10.0f));
    bar->SetPosition((area.width - bar->GetPosition().width) * 0.5f, area.height * 0.5f - 5.0f);
    panel->AddChild(bar);
    // The OK button goes, and so does the box's pointer to it.
    panel->DeleteChild(okButton);
}

void MenuProgressBox::OnButtonEvent(MenuButton* button)
{
    if (!cancellable || button == nullptr || button != cancelButton)
        return;
    closed = true;
    if (result != nullptr)
        *result = false;
}

void MenuProgressBox::SetMaximum(int newMaximum)
{
    maximum = newMaximum;
    UpdateBar();
}

void MenuProgressBox::SetValue(int newValue)
{
    value = newValue;
    UpdateBar();
}

float MenuProgressBox::GetFraction() const
{
    return bar->GetFraction();
}

void MenuProgressBox::UpdateBar()
{
    // Without a maximum the quotient is ±infinity or not a number, which the
    // bar reads as full or empty; said without dividing by 0.
    if (maximum == 0)
        bar->SetFraction(value > 0 ? 1.0f : 0.0f);
    else
        bar->SetFraction(static_cast<float>(value) / static_cast<float>(maximum));
}

Rect MenuProgressBox::GetBarRect() const
{
    return bar->GetPosition();
}

} // namespace GAME
