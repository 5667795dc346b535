/*
 * Lets the player edit settings and key bindings on copies, which are written out only when
 * applied. The pages change the shared options copy and report back through ShowApplyButtons,
 * whose state also serves as the mark for unsaved changes. Event handlers mostly just raise flags;
 * Render reads those flags each frame and opens at most one message box at a time, moving on when
 * it has closed. Every way out ends in the close flag, which Render turns into a change of menu
 * state if there is a manager.
 */
#include "Main/Menus/MenuOptionsMenu.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/App/CrashHandlers.h"
#include "Main/App/KeyBindingMap.h"
#include "Main/Menus/MenuKeyBindingList.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuOptionsPage.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuDropBox.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Main/Widgets/MenuQuestionBox.h"

namespace GAME {

namespace {

const Color kOptionsMenuBlack(0.0f, 0.0f, 0.0f, 1.0f);

// The modes offered: the device's full-colour ones of the sizes the
// interface is laid out for.
bool OptionsMenuModeAllowed(const RenderDisplayMode& mode)
{
    // Both tests have to pass: 1280 x 800 in the right format is offered, while 1280 x 720 is
    // dropped because 720 is below 768. 800 x 600 is the one smaller size let through, and only as
    // an exact match.
    if (mode.format != RenderTextureFormatRGBA)
        return false;
    return (mode.width >= 1024 && mode.height >= 768) || (mode.width == 800 && mode.height == 600);
}

} // namespace

// The order matters here: options, display modes, apply button and key map are handed to the pages
// as pointers or read by them at once, so they have to be ready before BuildPages. The tabs come
// after the pages because their strip sets the pages' border width.
MenuOptionsMenu::MenuOptionsMenu(MenuWindow* parent, MenuManager* owner) : MenuDialogWindow(parent, owner)
{
    if (gEngine != nullptr) {
        // The defaults go in first, so that the player's own file is loaded on top of them.
        options.LoadDefaults(gEngine->GetDefaultSettingsPath());
        options.Load(gEngine->GetNormalSettingsPath());
    }
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    if (graphics != nullptr) {
        std::vector<RenderDisplayMode> modes;
        graphics->GetSupportedDisplayModes(modes);
        // The resolution box lists these pairs in this order and maps its selected index straight
        // back to them, so the list must not change once the pages are built.
        for (const RenderDisplayMode& mode : modes)
            if (OptionsMenuModeAllowed(mode))
                displayModes.emplace_back(mode.width, mode.height);
    }

    const float width = options.GetBool(Options::developer) ? kDeveloperPanelWidth : kPanelWidth;
    panel = new MenuWindow(this, owner, Color(0.0f, 0.0f, 0.0f, 0.5f));
    // Centres the panel: in a 1024 x 768 window the normal 780 x 450 panel lands at 122, 159.
    panel->SetRect((rect.width - width) * 0.5f, (rect.height - kPanelHeight) * 0.5f, width, kPanelHeight);
    panel->SetBorderStyle("Menu/BorderOrnate*01.tex");
    AddChild(panel);

    // On the 780 wide panel this puts the apply button at x 507 and the close button at 617.
    applyButton = MakePanelButton("tagMenuButton09", width * 0.65f, 420.0f);
    closeButton = MakePanelButton("tagMenuButton06", width * 0.65f + 110.0f, 420.0f);

    keyMap = std::make_unique<KeyBindingMap>();
    if (gEngine != nullptr && !gEngine->GetKeymapPath().empty())
        keyMap->Load(gEngine->GetKeymapPath());

    // The 30 units are the side margins: BuildPages places the page at x 15, so a 780 wide panel
    // holds a 750 wide page with 15 left on the right.
    BuildPages(width - 30.0f);

    // The tabs sit on the pages' top edge, in the panel's frame.
    const struct
    {
        // The rows must follow PageIndex, because a tab's position in tabButtons is the index
        // passed to SelectPage.
        const char* tag;
        float x;
        const char* pattern;
    } tabs[kPageCount] = {{"tagGameplayTitle", 15.0f, "Menu/OptionL*01.tex"},
                          {"tagKeybindingTitle01", 169.0f, "Menu/OptionC*01.tex"},
                          {"tagAudioTitle", 323.0f, "Menu/OptionC*01.tex"},
                          {"tagVideoTitle", 477.0f, "Menu/OptionC*01.tex"}};
    // The tabs are children of this window and not of the panel, so the panel's offset within the
    // window is added to each tab's x.
    const Rect& frame = panel->GetPosition();
    for (const auto& tab : tabs) {
        auto* button = new MenuButton(this, tab.tag, tab.pattern, kFontName, 20.0f, kOptionsMenuBlack,
                                      frame.x - rect.x + tab.x, frame.y - rect.y + 30.0f, kClickSound, "", false,
                                      false, 0);
        button->AddListener(this);
        AddChild(button);
        tabButtons.push_back(button);
    }
    // Measured from the left edge of the first tab to the right edge of the last, using the real
    // button widths. What remains of the page's width is passed on as its border width.
    const float stripWidth = tabButtons.back()->GetPosition().x + tabButtons.back()->GetPosition().width -
                             tabButtons.front()->GetPosition().x;
    for (MenuOptionsPage* page : pages)
        page->SetBorderWidth(static_cast<int>(page->GetPosition().width - stripWidth));

    // Needs both the pages and the tabs, as it attaches the page and checks the matching tab.
    SelectPage(kGameplayPage);
    if (owner != nullptr)
        AddTitle("tagNamePlate03");
    if (parent != nullptr)
        parent->AddChild(this);
}

// Splits ownership with the panel: whatever is its child at this moment is left to it, and the
// rest is deleted here. The pages go while the options and the key map they point to still exist,
// since members are destroyed after this body.
MenuOptionsMenu::~MenuOptionsMenu()
{
    // Only the shown page is the panel's child; the others are kept here.
    if (currentPage != nullptr)
        panel->RemoveChild(currentPage);
    for (MenuOptionsPage* page : pages)
        delete page;
    // A hidden apply button has been taken out of the panel, so nothing else would delete it. A
    // shown one still belongs to the panel.
    if (!applyShown)
        delete applyButton;
}

// The position is relative to the panel. The button is added at once, which is why applyShown
// starts out true.
MenuButton* MenuOptionsMenu::MakePanelButton(const char* tag, float x, float y)
{
    auto* button = new MenuButton(panel, tag, kButtonPattern, kFontName, 14.0f, kOptionsMenuBlack, x, y, kClickSound,
                                  "", false, false, 0);
    button->AddListener(this);
    panel->AddChild(button);
    return button;
}

// Creates the pages in PageIndex order, since SelectPage and GetPage use the index directly. The
// controls of a page appear in the order they are added, each taking the next row. The pages are
// not attached to the panel here; SelectPage does that for one at a time.
void MenuOptionsMenu::BuildPages(float pageWidth)
{
    const Rect area(15.0f, 67.0f, pageWidth, 343.0f);
    auto makePage = [&](int group) {
        auto* page = new MenuOptionsPage(this, panel, manager, secondApplyButton, applyButton, &options, area, group,
                                         keyMap.get());
        pages.push_back(page);
        return page;
    };

    MenuOptionsPage* gameplay = makePage(Options::GroupGame);
    gameplay->AddCheckBox(Options::showMonsterLevelOnRollover, "tagGameplayOption06", nullptr, 0.0f);
    gameplay->AddCheckBox(Options::extraRollovers, "tagGameplayOption05", nullptr, 0.0f);
    gameplay->AddCheckBox(Options::quickBuy, "tagGameplayOption02", nullptr, 0.0f);
    gameplay->AddCheckBox(Options::itemComparison, "tagGameplayOption03", nullptr, 0.0f);
    gameplay->AddCheckBox(Options::displayDamage, "tagGameplayOption04", nullptr, 0.0f);
    gameplay->AddCheckBox(Options::lockItemPickup, "xtagGameOption11", nullptr, 0.0f);
    gameplay->AddQualityBox(Options::networkSpeed, "tagGameplayOption10",
                            {"tagGameplayOption10A", "tagGameplayOption10B", "tagGameplayOption10C"}, 300.0f);
    languageBox = gameplay->AddLanguageBox("tagGameplayOption09", 300.0f);

    MenuOptionsPage* keys = makePage(Options::GroupKeyBindings);
    // The list ends at y 303, which leaves it clear of the defaults button that the page puts at
    // 343 - 30 = 313.
    keyList = keys->AddKeyList(Rect(10.0f, 20.0f, pageWidth - 20.0f, 283.0f));

    MenuOptionsPage* audio = makePage(Options::GroupSound);
    // Tags and options are paired by position, so both arrays have to be changed together.
    const char* volumeTags[] = {"tagAudioOption01", "tagAudioOption02", "tagAudioOption03", "tagAudioOption04"};
    const Options::FloatName volumes[] = {Options::masterVolume, Options::musicVolume, Options::effectsVolume,
                                          Options::dialogVolume};
    for (int i = 0; i < 4; ++i)
        audio->AddSlider(volumes[i], volumeTags[i], nullptr, 260.0f, 250.0f);
    audio->AddQualityBox(Options::ambientFrequency, "tagAudioOption05",
                         {"tagAudioOption06", "tagAudioOption07", "tagAudioOption08"}, 300.0f);
    audio->AddQualityBox(Options::speakerType, "xTagSpeakerSetup",
                         {"xTagHeadphoneSpeakers", "xTag41Speakers", "xTag51Speakers"}, 300.0f);

    MenuOptionsPage* video = makePage(Options::GroupGraphics);
    resolutionBox = video->AddResolutionBox(Options::resolution, "tagVideoOption01", 240.0f, &displayModes);
    // The position of an entry is the quality value that gets stored, so the order of the tags
    // carries meaning.
    const std::initializer_list<const char*> levels = {"tagVideoLevel03", "tagVideoLevel02", "tagVideoLevel01"};
    video->AddQualityBox(Options::textureQuality, "tagVideoOption02", levels, 240.0f);
    video->AddShadowBox("tagVideoOption03", 240.0f);
    video->AddQualityBox(Options::detailLevel, "tagVideoOption24", levels, 240.0f);
    video->AddQualityBox(Options::reflectionQuality, "tagVideoOption04", levels, 240.0f);
    video->AddSlider(Options::gamma, "xtagGamma", nullptr, 210.0f, 240.0f);
    // The check boxes form a second column: with an offset of 450 they start at x 470.
    video->RestartRows();
    video->AddCheckBox(Options::antiAliasing, "tagVideoOption13", nullptr, 450.0f);
    video->AddCheckBox(Options::syncToRefresh, "tagVideoOption11", nullptr, 450.0f);
    video->AddCheckBox(Options::fullscreen, "tagDeveloperOption02", nullptr, 450.0f);
    video->AddCheckBox(Options::tripleBuffer, "xtagVideoOptionTrippleBuffering", nullptr, 450.0f);
    video->AddCheckBox(Options::cameraShake, "xtagVideoOptionCameraShake", nullptr, 450.0f);
    video->AddCheckBox(Options::detailObjects, "xtagVideoOptionDetailObjects", nullptr, 450.0f);
    video->AddCheckBox(Options::advancedEffects, "xtagVideoOptionAdvanceEffects", nullptr, 450.0f);

    // Nothing has changed yet.
    ShowApplyButtons(false);
}

// An index out of range leaves the current page as it is. The old page is detached before the new
// one is added, so the panel holds one page at most; detached pages keep their controls and state.
void MenuOptionsMenu::SelectPage(int index)
{
    if (index < 0 || index >= kPageCount)
        return;
    if (currentPage != nullptr)
        panel->RemoveChild(currentPage);
    currentPage = pages[static_cast<size_t>(index)];
    panel->AddChild(currentPage);
    // Sets all tabs on each call, so exactly the chosen one is checked.
    for (size_t i = 0; i < tabButtons.size(); ++i)
        tabButtons[i]->SetChecked(static_cast<int>(i) == index);
}

void MenuOptionsMenu::ShowApplyButtons(bool show)
{
    // A front-end button still fires while inactive: a hidden apply button
    // leaves the panel instead.
    if (show != applyShown) {
        // Runs only on a real change, so the button is never added or removed twice. The first
        // call, from BuildPages, passes false while applyShown is still true and so takes the
        // button out.
        if (show)
            panel->AddChild(applyButton);
        else
            panel->RemoveChild(applyButton);
        applyShown = show;
    }
    // Done outside the test above, because a host may set its button later, when applyShown
    // already has the wanted value.
    if (secondApplyButton != nullptr)
        secondApplyButton->SetVisible(show);
}

// The order counts: the running options are reloaded from the file that was saved just before, so
// they pick up the new values. Without an engine nothing is written, but the changes still stop
// counting as unsaved.
void MenuOptionsMenu::Apply()
{
    if (gEngine != nullptr) {
        options.Save(gEngine->GetNormalSettingsPath());
        if (!gEngine->GetKeymapPath().empty())
            keyMap->Save(gEngine->GetKeymapPath());
        InstallCrashHandlers();
        if (Options* running = gEngine->GetOptions())
            running->Load(gEngine->GetNormalSettingsPath());
    }
    ShowApplyButtons(false);
}

void MenuOptionsMenu::ApplyAndClose()
{
    Apply();
    // With a restart pending the screen stays open for the notice; Render sets close once that has
    // been dismissed.
    if (restartNoticeNeeded)
        showRestartNotice = true;
    else
        close = true;
}

void MenuOptionsMenu::RequestClose()
{
    // applyShown stands for unsaved changes. The question is only requested here, and Render opens
    // it when no other box is in the way.
    if (applyShown)
        askToApply = true;
    else
        close = true;
}

void MenuOptionsMenu::OnButtonEvent(MenuButton* button)
{
    if (button == applyButton) {
        // The button can still report a click after it has left the panel, so a click with nothing
        // to apply is ignored.
        if (applyShown)
            ApplyAndClose();
        return;
    }
    if (button == closeButton) {
        RequestClose();
        return;
    }
    for (size_t i = 0; i < tabButtons.size(); ++i)
        if (tabButtons[i] == button) {
            SelectPage(static_cast<int>(i));
            return;
        }
}

void MenuOptionsMenu::OnListBoxEvent(MenuListBox* list)
{
    if (list != keyList)
        return;
    // Only the key columns open the capture box.
    const int slot = keyList->GetClickedColumn() - 1;
    const int row = keyList->GetSelectedRow();
    if (slot < 0 || slot > 1 || row < 0)
        return;
    // Only records what to bind; RunKeyCapture opens the box from the next Render that finds no
    // other box open.
    captureSlot = slot;
    captureAction = keyList->GetRowData(row);
    startCapture = true;
}

void MenuOptionsMenu::OnDropBoxEvent(MenuDropBox* box)
{
    if (box == resolutionBox) {
        // The page listens to this box too and stores the size itself, so only the restart has to
        // be noted here.
        NoteRestartNeeded();
        return;
    }
    if (box != languageBox)
        return;
    LocalizationManager* texts = LocalizationManager::Instance();
    if (texts == nullptr)
        return;
    // The page has no entry for the language box in its maps, so the choice is stored here. The
    // displayed text is turned back into a language string first, and picking the current language
    // again changes nothing.
    const std::string language = texts->GetLanguageString(box->GetSelectedText());
    if (language == options.GetString(Options::language))
        return;
    options.SetString(Options::language, language);
    NoteRestartNeeded();
    ShowApplyButtons(true);
}

bool MenuOptionsMenu::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    // Works on a copy of the list, so a handler that adds or removes children does not disturb the
    // loop. It runs from back to front of the list, giving later children the key first.
    const std::vector<MenuControl*> children = GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->IsVisible() && (*it)->HandleKeyEvent(event))
            return true;
    // Escape acts on the press only; its release would otherwise ask to close a second time.
    if (event.key != kKeyEscape || event.released != 0)
        return false;
    RequestClose();
    return true;
}

