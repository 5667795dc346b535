/*
 * Runs the character window: it loads its widgets from one record, hands them the player, market
 * and UI, and passes drawing, updates and mouse events on to them. The player and its controller
 * are looked up by id on demand, and the sack count and selected sack come from the controller's
 * inventory control. Button events change the player or the bags, and Update later brings the gold
 * text, tab buttons, second sort button and weapon set buttons into line with that state.
 * HandleMouseEvent records what the mouse is over, and Render draws the difficulty tooltip from
 * that record. Child widgets are placed relative to the window's own corner.
 */
#include "Main/Windows/UIWindowCharacter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Cursor/CursorHandler.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"

namespace GAME {

namespace {

constexpr float kCharacterTwoPi = 6.28318530718f;
// Both ends of the pulse share one colour and differ in alpha alone, so the highlight fades
// between 0.3 and fully transparent.
const Color kCharacterPulseFrom(1.0f, 0.9f, 0.5f, 0.3f);
const Color kCharacterPulseTo(1.0f, 0.9f, 0.5f, 0.0f);

// Held at file scope so that the static GetPulseColor can return it without a window; UpdatePulse
// rewrites it.
Color gCharacterPulseColor = kCharacterPulseFrom;

// The index here is the index into weaponSetButtons: 0 and 1 belong to the first weapon set, 2 and
// 3 to the alternate one. Update and OnButtonEvent rely on this split.
constexpr const char* kCharacterWeaponSetKeys[4] = {"equipSwap1LeftButton", "equipSwap1RightButton",
                                                    "equipSwap2LeftButton", "equipSwap2RightButton"};
// Entry i belongs to sack i + 1, because sack 0 is the main sack and has no tab.
constexpr const char* kCharacterSackTabKeys[3] = {"inventoryTab1Button", "inventoryTab2Button",
                                                  "inventoryTab3Button"};
constexpr const char* kCharacterTabBitmapKeys[3] = {"inventoryTab1Bitmap", "inventoryTab2Bitmap",
                                                    "inventoryTab3Bitmap"};
constexpr const char* kCharacterDifficultyTextures[3] = {"ZIrad/UI/Character/NormalDifficulty.tex",
                                                         "ZIrad/UI/Character/EpicDifficulty.tex",
                                                         "ZIrad/UI/Character/LegendaryDifficulty.tex"};
// Indexed by difficulty in step with the textures above; callers check for a value below 3 before
// using either table.
constexpr const char* kCharacterDifficultyTags[3] = {"xtagDifficulty01", "xtagDifficulty02", "xtagDifficulty03"};

// Without an engine the answer is 0, which selects the first texture and tag.
unsigned CharacterDifficulty()
{
    return gEngine != nullptr ? gEngine->GetGameInfo().GetDifficulty() : 0;
}

} // namespace

// Builds the four grids, which the other methods dereference without a null check, and registers
// the buttons with this window as listener. The sack tab buttons are left out here because Update
// adds them as the player's sacks appear.
UIWindowCharacter::UIWindowCharacter()
{
    for (unsigned sack = 0; sack < kSacks; ++sack)
        grids[sack] = std::make_unique<UIInventory>(sack);
    pageTabGroup.AddButton(&pageTab1Button, this);
    pageTabGroup.AddButton(&pageTab2Button, this);
    for (UIBitmapButton& button : weaponSetButtons)
        weaponSetGroup.AddButton(&button, this);
    for (UIBitmapButton* button : {&closeButton, &rotateLeftButton, &rotateRightButton, &sortButton1, &sortButton2})
        pushGroup.AddButton(button, this);
    // These pressed states match the starting values currentPage = 0 and shownWeaponSet = false.
    // Update presses the weapon set buttons only when the player's set differs from
    // shownWeaponSet, so the first pair has to start out pressed.
    pageTab1Button.SetPressed(true);
    weaponSetButtons[0].SetPressed(true);
    weaponSetButtons[1].SetPressed(true);
}

UIWindowCharacter::~UIWindowCharacter() = default;

// The reference is to the live colour, so a caller that keeps it sees later changes. The colour
// advances only while a window of this class is visible, since Update returns early otherwise.
const Color& UIWindowCharacter::GetPulseColor() { return gCharacterPulseColor; }

// Searches the singly named buttons first, then the weapon set and sack tab tables. LoadFromRecord
// uses the result unchecked, so a key added to its list must be added here or to one of the tables
// too.
UIBitmapButton* UIWindowCharacter::GetButton(const std::string& key)
{
    const std::pair<const char*, UIBitmapButton*> named[] = {
        {"characterTab1Button", &pageTab1Button}, {"characterTab2Button", &pageTab2Button},
        {"characterCloseButton", &closeButton},   {"rotateLeftButton", &rotateLeftButton},
        {"rotateRightButton", &rotateRightButton}, {"invSortButton1", &sortButton1},
        {"invSortButton2", &sortButton2}};
    for (const auto& [name, button] : named)
        if (key == name)
            return button;
    for (int i = 0; i < 4; ++i)
        if (key == kCharacterWeaponSetKeys[i])
            return &weaponSetButtons[i];
    for (int i = 0; i < 3; ++i)
        if (key == kCharacterSackTabKeys[i])
            return &sackTabButtons[i];
    return nullptr;
}

// Fills the widgets from the record's keys; a key without a value reads as an empty string or 0.
// With an empty name or a table that fails to load, the window stays as it was.
void UIWindowCharacter::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    ReadLayout(*table);
    slideTime = table->GetInt("slideTime", 0);
    // The default rectangle placed centred on both axes.
    const Rect design(static_cast<float>(table->GetInt("windowDefaultX", 0)),
                      static_cast<float>(table->GetInt("windowDefaultY", 0)),
                      static_cast<float>(table->GetInt("windowDefaultExtentX", 0)),
                      static_cast<float>(table->GetInt("windowDefaultExtentY", 0)));
    // ScaleAndAlignRect works with the window's alignment members, so both are set to centre for
    // this one call and then put back. The result is the resting place that UpdateSlide moves
    // towards.
    const UIScreenAlignment ownX = alignmentX;
    const UIScreenAlignment ownY = alignmentY;
    alignmentX = UIScreenAlignCenter;
    alignmentY = UIScreenAlignCenter;
    Rect centred = design;
    ScaleAndAlignRect(design, centred, true, false);
    alignmentX = ownX;
    alignmentY = ownY;
    centeredPosition = Vec2(centred.x, centred.y);

