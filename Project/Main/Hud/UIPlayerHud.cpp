/*
 * Builds the in-game HUD, places its parts from a layout record and carries out the game's
 * requests to open windows, show dialogs and messages, or save. The constructor makes the parts
 * and enters most windows in a table indexed by HudWindow; LoadLayout then loads and positions
 * them, and SetPlayer hands the player's id to the parts that work on a player. The table holds
 * plain pointers while the objects belong to members, so a place can be empty and lookups through
 * it test for null. Messages the HUD makes itself are owned by it and are set aside, not
 * destroyed, when unregistered.
 */
#include "Main/Hud/UIPlayerHud.h"

#include <algorithm>

#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/FixedItemTeleport.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Items/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIHotSlot.h"
#include "Main/Hud/UIWindowHudSlotSelect.h"
#include "Main/Hud/UINpcDialogWindow.h"
#include "Main/Hud/UINotificationWindow.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Widgets/InGame/TextBlocks/UIFadingText.h"
#include "Main/Widgets/InGame/UIRollover.h"
#include "Main/Windows/UIWindowQuest.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Main/Windows/UICaravanWindow.h"
#include "Main/Windows/UIWindowMarket.h"
#include "Main/Windows/UITradeWindow.h"
#include "Main/Windows/UIWindowEnchanter.h"
#include "Main/Windows/UIItemSpawnWindow.h"
#include "Main/Hud/UIChatWindow.h"
#include "Main/Hud/UIPartyWindow.h"
#include "Main/Hud/UIHudStatusManager.h"
#include "Main/Windows/UIDetailMap.h"
#include "Main/Windows/UIMapWindow.h"
#include "Main/Windows/UITutorialWindow.h"
#include "Main/Windows/UIWindowInspect.h"
#include "Main/Windows/UIWorldMap.h"
#include "Main/Hud/UIOptionsWindow.h"

