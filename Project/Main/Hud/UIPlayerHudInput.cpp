/*
 * Routes input through the in-game HUD: mouse events, raw keys, key-bound actions, Escape, toolbar
 * clicks and several game events. The handlers ask the modal layers first (dialogs, the exit
 * window, the options window) and reach slots, widgets and ordinary windows only when none of
 * those stands in the way. Toolbar buttons open and close windows through ShowWindow, and
 * OnChildVisibilityChanged carries a visibility change back, so buttons stay in step and paired
 * windows close together. That path can re-enter methods here, so fields must be set in the right
 * order around CloseAllWindows. Mouse handling also shares rolloverText, mousePosition and
 * overHud, while currentBar picks which of two slot bars hears input.
 */
#include <algorithm>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/FixedItemTeleport.h"
#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Main/App/KeyBindingMap.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UINpcDialogWindow.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIHotSlot.h"
#include "Main/Hud/UIWindowHudSlotSelect.h"
#include "Main/Hud/UIHudStatusManager.h"
#include "Main/Widgets/InGame/UIRollover.h"
#include "Main/Windows/UIDetailMap.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Main/Windows/UIWindowMarket.h"
#include "Main/Windows/UIWorldMap.h"

namespace GAME {

namespace {

// Closed together before the character window or the map opens. CloseAllWindows starts from this
// list and adds the party, quest and trade windows itself, so a window added here is closed there
// too.
constexpr HudWindow kHudItemWindows[] = {HudWindow::Map,       HudWindow::WorldMap, HudWindow::Character,
                                      HudWindow::Market,    HudWindow::Enchanter, HudWindow::Skills,
                                      HudWindow::Caravan,   HudWindow::Inspect};
constexpr HudWindow kHudSocialWindows[] = {HudWindow::Party, HudWindow::Quest, HudWindow::Trade};
constexpr HudWindow kHudShopWindows[] = {HudWindow::Inspect,   HudWindow::WorldMap, HudWindow::Market,
                                      HudWindow::Enchanter, HudWindow::Caravan,  HudWindow::Skills,
                                      HudWindow::Trade};
// The windows that receive input in turn, in the order of the window list.
constexpr HudWindow kHudWindowList[] = {HudWindow::Character, HudWindow::Quest,    HudWindow::Market,
                                     HudWindow::Enchanter, HudWindow::Caravan,  HudWindow::Inspect,
                                     HudWindow::Trade,     HudWindow::Skills,   HudWindow::Map,
                                     HudWindow::Exit,      HudWindow::Party,    HudWindow::WorldMap,
                                     HudWindow::Notification, HudWindow::Options, HudWindow::Tutorial,
                                     HudWindow::HotSlotChooser};

// Only button-down events count, so moving the mouse or letting a button go over the portrait does
// not trigger an action.
bool HudIsPress(const InputDevice::MouseEvent& event)
{
    return event.type == InputDevice::MouseEvent::TypeLeftDown || event.type == InputDevice::MouseEvent::TypeRightDown;
}

} // namespace

// A missing engine counts as offline, which keeps the party and chat buttons out of mouse
// handling.
bool UIPlayerHud::IsNetworked() const { return gEngine != nullptr && gEngine->IsNetworkEnabled(); }

bool UIPlayerHud::IsGameWaiting() const { return gGameEngine != nullptr && gGameEngine->IsGameWaiting(); }

// ---- Windows ----

void UIPlayerHud::HideItemWindows()
{
    for (HudWindow which : kHudItemWindows)
        ShowWindow(which, false);
}

void UIPlayerHud::HideSocialWindows()
{
    for (HudWindow which : kHudSocialWindows)
        ShowWindow(which, false);
}

void UIPlayerHud::HideShopWindows()
{
    for (HudWindow which : kHudShopWindows)
        ShowWindow(which, false);
}

// Leaves the exit, options, chat, tutorial and notification windows as they are. Hiding a window
// can call back into OnChildVisibilityChanged and from there into MerchantGoodbye, so callers set
// up their own state after this call, not before.
void UIPlayerHud::CloseAllWindows()
{
    // The rollover is cleared first, so it does not go on showing text for something that is about
    // to close.
    rolloverText = nullptr;
    rollover->SetSource(nullptr);
    HideItemWindows();
    for (HudWindow which : {HudWindow::Party, HudWindow::Quest, HudWindow::Trade, HudWindow::HotSlotChooser})
        ShowWindow(which, false);
}

// Tests just these six windows: an open character, skills or map window does not make the result
// true.
bool UIPlayerHud::IsAnyWindowOpen() const
{
    for (HudWindow which : {HudWindow::Party, HudWindow::Quest, HudWindow::Market, HudWindow::Enchanter,
                            HudWindow::Trade, HudWindow::Caravan})
        if (IsWindowVisible(which))
            return true;
    return false;
}

void UIPlayerHud::ShowExitWindow()
{
    if (IsGameWaiting())
        return;
    // What the cursor holds is given back before the game pauses under the window.
    if (inGameUI != nullptr)
        inGameUI->GetCursorItem()->HandleEscape();
    // Both bars are told, unlike in HandleEscape, which asks only the current one.
    for (UIWidget* slot : hotSlotBars[0])
        slot->HandleEscape();
    for (UIWidget* slot : hotSlotBars[1])
        slot->HandleEscape();
    for (UIWidget* widget : widgetList)
        widget->HandleEscape();
    ShowWindow(HudWindow::Exit, true);
    // The exit window stands in for the paused text, so the text is switched off once the window
    // is up.
    showPausedText = false;
}

void UIPlayerHud::HideExitWindow()
{
    // While the options window is shown the pause is kept, even where no exit window exists to
    // manage it.
    ShowWindow(HudWindow::Exit, false);
    // The place of a missing exit window lets the game go on as the window would.
    if (GetWindow(HudWindow::Exit) == nullptr && !IsOptionsWindowShown())
        SetPaused(false, true);
}

void UIPlayerHud::ShowOptionsWindow()
{
    ShowWindow(HudWindow::Options, true);
    SetPaused(true, true);
    showPausedText = false;
}

// The character window opens beside the market, and both learn the merchant's id.
// OnChildVisibilityChanged ties the two together: hiding either one ends the trade through
// MerchantGoodbye.
void UIPlayerHud::OpenMarket(uint32_t merchantId)
{
    // This must come before marketMerchantId is set. Closing a market that is still open runs
    // MerchantGoodbye, which sets the field to 0 and would wipe out the new merchant.
    CloseAllWindows();
    marketMerchantId = merchantId;
    ShowWindow(HudWindow::Character, true);
    if (auto* window = dynamic_cast<UIWindowCharacter*>(GetWindow(HudWindow::Character)))
        window->SetMarketId(merchantId);
    if (auto* window = dynamic_cast<UIWindowMarket*>(GetWindow(HudWindow::Market))) {
        // The market gets its player and merchant before it is shown, so it never appears with
        // those of an earlier visit.
        window->SetPlayerId(playerId);
        window->SetMerchant(merchantId);
    }
    ShowWindow(HudWindow::Market, true);
}

void UIPlayerHud::OpenTeleportMap(uint32_t teleporterId)
{
    CloseAllWindows();
    // The source is stored and handed to the map before the map is shown, so it opens already
    // knowing which teleporter was used.
    teleportSourceId = teleporterId;
    if (worldMap)
        worldMap->SetTeleportSource(teleporterId);
    ShowWindow(HudWindow::WorldMap, true);
}

void UIPlayerHud::MerchantGoodbye()
{
    // Hiding the market below comes back here: the merchant speaks once.
    const uint32_t merchantId = marketMerchantId;
    // Cleared before any window closes. With merchant 57, this call keeps 57 in its local while
    // the nested call reads 0 from the field, so the farewell belongs to the outer call.
    marketMerchantId = 0;
    if (auto* window = dynamic_cast<UIWindowCharacter*>(GetWindow(HudWindow::Character)))
        window->SetMarketId(0);
    CloseAllWindows();
    // The merchant is looked up by id at this late point because it may no longer exist; the
    // windows are closed either way.
    NpcMerchant* merchant = ObjectManager::Get()->GetObject<NpcMerchant>(merchantId);
    if (merchant == nullptr || gGameEngine == nullptr)
        return;
    merchant->Dialog_Goodbye();
    merchant->Converse(gGameEngine->GetPlayerId());
    merchant->Dialog_Long();
}

// Calling this for a button that already flashes leaves its rhythm alone, since the reset and the
// syncing happen only on the change from still to flashing.
void UIPlayerHud::StartButtonPulse(int pulse, UIBitmapButton& button)
{
    if (!buttonPulsing[pulse] && buttonPulses[pulse]) {
        buttonPulses[pulse]->Reset();
        // Every flashing button blinks in step with the first one flashing.
        for (int other = 0; other < PulseCount; ++other)
            if (other != pulse && buttonPulsing[other] && buttonPulses[other]) {
                // One match is enough: buttons already flashing were synced to each other when
                // they started.
                buttonPulses[pulse]->SyncToColorPulse(buttonPulses[other].get());
                break;
            }
    }
    buttonPulsing[pulse] = true;
    button.SetHighlighted(true);
}

void UIPlayerHud::StopButtonPulse(ButtonIndex index)
{
    WindowButton& entry = windowButtons[index];
    // A negative pulse marks a button that has no flashing of its own; its highlight is still
    // removed below.
    if (entry.pulse >= 0)
        buttonPulsing[entry.pulse] = false;
    entry.button.SetHighlighted(false);
}

void UIPlayerHud::HighlightQuestButton(bool highlight)
{
    if (!highlight) {
        StopButtonPulse(QuestButton);
        return;
    }
    // The button may have been hidden until now, and a flashing hidden button would tell the
    // player nothing. Turning the highlight off later does not hide it again.
    windowButtons[QuestButton].button.SetHidden(false);
    StartButtonPulse(QuestPulse, windowButtons[QuestButton].button);
}

void UIPlayerHud::ShowHotSlotChooser(UIWidget* hotSlot)
{
    UIWindow* chooser = GetWindow(HudWindow::HotSlotChooser);
    if (chooser == nullptr || hotSlot == nullptr)
        return;
    auto* slot = dynamic_cast<UIHotSlot*>(hotSlot);
    // A real hot slot gives the rectangle of its button; other widgets fall back to their whole
    // rectangle. The chooser is placed at that corner.
    const Rect place = slot != nullptr ? slot->GetButtonRect() : hotSlot->GetRect();
    chooser->SetPosition(Vec2(place.x, place.y));
    // The target slot is recorded before the chooser becomes visible, so a choice made in it has a
    // slot to go to.
    chooserSlot = hotSlot;
    if (auto* select = dynamic_cast<UIWindowHudSlotSelect*>(chooser))
        select->SetHotSlot(slot);
    chooser->SetVisible(true);
}

UIBitmapButton* UIPlayerHud::GetWindowButton(int action)
{
    for (WindowButton& entry : windowButtons)
        if (entry.action == action)
            return &entry.button;
    return nullptr;
}

// Compares addresses, so it finds only buttons stored inside windowButtons. OnButtonEvent relies
// on this when it subtracts the array's start to get the index.
UIPlayerHud::WindowButton* UIPlayerHud::FindWindowButton(UIButton* button)
{
    for (WindowButton& entry : windowButtons)
        if (&entry.button == button)
            return &entry;
    return nullptr;
}

void UIPlayerHud::OnChildVisibilityChanged(UIWindow* child, bool shown)
{
    // A null child is the exit window's place.
    HudWindow which = HudWindow::Exit;
    if (child != nullptr) {
        // The position in the windows list is the HudWindow value, so the list must keep the order
        // of that enum. A child that is not in the list is ignored.
        const auto found = std::find(windows.begin(), windows.end(), child);
        if (found == windows.end())
            return;
        which = static_cast<HudWindow>(found - windows.begin());
    }
    auto button = [this](ButtonIndex index) -> UIBitmapButton& { return windowButtons[index].button; };
    // ButtonCount stands for "no toolbar button", as for the market or the world map, which have
    // none to press or raise here.
    ButtonIndex toggled = ButtonCount;
    switch (which) {
    case HudWindow::Character: toggled = CharacterButton; break;
    case HudWindow::Quest: toggled = QuestButton; break;
    case HudWindow::Skills: toggled = SkillsButton; break;
    case HudWindow::Map: toggled = MiniMapButton; break;
    case HudWindow::Chat: toggled = ChatButton; break;
    case HudWindow::Party: toggled = PartyButton; break;
    case HudWindow::Options: toggled = OptionsButton; break;
    case HudWindow::Tutorial: toggled = TutorialButton; break;
    default: break;
    }
    if (toggled != ButtonCount)
        button(toggled).SetPressed(shown);
    // Closing one half of a pair closes the other. Hiding the enchanter hides the character
    // window, which in turn comes back here and hides the caravan as well.
    if (!shown) {
        if (which == HudWindow::Character) {
            if (IsWindowVisible(HudWindow::Market))
                MerchantGoodbye();
            ShowWindow(HudWindow::Enchanter, false);
            ShowWindow(HudWindow::Caravan, false);
        } else if (which == HudWindow::Market) {
            // Ending the trade also closes the character window, because MerchantGoodbye closes
            // every item window.
            MerchantGoodbye();
        } else if (which == HudWindow::Enchanter || which == HudWindow::Caravan) {
            ShowWindow(HudWindow::Character, false);
        }
        return;
    }
    switch (which) {
    case HudWindow::Character:
    case HudWindow::Quest:
    case HudWindow::Market:
    case HudWindow::Skills:
    case HudWindow::Map:
    case HudWindow::Party:
    case HudWindow::Options:
    case HudWindow::Enchanter:
    case HudWindow::Caravan:
        // Opening one of these windows cancels a hot slot that was waiting to be used, so a later
        // click in the window is not taken for its target.
        if (Player* player = ObjectManager::Get()->GetObject<Player>(playerId))
            player->GetPlayerHotSlotCtrl().DeactivateActiveSlot();
        break;
    default: break;
    }
}

// ---- Toolbar buttons ----

void UIPlayerHud::OnButtonEvent(int event, UIButton* button)
{
    if (IsGameWaiting() || IsOptionsWindowShown())
        return;
    // Handled before the exit window check below, because releasing this same button is what
    // closes the exit window.
    if (button == &windowButtons[OptionsButton].button) {
        if (event == EventPressed) {
            CloseAllWindows();
            ShowExitWindow();
        } else if (event == EventReleased) {
            HideExitWindow();
            showPausedText = false;
        }
        return;
    }
    // With the exit window open, the rest of the toolbar does nothing.
    if (IsExitWindowShown())
        return;
    Player* player = ObjectManager::Get()->GetObject<Player>(playerId);
    // Push buttons act once on the press; their release falls through to the lookup below, which
    // does not find a window for them.
    if (event == EventPressed && pushGroup.HasButton(button)) {
        if (button == &weaponSwapButton) {
            if (player != nullptr && player->IsAlive())
                player->SetAlternateConfig(!player->GetAlternateConfig());
        } else if (button == &barSwapButton) {
            // Turns 0 into 1 and 1 into 0.
            currentBar = 1 - currentBar;
        } else if (button == &compassToggleButton) {
            ToggleCompass();
        } else if (button == &teleportButton || button == &orangeTeleportButton) {
            const bool knowsTeleporter = player != nullptr && !player->GetTeleportUIDs().empty();
            // Needs at least one known teleporter and a closed world map, so pressing again while
            // the map is open does not create another teleporter.
            if (knowsTeleporter && !IsWindowVisible(HudWindow::WorldMap) && gGameEngine != nullptr) {
                gGameEngine->UnlockTutorialPage(10, true);
                gGameEngine->CreateFixedItemTeleport();
            }
        }
        return;
    }
    WindowButton* entry = FindWindowButton(button);
    if (entry == nullptr || (event != EventPressed && event != EventReleased))
        return;
    const auto index = static_cast<ButtonIndex>(entry - windowButtons.data());
    // These buttons are toggles: coming up means closing their window. Hiding it calls
    // SetPressed(false) on a button that is already up.
    if (event == EventReleased) {
        ShowWindow(entry->window, false);
        if (entry->pulse >= 0)
            StopButtonPulse(index);
        return;
    }
    // Windows that would compete for the same place are closed before the new one opens. Chat and
    // tutorial close nothing.
    switch (index) {
    case CharacterButton: HideItemWindows(); break;
    case QuestButton:
    case PartyButton:
        HideSocialWindows();
        HideShopWindows();
        break;
    case SkillsButton: CloseAllWindows(); break;
    case MiniMapButton: HideItemWindows(); break;
    default: break;
    }
    if (GetWindow(entry->window) == nullptr) {
        // Nothing to open yet: the button does not stay down.
        button->Release(nullptr, false);
        return;
    }
    ShowWindow(entry->window, true);
    // Once the window is open the player has seen what the flashing pointed to.
    if (entry->pulse >= 0)
        StopButtonPulse(index);
}

// ---- Mouse ----

bool UIPlayerHud::IsMouseOverHud(const Vec2& point)
{
    // A test of position only: nothing is offered the event, and rolloverText is left alone.
    if (toolbarRect.Contains(point) || statusArea.Contains(point) || miniMapRect.Contains(point))
        return true;
    if (compassToggleButton.HitTest(point, false, Vec2()))
        return true;
    if (activeSkillStrip.IsOverIcon(point, Vec2()))
        return true;
    return healthBar.GetBarRect().Contains(point) || manaBar.GetBarRect().Contains(point);
}

// Clicking one's own portrait is played out as a mouse action aimed at the player: the ally is set
// to the player, the enemy is cleared, and the action lands on the player's own position.
void UIPlayerHud::ActOnSelf()
{
    Player* player = ObjectManager::Get()->GetObject<Player>(playerId);
    if (player == nullptr)
        return;
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(player->GetControllerId());
    if (controller == nullptr)
        return;
    controller->SetCombatAlly(playerId);
    controller->SetCombatEnemy(0);
    // The call is given a local copy rather than the field itself.
    unsigned target = playerId;
    controller->HandleActionFromMouse(true, true, true, false, player->GetPathPosition(), target);
}

void UIPlayerHud::FlipShowNumbers()
{
    // Each bar flips at most once a frame, however many times it is asked.
    healthBar.OnClick();
    // The mana bar follows the health bar instead of flipping blindly. If both were off, health
    // turns on, the two differ, and mana is clicked too. If health has already flipped this frame,
    // they still match and nothing more happens.
    if (manaBar.IsValueTextShown() != healthBar.IsValueTextShown())
        manaBar.OnClick();
    // The health bar's state is what gets saved, so it must be read after the clicks.
    if (gEngine != nullptr)
        gEngine->GetOptions()->SetBool(Options::displayHealthManaNumbers, healthBar.IsValueTextShown());
}

void UIPlayerHud::ShowClock()
{
    char16_t buffer[100] = {};
    LocalizationManager* texts = LocalizationManager::Instance();
    // If the time cannot be formatted, the clock stays hidden and its text is emptied rather than
    // keeping the last time.
    clockShown = texts != nullptr && texts->GetFormattedTime(buffer, 100);
    clockTime = clockShown ? std::u16string(buffer) : std::u16string();
}

bool UIPlayerHud::HandleToolbarMouse(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    const Vec2 point(event.x, event.y);
    const bool leftDown = event.type == InputDevice::MouseEvent::TypeLeftDown;
    // A hidden button must not take the mouse, so it is skipped before it sees the event.
    auto overButton = [&](UIButton& button) {
        return !button.IsHidden() && button.HandleMouseEvent(event, offset, taker);
    };
    // Offline, the party and chat buttons are passed over, and the mouse can reach whatever lies
    // beneath them.
    const bool networked = IsNetworked();
    if (overButton(barSwapButton)) {
        rolloverText = &barSwapRollover;
        return true;
    }
    if (overButton(compassToggleButton)) {
        rolloverText = &compassRollover;
        return true;
    }
    // The first hit ends the search, so where areas overlap the buttons win over the bars and the
    // portrait.
    for (ButtonIndex index : {CharacterButton, QuestButton, OptionsButton, SkillsButton, MiniMapButton, PartyButton,
                              ChatButton, TutorialButton}) {
        if ((index == PartyButton || index == ChatButton) && !networked)
            continue;
        if (overButton(windowButtons[index].button)) {
            rolloverText = &windowButtons[index].rolloverText;
            return true;
        }
    }
    if (manaBar.GetBarRect().Contains(point)) {
        if (leftDown)
            FlipShowNumbers();
        rolloverText = &manaRollover;
        return true;
    }
    if (healthBar.GetBarRect().Contains(point)) {
        if (leftDown)
            FlipShowNumbers();
        rolloverText = &healthRollover;
        return true;
    }
    if (experienceBar.GetBarRect().Contains(point) || portrait.GetViewRect().Contains(point)) {
        rolloverText = &experienceRollover;
        return true;
    }
    if (overButton(teleportButton) || overButton(orangeTeleportButton)) {
        rolloverText = &teleportRollover;
        return true;
    }
    if (overButton(weaponSwapButton)) {
        Player* player = ObjectManager::Get()->GetObject<Player>(playerId);
        // The special text is used whenever the second weapon set is not available, including when
        // there is no player.
        const bool enabled = player != nullptr && player->GetAlternateConfigEnabled();
        rolloverText = enabled ? &weaponSwapRollover : &weaponSwapRolloverSpecial;
        return true;
    }
    // The clock takes the mouse without setting a rollover text. A left press shows the time,
    // which lasts until the next mouse event that reaches the toolbar, because the caller resets
    // clockShown first.
    if (clockImage.HasTexture() && clockImage.GetScaledRect(true).Contains(point)) {
        if (leftDown)
            ShowClock();
        return true;
    }
    return false;
}

// Works in two phases. Down to the status manager, the first taker ends the event. After that,
// toolbar, windows and widgets are all offered it and their answers are combined, because some
// must hear the mouse even when another has already taken it.
bool UIPlayerHud::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (IsGameWaiting())
        return false;
    mousePosition = Vec2(event.x, event.y);
    // The dialog window is asked twice, once per layer: its top layer comes before everything,
    // while its lower layer waits until the modal windows and the pause have been ruled out.
    dialogWindow.SelectTopLayer();
    if (dialogWindow.HandleMouseEvent(event, offset, taker)) {
        overHud = true;
        return true;
    }
    if (IsWindowVisible(HudWindow::ItemSpawn)) {
        GetWindow(HudWindow::ItemSpawn)->HandleMouseEvent(event, offset, taker);
        // Takes every event while visible, whatever the window itself answered, so nothing beneath
        // it can be clicked.
        return true;
    }
    if (IsExitWindowShown()) {
        bool taken = false;
        UIBitmapButton& options = windowButtons[OptionsButton].button;
        if (options.HandleMouseEvent(event, offset, taker)) {
            taken = true;
            // The button is pressed through its group, so OnButtonEvent receives the release and
            // closes the exit window.
            if (event.type == InputDevice::MouseEvent::TypeLeftDown)
                toggleGroup.ActivateButton(&options, true);
            rolloverText = &windowButtons[OptionsButton].rolloverText;
            rollover->SetSource(this);
        }
        if (UIWindow* exit = GetWindow(HudWindow::Exit); exit != nullptr && exit->HandleMouseEvent(event, offset, taker))
            taken = true;
        return taken;
    }
    if (IsOptionsWindowShown()) {
        UIWindow* options = GetWindow(HudWindow::Options);
        // A missing options window still swallows the event, so the game behind does not react to
        // it.
        return options == nullptr || options->HandleMouseEvent(event, offset, taker);
    }
    if (IsGameTimePaused())
        return false;
    dialogWindow.SelectLowerLayer();
    if (dialogWindow.HandleMouseEvent(event, offset, taker)) {
        overHud = true;
        return true;
    }
    // Tested before the chat window, so the portrait wins where the two overlap.
    if (HudIsPress(event) && portrait.GetViewRect().Contains(mousePosition)) {
        ActOnSelf();
        overHud = true;
        return true;
    }
    if (UIWindow* chat = GetWindow(HudWindow::Chat); chat != nullptr && chat->HandleMouseEvent(event, offset, taker)) {
        // Any earlier rollover is dropped, since chat has covered what it described.
        rolloverText = nullptr;
        rollover->SetSource(nullptr);
        overHud = true;
        return true;
    }
    if (statusManager->HandleMouseEvent(event, offset, taker)) {
        overHud = true;
        return true;
    }

