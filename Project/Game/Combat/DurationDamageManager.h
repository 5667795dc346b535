#pragma once

#include <cstddef>
#include <vector>

#include "Game/Combat/CombatAttributeType.h"

namespace GAME {

class Character;
class CombatManager;

// What attacks leave behind on a character for some time: damage over time
// and timed fixed values. So far it keeps the additions in the order they
// came; the slots that apply them over time come with hit resolution.
class DurationDamageManager
{
public:
    struct Addition
    {
        CombatAttributeType type;
        // Damage per second, or the fixed value.
        float value;
        float seconds;
        bool fixed;
        bool operator==(const Addition&) const = default;
    };

    void AddDamage(CombatAttributeType type, float damagePerSecond, float seconds)
    {
        additions.push_back({type, damagePerSecond, seconds, false});
    }
    void AddFixedDamage(CombatAttributeType type, float value, float seconds)
    {
        additions.push_back({type, value, seconds, true});
    }
    const std::vector<Addition>& GetAdditions() const { return additions; }

    void AssignParents(Character*, CombatManager*) {}
    void SetAttacker(unsigned) {}
    void BeginNewAttack(int) {}
    void EndAttack() {}
    void Update(int) {}
    void ImDead() {}
    float GetFixedDamage(CombatAttributeType) const { return 0.0f; }
    bool IsPoisoned() const { return false; }
    std::size_t CalculateAllocatedMemory() const { return 0; }

private:
    std::vector<Addition> additions;
};

} // namespace GAME
