#pragma once

#include <array>
#include <cstdint>

#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateAttack.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStatePursue.h"

namespace GAME {

// Riroda's controller: a monster controller that, while it fights, breaks
// off every so often to strike a god statue with a transfer skill and so
// borrows that god's five special attacks for a while.
class ControllerRiroda : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerRiroda)

public:
    static constexpr int kGodCount = 4;
    // The current god when none lends its skills.
    static constexpr int kNoGod = 4;
    static constexpr int kSpecialAttackCount = 5;
    // How far from Riroda the statues are looked for.
    static constexpr float kStatueRadius = 500.0f;
    // Extra draws when the statue drawn is the one picked last time.
    static constexpr int kStatueRedraws = 10;

    ControllerRiroda() = default;

    // The monster's keys, then "MinTimeWithoutGodSkills",
    // "MaxTimeWithoutGodSkills", "MinTimeWithGodSkills", "MaxTimeWithGodSkills".
    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    void Update(int ms) override;

    void SetGodSpecialAttack(int god, int slot, uint32_t skillId, int timeout, int delay, int chance,
                             SkillUseRange range);
    const SpecialAttackSkill& GetGodSpecialAttack(int god, int slot) const;
    uint32_t GetTransferSkill(int god) const;
    void SetTransferSkill(int god, uint32_t skillId);
    // The god's five entries become the monster's special attacks.
    void TakeGodSkills(int god);
    // The monster's own special attacks come back.
    void GiveBackGodSkills();
    // Only the current god's statue ends the god phase.
    void StatueDestroyed(int god);
    // A living statue within reach becomes the pursued enemy; false for none.
    bool ChooseStatue();

    int GetCurrentGod() const { return currentGod; }
    int GetLastStatuePick() const { return lastStatuePick; }
    int GetTimeWithoutGodSkills() const { return timeWithoutGodSkills; }
    int GetTimeWithGodSkills() const { return timeWithGodSkills; }

protected:
    void RegisterStates() override;

private:
    void UpdateGodSkillCycle(int ms);

    std::array<std::array<SpecialAttackSkill, kSpecialAttackCount>, kGodCount> godSpecialAttacks{};
    std::array<SpecialAttackSkill, kSpecialAttackCount> ownSpecialAttacks{};
    int minTimeWithoutGodSkills = 3000;
    int maxTimeWithoutGodSkills = 6000;
    int timeWithoutGodSkills = 0;
    int minTimeWithGodSkills = 10000;
    int maxTimeWithGodSkills = 20000;
    int timeWithGodSkills = 0;
    std::array<uint32_t, kGodCount> transferSkills{0, 0, 0, 0};
    int lastStatuePick = -1;
    int currentGod = kNoGod;
};

// Runs to the chosen statue until the transfer skill reaches it.
class ControllerRirodaStatePursueStatue : public ControllerMonsterStatePursue
{
public:
    explicit ControllerRirodaStatePursueStatue(ControllerMonster* controller) : ControllerMonsterStatePursue(controller)
    {
    }
    void OnBegin() override;
    void OnUpdate(int ms) override;
    void EndOfPathReached() override;

private:
    // Forgets the statue and idles.
    void GiveUp();
};

// Strikes the statue with the transfer skill, then returns to the fight.
class ControllerRirodaStateAttackStatue : public ControllerMonsterStateAttack
{
public:
    explicit ControllerRirodaStateAttackStatue(ControllerMonster* controller) : ControllerMonsterStateAttack(controller)
    {
    }
    void OnUpdate(int ms) override;
    void OnEnd() override;
    void HandleEvent(const Name& event) override;
};

} // namespace GAME
