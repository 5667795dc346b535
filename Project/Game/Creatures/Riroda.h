#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Game/Characters/CharFxPak.h"
#include "Game/Creatures/Monster.h"

namespace GAME {

class ControllerRiroda;

// The death effects of both Riroda forms: "deathVortex", "wisps" and
// "godRays", each made at his feet when he dies.
struct RirodaDeathEffects
{
    std::string deathVortex;
    std::string wisps;
    std::string godRays;

    void Load(const LoadTable& table);
    void Spawn(const Character& riroda) const;
};

// The god index of Riroda's fight: 0 Zeus, 1 Demeter, 2 Hades, 3 Apollo.
// An unknown name counts as Zeus.
int RirodaGodIndex(const std::string& name);
const char* RirodaGodName(int god);

// The god-skill form of Riroda: the god statues lend him their gods' special
// attacks, shown by one effect pack per god on his body.
class Riroda : public Monster
{
    GAME_DECLARE_CLASS(Riroda)

public:
    static constexpr int kNumSkillEffects = 4;

    Riroda() = default;

    // The monster's keys, the death effects, then for a ControllerRiroda the
    // five special attacks and the transfer skill of each god, and the god
    // effect packs.
    void Load(const LoadTable& table) override;
    bool PreLoad(int priority, bool force) override;
    void InitialUpdate() override;
    void ImDying() override;

    // One god's effect pack on; every pack off.
    void StartGodEffect(int god);
    void DisableSkillEffects();
    bool IsSkillEffectOn(int god) const;
    // Tells his controller that the god's statue was destroyed.
    void ReportStatueDestroyed(int god);

    const RirodaDeathEffects& GetDeathEffects() const { return deathEffects; }

private:
    ControllerRiroda* GetRirodaController() const;
    void ParentPacks();

    std::array<CharFxPak, kNumSkillEffects> godEffects;
    RirodaDeathEffects deathEffects;
};

// The final form: its death opens the portal out of the arena and starts
// the end of the game.
class Riroda2 : public Monster
{
    GAME_DECLARE_CLASS(Riroda2)

public:
    static constexpr const char* kPortalRecord = "Records/Zirad/Quests/Objects/xQ00_Olympus_PortalToRhodes.dbr";

    Riroda2() = default;

    // The monster's keys and the death effects.
    void Load(const LoadTable& table) override;
    void ImDying() override;

private:
    RirodaDeathEffects deathEffects;
};

// A god statue of Riroda's arena: struck by Riroda it lends him its god's
// skills and flashes; its destruction ends that god's phase.
class RirodaStatue : public Monster
{
    GAME_DECLARE_CLASS(RirodaStatue)

public:
    RirodaStatue() = default;
    ~RirodaStatue() override;

    // The monster's keys, "skillGodName", "frameBurstEffect", "burstSound".
    void Load(const LoadTable& table) override;
    bool PreLoad(int priority, bool force) override;
    void InitialUpdate() override;
    void UnderAttack(unsigned attackerId) override;
    void CharacterIsDying() override;
    bool CausesAnger() const override { return false; }

    int GetGod() const { return god; }
    const CharFxPak& GetFrameBurst() const { return frameBurst; }

private:
    int god = 0;
    CharFxPak frameBurst;
    uint32_t burstSound = 0;
};

} // namespace GAME
