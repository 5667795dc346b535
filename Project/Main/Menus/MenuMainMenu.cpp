/*
 * Runs the main menu window: its buttons, the version label, the start-up checks, the one-time
 * character import and the online patch check. Update is the engine of it all. Each call advances
 * a running patch check, then takes one step of the start-up checks, and once those are done one
 * step of the import. Work is cut into such small steps so that the menu keeps drawing while boxes
 * are open. The boxes are children of the window, and the code that waits for one also deletes it.
 */
#include "Main/Menus/MenuMainMenu.h"

#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Main/App/CharacterImporter.h"
#include "Main/App/Game.h"
#include "Main/App/MainUtilities.h"
#include "Main/Menus/ImportProgressBox.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Main/Widgets/MenuProgressBox.h"
#include "Main/Widgets/MenuQuestionBox.h"
#include "Main/Widgets/MenuRichText.h"

namespace GAME {

namespace {

constexpr const char* kMainMenuButtonTexture = "Menu/ButtonMain*01.tex";
constexpr const char* kMainMenuFont = "Fonts/Albertus MT Light.fnt";
constexpr const char* kMainMenuRollover = "Records/Sounds/SoundPak/UI/StoneRollOverPak.dbr";
constexpr const char* kMainMenuClick = "Records/Sounds/SoundPak/UI/StoneClickPak.dbr";

// Version texts are numbers in the "C" locale whatever the user's locale; a
// text that is no number reads as 0.
double MainMenuVersionNumber(const std::string& text)
{
    // With a locale that uses a decimal comma, plain atof would stop at the point and read "1.5"
    // as 1. It is used only if the "C" locale cannot be created.
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    if (c == static_cast<locale_t>(0))
        return std::atof(text.c_str());
    const double value = strtod_l(text.c_str(), nullptr, c);
    freelocale(c);
    return value;
}

} // namespace

void OnlinePatchCheck::Start()
{
    waited = 0;
    if (gGame != nullptr)
        gGame->SetAsNetworkStub();
    // The manager is looked up after the role change, so no pointer is held across that call.
    // Without one nothing is started, and Step then reports failure.
    ConnectionManager* connection = gEngine != nullptr ? gEngine->GetNetworkConnectionManager() : nullptr;
    if (connection == nullptr)
        return;
    connection->InitializeForInternet();
    connection->GlobalEnableNetwork();
}

// Meant to be called once a frame until the result is no longer kPending. While internet play is
// starting, each call pumps the connection and adds to the waiting time; once it is up, the patch
// question is asked in that same call.
OnlinePatchCheck::Result OnlinePatchCheck::Step(int elapsedMilliseconds)
{
    ConnectionManager* connection = gEngine != nullptr ? gEngine->GetNetworkConnectionManager() : nullptr;
    if (connection == nullptr || connection->IsInternetInitializeFailed())
        return kFailed;
    if (!connection->IsInternetInitialized()) {
        connection->Update(0);
        // A negative frame time counts as 0, so the waiting time never runs backwards.
        waited += std::max(elapsedMilliseconds, 0);
        // The state is asked again because the Update call above may have changed it.
        if (connection->IsInternetInitializeFailed() || waited > kTimeLimit)
            return kFailed;
        if (!connection->IsInternetInitialized())
            return kPending;
    }
    bool found = false;
    // The return value tells whether the check itself worked; the answer comes back through the
    // pointer.
    if (!connection->CheckForPatch(&found))
        return kFailed;
    return found ? kPatchFound : kNoPatch;
}

MenuMainMenu::MenuMainMenu(MenuWindow* root, MenuManager* owner)
    : MenuWindow(root, owner, Color(0.0f, 0.0f, 0.0f, 0.5f))
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    const float screenWidth = graphics != nullptr ? static_cast<float>(graphics->GetWidth()) : 1024.0f;
    const float screenHeight = graphics != nullptr ? static_cast<float>(graphics->GetHeight()) : 768.0f;
    // The window keeps 25 from the right edge: on a 1024 wide screen its left is 1024 - 25 - 380 =
    // 619. The height stays 0 until the buttons have been laid out.
    SetRect(screenWidth - 25.0f - 380.0f, 84.0f, 380.0f, 0.0f);
    SetBorderStyle("Menu/BorderMain*01.tex");
    if (SoundManager* sound = gEngine != nullptr ? gEngine->GetSoundManager() : nullptr)
        sound->FastUnPause(false);

    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    float x = 0.0f;
    float y = 28.0f;
    float step = 0.0f;
    for (int i = 0; i < kButtonCount; ++i) {
        const bool last = i == kButtonCount - 1;
        buttons[i] = new MenuButton(this, kButtonTags[i], kMainMenuButtonTexture, kMainMenuFont, i == 0 ? 28.0f : 24.0f,
                                    white, x, y, last ? "" : kMainMenuClick, kMainMenuRollover, false, false, 0);
        // The first button's size is known only once it exists, so it is made at x 0 and then
        // centred; the later ones reuse its x and step. If it is 300 wide and 40 high, x is (380 -
        // 300) / 2 = 40, the step is 42 and the second button sits at 28 + 42 = 70.
        if (i == 0) {
            const Rect& first = buttons[0]->GetPosition();
            x = (rect.width - first.width) * 0.5f;
            buttons[0]->SetPosition(x, y);
            step = first.height + 2.0f;
        }
        y += step;
    }
    // By now y is one step below the last button, which gives the window its height with a margin
    // of 30.
    SetRect(rect.x, rect.y, rect.width, y + 30.0f);

