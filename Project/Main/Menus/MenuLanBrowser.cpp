/*
 * Lists the games found on the local network and joins them. Update drives it all: it pumps the
 * connection, sends the first query once LAN play is up, repeats it on a timer and merges the
 * engine's server list into the rows. Rows hold no server pointers, only an index into the stored
 * address and port pairs, and GetServer looks the server up again at each use. A server that has
 * left the engine's list therefore yields null instead of a dangling pointer.
 */
#include "Main/Menus/MenuLanBrowser.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ClientConnectionManager.h"
#include "Engine/Net/Matchmaking/ServerInfo.h"
#include "Main/Widgets/MenuListBox.h"

namespace GAME {

MenuLanBrowser::MenuLanBrowser(MenuControl* parent, MenuManager* manager, PlayMenuHost& host, int mode)
    : MenuJoinPanel(parent, manager, host, mode)
{
    if (ConnectionManager* connection = Connection())
        connection->InitializeForLAN();
    AddTitle("tagNamePlate05");
    queryTimer.Reset();
    GetList()->Clear();
}

MenuLanBrowser::~MenuLanBrowser()
{
    if (ConnectionManager* connection = Connection())
        connection->ShutdownLAN();
}

ClientConnectionManager* MenuLanBrowser::Client()
{
    if (gEngine == nullptr || !gEngine->IsNetworkClient())
        return nullptr;
    // The cast gives null when the current manager is not a client one, so callers have to test
    // the result.
    return dynamic_cast<ClientConnectionManager*>(gEngine->GetNetworkConnectionManager());
}

bool MenuLanBrowser::Refresh()
{
    GetList()->Clear();
    ClientConnectionManager* client = Client();
    if (client == nullptr)
        return false;
    NetworkServerBrowser& browser = client->GetServerBrowser();
    browser.SetBrowsingMode(NETWORK_BROWSING_LAN);
    browser.ClearServerList();
    // The timeout is six query periods, 6 * 5000 = 30000, so a server that misses a few queries is
    // not dropped at once.
    browser.SetServerListTimeout(6 * kQueryPeriod);
    return client->FindLANServer() != 0;
}

bool MenuLanBrowser::Connect(ServerInfo* server)
{
    ConnectionManager* connection = Connection();
    if (connection == nullptr || server == nullptr)
        return false;
    return connection->ConnectToLANServer(server->address, server->port, ADDRESS_RESOLVER_LAN);
}

// Keys are only appended, even when the list is cleared, because rows store their index. Removing
// or reordering entries would make rows point at other servers. A server that comes back gets its
// old index.
int MenuLanBrowser::KeyIndex(const ServerInfo& server)
{
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].address == server.address.s_addr && keys[i].port == server.port)
            return static_cast<int>(i);
    keys.push_back({server.address.s_addr, server.port});
    return static_cast<int>(keys.size()) - 1;
}

int MenuLanBrowser::RowOfKey(int key) const
{
    MenuListBox* list = GetList();
    for (int row = 0; row < list->GetNumRows(); ++row)
        if (list->GetRowData(row) == key)
            return row;
    return -1;
}

void MenuLanBrowser::SetRowData(int row, ServerInfo* server)
{
    if (server != nullptr)
        GetList()->SetRowData(row, KeyIndex(*server));
}

ServerInfo* MenuLanBrowser::GetServer(int row)
{
    MenuListBox* list = GetList();
    ClientConnectionManager* client = Client();
    if (client == nullptr || row < 0 || row >= list->GetNumRows())
        return nullptr;
    const int key = list->GetRowData(row);
    if (key < 0 || key >= static_cast<int>(keys.size()))
        return nullptr;
    for (const auto& entry : client->GetServerBrowser().GetServerList())
        if (entry->address.s_addr == keys[key].address && entry->port == keys[key].port)
            return entry.get();
    return nullptr;
}

void MenuLanBrowser::Update()
{
    MenuJoinPanel::Update();
    ConnectionManager* connection = Connection();
    if (connection != nullptr && gEngine != nullptr)
        connection->Update(gEngine->GetUpdateTime());
    // Runs once: LAN start-up may not be finished when the screen is built, so the first query
    // waits for it here.
    if (!started && connection != nullptr && connection->IsLANInitialized()) {
        Refresh();
        queryTimer.Reset();
        started = true;
    }
    if (queryTimer.GetTotalElapsedTime() > kQueryPeriod) {
        // Answers refresh the rows; the list stays.
        if (ClientConnectionManager* client = Client())
            client->FindLANServer();
        queryTimer.Reset();
    }
    MergeList();
}

void MenuLanBrowser::MergeList()
{
    MenuListBox* list = GetList();
    if (ClientConnectionManager* client = Client()) {
        const auto& servers = client->GetServerBrowser().GetServerList();
        for (const auto& entry : servers) {
            if (entry->kind != ServerInfo::kKindLAN)
                continue;
            // A server that AddServer filters out has a key but no row, so it is offered again at
            // each merge and appears once it passes the filter.
            const int row = RowOfKey(KeyIndex(*entry));
            if (row >= 0)
                SetRowValues(row, entry.get());
            else
                AddServer(entry.get());
        }
        // Rows whose server the engine no longer lists go, last first.
        for (int row = list->GetNumRows() - 1; row >= 0; --row)
            if (GetServer(row) == nullptr)
                list->DeleteRow(row);
    }
    // Sorting moves rows, so the selection is remembered by key. If the selected server goes from
    // row 4 to row 1, its key finds row 1 again, and forgetting the shown row makes the details
    // refill.
    const int selected = list->GetSelectedRow();
    const int selectedKey = selected >= 0 ? list->GetRowData(selected) : -1;
    list->Sort();
    if (selectedKey >= 0) {
        const int row = RowOfKey(selectedKey);
        if (row >= 0 && row != list->GetSelectedRow()) {
            list->SetSelectedRow(row);
            ForgetShownRow();
        }
    }
}

} // namespace GAME
