/*
 * Sets up an NPC of the service dialog type: the constructor chooses that type, and a dialog
 * replacement goes to the service pack to match it.
 */
#pragma once

#include "Game/Creatures/Npc.h"

namespace GAME {

// The caravan driver: opens the caravan window and greets.
class NpcCaravan : public Npc
{
    GAME_DECLARE_CLASS(NpcCaravan)

public:
    static constexpr const char* kMark = "Records/ZIrad/Effects/ObjectEffects/Caravan01.dbr";

    NpcCaravan() { dialogType = DialogTypeService; }
    void Load(const LoadTable& table) override;
    void OnPlayerInteract(uint32_t player, bool firstFlag, bool secondFlag) override;
    // Only the pack name matters here; the action and the flag are ignored.
    void Dialog_ReplaceStatic(const char* pack, Action_UpdateNPCDialog*, bool) override { ReplaceWithServicePak(pack); }
    bool IsOfInterest() const override { return true; }
    static constexpr int32_t kMapKind = 13;
    void AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets) override { AppendMapNugget(nuggets, kMapKind); }
};

} // namespace GAME
