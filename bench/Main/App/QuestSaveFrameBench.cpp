// A headless frame in the demo world with the quest saves that play asks for
// (one at every quest event) against the same frame with quest saving off.
// Before timing, the world must be entered and a frame with saving on must
// leave the quest files as they were (nothing changed, nothing written).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/Display.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Platform/Registry.h"
#include "Engine/World/World.h"
#include "Game/Items/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/App/MainEngine.h"
#include "Main/App/ProgramEntry.h"
#include "Main/Menus/MenuManager.h"
#include "Main/App/DemoUser.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempFolder.h"

namespace {

using namespace GAME;
namespace fs = std::filesystem;

const std::string kQuestFrameDemo = DEMO_DATA_DIR;

class QuestFrameGame : public Game
{
public:
    using Game::RunPass;

protected:
    bool IsWindowActive() const override { return true; }
    void Sleep(int) override {}
};

// The program on the demo data set for a new user, in the world.
struct QuestFrameScene
{
    // Made once the demo data set is known to be there; never ended, as the scene is not.
    std::unique_ptr<DemoUser> user;
    QuestFrameGame* game = nullptr;
    std::string questFolder;
    std::string failure;

    bool Open()
    {
        if (!fs::is_directory(kQuestFrameDemo)) {
            failure = kQuestFrameDemo + " is missing: it is built by the target demo-data";
            return false;
        }
        user = std::make_unique<DemoUser>(kQuestFrameDemo);

        static char program[] = "Main";
        static char play[] = "/play";
        static char* arguments[] = {program, play, nullptr};
        gEngine = new MainEngine();
        game = new QuestFrameGame();
        gGame = game;
        GiveEngineUserPaths(*gEngine);
        if (!game->Initialize(2, arguments)) {
            failure = "the program did not start on the demo data set";
            return false;
        }
        // The loading screen fades out and in on the wall clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!InWorld() && game->GetExitCode() == 0 && std::chrono::steady_clock::now() < deadline)
            game->RunPass();
        if (!InWorld()) {
            failure = "the program did not enter the demo world";
            return false;
        }
        // The world settles; the first saves write every quest.
        for (int pass = 0; pass < 30; ++pass)
            game->RunPass();
        QuestRepository::Get()->WaitDone();
        questFolder = Game::GetQuestFolder(gGameEngine->GetGameDifficulty(), gEngine->GetWorld()->GetFileName(),
                                           game->GetPlayer());
        if (!fs::exists(fs::path(questFolder) / "Quest.zev")) {
            failure = "the demo world's quest state was never saved";
            return false;
        }
        return true;
    }

    // The hero in the world and the loading screen gone with the menus.
    bool InWorld() const
    {
        Player* hero = game->GetPlayer();
        if (hero == nullptr || !hero->IsInWorld())
            return false;
        const Display& display = gEngine->GetDisplay();
        for (int i = 0; i < display.GetNumWidgets(); ++i)
            if (display.GetWidget(i) == game->GetMenuManager())
                return false;
        return true;
    }

    // The newest change time among the quest folder's files.
    fs::file_time_type NewestWrite() const
    {
        fs::file_time_type newest{};
        for (const auto& entry : fs::directory_iterator(questFolder))
            newest = std::max(newest, entry.last_write_time());
        return newest;
    }

    void Frame(bool saving)
    {
        gGameEngine->SetAutoSave(saving);
        game->RunPass();
    }

    // Ends the program as its start benchmarks do, so that the next benchmark of this program
    // starts one of its own.
    void Close()
    {
        if (game != nullptr) {
            QuestRepository::Get()->WaitDone();
            gGameEngine->SetAutoSave(true);
        }
        EndBenchProgram(game);
        game = nullptr;
        user.reset();
    }
};

void QuestFrame(benchmark::State& state, bool saving)
{
    // A program of its own each time: the start benchmarks of this program start and end theirs
    // between the rounds, and the engine's objects are the process's own.
    QuestFrameScene scene;
    if (!scene.Open()) {
        state.SkipWithError(scene.failure.c_str());
        scene.Close();
        return;
    }
    if (saving) {
        const fs::file_time_type before = scene.NewestWrite();
        for (int frame = 0; frame < 20; ++frame)
            scene.Frame(true);
        QuestRepository::Get()->WaitDone();
        if (scene.NewestWrite() != before) {
            state.SkipWithError("frames that changed no quest wrote quest files");
            scene.Close();
            return;
        }
    }
    for (auto _ : state)
        scene.Frame(saving);
    scene.Close();
}

void QuestSaveFrame_Ours(benchmark::State& state) { QuestFrame(state, true); }
void QuestSaveFrame_Baseline(benchmark::State& state) { QuestFrame(state, false); }

} // namespace

BENCHMARK(QuestSaveFrame_Ours)->Name("QuestSaveFrame/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuestSaveFrame_Baseline)->Name("QuestSaveFrame/Baseline")->Unit(benchmark::kMicrosecond);
