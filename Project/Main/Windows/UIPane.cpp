/*
 * Gives the pages of the skills window their common helpers: placing a page from its record,
 * feeding the HUD's rollover, fitting a description to its scroll window and localizing a tag. The
 * in-game UI and the owner window start as null and are set later, so UpdateRollover checks each
 * before use. Without a localization manager, or when it returns null, a tag gives an empty
 * string.
 */
#include "Main/Windows/UIPane.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/Scrolling/UIScrollWindow.h"
#include "Main/Widgets/InGame/Scrolling/UIScrollingText.h"
#include "Main/Widgets/InGame/UIRollover.h"
#include "Main/Windows/UIWindowSkills.h"

namespace GAME {

void UIPane::ReadPanePosition(const LoadTable& table)
{
    position = Vec2(static_cast<float>(table.GetInt("panePosX", 0)), static_cast<float>(table.GetInt("panePosY", 0)));
    if (!IsUIDownsized())
        return;
    Rect scaled(position.x, position.y, 0.0f, 0.0f);
    ScaleRect(Rect(position.x, position.y, 0.0f, 0.0f), scaled, UIScalePosition, false, true);
    position = Vec2(scaled.x, scaled.y);
}

void UIPane::UpdateRollover(bool taken, UIWidget* taker, const InputDevice::MouseEvent& event)
{
    UIPlayerHud* hud = inGameUI != nullptr ? inGameUI->GetPlayerHud() : nullptr;
    UIRollover* rollover = hud != nullptr ? hud->GetRollover() : nullptr;
    if (rollover == nullptr)
        return;
    if (taken) {
        rollover->SetSource(taker);
        return;
    }
    // A mouse outside the window leaves the source as it is, because the rollover belongs to the
    // HUD and another widget may have set it.
    if (ownerWindow != nullptr && ownerWindow->GetRect().Contains(Vec2(event.x, event.y)))
        rollover->SetSource(nullptr);
}

void UIPane::FitDescription(UIScrollWindow& window, UIScrollingText& text, int elapsed)
{
    UITextBox& box = text.GetTextBox();
    const Rect full = window.GetRect();
    const float barWidth = full.width - window.GetWindowRect().width;
    // Counts the lines before the width changes below. With 20 lines of size 12 in a window 200
    // high, 240 exceeds 200, so the box becomes 240 high and gives up the bar's width.
    const int textHeight = box.GetNumLines() * box.GetFontSize();
    if (static_cast<float>(textHeight) > full.height) {
        box.SetWidth(static_cast<int>(full.width - barWidth), true);
        box.SetHeight(textHeight, true);
    } else {
        box.SetWidth(static_cast<int>(full.width), true);
        box.SetHeight(static_cast<int>(full.height), true);
    }
    window.Update(elapsed);
}

std::u16string UIPane::Localized(const std::string& tag)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize("SimpleStringFormat", tag.c_str()) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

} // namespace GAME
