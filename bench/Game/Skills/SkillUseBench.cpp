// One melee skill use on one target, from the character's StartSkill through
// the swing's hit event, the target result it sends (run here: no network),
// the combat parameters the skill gathers and the target's resolution, to
// the end event; against CombatManager::TakeAttack of the same attack alone
// (the same physical damage, built straight into the parameters). The
// character has no body, so the use plays no animation: what is measured is
// the skill layer around the combat manager. Records are read once, before
// the timing; both sides are checked for the same life lost first.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Attributes/Combat/CombatAttributeDamage.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/SkillManager.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/ScriptedSkillKind.h"
#include "Support/GameRecordWriter.h"
#include "Support/WorldBuilder.h"

namespace GAME {

// The scripted melee kind, started without an animation: the bench's
// characters have no body to play one on.
class BenchSwingSkill : public ScriptedSkillKind
{
    GAME_DECLARE_CLASS(BenchSwingSkill)

public:
    bool StartAction(Character& /*character*/, uint32_t /*targetId*/, const WorldVec3& /*targetPosition*/,
                     uint32_t /*seed*/, const TargetLeadingData& leadingData) override
    {
        if (!IsSkillEnabled())
            return false;
        leading = leadingData;
        return true;
    }
};
GAME_REGISTER_CLASS(BenchSwingSkill, SkillActivated)

} // namespace GAME

