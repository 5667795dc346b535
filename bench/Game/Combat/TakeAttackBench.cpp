// One fixed attack (base physical with a pierce share, fire) against a
// defender with the thirteen resistances of a character (fire 20 %) and
// armour, resolved by the combat manager, against the same attack resolved
// the way plain code would: the damage and the resistances in fixed arrays,
// a standard generator for the attack's numbers, the armour formulas as
// code. Both sides draw the attack's seven numbers and seed its generator
// for the region roll every attack, apply every resistance to every damage
// part and take the parts from life one by one with a tally per type. The
// records are read and the formulas parsed once, before the timing; both
// sides are checked for the same life lost before either is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Attributes/Combat/CombatAttributeDamage.h"
#include "Game/Attributes/Combat/CombatAttributeDefense.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/ParametersCombat.h"
#include "Support/EntityTestPeer.h"
#include "Support/GameRecordWriter.h"
#include "Support/WorldBuilder.h"

namespace {

using namespace GAME;

constexpr float kLife = 1.0e9f;
// Small enough that each part of a hit shows in the check.
constexpr float kCheckLife = 1000.0f;
constexpr int kCheckAttacks = 3;
constexpr float kPhysical = 100.0f;
constexpr float kPierceRatio = 20.0f;
constexpr float kFire = 50.0f;
constexpr float kFireResistance = 20.0f;
constexpr float kProtection = 30.0f;
constexpr float kAbsorption = 50.0f;
constexpr float kTorsoChance = 60.0f;
constexpr float kLegsChance = 40.0f;

// Two characters in a loaded region of a world of their own.
class Arena
{
public:
    explicit Arena(float life)
    {
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        region = build.Loaded("arena", IntVec3(0, 0, 0));
        records.Record("Records/Bench/Combat.dbr",
                       {{"combatRegionTorsoChance", kTorsoChance},
                        {"combatRegionLegsChance", kLegsChance},
                        {"physicalDamageDefenseEquationDGP", std::string("physicalDamageDV-sumProtectionDV")},
                        {"physcialDamageDefenseEquationDLEP", std::string("physicalDamageDV*sumAbsorptionDV")}});
        records.Record("Records/Bench/Fighter.dbr", {{"Class", std::string("Character")},
                                                    {"characterLife", life},
                                                    {"defensiveFire", kFireResistance},
                                                    {"combatManagerRecord", std::string("Records/Bench/Combat.dbr")}});
        records.Mount();
        attacker = Place(Vec3(1, 0, 1));
        defender = Place(Vec3(3, 0, 1));
    }
    ~Arena()
    {
        world.Unload();
        DestroyAllObjects();
        ResetTimeSystem();
    }

    Character* Place(const Vec3& position)
    {
        auto* character = ObjectManager::Get()->CreateObjectFromFile<Character>("Records/Bench/Fighter.dbr");
        if (character == nullptr || !world.AddEntity(character, WorldCoords(region, Coords::FromOrigin(position)), true))
            return nullptr;
        character->GetCharacterBio().Update(*character, 0);
        return character;
    }

    bool Ready() const { return attacker != nullptr && defender != nullptr; }

    // One attack through the combat manager.
    bool Attack(RandomUniform& draws)
    {
        ParametersCombat params(draws);
        params.style = ParametersCombatStyle_Direct;
        params.attackerId = attacker->GetObjectId();
        params.accumulator.AddDamage(
            new CombatAttributeDamage_BasePhysical(CombatAttributeType_Physical, kPhysical, kPierceRatio, true));
        params.accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Fire, kFire));
        params.accumulator.ProcessDamage(*attacker, 0, 0, 0, 0);
        params.accumulator.AddDefense(
            new CombatAttributeDefense_AbsorptionProtection(kAbsorption, kProtection, FullyProtected));
        return attacker->AttackTarget(*defender, params, false, 0);
    }

    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
    GameRecordWriter records;
    Character* attacker = nullptr;
    Character* defender = nullptr;
};

// ---- The same attack in plain code ----

enum PlainType : int
{
    PlainPhysical,
    PlainPierce,
    PlainBleeding,
    PlainFire,
    PlainCold,
    PlainLightning,
    PlainPoison,
    PlainLife,
    PlainSleep,
    PlainStun,
    PlainTrap,
    PlainFreeze,
    PlainPetrify,
    kPlainTypes
};