bool MenuOptionsMenu::IsMessageBoxOpen() const
{
    return activeMessageBox != nullptr || pendingDialog != nullptr || messageQueued;
}

void MenuOptionsMenu::OpenBox(MenuMessageBox* box)
{
    // The earlier box goes first, so a single box is active at any time.
    DropActiveMessageBox();
    activeMessageBox = box;
    AddChild(box);
    BringChildToFront(box);
}

// Advances the key capture by one step per call: open the capture box, perhaps ask about a key
// already in use, then bind. Render calls it only while no box is open, so awaitingKey being set
// on entry means the last box has been closed and its result can be read.
void MenuOptionsMenu::RunKeyCapture()
{
    if (startCapture && !awaitingKey) {
        LocalizationManager* texts = LocalizationManager::Instance();
        const std::u16string actionName = MenuKeyBindingList::ActionName(captureAction);
        const char16_t* message =
            texts != nullptr ? texts->Localize("tagKeybindingMessage01", GetKeyBindingActionTag(captureAction))
                             : nullptr;
        // Cleared before the box opens, because the box reports through pointers to these members
        // and may close without an answer.
        keyAccepted = false;
        capturedKey = 0;
        OpenBox(new MenuKeyCaptureBox(this, manager, message != nullptr ? std::u16string(message) : actionName,
                                      &keyAccepted, &capturedKey));
        startCapture = false;
        awaitingKey = true;
        return;
    }
    if (!awaitingKey)
        return;
    // The box (or the question after it) has closed.
    awaitingKey = false;
    startCapture = false;
    // Covers both a cancelled capture and a refused question, as the two boxes share keyAccepted.
    // Nothing is bound.
    if (!keyAccepted) {
        conflictAsked = false;
        return;
    }
    const int other = keyMap->GetAction(capturedKey);
    // Suppose the key already belongs to action 5: the first pass opens the question and returns.
    // If the player agrees, the next pass finds conflictAsked set, skips this block and binds. An
    // action of 0 means the key is free.
    if (!conflictAsked && other != 0 && capturedKey != 0) {
        LocalizationManager* texts = LocalizationManager::Instance();
        const std::u16string keyName = MenuKeyBindingList::KeyName(capturedKey);
        const char16_t* question =
            texts != nullptr ? texts->Localize("tagMenuError06", keyName, GetKeyBindingActionTag(other)) : nullptr;
        // The capture box left this true, so without the reset a question closed unanswered would
        // count as consent.
        keyAccepted = false;
        OpenBox(new MenuQuestionBox(this, manager, question != nullptr ? std::u16string(question) : keyName,
                                    &keyAccepted, nullptr, true));
        awaitingKey = true;
        conflictAsked = true;
        return;
    }
    keyList->Bind(capturedKey, captureAction, captureSlot);
    ShowApplyButtons(true);
    conflictAsked = false;
}