namespace {

using namespace GAME;

constexpr float kLife = 1.0e9f;
constexpr float kCheckLife = 10000.0f;
constexpr int kCheckUses = 3;
constexpr float kPhysical = 100.0f;

// An attacker with the skill and its target in a loaded region of a world
// of their own, with the game's rules.
class Arena
{
public:
    explicit Arena(float life)
    {
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        region = build.Loaded("arena", IntVec3(0, 0, 0));
        World::SetCurrent(&world);
        // Every swing lands, on the torso, at full damage.
        records.Record("Records/Bench/Combat.dbr", {{"combatRegionTorsoChance", 100},
                                                   {"probabilityToHitEquation", std::string("(defensiveAbilityDV*0)+100")},
                                                   {"normalPTHEquation", std::string("(probabilityToHitDV*0)+1")},
                                                   {"pthThreshold1", 1000.0f}});
        records.Record("Records/Bench/Fighter.dbr",
                       {{"Class", std::string("Character")},
                        {"characterLife", life},
                        {"combatManagerRecord", std::string("Records/Bench/Combat.dbr")}});
        records.Record("Records/Bench/Swing.dbr", {{"Class", std::string("BenchSwingSkill")},
                                                  {"skillMaxLevel", 1},
                                                  {"scriptedExecute", std::string("Melee")},
                                                  {"offensivePhysicalMin", std::vector<float>{kPhysical}},
                                                  {"offensivePhysicalMax", std::vector<float>{kPhysical}}});
        records.Mount();
        rules = std::make_unique<GameEngine>();
        gGameEngine = rules.get();
        attacker = Place(Vec3(1, 0, 1));
        defender = Place(Vec3(2, 0, 1));
        if (!Ready())
            return;
        attacker->SetTeam(TeamManager::DefaultPlayerTeam());
        defender->SetTeam(TeamManager::DefaultMonsterTeam());
        Skill* swing = ObjectManager::Get()->CreateObjectFromFile<Skill>("Records/Bench/Swing.dbr");
        if (swing == nullptr) {
            attacker = nullptr;
            return;
        }
        SkillManager& skills = attacker->GetSkillManager();
        skills.AddSkillId(swing->GetObjectId());
        skills.SetAsControllingManager();
        swing->ReceiveStateUpdate(SkillState(1, true), true);
        reference = skills.GetSkillReferenceNumber(swing->GetObjectId());
        target = defender->GetCoords().GetOrigin();
    }
    ~Arena()
    {
        if (gGameEngine == rules.get())
            gGameEngine = nullptr;
        world.Unload();
        DestroyAllObjects();
        World::SetCurrent(nullptr);
        rules.reset();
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

    // One use of the skill: start, hit, end. Both sides stay out of line, so
    // that a profiler can collect exactly one use or one attack
    // (valgrind --tool=callgrind --toggle-collect='*Arena::Use*').
    [[gnu::noinline]] bool Use(uint16_t seed)
    {
        static const Name kHit = Name::Create("Hit");
        static const Name kEnd = Name::Create("End");
        const unsigned id = defender->GetObjectId();
        if (!attacker->StartSkill(reference, id, target, seed))
            return false;
        attacker->HandleSkillAnimationCallback(kHit, reference, id, target);
        return attacker->HandleSkillAnimationCallback(kEnd, reference, id, target);
    }

    // The same attack straight through the combat manager.
    [[gnu::noinline]] bool Attack(RandomUniform& draws)
    {
        ParametersCombat params(draws);
        params.style = ParametersCombatStyle_Probability;
        params.attackerId = attacker->GetObjectId();
        params.accumulator.AddDamage(
            new CombatAttributeDamage_BasePhysical(CombatAttributeType_Physical, kPhysical, 0.0f, true));
        params.accumulator.ProcessDamage(*attacker, 0, 0, 0, 0);
        return attacker->AttackTarget(*defender, params, false, 0);
    }

    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
    GameRecordWriter records;
    std::unique_ptr<GameEngine> rules;
    Character* attacker = nullptr;
    Character* defender = nullptr;
    uint32_t reference = 0;
    WorldVec3 target;
};

// Both sides take the same life in the same few uses.
bool SameResult(benchmark::State& state)
{
    float lost[2] = {};
    for (int side = 0; side < 2; ++side) {
        Arena arena(kCheckLife);
        if (!arena.Ready()) {
            state.SkipWithError("the arena did not load");
            return false;
        }
        RandomUniform draws;
        draws.Seed(17);
        for (int i = 0; i < kCheckUses; ++i) {
            if (side == 0)
                arena.Use(static_cast<uint16_t>(i + 1));
            else
                arena.Attack(draws);
        }
        lost[side] = kCheckLife - arena.defender->GetCurrentLife();
    }
    if (lost[0] <= 0.0f || std::fabs(lost[0] - lost[1]) > 1.0e-3f) {
        state.SkipWithError(("the two sides differ: life lost " + std::to_string(lost[0]) + " against " +
                             std::to_string(lost[1]))
                                .c_str());
        return false;
    }
    return true;
}

// The timed hits took the target's life: at least half of what they dealt,
// the rest being what the float life's rounding may lose this high.
bool HitsLanded(benchmark::State& state, float lost)
{
    const double dealt = static_cast<double>(state.iterations()) * kPhysical;
    if (static_cast<double>(lost) >= 0.5 * dealt)
        return true;
    state.SkipWithError(("the timed hits took " + std::to_string(lost) + " life of the " + std::to_string(dealt) +
                         " they dealt")
                            .c_str());
    return false;
}

void SkillUse_Ours(benchmark::State& state)
{
    if (!SameResult(state))
        return;
    Arena arena(kLife);
    if (!arena.Ready()) {
        state.SkipWithError("the arena did not load");
        return;
    }
    // A use that did not start would time as a cheap refusal: every one must start and end,
    // and their hits must have landed.
    uint16_t seed = 1;
    int64_t failed = 0;
    const float lifeBefore = arena.defender->GetCurrentLife();
    for (auto _ : state)
        failed += arena.Use(seed++) ? 0 : 1;
    benchmark::DoNotOptimize(arena.defender->GetCurrentLife());
    if (failed != 0) {
        state.SkipWithError((std::to_string(failed) + " of " + std::to_string(state.iterations()) +
                             " uses did not start or end")
                                .c_str());
        return;
    }
    if (!HitsLanded(state, lifeBefore - arena.defender->GetCurrentLife()))
        return;
    state.SetItemsProcessed(state.iterations());
}

void SkillUse_Baseline(benchmark::State& state)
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
    int64_t failed = 0;
    const float lifeBefore = arena.defender->GetCurrentLife();
    for (auto _ : state)
        failed += arena.Attack(draws) ? 0 : 1;
    benchmark::DoNotOptimize(arena.defender->GetCurrentLife());
    if (failed != 0) {
        state.SkipWithError((std::to_string(failed) + " attacks did not land").c_str());
        return;
    }
    if (!HitsLanded(state, lifeBefore - arena.defender->GetCurrentLife()))
        return;
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(SkillUse_Ours)->Name("SkillUse/Ours");
BENCHMARK(SkillUse_Baseline)->Name("SkillUse/Baseline");
