#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Render/Effects/ColorPulse.h"
#include "Engine/Triggers/CallbackFunctor.h"
#include "Game/Rules/GameUIInterface.h"
#include "Main/Hud/UIActiveSkillStrip.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Main/Widgets/InGame/Scene/UISceneView.h"
#include "Main/Widgets/InGame/UIBar.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIRolloverText.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

class Item;
class Player;
class Speakable;
class UIFadingText;
class UIWindowCharacter;
class UINpcDialogWindow;
class UIHotSlot;
class UIHotSlotPrimary;
class UIHotSlotSecondary;
class UIWindowHudSlotSelect;
class UIWindowExit;
class UINotificationWindow;
class UIWindowQuest;
class UIRollover;
class UIWindowSkills;
class UICaravanWindow;
class UIWindowMarket;
class UITradeWindow;
class UIWindowEnchanter;
class UIItemSpawnWindow;
class UIChatWindow;
class UIPartyWindow;
class UIHudStatusManager;
class UIDetailMap;
class UIMapWindow;
class UITutorialWindow;
class UIWindowInspect;
class UIWorldMap;
class UIOptionsWindow;
struct Viewport;

// The windows the HUD owns and routes input to, in the order of its window
// list. Each window class installs itself in its place; a place without a
// window counts as hidden.
enum class HudWindow : int
{
    Character,
    Quest,
    Market,
    Enchanter,
    Caravan,
    Inspect,
    Trade,
    Skills,
    Map,
    Exit,
    Party,
    WorldMap,
    Notification,
    Options,
    Tutorial,
    HotSlotChooser,
    Chat,
    ItemSpawn,
    Count
};

// The player's heads-up display and the owner of every in-game window: the
// toolbar along the bottom with its window buttons, the portrait block with
// the life, mana and experience bars, the pause dimming and the clock. It
// routes the input the in-game screen hands it to its windows and widgets,
// keeps the toolbar's toggle buttons in step with the windows and answers
// the game rules' requests to the interface.
class UIPlayerHud : public UIWindow, public UIButtonListener, public GameUIInterface
{
public:
    static constexpr const char* kLayoutRecord = "Records/ZIrad/UI/Hud/Hud.dbr";
    static constexpr const char* kDialogRecord = "Records/InGameUI/UIDialogManager.dbr";
    // Dim of the paused screen, reached over that many seconds.
    static constexpr float kPausedDim = 0.7f;
    static constexpr int kBarSlots = 10;

    UIPlayerHud();
    ~UIPlayerHud() override;
    UIPlayerHud(const UIPlayerHud&) = delete;
    UIPlayerHud& operator=(const UIPlayerHud&) = delete;

    // ---- Widget ----
    // The layout is read by LoadLayout.
    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    bool HandleAction(int action, bool shift, bool ctrl, bool alt) override;
    void GetRollover(UIRolloverRequest& request) override;
    bool HandleEscape() override;
    void SetInGameUI(InGameUI* ui) override;
    void OnChildVisibilityChanged(UIWindow* child, bool shown) override;
    // Nothing in a networked game. Pausing dims the screen and stops game
    // time (and, with sound, the sounds); resuming undoes both.
    virtual void SetPaused(bool paused, bool withSound);

    // ---- Toolbar buttons ----
    void OnButtonEvent(int event, UIButton* button) override;

    // ---- Structure ----
    void LoadLayout();
    void SetPlayer(uint32_t objectId);
    uint32_t GetPlayerId() const { return playerId; }
    // The part of the screen the world is drawn in.
    void ComputeViewport(Viewport& viewport) const;
    // The height the bottom toolbar takes: its base bitmap's texture height
    // + 10, scaled to a downsized screen; 0 while it has no texture.
    float GetToolbarHeight() const;
    // The nine-piece frame many windows draw behind themselves, grown by the
    // padding on every side.
    void DrawBasicBackground(GraphicsCanvas& canvas, float x, float y, float width, float height, float alpha);
    // The compass steps through large, small and hidden.
    void ToggleCompass();
    const Rect& GetMiniMapRect() const { return miniMapRect; }
    // The icons of the hero's running skills.
    UIActiveSkillStrip& GetActiveSkillStrip() { return activeSkillStrip; }
    // The player's trigger tokens, to the engine log.
    void DumpQuestTokens();

