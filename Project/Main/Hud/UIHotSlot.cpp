/*
 * Ties one on-screen button to one slot of the player's hot-slot controller and stores no option
 * itself: queries go through FindPlayer and FindSlots and give a neutral result when there is no
 * player. Update carries the slot's faces, status, pressed state and count over to the widgets
 * that Render draws. Presses reported by the button group arrive in OnButtonEvent, which calls
 * Activate, while HandleMouseEvent also lets the cursor's handler drop an option into the slot.
 * The primary and secondary classes do this work through the controller's separate calls for those
 * two slots.
 */
#include "Main/Hud/UIHotSlot.h"

#include <list>
#include <vector>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Control/Cursor/CursorHandler.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Inventory/PlayerHotSlotCtrl.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameText.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/TextMeasures.h"
#include "Main/Hud/UICursorItem.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"
#include "Main/Widgets/InGame/UIRolloverText.h"

namespace GAME {

namespace {

const Color kHotSlotRefusedShade(1.0f, 0.0f, 0.0f, 0.5f);
const Color kHotSlotPlaceableShade(0.0f, 1.0f, 0.0f, 0.5f);
// The option's name stands this far above the slot's centre.
constexpr float kHotSlotNameRise = 50.0f;

// Building a string from a null pointer is undefined, so a missing manager or a null from Localize
// becomes an empty string.
std::u16string HotSlotLocalizedTag(const std::string& tag)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize("SimpleStringFormat", tag.c_str()) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::string HotSlotTextStyle(int textClass)
{
    return gGameEngine != nullptr ? gGameEngine->GetGameTextStyleName(static_cast<GameTextClass>(textClass))
                                  : std::string();
}

// Either mouse button counts, so a right press drops a carried option just as a left press does.
bool HotSlotIsPress(const InputDevice::MouseEvent& event)
{
    return event.type == InputDevice::MouseEvent::TypeLeftDown || event.type == InputDevice::MouseEvent::TypeRightDown;
}

} // namespace

// ---- Button ----

UIHotSlotButton::UIHotSlotButton(UIHotSlot& slot) : slot(slot) {}

// Defined here, where UIRolloverText is a complete type, which a unique_ptr needs in order to
// delete it.
UIHotSlotButton::~UIHotSlotButton() = default;

void UIHotSlotButton::SetDefaultRollover(std::unique_ptr<UIRolloverText> rollover)
{
    defaultRollover = std::move(rollover);
}

// Uses the current size only when both sides are positive: size (0, 48) with slotSize (40, 40)
// gives a 40 by 40 rectangle. Hit test, shading and rollover anchor share this result, so they
// stay aligned.
Rect UIHotSlotButton::GetButtonRect()
{
    const Vec2 shown = size.x > 0.0f && size.y > 0.0f ? size : slotSize;
    return Rect(position.x, position.y, shown.x, shown.y);
}

// The first source that exists fills the request alone: the option's own text, then the default
// rollover, then a single line from kEmptyTag.
void UIHotSlotButton::GetRollover(UIRolloverRequest& request)
{
    request.placement = UIRolloverRequest::PlaceAbove;
    const Vec2 at = lastOffset + position;
    const Rect area = GetButtonRect();
    request.anchorRect = Rect(at.x, at.y, area.width, area.height);
    if (HotSlotOption* option = slot.GetOption()) {
        std::vector<GameTextLine> lines;
        option->GetRolloverText(lines);
        std::list<GameTextString> texts;
        GameTextLineToString(lines, texts);
        request.lines.assign(texts.begin(), texts.end());
        request.size[0] = kRolloverWidth;
        // A skill also switches the width mode to a sample text and names the style to go with it;
        // other options keep only the width set above.
        if (option->GetType() == HotSlotOption::SLOT_TYPE_SKILL) {
            request.widthMode = UIRolloverRequest::WidthSample;
            request.sampleText = kSkillSample;
            request.sampleStyle = HotSlotTextStyle(kSkillTextClass);
        }
        return;
    }
    if (defaultRollover) {
        defaultRollover->FillRollover(request);
        return;
    }
    request.lines.emplace_back(HotSlotTextStyle(0), HotSlotLocalizedTag(kEmptyTag), true, 0);
}

// ---- Slot ----

UIHotSlot::UIHotSlot(int index, int keyAction) : index(index), keyAction(keyAction), button(*this)
{
    group.AddButton(&button, this);
}

UIHotSlot::~UIHotSlot()
{
    SetSoundPak(selectSound, std::string());
    SetSoundPak(dropSound, std::string());
}

// Takes the pointer by reference so that the caller's field is nulled once the old pak is
// destroyed, before a new one is created. An empty record name therefore just releases the sound,
// which is how the destructor uses it.
void UIHotSlot::SetSoundPak(SoundPak*& sound, const std::string& recordName)
{
    ObjectManager* objects = ObjectManager::Get();
    if (sound != nullptr && objects != nullptr)
        objects->DestroyObjectEx(sound, __FILE__, __LINE__);
    sound = nullptr;
    // A record that is no sound pak leaves the sound out.
    if (!recordName.empty() && objects != nullptr)
        sound = objects->CreateObjectFromFile<SoundPak>(recordName);
}

void UIHotSlot::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    button.LoadFromRecord(recordName);
    button.KeepSlotSize();
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    const std::string rolloverRecord = table.GetValue("buttonDefaultRollover", "");
    if (!rolloverRecord.empty()) {
        auto rollover = std::make_unique<UIRolloverText2>();
        rollover->LoadFromRecord(rolloverRecord);
        button.SetDefaultRollover(std::move(rollover));
    }
    SetSoundPak(selectSound, table.GetValue("slotSelectSound", ""));
    SetSoundPak(dropSound, table.GetValue("slotDropSound", ""));
    countText.LoadFromRecord(recordName);
    blueHighlight.SetTexture(table.GetValue("highlightBlue", ""));
    redHighlight.SetTexture(table.GetValue("highlightRed", ""));
    // The faces come from the option; none until the first update.
    facesShown = false;
}