    // The label sits at a screen point: placed relative to this window.
    versionLabel = new MenuRichText(this, nullptr, nullptr, kMainMenuFont, 14.0f, Color(0.8f, 0.8f, 0.8f, 1.0f),
                                    screenWidth - 10.0f - rect.x, screenHeight - 42.0f - rect.y, false, -1, 0);
    versionLabel->SetText(u"v" + Engine::GetVersion());
    versionLabel->SetTextAlignment(GraphicsCanvas::XAlignment(1), GraphicsCanvas::YAlignment(2));
    AddChild(versionLabel);
    for (MenuButton* button : buttons) {
        button->AddListener(this);
        AddChild(button);
    }
    const Options* options = gEngine != nullptr ? gEngine->GetOptions() : nullptr;
    // Without options the import is skipped, since there would be nowhere to record that it has
    // run.
    importPending = options != nullptr && !options->GetBool(Options::importedCharacters);
    if (root != nullptr)
        root->AddChild(this);
}

MenuMainMenu::~MenuMainMenu()
{
    // Children (boxes included) go with the window.
    importer.reset();
}

bool MenuMainMenu::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    // A copy is walked, because a handler may add or delete children. The order is last to first,
    // so a box added later gets the key before the buttons beneath it.
    const std::vector<MenuControl*> children = GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->IsVisible() && (*it)->HandleKeyEvent(event))
            return true;
    return false;
}

void MenuMainMenu::OnButtonEvent(MenuButton* button)
{
    MenuManager* owner = GetManager();
    // Buttons are dead while a patch check runs; a second click would otherwise replace the check
    // and lose track of its box.
    if (owner == nullptr || patchCheck != nullptr)
        return;
    int index = -1;
    for (int i = 0; i < kButtonCount; ++i)
        if (buttons[i] == button)
            index = i;
    switch (index) {
    case 0:
        owner->SetMenuState(MenuManager::kCampaignPlayMenuState);
        break;
    case 1:
        owner->SetMenuState(MenuManager::kCustomPlayMenuState);
        break;
    case 2:
        owner->SetMenuState(MenuManager::kOptionsState);
        break;
    case 3:
        owner->SetMenuState(MenuManager::kCreditsState);
        break;
    case 4:
        CheckForOnlinePatch();
        break;
    case 5:
        owner->quitRequested = true;
        break;
    default:
        break;
    }
}

void MenuMainMenu::CheckForOnlinePatch()
{
    patchCheck = std::make_unique<OnlinePatchCheck>();
    patchCheck->Start();
    patchBox = new MenuProgressBox(this, GetManager(), "tagMenu06", nullptr, false);
    AddChild(patchBox);
    BringChildToFront(patchBox);
    // The first step is taken at once and may already finish the check, so the box has to exist
    // before this call, which then deletes it.
    StepPatchCheck();
}

void MenuMainMenu::StepPatchCheck()
{
    const int elapsed = gEngine != nullptr ? gEngine->GetUpdateTime() : 0;
    const OnlinePatchCheck::Result result = patchCheck->Step(elapsed);
    if (result == OnlinePatchCheck::kPending)
        return;
    // Clearing the check stops further steps from Update and makes the buttons work again,
    // whatever the result was.
    patchCheck.reset();
    DeleteChild(patchBox);
    patchBox = nullptr;
    if (result == OnlinePatchCheck::kFailed)
        QueueMessage("tagMenuError13");
    else if (result == OnlinePatchCheck::kPatchFound && GetManager() != nullptr)
        GetManager()->SetMenuState(MenuManager::kPatchState);
    else
        QueueMessage("tagMenuUpdate01");
}

void MenuMainMenu::Update()
{
    MenuWindow::Update();
    if (patchCheck != nullptr)
        StepPatchCheck();
    // The import waits for the checks, so its box does not open on top of one of theirs.
    if (!checksDone) {
        RunCheckStep();
        return;
    }
    RunImport();
}

