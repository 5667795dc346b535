#pragma once

#include <cstdint>

#include "Game/Control/ControllerBaseCharacter.h"

namespace GAME {

// The controller of a character: it turns requests into the character's
// actions. So far it knows its character and keeps whether that character
// may equip items whatever their requirements.
class ControllerCharacter : public ControllerBaseCharacter
{
    GAME_DECLARE_CLASS(ControllerCharacter)

public:
    ControllerCharacter() = default;

    // The object id of the character it controls; 0 for none.
    void SetCharacterId(uint32_t id) { characterId = id; }
    uint32_t GetCharacterId() const { return characterId; }

    void SetIgnoreEquipmentRequirements(bool ignore) { ignoreEquipmentRequirements = ignore; }
    bool GetIgnoreEquipmentRequirements() const { return ignoreEquipmentRequirements; }

private:
    uint32_t characterId = 0;
    bool ignoreEquipmentRequirements = false;
};

} // namespace GAME
