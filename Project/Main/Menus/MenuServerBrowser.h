#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Main/Menus/MenuJoinPanel.h"

namespace GAME {

class ClientConnectionManager;
class MenuAdvancedSearch;
class MenuEditBox;
class MenuProgressBox;
class MenuToggleButton;
class NetworkServerBrowser;
class SBServer;

// The internet game list (menu state 5): the list comes from the
// matchmaking service on Refresh or an advanced search, through a filter
// string of the campaign map, the search text and the advanced clause; quick
// filters (full, locked, installed maps) and the search text narrow the
// results already received without asking the service again.
class MenuServerBrowser : public MenuJoinPanel
{
public:
    static constexpr int kCloseDelay = 100;

    MenuServerBrowser(MenuControl* parent, MenuManager* manager, PlayMenuHost& host, int mode);
    ~MenuServerBrowser() override;

    // Forgets the advanced clause and both limits, then queries.
    bool Refresh() override;
    bool Connect(ServerInfo* server) override;
    void SetRowData(int row, ServerInfo* server) override;
    ServerInfo* GetServer(int row) override;
    bool IsFilteredOut(ServerInfo* server) override;
    virtual void RefreshWithFilter();

    void Update() override;
    void OnButtonEvent(MenuButton* button) override;
    void OnEditBoxEvent(MenuEditBox* editBox) override;

    // Lists every server whose details arrived.
    void PopulateList();
    // The query's filter: the map clause, the search text (its ' and %
    // escaped) and the advanced clause.
    std::u16string BuildFilter() const;
    // A search text as it may stand between quotes of a LIKE pattern.
    static std::u16string EscapeSearchText(const std::u16string& text);

    bool IsUpdating() const { return updating; }
    const std::u16string& GetAdvancedClause() const { return advancedClause; }
    int GetPingLimit() const { return pingLimit; }
    int GetMaxPlayersLimit() const { return maxPlayersLimit; }
    bool IsNoticeShown() const { return noticeShown; }
    MenuEditBox* GetSearchBox() const { return searchBox; }
    MenuEditBox* GetNoticeBox() const { return noticeBox; }
    MenuToggleButton* GetHideFullToggle() const { return hideFull; }
    MenuToggleButton* GetHideLockedToggle() const { return hideLocked; }
    MenuToggleButton* GetInstalledMapsToggle() const { return installedMaps; }
    MenuButton* GetAdvancedButton() const { return advancedButton; }
    MenuProgressBox* GetProgressBox() const { return progressBox; }
    MenuAdvancedSearch* GetAdvancedSearch() const { return advancedSearch; }

private:
    static ClientConnectionManager* Client();
    NetworkServerBrowser* Browser() const;
    void RemoveNotice();
    void StopUpdate();
    bool IsBusy() const { return progressBox != nullptr || advancedSearch != nullptr; }

    MenuEditBox* searchBox = nullptr;
    MenuEditBox* noticeBox = nullptr;
    MenuToggleButton* hideFull = nullptr;
    MenuToggleButton* hideLocked = nullptr;
    MenuToggleButton* installedMaps = nullptr;
    MenuButton* advancedButton = nullptr;
    MenuProgressBox* progressBox = nullptr;
    bool progressGoing = true;
    MenuAdvancedSearch* advancedSearch = nullptr;
    bool updating = false;
    bool closeDelay = false;
    SystemTimer closeTimer;
    std::u16string advancedClause;
    int pingLimit = 0;
    int maxPlayersLimit = 0;
    uint8_t skipQuery = 0;
    bool noticeShown = true;
    std::vector<std::pair<std::string, std::string>> customMaps;
    // Row data indexes this table of the service's records.
    std::vector<SBServer*> handles;
};

} // namespace GAME