// Moves the count along with the button. The shift is the difference between the button's
// positions before and after: from (100, 20) to (130, 25) it is (30, 5), so a count at (110, 50)
// goes to (140, 55).
void UIHotSlot::SetButtonPosition(const Vec2& position)
{
    const Vec2 before = button.GetPosition();
    button.SetPosition(position);
    const Vec2 moved = button.GetPosition() - before;
    Rect& text = countText.GetTextRect();
    countText.SetPosition(Vec2(text.x + moved.x, text.y + moved.y));
}

void UIHotSlot::SetNoScale(bool value, int parts)
{
    UIWidget::SetNoScale(value, parts);
    button.SetNoScale(value, parts);
    countText.SetNoScale(value, parts);
}

// Looks the player up by id on each call instead of keeping a pointer; an id of 0 means that none
// is set.
Player* UIHotSlot::FindPlayer() const
{
    ObjectManager* objects = ObjectManager::Get();
    return objects != nullptr && playerId != 0 ? objects->GetObject<Player>(playerId) : nullptr;
}

// One null test in the caller covers a missing object manager, an unset id and a player that was
// not found.
PlayerHotSlotCtrl* UIHotSlot::FindSlots() const
{
    Player* player = FindPlayer();
    return player != nullptr ? &player->GetPlayerHotSlotCtrl() : nullptr;
}

void UIHotSlot::Activate()
{
    if (PlayerHotSlotCtrl* slots = FindSlots())
        slots->ActivateHotSlot(static_cast<unsigned>(index));
}

bool UIHotSlot::IsActive()
{
    PlayerHotSlotCtrl* slots = FindSlots();
    return slots != nullptr && slots->IsHotSlotActive(static_cast<unsigned>(index));
}

int UIHotSlot::GetStatus()
{
    PlayerHotSlotCtrl* slots = FindSlots();
    return slots != nullptr ? slots->GetSlotStatus(static_cast<unsigned>(index)) : 0;
}

