/*
 * Shows game servers as list rows with the details and players of the selected one, and carries
 * the player from a choice to a connection. The constructor takes the network client role and
 * builds the controls; Update then runs each frame, following the selection, gating the Next
 * button and collecting the answer of the password prompt. A join runs from TryJoin through
 * FinishJoin to ConnectToSelected, with rowToJoin holding the row between them, even over the
 * frames a password prompt stays open. Once connecting is set, the panel's own buttons, list and
 * Escape key no longer act, and the destructor leaves the client role in place.
 */
#include "Main/Menus/MenuJoinPanel.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Matchmaking/ServerInfo.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/App/Game.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PlayMenuChoices.h"
#include "Main/Menus/PlayMenuHost.h"
#include "Main/Widgets/MenuBorderSkin.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuInputBox.h"
#include "Main/Widgets/MenuListBox.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Main/Widgets/MenuRichText.h"
#include "Main/Widgets/MenuToolTip.h"

namespace GAME {

namespace {

constexpr const char* kJoinPanelFont = "Fonts/Albertus MT Light.fnt";
const Color kJoinPanelWhite(1.0f, 1.0f, 1.0f, 1.0f);
// Indexed by difficulty together with the tags below, so both need the same order; callers clamp
// the index to 2. These paths lack the "[texture]" prefix because SetRowValues adds it for the
// cell, while the details pass the bare path as a format argument.
constexpr const char* kJoinPanelDifficultyIcons[3] = {"Menu/Lobby/DifficultyEasy01.tex",
                                                      "Menu/Lobby/DifficultyMedium01.tex",
                                                      "Menu/Lobby/DifficultyHard01.tex"};
constexpr const char* kJoinPanelDifficultyTags[3] = {"tagRDifficultyTitle01", "tagRDifficultyTitle02",
                                                     "tagRDifficultyTitle03"};
constexpr const char* kJoinPanelLockedIcon = "[texture]Menu/Lobby/IconLocked01.tex";
constexpr const char* kJoinPanelPvpIcon = "[texture]ZIrad/Menu/Lobby/PvP01.tex";
constexpr const char* kJoinPanelAutoPartyIcon = "[texture]ZIrad/Menu/Lobby/AutoParty01.tex";

// Menu states asked for.
constexpr int kJoinPanelToCampaignMenu = 2;
constexpr int kJoinPanelToCustomMenu = 6;
constexpr int kJoinPanelToLoading = 8;

// Falls back to the tag itself when there is no localization manager or it returns null, so a
// caller gets a usable string either way.
std::u16string JoinPanelLocalize(const char* tag)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    const char16_t* text = localization != nullptr ? localization->Localize(tag) : nullptr;
    return text != nullptr ? std::u16string(text) : Utf8ToUtf16(tag);
}

// The same fallback as JoinPanelLocalize, but there the arguments are lost: only the bare tag is
// returned.
template <typename... Args>
std::u16string JoinPanelFormat(const char* tag, const Args&... args)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    const char16_t* text = localization != nullptr ? localization->Localize(tag, args...) : nullptr;
    return text != nullptr ? std::u16string(text) : Utf8ToUtf16(tag);
}

std::u16string JoinPanelNumber(long value)
{
    return Utf8ToUtf16(std::to_string(value));
}