    bool taken = false;
    UIWidget* under = nullptr;
    // Reset for each event, so a text set below always belongs to the present mouse position.
    rolloverText = nullptr;
    UIWindow* chooser = GetWindow(HudWindow::HotSlotChooser);
    const bool chooserTook = chooser != nullptr && chooser->IsVisible() && chooser->HandleMouseEvent(event, offset, &under);
    if (chooserTook) {
        taken = true;
    } else {
        if (miniMap)
            miniMap->SetMousePosition(static_cast<int>(event.x), static_cast<int>(event.y));
        // Hides the clock unless the toolbar pass that follows shows it again.
        clockShown = false;
        taken = HandleToolbarMouse(event, offset, &under);
    }
    for (HudWindow which : kHudWindowList) {
        // The chooser had the event already: a second turn would page twice.
        if (which == HudWindow::HotSlotChooser && chooserTook)
            continue;
        if (UIWindow* window = GetWindow(which); window != nullptr && window->IsVisible())
            taken = window->HandleMouseEvent(event, offset, &under) || taken;
    }
    for (UIWidget* widget : widgetList)
        taken = widget->HandleMouseEvent(event, offset, &under) || taken;
    if (npcDialogWindow)
        taken = npcDialogWindow->HandleMouseEvent(event, offset, &under) || taken;

