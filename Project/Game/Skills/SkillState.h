#pragma once

#include <cstdint>

namespace GAME {

class BinaryReader;
class BinaryWriter;
class IOStream;

// The replicated state of a skill: its level and whether it is enabled.
struct SkillState
{
    SkillState() = default;
    SkillState(int32_t level, bool enabled) : level(level), enabled(enabled) {}

    // Two 32-bit words: the level, then 1 or 0.
    void SaveState(BinaryWriter& writer) const;
    // Any non-zero flag word reads as true. Data that runs short leaves the
    // state as it was and answers false.
    bool RestoreState(BinaryReader& reader);
    // "skillLevel", "skillEnabled"; reads or writes as the stream does.
    void StreamProperties(IOStream* stream);

    bool operator==(const SkillState&) const = default;

    int32_t level = 0;
    bool enabled = false;
};

// The replicated active state of a skill: its sub level, and whether it is
// active or changing.
struct SkillActiveState
{
    SkillActiveState() = default;
    SkillActiveState(int32_t subLevel, bool active, bool transition)
        : subLevel(subLevel), active(active), transition(transition)
    {
    }

    // Three 32-bit words: the sub level, then 1 or 0 for each flag.
    void SaveState(BinaryWriter& writer) const;
    bool RestoreState(BinaryReader& reader);
    // "skillSubLevel", "skillActive", "skillTransition".
    void StreamProperties(IOStream* stream);

    bool operator==(const SkillActiveState&) const = default;

    int32_t subLevel = 0;
    bool active = false;
    bool transition = false;
};

} // namespace GAME
