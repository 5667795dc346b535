// One fixed attack (base physical with a pierce share, fire) against a
// defender with fire resistance and armour, resolved by the combat manager,
// against the same arithmetic done on a flat array with numbers drawn
// beforehand. The records are read and the formulas parsed once, before the
// timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatAttributeDamage.h"
#include "Game/Combat/CombatAttributeDefense.h"
#include "Game/Combat/ParametersCombat.h"
#include "Support/EntityTestPeer.h"
#include "Support/GameRecordWriter.h"
#include "Support/WorldBuilder.h"

namespace {

using namespace GAME;

constexpr float kLife = 1.0e9f;
constexpr float kPhysical = 100.0f;
constexpr float kPierceRatio = 20.0f;
constexpr float kFire = 50.0f;
constexpr float kFireResistance = 20.0f;
constexpr float kProtection = 30.0f;
constexpr float kAbsorption = 50.0f;

// Two characters in a loaded region of a world of their own.
class Arena
{
public:
    Arena()
    {
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        region = build.Loaded("arena", IntVec3(0, 0, 0));
        records.Record("Records/Bench/Combat.dbr",
                       {{"combatRegionTorsoChance", 60},
                        {"combatRegionLegsChance", 40},
                        {"physicalDamageDefenseEquationDGP", std::string("physicalDamageDV-sumProtectionDV")},
                        {"physcialDamageDefenseEquationDLEP", std::string("physicalDamageDV*sumAbsorptionDV")}});
        records.Record("Records/Bench/Fighter.dbr", {{"Class", std::string("Character")},
                                                    {"characterLife", kLife},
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

    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
    GameRecordWriter records;
    Character* attacker = nullptr;
    Character* defender = nullptr;
};

void TakeAttack_Ours(benchmark::State& state)
{
    Arena arena;
    if (arena.attacker == nullptr || arena.defender == nullptr) {
        state.SkipWithError("the arena did not load");
        return;
    }
    RandomUniform draws;
    draws.Seed(17);
    for (auto _ : state) {
        ParametersCombat params(draws);
        params.style = ParametersCombatStyle_Direct;
        params.attackerId = arena.attacker->GetObjectId();
        params.accumulator.AddDamage(
            new CombatAttributeDamage_BasePhysical(CombatAttributeType_Physical, kPhysical, kPierceRatio, true));
        params.accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Fire, kFire));
        params.accumulator.ProcessDamage(*arena.attacker, 0, 0, 0, 0);
        params.accumulator.AddDefense(new CombatAttributeDefense_AbsorptionProtection(kAbsorption, kProtection, FullyProtected));
        benchmark::DoNotOptimize(arena.attacker->AttackTarget(*arena.defender, params, false, 0));
    }
    benchmark::DoNotOptimize(arena.defender->GetCurrentLife());
    state.SetItemsProcessed(state.iterations());
}

// The same steps on plain numbers: the seven draws and the region roll come
// from a table filled before the timing.
void TakeAttack_Baseline(benchmark::State& state)
{
    constexpr std::size_t kTable = 4096;
    std::vector<std::array<float, 8>> numbers(kTable);
    RandomUniform draws;
    draws.Seed(17);
    for (auto& row : numbers)
        for (float& value : row)
            value = draws.FGenerate(0.0f, 1.0f);
    const std::array<float, 2> regionWeights = {60.0f, 40.0f};
    float life = kLife;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& row = numbers[next++ % kTable];
        // Region by running sum.
        const float roll = 1.0f + row[0] * 99.0f;
        float sum = 0.0f;
        int region = 0;
        for (std::size_t i = 0; i < regionWeights.size(); ++i) {
            sum += regionWeights[i];
            if (sum >= roll) {
                region = static_cast<int>(i);
                break;
            }
        }
        benchmark::DoNotOptimize(region);
        // Split, armour, resistance, life.
        const float pierce = kPierceRatio * 0.01f * kPhysical;
        float physical = kPhysical - pierce;
        const float absorption = kAbsorption * 0.01f * kProtection / kProtection;
        physical = physical > kProtection ? physical - kProtection : physical * absorption;
        const float fire = std::max((1.0f - kFireResistance * 0.01f) * kFire, 0.0f);
        life -= std::max(physical, 0.0f) + pierce + fire;
        benchmark::DoNotOptimize(life);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(TakeAttack_Ours)->Name("TakeAttack/Ours");
BENCHMARK(TakeAttack_Baseline)->Name("TakeAttack/Baseline");
