#pragma once

#include <cstdint>
#include <string>

#include "Engine/Math/Color.h"
#include "Engine/Math/Vec2.h"
#include "Game/Rules/GameDifficulty.h"

namespace GAME {

class Character;
class Dialog;
class DisplayWidget;
class InspectHelperPacket;
class NpcDialogPak;

// How the game rules call the program's in-game interface back: conversation
// and trade windows, inspection, debug text, saving and the end of the game.
// The program implements it on its heads-up display and installs it with
// GameEngine::SetUI. The library and the program are built apart and meet
// only through this table, so the order of the operations is fixed: new ones
// go after the destructor, never between.
class GameUIInterface
{
public:
    // A secondary skill fired: its icon joins the active skills, or is refreshed.
    virtual void ShowActiveSkill(uint32_t skillId) = 0;
    virtual void HideActiveSkill(uint32_t skillId) = 0;
    // The main player talks to an NPC that has a dialog pack.
    virtual void OpenNpcDialog(uint32_t npcId, uint32_t playerId, NpcDialogPak* pak) = 0;
    // A story dialog shown without an NPC.
    virtual void ShowStoryDialog(Dialog* dialog) = 0;
    // Closes the window when it shows that pack, or whatever it shows for null.
    virtual void CloseNpcDialog(NpcDialogPak* pak) = 0;
    virtual bool IsNpcDialogShowing() = 0;
    virtual bool IsNpcDialogFor(NpcDialogPak* pak) = 0;
    // The window forgets its pack.
    virtual void DetachNpcDialog() = 0;
    // The pack shown is going away: the window closes at its next update.
    virtual void RequestNpcDialogClose() = 0;
    virtual bool DisplaySkillReallocationWindow(uint32_t npcId) = 0;
    virtual bool DisplayEnchanterWindow(uint32_t npcId) = 0;
    virtual bool DisplayCaravanWindow() = 0;
    virtual bool GiveArtifactToEnchanterWindow(uint32_t itemId) = 0;
    virtual bool GiveRecoveredItemToEnchanterWindow(uint32_t itemId) = 0;
    // Another player's data for the inspect window arrived.
    virtual void HandleInboundInspectHelper(const InspectHelperPacket* packet) = 0;
    virtual void InspectPlayer(Character* player) = 0;
    virtual void ShowDebugText(const std::u16string& text, const Color& color, const Vec2& position) = 0;
    // The program's own: a video queued by name, skippable or not; a picture
    // shown once for a while. The rules do not call them.
    virtual void PlayVideo(const std::string& fileName, bool skippable) = 0;
    virtual void ShowPicture(const std::string& textureName, int milliseconds) = 0;
    // The character saved for that difficulty (the won-game rule).
    virtual bool SaveGame(GameDifficulty difficulty) = 0;
    virtual bool SaveGame() = 0;
    // The quest state; at once, or handed to the quests' save thread.
    virtual bool SaveQuest(bool immediately) = 0;
    virtual bool BackupGame() = 0;
    // The final portal was taken: the program runs its ending.
    virtual void LevelCompleted() = 0;
    // The program's own menu switch; the rules do not call it.
    virtual void GoToPlayMenu() = 0;
    // The campaign was won: the player starts the next game at the start.
    virtual void GameWon() = 0;
    // The program's own input hook; the rules do not call it.
    virtual void HandleInputHook(int code, DisplayWidget* widget) = 0;

    virtual ~GameUIInterface() = default;
};

} // namespace GAME
