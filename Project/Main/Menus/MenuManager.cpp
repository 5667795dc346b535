/*
 * Drives the front end frame by frame: Update advances the music, the streamed scene and the
 * screens, RenderMenus draws them, and a stored state number then decides whether one screen is
 * torn down and another built. That number is how the key handlers' screens, network failures and
 * the quick start all change what is shown; ApplyRequest consumes it, and the constructor and
 * ReturnToMainMenu call it directly when waiting for a render would be too late. Messages for the
 * player are held in the same way until a screen that can show them exists. The scene's lighting
 * is computed from a timer at each draw, so a state change only has to set a new target.
 */
#include "Main/Menus/MenuManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Core/Utility.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Net/Connections/NetworkFailureEvent.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/GraphicsNormalRenderer.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/Streaming/RegionLoader.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillActivatedSpell.h"
#include "Main/App/Game.h"
#include "Main/App/SaveEntry.h"
#include "Main/Menus/LoadingScreen.h"
#include "Main/Menus/MenuCreditsMenu.h"
#include "Main/Menus/MenuJoinPanel.h"
#include "Main/Menus/MenuMainMenu.h"
#include "Main/Menus/MenuMusic.h"
#include "Main/Menus/PatchMenu.h"
#include "Main/Menus/MenuOptionsMenu.h"
#include "Main/Widgets/MenuBorderSkin.h"
#include "Main/Widgets/MenuMessageBox.h"

namespace GAME {

namespace {

constexpr float kMenuManagerDegreesToRadians = 3.14159265358979f / 180.0f;

// Night (blend 0) and day (blend 1): key light, sky ambient, ground ambient,
// fill 1, fill 2.
const Color kMenuManagerNightPalette[5] = {
    Color(0.15f, 0.2f, 0.4f, 1.0f), Color(0.086f, 0.09f, 0.098f, 1.0f), Color(0.1f, 0.072f, 0.054f, 1.0f),
    Color(0.7f, 0.7f, 0.8f, 1.0f), Color(1.0f, 0.5f, 0.2f, 1.0f)};
// Both fills are black here, so they fade out completely towards day, while the two ambients rise
// to five times their night values, for example sky red from 0.086 to 0.43.
const Color kMenuManagerDayPalette[5] = {
    Color(0.4f, 0.65f, 0.5f, 1.0f), Color(0.43f, 0.45f, 0.49f, 1.0f), Color(0.5f, 0.36f, 0.27f, 1.0f),
    Color(0.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 0.0f, 0.0f, 1.0f)};

} // namespace

// The cast is unchecked, which holds because the handler is registered for the network failure
// event alone. Handling it stores a message and a request; no screen is deleted while the event is
// being delivered.
void MenuManager::FailureHandler::HandleEvent(const GameEvent* event)
{
    const auto* failure = static_cast<const GameEvent_NetworkFailure*>(event);
    if (failure != nullptr)
        owner.HandleConnectionFailure(failure->reason, failure->aborted, failure->action);
}

// The game info is fetched before the first screen is built, and the main menu exists as soon as
// the constructor returns. The 1024 by 768 size serves a run without a graphics engine.
MenuManager::MenuManager()
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    const float width = graphics != nullptr ? static_cast<float>(graphics->GetWidth()) : 1024.0f;
    const float height = graphics != nullptr ? static_cast<float>(graphics->GetHeight()) : 768.0f;
    window.SetRect(0.0f, 0.0f, width, height);
    EventManager::Get()->Register(kNetworkFailureEventId, &failureHandler);
    if (gEngine != nullptr)
        gameInfo = &gEngine->GetGameInfo();
    window.SetBorderStyle(kFrameSkinPattern);

    requestedState = kMainMenuState;
    // The current state already starts as the main menu, so afterwards the previous state is the
    // main menu too. The light blend runs from 1 to 1, so the first screen opens in steady
    // daylight.
    ApplyRequest();

