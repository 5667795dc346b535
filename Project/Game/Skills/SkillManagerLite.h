#pragma once

namespace GAME {

// The game engine's default skill manager: empty, answering neutral values.
class SkillManagerLite
{
public:
    SkillManagerLite() = default;
    virtual ~SkillManagerLite() = default;

    // Only prepares its pending pet list.
    void Update(int milliseconds);
    // Weapon range profile 4; skill values 0.
    int GetWeaponRangeProfile() const { return 4; }
};

} // namespace GAME