    // ---- Windows ----
    // The window takes its place in the HUD: the HUD becomes its owner and
    // hands it the in-game screen. Null empties the place.
    void SetWindow(HudWindow which, UIWindow* window);
    UIWindow* GetWindow(HudWindow which) const { return windows[static_cast<int>(which)]; }
    bool IsWindowVisible(HudWindow which) const;
    void ShowWindow(HudWindow which, bool show);
    void CloseAllWindows();
    void HideItemWindows();
    void HideSocialWindows();
    void HideShopWindows();
    bool IsAnyWindowOpen() const;
    // The exit window's place counts as shown while the exit window is not
    // there yet, so the game still pauses under it.
    void ShowExitWindow();
    void HideExitWindow();
    void ShowOptionsWindow();
    bool IsExitWindowShown() const;
    bool IsOptionsWindowShown() const;
    void OpenMarket(uint32_t merchantId);
    void OpenTeleportMap(uint32_t teleporterId);
    void MerchantGoodbye();
    void HighlightQuestButton(bool highlight);
    // The chooser opens over the hot slot it is for.
    void ShowHotSlotChooser(UIWidget* hotSlot);
    UIWidget* GetChooserSlot() const { return chooserSlot; }
    UIDialogWindow& GetDialogWindow() { return dialogWindow; }
    void ResetWorldButtonState() { groundLabelKeyHeld = false; }

    // ---- State seen by the program ----
    bool IsPaused() const { return targetDim > 0.0f; }
    float GetDim() const { return currentDim; }
    float GetTargetDim() const { return targetDim; }
    bool IsPausedTextShown() const { return showPausedText; }
    bool IsOverHud() const { return overHud; }
    int GetCurrentBar() const { return currentBar; }
    int GetSecondarySlot() const { return secondarySlot; }
    bool AreHotSlotsLocked() const { return hotSlotsLocked; }
    int GetTutorialCountdown() const { return tutorialCountdown; }
    bool IsButtonPulsing(int index) const { return buttonPulsing[index]; }
    // Window buttons by the action that clicks them (1 character, 2 skills,
    // 3 quest, 4 mini-map, 5 chat, 6 party, 7 options, 8 tutorial).
    UIBitmapButton* GetWindowButton(int action);
    UIBitmapButton& GetWeaponSwapButton() { return weaponSwapButton; }
    UIBitmapButton& GetTeleportButton() { return teleportButton; }
    UIBitmapButton& GetOrangeTeleportButton() { return orangeTeleportButton; }
    UIHorizontalBar& GetHealthBar() { return healthBar; }
    UIHorizontalBar& GetManaBar() { return manaBar; }
    UIHorizontalBar& GetManaReserveBar() { return manaReserveBar; }
    UIHorizontalBar& GetExperienceBar() { return experienceBar; }
    UIDynamicText& GetLevelText() { return levelText; }
    UIDynamicText& GetBarNumberText() { return barNumberText; }
    bool IsLowHealth() const { return lowHealth; }
    // The base of the toolbar.
    UIBitmap& GetToolbarBitmap() { return baseBitmap; }
    const Rect& GetToolbarRect() const { return toolbarRect; }
    UIRollover* GetRollover() { return rollover; }
    // The shown hot slots of one bar; the slots install themselves.
    std::vector<UIWidget*>& GetHotSlotBar(int bar) { return hotSlotBars[bar]; }
    // The n-th (0 to 9) hot slot of a bar (0 or 1); null outside.
    UIHotSlot* GetHotSlot(int bar, int n) const;
    UIHotSlotPrimary* GetPrimarySkillButton() const { return primarySkillButton.get(); }
    UIHotSlotSecondary* GetSecondarySkillButton() const { return secondarySkillButton.get(); }
    UIWindowHudSlotSelect* GetSlotSelectWindow() const { return slotSelectWindow.get(); }
    // Every hot slot, both skill buttons and the player's hot-slot controller.
    void SetHotSlotsLocked(bool locked);

