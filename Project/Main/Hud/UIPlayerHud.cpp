#include "Main/Hud/UIPlayerHud.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Widgets/InGame/UIWidget.h"
#include "Main/Widgets/InGame/TextBlocks/UIFadingText.h"
#include "Main/Widgets/InGame/UIRollover.h"

#include <algorithm>

namespace GAME {

UIPlayerHud::UIPlayerHud() : rollover(new UIRollover()) {}

UIPlayerHud::~UIPlayerHud()
{
    // A pack the NPC still owns must not call back into a HUD that is gone.
    DetachNpcDialog();
    delete rollover;
}

void UIPlayerHud::OpenNpcDialog(uint32_t npcId, uint32_t /*playerId*/, NpcDialogPak* pak)
{
    if (pak == nullptr)
        return;
    if (pak != shownDialog)
        DetachNpcDialog();
    shownDialog = pak;
    npcLineDone = false;
    pak->Speak2D(ObjectManager::Get()->GetObject<Npc>(npcId), &npcLineCallback);
}

void UIPlayerHud::CloseNpcDialog(NpcDialogPak* pak)
{
    if (pak == nullptr || pak != shownDialog)
        return;
    ownsShownDialog = true;
    CloseShownDialog();
}

void UIPlayerHud::DetachNpcDialog()
{
    if (shownDialog == nullptr)
        return;
    NpcDialogPak* pak = shownDialog;
    const bool owned = ownsShownDialog;
    shownDialog = nullptr;
    ownsShownDialog = false;
    pak->Stop();
    if (owned)
        NpcDialogPak::Destroy(pak);
}

void UIPlayerHud::CloseShownDialog()
{
    if (shownDialog == nullptr)
        return;
    DetachNpcDialog();
    npcLineDone = false;
    QuestRepository::Get()->FlushDialogWindowActions();
}

void UIPlayerHud::Update(int elapsed)
{
    if (shownDialog != nullptr) {
        shownDialog->Update(elapsed);
        if (npcLineDone)
            CloseShownDialog();
    }
    // A copy: a widget may take itself, or another, off the list as it runs.
    const std::vector<UIWidget*> updating = widgets;
    for (UIWidget* widget : updating)
        if (std::find(widgets.begin(), widgets.end(), widget) != widgets.end())
            widget->Update(elapsed);
    retiredWidgets.clear();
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
    auto owned = std::find_if(ownedWidgets.begin(), ownedWidgets.end(),
                              [widget](const std::unique_ptr<UIWidget>& made) { return made.get() == widget; });
    if (owned == ownedWidgets.end())
        return;
    retiredWidgets.push_back(std::move(*owned));
    ownedWidgets.erase(owned);
}

UIFadingText* UIPlayerHud::ShowFadingText(const std::u16string& text, const Rect& rect)
{
    auto made = std::make_unique<UIFadingText>(text, rect, this);
    UIFadingText* message = made.get();
    message->SetFadeInTime(400);
    message->SetHoldTime(2300);
    message->SetFadeOutTime(400);
    message->SetPosition(Vec2(rect.x, rect.y));
    message->Start();
    ownedWidgets.push_back(std::move(made));
    RegisterWidget(message);
    return message;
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
