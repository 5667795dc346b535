#pragma once

#include "Game/Creatures/Npc.h"

namespace GAME {

// The NPC that lets the player spend his skill points again.
class NpcSkillReallocator : public Npc
{
    GAME_DECLARE_CLASS(NpcSkillReallocator)

public:
    static constexpr const char* kMark = "Records/Effects/ObjectEffects/Reallocation01.dbr";

    NpcSkillReallocator() { dialogType = DialogTypeService; }
    void Load(const LoadTable& table) override;
    void OnPlayerInteract(uint32_t player, bool firstFlag, bool secondFlag) override;
    void Dialog_ReplaceStatic(const char* pack, Action_UpdateNPCDialog*, bool) override { ReplaceWithServicePak(pack); }
    bool IsOfInterest() const override { return true; }
    // Says goodbye at once, ending the visit.
    void Dialog_Goodbye();
    static constexpr int32_t kMapKind = 10;
    void AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets) override
    {
        AppendMapNugget(nuggets, GetMapKind());
    }

protected:
    // Asks the interface for this kind's window.
    virtual bool DisplayWindow();
    virtual int32_t GetMapKind() const { return kMapKind; }
};

// The enchanter: the reallocator's way of greeting with a window of its own.
class NpcEnchanter : public NpcSkillReallocator
{
    GAME_DECLARE_CLASS(NpcEnchanter)

public:
    static constexpr const char* kMark = "Records/ZIrad/Effects/ObjectEffects/Enchanter01.dbr";

    // Npc's load, not the reallocator's: only the enchanter's mark.
    void Load(const LoadTable& table) override;

protected:
    bool DisplayWindow() override;
    int32_t GetMapKind() const override { return kMapKind; }

public:
    static constexpr int32_t kMapKind = 11;
};

} // namespace GAME