    auto text = [table](const char* key) { return table->GetValue(key, ""); };
    background.LoadFromRecord(text("characterDisplayBitmap"));
    figure.LoadFromRecord(text("characterView"));
    lowerRightOverlay.LoadFromRecord(text("lowerRightCornerOverlayBitmap"));
    lowerLeftOverlay.LoadFromRecord(text("lowerLeftCornerOverlayBitmap"));
    pageOne.LoadFromRecord(text("characterTab1"));
    pageTwo.LoadFromRecord(text("characterTab2"));
    // GetButton must know each key in this list, because its result is dereferenced directly.
    for (const char* key : {"characterTab1Button", "characterTab2Button", "characterCloseButton", "rotateLeftButton",
                            "rotateRightButton", "invSortButton1", "invSortButton2", "equipSwap1LeftButton",
                            "equipSwap1RightButton", "equipSwap2LeftButton", "equipSwap2RightButton",
                            "inventoryTab1Button", "inventoryTab2Button", "inventoryTab3Button"})
        GetButton(key)->LoadFromRecord(text(key));
    weaponSetRollover.LoadFromRecord(text("equipSwapButtonRollover"));
    sortRollover.LoadFromRecord(text("AutoSortRollover"));
    title.LoadFromRecord(text("characterWindowTitle"));
    gold.LoadFromRecord(text("characterGoldNumber"));
    // The keys run from inventoryGrid0 for the main sack to inventoryGrid3.
    for (unsigned sack = 0; sack < kSacks; ++sack)
        grids[sack]->LoadFromRecord(text(("inventoryGrid" + std::to_string(sack)).c_str()));
    for (int i = 0; i < 3; ++i)
        tabBitmaps[i].LoadFromRecord(text(kCharacterTabBitmapKeys[i]));
    // Both marks sit at position zero because Render passes the tab's screen position as their
    // offset; a position of their own would shift them off the tab.
    activeTabMark.SetTexture(text("inventoryTabActive"));
    activeTabMark.SetPosition(Vec2());
    inactiveTabMark.SetTexture(text("inventoryTabInactive"));
    inactiveTabMark.SetPosition(Vec2());
    head.LoadFromRecord(text("equipHead"));
    neck.LoadFromRecord(text("equipNeck"));
    artifact.LoadFromRecord(text("equipArtifact"));
    upperBody.LoadFromRecord(text("equipUpperBody"));
    lowerBody.LoadFromRecord(text("equipLowerBody"));
    forearm.LoadFromRecord(text("equipForearm"));
    weaponSet.LoadFromRecord(text("equipHandRight"), text("equipHandLeft"));
    finger1.LoadFromRecord(text("equipFinger1"));
    finger2.LoadFromRecord(text("equipFinger2"));
    pairSpacing = table->GetInt("pixelSeparationBetweenCenteredWindowPair", 0);
    difficultyIndicator.LoadFromRecord(kDifficultyRecord);
    // The texture is chosen once, at load. A difficulty of 3 or more keeps whatever the
    // indicator's own record gave it.
    const unsigned difficulty = CharacterDifficulty();
    if (difficulty < 3)
        difficultyIndicator.SetTexture(kCharacterDifficultyTextures[difficulty]);
}

