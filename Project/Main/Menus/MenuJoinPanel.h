#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Engine/Framework/GameInfo.h"
#include "Main/Menus/MenuPlayerSlot.h"
#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class ConnectionManager;
class MenuButton;
class MenuInputBox;
class MenuListBox;
class MenuRichText;
class PlayMenuHost;
class ServerInfo;
struct PlayMenuChoices;

// The common base of the two game lists (LAN and internet): a sortable list
// of servers, the selected server's summary, its players in six slots plus
// the chosen one's description, the checks a character must pass to join,
// the password prompt and the connection. Subclasses say where servers come
// from (the virtual slots) and may filter them. Mode 1 is the campaign, 0
// the custom games.
class MenuJoinPanel : public MenuDialogWindow
{
public:
    static constexpr int kModeCustom = 0;
    static constexpr int kModeCampaign = 1;
    static constexpr int kSlotCount = 6;
    static constexpr int kNextDelay = 500;
    // The campaign's one map.
    static constexpr const char* kCampaignMap = "Levels/World/World01.map";

    enum Column : int
    {
        ColumnLocked = 0,
        ColumnPvp,
        ColumnName,
        ColumnDifficulty,
        ColumnAutoParty,
        ColumnLanguage,
        ColumnMap,
        ColumnPlayers,
        ColumnPing,
        ColumnCount,
    };

    MenuJoinPanel(MenuControl* parent, MenuManager* manager, PlayMenuHost& host, int mode);
    // Shows the manager's frame again and goes back to the single-player role.
    ~MenuJoinPanel() override;

    virtual bool Refresh() { return false; }
    // Appends a row unless the server is filtered out.
    virtual void AddServer(ServerInfo* server);
    virtual void SetRowValues(int row, ServerInfo* server);
    virtual bool Connect(ServerInfo*) { return false; }
    virtual void SetRowData(int, ServerInfo*) {}
    virtual ServerInfo* GetServer(int) { return nullptr; }
    // The mode filter: the campaign lists games on its map without a mod,
    // the custom mode every other.
    virtual bool IsFilteredOut(ServerInfo* server);
    virtual void SetInteractive(bool value) { interactive = value; }

    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    void Update() override;
    void Render(GraphicsCanvas* canvas) override;
    void OnButtonEvent(MenuButton* button) override;
    void OnListBoxEvent(MenuListBox* listBox) override;

    // The join checks on the selected row; a refusal is a message.
    void TryJoin();
    void ConnectToSelected();
    // Stops the network searches and goes back to the play menu.
    void GoBack();

    // A server's game, level and mod names may become paths here only when
    // each is a plain relative name: no "..", no absolute path, no control
    // character, no separator at all in the mod name.
    static bool AreServerNamesSafe(const GameInfo& game);
    // "{%d} / {%d}" when the text holds a brace, else "%d / %d": the first number, 0 when none.
    static int ParseFirstPlayerCount(const std::u16string& cell);
    // "tagMultiplayer13" arguments of a time in milliseconds.
    static void SplitElapsedTime(unsigned milliseconds, int& hours, int& minutes, int& seconds);

    bool IsCampaign() const { return mode == kModeCampaign; }
    bool IsInteractive() const { return interactive; }
    bool IsConnecting() const { return connecting; }
    int GetChosenPlayer() const { return chosenPlayer; }
    int GetShownPlayer() const { return shownPlayer; }
    MenuListBox* GetList() const { return list; }
    MenuButton* GetBackButton() const { return backButton; }
    MenuButton* GetNextButton() const { return nextButton; }
    MenuButton* GetRefreshButton() const { return refreshButton; }
    MenuPlayerSlot* GetSlot(int index) const { return index >= 0 && index < kSlotCount ? slots[index] : nullptr; }
    MenuInputBox* GetPasswordPrompt() const { return passwordPrompt; }
    MenuRichText* GetSummaryLabel() const { return summaryLabel; }
    MenuRichText* GetChosenPlayerLabel() const { return chosenLabel; }
    MenuRichText* GetDetailLabel(int index) const;
    // The last refusal shown as a formatted box (the plain ones are queued tags).
    MenuMessageBox* GetPendingDialog() const { return pendingDialog; }

protected:
    PlayMenuChoices& Choices() const;
    GameInfo& Info() const;
    // The engine's current connection manager; null without an engine.
    static ConnectionManager* Connection();
    // Forgets the shown row so that the details are refilled.
    void ForgetShownRow() { shownRow = -1; }
    // A formatted refusal.
    void ShowMessage(const std::u16string& text);
    MenuWindow* GetFullPanel() const { return fullPanel; }
    int GetMode() const { return mode; }
    // The installed custom maps (mod folder, map file).
    std::vector<std::pair<std::string, std::string>> InstalledCustomMaps() const;
    static bool SameMap(const std::pair<std::string, std::string>& map, const GameInfo& game);
    // The tooltip text of a location tag.
    static std::u16string LocationText(const std::string& tag);

private:
    MenuButton* MakeButton(MenuControl* parent, const char* tag, const char* texture, float fontSize, float x, float y);
    MenuRichText* MakeLabel(MenuControl* parent, float x, float y, float size);
    void BuildColumns(float listWidth);
    void UpdateSlots(ServerInfo* server);
    void UpdateChosenPlayer(const ServerInfo* server);
    void EmptySlots();
    void UpdateSummary();
    void UpdateDetails();
    void ClearDetails();
    void FinishJoin(ServerInfo* server, bool checkMap);
    void ShowFrameSkin(bool all);

    PlayMenuHost& host;
    int mode;
    MenuListBox* list = nullptr;
    int rowToJoin = -1;
    int shownRow = -1;
    bool connecting = false;
    std::array<MenuPlayerSlot*, kSlotCount> slots{};
    int chosenPlayer = 0;
    int shownPlayer = -1;
    std::u16string shownPlayerName;
    bool interactive = true;
    SystemTimer openTimer;
    MenuInputBox* passwordPrompt = nullptr;
    bool passwordAccepted = false;

    MenuButton* backButton = nullptr;
    MenuButton* nextButton = nullptr;
    MenuButton* refreshButton = nullptr;
    MenuWindow* fullPanel = nullptr;
    MenuRichText* summaryLabel = nullptr;
    MenuRichText* chosenLabel = nullptr;
    // Map, level file, difficulty, time, level range.
    std::array<MenuRichText*, 5> detailLabels{};
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
};

// The state-4 and state-5 screens (LAN list and internet browser), each the
// root's child; the manager's own file does not need their classes.
MenuJoinPanel* CreateJoinScreen(MenuWindow* root, MenuManager* manager, int state);

} // namespace GAME