    CreateBackdrop();
    camera.SetCoords(Coords::LookAt(Vec3(3.054f, 0.474f, 12.088f), Vec3(1.641f, 1.259f, -0.052f), Vec3(0.0f, 1.0f, 0.0f)));
    // The angle works out at about 21.63 degrees, or 0.378 radians.
    camera.SetFOV(28.842f * kMenuManagerDegreesToRadians * 0.7500018f);
    camera.SetNearPlane(1.0f);
    camera.SetFarPlane(50.0f);
    blendTimer.Reset();
}

// The order matters: the loader goes before the region it was given, and the scene leaves the
// region before either is destroyed. The failure handler is a member, so it must be unregistered
// before it dies, and the screens are deleted while the members they reach through their manager
// pointer still exist.
MenuManager::~MenuManager()
{
    delete backdropLoader;
    backdropLoader = nullptr;
    if (backdropScene != nullptr) {
        if (backdropRegion != nullptr)
            backdropRegion->RemoveEntity(backdropScene);
        ObjectManager::Get()->DestroyObjectEx(backdropScene, __FILE__, __LINE__);
        backdropScene = nullptr;
    }
    delete backdropRegion;
    backdropRegion = nullptr;
    if (music != nullptr) {
        music->Stop(100);
        music.reset();
    }
    EventManager::Get()->UnRegister(kNetworkFailureEventId, &failureHandler);
    window.DeleteScreens();
}

// The scene may end up null: a record that is missing, is not an Entity, or is refused by the
// region leaves no object behind. The region and loader are made regardless, so the menus still
// work without a scene.
void MenuManager::CreateBackdrop()
{
    backdropRegion = new Region(ABBox(Vec3(50.0f, 50.0f, 50.0f), Vec3(50.0f, 50.0f, 50.0f)));
    Object* object = ObjectManager::Get()->CreateObjectFromFile(kBackdropRecord);
    backdropScene = dynamic_cast<Entity*>(object);
    if (backdropScene == nullptr && object != nullptr)
        ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
    if (backdropScene != nullptr && !backdropRegion->AddEntity(backdropScene, WorldCoords(backdropRegion), true)) {
        ObjectManager::Get()->DestroyObjectEx(backdropScene, __FILE__, __LINE__);
        backdropScene = nullptr;
    }
    ResourceLoader* loader = gEngine != nullptr ? gEngine->GetResourceLoader() : nullptr;
    backdropLoader = new RegionLoader(loader, std::vector<Region*>{backdropRegion}, true);
    backdropReady = false;
}

// The region is updated and preloaded only once the loader reports that it is done. Until then
// backdropReady stays false and RenderMenus draws no screens.
void MenuManager::UpdateBackdrop(int elapsed)
{
    if (backdropLoader == nullptr)
        return;
    backdropLoader->Update(elapsed);
    if (!backdropLoader->GetIsDone())
        return;
    backdropRegion->Update(elapsed);
    backdropRegion->PreLoad(elapsed, false);
    // A missing scene counts as ready; otherwise the menus would stay blank for good.
    backdropReady = backdropScene == nullptr || backdropScene->GetIsReadyToRender();
}

void MenuManager::Update()
{
    frameTimer.Update();
    const int elapsed = frameTimer.GetElapsedTime();
    SoundManager* sound = gEngine != nullptr ? gEngine->GetSoundManager() : nullptr;
    // The camera stands still: the listener is told again only when the game moved it.
    if (musicAllowed && sound != nullptr) {
        const Coords& eye = camera.GetCoords();
        const WorldVec3 ears(backdropRegion, eye.origin);
        if (!(sound->GetEarsPosition() == ears)) {
            sound->SetEarsPosition(ears);
            sound->SetEarsOrientation(eye.yAxis, eye.zAxis);
        }
    }
    UpdateBackdrop(elapsed);
    // Creating the music here, not in the constructor, also brings it back after a loading screen:
    // that state drops the object and forbids a new one, and leaving it lifts the ban for the next
    // Update.
    if (music == nullptr && musicAllowed) {
        music = std::make_unique<MenuMusic>();
        music->Start();
    }
    if (music != nullptr)
        music->Update();
    // This can pass once, because StartQuickPlay sets its started flag before anything else.
    if (quickPlay && !quickPlayStarted && inputEnabled)
        StartQuickPlay();
    window.Update();
}

