// One frame of 200 monsters with their own monster controllers in the
// harness's fight world (the real path-finding module over an open floor):
// ten heroes stand among them, so the monsters near a hero pursue and
// attack it while the others idle and roam about their spawn points. The
// same warmed-up frame with the controllers no longer updated is the
// baseline: the ratio is the cost of the monster AI over the rest of the
// world's frame. The AI's own frame rate is printed after the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/World/Region.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Monster.h"
#include "Game/Rules/TeamManager.h"
#include "Support/Game/MonsterStateScene.h"

namespace {

using namespace GAME;

constexpr int kMonsterColumns = 20;
constexpr int kMonsterRows = 10;
constexpr int kHeroes = 10;
constexpr int kFrameMs = 33;
constexpr int kWarmUpFrames = 45;

// The fight world as the tests make it, opened outside a test.
class MonsterArena : public MonsterStateSceneTest
{
public:
    bool Open(bool controllersUpdated)
    {
        SetUp();
        if (HasFatalFailure())
            return false;
        ClearFloor();
        if (!LayOpenPathFloor(*region))
            return false;
        const std::string controllerPath = "Records/Controllers/Monster/BenchMonster.dbr";
        const std::string monsterPath = "Records/Creatures/BenchMonster.dbr";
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
                                     {"characterLife", 50.0f},
                                     {"unloadedBoundingBoxExtents", 0.5f},
                                     Text("controller", controllerPath.c_str())});
        Mount();
        for (int i = 0; i < kHeroes; ++i)
            if (SpawnHero(Vec3(-4.0f + 5.0f * static_cast<float>(i), 0.0f, 1.5f)) == nullptr)
                return false;
        for (int row = 0; row < kMonsterRows; ++row)
            for (int column = 0; column < kMonsterColumns; ++column) {
                const Vec3 at(-8.0f + 3.0f * static_cast<float>(column), 0.0f, -27.0f + 6.0f * static_cast<float>(row));
                auto* monster = DynamicCast<Monster>(Spawn(monsterPath, at));
                if (monster == nullptr)
                    return false;
                monster->SetTeam(TeamManager::DefaultMonsterTeam());
                monsters.push_back(monster);
            }
        StepFrames(kWarmUpFrames, kFrameMs);
        for (Monster* monster : monsters)
            if (ControllerOf(*monster) == nullptr)
                return false;
        if (!controllersUpdated)
            for (Monster* monster : monsters)
                monster->SetControllerId(0);
        return true;
    }

    void Frame() { StepFrames(1, kFrameMs); }

    void Close()
    {
        TearDown();
        monsters.clear();
    }

    void TestBody() override {}

private:
    std::vector<Monster*> monsters;
};

double gAiFrameSeconds = 0.0;

void MonsterFrame(benchmark::State& state, bool controllersUpdated)
{
    MonsterArena arena;
    if (!arena.Open(controllersUpdated)) {
        state.SkipWithError("the fight world did not come up");
        arena.Close();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        arena.Frame();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    if (controllersUpdated && state.iterations() > 0)
        gAiFrameSeconds = spent.count() / static_cast<double>(state.iterations());
    arena.Close();
}

void MonsterFrame_Ours(benchmark::State& state)
{
    MonsterFrame(state, true);
}

void MonsterFrame_Baseline(benchmark::State& state)
{
    MonsterFrame(state, false);
}

// Printed when the program ends: frames of 200 monsters a second.
struct FrameRateReport
{
    ~FrameRateReport()
    {
        if (gAiFrameSeconds > 0.0)
            std::printf("MonsterFrame: %.0f frames/s of 200 monsters with their AI (needs >= 60)\n",
                        1.0 / gAiFrameSeconds);
    }
} gFrameRateReport;

} // namespace

BENCHMARK(MonsterFrame_Ours)->Name("MonsterFrame/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(MonsterFrame_Baseline)->Name("MonsterFrame/Baseline")->Unit(benchmark::kMillisecond);
