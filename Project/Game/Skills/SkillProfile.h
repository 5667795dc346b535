#pragma once

namespace GAME {

class LoadTable;

// What every skill of one record shares: its attribute stores, racial bonus
// and display values. One per skill record, held by the game engine; the
// skill rules fill it.
class SkillProfile
{
public:
    SkillProfile() = default;
    virtual ~SkillProfile() = default;

    SkillProfile(const SkillProfile&) = delete;
    SkillProfile& operator=(const SkillProfile&) = delete;

    virtual void LoadProfile(const LoadTable& table);
    bool IsLoaded() const { return loaded; }

private:
    bool loaded = false;
};

} // namespace GAME
