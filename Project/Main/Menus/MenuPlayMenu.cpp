// The play menu: layout, the choices and their panels, the buttons and the
// way into a game. The character side (list, preview, creation window) is
// in MenuPlayMenuCharacters.cpp.
#include "Main/Menus/MenuPlayMenu.h"

#include <algorithm>
#include <string>

#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/CharacterImporter.h"
#include "Main/App/Game.h"
#include "Main/Menus/MenuCharacterImportMenu.h"
#include "Main/Menus/MenuDifficultyIndicator.h"
#include "Main/Menus/PlayMenuChoices.h"
#include "Main/Menus/PlayMenuHost.h"
#include "Main/Menus/PlayMenuStateFile.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuDropBox.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuListBox.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Main/Widgets/MenuProgressBox.h"
#include "Main/Widgets/MenuQuestionBox.h"
#include "Main/Widgets/MenuRichText.h"
#include "Main/Widgets/MenuToggleButton.h"

namespace GAME {

namespace {

constexpr const char* kPlayMenuScreenFont = "Fonts/Albertus MT Light.fnt";
constexpr const char* kPlayMenuDifficultyTags[3] = {"tagRDifficultyTitle01", "tagRDifficultyTitle02",
                                            "tagRDifficultyTitle03"};
constexpr const char* kPlayMenuDifficultyTextures[3] = {"Menu/DifficultyNormal*01.tex", "Menu/DifficultyEpic*01.tex",
                                                "Menu/DifficultyLegendary*01.tex"};
constexpr const char* kPlayMenuRoleTags[3] = {"tagMenuGame01", "tagMenuGame02", "tagMenuGame03"};
constexpr float kPlayMenuGamePanelWidth = 360.0f;
constexpr float kPlayMenuGamePanelHeight = 195.0f;
// Shared by two rows that must coincide: the difficulty buttons use it relative to the game panel,
// the indicators add the panel's top, giving 84 + 121 = 205 on the screen.
constexpr float kPlayMenuDifficultyRowY = 121.0f;

// Menu states this screen asks for.
constexpr int kPlayMenuToMainMenu = 1;
constexpr int kPlayMenuToLanList = 4;
constexpr int kPlayMenuToServerBrowser = 5;
constexpr int kPlayMenuToLoading = 8;
constexpr int kPlayMenuToPatch = 9;

} // namespace

// Builds the screen from the back forward: controls first, then the saved state, then the
// selection and a Refresh. A mode other than kModeCampaign is taken as custom, and the result is
// copied into the host's choices.
MenuPlayMenu::MenuPlayMenu(MenuControl* parent, MenuManager* manager, PlayMenuHost& host, int mode)
    : MenuDialogWindow(parent, manager), host(host), mode(mode == kModeCampaign ? kModeCampaign : kModeCustom)
{
    // 1. Mode, Back and Next, title.
    Choices().campaign = IsCampaign();
    // Must precede all control creation, since the positions below are computed from screenWidth,
    // screenHeight, small and scale.
    Layout();
    backButton = MakeButton(this, "tagMenuButton04", "Menu/ButtonBack*01.tex", 24.0f, 0.0f, 0.0f);
    // The button is made at (0, 0) and moved afterwards because its place depends on its own
    // height, which is known only once it exists.
    backButton->SetPosition(50.0f, screenHeight - 10.0f - backButton->GetPosition().height);
    nextButton = MakeButton(this, "tagMenuButton05", "Menu/ButtonNext*01.tex", 24.0f, 0.0f, 0.0f);
    nextButton->SetPosition(screenWidth - 50.0f - nextButton->GetPosition().width,
                            screenHeight - 10.0f - nextButton->GetPosition().height);
    AddTitle(IsCampaign() ? "tagNamePlate01" : "tagNamePlate02");

    // 2. The character panel and its buttons, then the characters.
    const float rowH = screenHeight - 100.0f + (small ? 4.0f : 0.0f);
    characterPanel = new MenuWindow(this, manager, Color(0.0f, 0.0f, 0.0f, 0.0f));
    characterPanel->SetBorderStyle("Menu/BorderSimpleCharacter*01.tex");
    const float panelX = 55.0f * scale;
    const float panelWidth = (small ? 400.0f : 380.0f) * scale;
    characterPanel->SetRect(panelX, small ? rowH - 45.0f : rowH - 70.0f, panelWidth, small ? 70.0f : 100.0f);
    AddChild(characterPanel);
    newButton = MakeButton(this, "tagMenuButton01", "Menu/ButtonSmall*01.tex", 14.0f, 75.0f * scale, rowH);
    deleteButton = MakeButton(this, "tagMenuButton03", "Menu/ButtonSmall*01.tex", 14.0f, 0.0f, rowH);
    // Delete mirrors New about the panel's middle.
    const float newInset = 75.0f * scale - panelX;
    // At scale 1 New starts at 75, which is 20 inside the panel's left edge at 55. The panel ends
    // at 55 + 380 = 435 on a tall screen, so Delete's right edge lands at 415, also 20 inside.
    const float deleteX = panelX + panelWidth - newInset - deleteButton->GetPosition().width;
    deleteButton->SetPosition(deleteX, rowH);
    importButton = MakeButton(this, "tagMenuButton02", "Menu/ButtonSmall*01.tex", 14.0f, 0.0f, rowH);
    // Halfway between the left edges of New and Delete, which centres Import when the buttons
    // share a width. While it is hidden, OnButtonEvent ignores it.
    importButton->SetPosition((75.0f * scale + deleteX) / 2.0f, rowH);
    importButton->Hide();
    RefreshCharacterList();

    // 3. Name plate, game panel, difficulty buttons.
    namePlate = new MenuWindow(this, manager, Color(0.0f, 0.0f, 0.0f, 0.0f));
    namePlate->SetBorderStyle("Menu/BorderTextBox*01.tex");
    const float plateHeight = small ? 29.0f : 40.0f;
    namePlate->SetRect(125.0f * scale, rowH - plateHeight - 20.0f, (small ? 264.0f : 240.0f) * scale, plateHeight);
    AddChild(namePlate);
    const float labelSize = small ? 14.0f : 20.0f;
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // Walks the addresses of the three members so that each label is created directly into its own
    // pointer.
    for (MenuRichText** label : {&nameLabel, &classLabel, &levelLabel}) {
        *label = new MenuRichText(namePlate, nullptr, nullptr, kPlayMenuScreenFont, labelSize, white, 0.0f, 0.0f, false, -1,
                                  -1);
        namePlate->AddChild(*label);
    }
    // The class and level labels are children of the name plate but sit outside it, one plate
    // height above and below: -40 and +40 on a tall screen.
    classLabel->SetPosition(0.0f, -plateHeight);
    levelLabel->SetPosition(0.0f, plateHeight);
    BuildGamePanel();
    Info().SetTunicColorIndex(0);

    // 4. A campaign without characters starts with the creation window.
    if (IsCampaign() && characters.GetCount() == 0)
        newCharacterWindowFlag = 1;

    // 5. Indicators, the state file, the selection.
    indicatorPanel = new MenuWindow(this, manager, Color(0.0f, 0.0f, 0.0f, 0.0f));
    // A child of the screen rather than of the game panel, so its position is absolute.
    // UpdateDifficultyPanels later swaps it with the difficulty buttons that occupy the same row.
    indicatorPanel->SetRect(screenWidth - 385.0f, 84.0f + kPlayMenuDifficultyRowY, kPlayMenuGamePanelWidth, 40.0f);
    for (int i = 0; i < 3; ++i) {
        indicators[i] = new MenuDifficultyIndicator(indicatorPanel, kPlayMenuDifficultyTags[i], kPlayMenuDifficultyTextures[i],
                                                    kPlayMenuScreenFont, 14.0f, white, 25.0f + 100.0f * i, 0.0f, 0, false);
        indicatorPanel->AddChild(indicators[i]);
    }
    AddChild(indicatorPanel);
    const std::string statePath = PlayMenuStateFile::GetPath(Game::GetSaveDataFolder(), IsCampaign());
    // After a Partial load the saved player name is not used to choose a character, so the
    // selection stays as it was.
    if (PlayMenuStateFile::Load(statePath, Choices(), Info()) != PlayMenuStateFile::LoadResult::Partial)
        characters.SelectByName(Info().GetPlayerName());
    // Has to wait until here: Refresh and UpdateDifficultyPanels dereference the labels, role
    // toggles, game panel and indicators without null checks.
    SelectCharacter();
    Refresh();
    UpdateDifficultyPanels();
}

MenuPlayMenu::~MenuPlayMenu()
{
    // Writes the choices and game info when the screen goes away, to a path that depends on the
    // mode. Both objects belong to the host, so they are still usable here.
    PlayMenuStateFile::Save(PlayMenuStateFile::GetPath(Game::GetSaveDataFolder(), IsCampaign()), Choices(), Info());
    RemovePreview(true);
}

PlayMenuChoices& MenuPlayMenu::Choices() const
{
    return host.GetPlayMenuChoices();
}

GameInfo& MenuPlayMenu::Info() const
{
    return host.GetPlayMenuGameInfo();
}

// Derives the size class and horizontal scale. At 1024 x 768 the scale is 1. At 1920 x 1080 the
// width gives 1.875, and the ratio 1.78 exceeds 1.5, so it is multiplied by about 1.28 to reach
// about 2.4. At a ratio of exactly 1.5 the factor would be 1, so the scale does not jump at the
// threshold.
void MenuPlayMenu::Layout()
{
    screenWidth = GetPosition().width;
    screenHeight = GetPosition().height;
    small = screenHeight < 700.0f;
    scale = screenWidth / 1024.0f;
    if (screenHeight > 0.0f && screenWidth / screenHeight > 1.5f)
        scale *= screenWidth / screenHeight - 0.5f;
}

MenuButton* MenuPlayMenu::MakeButton(MenuControl* parent, const char* tag, const char* texture, float fontSize, float x,
                                     float y)
{
    auto* button = new MenuButton(parent, tag, texture, kPlayMenuScreenFont, fontSize, Color(1.0f, 1.0f, 1.0f, 1.0f), x, y,
                                  nullptr, nullptr, false, false, 0);
    // Without this registration a click would not reach OnButtonEvent, which identifies controls
    // by comparing pointers.
    button->AddListener(this);
    parent->AddChild(button);
    return button;
}

MenuToggleButton* MenuPlayMenu::MakeToggle(MenuControl* parent, const char* tag, const char* texture, float fontSize,
                                           float x, float y)
{
    auto* toggle = new MenuToggleButton(parent, tag, texture, kPlayMenuScreenFont, fontSize, Color(1.0f, 1.0f, 1.0f, 1.0f),
                                        x, y, 0, false);
    toggle->AddListener(this);
    parent->AddChild(toggle);
    return toggle;
}

void MenuPlayMenu::BuildGamePanel()
{
    gamePanel = new MenuWindow(this, GetManager(), Color(0.0f, 0.0f, 0.0f, 0.0f));
    gamePanel->SetBorderStyle("Menu/BorderOrnate*01.tex");
    gamePanel->SetRect(screenWidth - 385.0f, 84.0f, kPlayMenuGamePanelWidth, kPlayMenuGamePanelHeight);
    // The two dividers, at 145 and 105, frame the difficulty row that starts at 121; the role
    // toggles at 30, 57 and 84 stay above them.
    gamePanel->AddDividerLine(kPlayMenuGamePanelHeight - 50.0f);
    gamePanel->AddDividerLine(105.0f);
    AddChild(gamePanel);
    // The index is meaningful: OnButtonEvent stores it as networkRole. OnNext treats 1 as joining
    // a game and the other two as running one, of which only role 2 is multiplayer.
    for (int i = 0; i < 3; ++i)
        roleToggles[i] = MakeToggle(gamePanel, kPlayMenuRoleTags[i], "Menu/ButtonGem*01.tex", 20.0f, 30.0f, 30.0f + 27.0f * i);
    difficultyPanel = new MenuWindow(gamePanel, GetManager(), Color(0.0f, 0.0f, 0.0f, 0.0f));
    difficultyPanel->SetRect(0.0f, kPlayMenuDifficultyRowY, kPlayMenuGamePanelWidth, 40.0f);
    gamePanel->AddChild(difficultyPanel);
    // Here the index is the difficulty value itself, so reordering the tags or textures would
    // change which difficulty a button sets.
    for (int i = 0; i < 3; ++i)
        difficultyButtons[i] =
            MakeToggle(difficultyPanel, kPlayMenuDifficultyTags[i], kPlayMenuDifficultyTextures[i], 14.0f, 25.0f + 100.0f * i, 0.0f);
}

// Called on every Refresh with a network role, so it returns early once the panel exists.
void MenuPlayMenu::BuildNetworkPanel()
{
    if (networkPanel != nullptr)
        return;
    networkPanel = new MenuWindow(this, GetManager(), Color(0.0f, 0.0f, 0.0f, 0.0f));
    const Rect& game = gamePanel->GetPosition();
    // Covers the bottom 45 units of the game panel. Both are children of the screen, hence the
    // sum: 84 + 195 - 45 = 234.
    networkPanel->SetRect(game.x, game.y + game.height - 45.0f, game.width, 45.0f);
    AddChild(networkPanel);
    // Toggle index 0 leads OnNext to the LAN list, index 1 to the internet start; the index is
    // stored in choices.internet.
    networkToggles[0] = MakeToggle(networkPanel, "tagMenuGame05", "Menu/ButtonGem*01.tex", 20.0f, 31.0f, 18.0f);
    networkToggles[1] =
        MakeToggle(networkPanel, "tagMenuGame04", "Menu/ButtonGem*01.tex", 20.0f, game.width / 2.0f, 18.0f);
}

bool MenuPlayMenu::IsModalOpen() const
{
    // Refresh uses this to hold back the delete question and the import dialog. Their request
    // flags stay set meanwhile, so a request is postponed to a later Refresh rather than lost.
    return GetActiveMessageBox() != nullptr || pendingDialog != nullptr || internetStart != nullptr ||
           importDialog != nullptr || importer != nullptr;
}

// Brings the whole screen into line with the choices, the game info and the request flags. Event
// handlers change that state and then call this, instead of adjusting controls themselves. It may
// be called repeatedly: panels are built only when absent, and requests are cleared once served.
void MenuPlayMenu::Refresh()
{
    GameInfo& info = Info();
    PlayMenuChoices& choices = Choices();
    // 1. A level completed since the last visit unlocks the next difficulty.
    if (gGameEngine != nullptr && gGameEngine->GetPlayerCompletedLevel()) {
        // Raises both the engine's difficulty and the game info by one step, so 0 becomes 1, while
        // Legendary stays as the upper limit. The completed flag is cleared in either case, so one
        // completed level counts once.
        if (gGameEngine->GetGameDifficulty() != GameDifficultyLegendary) {
            const auto raised = static_cast<GameDifficulty>(gGameEngine->GetGameDifficulty() + 1);
            gGameEngine->SetGameDifficulty(raised);
            info.SetDifficulty(static_cast<unsigned>(raised));
        }
        gGameEngine->SetPlayerCompletedLevel(false);
    }
    // 2. The map: the campaign's world, or the chosen custom map.
    if (IsCampaign()) {
        // The game info belongs to the host, so mod name and local path are emptied to keep an
        // earlier custom map from leaking into the campaign.
        info.SetModName(std::string());
        info.SetLevelName(GetDefaultMapName());
        info.SetLocalMapPath(std::string());
    } else {
        ApplySelectedCustomMap();
    }
    // 3.
    if (maxPlayersBox != nullptr)
        maxPlayersBox->SetSelectedIndex(static_cast<int>(info.GetMaxPlayers()) - 2);
    // 4. Delete asks first.
    if (deleteRequested && !IsModalOpen()) {
        // Both flags are reset before the question box receives their addresses.
        // UpdatePendingDelete polls them each frame, and a leftover true from an earlier question
        // would count as an answer.
        deleteAnswer = false;
        deleteClosed = false;
        auto* question = new MenuQuestionBox(this, GetManager(), "tagMenuDelete01", &deleteAnswer, &deleteClosed, true);
        SetModalDialog(question);
        deleteRequested = false;
        deletePending = true;
    }
    // 5. Import opens its dialog over the screen.
    if (importRequested && !IsModalOpen()) {
        importDialog = new MenuCharacterImportMenu(this, GetManager(), &importAccepted, &importSourceName,
                                                   &importNewName, IsCampaign() ? 0 : 1, IsCampaign() ? 2 : 3,
                                                   IsCampaign());
        AddChild(importDialog);
        BringChildToFront(importDialog);
        importRequested = false;
        importPending = true;
    }
    // 6. The creation window follows its flag.
    if (newCharacterWindowFlag != 0 && newCharacterWindow == nullptr)
        BuildNewCharacterWindow();
    else if (newCharacterWindowFlag == 0 && newCharacterWindow != nullptr)
        RemoveNewCharacterWindow();
    if (newCharacterWindow != nullptr) {
        // The gender flag selects toggle 1 when true and toggle 0 when false, so exactly one is
        // checked.
        genderToggles[1]->SetChecked(info.GetGender());
        genderToggles[0]->SetChecked(!info.GetGender());
        createButton->SetVisible(newCharacter.IsCreateVisible());
    }
    // 7. The name, and the player's description for the others.
    std::u16string name;
    // The label starts from the list entry, and the preview player's name replaces it when one
    // exists. The player info below is filled from the list entry alone, or from an empty name
    // without a selection.
    if (const CharacterListEntry* entry = characters.GetSelected())
        name = entry->name;
    if (previewId != 0 && ObjectManager::Get() != nullptr)
        if (const Player* player = ObjectManager::Get()->GetObject<Player>(previewId))
            name = player->GetPlayerName();
    nameLabel->SetText(name);
    choices.ApplyPlayerInfo(info, characters.HasSelection() ? characters.GetSelected()->name : std::u16string());
    // 8.
    deleteButton->SetVisible(characters.HasSelection());
    // 9.
    for (int i = 0; i < 3; ++i)
        roleToggles[i]->SetChecked(i == choices.networkRole);
    // 10.
    if (choices.networkRole != 0) {
        BuildNetworkPanel();
        for (int j = 0; j < 2; ++j)
            networkToggles[j]->SetChecked(j == choices.internet);
        if (choices.networkRole == 2)
            BuildGameSetupPanel();
        else
            RemoveGameSetupPanel();
        if (levelRangeBox != nullptr)
            levelRangeBox->SetText(Utf8ToUtf16(std::to_string(info.GetLevelRange())));
    } else {
        if (networkPanel != nullptr) {
            DeleteChild(networkPanel);
            // The toggles are children of the deleted panel. Clearing them keeps OnButtonEvent
            // from comparing a button with stale addresses.
            networkToggles[0] = networkToggles[1] = nullptr;
        }
        RemoveGameSetupPanel();
    }
    // 11.
    UpdateDifficultyPanels();
    // 12.
    if (!IsCampaign()) {
        // A joining player does not choose the map. OnNext and Render also read the panel's
        // absence as meaning that no custom map has to be checked.
        if (choices.networkRole == 1)
            RemoveCustomMapsPanel();
        else
            BuildCustomMapsPanel();
    }
    // 13.
    UpdateCharacterButtons();
}

// Maps mode and role to one of four views. Joining shows read-only indicators: 0 in the campaign,
// 1 for custom maps. Otherwise there are buttons: 2 offers all three, 3 only those unlocked in the
// campaign.
int MenuPlayMenu::DifficultyViewFor(bool campaign, int networkRole)
{
    if (networkRole == 1)
        return campaign ? 0 : 1;
    return campaign ? 3 : 2;
}

int MenuPlayMenu::GetDifficultyView() const
{
    return DifficultyViewFor(IsCampaign(), Choices().networkRole);
}

void MenuPlayMenu::UpdateDifficultyPanels()
{
    GameInfo& info = Info();
    const int view = GetDifficultyView();
    const int completed = Choices().greatestDifficultyCompleted;
    // Keeps a campaign difficulty within what the character has unlocked: with completed 1, a
    // stored difficulty of 2 drops to 1, and only buttons 0 and 1 are shown below.
    if (view == 3 && static_cast<int>(info.GetDifficulty()) > completed)
        info.SetDifficulty(static_cast<unsigned>(std::max(completed, 0)));
    // When joining in the campaign the difficulty follows the character's progress. With completed
    // 1 it becomes 1, and indicators 0 and 1 light up while 2 stays dark.
    if (view == 0)
        info.SetDifficulty(static_cast<unsigned>(std::clamp(completed, 0, 2)));
    for (int i = 0; i < 3; ++i) {
        if (view == 2)
            difficultyButtons[i]->SetVisible(true);
        else if (view == 3)
            difficultyButtons[i]->SetVisible(completed >= i);
    }
    const Rect& game = gamePanel->GetPosition();
    // The rows share one place, so the unused one is moved off the screen instead of being hidden.
    if (view >= 2) {
        indicatorPanel->SetPosition(indicatorPanel->GetPosition().x, kOffScreenY);
        difficultyPanel->SetPosition(0.0f, kPlayMenuDifficultyRowY);
    } else {
        indicatorPanel->SetPosition(game.x, game.y + kPlayMenuDifficultyRowY);
        BringChildToFront(indicatorPanel);
        // This panel is positioned relative to the game panel, so the game panel's top is
        // subtracted to reach kOffScreenY on the screen.
        difficultyPanel->SetPosition(0.0f, kOffScreenY - game.y);
    }
    const int difficulty = static_cast<int>(info.GetDifficulty());
    for (int i = 0; i < 3; ++i) {
        if (view == 0)
            indicators[i]->SetChecked(difficulty >= i);
        else if (view == 1)
            indicators[i]->SetChecked(true);
        else
            difficultyButtons[i]->SetChecked(i == difficulty);
    }
}

// Handles toggles as well as buttons. Each branch changes state only, and the Refresh at the end
// updates the controls; branches that return early leave the screen as it is.
void MenuPlayMenu::OnButtonEvent(MenuButton* button)
{
    PlayMenuChoices& choices = Choices();
    GameInfo& info = Info();
    // Several members are null while their panel is closed, so a null button would otherwise match
    // one of them in the chain below.
    if (button == nullptr)
        return;
    if (button == deleteButton) {
        if (!deleteButton->IsVisible())
            return;
        // Only records the wish; Refresh opens the question once no other dialog is in the way.
        deleteRequested = true;
    } else if (OnGameSetupButton(button)) {
    } else if (button == backButton) {
        RemovePreview(true);
        // Refresh still runs after this branch, so the state change must not destroy this menu
        // within the call.
        host.SetMenuState(kPlayMenuToMainMenu);
    } else if (button == genderToggles[1]) {
        info.SetGender(true);
    } else if (button == genderToggles[0]) {
        info.SetGender(false);
    } else if (button == importButton) {
        if (!importButton->IsVisible())
            return;
        importRequested = true;
    } else if (button == nextButton) {
        if (!nextButton->IsVisible())
            return;
        OnNext();
    } else if (button == newButton) {
        newCharacterWindowFlag = 1;
    } else if (button == cancelButton) {
        newCharacterWindowFlag = 0;
    } else if (button == createButton) {
        if (!createButton->IsVisible())
            return;
        OnCreate();
    } else if (button == previousButton || button == nextCharacterButton) {
        if (characters.GetCount() == 0)
            return;
        // The selection moves first, so the player info and the preview both follow the new entry.
        // The count check above matters because the selected entry is dereferenced right after.
        characters.Cycle(button == previousButton ? -1 : +1);
        choices.ApplyPlayerInfo(info, characters.GetSelected()->name);
        SelectCharacter();
    } else if (button == rotateLeftButton || button == rotateRightButton) {
        // Turning follows the held buttons each frame.
        return;
    } else {
        // The three groups are searched in turn, and the first hit stops the later loops. An
        // unknown button ends without a Refresh.
        bool matched = false;
        for (int i = 0; i < 3 && !matched; ++i)
            if (button == roleToggles[i]) {
                choices.networkRole = i;
                matched = true;
            }
        for (int j = 0; j < 3 && !matched; ++j)
            if (button == difficultyButtons[j]) {
                matched = true;
                if (!difficultyButtons[j]->IsVisible())
                    return;
                info.SetDifficulty(static_cast<unsigned>(j));
            }
        for (int j = 0; j < 2 && !matched; ++j)
            if (button == networkToggles[j]) {
                choices.internet = j;
                matched = true;
            }
        if (!matched)
            return;
    }
    Refresh();
}

void MenuPlayMenu::OnNext()
{
    // Brings map, player info and difficulty up to date before they are used to start a game.
    Refresh();
    PlayMenuChoices& choices = Choices();
    GameInfo& info = Info();
    // Joining needs no map or server settings here; the choice of network only decides which game
    // list opens.
    if (choices.networkRole == 1) {
        if (choices.internet == 0)
            host.SetMenuState(kPlayMenuToLanList);
        else
            StartInternet(kPlayMenuToServerBrowser);
        return;
    }
    // Without a custom maps panel the chosen map is the campaign's, which
    // is valid.
    if (customMapsPanel != nullptr && !IsSelectedCustomMapValid()) {
        QueueMessage("xtagKV1ModInvalid");
        return;
    }
    // Both remaining roles run the game on this machine. Role 0 is single player and role 2 on the
    // LAN is multiplayer, and both go straight to loading; role 2 on the internet must first pass
    // the connection check.
    info.SetIsServer(true);
    if (choices.networkRole == 2 && choices.internet == 1) {
        info.SetIsMultiPlayer(true);
        StartInternet(kPlayMenuToLoading);
        return;
    }
    info.SetIsMultiPlayer(choices.networkRole != 0);
    host.SetMenuState(kPlayMenuToLoading);
}

void MenuPlayMenu::StartInternet(int nextState)
{
    // One attempt at a time: a second press while one is running keeps the first attempt and its
    // target state.
    if (internetStart != nullptr)
        return;
    if (gGame != nullptr)
        gGame->SetAsNetworkStub();
    internetStart = std::make_unique<PlayMenuInternetStart>(
        gEngine != nullptr ? gEngine->GetNetworkConnectionManager() : nullptr);
    internetNextState = nextState;
    // Polled at once, so a result that is already known takes effect without waiting for the next
    // frame, and otherwise the progress box appears immediately.
    UpdateInternetStart();
}

// Advances the running attempt by one poll. While it runs, the first call opens the progress box
// and later calls watch for a cancel. Once it ends, the box and the attempt are dropped before the
// outcome is acted on.
void MenuPlayMenu::UpdateInternetStart()
{
    if (internetStart == nullptr)
        return;
    const PlayMenuInternetStart::State state = internetStart->Poll(internetTimer.GetElapsedTime());
    if (state == PlayMenuInternetStart::State::Running) {
        // The player sees that something happens and may give up.
        if (internetProgress == nullptr) {
            // The box gets this flag's address, so it must be true beforehand; finding it false on
            // a later poll means the player gave up.
            internetGoing = true;
            internetProgress = new MenuProgressBox(this, GetManager(), "xtagMenuConnecting", &internetGoing, true);
            AddChild(internetProgress);
        } else if (!internetGoing) {
            // Giving up discards the attempt without a message or a state change, so the player
            // stays on this screen.
            internetStart.reset();
            DeleteChild(internetProgress);
        }
        return;
    }
    if (internetProgress != nullptr)
        DeleteChild(internetProgress);
    // Reset before a message is queued, because IsModalOpen counts a live attempt as a dialog. A
    // failure then shows the message, an available patch overrides the requested state, and
    // success goes to internetNextState.
    internetStart.reset();
    if (state == PlayMenuInternetStart::State::Failed)
        QueueMessage("tagMenuError13");
    else
        host.SetMenuState(state == PlayMenuInternetStart::State::PatchAvailable ? kPlayMenuToPatch : internetNextState);
}

bool MenuPlayMenu::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    // The base window and its children get the key first; Escape is treated here only if they
    // leave it unused.
    if (MenuWindow::HandleKeyEvent(event))
        return true;
    // Reacts to the press and not to the release, so one keystroke acts once.
    if (event.key != kKeyEscape || event.released != 0)
        return false;
    // A copy that runs cannot be left.
    if (importer != nullptr)
        return false;
    // Escape backs out one level at a time: it closes the creation window first, and only a
    // further press leaves the menu through the Back button's own path.
    if (newCharacterWindowFlag != 0) {
        newCharacterWindowFlag = 0;
        Refresh();
    } else {
        OnButtonEvent(backButton);
    }
    return true;
}