// Cuts at the last forward slash: "Levels/Foo.map" gives "Foo.map". A name without a slash comes
// back whole, and one ending in a slash gives an empty string.
std::string JoinPanelFileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The cast matters where char is signed: bytes of 0x80 and up, as in UTF-8 letters, would be
// negative and pass for control characters below 0x20.
bool JoinPanelHasControl(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// A relative name whose parts are neither empty, "." nor "..".
bool JoinPanelIsPlainRelativePath(const std::string& path, bool allowSeparators)
{
    // Backslashes and colons are refused outright, since Windows reads them as separators and
    // drive marks and the split below knows only the forward slash.
    if (path.empty() || JoinPanelHasControl(path) || path.find('\\') != std::string::npos ||
        path.find(':') != std::string::npos)
        return false;
    if (!allowSeparators && path.find('/') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The bound is inclusive so that a trailing slash is caught. For "a/" the first part is "a"
    // and start becomes 2, equal to the size; one more pass finds an empty part and refuses the
    // name. For "a/b" start ends at 4, past the size of 3, and the name passes.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

// Any mode other than kModeCampaign becomes kModeCustom, so the rest of the class has two cases to
// handle. The order of the steps matters: the client role comes before the connection manager is
// set up, and the controls are placed from sizes of controls made earlier.
MenuJoinPanel::MenuJoinPanel(MenuControl* parent, MenuManager* manager, PlayMenuHost& host, int mode)
    : MenuDialogWindow(parent, manager), host(host), mode(mode == kModeCampaign ? kModeCampaign : kModeCustom)
{
    screenWidth = GetPosition().width;
    screenHeight = GetPosition().height;
    // 1. The client role with its network.
    if (gEngine != nullptr && gGame != nullptr && !gEngine->IsNetworkClient())
        gGame->SetAsNetworkClient();
    // A manager that is already initialized is left as it is, so the network is enabled here only
    // along with a fresh initialization.
    if (ConnectionManager* connection = Connection(); connection != nullptr && !connection->IsInitialized()) {
        connection->Initialize();
        connection->GlobalEnableNetwork();
    }
    // 2. The lower frame gives way to the full panel.
    ShowFrameSkin(false);

    // 3. Back, Next (hidden), the full panel with the details' backgrounds.
    backButton = MakeButton(this, "tagMenuButton04", "Menu/ButtonBack*01.tex", 24.0f, 0.0f, 0.0f);
    // The button is created at 0, 0 first because its own height is needed to keep its lower edge
    // 10 pixels above the bottom of the screen. The Next button does the same with its width for
    // the right margin.
    backButton->SetPosition(50.0f, screenHeight - 10.0f - backButton->GetPosition().height);
    nextButton = MakeButton(this, "tagMenuButton05", "Menu/ButtonNext*01.tex", 24.0f, 0.0f, 0.0f);
    nextButton->SetPosition(screenWidth - 50.0f - nextButton->GetPosition().width,
                            screenHeight - 10.0f - nextButton->GetPosition().height);
    nextButton->Hide();
    fullPanel = new MenuWindow(this, manager, Color(0.0f, 0.0f, 0.0f, 0.75f));
    fullPanel->SetBorderStyle("Menu/BorderSimpleCharacter*01.tex");
    const float panelWidth = screenWidth;
    // Leaves 69 pixels under the panel for Back and Next; the lower bound of zero keeps a very
    // small screen from giving a negative height.
    const float panelHeight = std::max(screenHeight - 69.0f, 0.0f);
    fullPanel->SetRect(0.0f, 0.0f, panelWidth, panelHeight);
    fullPanel->AddDividerLine(20.0f);
    AddChild(fullPanel);

    // 4. The list.
    const float listWidth = panelWidth * 0.72f;
    // Small screens give the list what remains after 225 pixels for the controls around it: at a
    // height of 600 the panel is 531 and the list 306. Taller screens use a share of the height,
    // about 449 at 768. The list is never made lower than 40 pixels, and everything beneath it is
    // placed from its resulting height.
    const float listHeight = screenHeight <= 600.0f ? panelHeight - 225.0f : 0.5846f * screenHeight;
    SoundDescriptor click;
    list = new MenuListBox(fullPanel, manager, 7.0f, 60.0f, listWidth, std::max(listHeight, 40.0f), click, true);
    list->SetFont(kJoinPanelFont, 16.0f, kJoinPanelWhite);
    list->AddListener(this);
    BuildColumns(listWidth);
    fullPanel->AddChild(list);

    const float listBottom = 60.0f + list->GetPosition().height;
    // The first strip lies behind the summary label, the second behind the detail labels. The
    // label offsets below have to stay inside them: the fifth detail label starts at 66 + 4 * 18 =
    // 138, within the second strip's 56 to 156.
    for (const auto& [offset, height, colour] :
         {std::tuple(28.0f, 23.0f, Color(0.4f, 0.3f, 0.25f, 0.75f)), std::tuple(56.0f, 100.0f, Color(0.9f, 1.0f, 0.8f, 0.3f))}) {
        auto* background = new MenuWindow(fullPanel, manager, colour);
        background->SetRect(7.0f, listBottom + offset, 232.0f, height);
        fullPanel->AddChild(background);
    }

    // 5. Refresh, the details, the six slots, the chosen player's label.
    refreshButton = MakeButton(fullPanel, "tagMultiButtonRefresh", "Menu/ButtonSmall*01.tex", 14.0f, 7.0f, 35.0f);
    summaryLabel = MakeLabel(fullPanel, 12.0f, listBottom + 40.0f, 14.0f);
    for (std::size_t i = 0; i < detailLabels.size(); ++i)
        detailLabels[i] = MakeLabel(fullPanel, 12.0f, listBottom + 66.0f + 18.0f * static_cast<float>(i), 13.0f);
    // The 340 pixels cover the 250 to the left of the first slot plus the gaps and right margin.
    // At a panel width of 1024 each slot is 114 wide and they start 124 apart, so the sixth begins
    // at 870 and ends at 984.
    const float slotWidth = std::max((panelWidth - 340.0f) / kSlotCount, 10.0f);
    const float slotY = listBottom + 28.0f;
    for (int i = 0; i < kSlotCount; ++i) {
        slots[i] = new MenuPlayerSlot(fullPanel, manager);
        slots[i]->SetRect(250.0f + (slotWidth + 10.0f) * static_cast<float>(i), slotY, slotWidth, 120.0f);
        fullPanel->AddChild(slots[i]);
    }
    // The label is centred over the space to the right of the list, so it follows the list's share
    // of the width.
    const float viewLeft = 7.0f + listWidth;
    chosenLabel = new MenuRichText(fullPanel, nullptr, nullptr, kJoinPanelFont, 16.0f, kJoinPanelWhite, 0.0f, 0.0f,
                                   true, -1, -1);
    chosenLabel->SetCenter(viewLeft + (panelWidth - viewLeft) * 0.5f, listBottom - 10.0f);
    fullPanel->AddChild(chosenLabel);

    // 6.
    openTimer.Reset();
    interactive = true;
    // Both calls go through the slots and labels by pointer, so they have to come after the
    // controls are created.
    EmptySlots();
    ClearDetails();
}

// Undoes what the constructor did to things that outlive the panel. The network role goes back to
// the stub only if no join was started; after ConnectToSelected the loading that follows still
// needs the client role.
MenuJoinPanel::~MenuJoinPanel()
{
    ShowFrameSkin(true);
    if (gGame != nullptr && !connecting)
        gGame->SetAsNetworkStub();
}

// The skin belongs to the manager's menu window, not to this panel, so pieces hidden here stay
// hidden for other screens until the destructor shows them again. Without a manager or a skin
// nothing happens.
void MenuJoinPanel::ShowFrameSkin(bool all)
{
    MenuManager* owner = GetManager();
    MenuBorderSkin* skin = owner != nullptr ? owner->GetMenuWindow().GetBorderSkin() : nullptr;
    if (skin == nullptr)
        return;
    if (all) {
        skin->ShowAllPieces();
        return;
    }
    // Right-bottom, centre-bottom, left-bottom, right-centre, left-centre.
    for (int piece = 0; piece < 5; ++piece)
        skin->HidePiece(piece);
}

PlayMenuChoices& MenuJoinPanel::Choices() const
{
    return host.GetPlayMenuChoices();
}

GameInfo& MenuJoinPanel::Info() const
{
    return host.GetPlayMenuGameInfo();
}

// Null without an engine or when the engine has no manager, so callers test the result before each
// use.
ConnectionManager* MenuJoinPanel::Connection()
{
    return gEngine != nullptr ? gEngine->GetNetworkConnectionManager() : nullptr;
}

// The panel registers itself as listener whichever parent the button gets, so clicks on Refresh, a
// child of the full panel, also arrive in OnButtonEvent.
MenuButton* MenuJoinPanel::MakeButton(MenuControl* parent, const char* tag, const char* texture, float fontSize,
                                      float x, float y)
{
    auto* button = new MenuButton(parent, tag, texture, kJoinPanelFont, fontSize, kJoinPanelWhite, x, y, nullptr,
                                  nullptr, false, false, 0);
    button->AddListener(this);
    parent->AddChild(button);
    return button;
}

// Left and top alignment make x and y the corner where the text begins, which the layout in the
// constructor relies on.
MenuRichText* MenuJoinPanel::MakeLabel(MenuControl* parent, float x, float y, float size)
{
    auto* label = new MenuRichText(parent, nullptr, nullptr, kJoinPanelFont, size, kJoinPanelWhite, x, y, false, -1, -1);
    label->SetTextAlignment(GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignTop);
    parent->AddChild(label);
    return label;
}

// The order of the AddColumn calls has to agree with the Column constants that SetRowValues uses
// as indexes; a column inserted in one place only would put texts under the wrong headers.
void MenuJoinPanel::BuildColumns(float listWidth)
{
    // The icon, player and ping columns take a fixed 264 pixels and the rest is split about 60 to
    // 40 between name and map. For a list 737 wide, 473 remain: 283 for the name and 190 for the
    // map. Taking the map's width by subtraction loses no pixel to rounding.
    const int rest = std::max(static_cast<int>(listWidth) - (5 * 30 + 59 + 55), 2);
    const int nameWidth = rest * 60 / 100;
    const int mapWidth = rest - nameWidth;
    LocalizationManager* localization = LocalizationManager::Instance();
    const int language = localization != nullptr ? localization->GetCurrentLanguage() : 0;
    // A language without a flag has no header picture (its cells are blank too).
    const std::string flag = LocalizationManager::GetFlagTextureName(language);
    const std::string languageHeader = flag == " " ? std::string() : "[texture]" + flag;
    const auto left = GraphicsCanvas::XAlignLeft;
    const auto centre = GraphicsCanvas::XAlignCenter;
    list->AddColumn(30, kJoinPanelLockedIcon, "xtagLobbyLock", MenuListBox::SortText, centre);
    list->AddColumn(30, kJoinPanelPvpIcon, "xtagLobbyPVP", MenuListBox::SortText, centre);
    list->AddColumn(nameWidth, "tagMultiplayer01", nullptr, MenuListBox::SortText, left);
    list->AddColumn(30, "[texture]Menu/Lobby/DifficultyHard01.tex", "xtagLobbyDifficulty", MenuListBox::SortText,
                    centre);
    list->AddColumn(30, kJoinPanelAutoPartyIcon, "xtagLobbyAutoparty", MenuListBox::SortText, centre);
    list->AddColumn(30, languageHeader.c_str(), "xtagLobbyLanguage", MenuListBox::SortText, centre);
    list->AddColumn(mapWidth, "tagMultiplayer03", nullptr, MenuListBox::SortText, left);
    list->AddColumn(59, "tagMultiplayer04", nullptr, MenuListBox::SortText, centre);
    // Ping is sorted as a number because as text "100" would come before "20".
    list->AddColumn(55, "tagMultiplayer05", nullptr, MenuListBox::SortNumber, centre);
}

// A server that does not suit the mode gets no row, so it also stays out of the summary. The row
// must exist before its values are set, since SetRowValues ignores an index past the end.
void MenuJoinPanel::AddServer(ServerInfo* server)
{
    if (server == nullptr || IsFilteredOut(server))
        return;
    const int row = list->AddRow();
    SetRowValues(row, server);
    SetRowData(row, server);
}

// Fills all cells from the server's present data, both for a new row and again when the row is
// selected.
void MenuJoinPanel::SetRowValues(int row, ServerInfo* server)
{
    if (server == nullptr || row < 0 || row >= list->GetNumRows())
        return;
    const GameInfo& game = server->game;
    const std::u16string blank = u" ";
    list->SetCellText(row, ColumnLocked, server->locked ? Utf8ToUtf16(kJoinPanelLockedIcon) : blank);
    list->SetCellText(row, ColumnPvp, game.GetPvP() ? Utf8ToUtf16(kJoinPanelPvpIcon) : blank);
    std::u16string name;
    game.GetGameName(name);
    list->SetCellText(row, ColumnName, name);
    list->SetCellColor(row, ColumnName, list->GetColor());
    // The value comes from the server and indexes a table of three, so anything above 2 is shown
    // as 2. Being unsigned, it needs no lower check.
    const unsigned difficulty = std::min(game.GetDifficulty(), 2u);
    list->SetCellText(row, ColumnDifficulty, Utf8ToUtf16(std::string("[texture]") + kJoinPanelDifficultyIcons[difficulty]));
    list->SetCellText(row, ColumnAutoParty, game.GetAutoParty() ? Utf8ToUtf16(kJoinPanelAutoPartyIcon) : blank);
    // The game's language is taken from the first player in its list; without players index 0 is
    // used.
    const int language = game.GetPlayers().empty() ? 0 : game.GetPlayers().front().languageFlagIndex;
    const std::string flag = LocalizationManager::GetFlagTextureName(language);
    list->SetCellText(row, ColumnLanguage, flag == " " ? blank : Utf8ToUtf16("[texture]" + flag));
    std::u16string map;
    if (IsCampaign())
        map = JoinPanelLocalize("tagDefaultMap");
    else
        map = Utf8ToUtf16(game.GetModName() + " ~ " + JoinPanelFileName(game.GetLevelName()));
    list->SetCellText(row, ColumnMap, map);
    // ParseFirstPlayerCount reads the first number back out of this text, so the localized format
    // has to keep a shape it understands, with the current count in front.
    list->SetCellText(row, ColumnPlayers, JoinPanelFormat("tagMultiplayer12", static_cast<int>(game.GetNumOfPlayers()),
                                                          static_cast<int>(game.GetMaxPlayers())));
    list->SetCellText(row, ColumnPing, JoinPanelNumber(server->ping));
}

// Campaign mode wants the campaign map and no mod; custom mode wants another map and a mod. A game
// that mixes them, such as the campaign map with a mod, is listed in neither mode.
bool MenuJoinPanel::IsFilteredOut(ServerInfo* server)
{
    if (server == nullptr)
        return true;
    const bool campaignMap = server->game.GetLevelName() == kCampaignMap;
    const bool noMod = server->game.GetModName().empty();
    if (IsCampaign())
        return !campaignMap || !noMod;
    return campaignMap || noMod;
}

// The three names are held to different rules: the game name may contain anything but control
// characters, the level may include folders, and a mod must be a single folder name.
// ConnectToSelected builds a local path from the last two, where a part like ".." would lead out
// of the mod's folder.
bool MenuJoinPanel::AreServerNamesSafe(const GameInfo& game)
{
    const std::string gameName = game.GetGameName();
    if (JoinPanelHasControl(gameName))
        return false;
    if (!JoinPanelIsPlainRelativePath(game.GetLevelName(), true))
        return false;
    // No mod is the campaign's; a mod is one folder name.
    return game.GetModName().empty() || JoinPanelIsPlainRelativePath(game.GetModName(), false);
}

// Takes both "3 / 6" and "{3} / {6}", giving 3 for each. One number read is enough; text that does
// not begin as the chosen format expects counts as 0.
int MenuJoinPanel::ParseFirstPlayerCount(const std::u16string& cell)
{
    const std::string text = Utf16ToUtf8(cell);
    int first = 0;
    int second = 0;
    const char* format = text.find('{') != std::string::npos ? "{%d} / {%d}" : "%d / %d";
    if (std::sscanf(text.c_str(), format, &first, &second) < 1)
        return 0;
    return first;
}

// Each unit is taken from the remainder of the larger one: 3725000 ms is 1 hour, with 125000 left
// for 2 minutes and 5000 for 5 seconds. Hours are not wrapped into days.
void MenuJoinPanel::SplitElapsedTime(unsigned milliseconds, int& hours, int& minutes, int& seconds)
{
    hours = static_cast<int>(milliseconds / 3600000u);
    minutes = static_cast<int>(milliseconds % 3600000u / 60000u);
    seconds = static_cast<int>(milliseconds % 60000u / 1000u);
}

// An empty tag gives empty text rather than the location prefix with nothing after it.
std::u16string MenuJoinPanel::LocationText(const std::string& tag)
{
    if (tag.empty())
        return std::u16string();
    return JoinPanelLocalize("xtagLobbyLocation") + JoinPanelLocalize(tag.c_str());
}

std::vector<std::pair<std::string, std::string>> MenuJoinPanel::InstalledCustomMaps() const
{
    std::vector<std::pair<std::string, std::string>> maps;
    host.GetCustomMaps(maps);
    return maps;
}

// The pair holds the mod first and the level second. ASCII case and the direction of slashes are
// ignored, so "Levels\Foo.map" matches "levels/foo.map"; other letters must match exactly.
bool MenuJoinPanel::SameMap(const std::pair<std::string, std::string>& map, const GameInfo& game)
{
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
        std::replace(text.begin(), text.end(), '\\', '/');
        return text;
    };
    return lower(map.first) == lower(game.GetModName()) && lower(map.second) == lower(game.GetLevelName());
}

MenuRichText* MenuJoinPanel::GetDetailLabel(int index) const
{
    return index >= 0 && index < static_cast<int>(detailLabels.size()) ? detailLabels[index] : nullptr;
}

void MenuJoinPanel::ShowMessage(const std::u16string& text)
{
    auto* box = new MenuMessageBox(this, GetManager(), text, false);
    box->SetText(text);
    SetModalDialog(box);
}

void MenuJoinPanel::EmptySlots()
{
    for (MenuPlayerSlot* slot : slots) {
        slot->Empty();
        slot->SetHighlighted(false);
    }
}

// Runs each frame with a server that must not be null. A slot is rewritten only when its player's
// name or location tag differs, or when it has to be filled or emptied, and the chosen player's
// label is redone only when that slot changed or the choice did.
void MenuJoinPanel::UpdateSlots(ServerInfo* server)
{
    const GameInfo& game = server->game;
    const std::vector<GameInfoPlayer>& players = game.GetPlayers();
    // Six places: a server that reports more shows its first six.
    const int shown = std::min(static_cast<int>(players.size()), kSlotCount);
    bool chosenChanged = false;
    for (int i = 0; i < kSlotCount; ++i) {
        MenuPlayerSlot* slot = slots[i];
        if (i < shown) {
            const GameInfoPlayer& player = players[i];
            if (!slot->IsOccupied() || slot->GetPlayerName() != player.name ||
                slot->GetLocationTag() != player.cinematicStringTag) {
                slot->ShowPlayer(player, LocationText(player.cinematicStringTag));
                chosenChanged = chosenChanged || i == chosenPlayer;
            }
        } else if (slot->IsOccupied()) {
            slot->Empty();
            chosenChanged = chosenChanged || i == chosenPlayer;
        }
        // The border marks the places the game offers, taken or not: with a maximum of 4, slots 0
        // to 3 have one and the last two do not.
        slot->SetBordered(i < static_cast<int>(game.GetMaxPlayers()));
    }
    if (chosenChanged || chosenPlayer != shownPlayer)
        UpdateChosenPlayer(server);
}

void MenuJoinPanel::UpdateChosenPlayer(const ServerInfo* server)
{
    // Recorded even when the choice turns out to be out of range below, so UpdateSlots does not
    // repeat the work each frame. If a player later appears in that slot, its change brings the
    // call back.
    shownPlayer = chosenPlayer;
    for (int i = 0; i < kSlotCount; ++i)
        slots[i]->SetHighlighted(i == chosenPlayer);
    const std::vector<GameInfoPlayer>& players = server->game.GetPlayers();
    // A choice past this server's players shows no one.
    if (chosenPlayer < 0 || chosenPlayer >= static_cast<int>(players.size()) || chosenPlayer >= kSlotCount) {
        chosenLabel->SetText(std::u16string());
        shownPlayerName.clear();
        return;
    }
    const GameInfoPlayer& player = players[chosenPlayer];
    shownPlayerName = player.name;
    std::u16string text;
    // A player without a class gets the level alone, without the dash.
    if (!player.classTag.empty())
        text = JoinPanelLocalize(player.classTag.c_str()) + u" - ";
    text += JoinPanelFormat("tagCharLevel", player.classLevel);
    chosenLabel->SetText(text);
}

// Adds up the counts shown in the rows, so the totals describe the listed games, not the filtered
// ones.
void MenuJoinPanel::UpdateSummary()
{
    int total = 0;
    for (int row = 0; row < list->GetNumRows(); ++row)
        total += ParseFirstPlayerCount(list->GetCellText(row, ColumnPlayers));
    summaryLabel->SetText(JoinPanelFormat("xtagGameSummary", list->GetNumRows(), total));
}

void MenuJoinPanel::ClearDetails()
{
    for (MenuRichText* label : detailLabels)
        label->SetText(std::u16string());
}

void MenuJoinPanel::UpdateDetails()
{
    const int selected = list->GetSelectedRow();
    if (selected < 0) {
        ClearDetails();
        return;
    }
    // The comparison is by row number, not by server, so code that reorders or refills the rows
    // must reset shownRow for the details to follow.
    if (selected == shownRow)
        return;
    shownRow = selected;
    EmptySlots();
    // With no player shown, a choice kept from the previous server differs from shownPlayer, which
    // makes UpdateSlots label that slot's player for the new server.
    shownPlayer = -1;
    chosenLabel->SetText(std::u16string());
    ClearDetails();
    ServerInfo* server = GetServer(selected);
    if (server == nullptr)
        return;
    SetRowValues(selected, server);
    const GameInfo& game = server->game;
    const std::u16string defaultMap = JoinPanelLocalize("tagDefaultMap");
    detailLabels[0]->SetText(IsCampaign() ? defaultMap : Utf8ToUtf16(game.GetModName()));
    detailLabels[1]->SetText(
        JoinPanelFormat("tagMultiStats01", IsCampaign() ? defaultMap : Utf8ToUtf16(JoinPanelFileName(game.GetLevelName()))));
    const unsigned difficulty = std::min(game.GetDifficulty(), 2u);
    detailLabels[2]->SetText(JoinPanelFormat("xtagMultiStats03", Utf8ToUtf16(kJoinPanelDifficultyIcons[difficulty]),
                                             JoinPanelLocalize(kJoinPanelDifficultyTags[difficulty])));
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    SplitElapsedTime(game.GetElapsedGameTime(), hours, minutes, seconds);
    detailLabels[3]->SetText(JoinPanelFormat("tagMultiStats04", JoinPanelFormat("tagMultiplayer13", hours, minutes, seconds)));
    detailLabels[4]->SetText(JoinPanelFormat(
        "tagMenuGame09", u"[" + JoinPanelNumber(game.GetMinLevel()) + u" - " + JoinPanelNumber(game.GetMaxLevel()) + u"]"));
}

// Order matters here: details first, then clicks on slots, then the slots and chosen player, so a
// click shows its effect in the same frame. The password prompt comes last because its answer may
// start the connection.
void MenuJoinPanel::Update()
{
    MenuWindow::Update();
    // A newly selected row refills the details first, so that its slots
    // are filled in the same frame.
    UpdateDetails();
    const int selected = list->GetSelectedRow();
    ServerInfo* server = selected >= 0 ? GetServer(selected) : nullptr;
    // A click on a slot with a player chooses it; an empty slot keeps the choice.
    for (int i = 0; i < kSlotCount; ++i)
        if (slots[i]->TakeClick() && slots[i]->IsOccupied())
            chosenPlayer = i;
    if (interactive) {
        if (server != nullptr) {
            UpdateSlots(server);
        } else {
            EmptySlots();
            chosenLabel->SetText(std::u16string());
            shownPlayerName.clear();
            shownPlayer = -1;
        }
        for (MenuPlayerSlot* slot : slots)
            slot->Advance();
    }
    UpdateSummary();
    // This visibility is also the gate for joining: OnButtonEvent and the double click in
    // OnListBoxEvent both test it, so neither can join without a selected row or before kNextDelay
    // has passed since the panel opened.
    nextButton->SetVisible(list->GetNumRows() > 0 && selected >= 0 &&
                           openTimer.GetTotalElapsedTime() >= kNextDelay);
    if (passwordPrompt != nullptr && passwordPrompt->IsClosed()) {
        // The answer and the typed text are copied first because the prompt is deleted before they
        // are used.
        const bool accepted = passwordAccepted;
        const std::u16string typed = passwordPrompt->GetText();
        DeleteChild(passwordPrompt);
        if (accepted) {
            Info().SetPassword(typed);
            // The map must still be installed: a password does not make up for it.
            FinishJoin(rowToJoin >= 0 ? GetServer(rowToJoin) : nullptr, true);
        }
    }
}

bool MenuJoinPanel::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    // The prompt sees the event first and it counts as handled whatever the prompt returns, so the
    // list and buttons beneath cannot be used while it is open. HandleKeyEvent does the same for
    // keys.
    if (passwordPrompt != nullptr)
        return passwordPrompt->HandleMouseEvent(event) || true;
    return MenuWindow::HandleMouseEvent(event);
}

bool MenuJoinPanel::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    if (passwordPrompt != nullptr)
        return passwordPrompt->HandleKeyEvent(event) || true;
    if (MenuWindow::HandleKeyEvent(event))
        return true;
    // Escape acts on the press, not the release, and only if neither a child nor an open message
    // box has a claim to it.
    if (event.key != kKeyEscape || event.released != 0 || GetActiveMessageBox() != nullptr)
        return false;
    // During a connection the key is still consumed, but the panel stays.
    if (!connecting)
        GoBack();
    return true;
}