struct PlainPart
{
    PlainType type;
    float amount;
};

struct PlainDefender
{
    std::array<float, kPlainTypes> resistance{};
    float absorption = kAbsorption;
    float protection = kProtection;
    float life = kLife;
    std::array<float, kPlainTypes> received{};
    int region = -1;
};

PlainDefender MakePlainDefender(float life)
{
    PlainDefender defender;
    defender.resistance[PlainFire] = kFireResistance;
    defender.life = life;
    return defender;
}

void PlainAttack(PlainDefender& defender, std::minstd_rand0& draws)
{
    // The attack's seven numbers; the first seeds its own generator.
    std::uniform_int_distribution<std::uint32_t> number(0, 32765);
    std::array<std::uint32_t, 7> numbers{};
    for (std::uint32_t& value : numbers)
        value = number(draws);
    std::minstd_rand0 attack(numbers[0] == 0 ? 1 : numbers[0]);
    const float regionWeights[] = {kTorsoChance, kLegsChance};
    const int roll = std::uniform_int_distribution<int>(1, 100)(attack);
    float sum = 0.0f;
    for (int i = 0; i < 2; ++i) {
        sum += regionWeights[i];
        if (sum >= static_cast<float>(roll)) {
            defender.region = i;
            break;
        }
    }

    // The attacker's parts: physical split by the pierce ratio, then fire.
    const float pierce = kPierceRatio * 0.01f * kPhysical;
    std::array<PlainPart, 3> parts = {
        {{PlainPhysical, std::max(kPhysical - pierce, 0.0f)}, {PlainPierce, pierce}, {PlainFire, kFire}}};
    // Every resistance on every part.
    for (int type = 0; type < kPlainTypes; ++type)
        for (PlainPart& part : parts)
            if (part.type == type)
                part.amount = std::max((1.0f - defender.resistance[type] * 0.01f) * part.amount, 0.0f);
    // Armour on the physical part.
    float& physical = parts[0].amount;
    if (physical > 0.0f && defender.protection > 0.0f) {
        const float absorption = defender.absorption * 0.01f * defender.protection / defender.protection;
        physical = std::max(physical > defender.protection ? physical - defender.protection : physical * absorption,
                            0.0f);
    }
    for (const PlainPart& part : parts) {
        if (part.amount <= 0.0f)
            continue;
        defender.life -= part.amount;
        defender.received[part.type] += part.amount;
    }
}

// Both sides take the same life in the same few attacks.
bool SameResult(benchmark::State& state)
{
    Arena arena(kCheckLife);
    if (!arena.Ready()) {
        state.SkipWithError("the arena did not load");
        return false;
    }
    RandomUniform draws;
    draws.Seed(17);
    std::minstd_rand0 plainDraws(17);
    PlainDefender plain = MakePlainDefender(kCheckLife);
    for (int i = 0; i < kCheckAttacks; ++i) {
        arena.Attack(draws);
        PlainAttack(plain, plainDraws);
    }
    const float ours = kCheckLife - arena.defender->GetCurrentLife();
    const float baseline = kCheckLife - plain.life;
    if (ours <= 0.0f || std::fabs(ours - baseline) > 1.0e-3f) {
        state.SkipWithError(("the two sides differ: life lost " + std::to_string(ours) + " against " +
                             std::to_string(baseline))
                                .c_str());
        return false;
    }
    return true;
}

void TakeAttack_Ours(benchmark::State& state)
{
    if (!SameResult(state))
        return;
    Arena arena(kLife);
    if (!arena.Ready()) {
        state.SkipWithError("the arena did not load");
        return;
    }
    RandomUniform draws;
    draws.Seed(17);
    for (auto _ : state)
        benchmark::DoNotOptimize(arena.Attack(draws));
    benchmark::DoNotOptimize(arena.defender->GetCurrentLife());
    state.SetItemsProcessed(state.iterations());
}

void TakeAttack_Baseline(benchmark::State& state)
{
    if (!SameResult(state))
        return;
    std::minstd_rand0 draws(17);
    PlainDefender defender = MakePlainDefender(kLife);
    for (auto _ : state) {
        PlainAttack(defender, draws);
        benchmark::DoNotOptimize(defender);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(TakeAttack_Ours)->Name("TakeAttack/Ours");
BENCHMARK(TakeAttack_Baseline)->Name("TakeAttack/Baseline");