// Each step tests again for an open box, since the step before it may have just opened one. A
// request flag opens a box and a matching shown flag waits for it to close, so every dialog spans
// several frames.
void MenuOptionsMenu::Render(GraphicsCanvas* canvas)
{
    MenuDialogWindow::Render(canvas);
    if (!IsMessageBoxOpen())
        RunKeyCapture();
    if (!IsMessageBoxOpen() && showRestartNotice) {
        OpenBox(new MenuMessageBox(this, manager, "tagMenuError24", false));
        showRestartNotice = false;
        restartNoticeShown = true;
    }
    // False in the frame that opens the notice, because the box is open by then; it holds once the
    // player has dismissed it.
    if (!IsMessageBoxOpen() && restartNoticeShown) {
        restartNoticeShown = false;
        close = true;
    }
    if (!IsMessageBoxOpen() && askToApply) {
        askToApplyAnswer = false;
        OpenBox(new MenuQuestionBox(this, manager, "tagMenuError25", &askToApplyAnswer, nullptr, true));
        askToApply = false;
        askToApplyShown = true;
    }
    if (!IsMessageBoxOpen() && askToApplyShown) {
        askToApplyShown = false;
        // Yes may lead on to the restart notice, which then opens in the next frame because its
        // step lies above. No closes without writing the files.
        if (askToApplyAnswer)
            ApplyAndClose();
        else
            close = true;
    }
    if (close && manager != nullptr)
        manager->SetMenuState(MenuManager::kMainMenuState);
}

} // namespace GAME
