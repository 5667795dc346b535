/*
 * Stands in for the in-game interface by reducing every call to a line of text. Calls without a
 * return value go through Note, which appends to the list; those that return a bool go through
 * Answer, which notes the call first and then returns the shared result. Pointers handed in are
 * neither followed nor kept, so a test may pass null for them.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Rules/GameUIInterface.h"

namespace GAME {

// An in-game interface that notes each call ("name" or "name argument") and
// answers every question with `result`.
class RecordingGameUI : public GameUIInterface
{
public:
    void ShowActiveSkill(uint32_t id) override { Note("ShowActiveSkill", id); }
    void HideActiveSkill(uint32_t id) override { Note("HideActiveSkill", id); }
    // Only the NPC's id reaches the line, so calls that differ just in the other id or the pak
    // look the same.
    void OpenNpcDialog(uint32_t npcId, uint32_t, NpcDialogPak*) override { Note("OpenNpcDialog", npcId); }
    void ShowStoryDialog(Dialog*) override { Note("ShowStoryDialog"); }
    void CloseNpcDialog(NpcDialogPak*) override { Note("CloseNpcDialog"); }
    bool IsNpcDialogShowing() override { return Answer("IsNpcDialogShowing"); }
    bool IsNpcDialogFor(NpcDialogPak*) override { return Answer("IsNpcDialogFor"); }
    void DetachNpcDialog() override { Note("DetachNpcDialog"); }
    void RequestNpcDialogClose() override { Note("RequestNpcDialogClose"); }
    bool DisplaySkillReallocationWindow(uint32_t id) override { return Answer("DisplaySkillReallocationWindow", id); }
    bool DisplayEnchanterWindow(uint32_t id) override { return Answer("DisplayEnchanterWindow", id); }
    bool DisplayCaravanWindow() override { return Answer("DisplayCaravanWindow"); }
    bool GiveArtifactToEnchanterWindow(uint32_t id) override { return Answer("GiveArtifactToEnchanterWindow", id); }
    bool GiveRecoveredItemToEnchanterWindow(uint32_t id) override
    {
        return Answer("GiveRecoveredItemToEnchanterWindow", id);
    }
    void HandleInboundInspectHelper(const InspectHelperPacket*) override { Note("HandleInboundInspectHelper"); }
    void InspectPlayer(Character*) override { Note("InspectPlayer"); }
    void ShowDebugText(const std::u16string&, const Color&, const Vec2&) override { Note("ShowDebugText"); }
    void PlayVideo(const std::string&, bool) override { Note("PlayVideo"); }
    void ShowPicture(const std::string&, int) override { Note("ShowPicture"); }
    bool SaveGame(GameDifficulty difficulty) override
    {
        // The cast selects the overload that takes a number: a difficulty of value 2 reads
        // "SaveGame 2", while the overload without arguments leaves a bare "SaveGame".
        return Answer("SaveGame", static_cast<uint32_t>(difficulty));
    }
    bool SaveGame() override { return Answer("SaveGame"); }
    // The flag is written as a digit, "SaveQuest 1" for an immediate save and "SaveQuest 0"
    // otherwise.
    bool SaveQuest(bool immediately) override { return Answer("SaveQuest", immediately ? 1u : 0u); }
    bool BackupGame() override { return Answer("BackupGame"); }
    void LevelCompleted() override { Note("LevelCompleted"); }
    void GoToPlayMenu() override { Note("GoToPlayMenu"); }
    void GameWon() override { Note("GameWon"); }
    void HandleInputHook(int, DisplayWidget*) override { Note("HandleInputHook"); }

    std::vector<std::string> calls;
    // One value serves all questions at once: set to false, it makes saving fail and also reports
    // that no dialog is showing. It is read at the time of the call, so it can be changed between
    // calls.
    bool result = true;

private:
    void Note(const char* name) { calls.push_back(name); }
    void Note(const char* name, uint32_t value) { calls.push_back(std::string(name) + " " + std::to_string(value)); }
    bool Answer(const char* name)
    {
        Note(name);
        return result;
    }
    bool Answer(const char* name, uint32_t value)
    {
        Note(name, value);
        return result;
    }
};

} // namespace GAME