    const bool over = IsMouseOverHud(mousePosition);
    // overHud still holds the answer for the previous event here, so the event on which the mouse
    // leaves the HUD also passes through and can clear the rollover.
    if (over || overHud) {
        if (rolloverText != nullptr) {
            rollover->SetSource(this);
        } else {
            // Every slot hears the mouse, so one it has left forgets its drop marks.
            UIWidget* source = nullptr;
            for (UIWidget* slot : hotSlotBars[currentBar]) {
                UIWidget* slotTaker = nullptr;
                slot->HandleMouseEvent(event, offset, &slotTaker);
                // The first slot to claim the mouse becomes the source, while the loop carries on
                // for the others.
                if (source == nullptr)
                    source = slotTaker;
            }
            // Toolbar text comes first, then a slot, then whichever window or widget took the
            // mouse. If something took the event without naming a source, the present rollover
            // stays.
            if (source == nullptr)
                source = under;
            if (source != nullptr)
                rollover->SetSource(source);
            else if (!taken)
                rollover->SetSource(nullptr);
        }
    } else if (!taken) {
        rollover->SetSource(nullptr);
    }
    if (taker != nullptr && under != nullptr)
        *taker = under;
    overHud = over || taken;
    // Done last, so the chooser has already had its own turn with this click; any left press that
    // gets this far then closes it.
    if (event.type == InputDevice::MouseEvent::TypeLeftDown)
        ShowWindow(HudWindow::HotSlotChooser, false);
    return overHud;
}