void MenuJoinPanel::Render(GraphicsCanvas* canvas)
{
    // The slots draw their own figures with the window's children.
    MenuWindow::Render(canvas);
}

// Once connecting is set, every button is ignored, including Back.
void MenuJoinPanel::OnButtonEvent(MenuButton* button)
{
    if (connecting || button == nullptr)
        return;
    if (button == backButton) {
        GoBack();
    } else if (button == nextButton) {
        if (nextButton->IsVisible())
            TryJoin();
    } else if (button == refreshButton) {
        ForgetShownRow();
        Refresh();
    }
}

void MenuJoinPanel::OnListBoxEvent(MenuListBox* listBox)
{
    if (listBox != list || connecting)
        return;
    if (list->IsDoubleClick() && nextButton->IsVisible())
        TryJoin();
}

// Runs the checks that need no input from the player, each ending the attempt with its own
// message, and then either opens the password prompt or goes straight to FinishJoin.
void MenuJoinPanel::TryJoin()
{
    // 1.
    rowToJoin = list->GetSelectedRow();
    ServerInfo* server = rowToJoin >= 0 ? GetServer(rowToJoin) : nullptr;
    if (server == nullptr) {
        QueueMessage("tagMenuError08");
        return;
    }
    const GameInfo& game = server->game;
    // 2.
    if (game.GetMaxPlayers() == game.GetNumOfPlayers()) {
        QueueMessage("tagMenuError22");
        return;
    }
    // 3.
    const int level = Choices().characterLevel;
    // Both limits are inclusive: a range of 10 to 20 accepts levels 10 and 20 and refuses 9. The
    // casts keep the comparison with the signed character level signed.
    const auto minimum = static_cast<int>(game.GetMinLevel());
    const auto maximum = static_cast<int>(game.GetMaxLevel());
    if (level < minimum || level > maximum) {
        ShowMessage(JoinPanelFormat("tagMenuError23", minimum, maximum));
        return;
    }
    // 4.
    if (IsCampaign() && static_cast<int>(game.GetDifficulty()) > Choices().greatestDifficultyCompleted) {
        // Reached, for example, with a game of difficulty 1 and a greatestDifficultyCompleted of
        // 0; equal values pass.
        QueueMessage("tagMenuError19");
        return;
    }
    // 5. The rest waits for the password.
    if (server->locked) {
        // Cleared before the prompt gets its address, so a true left from an earlier prompt cannot
        // count as this one's answer. The flag is a member because the prompt lives on after this
        // call and Update reads it later.
        passwordAccepted = false;
        passwordPrompt = new MenuInputBox(this, GetManager(), "tagMenuError17", "tagMenuGame07", &passwordAccepted);
        passwordPrompt->GetEditBox()->SetMasked(true);
        AddChild(passwordPrompt);
        return;
    }
    FinishJoin(server, true);
}

