#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Main/Menus/MenuJoinPanel.h"

namespace GAME {

class ClientConnectionManager;

// The games on the local network (menu state 4): a query goes out as soon
// as LAN play is up and every five seconds after; the answers are merged
// into the list in place, the selection following its server through the
// sort. A row stands for one server address and port, not the address
// alone: two games hosted on one machine answer from one address on two
// ports, and each must be its own row and be joined on its own port.
class MenuLanBrowser : public MenuJoinPanel
{
public:
    static constexpr int kQueryPeriod = 5000;

    MenuLanBrowser(MenuControl* parent, MenuManager* manager, PlayMenuHost& host, int mode);
    // Stops LAN play.
    ~MenuLanBrowser() override;

    // Empties the list and the engine's server list and sends a new query;
    // nothing (false) unless this machine is a network client.
    bool Refresh() override;
    bool Connect(ServerInfo* server) override;
    void SetRowData(int row, ServerInfo* server) override;
    ServerInfo* GetServer(int row) override;
    void Update() override;

    // Brings the rows in line with the engine's server list.
    void MergeList();

    bool IsStarted() const { return started; }

private:
    // A row's value is an index into `keys`: an address and a port do not
    // fit the list's one integer a row.
    struct LanRowKey
    {
        uint32_t address = 0;
        uint16_t port = 0;
    };

    static ClientConnectionManager* Client();
    // The key's index, added when new.
    int KeyIndex(const ServerInfo& server);
    // The row showing the key's server; -1 when none.
    int RowOfKey(int key) const;

    std::vector<LanRowKey> keys;
    SystemTimer queryTimer;
    bool started = false;
};

} // namespace GAME
