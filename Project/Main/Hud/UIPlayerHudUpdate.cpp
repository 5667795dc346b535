/*
 * Advances and draws the in-game HUD. Update copies the hero's life, mana and experience into bars
 * and rollovers and moves the screen dim towards its target; unless the game is waiting, it then
 * places windows, steps pulses and child widgets and sets button states. Render draws from that
 * state in a fixed back-to-front order, so the order of its calls decides what covers what. The
 * two meet in shared members: the flash flags with their pulses, currentDim and showPausedText.
 * SetPaused only sets the dim's target, UpdateDim does the fading and RenderPaused shows the
 * result. The hero is looked up by id, and the code copes with finding none.
 */
#include <algorithm>
#include <cmath>

#include "Engine/Core/LogLine.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Audio/SoundManager.h"
#include "Game/Attributes/Character/CharAttributeType.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Items/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UINpcDialogWindow.h"
#include "Main/Hud/UIHotSlot.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIHudStatusManager.h"
#include "Main/Hud/UIOptionsWindow.h"
#include "Main/Widgets/InGame/UIRollover.h"
#include "Main/Windows/UIDetailMap.h"

namespace GAME {

namespace {

constexpr const char* kPausedTextStyle = "Records/UI/FontStyles/CinematicText.dbr";
// Used both to measure and to draw the clock; the two must name the same style or the text sits
// off centre in its panel.
constexpr const char* kClockTextStyle = "Records/ZIrad/UI/TextStyles/TimeDisplay.dbr";
// The paused text is fully opaque when the dim reaches 0.7.
constexpr float kPausedTextAlphaPerDim = 1.4285715f;

// A whole of zero or less gives 0 instead of a division by zero, so a bar without a maximum is
// drawn empty.
float HudRatio(float part, float whole) { return whole > 0.0f ? part / whole : 0.0f; }

// Returns 0 when the style or its font is missing. Callers then centre as if the text had no
// width, which puts its left edge on the middle of the screen.
int HudTextWidth(const std::u16string& text, const std::string& styleName)
{
    const FontStyle* style = StyleManager::Get()->FindStyle(styleName);
    if (style == nullptr || style->font == nullptr)
        return 0;
    return style->font->GetTextWidth(std::u16string_view(text), style->size, style->style);
}

} // namespace

// Gives the world the full width, and the full height too once the screen exceeds 768 high or 1024
// wide. Otherwise the toolbar's strip is cut off the bottom.
void UIPlayerHud::ComputeViewport(Viewport& viewport) const
{
    const int width = GetScreenWidth();
    const int height = GetScreenHeight();
    // Below 768 lines the toolbar shrinks in proportion: at a height of 600 the factor is 0.78125,
    // so a toolbar 100 high takes 78 lines after truncation. Taller screens never enlarge it.
    const float scale = height < 768 ? static_cast<float>(height) / 768.0f : 1.0f;
    viewport.x = 0;
    viewport.y = 0;
    viewport.width = width;
    // A larger screen draws the world under the toolbar.
    if (height > 768 || width > 1024)
        viewport.height = height;
    else
        viewport.height = height - static_cast<int>(toolbarRect.height * scale);
}

// Measured from the base bitmap's texture plus 10 pixels, not from toolbarRect, and 0 while that
// texture is missing. The 10 pixels are added before downsizing, so they shrink along with the
// bitmap.
float UIPlayerHud::GetToolbarHeight() const
{
    if (!baseBitmap.HasTexture())
        return 0.0f;
    const float height = static_cast<float>(baseBitmap.GetTextureHeight()) + 10.0f;
    return IsUIDownsized() ? height * (static_cast<float>(GetScreenHeight()) / 768.0f) : height;
}

// Sets the dim's target and stops or resumes game time; currentDim itself moves later, in
// UpdateDim. withSound decides whether the sound manager follows. UpdateButtons and Update call
// this again on each pass while their condition holds, so it has to tolerate repeated calls with
// the same value.
void UIPlayerHud::SetPaused(bool paused, bool withSound)
{
    // A networked game cannot be halted by one player, so neither the clock, the sound nor the dim
    // changes there.
    if (IsNetworked())
        return;
    SoundManager* sound = gEngine != nullptr ? gEngine->GetSoundManager() : nullptr;
    if (paused) {
        targetDim = kPausedDim;
        PauseGameTime();
        if (withSound && sound != nullptr)
            sound->Pause();
    } else {
        targetDim = 0.0f;
        UnpauseGameTime();
        if (withSound && sound != nullptr)
            sound->UnPause();
    }
}

// Steps the player's compass state through 0 small, 1 large and 2 hidden, then back to 0, and lays
// out the mini map to match. Without a player nothing changes, not even the rectangle. Update also
// uses it at start-up to apply the stored state.
void UIPlayerHud::ToggleCompass()
{
    Player* player = ObjectManager::Get()->GetObject<Player>(playerId);
    if (player == nullptr) {
        LogLine(0, "player not found in UIPlayerHud::ToggleCompass");
        return;
    }
    const int mode = (player->GetCurrentCompassState() + 1) % 3;
    player->SetCompassState(mode);
    float large = 160.0f;
    float small = 110.0f;
    float marginX = 5.0f;
    float marginY = 5.0f;
    // Heights are kept apart from widths because a downsized UI scales the two axes separately, so
    // the map need not stay square.
    float smallY = small;
    float largeY = large;
    if (IsUIDownsized()) {
        ScaleXValues({&large, &small, &marginX});
        ScaleYValues({&largeY, &smallY, &marginY});
    }
    const float width = static_cast<float>(GetScreenWidth());
    // The map hangs from the top right corner, so x is the screen width less the map's width and
    // margin: on an unscaled 1024 wide screen the small map starts at 1024 - 110 - 5 = 909. State
    // 2 leaves a rectangle of no size.
    switch (mode) {
    case 0: miniMapRect = Rect(width - small - marginX, marginY, small, smallY); break;
    case 1: miniMapRect = Rect(width - large - marginX, marginY, large, largeY); break;
    default: miniMapRect = Rect(width - marginX, marginY, 0.0f, 0.0f); break;
    }
    if (miniMap) {
        miniMap->SetPosition(miniMapRect.x, miniMapRect.y);
        miniMap->SetSize(miniMapRect.width, miniMapRect.height);
        miniMap->SetDecoration(mode);
    }
}

// Draws a nine-piece panel around the given content rectangle; the frame reaches backgroundPadding
// beyond it on each side. Callers pass the content's bounds, not the panel's outer edge.
void UIPlayerHud::DrawBasicBackground(GraphicsCanvas& canvas, float x, float y, float width, float height,
                                      float alpha)
{
    const float padding = static_cast<float>(backgroundPadding);
    const float left = x - padding;
    const float top = y - padding;
    const float right = x + width + padding;
    const float bottom = y + height + padding;
    auto size = [this](int piece) {
        const UIBitmap& bitmap = backgroundPieces[piece];
        return Vec2(static_cast<float>(bitmap.GetTextureWidth()), static_cast<float>(bitmap.GetTextureHeight()));
    };
    // Piece order is fixed by the table below: 0 to 3 are the upper left, upper right, lower left
    // and lower right corners, 4 and 5 the left and right edges, 6 and 7 the top and bottom edges,
    // and 8 the centre. Corners keep their texture size while edges and centre span what lies
    // between, so the content should be large enough for those spans not to turn negative.
    const Vec2 ul = size(0), ur = size(1), bl = size(2), br = size(3);
    const Rect places[9] = {
        Rect(left, top, ul.x, ul.y),
        Rect(right - ur.x, top, ur.x, ur.y),
        Rect(left, bottom - bl.y, bl.x, bl.y),
        Rect(right - br.x, bottom - br.y, br.x, br.y),
        Rect(left, top + ul.y, size(4).x, bottom - bl.y - (top + ul.y)),
        Rect(right - size(5).x, top + ur.y, size(5).x, bottom - br.y - (top + ur.y)),
        Rect(left + ul.x, top, right - ur.x - (left + ul.x), size(6).y),
        Rect(left + bl.x, bottom - size(7).y, right - br.x - (left + bl.x), size(7).y),
        Rect(left + ul.x, top + ul.y, right - br.x - (left + ul.x), bottom - br.y - (top + ul.y)),
    };
    const Color white(1.0f, 1.0f, 1.0f, alpha);
    for (int piece = 0; piece < 9; ++piece) {
        const UIBitmap& bitmap = backgroundPieces[piece];
        // A piece without a texture is left out and the others are still drawn.
        if (!bitmap.HasTexture())
            continue;
        const Vec2 texture = size(piece);
        // The source is the whole texture, so edge and centre pieces are stretched to their place,
        // not repeated.
        canvas.RenderRect(places[piece], Rect(0.0f, 0.0f, texture.x, texture.y), bitmap.GetTexture(), white);
    }
}

// ---- Update ----

void UIPlayerHud::UpdatePlayerDisplays(Player& player)
{
    const float maxLife = player.GetTotalCharAttribute(CharAttributeType_Life);
    const float maxMana = player.GetTotalCharAttribute(CharAttributeType_Mana);
    const float lifeRatio = HudRatio(player.GetCurrentLife(), maxLife);
    const float manaRatio = HudRatio(player.GetCurrentMana(), maxMana);
    healthBar.SetValue(lifeRatio, static_cast<uint32_t>(maxLife), static_cast<int>(player.GetCurrentLifeInt()));
    // A maximum of zero gives a ratio of 0 and so counts as low for any threshold of zero or more.
    const bool lifeLow = lifeRatio <= healthFlashRatio;
    // The pulse restarts only on the update in which life first drops to the threshold. The old
    // flags must therefore be tested before they are overwritten below; resetting on each low
    // update would hold the pulse at its start.
    if (lifeLow && !healthFlashing && healthPulse)
        healthPulse->Reset();
    if (lifeLow && !lowHealth && lowHealthPulse)
        lowHealthPulse->Reset();
    healthFlashing = lifeLow;
    lowHealth = lifeLow;
    manaBar.SetValue(manaRatio, static_cast<uint32_t>(maxMana), 0);
    const bool manaLow = manaRatio <= manaFlashRatio;
    if (manaLow && !manaFlashing && manaPulse)
        manaPulse->Reset();
    manaFlashing = manaLow;
    manaReserveBar.SetValue(HudRatio(player.GetTotalCharAttribute(CharAttributeType_ManaLimitReserve),
                                     player.GetTotalCharAttribute(CharAttributeType_Mana)),
                            0, 0);

    // Progress is measured within the current level: with 1000 for the last level, 3000 for the
    // next and 1500 points, the bar shows 500 / 2000 = 0.25. The test that next exceeds last keeps
    // the unsigned difference from wrapping and the divisor from being zero.
    const unsigned last = player.GetLastLevelExperience();
    const unsigned next = player.GetNextLevelExperience();
    const unsigned points = player.GetExperiencePoints();
    float fraction = 0.0f;
    if (player.IsMaxLevel())
        fraction = 100.0f;
    else if (next > last)
        fraction = static_cast<float>(static_cast<double>(points) - last) / static_cast<float>(next - last);
    // At the maximum level the bar shows full.
    experienceBar.SetValue(std::min(fraction, 1.0f), 0, 0);
    levelText.SetNumber(static_cast<int>(player.GetCharLevel()));

    healthRollover.value1 = player.GetCurrentLife();
    healthRollover.value2 = maxLife;
    manaRollover.value1 = player.GetCurrentMana();
    manaRollover.value2 = maxMana;
    manaRollover.value3 = player.GetReserveMana();
    experienceRollover.value1 = static_cast<float>(points);
    // Points still needed for the next level, 1500 in the example above. The comparison comes
    // first because the unsigned subtraction would wrap to a huge number once points pass next.
    experienceRollover.value2 = next > points ? static_cast<float>(next - points) : 0.0f;
    experienceRollover.useSecondFormat = player.IsMaxLevel();
}

// Moves currentDim towards targetDim at one unit per 1000 of elapsed time, so fading to 0.7 with
// 16 per update takes about 44 updates.
void UIPlayerHud::UpdateDim(int elapsed)
{
    // An elapsed time of 0 counts as 50, a step of 0.05, so a fade still completes when no time is
    // reported as passing.
    const float step = (elapsed == 0 ? 50 : elapsed) * 0.001f;
    // Snapping to the target within one step prevents overshooting and swinging around it. It also
    // makes currentDim exactly 0 at the end of a fade-out, which the equality test below relies
    // on.
    if (std::fabs(targetDim - currentDim) < step)
        currentDim = targetDim;
    else
        currentDim += targetDim > currentDim ? step : -step;
    // The paused text returns only once the dim has faded away.
    if (currentDim == 0.0f && targetDim == 0.0f)
        showPausedText = true;
}

// Steps only the pulses whose flag is set, so an idle one stays where it was until it is needed
// again. The life and mana pulses run for as long as their flags hold; a button's pulse ends by
// itself.
void UIPlayerHud::UpdatePulses(int elapsed)
{
    if (lowHealth && lowHealthPulse)
        lowHealthPulse->Update(elapsed);
    if (manaFlashing && manaPulse)
        manaPulse->Update(elapsed);
    if (healthFlashing && healthPulse)
        healthPulse->Update(elapsed);
    for (WindowButton& entry : windowButtons) {
        // A negative index marks a button that has no pulse, and must be ruled out before it is
        // used on the two arrays.
        if (entry.pulse < 0 || !buttonPulsing[entry.pulse] || !buttonPulses[entry.pulse])
            continue;
        buttonPulses[entry.pulse]->Update(elapsed);
        // When the pulse has run out, the flag and the highlight are cleared together, and
        // RenderWindowButton goes back to plain drawing.
        if (!buttonPulses[entry.pulse]->IsPulsing()) {
            buttonPulsing[entry.pulse] = false;
            entry.button.SetHighlighted(false);
        }
    }
}

// Centres the character window and an open partner as one block, partner on the left, and centres
// the inspect and item spawn windows alone. Positions are set anew on each call, so a different
// place given to one of these windows lasts only until the next. Should several partners be
// visible, the last in the list decides where the character window ends up.
void UIPlayerHud::PlaceWindowPairs()
{
    UIWindow* character = GetWindow(HudWindow::Character);
    if (character != nullptr) {
        // The gap the character window's record asks for between it and its partner.
        const auto* characterWindow = dynamic_cast<const UIWindowCharacter*>(character);
        const int spacing = characterWindow != nullptr ? characterWindow->GetPairSpacing() : 0;
        const int width = GetScreenWidth();
        for (HudWindow partner : {HudWindow::Trade, HudWindow::Market, HudWindow::Enchanter, HudWindow::Caravan}) {
            UIWindow* window = GetWindow(partner);
            if (window == nullptr || !window->IsVisible())
                continue;
            const Rect& left = window->GetWindowRect();
            const Rect& right = character->GetWindowRect();
            // For a 1024 wide screen, spacing 10, a partner 400 wide and a character window 300
            // wide, the total is 710. The partner goes to 512 - 355 = 157 and the character window
            // to 157 + 400 + 10 = 567.
            const int total = static_cast<int>(spacing + right.width + left.width);
            const float x = static_cast<float>(width / 2 - total / 2);
            // The caravan window is aligned with the character window's top; the other partners
            // keep their own height on screen.
            window->SetPosition(Vec2(x, partner == HudWindow::Caravan ? right.y : left.y));
            character->SetPosition(Vec2(x + left.width + spacing, right.y));
        }
    }
    for (HudWindow centred : {HudWindow::Inspect, HudWindow::ItemSpawn}) {
        UIWindow* window = GetWindow(centred);
        if (window == nullptr || !window->IsVisible())
            continue;
        const Rect& rect = window->GetWindowRect();
        window->SetPosition(Vec2((GetScreenWidth() - rect.width) / 2.0f, (GetScreenHeight() - rect.height) / 2.0f));
    }
}

// Passes one lock state to the hot slots, both skill buttons and the player's hot slot control, so
// that all of them agree. Both skill buttons must exist by the first call, since they are used
// without a test; the player may be absent.
void UIPlayerHud::SetHotSlotsLocked(bool locked)
{
    hotSlotsLocked = locked;
    for (auto& slot : hotSlots)
        slot->SetLocked(locked);
    primarySkillButton->SetLocked(locked);
    secondarySkillButton->SetLocked(locked);
    if (Player* player = ObjectManager::Get()->GetObject<Player>(playerId))
        player->GetPlayerHotSlotCtrl().SetDisableHotSlotsOverride(locked);
}

// Derives button states from scratch on each update, so nothing has to be undone when a window
// closes or the player disappears. The exit and options windows count as modal.
void UIPlayerHud::UpdateButtons(Player* player)
{
    const bool modal = IsExitWindowShown() || IsOptionsWindowShown();
    weaponSwapButton.SetDisabled(modal || player == nullptr || !player->GetAlternateConfigEnabled(), true);

    const bool knowsTeleporter = player != nullptr && !player->GetTeleportUIDs().empty();
    if (!knowsTeleporter) {
        teleportButton.SetHidden(true);
        teleportButton.SetDisabled(true, true);
        orangeTeleportButton.SetHidden(true);
        orangeTeleportButton.SetDisabled(true, true);
    } else {
        // Exactly one of the two teleport buttons is enabled, depending on whether the player has
        // a personal teleport. A modal window hides both.
        const bool personal = gGameEngine != nullptr && gGameEngine->MainPlayerHasPersonalTeleport();
        teleportButton.SetHidden(personal || modal);
        teleportButton.SetDisabled(personal, true);
        orangeTeleportButton.SetHidden(!personal || modal);
        orangeTeleportButton.SetDisabled(!personal, true);
    }

    windowButtons[OptionsButton].button.SetPressed(IsExitWindowShown());
    if (modal) {
        SetPaused(true, true);
        // Behind a menu the screen is dimmed without the paused text. The flag stays false through
        // the fade-out as well, as UpdateDim sets it again only at a dim of 0, so the text does
        // not flash up when the menu closes.
        showPausedText = false;
    }
}

// Bars, compass and dim are handled before the waiting check and so keep working while the game
// waits; windows, pulses, widgets and buttons come after it and stand still. Within the second
// part, visibility is settled before placement, and placement before the windows update.
void UIPlayerHud::Update(int elapsed)
{
    Player* player = ObjectManager::Get()->GetObject<Player>(playerId);
    if (player != nullptr)
        UpdatePlayerDisplays(*player);
    // currentBar counts from 0, the number shown from 1.
    barNumberText.SetNumber(currentBar + 1);
    if (player != nullptr && !compassInitialised) {
        // With a stored state of 1, (1 + 2) % 3 gives 0 and the toggle brings it back to 1, now
        // with the mini map laid out. This needs a player, so it waits for the first update that
        // finds one.
        compassInitialised = true;
        // Stepping back one and toggling restores the stored mode.
        player->SetCompassState((player->GetCurrentCompassState() + 2) % 3);
        ToggleCompass();
    }
    UpdateDim(elapsed);
    if (IsGameWaiting()) {
        // The pause is lifted here because the early return skips the code that would otherwise
        // handle windows and buttons. Both calls repeat on each update for as long as the wait
        // lasts.
        CloseAllWindows();
        SetPaused(false, true);
        return;
    }
    // Counts updates, not time. It reaches 0 once per countdown, so the page is unlocked at most
    // once for it; outside a networked game the countdown still runs out, without unlocking
    // anything.
    if (tutorialCountdown > 0) {
        --tutorialCountdown;
        if (tutorialCountdown == 0 && IsNetworked() && gGameEngine != nullptr)
            gGameEngine->UnlockTutorialPage(26, true);
    }
    // Emptied here, while no widget list is being walked, so widgets retired during earlier work
    // are not dropped in the middle of a loop.
    retiredWidgets.clear();
    if (gGameEngine != nullptr && gGameEngine->GetTradeManager() != nullptr)
        ShowWindow(HudWindow::Trade, gGameEngine->GetTradeManager()->GetIsTradeActive());
    const bool noTutorials = gGameEngine == nullptr || gGameEngine->GetTutorialUnlockList().empty();
    windowButtons[TutorialButton].button.SetHidden(noTutorials);
    windowButtons[TutorialButton].button.SetDisabled(noTutorials, true);
    PlaceWindowPairs();
    UpdatePulses(elapsed);

    // Slots of all bars are updated, though Render draws only the current bar, so the others are
    // up to date when the bars are swapped.
    for (std::vector<UIWidget*>& bar : hotSlotBars)
        for (UIWidget* slot : bar)
            slot->Update(elapsed);
    for (UIWidget* widget : widgetList)
        widget->Update(elapsed);
    dialogWindow.Update(elapsed);
    for (UIWindow* window : windows)
        if (window != nullptr)
            window->Update(elapsed);
    statusManager->Update(elapsed);

    // Hot slots are locked while a window that needs the input is open or the ground label key is
    // held, and released on the first update after that ends.
    SetHotSlotsLocked(IsWindowVisible(HudWindow::Skills) || IsExitWindowShown() || IsOptionsWindowShown() ||
                      groundLabelKeyHeld);
    UpdateButtons(player);

    // Floating texts; a copy, as one may take itself off the list as it runs.
    const std::vector<UIWidget*> updating = widgets;
    // The copy alone would still hold a text that an earlier one has removed in this same pass, so
    // each pointer is looked up in the live list before it is used. Texts added during the pass
    // wait for the next update.
    for (UIWidget* widget : updating)
        if (std::find(widgets.begin(), widgets.end(), widget) != widgets.end())
            widget->Update(elapsed);
    if (npcDialogWindow) {
        npcDialogWindow->Update(elapsed);
        // A box that has faded out is done with.
        if (!npcDialogWindow->IsOpen())
            npcDialogWindow.reset();
    }

    windowButtons[SkillsButton].button.SetHidden(player != nullptr && player->GetSkillMasteriesAllowed() == 0);
    windowButtons[PartyButton].button.SetHidden(!IsNetworked());
    rollover->Update(elapsed);
    if (optionsWindow)
        optionsWindow->CloseWhenDone();
}

// ---- Drawing ----

void UIPlayerHud::RenderWindowButton(GraphicsCanvas& canvas, WindowButton& entry, float alpha)
{
    // The stored flag may still be set when the pulse itself has finished, so both are asked. A
    // pulsing button takes its colour from the pulse and ignores alpha.
    const bool pulsing = entry.pulse >= 0 && buttonPulsing[entry.pulse] && buttonPulses[entry.pulse] &&
                         buttonPulses[entry.pulse]->IsPulsing();
    if (pulsing)
        entry.button.RenderBlended(canvas, Vec2(), RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha,
                                   buttonPulses[entry.pulse]->GetColor());
    else
        entry.button.Render(canvas, Vec2(), alpha);
}

void UIPlayerHud::RenderWindow(GraphicsCanvas& canvas, HudWindow which, float alpha)
{
    UIWindow* window = GetWindow(which);
    // The closed chat still shows the pop-ups of arriving lines.
    if (window != nullptr && (window->IsVisible() || which == HudWindow::Chat))
        window->Render(canvas, Vec2(), alpha);
}

// Centres the time at the top of the screen. On a 1024 wide screen, text 100 wide starts at 512 -
// 50 = 462 and its panel content at 456 with a width of 112, leaving 6 pixels on each side before
// the panel's own padding.
void UIPlayerHud::RenderClock(GraphicsCanvas& canvas)
{
    const int width = HudTextWidth(clockTime, kClockTextStyle);
    const FontStyle* style = StyleManager::Get()->FindStyle(kClockTextStyle);
    const int height = style != nullptr ? style->size : 0;
    const float x = static_cast<float>(GetScreenWidth() / 2 - width / 2);
    DrawBasicBackground(canvas, x - 6.0f, 4.0f, static_cast<float>(width) + 12.0f, static_cast<float>(height) + 12.0f,
                        1.0f);
    canvas.RenderText(static_cast<int>(x), 10, clockTime.c_str(), kClockTextStyle, 1.0f);
}

void UIPlayerHud::RenderPaused(GraphicsCanvas& canvas)
{
    const float width = static_cast<float>(GetScreenWidth());
    const float height = static_cast<float>(GetScreenHeight());
    // The black cover is drawn even when the text is suppressed, which is how menus get their
    // dimmed background.
    canvas.RenderRect(Rect(0.0f, 0.0f, width, height), Color(0.0f, 0.0f, 0.0f, currentDim));
    if (!showPausedText)
        return;
    const char16_t* localized = LocalizationManager::Instance()->Localize("SimpleStringFormat", "tagGamePaused");
    const std::u16string text = localized != nullptr ? localized : u"";
    // The text fades in step with the cover: at a dim of 0.35 its alpha is 0.5.
    const float alpha = currentDim * kPausedTextAlphaPerDim;
    const FontStyle* style = StyleManager::Get()->FindStyle(kPausedTextStyle);
    const float textHeight = style != nullptr ? static_cast<float>(style->size) : 0.0f;
    const float textWidth = static_cast<float>(HudTextWidth(text, kPausedTextStyle));
    const float x = std::trunc((width - textWidth) / 2.0f);
    const float y = std::trunc((height - textHeight) / 2.0f);
    canvas.RenderText(static_cast<int>(x), static_cast<int>(y), text.c_str(), kPausedTextStyle, alpha);
    const Color white(1.0f, 1.0f, 1.0f, alpha);
    // The pictures flank the text 10 pixels from its ends and are centred on its middle line, so
    // their heights may differ from the text's and from each other's.
    const float centreY = y + textHeight / 2.0f;
    if (cinematicLeft.HasTexture()) {
        const float w = static_cast<float>(cinematicLeft.GetTextureWidth());
        const float h = static_cast<float>(cinematicLeft.GetTextureHeight());
        canvas.RenderRect(Rect(x - 10.0f - w, centreY - h / 2.0f, w, h), Rect(0.0f, 0.0f, w, h),
                          cinematicLeft.GetTexture(), white);
    }
    if (cinematicRight.HasTexture()) {
        const float w = static_cast<float>(cinematicRight.GetTextureWidth());
        const float h = static_cast<float>(cinematicRight.GetTextureHeight());
        canvas.RenderRect(Rect(x + textWidth + 10.0f, centreY - h / 2.0f, w, h), Rect(0.0f, 0.0f, w, h),
                          cinematicRight.GetTexture(), white);
    }
}

// The offset and alpha passed in are ignored; the HUD is drawn at the origin and fully opaque.
// Anything added here is covered by whatever is drawn after it.
void UIPlayerHud::Render(GraphicsCanvas& canvas, const Vec2& /*offset*/, float /*alpha*/)
{
    const Vec2 origin;
    const float alpha = 1.0f;
    // Floating texts come first and so lie beneath the toolbar and the windows.
    for (UIWidget* widget : widgets)
        widget->Render(canvas, origin, alpha);

    baseBitmap.Render(canvas, origin, alpha);
    teleportButton.Render(canvas, origin, alpha);
    orangeTeleportButton.Render(canvas, origin, alpha);
    weaponSwapButton.Render(canvas, origin, alpha);

    // An open options window hides the whole row of buttons. The exit window hides all but the
    // options button, which UpdateButtons shows as pressed in that case.
    if (!IsOptionsWindowShown()) {
        RenderWindowButton(canvas, windowButtons[OptionsButton], alpha);
        if (!IsExitWindowShown()) {
            RenderWindowButton(canvas, windowButtons[MiniMapButton], alpha);
            RenderWindowButton(canvas, windowButtons[TutorialButton], alpha);
            if (IsNetworked())
                RenderWindowButton(canvas, windowButtons[ChatButton], alpha);
            RenderWindowButton(canvas, windowButtons[QuestButton], alpha);
            RenderWindowButton(canvas, windowButtons[CharacterButton], alpha);
            RenderWindowButton(canvas, windowButtons[SkillsButton], alpha);
            if (IsNetworked())
                RenderWindowButton(canvas, windowButtons[PartyButton], alpha);
        }
    }

    if (manaFlashing && manaPulse)
        manaBar.RenderBlended(canvas, origin, RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, manaPulse->GetColor());
    else
        manaBar.Render(canvas, origin, alpha);
    // Drawn over the mana bar, so the reserved share covers part of it.
    manaReserveBar.Render(canvas, origin, alpha);
    if (healthFlashing && healthPulse)
        healthBar.RenderBlended(canvas, origin, RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, healthPulse->GetColor());
    else
        healthBar.Render(canvas, origin, alpha);
    healthBarOverlay.Render(canvas, origin, alpha);
    manaBarOverlay.Render(canvas, origin, alpha);
    portrait.RenderScene(canvas, origin);
    if (lowHealth) {
        if (lowHealthPulse && lowHealthPulse->IsPulsing())
            lowHealthIndicator.RenderBlended(canvas, origin, RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha,
                                             lowHealthPulse->GetColor());
        else
            lowHealthIndicator.Render(canvas, origin, alpha);
    }
    topBitmap.Render(canvas, origin, alpha);
    levelText.Render(canvas, origin, alpha);
    activeSkillStrip.Render(canvas, origin, alpha);
    // Not before the first update with a hero has placed it.
    if (miniMap && compassInitialised)
        miniMap->Render(canvas, origin, alpha);
    if (npcDialogWindow)
        npcDialogWindow->Render(canvas, origin, alpha);

    // The list order is the stacking order: the hot slot chooser, being last, covers the others.
    // Exit, options and item spawn are missing on purpose, as they are drawn after the dim further
    // down.
    for (HudWindow which : {HudWindow::Character, HudWindow::Quest, HudWindow::Market, HudWindow::Enchanter,
                            HudWindow::Caravan, HudWindow::Inspect, HudWindow::Trade, HudWindow::Skills,
                            HudWindow::Map, HudWindow::Party, HudWindow::WorldMap, HudWindow::Tutorial,
                            HudWindow::Chat, HudWindow::Notification, HudWindow::HotSlotChooser})
        RenderWindow(canvas, which, alpha);
    statusManager->Render(canvas, Vec2(), alpha);

    compassToggleButton.Render(canvas, origin, alpha);
    primarySkillButton->Render(canvas, origin, alpha);
    secondarySkillButton->Render(canvas, origin, alpha);
    // currentBar must be a valid index into hotSlotBars; it is not checked here.
    for (UIWidget* slot : hotSlotBars[currentBar])
        slot->Render(canvas, origin, alpha);
    overlayBitmap.Render(canvas, origin, alpha);
    if (GetScreenWidth() > 1024) {
        leftEndCap.Render(canvas, origin, alpha);
        rightEndCap.Render(canvas, origin, alpha);
    }

    menuText.Render(canvas, origin, alpha);
    attackText.Render(canvas, origin, alpha);
    slotsText.Render(canvas, origin, alpha);
    experienceBar.Render(canvas, origin, alpha);
    barNumberText.Render(canvas, origin, alpha);
    barSwapButton.Render(canvas, origin, alpha);
    clockImage.Render(canvas, origin, alpha);
    rollover->Render(canvas, origin, alpha);
    // Lower-layer dialogs lie under the exit and options windows, top-layer ones above everything.
    dialogWindow.SelectLowerLayer();
    dialogWindow.Render(canvas, origin, alpha);

    if (clockShown)
        RenderClock(canvas);
    // Comes after the HUD and the lower dialogs, which are darkened, and before the exit and
    // options windows and the top-layer dialogs, which stay at full brightness.
    if (currentDim > 0.0001f)
        RenderPaused(canvas);
    // The item spawn window takes the exit window's place; the two are never drawn together.
    if (IsWindowVisible(HudWindow::ItemSpawn))
        RenderWindow(canvas, HudWindow::ItemSpawn, alpha);
    else
        RenderWindow(canvas, HudWindow::Exit, alpha);
    RenderWindow(canvas, HudWindow::Options, alpha);
    dialogWindow.SelectTopLayer();
    dialogWindow.Render(canvas, origin, alpha);
}

} // namespace GAME
