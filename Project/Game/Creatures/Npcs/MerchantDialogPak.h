#pragma once

#include <array>
#include <memory>
#include <string>

#include "Game/Creatures/Npcs/Dialog.h"
#include "Game/Creatures/Npcs/DialogPak.h"

namespace GAME {

class LoadTable;

// The lines of merchants and other service NPCs: a greeting and groups of up
// to five long, short and goodbye lines; the NPC sets the mode that picks
// the group, and a line of a group is always picked at random.
class MerchantDialogPak : public DialogPak
{
public:
    static constexpr int kGroupSize = 5;
    enum Mode : int32_t
    {
        ModeGreeting = 0,
        ModeLong = 1,
        ModeShort = 2,
        ModeGoodbye = 3,
    };
    using Group = std::array<std::unique_ptr<Dialog>, kGroupSize>;

    static MerchantDialogPak* Spawn(const std::string& record);
    static MerchantDialogPak* Spawn() { return new MerchantDialogPak(); }
    static void Destroy(MerchantDialogPak* pack) { delete pack; }

    int GetPlaybackTime() const override { return 0; }
    void AddDialog(Dialog*) override {}
    void SetIrritationRoundTrips(int) override {}
    void ResetDialogs() override;
    bool Load(const std::string& record) override;
    void ResetIrritation() override {}
    bool IsIrritated() const override { return false; }

    Dialog* GetPrimaryDialog() const { return nullptr; }
    void SetMode(int32_t value) { mode = value; }
    int32_t GetMode() const { return mode; }
    Dialog* GetGlobalDialog() const { return globalDialog.get(); }
    const Group& GetLongDialogs() const { return longDialogs; }
    const Group& GetShortDialogs() const { return shortDialogs; }
    const Group& GetGoodbyeDialogs() const { return goodbyeDialogs; }

private:
    MerchantDialogPak() = default;
    Dialog* ChooseNextDialog() override;
    static Dialog* ChooseFromGroup(const Group& group);
    static void LoadGroup(const LoadTable& table, const char* prefix, Group& group);

    std::unique_ptr<Dialog> globalDialog;
    Group longDialogs;
    Group shortDialogs;
    Group goodbyeDialogs;
    int32_t mode = ModeGreeting;
};

} // namespace GAME
