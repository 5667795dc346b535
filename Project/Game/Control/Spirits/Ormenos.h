#pragma once

#include <string>

#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateAttack.h"
#include "Game/Creatures/Monster.h"

namespace GAME {

// The telekinetic boss: it can lose its sickle in an explosion (kept in its
// level state) and sets off its idle telekinesis objects as it dies.
class Ormenos : public Monster
{
    GAME_DECLARE_CLASS(Ormenos)

public:
    static constexpr float kDetonateReach = 30.0f;

    Ormenos() = default;

    void Load(const LoadTable& table) override;
    void SaveState(BinaryWriter& writer) const override;
    // A cut block leaves the sickle where it is.
    void RestoreState(BinaryReader& reader) override;
    void CharacterIsDying() override;

    // Detaches and removes what the right hand holds, else the left; with
    // `explode`, the "sickleExplosion" entity goes off where it was held.
    void UnequipAndExplodeSickle(bool explode) override;
    bool IsSickleExploded() const { return sickleExploded; }

private:
    std::string sickleExplosion;
    bool sickleExploded = false;
};

// Ormenos's controller: a monster controller whose attack waits for a
// thrown object to land.
class ControllerOrmenos : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerOrmenos)

public:
    ControllerOrmenos() = default;

protected:
    void RegisterStates() override;
};

class ControllerOrmenosStateAttack : public ControllerMonsterStateAttack
{
public:
    explicit ControllerOrmenosStateAttack(ControllerMonster* controller) : ControllerMonsterStateAttack(controller) {}
    ControllerOrmenosStateAttack(const ControllerOrmenosStateAttack&) = default;

    // The end of the cast animation is not the end of the attack while a
    // telekinesis throw is still under way.
    void HandleEvent(const Name& event) override;
    void OnEnd() override {}
};

} // namespace GAME