void MenuManager::RenderMenus(GraphicsCanvas& canvas)
{
    if (backdropReady) {
        if (backdropVisible) {
            RenderBackdrop(canvas);
            if (MenuBorderSkin* skin = window.GetBorderSkin())
                skin->Render(&canvas, window.GetPosition(), -1);
        }
        for (MenuControl* child : window.GetChildren())
            if (child->IsVisible())
                child->Render(&canvas);
    } else {
        canvas.Clear(RenderClearColor | RenderClearDepth, 1.0f);
    }
    // The drawing loop is over, so deleting the old screen cannot invalidate the list it walked.
    // This also runs while the backdrop is still loading, so requests are not held up by it.
    ApplyRequest();
    window.UpdateMessageBoxes();
    if (quitRequested && gGame != nullptr)
        gGame->Quit();
}

// Replaces any request still waiting. The current screen is deleted before this returns, so code
// belonging to that screen must use SetMenuState instead.
void MenuManager::ReturnToMainMenu()
{
    requestedState = kMainMenuState;
    ApplyRequest();
}

// These pointers own nothing; the root window deletes the screens. They must be reset right after
// DeleteScreens, or the getters would hand out dead objects.
void MenuManager::ClearScreenPointers()
{
    mainMenu = nullptr;
    playMenu = nullptr;
    credits = nullptr;
    browser = nullptr;
    loadingScreen = nullptr;
    patchMenu = nullptr;
    options = nullptr;
}

// The blend starts from where the light is now, so reversing a fade halfway does not jump. Leaving
// the credits 2000 ms into their fade finds the blend at 0.75 and climbs from there to 1. The
// current value must be read before the start, target and timer are overwritten, since it is
// computed from them.
void MenuManager::StartBlend(float target)
{
    blendCurrent = GetLightBlend();
    blendStart = blendCurrent;
    blendTarget = target;
    blendTimer.Reset();
}

