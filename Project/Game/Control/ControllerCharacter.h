#pragma once

#include <cstdint>

#include "Game/Control/ControllerBaseCharacter.h"

namespace GAME {

// The controller of a character that moves and carries equipment. It keeps
// whether its character may equip items whatever their requirements.
class ControllerCharacter : public ControllerBaseCharacter
{
    GAME_DECLARE_CLASS(ControllerCharacter)

public:
    ControllerCharacter() = default;

    // The object id of the character it controls; 0 for none.
    void SetCharacterId(uint32_t id) { AttachParent(id); }
    uint32_t GetCharacterId() const { return GetParentId(); }

    // Puts the point on the floor and makes it the character's path position.
    void Teleport(const WorldCoords& where) override;

    // Whether the character may wield a weapon in each hand; the equipment
    // control that applies it comes with the items.
    virtual void AllowDualWieldWeapons(bool allow) { allowDualWeapons = allow; }
    bool GetAllowDualWieldWeapons() const { return allowDualWeapons; }

    void SetIgnoreEquipmentRequirements(bool ignore) { ignoreEquipmentRequirements = ignore; }
    bool GetIgnoreEquipmentRequirements() const { return ignoreEquipmentRequirements; }

private:
    bool ignoreEquipmentRequirements = false;
    bool allowDualWeapons = false;
};

} // namespace GAME
