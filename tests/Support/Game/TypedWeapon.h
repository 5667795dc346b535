#pragma once

#include <string>

#include "Game/Items/Weapon.h"

namespace GAME {

// A weapon of whatever kind its record's "testWeaponType" names (a plain
// weapon without it): the hand-state rules before the weapon classes exist.
class TypedWeapon : public Weapon
{
    GAME_DECLARE_CLASS(TypedWeapon)

public:
    static std::string RecordClass();

    void Load(const LoadTable& table) override;
    Weapon_Type GetWeaponType() const override { return type; }

private:
    Weapon_Type type = Weapon_TypePlain;
};

} // namespace GAME