float UIHotSlot::GetCooldownCompletion()
{
    HotSlotOption* option = GetOption();
    return option != nullptr ? option->GetCooldownCompletion() : 0.0f;
}

HotSlotOption* UIHotSlot::GetOption()
{
    PlayerHotSlotCtrl* slots = FindSlots();
    return slots != nullptr ? slots->GetHotSlotOption(static_cast<unsigned>(index)) : nullptr;
}

void UIHotSlot::SetOption(const HotSlotOption* option)
{
    if (PlayerHotSlotCtrl* slots = FindSlots())
        slots->SetHotSlot(static_cast<unsigned>(index), option);
}

bool UIHotSlot::CanHoldSkill(uint32_t skillId)
{
    Player* player = FindPlayer();
    // A null player leaves skill null too, so the test of skill below must come before player is
    // dereferenced.
    const Skill* skill = player != nullptr ? ObjectManager::Get()->GetObject<Skill>(skillId) : nullptr;
    // Usable: learned (or granted by an item) and among the character's skills in use.
    if (skill == nullptr || !player->GetSkillManager().IsSkillValidForUse(skillId, true) ||
        !(skill->IsPrimary() || skill->IsSecondary()))
        return false;
    // The primary slot is settled first and takes primary skills only. The exclusion of default
    // skills at the end does not reach it.
    if (index == kPrimaryIndex)
        return skill->IsPrimary();
    // Of the other slots, 12, 13 and anything outside 0 to kLastIndex refuse every skill.
    if (index == 12 || index == 13 || index < 0 || index > kLastIndex)
        return false;
    SkillManager& skills = player->GetSkillManager();
    // What remains takes primary and secondary skills alike, except the character's two defaults.
    return skillId != skills.GetDefaultSkillId() && skillId != skills.GetDefaultWPSkillId();
}

// Indices 0 to 9 and 14 to kLastIndex pass; 10 to 13 pass only where they equal kSecondaryIndex.
bool UIHotSlot::CanHoldItems() const
{
    return (index >= 0 && index <= 9) || index == kSecondaryIndex || (index >= 14 && index <= kLastIndex);
}

void UIHotSlot::OnButtonEvent(int event, UIButton* /*button*/)
{
    if (event == EventPressed)
        Activate();
}

// A keyAction of zero or less means the slot has no key. A matching key goes through the button
// group, where the slot is registered as listener, instead of calling Activate directly.
bool UIHotSlot::HandleAction(int action, bool /*shift*/, bool /*ctrl*/, bool /*alt*/)
{
    if (keyAction <= 0 || action != keyAction)
        return false;
    group.ActivateButton(&button, true);
    return true;
}

// Update calls this each time, so the faces are set only when a name changes. LoadFromRecord
// clears facesShown, which forces them to be set again after a reload even if both names are the
// same.
void UIHotSlot::ShowFaces(const std::string& up, const std::string& down)
{
    if (facesShown && up == shownUp && down == shownDown)
        return;
    facesShown = true;
    shownUp = up;
    shownDown = down;
    button.SetUpFace(up);
    button.SetDownFace(down);
}

void UIHotSlot::Update(int /*elapsed*/)
{
    HotSlotOption* option = GetOption();
    ShowFaces(option != nullptr ? option->GetBitmapNameUp() : "", option != nullptr ? option->GetBitmapNameDown() : "");

    // Cleared before the switch so that a highlight from an earlier status does not linger; only 3
    // and 6 set one again.
    highlightBlue = false;
    highlightRed = false;
    // Status 1 enables the button, 2 shows the recharge, 3 and 6 disable it with a highlight, and
    // any other value, including the 0 reported without a controller, disables it at a recharge
    // fraction of 0.
    switch (GetStatus()) {
    case 1: button.SetDisabled(false, false); break;
    case 2:
        // The disabled face covers the part still recharging.
        button.SetDisabled(true, true);
        button.SetRechargeFraction(GetCooldownCompletion());
        break;
    case 3:
        button.SetDisabled(true, false);
        highlightBlue = true;
        break;
    case 6:
        button.SetDisabled(true, false);
        highlightRed = true;
        break;
    default:
        button.SetDisabled(true, true);
        button.SetRechargeFraction(0.0f);
        break;
    }
    // Comes after the switch, so that a locked slot is disabled even when its status is 1.
    if (locked)
        button.SetDisabled(true, true);
    // The pressed state is taken from the controller here, so it shows whether the slot is active
    // and not just whether the mouse is down.
    button.SetPressed(IsActive());

    // Minus one stands for no count: an option with 0 left still shows the number, while a
    // negative value hides it.
    const int count = option != nullptr ? option->GetNumberAvailable() : -1;
    showCount = count >= 0;
    if (showCount)
        countText.SetNumber(count);
}