// Called by TryJoin for an open game and by Update after a password. In the second case frames
// have passed, so the row may no longer have a server and null is answered with a message.
void MenuJoinPanel::FinishJoin(ServerInfo* server, bool checkMap)
{
    if (server == nullptr) {
        QueueMessage("tagMenuError08");
        return;
    }
    const GameInfo& game = server->game;
    // 6.
    if (checkMap && !IsCampaign()) {
        const auto maps = InstalledCustomMaps();
        const bool installed = std::any_of(maps.begin(), maps.end(), [&](const auto& map) { return SameMap(map, game); });
        if (!installed) {
            ShowMessage(JoinPanelFormat("tagMenuError21", MenuManager::GetCustomMapDisplayName(
                                                              {game.GetModName(), game.GetLevelName()})));
            return;
        }
    } else if (checkMap && IsFilteredOut(server)) {
        // The same filter ran when the row was added; this catches a game whose data no longer
        // fits the campaign.
        QueueMessage("tagMenuError08");
        return;
    }
    // 7.
    GameInfo& info = Info();
    info.SetJoinedGameIsPvP(game.GetPvP());
    info.SetAutoParty(game.GetAutoParty());
    info.SetIsMultiPlayer(true);
    info.SetIsServer(false);
    ConnectToSelected();
}

