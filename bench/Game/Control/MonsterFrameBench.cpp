// A game second (30 frames) of a crowd of monsters with their own monster
// controllers in the harness's fight world (the real path-finding module over
// an open floor that reaches well beyond the crowd), at 200, 400 and 800
// monsters standing at the same density: squares of 200 set apart, so the
// ground they stand on grows with their number, and so does the number of
// heroes among them (one for every 20 monsters). The monsters near a hero pursue and strike it, the others
// idle and roam about their spawn points; every hero strikes a monster within
// its reach twice a second, through the combat manager, so blows land both
// ways (checked after the run: both sides lost life). The same warmed-up
// frames with the controllers no longer updated are the baseline: the ratio
// is the cost of the monster AI over the rest of the world's frame. Times are
// the thread's processor time. Printed after the run: how the frame grows
// with the crowd (cost ~ n^k, from the 200 and 800 frames) and the frames a
// second of 800.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "Engine/Levels/Level.h"
#include "Engine/Math/IntSpaceBox.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/PathFinding/PathMesh.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/Region.h"
#include "Game/Attributes/Combat/CombatAttributeDamage.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Creatures/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "Support/Game/MonsterStateScene.h"
#include "Support/PathFloor.h"
#include "Writers/AnmWriter.h"

namespace {

using namespace GAME;

constexpr int kMonstersPerHero = 20;
// Each monster stands on its own cell of this side (metres).
constexpr float kCellSide = 2.5f;
// A crowd is made of squares of this many monsters, all alike, set this far
// apart (farther than a monster sees and roams, and as far as it pursues
// from its home, so no square reaches another): every monster has the same neighbours whatever
// the crowd's number, and what the frame does beyond the crowd's own work
// shows in its growth, not the squares' edges, whose share of a larger
// single square would shrink.
constexpr int kSquareMonsters = 200;
constexpr float kSquareGap = 25.0f;
// The floor reaches this far beyond the squares on every side.
constexpr int kFloorMargin = 20;
constexpr float kMotion = 6.0f;
constexpr int kFrameMs = 33;
// Long enough for the crowd to close on the heroes before the timing.
constexpr int kWarmUpFrames = 90;
// Frames are timed a game second at a time: each such run holds the same
// share of the crowd's 200 ms ticks and of the heroes' strikes.
constexpr int kChunkFrames = 30;
// As many seconds for every crowd, so that the fastest of them is picked
// from as many for a small crowd as for a large one.
constexpr int kChunks = 8;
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
        // Squares of cells side by side, a hero on every twentieth cell of
        // each and a monster on each of the others' cells.
        if (count % kSquareMonsters != 0)
            return false;
        const int squares = count / kSquareMonsters;
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(squares))));
        const int rows = (squares + columns - 1) / columns;
        const int squareHeroes = kSquareMonsters / kMonstersPerHero;
        const int cells = kSquareMonsters + squareHeroes;
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(cells))));
        const float width = kCellSide * static_cast<float>(side);
        const float pitch = width + kSquareGap;
        // The squares about the region's middle: the region updates what
        // stands within its box.
        const float across = pitch * static_cast<float>(columns) - kSquareGap;
        const float down = pitch * static_cast<float>(rows) - kSquareGap;
        ClearFloor();
        if (!LayCrowdFloor(std::max(across, down)))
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
        for (int square = 0; square < squares; ++square) {
            const float left = static_cast<float>(square % columns) * pitch - 0.5f * across;
            const float top = static_cast<float>(square / columns) * pitch - 0.5f * down;
            for (int cell = 0; cell < cells; ++cell) {
                const Vec3 at(left + kCellSide * static_cast<float>(cell % side), 0.0f,
                              top + kCellSide * static_cast<float>(cell / side));
                if (cell % (kMonstersPerHero + 1) == kMonstersPerHero / 2) {
                    Character* hero = Place(heroPath, at);
                    if (hero == nullptr)
                        return false;
                    hero->SetTeam(TeamManager::DefaultPlayerTeam());
                    heroes.push_back(hero);
                    continue;
                }
                auto* monster = DynamicCast<Monster>(Place(monsterPath, at));
                if (monster == nullptr)
                    return false;
                monster->SetTeam(TeamManager::DefaultMonsterTeam());
                monster->GetAnimationSet()->AddAnimation(AnimationSet_TypeAttack, "swing.anm", 1.0f, 100.0f, "");
                monsters.push_back(monster);
            }
        }
        if (static_cast<int>(monsters.size()) != count || static_cast<int>(heroes.size()) != squares * squareHeroes)
            return false;
        // Everyone's first frame, once all stand (a frame after each one
        // placed would make the crowd's setting up grow with its square).
        CharacterWorldTest::Frame(1);
        for (Character* hero : heroes)
            hero->SetMotion(Vec3(0.0f, 0.0f, kMotion));
        for (Monster* monster : monsters)
            monster->SetMotion(Vec3(0.0f, 0.0f, kMotion));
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
    // The character at the position, able to run, walk and stand ready.
    Character* Place(const std::string& record, const Vec3& at)
    {
        Character* character = PlaceCharacter(record, at);
        if (character != nullptr)
            for (AnimationSet_Type type : {AnimationSet_TypeRun, AnimationSet_TypeWalk, AnimationSet_TypeAttackIdle})
                character->GetAnimationSet()->AddAnimation(type, "anim.anm", 1.0f, 100.0f, "");
        return character;
    }

    // An open floor about the origin under squares of the width given, with
    // the margin on each side.
    bool LayCrowdFloor(float width)
    {
        const int half = static_cast<int>(std::ceil(0.5f * width)) + kFloorMargin;
        PathMesh& floor = region->GetLevelPtr()->GetPathMesh();
        if (!floor.CreateFromFaces(PathFloor(2 * half, [](int, int) { return false; }), {},
                                   IntSpaceBox(IntVec3(0, 0, 0), IntVec3(half, 5, half)), {region}))
            return false;
        PathFinder::Get()->AddMesh(&floor);
        return true;
    }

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

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1.0e-9 * static_cast<double>(now.tv_nsec);
}

// The fastest frame of the AI's rounds (a game second's mean), by crowd.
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
    // Each game second of frames is timed by the processor time of this
    // thread, the time it ran: on a busy machine the time the thread waited
    // for a core would otherwise count as the crowd's. The growth is read
    // from the fastest second of all the rounds, the one least slowed by
    // whatever else the machine ran.
    double fastest = 0.0;
    for (auto _ : state) {
        const double before = ThreadSeconds();
        for (int i = 0; i < kChunkFrames; ++i)
            arena.Frame();
        const double spent = ThreadSeconds() - before;
        state.SetIterationTime(spent);
        const double perFrame = spent / kChunkFrames;
        if (fastest == 0.0 || perFrame < fastest)
            fastest = perFrame;
    }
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
    if (controllersUpdated && fastest > 0.0) {
        auto [at, added] = gAiFrameSeconds.emplace(count, fastest);
        if (!added)
            at->second = std::min(at->second, fastest);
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

BENCHMARK(MonsterFrame_Ours)
    ->Name("MonsterFrame/Ours")
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Iterations(kChunks)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MonsterFrame_Baseline)
    ->Name("MonsterFrame/Baseline")
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Iterations(kChunks)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