void UIHotSlot::RenderHighlight(GraphicsCanvas& canvas, const UIBitmap& bitmap, const Rect& at)
{
    if (!bitmap.HasTexture())
        return;
    const float w = static_cast<float>(bitmap.GetTextureWidth());
    const float h = static_cast<float>(bitmap.GetTextureHeight());
    canvas.RenderRect(at, Rect(0.0f, 0.0f, w, h), bitmap.GetTexture(), Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void UIHotSlot::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    button.Render(canvas, offset, alpha);
    // The option is asked for again because it may have gone since Update set showCount.
    if (showCount && GetOption() != nullptr)
        countText.Render(canvas, offset, alpha);
    Rect at = button.GetButtonRect();
    at.x += offset.x;
    at.y += offset.y;
    // At most one overlay is drawn. The cursor shades come first, so while something is carried
    // over the slot they replace a status highlight.
    if (cursorRefused)
        canvas.RenderRect(at, kHotSlotRefusedShade);
    else if (cursorPlaceable)
        canvas.RenderRect(at, kHotSlotPlaceableShade);
    else if (highlightBlue)
        RenderHighlight(canvas, blueHighlight, at);
    else if (highlightRed)
        RenderHighlight(canvas, redHighlight, at);
}

// Draws only the option's name, and nothing without an option, a style or a name.
void UIHotSlot::Render(GraphicsCanvas& canvas, const Vec2& offset, const std::string& /*tag*/, const Rect& rect)
{
    HotSlotOption* option = GetOption();
    if (option == nullptr || style == nullptr)
        return;
    std::u16string name;
    option->GetDisplayName(name);
    if (name.empty())
        return;
    const GraphicsFont* font = style->font;
    const float width = font != nullptr ? MeasureTextWidth(*font, name, style->size) : 0.0f;
    // Centres the name on the slot: a slot at x 100 that is 40 wide, with a 60-pixel name and no
    // offset, gives 100 + 20 - 30 = 90. Without a font the width counts as 0, so x is the slot's
    // centre.
    const float x = rect.x + offset.x + rect.width / 2.0f - width / 2.0f;
    const float y = rect.y + offset.y + rect.height / 2.0f - kHotSlotNameRise;
    canvas.RenderText(static_cast<int>(x), static_cast<int>(y), color, name.c_str(), font, style->size,
                      GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignTop, style->dropShadow, style->shadowDistance,
                      style->style, style->filter);
}

// Returns whether the pointer is over the visible button, even if the event had no effect. Over
// the slot, a carried handler comes first, then a right press with an empty cursor, and what is
// left goes to the button group.
bool UIHotSlot::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    // Cleared on each event, so the shade disappears with the first event outside the slot.
    cursorPlaceable = false;
    cursorRefused = false;
    Rect area = button.GetButtonRect();
    area.x += offset.x;
    area.y += offset.y;
    const bool on = !button.IsHidden() && area.Contains(Vec2(event.x, event.y));
    Player* player = on ? FindPlayer() : nullptr;
    if (player != nullptr) {
        UICursorItem* cursor = inGameUI != nullptr ? inGameUI->GetCursorItem() : nullptr;
        CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr;
        if (handler != nullptr) {
            if (handler->IsHotSlotCapable()) {
                cursorPlaceable = true;
                // Hovering only marks the slot as placeable; it takes a press and a handler that
                // has an option to drop one.
                HotSlotOption* dropped = HotSlotIsPress(event) ? handler->GetOption() : nullptr;
                if (dropped != nullptr) {
                    // The pointer came from the handler, so the slot receives the option before
                    // the handler is told to let go of it.
                    SetOption(dropped);
                    if (dropSound != nullptr)
                        dropSound->Play2D(true);
                    // With Ctrl the cursor keeps the option for another slot.
                    if (event.ctrl == 0)
                        handler->SetOption(nullptr);
                }
            } else {
                cursorRefused = true;
            }
        } else if (event.type == InputDevice::MouseEvent::TypeRightDown) {
            // The active slot is stopped before the chooser opens for this slot. The group is not
            // given this press, unlike other events with an empty cursor.
            if (PlayerHotSlotCtrl* slots = FindSlots())
                slots->DeactivateActiveSlot();
            if (UIPlayerHud* hud = inGameUI != nullptr ? inGameUI->GetPlayerHud() : nullptr)
                hud->ShowHotSlotChooser(this);
        } else {
            group.HandleMouseEvent(event, offset, taker);
        }
    }
    // The button sees the events outside its area as well, so it can notice the pointer leaving.
    button.HandleMouseEvent(event, offset, taker);
    return on;
}