// Called when the HUD itself is the rollover's source. The anchor is a rectangle of zero size at
// the mouse, so the text appears at the pointer and not beside a widget.
void UIPlayerHud::GetRollover(UIRolloverRequest& request)
{
    if (rolloverText == nullptr)
        return;
    rolloverText->SetInGameUI(inGameUI);
    request.anchorRect = Rect(mousePosition.x, mousePosition.y, 0.0f, 0.0f);
    rolloverText->FillRollover(request);
}

// ---- Keys ----

bool UIPlayerHud::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    if (IsGameWaiting())
        return false;
    // A modal dialog takes every key, over every window.
    if (dialogWindow.HandleKeyEvent(event))
        return true;
    // The options window holds back every key from what follows, and does so even when the window
    // object is missing.
    if (IsOptionsWindowShown()) {
        UIWindow* options = GetWindow(HudWindow::Options);
        return options == nullptr || options->HandleKeyEvent(event);
    }
    UIWindow* chat = GetWindow(HudWindow::Chat);
    if (chat != nullptr && chat->IsVisible() && chat->HandleKeyEvent(event))
        return true;
    if (UIWindow* spawn = GetWindow(HudWindow::ItemSpawn); spawn != nullptr && spawn->HandleKeyEvent(event))
        return true;
    // From here each receiver hears the key whether or not another took it, which lets all of them
    // follow both presses and releases.
    bool taken = false;
    for (UIWidget* slot : hotSlotBars[currentBar])
        taken = slot->HandleKeyEvent(event) || taken;
    for (UIWidget* widget : widgetList)
        taken = widget->HandleKeyEvent(event) || taken;
    if (chat != nullptr)
        taken = chat->HandleKeyEvent(event) || taken;
    for (HudWindow which : kHudWindowList)
        if (UIWindow* window = GetWindow(which))
            taken = window->HandleKeyEvent(event) || taken;
    // Without the in-game UI the action is 0, which matches none of the tests below.
    const int action = inGameUI != nullptr ? inGameUI->GetKeyBindings().GetAction(static_cast<int>(event.key)) : 0;
    // Follows the key both ways: true when it goes down, false when it comes up.
    if (action == 32 || action == 33 || action == 34)
        groundLabelKeyHeld = event.released == 0;
    // The bar flips as the key goes down, never as it comes up.
    if (action == 40 && event.released == 0)
        currentBar = 1 - currentBar;
    if (action == 38 && event.released == 0)
        statusManager->TogglePetPanels();
    if (action == 39 && event.released == 0)
        statusManager->TogglePartyPanels();
    // The actions handled just above do not count as taking the key, so the caller may still pass
    // it on.
    return taken;
}

