#pragma once

#include "Engine/Display/DisplayWidget.h"

namespace GAME {

// The front-end menus. Until they exist the program idles here: the manager
// keeps the state it is asked for and draws nothing.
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

    void Update() override;
    void Render(GraphicsCanvas& canvas) override;

    static constexpr int kMainMenuState = 0;

private:
    int state = kMainMenuState;
    int pendingState = -1;
    bool noVideoPlaying = false;
};

} // namespace GAME