void UIWindowCharacter::SetInGameUI(InGameUI* ui)
{
    UIWindow::SetInGameUI(ui);
    for (auto& grid : grids)
        grid->SetInGameUI(ui);
    // The list type is spelled out because the boxes have different classes, from which no common
    // pointer type could be deduced.
    for (UIEquipBox* box : std::initializer_list<UIEquipBox*>{&head, &neck, &artifact, &upperBody, &lowerBody,
                                                              &forearm, &finger1, &finger2})
        box->SetInGameUI(ui);
    weaponSet.SetInGameUI(ui);
    figure.SetInGameUI(ui);
    pageOne.SetInGameUI(ui);
    pageTwo.SetInGameUI(ui);
    weaponSetRollover.SetInGameUI(ui);
    sortRollover.SetInGameUI(ui);
}

// Passes the id to the parts that look the player up themselves, and gives the figure the player's
// paper doll and its region. If the id finds no player, no doll or region is set here.
void UIWindowCharacter::SetPlayerId(uint32_t id)
{
    playerId = id;
    for (auto& grid : grids)
        grid->SetPlayerId(id);
    for (UIEquipBox* box : std::initializer_list<UIEquipBox*>{&head, &neck, &artifact, &upperBody, &lowerBody,
                                                              &forearm, &finger1, &finger2})
        box->SetPlayerId(id);
    weaponSet.SetPlayerId(id);
    pageOne.SetPlayerId(id);
    pageTwo.SetPlayerId(id);
    figure.SetPlayerId(id);
    if (Player* player = FindObject<Player>(id)) {
        Player* doll = player->GetPaperDoll();
        figure.SetPlayer(doll);
        figure.SetRegion(player->GetPaperDollRegion());
    }
}

void UIWindowCharacter::SetMarketId(uint32_t id)
{
    marketId = id;
    for (auto& grid : grids)
        grid->SetMarketId(id);
    for (UIEquipBox* box : std::initializer_list<UIEquipBox*>{&head, &neck, &artifact, &upperBody, &lowerBody,
                                                              &forearm, &finger1, &finger2})
        box->SetMarketId(id);
    weaponSet.SetMarketId(id);
}

// The side effects run only on a real change, so showing a visible window again does not touch
// saving, and hiding a hidden one does not save again.
void UIWindowCharacter::SetVisible(bool value)
{
    // Compared before the base call, which may itself update visible.
    const bool changed = value != visible;
    UIWindow::SetVisible(value);
    if (!changed)
        return;
    pageOne.ForgetPendingChanges();
    if (value) {
        if (gGameEngine != nullptr) {
            gGameEngine->SetSaveEnabled(false);
            gGameEngine->UnlockTutorialPage(15, true);
        }
        return;
    }
    // Saving has to be enabled again before the AutoSave below. The market id is cleared in
    // between, so the grids and boxes no longer refer to a market once the window is closed.
    if (gGameEngine != nullptr)
        gGameEngine->SetSaveEnabled(true);
    SetMarketId(0);
    if (gGameEngine != nullptr)
        gGameEngine->AutoSave();
}

// Both branches are cast to the shared base because the two pages are different classes and the
// conditional needs one type.
UICharacterSheetPage& UIWindowCharacter::CurrentPage()
{
    return currentPage == 0 ? static_cast<UICharacterSheetPage&>(pageOne) : static_cast<UICharacterSheetPage&>(pageTwo);
}

