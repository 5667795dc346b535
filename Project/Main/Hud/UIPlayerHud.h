#pragma once

#include <memory>
#include <vector>

#include "Engine/Triggers/CallbackFunctor.h"
#include "Game/Rules/GameUIInterface.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

class UIFadingText;
class UIRollover;

// The player's heads-up display: the rules' requests to the interface end
// here and go on to the application object. So far it has no windows of its
// own: the window requests are refused and the conversation, skill and text
// requests are ignored. It keeps whether its exit and options windows are up
// and whether it paused the game. It owns the single rollover window, which
// the in-game windows feed, and updates and draws the widgets registered with
// it.
class UIPlayerHud : public UIWindow, public GameUIInterface
{
public:
    UIPlayerHud();
    ~UIPlayerHud() override;
    UIPlayerHud(const UIPlayerHud&) = delete;
    UIPlayerHud& operator=(const UIPlayerHud&) = delete;

    void ShowActiveSkill(uint32_t /*skillId*/) override {}
    void HideActiveSkill(uint32_t /*skillId*/) override {}
    // Until the dialog window exists, the conversation is shown as spoken:
    // the pack says its next line, and the "window" closes once the line has
    // played, letting the quest actions that waited for it run.
    void OpenNpcDialog(uint32_t npcId, uint32_t playerId, NpcDialogPak* pak) override;
    void ShowStoryDialog(Dialog* /*dialog*/) override {}
    // The NPC lets go of its pack: the HUD stops and deletes it.
    void CloseNpcDialog(NpcDialogPak* pak) override;
    bool IsNpcDialogShowing() override { return shownDialog != nullptr; }
    bool IsNpcDialogFor(NpcDialogPak* pak) override { return pak != nullptr && pak == shownDialog; }
    void DetachNpcDialog() override;
    void RequestNpcDialogClose() override { CloseShownDialog(); }
    // No mastery can be reallocated yet: the player is told so and the window stays shut.
    bool DisplaySkillReallocationWindow(uint32_t npcId) override;
    bool DisplayEnchanterWindow(uint32_t /*npcId*/) override { return false; }
    bool DisplayCaravanWindow() override { return false; }
    bool GiveArtifactToEnchanterWindow(uint32_t /*itemId*/) override { return false; }
    bool GiveRecoveredItemToEnchanterWindow(uint32_t /*itemId*/) override { return false; }
    void HandleInboundInspectHelper(const InspectHelperPacket* /*packet*/) override {}
    void InspectPlayer(Character* /*player*/) override {}
    void ShowDebugText(const std::u16string& /*text*/, const Color& /*color*/, const Vec2& /*position*/) override {}
    // Queued on the application object.
    void PlayVideo(const std::string& fileName, bool skippable) override;
    void ShowPicture(const std::string& textureName, int milliseconds) override;
    // Each ends in the application object; false without one.
    bool SaveGame(GameDifficulty difficulty) override;
    bool SaveGame() override;
    bool SaveQuest(bool immediately) override;
    bool BackupGame() override;
    void LevelCompleted() override {}
    void GoToPlayMenu() override {}
    void GameWon() override;
    void HandleInputHook(int /*code*/, DisplayWidget* /*widget*/) override {}

    // The registered widgets, in order of registration.
    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;

    // The height the bottom toolbar takes: its bitmap's texture height + 10,
    // scaled to a downsized screen; 0 while the toolbar has no texture.
    float GetToolbarHeight() const;
    UIBitmap& GetToolbarBitmap() { return toolbar; }
    UIRollover* GetRollover() { return rollover; }
    // Not owned; a widget registered twice is updated and drawn once.
    void RegisterWidget(UIWidget* widget);
    // Forgotten, not deleted; a widget the HUD made itself is deleted once
    // the update that it may be running in is over.
    void UnregisterWidget(UIWidget* widget);
    // A message fading in for 400 ms, held for 2300 ms and fading out for
    // 400 ms at the rectangle's corner, made, started and registered by the
    // HUD, which owns it.
    UIFadingText* ShowFadingText(const std::u16string& text, const Rect& rect);
    const std::vector<UIWidget*>& GetWidgets() const { return widgets; }

    // A click made elsewhere (a scene view) passed to the equipment box of
    // that number (1 to 10; 8 and 9 are one box) as if made there. The HUD
    // has no equipment boxes yet: every click is refused, the last one asked
    // for is kept.
    struct EquipmentBoxClick
    {
        int box = 0;
        bool buttonDown = false;
        bool leftButton = false;
    };
    bool ClickEquipmentBox(int box, bool buttonDown, bool leftButton, UIWidget** taker);
    const EquipmentBoxClick& GetLastEquipmentBoxClick() const { return lastEquipmentBoxClick; }

    bool IsExitWindowShown() const { return exitWindowShown; }
    void SetExitWindowShown(bool shown) { exitWindowShown = shown; }
    bool IsOptionsWindowShown() const { return optionsWindowShown; }
    void SetOptionsWindowShown(bool shown) { optionsWindowShown = shown; }
    bool IsPaused() const { return paused; }
    void SetPaused(bool value) { paused = value; }

private:
    void OnNpcLineDone(Trigger*) { npcLineDone = true; }
    void CloseShownDialog();

    UIBitmap toolbar;
    // The pack whose line the "window" shows: the NPC's until it hands it
    // over (then owned).
    NpcDialogPak* shownDialog = nullptr;
    bool ownsShownDialog = false;
    bool npcLineDone = false;
    VoidMemberFunctor<UIPlayerHud> npcLineCallback{this, &UIPlayerHud::OnNpcLineDone};
    // Owned.
    UIRollover* rollover = nullptr;
    std::vector<UIWidget*> widgets;
    // Made by the HUD; the retired ones have left the list and go after the
    // update.
    std::vector<std::unique_ptr<UIWidget>> ownedWidgets;
    std::vector<std::unique_ptr<UIWidget>> retiredWidgets;
    bool exitWindowShown = false;
    bool optionsWindowShown = false;
    bool paused = false;
    EquipmentBoxClick lastEquipmentBoxClick;
};

} // namespace GAME