// ---- Primary and secondary ----

bool UIHotSlotPrimary::HandleEscape()
{
    // Escape counts as used only when the controller reports that it deactivated a slot; otherwise
    // the caller may pass it on.
    PlayerHotSlotCtrl* slots = FindSlots();
    return slots != nullptr && slots->DeactivateActiveSlot();
}

// The primary slot is reached through calls of its own that take no index, so activation, state
// and option must all use the primary variants to stay on the same slot.
void UIHotSlotPrimary::Activate()
{
    if (PlayerHotSlotCtrl* slots = FindSlots())
        slots->ActivatePrimarySlot();
}

bool UIHotSlotPrimary::IsActive()
{
    PlayerHotSlotCtrl* slots = FindSlots();
    return slots != nullptr && slots->IsPrimarySlotActive();
}

int UIHotSlotPrimary::GetStatus()
{
    PlayerHotSlotCtrl* slots = FindSlots();
    return slots != nullptr ? slots->GetPrimaryStatus() : 0;
}

HotSlotOption* UIHotSlotPrimary::GetOption()
{
    PlayerHotSlotCtrl* slots = FindSlots();
    return slots != nullptr ? slots->GetPrimarySlot() : nullptr;
}

void UIHotSlotPrimary::SetOption(const HotSlotOption* option)
{
    if (PlayerHotSlotCtrl* slots = FindSlots())
        slots->SetPrimarySlot(option);
}

// As with the primary slot, the secondary methods bypass the index and must keep to the secondary
// calls together.
void UIHotSlotSecondary::Activate()
{
    if (PlayerHotSlotCtrl* slots = FindSlots())
        slots->ActivateSecondarySlot();
}

bool UIHotSlotSecondary::IsActive()
{
    PlayerHotSlotCtrl* slots = FindSlots();
    return slots != nullptr && slots->IsSecondarySlotActive();
}

// Gives 0 without a controller, the same fallback as the indexed slots, so Update treats it alike.
int UIHotSlotSecondary::GetStatus()
{
    PlayerHotSlotCtrl* slots = FindSlots();
    return slots != nullptr ? slots->GetSecondaryStatus() : 0;
}

HotSlotOption* UIHotSlotSecondary::GetOption()
{
    PlayerHotSlotCtrl* slots = FindSlots();
    return slots != nullptr ? slots->GetSecondarySlot() : nullptr;
}

void UIHotSlotSecondary::SetOption(const HotSlotOption* option)
{
    if (PlayerHotSlotCtrl* slots = FindSlots())
        slots->SetSecondarySlot(option);
}

} // namespace GAME
