#pragma once

#include "Engine/Core/Object.h"

namespace GAME {

// The controller of a character: it turns requests into the character's
// actions. So far it keeps whether its character may equip items whatever
// their requirements.
class ControllerCharacter : public Object
{
    GAME_DECLARE_CLASS(ControllerCharacter)

public:
    ControllerCharacter() = default;

    void SetIgnoreEquipmentRequirements(bool ignore) { ignoreEquipmentRequirements = ignore; }
    bool GetIgnoreEquipmentRequirements() const { return ignoreEquipmentRequirements; }

private:
    bool ignoreEquipmentRequirements = false;
};

} // namespace GAME