    // ---- Registered widgets and floating texts ----
    // Not owned; a widget registered twice is updated and drawn once.
    void RegisterWidget(UIWidget* widget);
    // Forgotten, not deleted; a widget the HUD made itself is deleted once
    // the update that it may be running in is over.
    void UnregisterWidget(UIWidget* widget);
    // A message fading in for 400 ms, held for 2300 ms and fading out for
    // 400 ms at the rectangle's corner, made, started and registered by the
    // HUD, which owns it.
    UIFadingText* ShowFadingText(const std::u16string& text, const Rect& rect);
    const std::vector<UIWidget*>& GetWidgets() const { return widgets; }

    // A click made elsewhere (a scene view) passed to the equipment box of
    // that number (1 to 10; 8 and 9 are one box) as if made there. The HUD
    // has no equipment boxes yet: every click is refused, the last one asked
    // for is kept.
    struct EquipmentBoxClick
    {
        int box = 0;
        bool buttonDown = false;
        bool leftButton = false;
    };
    bool ClickEquipmentBox(int box, bool buttonDown, bool leftButton, UIWidget** taker);
    const EquipmentBoxClick& GetLastEquipmentBoxClick() const { return lastEquipmentBoxClick; }
    // The character window's box of that equipment location (8 and 9: the
    // weapon set) takes the click; false for another location.
    bool ForwardEquipClick(int location, bool isPress, bool isLeft, UIWidget** taker);
    // The character window's icons of the item's type, for item comparison.
    void CollectEquippedIcons(const Item& item, std::vector<UIWidget*>& list);
    // Restarts (true) or stops the character window's slide while it is shown.
    void SlideCharacterWindow(bool start);
    UIWindowCharacter* GetCharacterWindow() const { return characterWindow.get(); }
    UIWindowMarket* GetMarketWindow() const { return marketWindow.get(); }
    UITradeWindow* GetTradeWindow() const { return tradeWindow.get(); }
    UIWindowEnchanter* GetEnchanterWindow() const { return enchanterWindow.get(); }
    UIItemSpawnWindow* GetItemSpawnWindow() const { return itemSpawnWindow.get(); }
    // Restarts (true) or stops the map window's slide while it is shown.
    void SlideMapWindow(bool start);
    // The compass in the screen's top-right corner.
    UIDetailMap* GetMiniMap() const { return miniMap.get(); }
    UIMapWindow* GetMapWindow() const { return mapWindow.get(); }
    // The tutorial window's page built again (its key names follow the bindings).
    void RefreshTutorialWindow();
    UITutorialWindow* GetTutorialWindow() const { return tutorialWindow.get(); }
    // The teleport map, opened by OpenTeleportMap.
    UIWorldMap* GetWorldMap() const { return worldMap.get(); }
    // The settings during play, in its place from the start.
    UIOptionsWindow* GetOptionsWindow() const { return optionsWindow.get(); }

    // ---- Game interface ----
    void ShowActiveSkill(uint32_t skillId) override;
    void HideActiveSkill(uint32_t skillId) override;
    // The conversation window: a new one replaces the one shown.
    void OpenNpcDialog(uint32_t npcId, uint32_t playerId, NpcDialogPak* pak) override;
    // The centred story box, which takes no mouse.
    void ShowStoryDialog(Dialog* dialog) override;
    // Closed and deleted when it shows that pack or, for null, whatever it
    // shows. A pack named by its NPC is let go of: the window deletes it.
    void CloseNpcDialog(NpcDialogPak* pak) override;
    bool IsNpcDialogShowing() override;
    bool IsNpcDialogFor(NpcDialogPak* pak) override;
    void DetachNpcDialog() override;
    // The NPC hands its pack over: the window deletes it when it closes.
    void RequestNpcDialogClose() override;
    UINpcDialogWindow* GetNpcDialogWindow() const { return npcDialogWindow.get(); }
    // Masteries to reallocate open the skills window; without any the player
    // is told so and the windows stay as they are.
    bool DisplaySkillReallocationWindow(uint32_t npcId) override;
    // Closes the windows and opens the caravan beside the character window.
    bool DisplayCaravanWindow() override;
    // Closes every window, then opens the enchanter's beside the character window.
    bool DisplayEnchanterWindow(uint32_t npcId) override;
    // False while the enchanter window is closed: the caller then puts the
    // item into the bags.
    bool GiveArtifactToEnchanterWindow(uint32_t itemId) override;
    bool GiveRecoveredItemToEnchanterWindow(uint32_t itemId) override;
    // Shows the inspect window with the answer to its request.
    void HandleInboundInspectHelper(const InspectHelperPacket* packet) override;
    // Closes every window; the inspect window asks for that player.
    void InspectPlayer(Character* player) override;
    // A floating text at the position, faded in and out over 400 ms.
    void ShowDebugText(const std::u16string& text, const Color& color, const Vec2& position) override;
    // Queued on the application object.
    void PlayVideo(const std::string& fileName, bool skippable) override;
    void ShowPicture(const std::string& textureName, int milliseconds) override;
    // Each ends in the application object; false without one.
    bool SaveGame(GameDifficulty difficulty) override;
    bool SaveGame() override;
    bool SaveQuest(bool immediately) override;
    bool BackupGame() override;
    // The in-game screen's end-of-game sequence.
    void LevelCompleted() override;
    // The front end's play menu (menu state 2) once the game is left.
    void GoToPlayMenu() override;
    void GameWon() override;
    void HandleInputHook(int /*code*/, DisplayWidget* /*widget*/) override {}

