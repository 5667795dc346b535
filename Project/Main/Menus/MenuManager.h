#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Timer.h"
#include "Engine/Display/DisplayWidget.h"
#include "Engine/Math/Color.h"
#include "Engine/Scene/Camera.h"
#include "Main/Menus/PlayMenuChoices.h"
#include "Main/Menus/PlayMenuHost.h"
#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class Entity;
class GameInfo;
class LoadingScreen;
class MenuMainMenu;
class MenuMusic;
class MenuPlayMenu;
class Player;
class Region;
class RegionLoader;

// Owner of everything shown outside a running game: one front-end screen at
// a time (chosen by a menu state), the lit 3-D scene behind it, the menu
// music and the choices the screens collect before a game starts. Screens
// never make each other: they ask for a state and the switch happens at the
// end of the next render pass, after the old screen has finished its own
// handling.
class MenuManager : public DisplayWidget, public PlayMenuHost
{
public:
    enum MenuState : int
    {
        kNoRequest = 0,
        kMainMenuState = 1,
        kCampaignPlayMenuState = 2,
        kOptionsState = 3,
        kLanListState = 4,
        kServerBrowserState = 5,
        kCustomPlayMenuState = 6,
        kCreditsState = 7,
        kLoadingState = 8,
        kPatchState = 9,
    };

    MenuManager();
    ~MenuManager() override;
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    void Update() override;
    void Render(GraphicsCanvas& canvas) override { RenderMenus(canvas); }
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    void RenderMenus(GraphicsCanvas& canvas);
    // The main menu now, not at the next render.
    void ReturnToMainMenu();
    void RenderBackdrop(GraphicsCanvas& canvas);

    // Stored only; the last request before the next render wins.
    void SetMenuState(int state) override { requestedState = state; }
    int GetMenuState() const { return currentState; }
    int GetPreviousState() const { return previousState; }
    int GetRequestedState() const { return requestedState; }
    void SetInputEnabled(bool value) { inputEnabled = value; }
    bool IsInputEnabled() const { return inputEnabled; }
    MenuWindow& GetMenuWindow() { return window; }
    Region* GetRegion() const { return backdropRegion; }
    Region* GetRegion() override { return backdropRegion; }
    // The play menu's choices outlive its screen; the loading screen reads them.
    PlayMenuChoices& GetPlayMenuChoices() override { return playMenuChoices; }
    GameInfo& GetPlayMenuGameInfo() override;
    Entity* GetBackdropScene() const { return backdropScene; }
    const Camera& GetCamera() const { return camera; }
    bool IsBackdropReady() const { return backdropReady; }
    bool IsBackdropVisible() const { return backdropVisible; }
    MenuMusic* GetMusic() const { return music.get(); }
    bool IsMusicAllowed() const { return musicAllowed; }
    const std::string& GetPendingMessage() const { return pendingMessage; }
    // Shown by the next screen of states 1 to 6.
    void SetPendingMessage(const std::string& tag) { pendingMessage = tag; }

    MenuMainMenu* GetMainMenu() const { return mainMenu; }
    MenuPlayMenu* GetPlayMenu() const { return playMenu; }
    LoadingScreen* GetLoadingScreen() const { return loadingScreen; }
    MenuWindow* GetCreditsMenu() const { return credits; }
    MenuWindow* GetPatchMenu() const { return patchMenu; }

    // (mod folder, map file) for each folder under the user's custom maps.
    void GetCustomMaps(std::vector<std::pair<std::string, std::string>>& maps) const override;
    // The installed custom maps, for screens made without a manager.
    static void ListCustomMaps(std::vector<std::pair<std::string, std::string>>& maps);
    static std::u16string GetCustomMapDisplayName(const std::pair<std::string, std::string>& map);

    // Game event 56: the reason becomes the message the next screen shows.
    void HandleConnectionFailure(const std::string& reason, bool goBack, const std::string& action);
    static const char* GetConnectionFailureTag(const std::string& reason);

    // Current day/night position (0 night, 1 day) and the five palette
    // colours at it: key light, sky ambient, ground ambient, two fills.
    float GetLightBlend() const;
    static void BlendPalette(float blend, Color out[5]);