// Does nothing without a request. Otherwise the old screen goes first, the tests that need the old
// state pair follow, then the states shift and the new screen is built.
void MenuManager::ApplyRequest()
{
    if (requestedState == kNoRequest)
        return;
    window.DeleteScreens();
    ClearScreenPointers();
    backdropVisible = true;
    // Tested before the states shift, so it means that credits opened from the main menu are now
    // being left.
    if (previousState == kMainMenuState && currentState == kCreditsState && music != nullptr)
        music->StopCredits();
    if (currentState == kLoadingState)
        musicAllowed = true;
    const int leaving = currentState;
    previousState = currentState;
    currentState = requestedState;
    // Cleared before the new screen is made, so a request placed during its construction survives
    // until the next pass.
    requestedState = kNoRequest;
    if (currentState != kCreditsState)
        StartBlend(1.0f);

    switch (currentState) {
    case kMainMenuState:
        mainMenu = new MenuMainMenu(&window, this);
        break;
    case kCampaignPlayMenuState:
    case kCustomPlayMenuState:
        playMenu = CreatePlayMenu(&window, this, currentState == kCampaignPlayMenuState ? 1 : 0);
        break;
    case kOptionsState:
        options = new MenuOptionsMenu(&window, this);
        break;
    case kLanListState:
    case kServerBrowserState:
        browser = CreateJoinScreen(&window, this, currentState);
        break;
    case kCreditsState:
        if (music != nullptr)
            music->StartCredits();
        // The one state that fades to night; the others were sent towards day above. A full fade
        // takes 8000 ms.
        StartBlend(0.0f);
        credits = new MenuCreditsMenu(&window, this);
        break;
    // Forbidding music keeps Update from starting it again behind the loading screen, and hiding
    // the backdrop makes RenderMenus skip the scene while still drawing the screen.
    case kLoadingState:
        if (music != nullptr) {
            music->FadeOutAll();
            music.reset();
        }
        musicAllowed = false;
        backdropVisible = false;
        loadingScreen = new LoadingScreen(&window, this, gameInfo);
        if (gameInfo != nullptr)
            gameInfo->SetGameStartTime(static_cast<unsigned>(GetMachineTime()));
        break;
    case kPatchState:
        patchMenu = new PatchMenu(&window, this, leaving);
        break;
    // An unlisted number still becomes the current state but builds no screen, so created is null
    // below.
    default:
        break;
    }
    // The new screen is the root's only child.
    MenuWindow* created = window.GetChildren().empty() ? nullptr : window.GetChildren().back()->GetWindow();
    // Credits, loading and patch screens leave the text waiting for a later screen in the range.
    // Clearing it after the handover keeps it from appearing twice.
    if (created != nullptr && currentState >= kMainMenuState && currentState <= kCustomPlayMenuState &&
        !pendingMessage.empty()) {
        created->QueueMessage(pendingMessage);
        pendingMessage.clear();
    }
    if (created != nullptr && currentState >= kMainMenuState && currentState <= kCustomPlayMenuState &&
        !pendingFailureText.empty()) {
        auto* box = new MenuMessageBox(created, this, pendingFailureText, false);
        box->SetText(pendingFailureText);
        created->SetModalDialog(box);
        pendingFailureText.clear();
    }
}

// In a quick start only the flag is kept and the reason is dropped. Otherwise the text waits for
// ApplyRequest, and an empty reason produces no box.
void MenuManager::NoteStartFailed(const std::string& reason)
{
    quickPlayFailed = quickPlayStarted;
    if (!quickPlayStarted)
        pendingFailureText = Utf8ToUtf16(reason);
}

// Walks from the last child to the first, so what is drawn on top is asked first, and stops at the
// first child that takes the event. The list is copied because a handler may change the root's
// children during the walk.
bool MenuManager::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    if (!inputEnabled)
        return false;
    const std::vector<MenuControl*> children = window.GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->IsVisible() && (*it)->HandleKeyEvent(event))
            return true;
    return false;
}

// Follows the same order and copying as the key events; with input disabled the event is reported
// as not handled.
bool MenuManager::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    if (!inputEnabled)
        return false;
    const std::vector<MenuControl*> children = window.GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->IsVisible() && (*it)->HandleMouseEvent(event))
            return true;
    return false;
}

// The match is exact and case-sensitive: "Password" gives tagMenuError20, while "password" falls
// through to the general tagMenuError08. The result is never null.
const char* MenuManager::GetConnectionFailureTag(const std::string& reason)
{
    static const std::pair<const char*, const char*> kReasons[] = {
        {"Banned", "tagMenuError16"},
        {"ModOrMapMismatch", "xtagMenuError10"},
        {"Password", "tagMenuError20"},
        {"Version", "tagMenuError32"},
        {"InternetUnavailable", "tagMenuError11"},
        {"InternetTempUnavailable", "tagMenuError12"},
        {"InternetUnknownError", "tagMenuError13"},
        {"NetworkProblem", "tagMenuError14"},
    };
    for (const auto& [text, tag] : kReasons)
        if (reason == text)
            return tag;
    return "tagMenuError08";
}

// Going back takes precedence over the action. A failure on a loading screen reached from the
// campaign play menu, with goBack set, requests state 2, whose new screen then shows the message.
void MenuManager::HandleConnectionFailure(const std::string& reason, bool goBack, const std::string& action)
{
    pendingMessage = GetConnectionFailureTag(reason);
    if (goBack) {
        requestedState = previousState;
    } else if (action == "Play") {
        if (gGame != nullptr)
            gGame->SetAsNetworkStub();
        requestedState = kCampaignPlayMenuState;
    } else {
        // Requesting the current state rebuilds its screen, which is needed because ApplyRequest
        // hands messages to newly made screens only.
        requestedState = currentState;
    }
}