    uint32_t GetMarketMerchantId() const { return marketMerchantId; }
    // Null until a layout names the skills window.
    UIWindowSkills* GetSkillsWindow() const { return skillsWindow.get(); }
    UIChatWindow* GetChatWindow() const { return chatWindow.get(); }
    UIPartyWindow* GetPartyWindow() const { return partyWindow.get(); }
    UIHudStatusManager* GetStatusManager() const { return statusManager.get(); }
    UIWindowInspect* GetInspectWindow() const { return inspectWindow.get(); }
    uint32_t GetTeleportSourceId() const { return teleportSourceId; }

private:
    // One game event handed to a member of the HUD.
    class EventHandler : public EventHandlerInterface
    {
    public:
        EventHandler(UIPlayerHud* hud, void (UIPlayerHud::*handle)(const GameEvent*)) : hud(hud), handle(handle) {}
        void HandleEvent(const GameEvent* event) override { (hud->*handle)(event); }
        const char* GetHandlerTypeName() const override { return "UIPlayerHud"; }

    private:
        UIPlayerHud* hud;
        void (UIPlayerHud::*handle)(const GameEvent*);
    };

    // One toolbar window button with its rollover and, for four of them, a pulse.
    struct WindowButton
    {
        UIBitmapButton button;
        UIHotkeyRolloverText rolloverText;
        HudWindow window = HudWindow::Count;
        int action = 0;
        // Into the pulses; -1 for none.
        int pulse = -1;
    };
    enum ButtonIndex
    {
        CharacterButton,
        QuestButton,
        OptionsButton,
        SkillsButton,
        MiniMapButton,
        TutorialButton,
        PartyButton,
        ChatButton,
        ButtonCount
    };
    // The window-button pulses, in the order they synchronise.
    enum PulseIndex
    {
        QuestPulse,
        PartyPulse,
        CharacterPulse,
        SkillsPulse,
        PulseCount
    };

    // ---- Layout helpers (UIPlayerHud.cpp) ----
    void BuildButtons();
    void BuildWidgetList();
    // The widget's record, moved by the origin, its position no longer scaled.
    void PlaceBitmap(UIBitmap& bitmap, const std::string& record, const Vec2& origin);
    void PlaceButton(UIButton& button, const std::string& record, const Vec2& origin);
    void PlaceBar(UIHorizontalBar& bar, const std::string& record, const Vec2& origin);
    void PlaceText(UIText& text, const std::string& record, const Vec2& origin);
    // A window reading the record: its rectangle.
    static Rect ReadOrigin(const std::string& record);
    void CreatePulse(std::unique_ptr<ColorPulse>& pulse, const std::string& record);

    // ---- Update helpers (UIPlayerHudUpdate.cpp) ----
    void UpdatePlayerDisplays(Player& player);
    void UpdateDim(int elapsed);
    void UpdatePulses(int elapsed);
    void UpdateButtons(Player* player);
    void PlaceWindowPairs();
    void RenderPaused(GraphicsCanvas& canvas);
    void RenderClock(GraphicsCanvas& canvas);
    void RenderWindowButton(GraphicsCanvas& canvas, WindowButton& entry, float alpha);
    void RenderWindow(GraphicsCanvas& canvas, HudWindow which, float alpha);

