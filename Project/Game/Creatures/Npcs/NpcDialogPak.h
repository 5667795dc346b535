#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Creatures/Npcs/Dialog.h"
#include "Game/Creatures/Npcs/DialogPak.h"

namespace GAME {

class LoadTable;

// The lines of an ordinary NPC: a default line, up to five numbered lines
// and an irritation line said once the numbered lines have gone round the
// record's number of times.
class NpcDialogPak : public DialogPak
{
public:
    static constexpr int kNumberedLines = 5;

    // A pack that has loaded the record; null when the record does not load.
    static NpcDialogPak* Spawn(const std::string& record);
    static NpcDialogPak* Spawn() { return new NpcDialogPak(); }
    static void Destroy(NpcDialogPak* pack) { delete pack; }

    int GetPlaybackTime() const override;
    // The first line added becomes the default line, the others are numbered.
    void AddDialog(Dialog* dialog) override;
    void SetIrritationRoundTrips(int roundTrips) override;
    void ResetDialogs() override;
    bool Load(const std::string& record) override;
    void ResetIrritation() override;
    bool IsIrritated() const override { return irritated; }

    // The default line, else the first numbered one, else null.
    Dialog* GetPrimaryDialog() const;
    Dialog* GetDefaultDialog() const { return defaultDialog.get(); }
    Dialog* GetIrritationDialog() const { return irritationDialog.get(); }
    const std::vector<std::unique_ptr<Dialog>>& GetDialogs() const { return dialogs; }
    int GetIrritationCounter() const { return irritationCounter; }

private:
    NpcDialogPak() = default;
    Dialog* ChooseNextDialog() override;
    void LoadFrom(const LoadTable& table);

    std::unique_ptr<Dialog> defaultDialog;
    std::vector<std::unique_ptr<Dialog>> dialogs;
    std::unique_ptr<Dialog> irritationDialog;
    int irritationCounter = -1;
    int irritationRoundTrips = -1;
    bool irritated = false;
    bool replayDefaultDialog = false;
};

// Builds a line from a record's keys when its text tag or sound file is set.
std::unique_ptr<Dialog> LoadDialogLine(const LoadTable& table, const std::string& textKey,
                                       const std::string& soundKey, const std::string& volumeKey,
                                       const std::string& animationKey);

} // namespace GAME