void MenuManager::RenderBackdrop(GraphicsCanvas& canvas)
{
    blendCurrent = GetLightBlend();
    Color palette[5];
    BlendPalette(blendCurrent, palette);
    GraphicsEngine* graphics = canvas.GetGraphicsEngine();
    const Viewport viewport(0, 0, canvas.GetWidth(), canvas.GetHeight());

    GraphicsNormalRenderer renderer;
    renderer.SetBackgroundColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    renderer.SetShadowSoftness(1.3f);
    renderer.SetViewer(backdropRegion, camera, viewport, camera.GetFrustum(viewport));
    renderer.EnableShadows(graphics != nullptr && graphics->AreShadowsEnabled());

    // Every light faces the same way; only the fills have a place.
    const Vec3 forward = Vec3(3.675f, 7.223f, 4.852f).Unit();
    struct BackdropLight
    {
        GraphicsLight::Type type;
        Vec3 origin;
        // An index into the blended palette. The lights use 0, 3 and 4; entries 1 and 2 are the
        // ambients set after the loop.
        int colour;
        bool shadows;
    };
    const BackdropLight lights[] = {{GraphicsLight::Global, Vec3(0.0f, 0.0f, 0.0f), 0, true},
                                    {GraphicsLight::Local, Vec3(-0.5f, 2.0f, 3.0f), 3, false},
                                    {GraphicsLight::Local, Vec3(3.0f, 1.0f, 2.0f), 4, false}};
    for (const BackdropLight& entry : lights) {
        GraphicsLight light;
        light.SetType(entry.type);
        light.SetColor(palette[entry.colour]);
        light.SetCastsShadows(entry.shadows);
        light.SetObjectToWorldCoords(
            WorldCoords(backdropRegion, Coords::FromDirection(entry.origin, forward, Vec3(0.0f, 1.0f, 0.0f))));
        renderer.AddLight(light);
    }
    renderer.SetSkyAmbientColor(palette[1]);
    renderer.SetGroundAmbientColor(palette[2]);
    renderer.BuildScene(true);
    renderer.Render(canvas, false, false);
    renderer.EnableBloom(graphics != nullptr && graphics->IsBloomEnabled());
    renderer.SetBloomParams(Vec3(0.6f, 1.05f, 0.35f));
    renderer.PostProcess(canvas);
}

// Linear in time and clamped, so it rests on the target once the fade is over. After 4000 ms the
// step is 0.5, so a fade from 1 to 0 stands at 0.5.
float MenuManager::GetLightBlend() const
{
    const float t = std::min(static_cast<float>(blendTimer.GetTotalElapsedTime()) * kBlendPerMillisecond, 1.0f);
    return blendStart + (blendTarget - blendStart) * std::max(t, 0.0f);
}

void MenuManager::BlendPalette(float blend, Color out[5])
{
    for (int i = 0; i < 5; ++i) {
        const Color& night = kMenuManagerNightPalette[i];
        const Color& day = kMenuManagerDayPalette[i];
        out[i] = Color(night.red + blend * (day.red - night.red), night.green + blend * (day.green - night.green),
                       night.blue + blend * (day.blue - night.blue), 1.0f);
    }
}

void MenuManager::GetCustomMaps(std::vector<std::pair<std::string, std::string>>& maps) const
{
    ListCustomMaps(maps);
}