// One state is handled per call. State 0 compares versions and goes to 1 (ask, then quit) or 2;
// state 2 looks for a voice-over program and goes to 3 (tell, then quit) or 4; state 4 falls to
// the default case and ends the checks.
void MenuMainMenu::RunCheckStep()
{
    MenuManager* owner = GetManager();
    switch (checkState) {
    case 0: {
        std::string expected;
        std::string installed;
        Engine::GetExpectedKVVersion(expected);
        Engine::GetKVVersion(installed);
        // Only an older installation raises the question: expected 1.2 against installed 1.1 does,
        // equal or newer versions go on to state 2.
        if (MainMenuVersionNumber(expected) > MainMenuVersionNumber(installed)) {
            versionBox = new MenuQuestionBox(this, owner, "xtagMenuError02", &versionBoxAccepted, &versionBoxDone, false);
            AddChild(versionBox);
            checkState = 1;
        } else {
            checkState = 2;
        }
        break;
    }
    case 1:
        if (!versionBoxDone)
            break;
        DeleteChild(versionBox);
        versionBox = nullptr;
        // The game quits whatever the answer is; accepting only adds the updater as the program
        // set in the engine.
        if (versionBoxAccepted && gEngine != nullptr) {
            std::string path;
            Engine::GetKVZInstallPath(path);
            gEngine->SetPatchFilename(path + "Patch/KVUpdater.exe");
        }
        if (owner != nullptr)
            owner->quitRequested = true;
        checkState = 4;
        break;
    case 2:
        Engine::GetKVGermanOrFrenchVOPatchName(voiceOverProgram, voiceOverMessage);
        // An empty program name means there is nothing to run, so the checks end here.
        if (voiceOverProgram.empty()) {
            checkState = 4;
        } else {
            voiceOverBox = new MenuMessageBox(this, owner, voiceOverMessage.c_str(), false);
            AddChild(voiceOverBox);
            checkState = 3;
        }
        break;
    case 3:
        // The message box is polled until the player closes it, and only then deleted, so the
        // pointer stays valid between calls.
        if (!voiceOverBox->IsClosed())
            break;
        DeleteChild(voiceOverBox);
        voiceOverBox = nullptr;
        if (gEngine != nullptr) {
            gEngine->SetPatchFilename(voiceOverProgram);
            gEngine->SetRanKVGermanOrFrenchVOPatch();
        }
        if (owner != nullptr)
            owner->quitRequested = true;
        checkState = 4;
        break;
    default:
        checksDone = true;
        break;
    }
}

void MenuMainMenu::RunImport()
{
    // The pending flag is cleared as soon as the import starts; from then on the open box is what
    // keeps this method running.
    if (!importPending && importBox == nullptr)
        return;
    if (importBox == nullptr) {
        if (Options* options = gEngine != nullptr ? gEngine->GetOptions() : nullptr) {
            // The option is saved before the search and the copying, so an import that is
            // interrupted is not offered again at the next start.
            options->SetBool(Options::importedCharacters, true);
            options->Save(gEngine->GetNormalSettingsPath());
        }
        importPending = false;
        importer = std::make_unique<CharacterImporter>();
        importer->FindCharacters();
        if (importer->GetTotal() <= 0) {
            importer.reset();
            return;
        }
        importBox = new ImportProgressBox(this, GetManager());
        AddChild(importBox);
        BringChildToFront(importBox);
    }
    // Several frames pass between steps so that the box is drawn before the next blocking piece of
    // work. With a limit of 3, three calls only count and the fourth does the work.
    if (importFrameCounter < kImportFrames) {
        ++importFrameCounter;
        return;
    }
    importFrameCounter = 0;
    // With the flag set, this step only searches afresh and sets the bar's range from the new
    // total; importing begins at the next one.
    if (importRestart) {
        importer = std::make_unique<CharacterImporter>();
        importer->FindCharacters();
        importBox->SetMaximum(importer->GetTotal());
        importBox->SetValue(0);
        importRestart = false;
        return;
    }
    const int remaining = importer->ImportNext();
    // -1 ends the import. With the box gone and the pending flag cleared, later calls return at
    // the top.
    if (remaining == -1) {
        DeleteChild(importBox);
        importBox = nullptr;
        importer.reset();
        importRestart = true;
        return;
    }
    // The bar counts finished characters: with 5 in total and 2 remaining it stands at 3 and the
    // text ends in (3/5).
    const int total = importer->GetTotal();
    importBox->SetValue(total - remaining);
    importBox->SetText(Utf8ToUtf16(FormatTemp("%s - (%d/%d)", Utf16ToUtf8(importer->GetCurrentName()).c_str(),
                                              total - remaining, total)));
}

void MenuMainMenu::Render(GraphicsCanvas* canvas)
{
    if (!markerChecked) {
        markerChecked = true;
        const std::string path = ToSystemPath(Game::GetUserFolder() + kMarkerFile);
        // The file is first opened for reading, because opening it for writing would empty one
        // that already exists. The check is made once per window, on the first frame drawn.
        if (FILE* existing = std::fopen(path.c_str(), "rb")) {
            std::fclose(existing);
        } else if (FILE* file = std::fopen(path.c_str(), "wb")) {
            const unsigned char one[4] = {1, 0, 0, 0};
            std::fwrite(one, 1, sizeof one, file);
            std::fclose(file);
        }
    }
    MenuWindow::Render(canvas);
}

void MenuMainMenu::RenderBackground(GraphicsCanvas* canvas)
{
    if (canvas == nullptr)
        return;
    // The backdrop reaches past the window by the margin on both sides, hence the shift by one
    // margin and the width grown by two.
    canvas->RenderRect(Rect(rect.x - backgroundMargin, rect.y, rect.width + 2.0f * backgroundMargin, rect.height),
                       RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, Color(0.0f, 0.0f, 0.0f, 0.5f));
}

} // namespace GAME