    // A way into the world without the menus (the program's "/play"): on
    // the first update with no video playing, the first listed character
    // (or a new warrior "Demo" when there is none) is chosen for a
    // single-player game and the loading screen takes it in.
    void SetQuickPlay(bool value) { quickPlay = value; }
    bool HasQuickPlayStarted() const { return quickPlayStarted; }
    // Told by the loading screen when its game could not start, with why
    // (empty when it has nothing to say). "/play" reports it on its own
    // way out; on the menus' way in the next screen shows it in a box.
    void NoteStartFailed(const std::string& reason);
    // The text of that box until the next screen takes it.
    const std::u16string& GetPendingFailureText() const { return pendingFailureText; }
    bool HasQuickPlayFailed() const { return quickPlayFailed; }
    // Told by the loading screen when it hands over to play.
    void NoteGameEntered() { quickPlayArrived = quickPlayStarted; }
    bool HasQuickPlayArrived() const { return quickPlayArrived; }
    bool HasQuickPlayCreatedHero() const { return quickPlayCreatedHero; }
    // Until the skills window lets a player choose, a new hero casts its
    // first learnt foe spell with the right button; the bar is saved with it.
    static void PutFirstFoeSpellOnTheRightButton(Player& hero);

    // Written by the screens.
    bool quitRequested = false;
    GameInfo* gameInfo = nullptr;
    std::string chosenCharacterName;
    std::string chosenCharacterRecord;
    std::string chosenCharacterFolder;
    int32_t chosenCharacterLevel = 1;
    int32_t chosenCharacterClass = 0;
    bool chosenCharacterFemale = true;

    static constexpr const char* kDemoCharacterName = "Demo";
    static constexpr const char* kBackdropRecord = "Records/Menu/Main/MainScene01.dbr";
    static constexpr const char* kFrameSkinPattern = "Menu/BorderTitle*01.tex";
    static constexpr float kBlendPerMillisecond = 0.000125f;

private:
    // The root of every screen; its message box goes with the screens.
    class RootWindow : public MenuWindow
    {
    public:
        explicit RootWindow(MenuManager* owner) : MenuWindow(nullptr, owner, Color(0.0f, 0.0f, 0.0f, 0.0f)) {}
        void DeleteScreens()
        {
            DropActiveMessageBox();
            DeleteAllChildren();
        }
    };

    class FailureHandler : public EventHandlerInterface
    {
    public:
        explicit FailureHandler(MenuManager& owner) : owner(owner) {}
        void HandleEvent(const GameEvent* event) override;
        const char* GetHandlerTypeName() const override { return "MenuManager"; }

    private:
        MenuManager& owner;
    };

    void ApplyRequest();
    void ClearScreenPointers();
    void StartBlend(float target);
    void CreateBackdrop();
    void UpdateBackdrop(int elapsed);
    void StartQuickPlay();

    PlayMenuChoices playMenuChoices;
    RootWindow window{this};
    int requestedState = kNoRequest;
    int previousState = kLoadingState;
    int currentState = kMainMenuState;
    FailureHandler failureHandler{*this};

    MenuMainMenu* mainMenu = nullptr;
    MenuPlayMenu* playMenu = nullptr;
    MenuWindow* credits = nullptr;
    MenuWindow* browser = nullptr;
    LoadingScreen* loadingScreen = nullptr;
    MenuWindow* patchMenu = nullptr;
    MenuWindow* options = nullptr;

    Camera camera;
    Region* backdropRegion = nullptr;
    Entity* backdropScene = nullptr;
    RegionLoader* backdropLoader = nullptr;
    bool backdropReady = false;
    bool backdropVisible = true;
    std::string pendingMessage;
    std::u16string pendingFailureText;
    std::unique_ptr<MenuMusic> music;
    bool musicAllowed = true;
    GameTimer frameTimer;
    bool inputEnabled = true;
    float blendCurrent = 1.0f;
    float blendStart = 1.0f;
    float blendTarget = 1.0f;
    GameTimer blendTimer;
    bool quickPlay = false;
    bool quickPlayStarted = false;
    bool quickPlayFailed = false;
    bool quickPlayArrived = false;
    bool quickPlayCreatedHero = false;
};

// The state-2 and state-6 screen; its maker lives apart so that the play
// menu can be swapped in without touching the manager.
MenuPlayMenu* CreatePlayMenu(MenuWindow* root, MenuManager* manager, int mode);

} // namespace GAME
