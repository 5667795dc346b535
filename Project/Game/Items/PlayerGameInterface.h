#pragma once

#include <string>

namespace GAME {

// The hero's interface settings that the character file keeps: which
// equipment set and skill-window page were shown, and the skills on the
// five mouse configurations.
struct PlayerSave_UISetting
{
    struct SkillEntry
    {
        std::string primarySkill;
        std::string secondarySkill;
        bool skillActive = false;
    };

    bool equipmentSelection = false;
    unsigned skillWindowSelection = 0;
    SkillEntry skills[5] = {{"", "", true}, {}, {}, {}, {}};
    bool skillSettingValid = false;
};

// How a player reaches the program's in-game interface. The program binds
// its interface with Player::SetGameInterface; both operations do nothing
// unless the interface overrides them.
class PlayerGameInterface
{
public:
    virtual ~PlayerGameInterface() = default;

    // A change of the player that the interface may want to show.
    virtual void OnPlayerChanged() {}
    // Hands back the settings read from the character file.
    virtual void RestoreUISettings(PlayerSave_UISetting& /*settings*/) {}
};

} // namespace GAME