// ---- Actions ----

void UIPlayerHud::StepSecondarySlot(int step)
{
    Player* player = ObjectManager::Get()->GetObject<Player>(playerId);
    // The second bar's slots are numbered from 14, not from 10, so the two ranges do not follow on
    // from each other.
    const int base = currentBar == 0 ? 0 : 14;
    // If the chosen slot lies on the other bar, the search starts from this bar's first slot,
    // which is then tried last.
    int index = secondarySlot >= base && secondarySlot < base + kBarSlots ? secondarySlot : base;
    // At most ten steps: round the whole bar once.
    for (int tries = 0; tries < kBarSlots; ++tries) {
        // Adding kBarSlots keeps the remainder from going negative when stepping back: from slot
        // 14 by -1, (0 - 1 + 10) % 10 is 9, giving slot 23. Empty slots are passed over, and a bar
        // with none filled leaves the selection unchanged.
        index = base + (index - base + step + kBarSlots) % kBarSlots;
        HotSlotOption* option =
            player != nullptr ? player->GetPlayerHotSlotCtrl().GetHotSlotOption(static_cast<unsigned>(index)) : nullptr;
        if (option != nullptr) {
            secondarySlot = index;
            player->GetPlayerHotSlotCtrl().SetSecondarySlot(option);
            return;
        }
    }
}

