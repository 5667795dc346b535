#pragma once

#include <cstdint>

#include "Engine/Core/EventManager.h"
#include "Game/Control/ControllerCharacter.h"

namespace GAME {

class Character;

// Game event 12: a character's controller has decided that it dies.
constexpr uint32_t kCharacterKilledEventId = 12;
struct GameEvent_CharacterKilled : GameEvent
{
    GameEvent_CharacterKilled() : GameEvent(kCharacterKilledEventId) {}

    uint32_t objectId = 0;
};

// The controller of a character that fights and can be killed.
class ControllerCombat : public ControllerCharacter
{
    GAME_DECLARE_CLASS(ControllerCombat)

public:
    ControllerCombat() = default;

    // The character dies: its gold, the dying state, the controller's death,
    // the die action and event 12. Nothing for a missing, not alive or NPC
    // character.
    void KillMe();
    // The character's gold piles at its feet, when its record names a gold
    // generator and a chance above 0.
    void RunGoldGenerator(Character& character);

    // "show" and "hide" make the character visible or invisible everywhere.
    void HandleEvent(const Name& event) override;

    virtual void BeginDeath() {}
    // Whether a dead character still runs the controller (DeathUpdate).
    virtual bool NeedsDeathUpdate() const { return false; }
    virtual void DeathUpdate(int /*ms*/) {}
    virtual void CharacterIsDying() {}
    virtual void CharacterIsDead() {}
    virtual void UnderAttack(uint32_t /*attackerId*/) {}
    virtual void AllyAttacked(uint32_t /*allyId*/, uint32_t /*attackerId*/) {}

    // Then kills a living, vulnerable character once its life is gone.
    void Update(int ms) override;
    // What the character's involuntary states and influences tell the
    // controller; the AI states answer them.
    virtual void StunMe(float /*seconds*/) {}
    virtual void ScareMe(uint32_t /*attackerId*/, float /*durationMs*/) {}
    virtual void TauntMe(float /*value*/, uint32_t /*attackerId*/) {}
    virtual void BeginStun() {}
    virtual void EndStun() {}
    virtual void BeginSleep() {}
    virtual void EndSleep() {}
    virtual void BeginImmobilize() {}
    virtual void EndImmobilize() {}
    virtual void BeginTrap() {}
    virtual void EndTrap() {}
};

} // namespace GAME