void UIWindowCharacter::OnShow() { CurrentPage().OnShow(); }

// Cancels an inventory-capable cursor action, so it does not outlive the window, and turns the
// figure back to the front angle of 0. Without a controller or UI the cursor is left alone, but
// the figure is still reset.
void UIWindowCharacter::OnHide()
{
    if (ResolveController(nullptr) != nullptr && inGameUI != nullptr)
        if (CursorHandler* handler = inGameUI->GetCursorItem()->GetCursorHandler())
            if (handler->IsInventoryCapable())
                handler->Cancel();
    figure.SetRotation(0.0f);
}

// Works through the close button instead of hiding the window directly, so that closing stays in
// one place, the released event in OnButtonEvent. A hidden window returns false and does nothing.
bool UIWindowCharacter::HandleEscape()
{
    if (!IsVisible())
        return false;
    pushGroup.ActivateButton(&closeButton, true);
    return true;
}

// Looks up the player by id, then the controller by the player's own controller id. The optional
// out parameter is written even when the player is null. A non-null result implies that the player
// was found too.
ControllerPlayer* UIWindowCharacter::ResolveController(Player** player) const
{
    Player* found = FindObject<Player>(playerId);
    if (player != nullptr)
        *player = found;
    return found != nullptr ? FindObject<ControllerPlayer>(found->GetControllerId()) : nullptr;
}

// The count includes the main sack, so 1 means no extra sacks; 0 is returned when there is no
// controller.
unsigned UIWindowCharacter::NumberOfSacks() const
{
    ControllerPlayer* controller = ResolveController(nullptr);
    return controller != nullptr ? controller->GetInventoryCtrl().GetNumberOfSacks() : 0;
}

// 0 stands for the main sack and is also the answer without a controller, so callers then fall
// back to the main grid.
unsigned UIWindowCharacter::SelectedSack() const
{
    ControllerPlayer* controller = ResolveController(nullptr);
    return controller != nullptr ? controller->GetInventoryCtrl().GetSelectedSackNumber() : 0;
}

// The close button acts on release and the rotate buttons on both press and release, so they are
// handled before the test that drops everything but presses. Page tabs come before the controller
// check because they need no player.
void UIWindowCharacter::OnButtonEvent(int event, UIButton* button)
{
    Player* player = nullptr;
    ControllerPlayer* controller = ResolveController(&player);
    if (button == &closeButton) {
        if (event == EventReleased)
            SetVisible(false);
        return;
    }
    if (button == &rotateLeftButton || button == &rotateRightButton) {
        // Only the held state is recorded here; UpdateRotation does the turning for as long as the
        // flag stays set.
        bool& held = button == &rotateLeftButton ? rotateLeftHeld : rotateRightHeld;
        if (event == EventPressed)
            held = true;
        else if (event == EventReleased)
            held = false;
        return;
    }
    if (event != EventPressed)
        return;
    if (button == &pageTab1Button || button == &pageTab2Button) {
        currentPage = button == &pageTab1Button ? 0 : 1;
        CurrentPage().OnShow();
        return;
    }
    if (controller == nullptr)
        return;
    PlayerInventoryCtrl& bags = controller->GetInventoryCtrl();
    if (button == &sortButton1) {
        // The post-increment passes the number of earlier presses: 0 for the first, 1 for the
        // second, and so on. Each sort button has its own count.
        bags.SortPrimarySack(static_cast<unsigned>(sortPressCounts[0]++));
    } else if (button == &sortButton2) {
        bags.SortSecondarySack(static_cast<unsigned>(sortPressCounts[1]++));
    } else if (button == &weaponSetButtons[0] || button == &weaponSetButtons[1]) {
        // The player is used unchecked because the controller found above can only come from an
        // existing player. The buttons' pressed look follows in Update, which compares the
        // player's set with the one shown.
        player->SetAlternateConfig(false);
    } else if (button == &weaponSetButtons[2] || button == &weaponSetButtons[3]) {
        player->SetAlternateConfig(true);
        player->EnableAlternateConfig();
    } else {
        for (unsigned i = 0; i < 3; ++i)
            if (button == &sackTabButtons[i]) {
                // Tab i selects sack i + 1, so the first tab opens sack 1. Clearing that sack's
                // flag stops its tab from pulsing.
                bags.SetSelectedSackNumber(i + 1);
                bags.SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(false, static_cast<int>(i + 1));
            }
    }
}