void MenuPlayMenu::Update()
{
    MenuWindow::Update();
    // Advanced before the poll, which reads the elapsed time from this timer.
    internetTimer.Update();
    UpdateInternetStart();
}

// Besides drawing, this polls the dialogs once per frame. Their answers are handled before the
// window is drawn, so the same frame already shows the result.
void MenuPlayMenu::Render(GraphicsCanvas* canvas)
{
    // 1. Next needs a character, and a map where maps are listed.
    nextButton->SetVisible(characters.HasSelection() &&
                           (customMapsPanel == nullptr || (mapList != nullptr && mapList->GetSelectedRow() >= 0)));
    // 2. Turning.
    UpdateRotation();
    // 3. A delete the player has answered.
    UpdatePendingDelete();
    // 4. A copy that has finished.
    UpdateImportCopy();
    // 5. A closed import dialog.
    UpdatePendingImport();
    // 6.
    MenuWindow::Render(canvas);
    // The effect starts after the frame has been drawn, and clearing the flag makes it start once
    // per placed preview.
    if (previewPlaced) {
        StartPreviewEffect();
        previewPlaced = false;
    }
}

// Turns the preview while a rotate button is held, by elapsed time times speed, so the turning
// rate does not depend on the frame rate. The right button wins when both are held.
void MenuPlayMenu::UpdateRotation()
{
    float speed = 0.0f;
    if (rotateRightButton != nullptr && rotateRightButton->IsChecked())
        speed = kRotationSpeed;
    else if (rotateLeftButton != nullptr && rotateLeftButton->IsChecked())
        speed = -kRotationSpeed;
    // On starting from rest the timer is restarted; otherwise the idle time since the last turn
    // would be applied as one large jump.
    if (speed != 0.0f && rotationSpeed == 0.0f)
        rotationTimer.Reset();
    rotationSpeed = speed;
    if (rotationSpeed == 0.0f)
        return;
    rotationTimer.Update();
    TurnPreview(static_cast<float>(rotationTimer.GetElapsedTime()) * rotationSpeed);
}

void MenuPlayMenu::UpdatePendingDelete()
{
    if (!deletePending || !deleteClosed)
        return;
    // Cleared before the answer is looked at, so a yes or a no is processed only once.
    deletePending = false;
    if (!deleteAnswer)
        return;
    if (const CharacterListEntry* entry = characters.GetSelected()) {
        // The preview is taken down before its character is deleted from disk, and the entry is
        // used up before Rescan renews the list.
        RemovePreview(false);
        Game::DeleteCharacter(entry->name, entry->campaign);
    }
    Rescan(std::u16string());
}

} // namespace GAME
