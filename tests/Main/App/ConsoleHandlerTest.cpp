// What the console's commands do to the running program, driven through the
// console as a typed line would be.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Scene/GraphicsEngine.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/UICursorSet.h"
#include "Main/App/UIConsole.h"
#include "Main/Hud/InGameUI.h"
#include "ProgramFixture.h"

namespace GAME {
namespace {

class ConsoleHandlerTest : public ProgramFixture
{
protected:
    void Run(const std::string& line) { game->GetConsole()->ExecuteCommand(line); }

    std::vector<std::string> Output() const
    {
        std::vector<std::string> texts;
        for (const auto& line : game->GetConsole()->GetOutputLines())
            texts.push_back(line.second);
        return texts;
    }
};

TEST_F(ConsoleHandlerTest, SwitchesReachTheProgramAndTheEngineServices)
{
    StartGame();
    struct Case
    {
        const char* command;
        std::function<bool()> state;
    };
    const Case cases[] = {
        {"game.PlayStats", [&] { return game->GetPlayStatsDisplay(); }},
        {"game.ShowDynamicObstacles", [] { return gGameEngine->GetShowDynamicObstacles(); }},
        {"game.ShowCursor", [&] { return game->GetCursorSet()->IsShown(); }},
        {"character.LogData", [] { return gEngine->IsCharacterDataLogEnabled(); }},
        {"graphics.Stats", [] { return gEngine->GetGraphicsEngine()->AreStatsEnabled(); }},
        {"sound.Stats", [] { return gEngine->GetSoundManager()->AreStatsEnabled(); }},
        {"physics.Debugging", [] { return gEngine->GetPhysicsEngine()->IsDebugging(); }},
        {"quest.Debugging", [] { return QuestRepository::Get()->IsDebuggingEnabled(); }},
    };
    for (const Case& c : cases) {
        Run(std::string(c.command) + " true");
        EXPECT_TRUE(c.state()) << c.command;
        Run(std::string(c.command) + " false");
        EXPECT_FALSE(c.state()) << c.command;
    }
    EXPECT_TRUE(Output().empty());
    Run("Exit");
    EXPECT_TRUE(game->IsQuitRequested());
}

TEST_F(ConsoleHandlerTest, TheHudIsShownOrHiddenOnlyInGame)
{
    StartGame();
    Run("game.ShowHud false");
    auto* ui = new InGameUI(game->GetCursorSet());
    game->SetInGameUI(ui);
    Run("game.ShowHud false");
    EXPECT_FALSE(ui->IsHudShown());
    Run("game.ShowHud true");
    EXPECT_TRUE(ui->IsHudShown());
}

TEST_F(ConsoleHandlerTest, TeleportTakesThreeWholeNumbers)
{
    StartGame();
    Run("game.Teleport 1 2");
    EXPECT_TRUE(gGameEngine->GetTeleportRequests().empty());
    EXPECT_EQ(Output(), std::vector<std::string>{"^rError: Incorrect arguments to command 'game.Teleport'"});
    Run("game.Teleport 1 2 north");
    Run("game.teleport -5 7 300");
    const auto& requests = gGameEngine->GetTeleportRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(std::vector<int>({requests[0].x, requests[0].y, requests[0].z}), std::vector<int>({1, 2, 0}));
    EXPECT_EQ(std::vector<int>({requests[1].x, requests[1].y, requests[1].z}), std::vector<int>({-5, 7, 300}));
}

TEST_F(ConsoleHandlerTest, SpeedScalesGameTime)
{
    FakeClock clock;
    StartGame();
    UpdateTime();
    Run("game.Speed 2.5");
    const int start = GetGameTime();
    clock.Advance(1000);
    UpdateTime();
    EXPECT_EQ(GetGameTime() - start, 2500);
    Run("game.Speed fast");
    clock.Advance(1000);
    UpdateTime();
    EXPECT_EQ(GetGameTime() - start, 2500) << "text that is not a number stops game time";
    Run("game.Speed 1");
}

} // namespace
} // namespace GAME
