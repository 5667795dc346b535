#pragma once

#include "Game/Attributes/Skill/SkillAttributeStore.h"

namespace GAME {

// The skill attributes of a skill record (or any record that grants them to
// a skill), by level.
class SkillAttributeStore_Skill : public SkillAttributeStore
{
public:
    // Replaces what the store held.
    virtual void Load(const LoadTable& table);
};

} // namespace GAME
