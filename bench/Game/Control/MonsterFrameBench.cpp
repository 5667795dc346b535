// One frame of a crowd of monsters with their own monster controllers in the
// harness's fight world (the real path-finding module over an open floor),
// at 200, 400 and 800 monsters standing at the same density: the square they
// stand on grows with their number, and so does the number of heroes among
// them (one for every 20 monsters). The monsters near a hero pursue and
// strike it, the others idle and roam about their spawn points; every hero
// strikes a monster within its reach twice a second, through the combat
// manager, so blows land both ways (checked after the run: both sides lost
// life). The same warmed-up frame with the controllers no longer updated is
// the baseline: the ratio is the cost of the monster AI over the rest of the
// world's frame. Printed after the run: how the frame grows with the crowd
// (cost ~ n^k, from the 200 and 800 frames) and the frames a second of 800.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/World/Region.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatAttributeDamage.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Creatures/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "Support/Game/MonsterStateScene.h"
#include "Writers/AnmWriter.h"

namespace {

using namespace GAME;

constexpr int kMonstersPerHero = 20;
// Each monster stands on its own cell of this side (metres).
constexpr float kCellSide = 2.5f;
constexpr int kFrameMs = 33;
constexpr int kWarmUpFrames = 45;
constexpr int kHeroStrikeFrames = 15;
constexpr float kHeroReach = 2.5f;
constexpr float kHeroBlow = 1.0f;
// Nobody dies in the run: a death would thin the crowd as it is timed.
constexpr float kMonsterLife = 1.0e6f;
constexpr float kHeroLife = 1.0e7f;

// The fight world as the tests make it, opened outside a test.
class MonsterArena : public MonsterStateSceneTest
{
public:
    bool Open(int count, bool controllersUpdated)
    {
        SetUp();
        if (HasFatalFailure())
            return false;
        ClearFloor();
        if (!LayOpenPathFloor(*region))
            return false;
        const std::string combatPath = "Records/Bench/CrowdCombat.dbr";
        const std::string controllerPath = "Records/Controllers/Monster/BenchMonster.dbr";
        const std::string monsterPath = "Records/Creatures/BenchMonster.dbr";
        const std::string heroPath = "Records/Creatures/BenchHero.dbr";
        // Every blow lands, on the torso.
        records.Record(combatPath, {{"combatRegionTorsoChance", 100},
                                    Text("probabilityToHitEquation", "(offensiveAbilityDV*0)+100"),
                                    Text("normalPTHEquation", "(probabilityToHitDV*0)+1"),
                                    {"pthThreshold1", 5000.0f}});
        records.Record(controllerPath, {Text("Class", "ControllerMonster"),
                                        Text("RoamBehavior", "Roam"),
                                        {"MinTimeBeforeRoam", 300},
                                        {"MaxTimeBeforeRoam", 1500},
                                        {"RoamDistance", 6.0f},
                                        {"ViewDistance", 8.0f},
                                        // Angered by sight within the warm-up.
                                        {"SightAngerRate", 60.0f},
                                        {"InnerSightAngerRate", 60.0f},
                                        {"ForgiveRate", 5.0f},
                                        {"MaxPursuitDistance", 15.0f}});
        records.Record(monsterPath, {Text("Class", "Monster"),
                                     {"characterLife", kMonsterLife},
                                     {"unloadedBoundingBoxExtents", 0.5f},
                                     // Swings play at their own pace (no speed: they would never end).
                                     {"characterAttackSpeed", 1.0f},
                                     {"handHitDamageMin", 1.0f},
                                     {"handHitDamageMax", 1.0f},
                                     Text("combatManagerRecord", combatPath.c_str()),
                                     Text("controller", controllerPath.c_str())});
        records.Record(heroPath, {Text("Class", "Player"),
                                  {"characterLife", kHeroLife},
                                  {"unloadedBoundingBoxExtents", 0.5f},
                                  Text("combatManagerRecord", combatPath.c_str())});
        // The monsters' default attack is the game's plain weapon swing.
        records.Record("Records/Skills/Default/DefaultWeaponAttack.dbr",
                       {Text("Class", "Skill_AttackWeapon"), {"skillMaxLevel", 1}});
        // The monsters' swing calls its hit a third of the way in.
        animations.WriteFile("swing.anm", WriteAnm(AnmFile{{AnmTrack{"root", std::vector<AnmKey>(10)}},
                                                           30,
                                                           -1,
                                                           -1,
                                                           "CallbackPoint { name = \"Hit\" frame = 3 }"}));
        Mount();
        // A square of cells about the floor's middle, a hero on every
        // twentieth cell and a monster on each of the others' cells.
        const int heroCount = count / kMonstersPerHero;
        const int cells = count + heroCount;
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(cells))));
        const float corner = 20.0f - 0.5f * kCellSide * static_cast<float>(side);
        for (int cell = 0; cell < cells; ++cell) {
            const Vec3 at(corner + kCellSide * static_cast<float>(cell % side), 0.0f,
                          corner + kCellSide * static_cast<float>(cell / side));
            if (cell % (kMonstersPerHero + 1) == kMonstersPerHero / 2 &&
                static_cast<int>(heroes.size()) < heroCount) {
                Character* hero = Spawn(heroPath, at);
                if (hero == nullptr)
                    return false;
                hero->SetTeam(TeamManager::DefaultPlayerTeam());
                heroes.push_back(hero);
                continue;
            }
            if (static_cast<int>(monsters.size()) == count)
                continue;
            auto* monster = DynamicCast<Monster>(Spawn(monsterPath, at));
            if (monster == nullptr)
                return false;
            monster->SetTeam(TeamManager::DefaultMonsterTeam());
            monster->GetAnimationSet()->AddAnimation(AnimationSet_TypeAttack, "swing.anm", 1.0f, 100.0f, "");
            monsters.push_back(monster);
        }
        if (static_cast<int>(monsters.size()) != count || static_cast<int>(heroes.size()) != heroCount)
            return false;
        draws.Seed(29);
        heroLife = TotalLife(heroes);
        monsterLife = TotalLife(monsters);
        for (int i = 0; i < kWarmUpFrames; ++i)
            Frame();
        for (Monster* monster : monsters)
            if (ControllerOf(*monster) == nullptr)
                return false;
        if (!controllersUpdated)
            for (Monster* monster : monsters)
                monster->SetControllerId(0);
        return true;
    }

    void Frame()
    {
        if (++frame % kHeroStrikeFrames == 0)
            for (Character* hero : heroes)
                Strike(*hero);
        StepFrames(1, kFrameMs);
    }

    // Life lost by the heroes and by the monsters since they came (a short
    // timed run may fall between two strikes).
    double HeroLifeLost() const { return heroLife - TotalLife(heroes); }
    double MonsterLifeLost() const { return monsterLife - TotalLife(monsters); }

    void Close()
    {
        TearDown();
        monsters.clear();
        heroes.clear();
    }

    void TestBody() override {}

