#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Main/Menus/PlayMenuCharacterList.h"
#include "Main/Menus/PlayMenuInternetStart.h"
#include "Main/Menus/PlayMenuNewCharacter.h"
#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class CharacterImporter;
class GameInfo;
class MenuButton;
class MenuCharacterImportMenu;
class MenuDifficultyIndicator;
class MenuDropBox;
class MenuEditBox;
class MenuMessageBox;
class MenuListBox;
class MenuProgressBox;
class MenuRichText;
class MenuToggleButton;
class PlayMenuHost;
struct PlayMenuChoices;

// The screen between the main menu and a game: the character list with its
// preview, character creation, the kind of game (single player, join, host),
// LAN or internet and the difficulty. Mode 1 is the campaign (menu state 2),
// mode 0 the custom games (state 6). Choices live in the host's fields and
// the game information, and in the mode's state file.
class MenuPlayMenu : public MenuDialogWindow
{
public:
    static constexpr int kModeCustom = 0;
    static constexpr int kModeCampaign = 1;
    static constexpr float kRotationSpeed = 0.004f;  // radians per millisecond
    static constexpr float kPreviewStartAngle = 0.9424778f;
    static constexpr float kOffScreenY = -1000.0f;

    // `manager` is handed to the widgets; `host` is the same manager seen
    // through what this screen needs of it.
    MenuPlayMenu(MenuControl* parent, MenuManager* manager, PlayMenuHost& host, int mode);
    // Writes the state file, then destroys every cached preview player.
    ~MenuPlayMenu() override;

    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    void Render(GraphicsCanvas* canvas) override;
    void Update() override;

    void OnButtonEvent(MenuButton* button) override;
    void OnListBoxEvent(MenuListBox* listBox) override;
    void OnDropBoxEvent(MenuDropBox* dropBox) override;
    void OnEditBoxEvent(MenuEditBox* editBox) override;

    // Brings every control and the game information in line with the choices.
    void Refresh();
    void UpdateDifficultyPanels();
    void BuildGamePanel();
    void BuildNetworkPanel();
    // Starts the internet service; the screen goes to `nextState` (or to the
    // patch download) once it is up, or shows "tagMenuError13".
    void StartInternet(int nextState);

    // Characters.
    void RefreshCharacterList();
    void Rescan(const std::u16string& preferredName);
    void SelectCharacter();
    void TurnPreview(float deltaAngle);
    void RemovePreview(bool destroyAll);
    void StartPreviewEffect();
    bool NameExists(const std::u16string& name) const { return characters.NameExists(name); }

    // Importing: the dialog while it is open, the copy while it runs.
    MenuCharacterImportMenu* GetImportDialog() const { return importDialog; }
    bool IsImportCopying() const { return importer != nullptr; }
    MenuMessageBox* GetImportProgressBox() const { return importBox; }

    // The new-character window.
    void BuildNewCharacterWindow();
    void RemoveNewCharacterWindow();

    // Hosting: the game setup panel (name, password, players, level range,
    // auto party, PvP in the custom mode), present while the role is host.
    // Each build starts with auto party, PvP and the password cleared.
    void BuildGameSetupPanel();
    void RemoveGameSetupPanel();
    // The level-range box's number, at most 74, into the game information.
    void SetLevelRangeFromText();
    // Custom mode, single player or host: the installed custom maps.
    void BuildCustomMapsPanel();
    void RemoveCustomMapsPanel();
    // Whether a custom map is one this program plays: a file that cannot be
    // opened is; one that opens must start with "MAP" and a version above
    // the base game's map version.
    static bool IsCustomMapValid(const std::string& modName, const std::string& mapPath);
    // The selected map row's validity; a row without an entry is invalid.
    bool IsSelectedCustomMapValid() const;

    // Which difficulty view the mode and the role give: 0 campaign join, 1
    // custom join, 2 custom single or host, 3 campaign single or host.
    int GetDifficultyView() const;
    static int DifficultyViewFor(bool campaign, int networkRole);

    bool IsCampaign() const { return mode == kModeCampaign; }
    PlayMenuCharacterList& GetCharacters() { return characters; }
    const PlayMenuNewCharacter& GetNewCharacter() const { return newCharacter; }
    bool IsNewCharacterWindowRequested() const { return newCharacterWindowFlag != 0; }
    uint32_t GetPreviewId() const { return previewId; }
    float GetPreviewAngle() const { return previewAngle; }