// Unlike HandleKeyEvent, this stops at the first taker, so one action does one thing. True means
// used up, and that includes cases where nothing could be done.
bool UIPlayerHud::HandleAction(int action, bool shift, bool ctrl, bool alt)
{
    if (IsGameWaiting())
        return false;
    if (IsExitWindowShown()) {
        UIWindow* exit = GetWindow(HudWindow::Exit);
        return exit == nullptr || exit->HandleAction(action, shift, ctrl, alt);
    }
    if (IsOptionsWindowShown()) {
        UIWindow* options = GetWindow(HudWindow::Options);
        return options == nullptr || options->HandleAction(action, shift, ctrl, alt);
    }
    // No key-bound action while a dialog waits for its answer.
    if (dialogWindow.HandleAction(action, shift, ctrl, alt))
        return true;
    UIWindow* chat = GetWindow(HudWindow::Chat);
    if (chat != nullptr && chat->IsVisible() && chat->HandleAction(action, shift, ctrl, alt))
        return true;

    // Works a window key through the toggle group, so it takes the same path as a mouse click and
    // ends in OnButtonEvent. A hidden button does nothing, yet the action still counts as used.
    auto click = [this](ButtonIndex index) {
        UIBitmapButton& button = windowButtons[index].button;
        if (!button.IsHidden())
            toggleGroup.ActivateButton(&button, true);
        return true;
    };
    Player* player = ObjectManager::Get()->GetObject<Player>(playerId);
    auto* controller =
        player != nullptr ? ObjectManager::Get()->GetObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
    switch (action) {
    case 1: return click(CharacterButton);
    case 2: return click(SkillsButton);
    case 3: return click(QuestButton);
    case 4: return click(MiniMapButton);
    case 5: return click(ChatButton);
    case 6:
        if (IsNetworked())
            click(PartyButton);
        // Used up offline too, so the key does not fall through to other widgets.
        return true;
    case 7: return click(OptionsButton);
    case 8: return click(TutorialButton);
    case 19: StepSecondarySlot(1); return true;
    case 20: StepSecondarySlot(-1); return true;
    case 26:
        if (controller != nullptr)
            controller->GetInventoryCtrl().UsePotionOfType(3, 0.8f, 1.2f);
        return true;
    case 27:
        if (controller != nullptr)
            controller->GetInventoryCtrl().UsePotionOfType(2, 0.8f, 1.2f);
        return true;
    case 30:
        // When the normal teleport button is disabled, the orange one is pressed in its place;
        // both lead to the same branch in OnButtonEvent.
        pushGroup.ActivateButton(teleportButton.IsDisabled() ? &orangeTeleportButton : &teleportButton, true);
        return true;
    case 31: pushGroup.ActivateButton(&weaponSwapButton, true); return true;
    // The pet orders; the action still goes on to the widgets below.
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
        // Actions 41 to 45 become pet indices 0 to 4.
        if (inGameUI != nullptr)
            inGameUI->GetPetSelection().SelectByIndex(action - 41);
        break;
    case 46:
        if (inGameUI != nullptr)
            inGameUI->GetPetSelection().SelectAll();
        break;
    default: break;
    }
    for (UIWidget* slot : hotSlotBars[currentBar])
        if (slot->HandleAction(action, shift, ctrl, alt))
            return true;
    for (UIWidget* widget : widgetList)
        if (widget->HandleAction(action, shift, ctrl, alt))
            return true;
    // Chat is told, but its answer is ignored and the windows below are still asked.
    if (chat != nullptr)
        chat->HandleAction(action, shift, ctrl, alt);
    for (HudWindow which : kHudWindowList)
        if (UIWindow* window = GetWindow(which); window != nullptr && window->HandleAction(action, shift, ctrl, alt))
            return true;
    dialogWindow.HandleAction(action, shift, ctrl, alt);
    return false;
}

