// The play menu's hosting and custom-map side: the game setup panel that
// names and limits a hosted game, and the list of installed custom maps
// with the check that each was made for this program.
#include <algorithm>
#include <string>

#include "Engine/Core/Utility.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/World/World.h"
#include "Main/App/Game.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuPlayMenu.h"
#include "Main/Menus/MenuPvpPopup.h"
#include "Main/Widgets/MenuDropBox.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuListBox.h"
#include "Main/Widgets/MenuRichText.h"
#include "Main/Widgets/MenuToggleButton.h"

namespace GAME {

namespace {

constexpr const char* kPlayMenuSetupFont = "Fonts/Albertus MT Light.fnt";
constexpr const char* kPlayMenuSetupBorder = "Menu/BorderOrnate*01.tex";
constexpr const char* kPlayMenuSetupTextBox = "Menu/BorderTextBox*01.tex";
constexpr float kPlayMenuSetupHeight = 140.0f;
constexpr float kPlayMenuSetupGap = 4.0f;
constexpr float kPlayMenuCustomMapsY = 426.0f;
// The level range box takes two digits, so this bound catches 75 to 99: a typed 99 is stored as
// 74.
constexpr unsigned kPlayMenuSetupMaxLevelRange = 74;
// The player drop box begins at this count, so an item's index is its player count less two.
constexpr int kPlayMenuSetupMinPlayers = 2;
constexpr int kPlayMenuSetupMaxPlayers = 6;

std::string PlayMenuSetupResourceFolder(const std::string& modName)
{
    // The trailing slash lets a map path from the list be appended as it stands, both for the file
    // check and for the local map path.
    return Game::GetMyGamesFolder() + "CustomMaps/" + modName + "/Resources/";
}

std::u16string PlayMenuSetupTrimSpaces(const std::u16string& text)
{
    const size_t first = text.find_first_not_of(u' ');
    // Text of nothing but spaces must leave here, because substr would throw if it started at
    // npos.
    if (first == std::u16string::npos)
        return std::u16string();
    const size_t last = text.find_last_not_of(u' ');
    // For "  a b " first is 2 and last is 4, so three characters are kept: "a b". The space inside
    // stays.
    return text.substr(first, last - first + 1);
}

} // namespace

// Lays the panel out under the game panel and fills it from the game information. A second call
// while the panel is up changes nothing, so the resets below happen once for each panel built.
void MenuPlayMenu::BuildGameSetupPanel()
{
    if (gameSetupPanel != nullptr)
        return;
    GameInfo& info = Info();
    // Every new panel starts a game without these: a host chooses them anew.
    info.SetAutoParty(false);
    info.SetPvP(false);
    info.SetPassword(std::u16string());

    MenuManager* manager = GetManager();
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const Rect& game = gamePanel->GetPosition();
    gameSetupPanel = new MenuWindow(this, manager, Color(0.0f, 0.0f, 0.0f, 0.0f));
    gameSetupPanel->SetBorderStyle(kPlayMenuSetupBorder);
    gameSetupPanel->SetRect(game.x, game.y + game.height + kPlayMenuSetupGap, game.width, kPlayMenuSetupHeight);
    AddChild(gameSetupPanel);
    const float boxX = game.width - 230.0f;
    auto label = [&](const char* tag, float x, float y) {
        auto* text =
            new MenuRichText(gameSetupPanel, tag, nullptr, kPlayMenuSetupFont, 14.0f, white, x, y, false, -1, -1);
        gameSetupPanel->AddChild(text);
    };
    // The box reports to this menu from the start, before its first text is set; OnGameSetupEdit
    // then tells the boxes apart by pointer.
    auto editBox = [&](float x, float y, float width, bool digits) {
        auto* box = new MenuEditBox(gameSetupPanel, kPlayMenuSetupTextBox, kPlayMenuSetupFont, white, 18.0f,
                                    Rect(x, y, width, 20.0f), digits);
        box->AddListener(this);
        gameSetupPanel->AddChild(box);
        return box;
    };

    autoPartyToggle =
        MakeToggle(gameSetupPanel, "xtagCharCreateAutoParty", "Menu/ButtonGem*01.tex", 20.0f, 31.0f, 114.0f);
    // A campaign game has no PvP toggle, so pvpToggle stays null there and the button handler has
    // to allow for that.
    if (!IsCampaign())
        pvpToggle = MakeToggle(gameSetupPanel, "xtagCharCreatePVP", "Menu/ButtonGem*01.tex", 20.0f, game.width / 2.0f,
                               114.0f);

    label("tagMenuGame06", 20.0f, 30.0f);
    gameNameBox = editBox(boxX, 30.0f, 200.0f, false);
    gameNameBox->SetMaxLength(24);
    std::u16string gameName;
    info.GetGameName(gameName);
    gameNameBox->SetText(gameName);

    // Shown as stars; the text goes only into the game information.
    label("tagMenuGame07", 20.0f, 57.0f);
    passwordBox = editBox(boxX, 57.0f, 200.0f, false);
    passwordBox->SetMasked(true);

    label("tagMenuGame08", 20.0f, 84.0f);
    maxPlayersBox = new MenuDropBox(gameSetupPanel, Rect(boxX, 84.0f, 60.0f, 20.0f), "Menu/DropBoxButtonDown.tex",
                                    Rect(boxX + 60.0f, 84.0f, 20.0f, 20.0f), nullptr, "DropBoxSkin.uis");
    for (int players = kPlayMenuSetupMinPlayers; players <= kPlayMenuSetupMaxPlayers; ++players)
        maxPlayersBox->AddItem(std::to_string(players).c_str());
    // A maximum of 6 players selects index 4. The listener is added afterwards, so this menu hears
    // only of later selections.
    maxPlayersBox->SetSelectedIndex(static_cast<int>(info.GetMaxPlayers()) - kPlayMenuSetupMinPlayers);
    maxPlayersBox->AddListener(this);
    gameSetupPanel->AddChild(maxPlayersBox);

    label("tagMultiStats05", 234.0f, 84.0f);
    levelRangeBox = editBox(300.0f, 84.0f, 30.0f, true);
    levelRangeBox->SetMaxLength(2);
    levelRangeBox->SetText(Utf8ToUtf16(std::to_string(info.GetLevelRange())));
}

// The toggles and boxes are children of the panel, so their pointers are dropped with it. A null
// pointer is also how SetLevelRangeFromText knows that there is no box to read.
void MenuPlayMenu::RemoveGameSetupPanel()
{
    if (gameSetupPanel != nullptr)
        DeleteChild(gameSetupPanel);
    autoPartyToggle = nullptr;
    pvpToggle = nullptr;
    gameNameBox = nullptr;
    passwordBox = nullptr;
    maxPlayersBox = nullptr;
    levelRangeBox = nullptr;
}

// Reads the number at the start of the box's text: "12" gives 12, "7x" gives 7, and empty text
// gives 0. The box itself is not rewritten, so it may show 99 while the game information holds 74.
void MenuPlayMenu::SetLevelRangeFromText()
{
    if (levelRangeBox == nullptr)
        return;
    // Digits only; anything past them ends the number.
    unsigned value = 0;
    for (char16_t unit : levelRangeBox->GetText()) {
        if (unit < u'0' || unit > u'9')
            break;
        // Capping at every digit keeps a long number from overflowing; the cap is above the final
        // limit, so it does not change the result.
        value = std::min(value * 10u + static_cast<unsigned>(unit - u'0'), 1000u);
    }
    Info().SetLevelRange(std::min(value, kPlayMenuSetupMaxLevelRange));
}

// Returns true when the button was one of the panel's toggles and has been dealt with, and false
// to leave it to the caller.
bool MenuPlayMenu::OnGameSetupButton(MenuButton* button)
{
    GameInfo& info = Info();
    // Without this test a null button would match a toggle that is null, such as pvpToggle in a
    // campaign game.
    if (button == nullptr)
        return false;
    // Auto party and PvP exclude each other.
    if (button == autoPartyToggle) {
        const bool checked = autoPartyToggle->IsChecked();
        if (!IsCampaign() && checked && pvpToggle != nullptr) {
            pvpToggle->SetChecked(false);
            info.SetPvP(false);
        }
        info.SetAutoParty(checked);
        return true;
    }
    if (button == pvpToggle) {
        const bool checked = pvpToggle->IsChecked();
        if (checked) {
            // The notice reads the saved choice when it is made, so it has to exist before it can
            // be asked whether it is still wanted.
            auto* notice = new MenuPvpPopup(this, GetManager(), "xtagCharCreatePVPwarning");
            // Only one dialog can be pending. A notice that is not handed over is still owned here
            // and has to be deleted; PvP is switched on either way.
            if (notice->ShouldShow() && pendingDialog == nullptr)
                SetModalDialog(notice);
            else
                delete notice;
            // The game information is changed along with the toggle, so the two agree whether or
            // not SetChecked reports back.
            autoPartyToggle->SetChecked(false);
            info.SetAutoParty(false);
        }
        info.SetPvP(checked);
        return true;
    }
    return false;
}

// Copies an edited box into the game information at once, so there is no separate step to apply
// the panel.
bool MenuPlayMenu::OnGameSetupEdit(MenuEditBox* editBox)
{
    // After the panel is removed the box pointers are null, and a null argument would match the
    // first of them.
    if (editBox == nullptr)
        return false;
    GameInfo& info = Info();
    if (editBox == gameNameBox) {
        std::u16string text = gameNameBox->GetText();
        std::replace(text.begin(), text.end(), u'\t', u' ');
        // The text is set again only if a tab was replaced. Should SetText report an edit, the
        // second pass finds no tab and the calls end.
        if (text != gameNameBox->GetText())
            gameNameBox->SetText(text);
        // Only the stored name is trimmed. The box keeps its outer spaces, so a player can type a
        // space before the next word.
        info.SetGameName(PlayMenuSetupTrimSpaces(text));
        return true;
    }
    if (editBox == passwordBox) {
        info.SetPassword(passwordBox->GetText());
        return true;
    }
    if (editBox == levelRangeBox) {
        SetLevelRangeFromText();
        return true;
    }
    return false;
}

// Judges a map by its first four bytes: the letters MAP, then a version that must be above the one
// World names. A file shorter than that is not valid.
bool MenuPlayMenu::IsCustomMapValid(const std::string& modName, const std::string& mapPath)
{
    FileSystem files;
    // This file system is local and gets the mod's own resource folder as its source, so the path
    // is looked up in that mod.
    files.AddSource(FileSystem::PartitionBase, PlayMenuSetupResourceFolder(modName), nullptr, false, false, false);
    File* file = files.OpenFile(mapPath.c_str(), FileMode::Read);
    // A map that cannot be read here is left for the game to judge.
    if (file == nullptr)
        return true;
    bool valid = false;
    if (file->GetLength() >= 4) {
        if (const unsigned char* head = file->Lock(0, 4)) {
            // The version is read as a signed byte, so 0xFF counts as -1 and not 255.
            const auto version = static_cast<int8_t>(head[3]);
            valid = head[0] == 'M' && head[1] == 'A' && head[2] == 'P' &&
                    version > World::GetKV1MapFileVersionNumber();
            file->Unlock();
        }
    }
    // The file came from the local file system, so it is closed before that goes out of scope.
    files.CloseFile(file);
    return valid;
}

void MenuPlayMenu::BuildCustomMapsPanel()
{
    if (customMapsPanel != nullptr)
        return;
    MenuManager* manager = GetManager();
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const Rect& game = gamePanel->GetPosition();
    // A screen 768 high leaves 268 for the panel and 198 for the list; on a screen of 500 or less
    // both stop at zero instead of going negative.
    const float height = std::max(screenHeight - 500.0f, 0.0f);
    customMapsPanel = new MenuWindow(this, manager, Color(0.0f, 0.0f, 0.0f, 0.0f));
    customMapsPanel->SetBorderStyle(kPlayMenuSetupBorder);
    customMapsPanel->SetRect(game.x, kPlayMenuCustomMapsY, game.width, height);
    customMapsPanel->AddDividerLine(35.0f);
    AddChild(customMapsPanel);
    customMapsPanel->AddChild(new MenuRichText(customMapsPanel, "tagMenuGame11", nullptr, kPlayMenuSetupFont, 20.0f,
                                               white, 45.0f, 30.0f, false, -1, -1));
    mapNameBox = new MenuEditBox(customMapsPanel, kPlayMenuSetupTextBox, kPlayMenuSetupFont, white, 18.0f,
                                 Rect(130.0f, 20.0f, 200.0f, 20.0f), false);
    // The box only displays the chosen map's file name, which ApplySelectedCustomMap puts there.
    mapNameBox->SetEnabled(false);
    customMapsPanel->AddChild(mapNameBox);
    const float listWidth = std::max(game.width - 20.0f, 0.0f);
    mapList = new MenuListBox(customMapsPanel, manager, 10.0f, 55.0f, listWidth, std::max(height - 70.0f, 0.0f),
                              SoundDescriptor(), false);
    // The column is unsorted because a row number doubles as an index into customMaps; reordering
    // the rows would pair a name with another map.
    mapList->AddColumn(static_cast<int>(listWidth), MenuListBox::SortNone, GraphicsCanvas::XAlignLeft);
    customMapsPanel->AddChild(mapList);

    customMapValidity.clear();
    customMaps.clear();
    MenuManager::ListCustomMaps(customMaps);
    for (const auto& map : customMaps) {
        const int row = mapList->AddRow();
        mapList->SetCellText(row, 0, MenuManager::GetCustomMapDisplayName(map));
        // Each file is opened once, while the list is built, and later questions about the
        // selection use the stored answer.
        customMapValidity[row] = IsCustomMapValid(map.first, map.second);
    }
    // Listening only now: the first row selects itself while the list fills.
    mapList->AddListener(this);
    mapList->ScrollTo(mapList->GetSelectedRow());
    Refresh();
}

// The maps and their validity go with the list, since both are looked up by its row numbers.
void MenuPlayMenu::RemoveCustomMapsPanel()
{
    if (customMapsPanel != nullptr)
        DeleteChild(customMapsPanel);
    mapNameBox = nullptr;
    mapList = nullptr;
    customMaps.clear();
    customMapValidity.clear();
}

// No list, no selected row and a row without an entry all count as not valid.
bool MenuPlayMenu::IsSelectedCustomMapValid() const
{
    if (mapList == nullptr)
        return false;
    const auto found = customMapValidity.find(mapList->GetSelectedRow());
    return found != customMapValidity.end() && found->second;
}

// Writes the selected map into the game information. It does not check validity;
// IsSelectedCustomMapValid answers that separately.
void MenuPlayMenu::ApplySelectedCustomMap()
{
    if (mapList == nullptr)
        return;
    const int row = mapList->GetSelectedRow();
    // This also covers an empty list, where no row is a valid index.
    if (row < 0 || row >= static_cast<int>(customMaps.size()))
        return;
    const auto& [modName, mapPath] = customMaps[static_cast<size_t>(row)];
    GameInfo& info = Info();
    info.SetModName(modName);
    info.SetLevelName(mapPath);
    info.SetLocalMapPath(PlayMenuSetupResourceFolder(modName) + mapPath);
    const size_t slash = mapPath.find_last_of('/');
    // "maps/a/b.map" is shown as "b.map", and a path without a slash is shown whole.
    mapNameBox->SetText(Utf8ToUtf16(slash == std::string::npos ? mapPath : mapPath.substr(slash + 1)));
}

} // namespace GAME