    // The controls, null while absent.
    MenuButton* GetBackButton() const { return backButton; }
    MenuButton* GetNextButton() const { return nextButton; }
    MenuButton* GetNewButton() const { return newButton; }
    MenuButton* GetDeleteButton() const { return deleteButton; }
    MenuButton* GetImportButton() const { return importButton; }
    MenuButton* GetPreviousCharacterButton() const { return previousButton; }
    MenuButton* GetNextCharacterButton() const { return nextCharacterButton; }
    MenuButton* GetRotateLeftButton() const { return rotateLeftButton; }
    MenuButton* GetRotateRightButton() const { return rotateRightButton; }
    MenuToggleButton* GetRoleToggle(int role) const { return roleToggles[role]; }
    MenuToggleButton* GetDifficultyButton(int difficulty) const { return difficultyButtons[difficulty]; }
    MenuDifficultyIndicator* GetDifficultyIndicator(int difficulty) const { return indicators[difficulty]; }
    MenuWindow* GetDifficultyPanel() const { return difficultyPanel; }
    MenuWindow* GetIndicatorPanel() const { return indicatorPanel; }
    MenuWindow* GetNetworkPanel() const { return networkPanel; }
    MenuToggleButton* GetNetworkToggle(int internet) const { return networkToggles[internet]; }
    MenuWindow* GetNewCharacterWindow() const { return newCharacterWindow; }
    MenuEditBox* GetNameBox() const { return nameBox; }
    MenuButton* GetCreateButton() const { return createButton; }
    MenuButton* GetCancelButton() const { return cancelButton; }
    MenuToggleButton* GetGenderToggle(int gender) const { return genderToggles[gender]; }
    MenuDropBox* GetTunicBox() const { return tunicBox; }
    MenuRichText* GetNameLabel() const { return nameLabel; }
    PlayMenuInternetStart* GetInternetStart() const { return internetStart.get(); }
    MenuWindow* GetGameSetupPanel() const { return gameSetupPanel; }
    MenuToggleButton* GetAutoPartyToggle() const { return autoPartyToggle; }
    MenuToggleButton* GetPvpToggle() const { return pvpToggle; }
    MenuEditBox* GetGameNameBox() const { return gameNameBox; }
    MenuEditBox* GetPasswordBox() const { return passwordBox; }
    MenuDropBox* GetMaxPlayersBox() const { return maxPlayersBox; }
    MenuEditBox* GetLevelRangeBox() const { return levelRangeBox; }
    MenuWindow* GetCustomMapsPanel() const { return customMapsPanel; }
    MenuEditBox* GetMapNameBox() const { return mapNameBox; }
    MenuListBox* GetMapList() const { return mapList; }
    const std::vector<std::pair<std::string, std::string>>& GetCustomMapList() const { return customMaps; }

private:
    PlayMenuChoices& Choices() const;
    GameInfo& Info() const;
    void Layout();
    MenuButton* MakeButton(MenuControl* parent, const char* tag, const char* texture, float fontSize, float x,
                           float y);
    MenuToggleButton* MakeToggle(MenuControl* parent, const char* tag, const char* texture, float fontSize, float x,
                                 float y);
    void OnNext();
    void OnCreate();
    void UpdateCharacterButtons();
    void UpdateRotation();
    void UpdatePendingDelete();
    void UpdatePendingImport();
    void UpdateImportCopy();
    void UpdateInternetStart();
    bool IsModalOpen() const;
    // The setup panel's handlers; false when the control is none of its.
    bool OnGameSetupButton(MenuButton* button);
    bool OnGameSetupEdit(MenuEditBox* editBox);
    void ApplySelectedCustomMap();

    PlayMenuHost& host;
    int mode;
    PlayMenuCharacterList characters;
    PlayMenuNewCharacter newCharacter;
    std::unique_ptr<PlayMenuInternetStart> internetStart;
    MenuProgressBox* internetProgress = nullptr;
    bool internetGoing = true;
    int internetNextState = 0;
    SystemTimer internetTimer;
    SystemTimer rotationTimer;

    uint32_t previewId = 0;
    float previewAngle = kPreviewStartAngle;
    float rotationSpeed = 0.0f;
    bool previewPlaced = false;

    bool deleteRequested = false;
    bool deletePending = false;
    bool deleteAnswer = false;
    bool deleteClosed = false;
    bool importRequested = false;
    bool importPending = false;
    bool importAccepted = false;
    std::u16string importSourceName;
    std::u16string importNewName;
    MenuCharacterImportMenu* importDialog = nullptr;
    std::unique_ptr<CharacterImporter> importer;
    MenuMessageBox* importBox = nullptr;
    int newCharacterWindowFlag = 0;

    // Layout, from the screen's size.
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    float scale = 1.0f;
    bool small = false;

    MenuButton* backButton = nullptr;
    MenuButton* nextButton = nullptr;
    MenuWindow* characterPanel = nullptr;
    MenuButton* newButton = nullptr;
    MenuButton* deleteButton = nullptr;
    MenuButton* importButton = nullptr;
    MenuWindow* namePlate = nullptr;
    MenuRichText* nameLabel = nullptr;
    MenuRichText* classLabel = nullptr;
    MenuRichText* levelLabel = nullptr;
    MenuButton* rotateLeftButton = nullptr;
    MenuButton* rotateRightButton = nullptr;
    MenuButton* previousButton = nullptr;
    MenuButton* nextCharacterButton = nullptr;
    MenuWindow* gamePanel = nullptr;
    MenuToggleButton* roleToggles[3] = {};
    MenuWindow* difficultyPanel = nullptr;
    MenuToggleButton* difficultyButtons[3] = {};
    MenuWindow* indicatorPanel = nullptr;
    MenuDifficultyIndicator* indicators[3] = {};
    MenuWindow* networkPanel = nullptr;
    MenuToggleButton* networkToggles[2] = {};

    MenuWindow* newCharacterWindow = nullptr;
    MenuEditBox* nameBox = nullptr;
    MenuButton* createButton = nullptr;
    MenuButton* cancelButton = nullptr;
    MenuToggleButton* genderToggles[2] = {};
    MenuDropBox* tunicBox = nullptr;

    MenuWindow* gameSetupPanel = nullptr;
    MenuToggleButton* autoPartyToggle = nullptr;
    MenuToggleButton* pvpToggle = nullptr;
    MenuEditBox* gameNameBox = nullptr;
    MenuEditBox* passwordBox = nullptr;
    MenuDropBox* maxPlayersBox = nullptr;
    MenuEditBox* levelRangeBox = nullptr;

    MenuWindow* customMapsPanel = nullptr;
    MenuEditBox* mapNameBox = nullptr;
    MenuListBox* mapList = nullptr;
    // (mod folder, map file) per row, and each row's validity.
    std::vector<std::pair<std::string, std::string>> customMaps;
    std::map<int, bool> customMapValidity;
};

} // namespace GAME