// ---- Escape ----

bool UIPlayerHud::HandleEscape()
{
    // Closes one layer for each press, from the top down: dialog, options, item spawn, exit
    // window, pause, lower dialog, chat, then slots, widgets and open windows together.
    dialogWindow.SelectTopLayer();
    if (dialogWindow.HandleEscape())
        return true;
    if (IsOptionsWindowShown()) {
        if (UIWindow* options = GetWindow(HudWindow::Options))
            return options->HandleEscape();
        ShowWindow(HudWindow::Options, false);
        return true;
    }
    if (UIWindow* spawn = GetWindow(HudWindow::ItemSpawn); spawn != nullptr && spawn->IsVisible())
        return spawn->HandleEscape();
    if (IsExitWindowShown()) {
        HideExitWindow();
        // The exit window was closed without its button being clicked, so the button is raised by
        // hand to match.
        windowButtons[OptionsButton].button.SetPressed(false);
        return true;
    }
    if (IsGameTimePaused()) {
        // Paused by the pause key: Escape lets the game go on.
        SetPaused(false, true);
        return true;
    }
    dialogWindow.SelectLowerLayer();
    if (dialogWindow.HandleEscape())
        return true;
    UIWindow* chat = GetWindow(HudWindow::Chat);
    if (chat != nullptr && chat->IsVisible())
        return chat->HandleEscape();
    bool taken = false;
    // Each slot, widget and visible window is asked, not just the first that answers, so one press
    // can cancel several things.
    for (UIWidget* slot : hotSlotBars[currentBar])
        taken = slot->HandleEscape() || taken;
    for (UIWidget* widget : widgetList)
        taken = widget->HandleEscape() || taken;
    bool windowTook = false;
    for (HudWindow which : kHudWindowList)
        if (UIWindow* window = GetWindow(which); window != nullptr && window->IsVisible())
            windowTook = window->HandleEscape() || windowTook;
    // The exit window opens only when nothing had anything to cancel, which keeps a press that
    // drops an item from also pausing the game.
    if (!taken && !windowTook) {
        ShowExitWindow();
        windowButtons[OptionsButton].button.SetPressed(true);
    }
    return true;
}

