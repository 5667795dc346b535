#pragma once

#include "Engine/Display/DisplayWidget.h"
#include "Main/Widgets/MenuWindow.h"

namespace GAME {

// The front-end menus. Until they exist, the manager stands in for the
// loading screen once: on its first update with no video playing it starts
// the first listed character (making the campaign character "Demo" when
// there is none) in a single-player game. Afterwards it keeps the state it
// is asked for and draws nothing.
class MenuManager : public DisplayWidget
{
public:
    MenuManager() = default;

    // Applied at the next update.
    void SetMenuState(int state) { pendingState = state; }
    int GetMenuState() const { return state; }
    // Straight to the main menu, now.
    void GoToMainMenu();
    // Told by the application each pass whether no video plays.
    void SetNoVideoPlaying(bool value) { noVideoPlaying = value; }
    bool IsNoVideoPlaying() const { return noVideoPlaying; }
    MenuWindow& GetMenuWindow() { return window; }
    // Whether the first update has tried to start a game, and whether that
    // game started.
    bool HasTriedStart() const { return startTried; }
    bool HasStartedGame() const { return startedGame; }
    // Whether the first update starts a game; on unless switched off before
    // it (a caller that drives the sessions itself).
    void SetAutoStart(bool value) { autoStart = value; }

    void Update() override;
    void Render(GraphicsCanvas& canvas) override;

    static constexpr int kMainMenuState = 1;
    static constexpr const char* kDemoCharacterName = "Demo";

private:
    // What the loading screen does for the chosen character.
    bool StartFirstCharacter();

    MenuWindow window{nullptr, this, Color()};
    int state = kMainMenuState;
    int pendingState = -1;
    bool noVideoPlaying = false;
    bool autoStart = true;
    bool startTried = false;
    bool startedGame = false;
};

} // namespace GAME