// Appends to the list without clearing it. A folder gives one entry for each .map file at any
// depth under its Resources, or a single entry with the default map name when there is none. If
// the root folder cannot be opened, nothing is added.
void MenuManager::ListCustomMaps(std::vector<std::pair<std::string, std::string>>& maps)
{
    namespace fs = std::filesystem;
    const std::string root = Game::GetMyGamesFolder() + "CustomMaps/";
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_directory(error))
            continue;
        const std::string folder = it->path().filename().string();
        const fs::path resources = it->path() / "Resources";
        bool found = false;
        for (fs::recursive_directory_iterator file(resources, error), last; !error && file != last;
             file.increment(error)) {
            if (!file->is_regular_file(error) || file->path().extension() != ".map")
                continue;
            // The path is kept relative to Resources with forward slashes, such as
            // "Levels/town.map", which GetCustomMapDisplayName relies on to find the file name.
            maps.emplace_back(folder, fs::relative(file->path(), resources, error).generic_string());
            found = true;
        }
        // A missing Resources folder sets the error code and ends just the inner search; it is
        // reset because the outer loop tests the same variable.
        error.clear();
        if (!found)
            maps.emplace_back(folder, GetDefaultMapName());
    }
}

// Drops the folders but keeps the extension: ("MyMod", "Levels/town.map") becomes "MyMod ~
// town.map".
std::u16string MenuManager::GetCustomMapDisplayName(const std::pair<std::string, std::string>& map)
{
    const std::string& file = map.second;
    const std::size_t slash = file.find_last_of('/');
    const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    return Utf8ToUtf16(map.first + " ~ " + base);
}

// Fills the game info and the play choices as the play menu would leave them, then requests the
// loading screen, which the next render pass builds.
void MenuManager::StartQuickPlay()
{
    quickPlayStarted = true;
    if (gGame == nullptr || gameInfo == nullptr)
        return;
    std::vector<SaveEntry> entries;
    gGame->ListCharacters(entries);
    if (entries.empty()) {
        // A first run: the campaign's warrior, made here so that a failure names its cause.
        if (!gGame->CreateCharacterFromMenu(Utf8ToUtf16(kDemoCharacterName), 0, true, 0, GameDifficultyNormal)) {
            quickPlayFailed = true;
            return;
        }
        quickPlayCreatedHero = true;
        // Listed again because the settings below are read from a save entry, and creating the
        // hero only reports success.
        gGame->ListCharacters(entries);
        if (entries.empty()) {
            quickPlayFailed = true;
            return;
        }
    }
    const SaveEntry& entry = entries.front();
    gameInfo->SetPlayerInfo(entry.characterName, std::string(), {}, 1, std::string(), entry.usesMaleRecord, 0,
                            std::string());
    gameInfo->SetLevelName(entry.mapPath);
    gameInfo->SetModName(entry.modName);
    gameInfo->SetDifficulty(static_cast<unsigned>(entry.difficulty));
    gameInfo->SetGender(entry.usesMaleRecord);
    playMenuChoices.networkRole = 0;
    playMenuChoices.campaign = true;
    requestedState = kLoadingState;
}

// Returns a reference, so when no game info was stored the engine must exist by the time this is
// called.
GameInfo& MenuManager::GetPlayMenuGameInfo()
{
    return gameInfo != nullptr ? *gameInfo : gEngine->GetGameInfo();
}

// Takes the first skill, in the manager's order, that is an activated spell, has at least one
// level and targets foes. When none qualifies the button keeps what it had.
void MenuManager::PutFirstFoeSpellOnTheRightButton(Player& hero)
{
    for (uint32_t id : hero.GetSkillManager().GetSkillIds()) {
        // The spell kinds share their class record with every activated skill: the language's
        // own cast tells them from the weapon attacks.
        const auto* spell = dynamic_cast<const SkillActivatedSpell*>(ObjectManager::Get()->GetObject(id));
        if (spell == nullptr || spell->GetCurrentLevel() == 0 || spell->GetTargetType() != SkillTargetTypeFoe)
            continue;
        HotSlotOptionSkill option(id);
        option.SetPlayer(&hero);
        hero.GetPlayerHotSlotCtrl().SetSecondarySlot(&option);
        return;
    }
}

} // namespace GAME