// ---- Game events ----

void UIPlayerHud::OnMerchantEvent(const GameEvent* event)
{
    const auto* merchant = static_cast<const GameEvent_MerchantInteract*>(event);
    // Events about another player's dealings are ignored, so in a shared game only the local
    // player's market opens.
    if (gGameEngine != nullptr && merchant->playerId == gGameEngine->GetPlayerId())
        OpenMarket(merchant->merchantId);
}

void UIPlayerHud::OnTeleportMapEvent(const GameEvent* event)
{
    OpenTeleportMap(static_cast<const GameEvent_OpenTeleportWindow*>(event)->objectId);
}

void UIPlayerHud::OnLevelReachedEvent(const GameEvent* event)
{
    // Other characters reaching a level must not make this player's button flash.
    if (gGameEngine == nullptr || static_cast<const GameEvent_LevelReached*>(event)->objectId != gGameEngine->GetPlayerId())
        return;
    // Flashes until the character window is opened or closed through its button, since
    // OnButtonEvent stops the pulse in both cases.
    StartButtonPulse(CharacterPulse, windowButtons[CharacterButton].button);
    gGameEngine->UnlockTutorialPage(14, true);
}

void UIPlayerHud::OnSkillPointsEvent(const GameEvent* event)
{
    if (gGameEngine != nullptr &&
        static_cast<const GameEvent_SkillPointsChanged*>(event)->objectId == gGameEngine->GetPlayerId())
        StartButtonPulse(SkillsPulse, windowButtons[SkillsButton].button);
}

void UIPlayerHud::OnFixedItemUseEvent(const GameEvent* event)
{
    const auto* use = static_cast<const GameEvent_FixedItemUse*>(event);
    // Using a teleporter closes the talk with an NPC; other fixed items leave it open.
    if (ObjectManager::Get()->GetObject<FixedItemTeleport>(use->objectId) != nullptr)
        CloseNpcDialog(nullptr);
}

} // namespace GAME