// Fades the shared colour back and forth, one period in each direction. With pulseDirection true
// and 250 of 1000 ms left, t is 0.25 and u is 0.75, giving an alpha of 0.3 - 0.75 * 0.3 = 0.075.
void UIWindowCharacter::UpdatePulse(int elapsed)
{
    pulseTimer -= elapsed;
    const float t = std::clamp(static_cast<float>(pulseTimer) / static_cast<float>(pulsePeriod), 0.0f, 1.0f);
    const float u = pulseDirection ? 1.0f - t : t;
    gCharacterPulseColor =
        Color(kCharacterPulseFrom.red + u * (kCharacterPulseTo.red - kCharacterPulseFrom.red),
              kCharacterPulseFrom.green + u * (kCharacterPulseTo.green - kCharacterPulseFrom.green),
              kCharacterPulseFrom.blue + u * (kCharacterPulseTo.blue - kCharacterPulseFrom.blue),
              kCharacterPulseFrom.alpha + u * (kCharacterPulseTo.alpha - kCharacterPulseFrom.alpha));
    // Flipping the direction as t jumps from 0 back to 1 keeps u, and so the colour, continuous.
    // Time beyond the end of the period is dropped, not carried over.
    if (pulseTimer <= 0) {
        pulseTimer = pulsePeriod;
        pulseDirection = !pulseDirection;
    }
}

// Moves the window from its default position to the centred one while slideTimer runs down; a
// negative timer means no slide is under way. Without a HUD neither the position nor the timer
// changes.
void UIWindowCharacter::UpdateSlide(int elapsed)
{
    UIPlayerHud* hud = inGameUI != nullptr ? inGameUI->GetPlayerHud() : nullptr;
    if (hud == nullptr)
        return;
    const Vec2 defaultPosition(defaultRect.x, defaultRect.y);
    if (slideTimer < 0) {
        // Beside one of these partner windows the position is left as it stands, so whoever placed
        // the pair keeps control of it. Otherwise the window snaps to its default or centred
        // place.
        for (HudWindow partner : {HudWindow::Market, HudWindow::Trade, HudWindow::Enchanter, HudWindow::Caravan})
            if (hud->IsWindowVisible(partner))
                return;
        SetPosition(hud->IsAnyWindowOpen() ? defaultPosition : centeredPosition);
        return;
    }
    slideTimer -= elapsed;
    // s is the share of the slide still to go. With a slideTime of 200 and 150 left, s is 0.75 and
    // the window has covered a quarter of the way. A slideTime of 0 gives s = 0 and so lands at
    // the centre at once.
    float s = slideTime != 0 ? static_cast<float>(slideTimer) / static_cast<float>(slideTime) : 0.0f;
    if (!(s > 0.0f))
        s = 0.0f;
    else if (s > 1.0f)
        s = 1.0f;
    SetPosition(Vec2(centeredPosition.x + s * (defaultPosition.x - centeredPosition.x),
                     centeredPosition.y + s * (defaultPosition.y - centeredPosition.y)));
}

// Turns the figure by at most one step per call while a rotate button is held; left wins if both
// are held. The timer runs only during a hold, and a step needs it to fall below 0: from 25, two
// updates of 16 ms give 9 and then -7, which steps.
void UIWindowCharacter::UpdateRotation(int elapsed)
{
    if (!rotateLeftHeld && !rotateRightHeld)
        return;
    rotationTimer -= elapsed;
    if (rotationTimer >= 0)
        return;
    float angle = figure.GetRotation() + (rotateLeftHeld ? kRotationStep : -kRotationStep);
    // fmod keeps the sign of the angle, so turning right can leave it negative, but it stays
    // within one full turn of 0.
    angle = std::fmod(angle, kCharacterTwoPi);
    figure.SetRotation(angle);
    rotationTimer = rotationInterval;
}