    // ---- Input helpers (UIPlayerHudInput.cpp) ----
    bool IsNetworked() const;
    bool IsGameWaiting() const;
    bool IsMouseOverHud(const Vec2& point);
    // The HUD element that takes the mouse and its rollover text, step by step.
    bool HandleToolbarMouse(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker);
    void StepSecondarySlot(int step);
    void StartButtonPulse(int pulse, UIBitmapButton& button);
    void StopButtonPulse(ButtonIndex index);
    void ActOnSelf();
    void FlipShowNumbers();
    void ShowClock();
    WindowButton* FindWindowButton(UIButton* button);
    bool HandleEscapeOfLists();

    void OnMerchantEvent(const GameEvent* event);
    void OnTeleportMapEvent(const GameEvent* event);
    void OnLevelReachedEvent(const GameEvent* event);
    void OnSkillPointsEvent(const GameEvent* event);
    void OnFixedItemUseEvent(const GameEvent* event);

    void CreateNpcDialogWindow(uint32_t npcId, uint32_t playerId, Speakable* dialog, const std::string& record);

    // Context.
    uint32_t playerId = 0;

    // Decoration.
    UIRecordBitmap baseBitmap;
    UIRecordBitmap overlayBitmap;
    UIRecordBitmap topBitmap;
    UIRecordBitmap leftEndCap;
    UIRecordBitmap rightEndCap;

    // Portrait block.
    UISceneView portrait;
    UIRecordBitmap lowHealthIndicator;
    std::unique_ptr<ColorPulse> lowHealthPulse;
    UIHorizontalBar healthBar;
    UIHorizontalBar manaBar;
    UIHorizontalBar manaReserveBar;
    UIHorizontalBar experienceBar;
    UIRecordBitmap healthBarOverlay;
    UIRecordBitmap manaBarOverlay;
    UINumberPairRolloverText healthRollover;
    UINumberTripleRolloverText manaRollover;
    UIGroupedNumberRolloverText experienceRollover;
    float healthFlashRatio = 0.0f;
    float manaFlashRatio = 0.0f;
    std::unique_ptr<ColorPulse> healthPulse;
    std::unique_ptr<ColorPulse> manaPulse;
    bool healthFlashing = false;
    bool manaFlashing = false;
    bool lowHealth = false;
    UIDynamicText levelText;

    // Toolbar buttons.
    UIPushButtonGroup pushGroup;
    UIToggleButtonGroup toggleGroup;
    UIBitmapButton weaponSwapButton;
    UIBitmapButton teleportButton;
    UIBitmapButton orangeTeleportButton;
    UIBitmapButton compassToggleButton;
    UIBitmapButton barSwapButton;
    std::array<WindowButton, ButtonCount> windowButtons;
    UIHotkeyRolloverText weaponSwapRollover;
    UIHotkeyRolloverText weaponSwapRolloverSpecial;
    UIHotkeyRolloverText teleportRollover;
    UIHotkeyRolloverText compassRollover;
    UIHotkeyRolloverText barSwapRollover;
    std::array<std::unique_ptr<ColorPulse>, PulseCount> buttonPulses;
    std::array<bool, PulseCount> buttonPulsing{};

    // Hot slots: the slots of each bar install themselves.
    std::array<std::vector<UIWidget*>, 2> hotSlotBars;
    int currentBar = 0;
    int secondarySlot = 0;
    UIDynamicText barNumberText;

    // Texts.
    UITagText menuText;
    UITagText attackText;
    UITagText slotsText;

    // Compass.
    Rect miniMapRect;
    bool compassInitialised = false;

    // The message boxes and questions of the game's dialog queue: always
    // there, drawn and fed once per layer.
    UIDialogWindow dialogWindow;
    // Windows, in the order of the window list.
    std::array<UIWindow*, static_cast<int>(HudWindow::Count)> windows{};
    // The exit and options windows' places while their windows are not there.
    bool exitPlaceShown = false;
    bool optionsPlaceShown = false;
    // The merchant of the open market and the teleporter the world map was
    // opened from, for the windows that show them.
    uint32_t marketMerchantId = 0;
    uint32_t teleportSourceId = 0;
    UIWidget* chooserSlot = nullptr;

    // Rollover.
    UIRollover* rollover = nullptr;
    UIRolloverText* rolloverText = nullptr;
    Vec2 mousePosition;
    bool overHud = false;
    bool groundLabelKeyHeld = false;

