#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Game/Characters/CharacterTypes.h"
#include "Game/Combat/DurationDamageManager.h"

namespace GAME {

class Character;
class CharacterBio;
class LoadTable;

// Resolves the hits a character takes and deals. So far it knows its
// character, the record it was loaded from, the weapons in hand and the last
// attacker; hit resolution comes with combat.
class CombatManager
{
public:
    CombatManager() = default;
    virtual ~CombatManager() = default;

    CombatManager(const CombatManager&) = delete;
    CombatManager& operator=(const CombatManager&) = delete;

    void AssignParent(Character* character) { parent = character; }
    Character* GetParent() const { return parent; }
    void Load(const LoadTable& table);
    // The combat record; empty for none.
    void LoadRecord(const std::string& recordName) { record = recordName; }
    const std::string& GetRecordName() const { return record; }
    bool PreLoad(int priority, bool force);

    // Game milliseconds of the character's update.
    void Update(int elapsedMs, CharacterBio& bio);
    void ImDying() {}
    void ImDead() {}

    EquipManager_HandState GetHandState() const { return handState; }
    void SetHandState(EquipManager_HandState state) { handState = state; }
    // The object id of the character that hit last; 0 for none.
    uint32_t GetAttackerId() const { return attackerId; }
    void SetAttackerId(uint32_t id) { attackerId = id; }

    DurationDamageManager& GetDurationDamageManager() { return durationDamage; }

    // The designer formulas; without them each answers its input.
    float DesignerCalculatePhysicalDamage(float value) const { return value; }
    float DesignerCalculatePierceDamage(float value) const { return value; }
    float DesignerCalculateElementalDamage(float value) const { return value; }
    float DesignerCalculateElementalDurationDamage(float value) const { return value; }
    float DesignerCalculatePhysicalDamageDefense(float physical, float /*protection*/, float /*absorption*/,
                                                 float /*bonus*/) const
    {
        return physical;
    }
    float DesignerCalculateShieldBlockDamageReduction(float damage, float /*shieldDefense*/,
                                                      float /*shieldAbsorption*/) const
    {
        return damage;
    }

    std::size_t CalculateAllocatedMemory() const { return record.capacity(); }

private:
    Character* parent = nullptr;
    std::string record;
    EquipManager_HandState handState = EquipManager_HandStateUnarmed;
    uint32_t attackerId = 0;
    DurationDamageManager durationDamage;
};

} // namespace GAME
