#pragma once

#include <cstdint>

namespace GAME {

// The control of a character's worn equipment. So far it knows whom it
// serves and how it is told that the character's attributes changed; the
// slots and their rules come with the items.
class EquipmentCtrl
{
public:
    void SetController(uint32_t id) { controllerId = id; }
    uint32_t GetController() const { return controllerId; }
    void SetParent(uint32_t id) { parentId = id; }
    uint32_t GetParent() const { return parentId; }
    void SetIgnoreRequirements(bool ignore) { ignoreRequirements = ignore; }
    bool GetIgnoreRequirements() const { return ignoreRequirements; }
    void SetAlternateEquipment(bool alternate) { alternateEquipment = alternate; }
    bool GetAlternateEquipment() const { return alternateEquipment; }
    void SetAllowDualWeapons(bool allow) { allowDualWeapons = allow; }
    bool GetAllowDualWeapons() const { return allowDualWeapons; }
    // The worn items are checked again against the changed attributes.
    void AttributesHaveChanged() { ++attributeChecks; }
    unsigned GetAttributeCheckCount() const { return attributeChecks; }

private:
    uint32_t controllerId = 0;
    uint32_t parentId = 0;
    bool ignoreRequirements = false;
    bool alternateEquipment = false;
    bool allowDualWeapons = false;
    unsigned attributeChecks = 0;
};

} // namespace GAME