// A hidden window does no work at all, so the pulse, slide and rotation timers stand still until
// it is shown.
void UIWindowCharacter::Update(int elapsed)
{
    if (!IsVisible())
        return;
    const unsigned sacks = NumberOfSacks();
    // Adds a tab button for each extra sack exactly once, using tabButtonCount to remember how far
    // it got. With 3 sacks it adds two buttons and stops at 2 + 1 < 3. Buttons are not taken out
    // again if the count drops.
    while (tabButtonCount < 3 && tabButtonCount + 1 < sacks) {
        sackTabGroup.AddButton(&sackTabButtons[tabButtonCount], this);
        ++tabButtonCount;
    }
    sortButton2.SetDisabled(sacks <= 1, false);
    sortButton2.SetHidden(sacks <= 1);
    // The main grid is updated alongside a selected extra sack. When sack 0 is selected, the
    // second test alone covers it, so it is not updated twice. Render and HandleMouseEvent use the
    // same pair of tests.
    const unsigned selected = SelectedSack();
    if (selected != 0)
        grids[0]->Update(elapsed);
    if (selected < kSacks)
        grids[selected]->Update(elapsed);
    UpdatePulse(elapsed);
    UpdateSlide(elapsed);
    UpdateRotation(elapsed);
    Player* player = nullptr;
    ResolveController(&player);
    if (player != nullptr) {
        gold.SetText(FormatGroupedNumber(static_cast<int>(player->GetCurrentMoney())));
        // Catches a change of weapon set wherever it was made, not just through the buttons here.
        // With the alternate set active, buttons 2 and 3 are pressed and 0 and 1 released.
        if (player->GetAlternateConfig() != shownWeaponSet) {
            shownWeaponSet = player->GetAlternateConfig();
            for (int i = 0; i < 4; ++i)
                weaponSetButtons[i].SetPressed((i >= 2) == shownWeaponSet);
        }
    }
    CurrentPage().Update(elapsed);
    for (UIEquipBox* box : std::initializer_list<UIEquipBox*>{&head, &neck, &artifact, &upperBody, &lowerBody,
                                                              &forearm, &finger1, &finger2})
        box->Update(elapsed);
    weaponSet.Update(elapsed);
}

// Draws the difficulty name to the left of the mouse point stored by HandleMouseEvent. Nothing is
// drawn without a hover, a known difficulty, a font style or a text.
void UIWindowCharacter::RenderDifficultyTooltip(GraphicsCanvas& canvas)
{
    const unsigned difficulty = CharacterDifficulty();
    if (!difficultyHover || difficulty >= 3)
        return;
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* localized =
        texts != nullptr ? texts->Localize("SimpleStringFormat", kCharacterDifficultyTags[difficulty]) : nullptr;
    const std::u16string text = localized != nullptr ? std::u16string(localized) : std::u16string();
    const FontStyle* style = StyleManager::Get()->FindStyle(kDifficultyStyle);
    if (style == nullptr || text.empty())
        return;
    // A temporary text widget in the same style serves only to measure the width, which the
    // right-aligned placement needs.
    UIDynamicText measure;
    measure.SetStyle(kDifficultyStyle);
    measure.SetText(text);
    const float w = measure.GetTextWidth();
    const float h = static_cast<float>(style->size);
    // The box leaves 3 pixels around the text. For a width of 60 and a point at x = 500, the box
    // spans 431 to 497 and the text starts at 434. Without a HUD the text is drawn with no box.
    if (UIPlayerHud* hud = inGameUI != nullptr ? inGameUI->GetPlayerHud() : nullptr)
        hud->DrawBasicBackground(canvas, difficultyPoint.x - 3.0f - (w + 6.0f), difficultyPoint.y - 3.0f, w + 6.0f,
                                 h + 6.0f, 1.0f);
    canvas.RenderText(static_cast<int>(difficultyPoint.x - (w + 6.0f)), static_cast<int>(difficultyPoint.y),
                      text.c_str(), kDifficultyStyle, 1.0f);
}