    // Clock.
    UIRecordBitmap clockImage;
    bool clockShown = false;
    std::u16string clockTime;

    // Pause.
    float currentDim = 0.0f;
    float targetDim = 0.0f;
    bool showPausedText = true;

    // Basic background: UL, UR, BL, BR, left, right, top, bottom, filler.
    std::array<UIBitmap, 9> backgroundPieces;
    int backgroundPadding = 0;

    // The paused text's ornaments.
    UIBitmap cinematicLeft;
    UIBitmap cinematicRight;

    // Layout.
    Rect toolbarRect;
    Rect statusArea;
    std::string npcDialogRecord;
    std::string endGameDialogRecord;

    // Widgets the HUD updates and hands input to, in their order.
    std::vector<UIWidget*> widgetList;
    // Registered from outside (floating texts among them), drawn first.
    std::vector<UIWidget*> widgets;
    std::vector<std::unique_ptr<UIWidget>> ownedWidgets;
    std::vector<std::unique_ptr<UIWidget>> retiredWidgets;

    // Game events 25, 27, 49, 50, 18.
    EventHandler merchantEvent{this, &UIPlayerHud::OnMerchantEvent};
    EventHandler teleportMapEvent{this, &UIPlayerHud::OnTeleportMapEvent};
    EventHandler levelReachedEvent{this, &UIPlayerHud::OnLevelReachedEvent};
    EventHandler skillPointsEvent{this, &UIPlayerHud::OnSkillPointsEvent};
    EventHandler fixedItemUseEvent{this, &UIPlayerHud::OnFixedItemUseEvent};

    bool hotSlotsLocked = false;
    int tutorialCountdown = 20;

    // At most one; made for each conversation.
    std::unique_ptr<UINpcDialogWindow> npcDialogWindow;
    // Windows the HUD makes and installs in their places.
    std::unique_ptr<UIWindowExit> exitWindow;
    std::unique_ptr<UINotificationWindow> notificationWindow;
    std::unique_ptr<UIWindowQuest> questWindow;
    EquipmentBoxClick lastEquipmentBoxClick;

    // The windows the HUD owns, each installed in its place by LoadLayout.
    std::unique_ptr<UIWindowSkills> skillsWindow;
    // The HUD's own character window, in its place unless replaced.
    std::unique_ptr<UIWindowCharacter> characterWindow;

    // Hot slots: bar 0 (player slots 0-9) then bar 1 (14-23), and the two
    // skill buttons; the chooser opens over any of them.
    std::array<std::unique_ptr<UIHotSlot>, 2 * kBarSlots> hotSlots;
    std::unique_ptr<UIHotSlotPrimary> primarySkillButton;
    std::unique_ptr<UIHotSlotSecondary> secondarySkillButton;
    std::unique_ptr<UIWindowHudSlotSelect> slotSelectWindow;
    // The caravan's stash and transfer window, in its place from the start.
    std::unique_ptr<UICaravanWindow> caravanWindow;
    // Running skills, first of the widget list.
    UIActiveSkillStrip activeSkillStrip;
    // The merchant's and the player-to-player trade windows.
    std::unique_ptr<UIWindowMarket> marketWindow;
    std::unique_ptr<UITradeWindow> tradeWindow;
    std::unique_ptr<UIWindowEnchanter> enchanterWindow;
    std::unique_ptr<UIItemSpawnWindow> itemSpawnWindow;
    // The networked game's chat and party windows.
    std::unique_ptr<UIChatWindow> chatWindow;
    std::unique_ptr<UIPartyWindow> partyWindow;
    // The pet and party member panels at the side.
    std::unique_ptr<UIHudStatusManager> statusManager;
    // The compass (made before the widget list, which holds it) and the map window.
    std::unique_ptr<UIDetailMap> miniMap;
    std::unique_ptr<UIMapWindow> mapWindow;
    std::unique_ptr<UITutorialWindow> tutorialWindow;
    // Another player's equipment and figures.
    std::unique_ptr<UIWindowInspect> inspectWindow;
    std::unique_ptr<UIWorldMap> worldMap;
    std::unique_ptr<UIOptionsWindow> optionsWindow;
};

} // namespace GAME