namespace GAME {

// The order matters: BuildWidgetList stores the raw pointers of the two skill buttons and the mini
// map, so these must be made before it runs. Windows that call back into the HUD get it through
// SetHud, and SetWindow makes the HUD the owner of each window it enters in the table.
UIPlayerHud::UIPlayerHud() : rollover(new UIRollover())
{
    EventManager* events = EventManager::Get();
    events->Register(kMerchantInteractEventId, &merchantEvent);
    events->Register(kOpenTeleportWindowEventId, &teleportMapEvent);
    events->Register(kLevelReachedEventId, &levelReachedEvent);
    events->Register(kSkillPointsChangedEventId, &skillPointsEvent);
    events->Register(kFixedItemUseEventId, &fixedItemUseEvent);
    // Slot n of either bar answers action 9 + n.
    for (int bar = 0; bar < 2; ++bar) {
        for (int n = 0; n < kBarSlots; ++n) {
            auto& slot = hotSlots[bar * kBarSlots + n];
            // The first argument differs between the bars while the action does not: slot 3 of the
            // first bar gets 3 and slot 3 of the second gets 14 + 3 = 17, and both answer action 9
            // + 3 = 12.
            slot = std::make_unique<UIHotSlot>((bar == 0 ? 0 : 14) + n, 9 + n);
            hotSlotBars[bar].push_back(slot.get());
        }
    }
    primarySkillButton = std::make_unique<UIHotSlotPrimary>();
    secondarySkillButton = std::make_unique<UIHotSlotSecondary>();
    slotSelectWindow = std::make_unique<UIWindowHudSlotSelect>();
    SetWindow(HudWindow::HotSlotChooser, slotSelectWindow.get());
    // The map window first: it takes the stored map zoom, which the compass
    // (pinned to its own scale) leaves alone.
    mapWindow = std::make_unique<UIMapWindow>();
    mapWindow->SetHud(this);
    miniMap = std::make_unique<UIDetailMap>();
    miniMap->SetCompassMode(true);
    miniMap->SetHud(this);
    miniMap->SetShowFog(true);
    BuildButtons();
    BuildWidgetList();
    const bool showNumbers = gEngine != nullptr && gEngine->GetOptions()->GetBool(Options::displayHealthManaNumbers);
    // The click serves as a toggle here, so it is sent only when the bar's present state differs
    // from the stored option. Without an engine the numbers are wanted off.
    if (healthBar.IsValueTextShown() != showNumbers)
        healthBar.OnClick();
    if (manaBar.IsValueTextShown() != showNumbers)
        manaBar.OnClick();
    // It appears the first time the quest window asks for attention.
    windowButtons[QuestButton].button.SetHidden(true);
    characterWindow = std::make_unique<UIWindowCharacter>();
    SetWindow(HudWindow::Character, characterWindow.get());
    exitWindow = std::make_unique<UIWindowExit>();
    exitWindow->SetHud(this);
    SetWindow(HudWindow::Exit, exitWindow.get());
    notificationWindow = std::make_unique<UINotificationWindow>();
    notificationWindow->SetHud(this);
    SetWindow(HudWindow::Notification, notificationWindow.get());
    notificationWindow->SetVisible(true);
    questWindow = std::make_unique<UIWindowQuest>();
    questWindow->SetHud(this);
    SetWindow(HudWindow::Quest, questWindow.get());
    caravanWindow = std::make_unique<UICaravanWindow>();
    SetWindow(HudWindow::Caravan, caravanWindow.get());
    marketWindow = std::make_unique<UIWindowMarket>();
    SetWindow(HudWindow::Market, marketWindow.get());
    tradeWindow = std::make_unique<UITradeWindow>();
    SetWindow(HudWindow::Trade, tradeWindow.get());
    enchanterWindow = std::make_unique<UIWindowEnchanter>();
    SetWindow(HudWindow::Enchanter, enchanterWindow.get());
    itemSpawnWindow = std::make_unique<UIItemSpawnWindow>();
    SetWindow(HudWindow::ItemSpawn, itemSpawnWindow.get());
    chatWindow = std::make_unique<UIChatWindow>();
    chatWindow->SetHud(this);
    SetWindow(HudWindow::Chat, chatWindow.get());
    partyWindow = std::make_unique<UIPartyWindow>();
    partyWindow->SetHud(this);
    SetWindow(HudWindow::Party, partyWindow.get());
    // The status manager is not entered in the window table, so the loop over the windows in
    // SetInGameUI does not reach it and it is handed the UI separately there.
    statusManager = std::make_unique<UIHudStatusManager>();
    statusManager->SetHud(this);
    statusManager->SetVisible(true);
    SetWindow(HudWindow::Map, mapWindow.get());
    tutorialWindow = std::make_unique<UITutorialWindow>();
    SetWindow(HudWindow::Tutorial, tutorialWindow.get());
    inspectWindow = std::make_unique<UIWindowInspect>();
    SetWindow(HudWindow::Inspect, inspectWindow.get());
    worldMap = std::make_unique<UIWorldMap>();
    SetWindow(HudWindow::WorldMap, worldMap.get());
    optionsWindow = std::make_unique<UIOptionsWindow>();
    SetWindow(HudWindow::Options, optionsWindow.get());
}

// Takes back the pointers to this object that others hold: the event registrations, the windows'
// owner and the link between the NPC dialog and its pack.
UIPlayerHud::~UIPlayerHud()
{
    EventManager* events = EventManager::Get();
    events->UnRegister(kMerchantInteractEventId, &merchantEvent);
    events->UnRegister(kOpenTeleportWindowEventId, &teleportMapEvent);
    events->UnRegister(kLevelReachedEventId, &levelReachedEvent);
    events->UnRegister(kSkillPointsChangedEventId, &skillPointsEvent);
    events->UnRegister(kFixedItemUseEventId, &fixedItemUseEvent);
    // The windows held by members are destroyed only after this body has run, so their entries can
    // still be used here. A window that has been given another owner since is left alone.
    for (UIWindow* window : windows)
        if (window != nullptr && window->GetOwner() == this)
            window->SetOwner(nullptr);
    // A pack the NPC still owns must not call back into a window that is gone.
    DetachNpcDialog();
    npcDialogWindow.reset();
    delete rollover;
}

void UIPlayerHud::BuildButtons()
{
    struct ButtonSetup
    {
        ButtonIndex index;
        HudWindow window;
        int action;
        int pulse;
    };
    // Each button's rollover names the key bound to the action that clicks it.
    const ButtonSetup setups[] = {
        {CharacterButton, HudWindow::Character, 1, CharacterPulse},
        {QuestButton, HudWindow::Quest, 3, QuestPulse},
        {OptionsButton, HudWindow::Exit, 7, -1},
        {SkillsButton, HudWindow::Skills, 2, SkillsPulse},
        {MiniMapButton, HudWindow::Map, 4, -1},
        {TutorialButton, HudWindow::Tutorial, 8, -1},
        {PartyButton, HudWindow::Party, 6, PartyPulse},
        {ChatButton, HudWindow::Chat, 5, -1},
    };
    const bool networked = IsNetworked();
    // The entry is filled before the network test, so outside a networked game the party and chat
    // buttons still know their window, action and rollover. They join no group then, which means a
    // click on them raises no button event, and BuildWidgetList leaves them out as well.
    for (const ButtonSetup& setup : setups) {
        WindowButton& entry = windowButtons[setup.index];
        entry.window = setup.window;
        entry.action = setup.action;
        entry.pulse = setup.pulse;
        entry.rolloverText.SetAction(setup.action);
        if ((setup.index == PartyButton || setup.index == ChatButton) && !networked)
            continue;
        toggleGroup.AddButton(&entry.button, this);
    }
    barSwapRollover.SetAction(40);
    teleportRollover.SetAction(30);
    weaponSwapRollover.SetAction(31);
    weaponSwapRolloverSpecial.SetAction(31);
    // A braced list in a range-based loop must have a single element type, hence the casts to the
    // common base class.
    for (UIButton* button : {static_cast<UIButton*>(&weaponSwapButton), static_cast<UIButton*>(&teleportButton),
                             static_cast<UIButton*>(&orangeTeleportButton),
                             static_cast<UIButton*>(&compassToggleButton), static_cast<UIButton*>(&barSwapButton)})
        pushGroup.AddButton(button, this);
}

// The list is assigned as a whole, so a second call would start it afresh and not double the
// entries. It owns nothing; the pointers lead to members and to objects held by members.
void UIPlayerHud::BuildWidgetList()
{
    widgetList = {&activeSkillStrip,
                  &manaReserveBar,
                  &manaBar,
                  &healthBar,
                  &experienceBar,
                  &levelText,
                  &menuText,
                  &attackText,
                  &slotsText,
                  &weaponSwapButton,
                  primarySkillButton.get(),
                  secondarySkillButton.get(),
                  &windowButtons[CharacterButton].button,
                  &teleportButton,
                  &orangeTeleportButton,
                  &windowButtons[QuestButton].button,
                  &windowButtons[OptionsButton].button,
                  &windowButtons[SkillsButton].button,
                  &windowButtons[MiniMapButton].button,
                  &compassToggleButton,
                  &portrait};
    if (IsNetworked()) {
        widgetList.push_back(&windowButtons[PartyButton].button);
        widgetList.push_back(&windowButtons[ChatButton].button);
    }
    widgetList.push_back(&windowButtons[TutorialButton].button);
    // The groups turn mouse events on their buttons into button events.
    widgetList.push_back(&pushGroup);
    widgetList.push_back(&toggleGroup);
    widgetList.push_back(miniMap.get());
}

// Loads the record into a throwaway window just to learn its rectangle. LoadLayout uses the x and
// y as the origin of a whole group of parts, and for the toolbar keeps the rectangle because its
// height is needed later. An empty name gives a default Rect without loading anything.
Rect UIPlayerHud::ReadOrigin(const std::string& record)
{
    if (record.empty())
        return Rect();
    UIWindow reader;
    reader.LoadFromRecord(record);
    return reader.GetWindowRect();
}

// The record gives a position within its group, so the group's origin is added to it: a bitmap at
// x 12 in a group at x 300 ends up at x 312. Loading must come first, because the sum starts from
// the position the record set.
void UIPlayerHud::PlaceBitmap(UIBitmap& bitmap, const std::string& record, const Vec2& origin)
{
    bitmap.LoadFromRecord(record);
    bitmap.SetPosition(bitmap.GetPosition() + origin);
    bitmap.SetNoScale(true, UIScalePosition);
}

void UIPlayerHud::PlaceButton(UIButton& button, const std::string& record, const Vec2& origin)
{
    button.LoadFromRecord(record);
    button.SetPosition(button.GetPosition() + origin);
    button.SetNoScale(true, UIScalePosition);
}

// A bar's place is read from its bar rectangle and not from GetPosition. The sum is complete
// before SetPosition runs, so a change to the rectangle inside that call cannot disturb it;
// PlaceText works the same way with the text rectangle.
void UIPlayerHud::PlaceBar(UIHorizontalBar& bar, const std::string& record, const Vec2& origin)
{
    bar.LoadFromRecord(record);
    const Rect& placed = bar.GetBarRect();
    bar.SetPosition(Vec2(placed.x, placed.y) + origin);
    bar.SetNoScale(true, UIScalePosition);
}

void UIPlayerHud::PlaceText(UIText& text, const std::string& record, const Vec2& origin)
{
    text.LoadFromRecord(record);
    const Rect& placed = text.GetTextRect();
    text.SetPosition(Vec2(placed.x, placed.y) + origin);
    text.SetNoScale(true, UIScalePosition);
}

// An existing pulse is kept, so loading the layout again does not replace it, even if the record
// name has changed.
void UIPlayerHud::CreatePulse(std::unique_ptr<ColorPulse>& pulse, const std::string& record)
{
    if (!pulse)
        pulse = std::make_unique<ColorPulse>(record);
}

// Needs the objects made by the constructor. The origins of the three groups are read first, since
// nearly everything after depends on them: p for the portrait group, t for the toolbar and c for
// the compass. A part must be given the origin of its own group or it lands in the wrong corner of
// the HUD.
void UIPlayerHud::LoadLayout()
{
    dialogWindow.LoadFromRecord(kDialogRecord);
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(kLayoutRecord);
    const LoadTable& table = objects->GetLoadTable(kLayoutRecord);
    // A missing key yields an empty name. ReadOrigin and the skills window further down test for
    // that and load nothing.
    auto text = [&table](const char* key) { return std::string(table.GetValue(key, "")); };

    const Rect portraitRect = ReadOrigin(text("hudPortraitAndStatsSummary"));
    toolbarRect = ReadOrigin(text("hudToolbar"));
    const Rect compassRect = ReadOrigin(text("hudCompass"));
    const Vec2 p(portraitRect.x, portraitRect.y);
    const Vec2 t(toolbarRect.x, toolbarRect.y);
    const Vec2 c(compassRect.x, compassRect.y);
    statusArea = Rect(static_cast<float>(table.GetInt("hudStatusAreaX", 0)),
                      static_cast<float>(table.GetInt("hudStatusAreaY", 0)),
                      static_cast<float>(table.GetInt("hudStatusAreaXSize", 0)),
                      static_cast<float>(table.GetInt("hudStatusAreaYSize", 0)));

    // Some parts use a fixed record name in place of a key from the layout table; those that are
    // placed still count from their group's origin.
    PlaceText(barNumberText, "Records/ZIrad/UI/Hud/HotSlotBarNumber.dbr", t);
    clockImage.LoadFromRecord("Records/ZIrad/UI/Hud/ClockImage.dbr");
    PlaceButton(compassToggleButton, "Records/InGameUI/CompassToggleButton.dbr", c);
    compassRollover.LoadFromRecord("Records/InGameUI/CompassToggleButtonRollover.dbr");
    barSwapRollover.LoadFromRecord("Records/ZIrad/UI/Hud/HotSlotSwapRollover.dbr");
    PlaceButton(barSwapButton, text("hotSlotSelectUpButton"), t);
    PlaceBitmap(baseBitmap, text("hudBaseBitmap"), t);
    PlaceBitmap(overlayBitmap, text("hudOverlayBitmap"), t);
    PlaceBitmap(topBitmap, text("hudTopBitmap"), p);
    PlaceBitmap(leftEndCap, text("hudLeftEndCapBitmap"), t);
    PlaceBitmap(rightEndCap, text("hudRightEndCapBitmap"), t);

    activeSkillStrip.LoadFromRecord(text("hudPlayerStatusIcons"));
    portrait.LoadFromRecord(text("hudPlayerPortrait"));
    // The view rectangle is handed out by reference, so these additions move the portrait itself.
    // A copy would leave it at the place given by its record.
    Rect& view = portrait.GetViewRect();
    view.x += p.x;
    view.y += p.y;
    portrait.SetNoScale(true, UIScalePosition);
    PlaceBitmap(lowHealthIndicator, text("playerPortraitLowHealthIndicatorBitmap"), p);
    CreatePulse(lowHealthPulse, text("playerPortraitLowHealthIndicatorColorPulse"));

    PlaceBar(experienceBar, text("hudExperienceBar"), t);
    experienceRollover.LoadFromRecord(text("hudExperienceBarRollover"));
    PlaceBar(manaBar, text("hudManaBar"), p);
    // The overlays follow their bars but keep their scaled positions.
    manaBarOverlay.LoadFromRecord(text("hudManaBarOverlayBitmap"));
    manaBarOverlay.SetPosition(manaBarOverlay.GetPosition() + p);
    PlaceBar(manaReserveBar, text("hudManaReserveBar"), p);
    manaRollover.LoadFromRecord(text("hudManaBarRollover"));
    manaFlashRatio = table.GetFloat("hudManaBarStartFlashingAtRatio", 0.0f);
    PlaceBar(healthBar, text("hudHealthBar"), p);
    healthBarOverlay.LoadFromRecord(text("hudHealthBarOverlayBitmap"));
    healthBarOverlay.SetPosition(healthBarOverlay.GetPosition() + p);
    healthRollover.LoadFromRecord(text("hudHealthBarRollover"));
    healthFlashRatio = table.GetFloat("hudHealthBarStartFlashingAtRatio", 0.0f);
    PlaceText(levelText, text("hudCharLevelBox"), p);
    CreatePulse(manaPulse, text("hudManaBarColorPulse"));
    CreatePulse(healthPulse, text("hudHealthBarColorPulse"));
    // The window buttons share one pulse record, but each pulse is an object of its own, so one
    // can be run without touching the others.
    for (std::unique_ptr<ColorPulse>& pulse : buttonPulses)
        CreatePulse(pulse, text("hudWindowButtonColorPulse"));

    PlaceText(menuText, text("hudMenuText"), t);
    PlaceText(attackText, text("hudAttackText"), t);
    PlaceText(slotsText, text("hudSlotsText"), t);

    PlaceButton(weaponSwapButton, text("hudConfigSwapButton"), t);
    PlaceButton(teleportButton, text("hudTeleportButton"), t);
    PlaceButton(orangeTeleportButton, "Records/InGameUI/Player HUD/HudTeleportOrangeButton.dbr", t);

    // Indexed by ButtonIndex, so the order here has to match that enum; a swapped pair would give
    // two buttons each other's look and place. The null entry has no key in the layout table and
    // takes the fixed chat button records in the loop.
    const char* windowButtonKeys[ButtonCount] = {"hudCharacterButton", "hudQuestButton",       "hudMenuOptionsButton",
                                                 "hudSkillsButton",    "hudMiniMapButton",     "tutorialWindowButton",
                                                 "hudPartyButton",     nullptr};
    for (int index = 0; index < ButtonCount; ++index) {
        WindowButton& entry = windowButtons[index];
        if (windowButtonKeys[index] == nullptr) {
            PlaceButton(entry.button, "Records/InGameUI/Player HUD/HudChatButton.dbr", t);
            entry.rolloverText.LoadFromRecord("Records/InGameUI/Player HUD/HudChatButtonRollover.dbr");
            continue;
        }
        // The rollover's key is the button's key with a suffix: "hudQuestButton" leads to
        // "hudQuestButtonRollover".
        const std::string key = windowButtonKeys[index];
        PlaceButton(entry.button, text(key.c_str()), t);
        entry.rolloverText.LoadFromRecord(text((key + "Rollover").c_str()));
    }
    teleportRollover.LoadFromRecord(text("hudTeleportButtonRollover"));
    weaponSwapRollover.LoadFromRecord(text("hudConfigSwapButtonRollover"));
    weaponSwapRolloverSpecial.LoadFromRecord(text("hudConfigSwapButtonRolloverSpecial"));

    const std::string background = "Records/InGameUI/BasicBackground.dbr";
    objects->LoadTableFile(background);
    const LoadTable& pieces = objects->GetLoadTable(background);
    // A key's index here is also the index of its piece in backgroundPieces. Reordering the keys
    // would give the pieces each other's textures, so code that picks a piece by index depends on
    // this order.
    const char* pieceKeys[9] = {"ULBitmap",   "URBitmap",  "BLBitmap",     "BRBitmap",    "LeftBitmap",
                                "RightBitmap", "TopBitmap", "BottomBitmap", "FillerBitmap"};
    for (int index = 0; index < 9; ++index)
        backgroundPieces[index].SetTexture(pieces.GetValue(pieceKeys[index], ""));
    backgroundPadding = pieces.GetInt("Padding", 0);
    cinematicLeft.SetTexture("InGameUI/CinematicText01.tex");
    cinematicRight.SetTexture("InGameUI/CinematicText02.tex");

    const std::string skillsRecord = text("hudSkillsWindow");
    // Unlike the windows made in the constructor, this one exists only once a layout has named its
    // record, which is why SetPlayer tests the pointer. A later load reuses the object. The player
    // is passed on here because SetPlayer may have run before there was a window to tell.
    if (!skillsRecord.empty()) {
        if (!skillsWindow)
            skillsWindow = std::make_unique<UIWindowSkills>();
        skillsWindow->LoadFromRecord(skillsRecord);
        SetWindow(HudWindow::Skills, skillsWindow.get());
        skillsWindow->SetPlayer(playerId);
    }

    exitWindow->LoadFromRecord(text("hudExitWindow"));
    questWindow->LoadFromRecord(text("hudQuestWindow"));
    notificationWindow->LoadFromRecord(UINotificationWindow::kRecord);
    // Each notice kind points at its button, just above the toolbar.
    const float pointerY = static_cast<float>(GetScreenHeight()) - toolbarRect.height;
    for (const auto& [kind, index] : {std::pair<int, ButtonIndex>{0, CharacterButton}, {1, QuestButton},
                                      {2, MiniMapButton}, {3, PartyButton}, {5, SkillsButton}}) {
        const UIBitmapButton& button = windowButtons[index].button;
        notificationWindow->SetPointerTarget(kind, button.GetPosition().x + button.GetSize().x / 2.0f, pointerY);
    }
    // Only the names are kept. The dialog window is made anew for each dialog, by OpenNpcDialog
    // from the first record and by ShowStoryDialog from the second.
    npcDialogRecord = text("hudNpcDialogWindow");
    endGameDialogRecord = text("hudEndGameDialogWindow");
    characterWindow->LoadFromRecord(text("hudCharacterWindow"));

    const std::string hudFont = text("hudFont");
    // A slot is moved by its button rectangle, so it cannot go through PlaceButton. The rectangle
    // is copied before the move, and the toolbar's origin is added to it as for the other toolbar
    // parts.
    auto placeSlot = [&](UIHotSlot& slot, const std::string& record) {
        slot.LoadFromRecord(record);
        const Rect button = slot.GetButtonRect();
        slot.SetButtonPosition(Vec2(button.x, button.y) + t);
        slot.SetNoScale(true, UIScalePosition);
        slot.SetStyle(hudFont);
    };
    placeSlot(*primarySkillButton, text("hudPriSkillButton"));
    placeSlot(*secondarySkillButton, text("hudSecSkillButton"));
    // The keys count from 1 while n counts from 0, so n = 0 reads "hudHotSlot1". Both bars load
    // the same record, which puts slot n of one bar exactly where slot n of the other is.
    for (int n = 0; n < kBarSlots; ++n) {
        const std::string record = text(("hudHotSlot" + std::to_string(n + 1)).c_str());
        for (int bar = 0; bar < 2; ++bar)
            placeSlot(*hotSlots[bar * kBarSlots + n], record);
    }
    slotSelectWindow->LoadFromRecord(text("hudSlotSelectWindow"));
    caravanWindow->LoadFromRecord(text("hudCaravanWindow"));
    marketWindow->LoadFromRecord(text("hudMarketWindow"));
    tradeWindow->LoadFromRecord(text("hudTradeWindow"));
    enchanterWindow->LoadFromRecord(text("hudEnchanterWindow"));
    itemSpawnWindow->LoadFromRecord(UIItemSpawnWindow::kRecord);
    chatWindow->LoadFromRecord(UIChatWindow::kRecord);
    partyWindow->LoadFromRecord(text("hudPartyWindow"));
    statusManager->LoadFromRecord(text("hudStatusManager"));
    mapWindow->LoadFromRecord(UIMapWindow::kRecord);
    tutorialWindow->LoadFromRecord(UITutorialWindow::kRecord);
    // The inspect window is laid out from the character window's record, so a change to that
    // record alters both.
    inspectWindow->LoadFromRecord(text("hudCharacterWindow"));
    worldMap->LoadFromRecord(UIWorldMap::kRecord);
}

// Both bars lie one after the other in a single array: bar 1, n 2 is entry kBarSlots + 2. A bar or
// slot out of range gives null, so callers have to test the result.
UIHotSlot* UIPlayerHud::GetHotSlot(int bar, int n) const
{
    if (bar < 0 || bar > 1 || n < 0 || n >= kBarSlots)
        return nullptr;
    return hotSlots[bar * kBarSlots + n].get();
}

// Covers the windows that are in the table now; SetWindow hands the UI to those entered later, so
// a window gets it whichever call comes first. The rollover texts, slots and dialog window are not
// in the table and are reached one by one. A new part of that sort has to be added here by hand.
void UIPlayerHud::SetInGameUI(InGameUI* ui)
{
    UIWindow::SetInGameUI(ui);
    dialogWindow.SetInGameUI(ui);
    activeSkillStrip.SetInGameUI(ui);
    statusManager->SetInGameUI(ui);
    for (UIWindow* window : windows)
        if (window != nullptr)
            window->SetInGameUI(ui);
    for (WindowButton& entry : windowButtons)
        entry.rolloverText.SetInGameUI(ui);
    for (UIRolloverText* text : {static_cast<UIRolloverText*>(&weaponSwapRollover),
                                 static_cast<UIRolloverText*>(&weaponSwapRolloverSpecial),
                                 static_cast<UIRolloverText*>(&teleportRollover),
                                 static_cast<UIRolloverText*>(&compassRollover),
                                 static_cast<UIRolloverText*>(&barSwapRollover),
                                 static_cast<UIRolloverText*>(&healthRollover),
                                 static_cast<UIRolloverText*>(&manaRollover),
                                 static_cast<UIRolloverText*>(&experienceRollover)})
        text->SetInGameUI(ui);
    for (auto& slot : hotSlots)
        slot->SetInGameUI(ui);
    primarySkillButton->SetInGameUI(ui);
    secondarySkillButton->SetInGameUI(ui);
}

void UIPlayerHud::SetPlayer(uint32_t objectId)
{
    playerId = objectId;
    exitWindow->SetPlayer(objectId);
    for (auto& slot : hotSlots)
        slot->SetPlayerId(objectId);
    primarySkillButton->SetPlayerId(objectId);
    secondarySkillButton->SetPlayerId(objectId);
    slotSelectWindow->SetPlayerId(objectId);
    // The portrait shows the player's paper doll, a Player object of its own, in the doll's
    // region. When the id finds no player, or the player has no doll, both are set to null, which
    // clears what was shown for the previous player.
    Player* player = ObjectManager::Get()->GetObject<Player>(objectId);
    Player* doll = player != nullptr ? player->GetPaperDoll() : nullptr;
    portrait.SetPlayer(doll);
    portrait.SetRegion(doll != nullptr ? doll->GetRegion() : nullptr);
    if (skillsWindow)
        skillsWindow->SetPlayer(objectId);
    characterWindow->SetPlayerId(objectId);
    marketWindow->SetPlayerId(objectId);
    enchanterWindow->SetPlayerId(objectId);
}

// The table does not own the window, so whoever passes it must keep it alive or put null in its
// place first. The old window loses its owner only if that is still this HUD. Entering the same
// window twice is harmless: its owner is cleared and then set again.
void UIPlayerHud::SetWindow(HudWindow which, UIWindow* window)
{
    UIWindow*& place = windows[static_cast<int>(which)];
    if (place != nullptr && place->GetOwner() == this)
        place->SetOwner(nullptr);
    place = window;
    if (window == nullptr)
        return;
    window->SetOwner(this);
    window->SetInGameUI(inGameUI);
}

// A window in the table answers for itself. With the place empty, Exit and Options fall back on
// the flags that ShowWindow keeps for them, and other windows count as hidden.
bool UIPlayerHud::IsWindowVisible(HudWindow which) const
{
    if (UIWindow* window = GetWindow(which))
        return window->IsVisible();
    if (which == HudWindow::Exit)
        return exitPlaceShown;
    if (which == HudWindow::Options)
        return optionsPlaceShown;
    return false;
}

void UIPlayerHud::ShowWindow(HudWindow which, bool show)
{
    if (UIWindow* window = GetWindow(which)) {
        window->SetVisible(show);
        return;
    }
    // The places of the modal windows behave as their windows would.
    if (which == HudWindow::Exit && exitPlaceShown != show) {
        exitPlaceShown = show;
        OnChildVisibilityChanged(nullptr, show);
    } else if (which == HudWindow::Options && optionsPlaceShown != show) {
        optionsPlaceShown = show;
    }
}

bool UIPlayerHud::IsExitWindowShown() const { return IsWindowVisible(HudWindow::Exit); }

bool UIPlayerHud::IsOptionsWindowShown() const { return IsWindowVisible(HudWindow::Options); }

// Null and widgets already listed are ignored, so a widget is in the list at most once.
void UIPlayerHud::RegisterWidget(UIWidget* widget)
{
    if (widget != nullptr && std::find(widgets.begin(), widgets.end(), widget) == widgets.end())
        widgets.push_back(widget);
}

void UIPlayerHud::UnregisterWidget(UIWidget* widget)
{
    widgets.erase(std::remove(widgets.begin(), widgets.end(), widget), widgets.end());
    auto owned = std::find_if(ownedWidgets.begin(), ownedWidgets.end(),
                              [widget](const std::unique_ptr<UIWidget>& made) { return made.get() == widget; });
    if (owned == ownedWidgets.end())
        return;
    // A widget made by the HUD is moved to the retired list and stays alive, so one that
    // unregisters itself is not destroyed while its own code is still running. A widget owned
    // elsewhere is only taken off the list.
    retiredWidgets.push_back(std::move(*owned));
    ownedWidgets.erase(owned);
}

// The HUD owns the message and the caller gets a plain pointer to adjust it, as ShowDebugText does
// with the colour. The pointer is taken before the move, which leaves the local unique_ptr empty.
// Fading in, holding and fading out take 400 + 2300 + 400 = 3100 in all.
UIFadingText* UIPlayerHud::ShowFadingText(const std::u16string& text, const Rect& rect)
{
    auto made = std::make_unique<UIFadingText>(text, rect, this);
    UIFadingText* message = made.get();
    message->SetFadeInTime(400);
    message->SetHoldTime(2300);
    message->SetFadeOutTime(400);
    message->SetPosition(Vec2(rect.x, rect.y));
    message->Start();
    ownedWidgets.push_back(std::move(made));
    RegisterWidget(message);
    return message;
}

void UIPlayerHud::DumpQuestTokens()
{
    LogLine(0, "QUEST TOKENS:");
    // Each token is passed as an argument and not as the format, so a percent sign inside it is
    // printed as it stands.
    if (Player* player = ObjectManager::Get()->GetObject<Player>(playerId))
        for (const std::string& token : player->GetTriggerTokensAsString())
            LogLine(0, "%s", token.c_str());
}

bool UIPlayerHud::ClickEquipmentBox(int box, bool buttonDown, bool leftButton, UIWidget** taker)
{
    // Stored before forwarding, so the last click is known even when no character window is there
    // to take it.
    lastEquipmentBoxClick = {box, buttonDown, leftButton};
    return ForwardEquipClick(box, buttonDown, leftButton, taker);
}

bool UIPlayerHud::ForwardEquipClick(int location, bool isPress, bool isLeft, UIWidget** taker)
{
    // The table holds plain UIWindow pointers, so the type is checked at run time. An empty place
    // and a window of another class both come out as null, and the click then counts as not
    // handled. The other methods that need the character or enchanter window follow the same
    // pattern.
    auto* window = dynamic_cast<UIWindowCharacter*>(GetWindow(HudWindow::Character));
    return window != nullptr && window->ForwardEquipClick(location, isPress, isLeft, taker);
}

void UIPlayerHud::CollectEquippedIcons(const Item& item, std::vector<UIWidget*>& list)
{
    if (auto* window = dynamic_cast<UIWindowCharacter*>(GetWindow(HudWindow::Character)))
        window->CollectEquippedIconsOfType(item, list);
}

void UIPlayerHud::SlideCharacterWindow(bool start)
{
    auto* window = dynamic_cast<UIWindowCharacter*>(GetWindow(HudWindow::Character));
    if (window == nullptr || !window->IsVisible())
        return;
    if (start)
        window->StartSlide();
    else
        window->StopSlide();
}

void UIPlayerHud::RefreshTutorialWindow()
{
    if (tutorialWindow)
        tutorialWindow->Refresh();
}

void UIPlayerHud::SlideMapWindow(bool start)
{
    if (!mapWindow || !mapWindow->IsVisible())
        return;
    if (start)
        mapWindow->StartSlide();
    else
        mapWindow->StopSlide();
}

// ---- Game interface ----

void UIPlayerHud::CreateNpcDialogWindow(uint32_t npcId, uint32_t playerId, Speakable* dialog,
                                        const std::string& record)
{
    // There is one NPC dialog at a time, so whatever is showing is closed first, whichever pack it
    // belongs to. The new window is loaded but not opened; that is left to the callers, because
    // ShowStoryDialog has to change it before it opens.
    CloseNpcDialog(nullptr);
    npcDialogWindow = std::make_unique<UINpcDialogWindow>(npcId, playerId, dialog, this);
    npcDialogWindow->LoadFromRecord(record);
}

void UIPlayerHud::OpenNpcDialog(uint32_t npcId, uint32_t playerId, NpcDialogPak* pak)
{
    CreateNpcDialogWindow(npcId, playerId, pak, npcDialogRecord);
    npcDialogWindow->Open();
}

// A story dialog has neither an NPC nor a player behind it, so both ids are 0. The mouse is
// switched off before Open, so the window never stands open with the mouse enabled.
void UIPlayerHud::ShowStoryDialog(Dialog* dialog)
{
    CreateNpcDialogWindow(0, 0, dialog, endGameDialogRecord);
    npcDialogWindow->SetMouseDisabled(true);
    npcDialogWindow->Open();
}

// Null closes whichever dialog there is. A pack closes only the window showing that pack, so a
// late call for an earlier pack leaves a newer dialog alone.
void UIPlayerHud::CloseNpcDialog(NpcDialogPak* pak)
{
    if (!npcDialogWindow || (pak != nullptr && !npcDialogWindow->IsFor(pak)))
        return;
    // Named by its NPC, which lets go of it.
    if (pak != nullptr)
        npcDialogWindow->TakeOwnership();
    npcDialogWindow->Close();
    npcDialogWindow.reset();
}

bool UIPlayerHud::IsNpcDialogShowing() { return npcDialogWindow && npcDialogWindow->IsOpen(); }

bool UIPlayerHud::IsNpcDialogFor(NpcDialogPak* pak) { return npcDialogWindow && npcDialogWindow->IsFor(pak); }

void UIPlayerHud::DetachNpcDialog()
{
    if (npcDialogWindow)
        npcDialogWindow->DetachDialog();
}

// Does not destroy the window: it stays until CloseNpcDialog or the destructor resets it, so a
// caller still inside one of the window's methods can return into it.
void UIPlayerHud::RequestNpcDialogClose()
{
    if (npcDialogWindow)
        npcDialogWindow->TakeOwnership();
}

// Opens the skills window for giving points back, which makes sense only with at least one active
// mastery. If the player, the window or the mastery is lacking, a dialog with the tag
// "tagReclaimNoPoints" is added instead, nothing is closed and the result is false.
bool UIPlayerHud::DisplaySkillReallocationWindow(uint32_t npcId)
{
    Player* player = ObjectManager::Get()->GetObject<Player>(playerId);
    UIWindow* skills = GetWindow(HudWindow::Skills);
    if (player != nullptr && skills != nullptr && player->GetSkillManager().GetSkillMasteriesActive() > 0) {
        CloseAllWindows();
        // Mode and NPC are set after the other windows are closed and before this one is shown, so
        // it comes up already in reallocation mode.
        if (auto* skillsWindowPlace = dynamic_cast<UIWindowSkills*>(skills)) {
            skillsWindowPlace->SetReallocationMode(true);
            skillsWindowPlace->SetReallocator(npcId);
        }
        skills->SetVisible(true);
        return true;
    }
    if (gGameEngine != nullptr)
        gGameEngine->GetDialogManager().AddDialog(0, false, 13, std::string("tagReclaimNoPoints"), false, 0u, false);
    return false;
}

void UIPlayerHud::HandleInboundInspectHelper(const InspectHelperPacket* packet)
{
    // A late answer (the window was closed, or another player asked about
    // since) would open an empty window.
    if (packet == nullptr || !inspectWindow->IsAnswerFor(*packet))
        return;
    ShowWindow(HudWindow::Inspect, true);
    inspectWindow->SetInspectData(*packet);
}

// Begins an inspection. The other player's data comes in later through HandleInboundInspectHelper,
// which shows the window if the answer still fits.
void UIPlayerHud::InspectPlayer(Character* player)
{
    CloseAllWindows();
    if (auto* inspected = DynamicCast<Player>(player))
        inspectWindow->InspectPlayer(*inspected);
}

bool UIPlayerHud::DisplayCaravanWindow()
{
    // Closing has to come first, or it would take down the two windows shown next. The character
    // window goes up beside the caravan, as it does beside the enchanter.
    CloseAllWindows();
    ShowWindow(HudWindow::Caravan, true);
    ShowWindow(HudWindow::Character, true);
    return true;
}

bool UIPlayerHud::DisplayEnchanterWindow(uint32_t npcId)
{
    CloseAllWindows();
    if (auto* enchanter = dynamic_cast<UIWindowEnchanter*>(GetWindow(HudWindow::Enchanter))) {
        // The NPC is set before the window is shown, so the window does not appear with the
        // previous enchanter's id.
        enchanter->SetEnchanterNpc(npcId);
        enchanter->SetVisible(true);
    }
    ShowWindow(HudWindow::Character, true);
    return true;
}

bool UIPlayerHud::GiveArtifactToEnchanterWindow(uint32_t itemId)
{
    auto* enchanter = dynamic_cast<UIWindowEnchanter*>(GetWindow(HudWindow::Enchanter));
    return enchanter != nullptr && enchanter->GiveArtifact(itemId);
}

bool UIPlayerHud::GiveRecoveredItemToEnchanterWindow(uint32_t itemId)
{
    auto* enchanter = dynamic_cast<UIWindowEnchanter*>(GetWindow(HudWindow::Enchanter));
    return enchanter != nullptr && enchanter->GiveRecoveredItem(itemId);
}

// Goes through ShowFadingText, so the text fades, is owned and is retired like other messages.
// Only the position matters to the caller, hence the rectangle without a size.
void UIPlayerHud::ShowDebugText(const std::u16string& text, const Color& color, const Vec2& position)
{
    UIFadingText* message = ShowFadingText(text, Rect(position.x, position.y, 0.0f, 0.0f));
    message->GetTextBox().SetColor(color);
    message->GetTextBox().SetColorOverride(true);
}

// Keeps the same order as the save without a difficulty: pending caravan storage is written first,
// and if that fails the character is not saved and the caller gets false.
bool UIPlayerHud::SaveGame(GameDifficulty difficulty)
{
    if (caravanWindow && !caravanWindow->SaveUnsavedStorage())
        return false;
    return gGame != nullptr && gGame->SaveGameForDifficulty(difficulty);
}

bool UIPlayerHud::SaveGame()
{
    // Never a character file without what only an unwritten caravan storage holds.
    if (caravanWindow && !caravanWindow->SaveUnsavedStorage())
        return false;
    return gGame != nullptr && gGame->SaveGame();
}

// Without a game object the answer is false here and in BackupGame, so a save that did not run is
// not taken for one that succeeded.
bool UIPlayerHud::SaveQuest(bool immediately) { return gGame != nullptr && gGame->SaveQuest(immediately); }

bool UIPlayerHud::BackupGame() { return gGame != nullptr && gGame->BackupGame(); }

void UIPlayerHud::LevelCompleted()
{
    if (inGameUI != nullptr)
        inGameUI->BeginLevelEnd();
}

void UIPlayerHud::GoToPlayMenu()
{
    // Like the other calls passed on to the game below, this does nothing without a game object;
    // it needs a menu manager as well.
    if (gGame != nullptr && gGame->GetMenuManager() != nullptr)
        gGame->GetMenuManager()->SetMenuState(2);
}

void UIPlayerHud::GameWon()
{
    if (gGame != nullptr)
        gGame->RestoreStartSpawnPoint();
}

void UIPlayerHud::PlayVideo(const std::string& fileName, bool skippable)
{
    if (gGame != nullptr)
        gGame->QueueVideo(fileName, skippable);
}

void UIPlayerHud::ShowPicture(const std::string& textureName, int milliseconds)
{
    if (gGame != nullptr)
        gGame->ShowSplash(textureName, milliseconds);
}

// Icons in the strip are addressed by skill id, so HideActiveSkill must be given the same id to
// take this one down.
void UIPlayerHud::ShowActiveSkill(uint32_t skillId)
{
    activeSkillStrip.AddOrRefresh(skillId);
}

void UIPlayerHud::HideActiveSkill(uint32_t skillId)
{
    activeSkillStrip.RemoveIcon(skillId);
}

} // namespace GAME
