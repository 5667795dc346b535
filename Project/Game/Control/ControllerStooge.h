#pragma once

#include <cstdint>

#include "Game/Control/ControllerCombat.h"

namespace GAME {

class Character;

// The controller of an ambient character, without a state machine: it plays
// the spawn animation when it starts, answers a hit by the character using
// its first skill on itself, and drops the miscellaneous loot of the
// character's record when the character dies.
class ControllerStooge : public ControllerCombat
{
    GAME_DECLARE_CLASS(ControllerStooge)

public:
    ControllerStooge() = default;

    // The spawn animation, once, when the character's animation set has one.
    void InitialUpdate() override;
    // An attack action of the character on itself, at its own place, with
    // its first skill and a fresh seed of the game; the attacker is not used.
    // Nothing unless the character is an ambient one.
    void UnderAttack(uint32_t attackerId) override;
    void CharacterIsDying() override {}
    // The miscellaneous loot, where the character lies.
    void CharacterIsDead() override;

    // Kept for the character; no operation here reads it.
    void SetOnHitSkillId(uint32_t id) { onHitSkillId = id; }
    uint32_t GetOnHitSkillId() const { return onHitSkillId; }

    // Rolls "chanceToEquipMisc1" .. 3 of the character's record on the game's
    // generator and creates the items their loot tables give at the
    // character's feet. Unlike a monster's drop, no loot weight modifiers
    // apply and broken items may come.
    static void CreateDropMiscItems(const Character& character);

private:
    uint32_t onHitSkillId = 0;
};

} // namespace GAME