// The order of the calls is the paint order: the background comes first, the corner overlays cover
// the grids and pages, and the tooltip comes last so that nothing here covers it.
void UIWindowCharacter::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!IsVisible())
        return;
    const Vec2 origin(rect.x + offset.x, rect.y + offset.y);
    const unsigned sacks = NumberOfSacks();
    const unsigned selected = SelectedSack();
    background.Render(canvas, origin, alpha);
    figure.Render(canvas, origin, alpha);
    pageTab1Button.Render(canvas, origin, alpha);
    pageTab2Button.Render(canvas, origin, alpha);
    for (UIBitmapButton& button : weaponSetButtons)
        button.Render(canvas, origin, alpha);
    if (selected >= 1 && selected <= 3)
        tabBitmaps[selected - 1].Render(canvas, origin, alpha);
    for (unsigned i = 0; i < 3; ++i)
        if (sacks > i + 1)
            sackTabButtons[i].Render(canvas, origin, alpha);
    sortButton1.Render(canvas, origin, alpha);
    if (sacks > 1)
        sortButton2.Render(canvas, origin, alpha);
    title.Render(canvas, origin, alpha);
    gold.Render(canvas, origin, alpha);
    closeButton.Render(canvas, origin, alpha);
    rotateLeftButton.Render(canvas, origin, alpha);
    rotateRightButton.Render(canvas, origin, alpha);
    for (UIEquipBox* box : std::initializer_list<UIEquipBox*>{&head, &neck, &artifact, &upperBody, &lowerBody,
                                                              &forearm})
        box->Render(canvas, origin, alpha);
    weaponSet.Render(canvas, origin, alpha);
    finger1.Render(canvas, origin, alpha);
    finger2.Render(canvas, origin, alpha);
    CurrentPage().Render(canvas, origin, alpha);
    if (selected != 0)
        grids[0]->Render(canvas, origin, alpha);
    if (selected < kSacks)
        grids[selected]->Render(canvas, origin, alpha);
    ControllerPlayer* controller = ResolveController(nullptr);
    // Runs after the tab buttons are drawn, so the marks and the pulse lie on top of them. While
    // the main sack is selected no mark is drawn, but a tab can still pulse.
    for (unsigned i = 0; i < 3 && i + 1 < sacks; ++i) {
        // Already a screen position, so it is used in place of origin, not added to it.
        const Vec2 at = sackTabButtons[i].GetScreenPosition(false);
        if (selected != 0) {
            UIBitmap& mark = selected == i + 1 ? activeTabMark : inactiveTabMark;
            mark.Render(canvas, at, alpha);
        }
        if (controller != nullptr &&
            controller->GetInventoryCtrl().IsItemAddedWhileNotTheCurrentlySelectedInventoryTab(static_cast<int>(i + 1))) {
            const Vec2& size = sackTabButtons[i].GetSize();
            canvas.RenderRect(Rect(at.x, at.y, size.x, size.y), gCharacterPulseColor);
        }
    }
    lowerRightOverlay.Render(canvas, origin, alpha);
    lowerLeftOverlay.Render(canvas, origin, alpha);
    difficultyIndicator.Render(canvas, origin, alpha);
    RenderDifficultyTooltip(canvas);
}

// Drops what the cursor carries into the sack whose tab is pressed. Returns true only if a tab was
// hit on a left or right press with an inventory-capable cursor, which tells the caller to keep
// the press from the tab group.
bool UIWindowCharacter::QuickDropOnTab(const InputDevice::MouseEvent& event, const Vec2& origin)
{
    if (event.type != InputDevice::MouseEvent::TypeLeftDown && event.type != InputDevice::MouseEvent::TypeRightDown)
        return false;
    CursorHandler* handler = inGameUI != nullptr ? inGameUI->GetCursorItem()->GetCursorHandler() : nullptr;
    if (handler == nullptr || !handler->IsInventoryCapable())
        return false;
    const unsigned sacks = NumberOfSacks();
    for (unsigned i = 0; i < 3 && i + 1 < sacks; ++i)
        if (sackTabButtons[i].HitTest(Vec2(event.x, event.y), true, origin)) {
            handler->QuickDropInInventory(i + 1);
            return true;
        }
    return false;
}

