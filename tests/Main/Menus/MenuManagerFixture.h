#pragma once

#include <chrono>
#include <thread>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Platform/Registry.h"
#include "Main/Menus/MenuManager.h"
#include "Support/FakeClock.h"
#include "Support/ProgramFixture.h"

namespace GAME {

// The program on a copy of the demo, on the test's clock, showing its menus: the base game
// installed is the expected version, so the main menu has nothing to ask.
class MenuManagerFixture : public ProgramFixture
{
protected:
    void StartOnMenus(const std::vector<std::string>& arguments = {})
    {
        InstallDemo();
        Registry::WriteString(kBaseGameKey, kVersionValue, "1.30");
        StartGame(arguments, [this](TestGame& program) { program.clock = &clock; });
        menus = game->GetMenuManager();
        ASSERT_NE(menus, nullptr);
    }
    // One frame of the program, then the clock moves on.
    void Pass(int milliseconds = 50)
    {
        game->RunPass();
        clock.Advance(milliseconds);
    }
    // Frames until the condition holds. The backdrop and the world load on the loader's
    // threads, so the frames go on for a span of real time, not a count of them: on a loaded
    // machine those threads can lag behind any count.
    template <class Condition>
    bool PassUntil(Condition done, int milliseconds = 50)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            Pass(milliseconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void RenderMenus() { menus->RenderMenus(*gEngine->GetGraphicsEngine()->GetCanvas()); }
    bool MenusShown() const
    {
        const Display& display = gEngine->GetDisplay();
        for (int i = 0; i < display.GetNumWidgets(); ++i)
            if (display.GetWidget(i) == menus)
                return true;
        return false;
    }

    FakeClock clock;
    MenuManager* menus = nullptr;
};

} // namespace GAME
