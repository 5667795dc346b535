#pragma once

#include <memory>
#include <string>

#include "Engine/Core/EventManager.h"
#include "Main/App/SaveEntry.h"
#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class GameInfo;
class PieOmatic;
class RegionLoader;
class SoundPak;

// The screen between the menus and play: it fades to black, puts the
// program in the chosen network role, finds (or makes) the character's saved
// game, starts it, loads the regions around the hero, waits for the server
// when joining one, fades back in and takes the menus off the screen.
class LoadingScreen : public MenuDialogWindow
{
public:
    enum State : int
    {
        kStart = 0,
        kFadeOut = 1,
        kSelectRole = 2,
        kStartGame = 3,
        kWaitForRegions = 4,
        kEnterPlay = 5,
        kConnect = 6,
        kClientStartGame = 7,
        kClientWaitForRegions = 8,
        kWaitForWorld = 9,
        kDone = 10,
        kCountdown = 11,
        kFadeIn = 12,
        kBackToPlayMenu = 13,
        kIllegal = 14,
    };

    LoadingScreen(MenuWindow* root, MenuManager* owner, GameInfo* info);
    ~LoadingScreen() override;

    void Update() override;
    void Render(GraphicsCanvas* canvas) override;
    void Abort();

    void SelectNetworkRole();
    bool StartGame();
    bool FindSavedGame(SaveEntry& out, bool create);

    int GetState() const { return state; }
    bool IsAborted() const { return aborted; }
    const SaveEntry& GetSavedGame() const { return savedGame; }
    RegionLoader* GetRegionLoader() const { return regionLoader; }
    // The black overlay's alpha now; negative when nothing is drawn.
    float GetOverlayAlpha() const;

    static constexpr int kFadeTime = 1500;
    static constexpr int kCountdownFrames = 5;
    static constexpr const char* kClickSoundRecord = "Records/Sounds/SoundPak/UI/StartButtonClickPak.dbr";

private:
    class AbortHandler : public EventHandlerInterface
    {
    public:
        explicit AbortHandler(LoadingScreen& owner) : owner(owner) {}
        void HandleEvent(const GameEvent*) override { owner.Abort(); }
        const char* GetHandlerTypeName() const override { return "LoadingScreen"; }

    private:
        LoadingScreen& owner;
    };

    void RunState();
    // Back on the menus after a failed start: the engine leaves its loading
    // mode and the manager is told why, so the player sees it.
    void ReportStartFailure(int menuState);

    SoundPak* clickSound = nullptr;
    SaveEntry savedGame;
    bool aborted = false;
    GameInfo* gameInfo;
    AbortHandler abortHandler{*this};
    int state = kStart;
    RegionLoader* regionLoader = nullptr;
    int fadeStart = 0;
    int fadeTime = kFadeTime;
    int countdown = 0;
    std::unique_ptr<PieOmatic> pie;
    int previousPieTime = 0;
    // The hero was made here: the stand-in for the skills window applies.
    bool createdHero = false;
    // This screen's start of the game failed (its reason is the game's,
    // unless no saved game was found or made: then that is the reason).
    bool startFailed = false;
    std::string saveFailure;
};

} // namespace GAME
