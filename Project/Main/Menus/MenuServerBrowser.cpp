/*
 * Finds internet games and lists them for joining. A refresh builds a filter and starts a query;
 * Update then polls the query each frame, fills the list when it ends and closes the progress box
 * after a short delay. Rows do not hold servers but indexes into handles, which GetServer turns
 * back into a server, so rows and handles must be cleared together before a new query. The check
 * boxes and the search text also filter the servers already received, without asking the service
 * again.
 */
#include "Main/Menus/MenuServerBrowser.h"

#include <arpa/inet.h>

#include <algorithm>

#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ClientConnectionManager.h"
#include "Engine/Net/Matchmaking/ServerInfo.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Menus/MenuAdvancedSearch.h"
#include "Main/Menus/PlayMenuHost.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuListBox.h"
#include "Main/Widgets/MenuProgressBox.h"
#include "Main/Widgets/MenuRichText.h"
#include "Main/Widgets/MenuToggleButton.h"

namespace GAME {

namespace {

constexpr const char* kServerBrowserFont = "Fonts/Albertus MT Light.fnt";
const Color kServerBrowserWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Lowers A to Z only; other letters stay as they are, so a search for them is case sensitive. Both
// the search text and the names pass through here before they are compared.
std::u16string ServerBrowserLower(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

MenuToggleButton* ServerBrowserToggle(MenuWindow* panel, MenuButtonListener* listener, const char* tag, float x,
                                      float y)
{
    auto* toggle = new MenuToggleButton(panel, tag, "Menu/ButtonCheckBox*01.tex", kServerBrowserFont, 16.0f,
                                        kServerBrowserWhite, x, y, 0, false);
    toggle->AddListener(listener);
    panel->AddChild(toggle);
    return toggle;
}

} // namespace

MenuServerBrowser::MenuServerBrowser(MenuControl* parent, MenuManager* manager, PlayMenuHost& host, int mode)
    : MenuJoinPanel(parent, manager, host, mode)
{
    // Without a connection manager the panel is still built, and Connect later returns false.
    if (ConnectionManager* connection = Connection())
        connection->InitializeForInternet();
    AddTitle("tagNamePlate06");
    MenuWindow* panel = GetFullPanel();
    const float unit = GetPosition().width / 55.0f;

    auto* logo = new MenuRichText(this, nullptr, "Menu/GameSpyLogo01.tex", kServerBrowserFont, 14.0f,
                                  kServerBrowserWhite, 0.0f, 0.0f, false, -1, -1);
    logo->SetRect(GetPosition().width / 2.0f - 200.0f, GetPosition().height - 12.0f - 40.0f, 80.0f, 40.0f);
    AddChild(logo);

    auto* searchLabel = new MenuRichText(panel, "tagMultiplayer07", nullptr, kServerBrowserFont, 16.0f,
                                         kServerBrowserWhite, 28.0f, 16.0f, false, -1, -1);
    searchLabel->SetTextAlignment(GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignCenter);
    panel->AddChild(searchLabel);
    // The controls run from left to right, each placed by the measured width of the one before, so
    // longer translations push the rest along. A label 60 wide puts the search box at 28 + 60 + 33
    // = 121.
    const float searchX = 28.0f + searchLabel->GetTextWidth() + 33.0f;
    searchBox = new MenuEditBox(panel, "Menu/BorderTextBox*01.tex", kServerBrowserFont, kServerBrowserWhite, 18.0f,
                                Rect(searchX, 6.0f, 150.0f, 20.0f), false);
    searchBox->AddListener(this);
    panel->AddChild(searchBox);
    auto* quickLabel = new MenuRichText(panel, "tagMultiplayer08", nullptr, kServerBrowserFont, 16.0f,
                                        kServerBrowserWhite, searchX + 150.0f + unit, 16.0f, false, -1, -1);
    quickLabel->SetTextAlignment(GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignCenter);
    panel->AddChild(quickLabel);
    float x = searchX + 150.0f + unit + quickLabel->GetTextWidth() + unit;
    hideFull = ServerBrowserToggle(panel, this, "tagMultiplayer10", x, 6.0f);
    x += hideFull->GetWidthWithText() + unit;
    hideLocked = ServerBrowserToggle(panel, this, "tagMultiplayer11", x, 6.0f);
    x += hideLocked->GetWidthWithText() + unit;
    // In a campaign installedMaps stays null and customMaps empty, so users of the toggle test it
    // first. The map list is fetched once, here.
    if (!IsCampaign()) {
        installedMaps = ServerBrowserToggle(panel, this, "tagMultiplayer09", x, 6.0f);
        host.GetCustomMaps(customMaps);
    }

    // Shown until the first query.
    noticeBox = new MenuEditBox(panel, "Menu/BorderTextBox*01.tex", kServerBrowserFont, kServerBrowserWhite, 16.0f,
                                Rect(0.0f, 0.0f, 100.0f, 24.0f), false);
    LocalizationManager* localization = LocalizationManager::Instance();
    const char16_t* notice = localization != nullptr ? localization->Localize("tagMenuError27") : nullptr;
    noticeBox->SetMaxLength(1024);
    // Without a translation the tag itself is shown, so the notice is never blank.
    noticeBox->SetText(notice != nullptr ? std::u16string(notice) : u"tagMenuError27");
    noticeBox->FitToText();
    noticeBox->SetEnabled(false);
    const Rect& listRect = GetList()->GetPosition();
    // The list's place is made relative to the panel, which is the notice's parent.
    noticeBox->SetCenter(listRect.x + listRect.width / 2.0f - panel->GetPosition().x,
                         listRect.y + listRect.height / 2.0f - panel->GetPosition().y);
    panel->AddChild(noticeBox);

    MenuButton* refresh = GetRefreshButton();
    advancedButton = new MenuButton(panel, "xtagLobbySearchTitle", "Menu/ButtonSmall*01.tex", kServerBrowserFont, 14.0f,
                                    kServerBrowserWhite, refresh->GetPosition().x - panel->GetPosition().x +
                                                             refresh->GetPosition().width + 5.0f,
                                    refresh->GetPosition().y - panel->GetPosition().y, nullptr, nullptr, false, false,
                                    0);
    advancedButton->AddListener(this);
    panel->AddChild(advancedButton);
}

MenuServerBrowser::~MenuServerBrowser() = default;

// Gives null when the engine is missing, is not a network client, or has another kind of
// connection manager. Callers must expect that at any time.
ClientConnectionManager* MenuServerBrowser::Client()
{
    if (gEngine == nullptr || !gEngine->IsNetworkClient())
        return nullptr;
    return dynamic_cast<ClientConnectionManager*>(gEngine->GetNetworkConnectionManager());
}

NetworkServerBrowser* MenuServerBrowser::Browser() const
{
    ClientConnectionManager* client = Client();
    return client != nullptr ? &client->GetServerBrowser() : nullptr;
}

// The box is hidden and not deleted, so its pointer stays good and calling this again does no
// harm.
void MenuServerBrowser::RemoveNotice()
{
    if (noticeBox == nullptr)
        return;
    noticeBox->Hide();
    noticeShown = false;
}

// A plain refresh first forgets what the last advanced search set. The advanced search therefore
// goes straight to RefreshWithFilter, which keeps its clause and limits. The result tells whether
// a query is under way.
bool MenuServerBrowser::Refresh()
{
    advancedClause.clear();
    pingLimit = 0;
    maxPlayersLimit = 0;
    RefreshWithFilter();
    return updating;
}

std::u16string MenuServerBrowser::EscapeSearchText(const std::u16string& text)
{
    // Inside quotes of a LIKE pattern: a quote would end the text, a percent
    // sign would match anything, and the escape character escapes itself.
    std::u16string escaped;
    // The text 50% o'clock becomes 50\% o\'clock.
    for (char16_t c : text) {
        if (c == u'\\' || c == u'\'' || c == u'%')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// Builds the condition sent with the query. Outside a campaign, the search text "ab" gives a
// mapname <> test followed by " and (hostname like '%ab%')".
std::u16string MenuServerBrowser::BuildFilter() const
{
    const std::u16string op = IsCampaign() ? u" = " : u" <> ";
    std::u16string filter = u"(mapname" + op + u"'" + Utf8ToUtf16(kCampaignMap) + u"')";
    if (!searchBox->GetText().empty())
        filter += u" and (hostname like '%" + EscapeSearchText(searchBox->GetText()) + u"%')";
    // The clause is appended as it stands, so it must bring its own joining " and ". The player
    // and ping limits are not part of it; IsFilteredOut applies those.
    filter += advancedClause;
    return filter;
}

void MenuServerBrowser::RefreshWithFilter()
{
    // 1.
    GetList()->Clear();
    // The rows go first, because their data are indexes into this vector. Both are emptied before
    // the browser drops its servers, so nothing here refers to the old list.
    handles.clear();
    NetworkServerBrowser* browser = Browser();
    if (browser == nullptr)
        return;
    // 2.-5. The clause serves one query.
    const std::u16string filter = BuildFilter();
    advancedClause.clear();
    // 6.
    browser->SetBrowsingMode(NETWORK_BROWSING_INTERNET);
    browser->ClearServerList();
    // 7.
    if (skipQuery == 0) {
        if (browser->UpdateServerList(filter.c_str())) {
            updating = true;
            SetInteractive(false);
            progressGoing = true;
            // The box keeps a pointer to progressGoing, so the flag is a member and is set before
            // the box is made. Update reads it to notice that the player closed the box.
            progressBox = new MenuProgressBox(this, GetManager(), "tagMenuError31", &progressGoing, true);
            AddChild(progressBox);
        } else {
            // The query did not start, so updating is left alone and no progress box is made; the
            // player gets a message instead.
            StopUpdate();
            QueueMessage("tagMenuError14");
        }
    }
    // 8.
    skipQuery = 0;
}

// Ends a query early. It leaves updating as it is, so the next Update finds the browser idle and
// goes through its normal finish with the servers received so far.
void MenuServerBrowser::StopUpdate()
{
    if (NetworkServerBrowser* browser = Browser()) {
        browser->CancelServerListUpdate();
        browser->ScrubServerList();
        browser->ServerListUpdateComplete();
    }
}

// Adds rows without clearing the old ones, so callers empty the list first or servers would appear
// twice.
void MenuServerBrowser::PopulateList()
{
    NetworkServerBrowser* browser = Browser();
    if (browser == nullptr)
        return;
    int count = 0;
    for (const auto& entry : browser->GetServerList()) {
        if (entry->kind != ServerInfo::kKindInternet)
            continue;
        // The count logged below is of servers passed on here, whether or not a filter keeps them
        // off the list.
        AddServer(entry.get());
        ++count;
    }
    GetList()->Sort();
    // Row numbers now stand for other servers, so the remembered row no longer means anything.
    ForgetShownRow();
    if (gEngine != nullptr)
        gEngine->Log(LogPriority(0), "Populating the server list (%d entries)", count);
}

// Row data is an int and cannot hold the server's handle, so it holds the handle's index. With
// handles A and B, server B gets 1 and a new server C is appended and gets 2.
void MenuServerBrowser::SetRowData(int row, ServerInfo* server)
{
    if (server == nullptr)
        return;
    // Refilling the list after a filter change meets the same servers again; reusing their entries
    // keeps the vector from growing. Entries are not removed singly, so indexes already given out
    // stay right.
    auto found = std::find(handles.begin(), handles.end(), server->sdkServer);
    if (found == handles.end())
        found = handles.insert(handles.end(), server->sdkServer);
    GetList()->SetRowData(row, static_cast<int>(found - handles.begin()));
}

// Goes from row to index to handle to server, and returns null if any step fails. It also refills
// the server's player list and levels, so a call changes the entry it returns.
ServerInfo* MenuServerBrowser::GetServer(int row)
{
    NetworkServerBrowser* browser = Browser();
    MenuListBox* list = GetList();
    if (browser == nullptr || row < 0 || row >= list->GetNumRows())
        return nullptr;
    const int index = list->GetRowData(row);
    if (index < 0 || index >= static_cast<int>(handles.size()))
        return nullptr;
    SBServer* handle = handles[index];
    // The server is looked up again each time, since the browser may no longer have it.
    ServerInfo* server = browser->GetServer(handle);
    if (server == nullptr)
        return nullptr;
    // The players as the service reports them now.
    GameInfo& game = server->game;
    game.ClearPlayerList();
    const int players = static_cast<int>(game.GetNumOfPlayers());
    for (int i = 0; i < players; ++i) {
        std::u16string name;
        std::u16string classTag;
        std::vector<GameInfoAttachedInventoryItem> items;
        // These values are declared inside the loop so that nothing carries over from the previous
        // player when a getter leaves its argument untouched.
        int classLevel = 1;
        std::u16string tunic;
        bool isMale = true;
        int language = 0;
        std::u16string location;
        browser->GetPlayerName(handle, i, name);
        browser->GetPlayerClassTag(handle, i, classTag);
        browser->GetPlayerInventory(handle, i, items);
        browser->GetPlayerClassLevel(handle, i, classLevel);
        browser->GetPlayerTunicTexture(handle, i, tunic);
        browser->GetPlayerIsMale(handle, i, isMale);
        browser->GetPlayerLanguage(handle, i, language);
        browser->GetPlayerCinematicStringTag(handle, i, location);
        game.AddPlayer(name, Utf16ToUtf8(tunic), items, classLevel, Utf16ToUtf8(classTag), isMale, language,
                       Utf16ToUtf8(location));
    }
    int playerLevel = static_cast<int>(game.GetPlayerLevel());
    int levelRange = static_cast<int>(game.GetLevelRange());
    // Both numbers start from what the game already holds, so they survive if the call does not
    // set them.
    browser->GetPlayerLevel(handle, playerLevel, levelRange);
    // A negative level becomes 0; cast directly, -1 would turn into a huge unsigned number.
    game.SetPlayerLevel(static_cast<unsigned>(std::max(playerLevel, 0)));
    game.SetLevelRange(static_cast<unsigned>(std::max(levelRange, 0)));
    return server;
}

bool MenuServerBrowser::Connect(ServerInfo* server)
{
    ConnectionManager* connection = Connection();
    if (connection == nullptr || server == nullptr)
        return false;
    char dotted[INET_ADDRSTRLEN] = {};
    // inet_ntop reads the address as four bytes in network order. The buffer holds the longest
    // result, 15 characters and the ending zero.
    inet_ntop(AF_INET, &server->address, dotted, sizeof(dotted));
    return connection->InitiateConnectToInternetHost(dotted, server->port, static_cast<unsigned short>(server->queryPort),
                                                     server->sdkServer);
}

// Returns true to keep a server off the list. The tests are independent, and the first that
// matches decides.
bool MenuServerBrowser::IsFilteredOut(ServerInfo* server)
{
    if (MenuJoinPanel::IsFilteredOut(server))
        return true;
    const GameInfo& game = server->game;
    // The query matched the host name only; this test also accepts a match in the map's name as it
    // is made up below.
    const std::u16string search = ServerBrowserLower(searchBox->GetText());
    if (!search.empty()) {
        std::u16string name;
        game.GetGameName(name);
        std::u16string map;
        if (IsCampaign()) {
            LocalizationManager* localization = LocalizationManager::Instance();
            const char16_t* text = localization != nullptr ? localization->Localize("tagDefaultMap") : nullptr;
            map = text != nullptr ? std::u16string(text) : u"tagDefaultMap";
        } else {
            const std::string& level = game.GetLevelName();
            const std::size_t slash = level.find_last_of('/');
            // Mod "Foo" with level "maps/bar.map" is searched as "Foo ~ bar.map".
            map = Utf8ToUtf16(game.GetModName() + " ~ " + (slash == std::string::npos ? level : level.substr(slash + 1)));
        }
        if (ServerBrowserLower(name).find(search) == std::u16string::npos &&
            ServerBrowserLower(map).find(search) == std::u16string::npos)
            return true;
    }
    if (hideFull->IsChecked() && game.GetMaxPlayers() == game.GetNumOfPlayers())
        return true;
    if (hideLocked->IsChecked() && server->locked)
        return true;
    if (installedMaps != nullptr && installedMaps->IsChecked() &&
        std::none_of(customMaps.begin(), customMaps.end(), [&](const auto& map) { return SameMap(map, game); }))
        return true;
    // A limit of 0 means no limit, here and for the ping. A server exactly at the limit stays:
    // with a ping limit of 150, 150 is kept and 151 is not.
    if (maxPlayersLimit > 0 && static_cast<int>(game.GetMaxPlayers()) > maxPlayersLimit)
        return true;
    return pingLimit > 0 && server->ping > pingLimit;
}

void MenuServerBrowser::Update()
{
    MenuJoinPanel::Update();
    // 1.
    ConnectionManager* connection = Connection();
    // The connection is moved on before the browser is asked, so the tests below see this frame's
    // state.
    if (connection != nullptr && gEngine != nullptr)
        connection->Update(gEngine->GetUpdateTime());
    // 2.
    NetworkServerBrowser* browser = Browser();
    if (updating && browser != nullptr) {
        if (browser->IsServerListUpdating()) {
            if (progressBox != nullptr && progressBox->IsClosed() && !progressGoing) {
                // Closed by the player: what arrived so far is listed next frame.
                StopUpdate();
            } else if (progressBox != nullptr && browser->IsBrowserEnabled()) {
                const int size = browser->Size();
                const int pending = browser->GetPendingServerCount();
                progressBox->SetMaximum(size);
                // With 40 servers known and 10 pending the bar stands at 30. It falls back to 0 if
                // the pending count is not below the size.
                progressBox->SetValue(pending < size ? size - pending : 0);
            }
        } else {
            PopulateList();
            updating = false;
            if (progressBox != nullptr) {
                // One of one shows a full bar, even when no server was found. The box then stays
                // up for kCloseDelay, and the panel takes input again only after that.
                progressBox->SetMaximum(1);
                progressBox->SetValue(1);
                closeDelay = true;
                closeTimer.Reset();
            }
        }
    }
    // 3.
    if (closeDelay && closeTimer.GetTotalElapsedTime() > kCloseDelay) {
        closeDelay = false;
        SetInteractive(true);
        DeleteChild(progressBox);
    }
    // 4.
    if (advancedSearch != nullptr && advancedSearch->IsClosed()) {
        // The answer is read before the window is deleted, because it is gone afterwards.
        const bool cancelled = advancedSearch->IsCancelled();
        DeleteChild(advancedSearch);
        SetInteractive(true);
        if (!cancelled) {
            // The check boxes are cleared so that they do not hide servers the advanced search
            // asked for.
            hideFull->SetChecked(false);
            hideLocked->SetChecked(false);
            RemoveNotice();
            RefreshWithFilter();
        }
    }
}

// Input is ignored while a message box is up. Refresh, advanced search, back and next are also
// ignored while the panel is busy.
void MenuServerBrowser::OnButtonEvent(MenuButton* button)
{
    if (button == nullptr || GetActiveMessageBox() != nullptr)
        return;
    if (button == hideFull || button == hideLocked || (installedMaps != nullptr && button == installedMaps)) {
        // The servers in hand are filtered again; no query is sent.
        GetList()->Clear();
        PopulateList();
        return;
    }
    if (button == GetRefreshButton()) {
        if (IsBusy())
            return;
        RemoveNotice();
        ForgetShownRow();
        Refresh();
        return;
    }
    if (button == advancedButton) {
        if (IsBusy())
            return;
        SetInteractive(false);
        // The search window writes its results through these pointers, and Update acts on them
        // once the window has closed.
        advancedSearch = new MenuAdvancedSearch(this, GetManager(), &advancedClause, &skipQuery, &maxPlayersLimit,
                                                &pingLimit);
        AddChild(advancedSearch);
        return;
    }
    if ((button == GetBackButton() || button == GetNextButton()) && IsBusy())
        return;
    MenuJoinPanel::OnButtonEvent(button);
}

void MenuServerBrowser::OnEditBoxEvent(MenuEditBox* editBox)
{
    if (editBox != searchBox)
        return;
    std::u16string text = searchBox->GetText();
    // Tabs become spaces first, so a leading tab is removed with the leading spaces.
    std::replace(text.begin(), text.end(), u'\t', u' ');
    // For text of three spaces the search gives npos, and the smaller value, 3, erases it all.
    // Trailing spaces stay, so a second word can be typed.
    text.erase(0, std::min(text.find_first_not_of(u' '), text.size()));
    if (text != searchBox->GetText())
        searchBox->SetText(text);
    // Each edit refilters the servers in hand; the text reaches the service only with the next
    // refresh.
    GetList()->Clear();
    PopulateList();
}

} // namespace GAME