private:
    // The hero's blow at the first foe the game finds within its reach.
    void Strike(Character& hero)
    {
        found.clear();
        gGameEngine->GetTargetsInRadius(hero.GetTeam(), hero.GetCoords().GetOrigin(), kHeroReach, found,
                                        hero.GetObjectId(), false, false);
        for (const uint32_t id : found) {
            auto* foe = FindObject<Character>(id);
            if (foe == nullptr || !foe->IsAlive())
                continue;
            ParametersCombat params(draws);
            params.style = ParametersCombatStyle_Probability;
            params.attackerId = hero.GetObjectId();
            params.accumulator.AddDamage(
                new CombatAttributeDamage_BasePhysical(CombatAttributeType_Physical, kHeroBlow, 0.0f, true));
            params.accumulator.ProcessDamage(hero, 0, 0, 0, 0);
            hero.AttackTarget(*foe, params, false, 0);
            return;
        }
    }

    template <typename T>
    static double TotalLife(const std::vector<T*>& characters)
    {
        double total = 0.0;
        for (const T* character : characters)
            total += character->GetCurrentLife();
        return total;
    }

    std::vector<Monster*> monsters;
    std::vector<Character*> heroes;
    std::vector<uint32_t> found;
    RandomUniform draws;
    int frame = 0;
    double heroLife = 0.0;
    double monsterLife = 0.0;
};

// The fastest frame of the AI's rounds, by crowd.
std::map<int, double> gAiFrameSeconds;

void MonsterFrame(benchmark::State& state, bool controllersUpdated)
{
    const int count = static_cast<int>(state.range(0));
    MonsterArena arena;
    if (!arena.Open(count, controllersUpdated)) {
        state.SkipWithError("the fight world did not come up");
        arena.Close();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        arena.Frame();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    // A crowd that never fought would time as a calm one.
    const double heroLost = arena.HeroLifeLost();
    const double monsterLost = arena.MonsterLifeLost();
    arena.Close();
    if (controllersUpdated && (heroLost <= 0.0 || monsterLost <= 0.0)) {
        state.SkipWithError(("blows did not land both ways: the heroes lost " + std::to_string(heroLost) +
                             " life, the monsters " + std::to_string(monsterLost))
                                .c_str());
        return;
    }
    if (controllersUpdated && state.iterations() > 0) {
        const double perFrame = spent.count() / static_cast<double>(state.iterations());
        auto [at, added] = gAiFrameSeconds.emplace(count, perFrame);
        if (!added)
            at->second = std::min(at->second, perFrame);
    }
}

void MonsterFrame_Ours(benchmark::State& state)
{
    MonsterFrame(state, true);
}

void MonsterFrame_Baseline(benchmark::State& state)
{
    MonsterFrame(state, false);
}

// Printed when the program ends: the growth of the frame and 800's rate.
struct CrowdReport
{
    ~CrowdReport()
    {
        const auto small = gAiFrameSeconds.find(200);
        const auto large = gAiFrameSeconds.find(800);
        if (small == gAiFrameSeconds.end() || large == gAiFrameSeconds.end())
            return;
        for (const auto& [count, seconds] : gAiFrameSeconds)
            std::printf("MonsterFrame: %d monsters %.3f ms a frame\n", count, 1000.0 * seconds);
        std::printf("MonsterFrame: k = %.2f (cost ~ n^k from 200 to 800 monsters; needs <= 1.15)\n",
                    std::log(large->second / small->second) / std::log(4.0));
        std::printf("MonsterFrame: %.0f frames/s of 800 monsters with their AI (needs >= 60)\n",
                    1.0 / large->second);
    }
} gCrowdReport;

} // namespace

BENCHMARK(MonsterFrame_Ours)->Name("MonsterFrame/Ours")->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(MonsterFrame_Baseline)
    ->Name("MonsterFrame/Baseline")
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond);
