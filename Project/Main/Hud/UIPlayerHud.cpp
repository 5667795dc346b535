#include "Main/Hud/UIPlayerHud.h"

#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Widgets/InGame/UIWidget.h"
#include "Main/Widgets/InGame/UIRollover.h"

#include <algorithm>

namespace GAME {

UIPlayerHud::UIPlayerHud() : rollover(new UIRollover()) {}

UIPlayerHud::~UIPlayerHud() { delete rollover; }

void UIPlayerHud::Update(int elapsed)
{
    for (UIWidget* widget : widgets)
        widget->Update(elapsed);
}

void UIPlayerHud::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    for (UIWidget* widget : widgets)
        widget->Render(canvas, offset, alpha);
}

float UIPlayerHud::GetToolbarHeight() const
{
    if (!toolbar.HasTexture())
        return 0.0f;
    const float height = static_cast<float>(toolbar.GetTextureHeight()) + 10.0f;
    return IsUIDownsized() ? height * (static_cast<float>(GetScreenHeight()) / 768.0f) : height;
}

void UIPlayerHud::RegisterWidget(UIWidget* widget)
{
    if (widget != nullptr && std::find(widgets.begin(), widgets.end(), widget) == widgets.end())
        widgets.push_back(widget);
}

void UIPlayerHud::UnregisterWidget(UIWidget* widget)
{
    widgets.erase(std::remove(widgets.begin(), widgets.end(), widget), widgets.end());
}

bool UIPlayerHud::DisplaySkillReallocationWindow(uint32_t /*npcId*/)
{
    if (gGameEngine != nullptr)
        gGameEngine->GetDialogManager().AddDialog(0, false, 13, std::string("tagReclaimNoPoints"), false, 0u, false);
    return false;
}

bool UIPlayerHud::SaveGame(GameDifficulty difficulty)
{
    return gGame != nullptr && gGame->SaveGameForDifficulty(difficulty);
}

bool UIPlayerHud::SaveGame()
{
    return gGame != nullptr && gGame->SaveGame();
}

bool UIPlayerHud::SaveQuest(bool immediately)
{
    return gGame != nullptr && gGame->SaveQuest(immediately);
}

bool UIPlayerHud::BackupGame()
{
    return gGame != nullptr && gGame->BackupGame();
}

void UIPlayerHud::GameWon()
{
    if (gGame != nullptr)
        gGame->RestoreStartSpawnPoint();
}

void UIPlayerHud::PlayVideo(const std::string& fileName, bool skippable)
{
    if (gGame != nullptr)
        gGame->QueueVideo(fileName, skippable);
}

void UIPlayerHud::ShowPicture(const std::string& textureName, int milliseconds)
{
    if (gGame != nullptr)
        gGame->ShowSplash(textureName, milliseconds);
}

} // namespace GAME

namespace GAME {

bool UIPlayerHud::ClickEquipmentBox(int box, bool buttonDown, bool leftButton, UIWidget** /*taker*/)
{
    lastEquipmentBoxClick = {box, buttonDown, leftButton};
    return false;
}

} // namespace GAME