void MenuJoinPanel::ConnectToSelected()
{
    const int row = rowToJoin;
    // The row is used up at once, so a further call without a new TryJoin finds -1 and reports an
    // error instead of joining again.
    rowToJoin = -1;
    if (row == -1) {
        QueueMessage("tagMenuError09");
        return;
    }
    ConnectionManager* connection = Connection();
    if (connection != nullptr && connection->IsConnectedToServer()) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriority(1), "Attempt to connect to a server while already connected!");
        return;
    }
    // Looked up anew by row, so the name check applies to the very data used below.
    ServerInfo* server = GetServer(row);
    // Names a server sent become folder and file names below: only plain ones do.
    if (server == nullptr || !AreServerNamesSafe(server->game)) {
        QueueMessage("tagMenuError08");
        return;
    }
    host.SetMenuState(kJoinPanelToLoading);
    GameInfo& info = Info();
    const GameInfo& game = server->game;
    info.SetGameName(std::string(game.GetGameName()));
    info.SetLevelName(game.GetLevelName());
    info.SetModName(game.GetModName());
    // For a mod "MyMod" and level "Levels/a.map" the path ends in
    // "CustomMaps/MyMod/Resources/Levels/a.map".
    info.SetLocalMapPath(Game::GetMyGamesFolder() + "CustomMaps/" + game.GetModName() + "/Resources/" +
                         game.GetLevelName());
    info.SetDifficulty(game.GetDifficulty());
    Connect(server);
    // From here on input no longer starts or leaves anything, and the destructor keeps the client
    // role.
    connecting = true;
}

// Closes both internet and LAN networking before asking for the menu this mode came from. The
// network role itself is given up later, in the destructor.
void MenuJoinPanel::GoBack()
{
    if (ConnectionManager* connection = Connection()) {
        connection->ShutdownInternet();
        connection->ShutdownLAN();
    }
    host.SetMenuState(IsCampaign() ? kJoinPanelToCampaignMenu : kJoinPanelToCustomMenu);
}

} // namespace GAME
