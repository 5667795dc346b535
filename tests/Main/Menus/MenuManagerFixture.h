#pragma once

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