// Offers an event inside the background to each part in turn. They share under, which starts as
// this window, so a later part that takes the event replaces an earlier one. The return value is
// true anywhere inside, even if no child took it.
bool UIWindowCharacter::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!IsVisible())
        return false;
    const Vec2 origin(rect.x + offset.x, rect.y + offset.y);
    Rect area = background.GetRect();
    area.x += origin.x;
    area.y += origin.y;
    const bool inside = area.Contains(Vec2(event.x, event.y));
    UIWidget* under = nullptr;
    if (inside)
        under = this;
    // Done before the bounds test, so that moving off the window also clears the rollover.
    ClearRollover();
    if (!inside)
        return false;
    rolloverAnchor = Vec2(event.x, event.y);
    const unsigned selected = SelectedSack();
    if (selected != 0)
        grids[0]->HandleMouseEvent(event, origin, &under);
    if (selected < kSacks)
        grids[selected]->HandleMouseEvent(event, origin, &under);
    pageTabGroup.HandleMouseEvent(event, origin, &under);
    // A separate taker starts at null because under is already set to this window and could not
    // show whether the group took the event.
    UIWidget* weaponTaker = nullptr;
    weaponSetGroup.HandleMouseEvent(event, origin, &weaponTaker);
    if (weaponTaker != nullptr) {
        under = weaponTaker;
        rolloverSource = &weaponSetRollover;
    }
    // A quick drop swallows the press, so dropping an item on a tab does not also select that
    // sack.
    if (!QuickDropOnTab(event, origin))
        sackTabGroup.HandleMouseEvent(event, origin, &under);
    pushGroup.HandleMouseEvent(event, origin, &under);
    for (UIEquipBox* box : std::initializer_list<UIEquipBox*>{&head, &neck, &artifact, &upperBody, &lowerBody,
                                                              &forearm})
        box->HandleMouseEvent(event, origin, &under);
    weaponSet.HandleMouseEvent(event, origin, &under);
    finger1.HandleMouseEvent(event, origin, &under);
    finger2.HandleMouseEvent(event, origin, &under);
    figure.HandleMouseEvent(event, origin, &under);
    const Vec2 point(event.x, event.y);
    // The second sort button is tested only when there is an extra sack, matching when it is
    // drawn. Setting under to the window makes the window the rollover widget, with the sort text
    // as its source.
    if (sortButton1.HitTest(point, true, origin) || (NumberOfSacks() > 1 && sortButton2.HitTest(point, true, origin))) {
        under = this;
        rolloverSource = &sortRollover;
    }
    Rect indicator = difficultyIndicator.GetRect();
    indicator.x += origin.x;
    indicator.y += origin.y;
    difficultyHover = indicator.Contains(point);
    if (difficultyHover)
        difficultyPoint = point;
    CurrentPage().HandleMouseEvent(event, origin, &under);
    if (taker != nullptr)
        *taker = under;
    SetRolloverWidget(under);
    return true;
}

// Appends to the list without clearing it, in the order body boxes, weapon set, rings. The
// pointers refer to icons inside this window's boxes, so the caller does not own them.
void UIWindowCharacter::CollectEquippedIconsOfType(const Item& item, std::vector<UIWidget*>& list)
{
    for (UIEquipBox* box : std::initializer_list<UIEquipBox*>{&head, &neck, &artifact, &upperBody, &lowerBody,
                                                              &forearm}) {
        if (box->HasSameItemType(item))
            list.push_back(&box->GetIcon());
    }
    // The weapon set collects its own icons because one item can fill both hands.
    weaponSet.CollectIconsOfType(item, list);
    for (UIEquipBox* box : {static_cast<UIEquipBox*>(&finger1), static_cast<UIEquipBox*>(&finger2)})
        if (box->HasSameItemType(item))
            list.push_back(&box->GetIcon());
}

// Maps an equipment location to a box owned by this window; the hand boxes are reached through the
// weapon set. An unknown location gives null.
UIEquipBox* UIWindowCharacter::GetBox(int location)
{
    switch (location) {
    case EquipmentCtrlLocation_Head: return &head;
    case EquipmentCtrlLocation_Neck: return &neck;
    case EquipmentCtrlLocation_UpperBody: return &upperBody;
    case EquipmentCtrlLocation_LowerBody: return &lowerBody;
    case EquipmentCtrlLocation_Finger1: return &finger1;
    case EquipmentCtrlLocation_Finger2: return &finger2;
    case EquipmentCtrlLocation_Forearm: return &forearm;
    case EquipmentCtrlLocation_HandRight: return &weaponSet.GetRightBox();
    case EquipmentCtrlLocation_HandLeft: return &weaponSet.GetLeftBox();
    case EquipmentCtrlLocation_Artifact: return &artifact;
    default: return nullptr;
    }
}

// Hand clicks skip GetBox and go to the weapon set, which decides which hand to try first. For
// other locations, an unknown one returns false without touching the taker.
bool UIWindowCharacter::ForwardEquipClick(int location, bool isPress, bool isLeft, UIWidget** taker)
{
    if (location == EquipmentCtrlLocation_HandRight || location == EquipmentCtrlLocation_HandLeft)
        return weaponSet.HandleClick(isPress, isLeft, taker);
    UIEquipBox* box = GetBox(location);
    return box != nullptr && box->HandleClick(isPress, isLeft, taker);
}

} // namespace GAME
