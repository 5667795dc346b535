#pragma once

#include <array>
#include <string>
#include <vector>

#include "Game/Characters/AnimationSet.h"

namespace GAME {

class LoadTable;

// The eight weapon styles in the order a character holds its animation sets:
// unarmed, single-handed, dual-wield, spear, bow, staff, dual ranged, ranged
// one hand.
constexpr int kNumWeaponStyles = 8;
using WeaponStyleSets = std::array<AnimationSet*, kNumWeaponStyles>;

// The record key prefix of a style (index in the order above); empty outside it.
const char* GetWeaponStylePrefix(int style);

// One animation entry of a style as an animation table names it: the file,
// speed, and weight or reference keys, or the fixed weight when the row has
// no weight key.
struct WeaponStyleAnimationKey
{
    AnimationSet_Type type;
    std::string fileKey;
    std::string speedKey;
    std::string weightKey;
    std::string referenceKey;
    float fixedWeight = 0.0f;
};

// Every entry of the style with that prefix, in the order they are added.
std::vector<WeaponStyleAnimationKey> GetWeaponStyleAnimationKeys(const std::string& prefix);

// False for an empty name; otherwise fills the sets from that record (an
// unreadable record gives no entries) and returns true.
bool LoadCharAnimationTable(const std::string& recordName, const WeaponStyleSets& sets);
// Fills each set that exists from the table, under its style's prefix.
void LoadWeaponStyleAnimations(const LoadTable& table, const WeaponStyleSets& sets);

} // namespace GAME
