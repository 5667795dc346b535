#include "Main/Widgets/MenuProgressBox.h"

#include <cmath>
#include <string>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/MenuRichText.h"

namespace GAME {

namespace {

const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace

MenuProgressBox::MenuProgressBox(MenuControl* parent, MenuManager* manager, const char* tag, bool* result,
                                 bool cancellable)
    : MenuWindow(parent, manager, Color(0.0f, 0.0f, 0.3f, 0.2f)), result(result), cancellable(cancellable)
{
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    if (gEngine != nullptr && gEngine->GetGraphicsEngine() != nullptr) {
        screenWidth = static_cast<float>(gEngine->GetGraphicsEngine()->GetWidth());
        screenHeight = static_cast<float>(gEngine->GetGraphicsEngine()->GetHeight());
    }
    rect = Rect(0.0f, 0.0f, screenWidth, screenHeight);

    // The panel's size follows the length of the message.
    size_t length = 0;
    if (tag != nullptr) {
        LocalizationManager* localization = LocalizationManager::Instance();
        const char16_t* text = localization != nullptr ? localization->Localize(tag, std::u16string()) : nullptr;
        if (text != nullptr)
            length = std::u16string(text).size();
    }
    float panelWidth = screenWidth * 2.0f / 3.0f;
    float panelHeight = screenHeight / 3.0f;
    float labelSize = 20.0f;
    if (length < 40) {
        panelHeight *= 0.5f;
        panelWidth *= 0.7f;
    } else if (length < 80) {
        panelHeight *= 0.65f;
    } else if (length > 150) {
        labelSize = 16.0f;
    }
    panel = new MenuWindow(this, manager, Color(0.0f, 0.0f, 0.0f, 0.75f));
    panel->SetRect((screenWidth - panelWidth) * 0.5f, (screenHeight - panelHeight) * 0.5f, panelWidth, panelHeight);
    AddChild(panel);

    label = new MenuRichText(panel, tag, nullptr, kFontName, labelSize, kWhite, panelWidth * 0.5f, panelHeight * 0.25f,
                             false, static_cast<int>(panelWidth - 20.0f), static_cast<int>(panelHeight * 0.5f));
    panel->AddChild(label);
}

float MenuProgressBox::GetFraction() const
{
    if (maximum == 0)
        return value > 0 ? 1.0f : 0.0f;
    const float fraction = static_cast<float>(value) / static_cast<float>(maximum);
    if (!(fraction > 0.0f))
        return 0.0f;
    return fraction < 1.0f ? fraction : 1.0f;
}

Rect MenuProgressBox::GetBarRect() const
{
    const Rect& area = panel->GetPosition();
    const float width = std::floor(area.width - 40.0f);
    return Rect(area.x + (area.width - width) * 0.5f, area.y + area.height * 0.5f - 5.0f, width, 10.0f);
}

void MenuProgressBox::Render(GraphicsCanvas* canvas)
{
    MenuWindow::Render(canvas);
    const float fraction = GetFraction();
    if (canvas == nullptr || fraction <= 0.0f)
        return;
    Rect bar = GetBarRect();
    bar.width *= fraction;
    canvas->RenderRect(bar, kWhite);
}

} // namespace GAME
