#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Creatures/FixedItem.h"

namespace GAME {

// A fixed item that keeps every state change and skill firing it is told,
// and shows the state it was last given.
class RecordingFixedItem : public FixedItem
{
    GAME_DECLARE_CLASS(RecordingFixedItem)

public:
    struct StateChange
    {
        FixedItem_State state;
        uint32_t target;
        bool instant;
        bool doSound;
        bool operator==(const StateChange&) const = default;
    };
    struct SkillFiring
    {
        uint32_t primary;
        std::vector<uint32_t> targets;
        bool operator==(const SkillFiring&) const = default;
    };

    // Made from a record whose "Class" is "RecordingFixedItem", with that id.
    static RecordingFixedItem* FromRecord(const std::string& path, uint32_t id);

    void SetFixedItemState(FixedItem_State state, uint32_t target, bool instant, bool doSound) override;
    void UseSkillOnTargets(uint32_t primary, const std::vector<uint32_t>& targets) override;

    std::vector<StateChange> stateChanges;
    std::vector<SkillFiring> skillFirings;
};

} // namespace GAME
