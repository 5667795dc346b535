#pragma once

#include "Game/Attributes/Damage/DamageAttributeStore.h"

namespace GAME {

// A damage store of retaliation attributes: what a character deals back to
// whoever hits it. The owner adds its damage and then its modifiers (level 1
// for an item, the skill level for a skill or attribute pak).
class RetaliationAttributeStore : public DamageAttributeStore
{
public:
    // "retaliationGlobalChance" in place of the damage store's key.
    void SetGlobalChance(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix);

protected:
    // The 49 kinds in load order, the four element groups (cold, fire,
    // lightning, poison) in the order given. The order fixes the order of
    // chance rolls, combat draws, tooltip lines and an item's jitter draws.
    template <class... ElementGroups>
    void LoadInOrder(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix, float jitter);
};

class RetaliationAttributeStore_Equipment : public RetaliationAttributeStore
{
public:
    // The flag is not used.
    virtual void Load(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix, bool flag);
};

class RetaliationAttributeStore_Skill : public RetaliationAttributeStore
{
public:
    virtual void Load(const LoadTable& table);
};

} // namespace GAME
