#pragma once

#include "Game/Attributes/Skill/SkillAttributeStore.h"

namespace GAME {

// The skill attributes of an item: its record's, plus the single values of
// its prefix and suffix records, jittered by the store's generator.
class SkillAttributeStore_Equipment : public SkillAttributeStore
{
public:
    // Replaces what the store held; the flag has no effect.
    virtual void Load(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix, bool unused);
};

} // namespace GAME
