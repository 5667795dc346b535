/*
 * Runs the item slots of the enchanter's tabs: a mouse event becomes highlight flags and moves an
 * item between the box and the cursor. The base class owns the click flow, drawing and rollover,
 * while the concrete boxes supply the acceptance rule and small hooks. Mouse events clear and set
 * the flags, Update refreshes the states that depend on the content, and ChooseFill turns them all
 * into one colour for Render. The icon stores the item id, so content changes go through SetItem.
 */
#include "Main/Windows/UIEnchanterItemBox.h"

#include <cctype>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Effects/ColorPulse.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Cursor/CursorHandler.h"
#include "Game/Items/ItemArtifactFormula.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/Player.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UICursorItem.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"

namespace GAME {

namespace {

const Color kEnchanterBoxConflictColor(1.0f, 0.0f, 0.0f, 0.5f);
const Color kEnchanterBoxAcceptColor(0.0f, 1.0f, 0.0f, 0.5f);
// The same green as the accept colour but fainter: 0.35 alpha marks a box that would take the
// item, 0.5 the box under the pointer.
const Color kEnchanterBoxFitsColor(0.0f, 1.0f, 0.0f, 0.35f);

bool EnchanterBoxHasName(const std::vector<std::string>& list, const std::string& name)
{
    // An empty list matches nothing, which the base name check in Matches relies on.
    for (const std::string& entry : list)
        if (UIEnchanterReagentBox::SameRecordName(entry, name))
            return true;
    return false;
}

// An affix must be one of the list; no affix only while the list is empty.
bool EnchanterBoxAffixFits(const std::vector<std::string>& list, const std::string& affix)
{
    // With the list {"a"}, affix "a" fits and an empty affix does not. With an empty list, an
    // empty affix fits and "a" does not.
    return affix.empty() ? list.empty() : EnchanterBoxHasName(list, affix);
}

} // namespace

UIEnchanterItemBox::UIEnchanterItemBox() = default;

UIEnchanterItemBox::~UIEnchanterItemBox()
{
    // The sound was created through the object manager and is destroyed there, so nothing is done
    // once no manager is left.
    if (pickUpSound != nullptr && ObjectManager::Get() != nullptr)
        ObjectManager::Get()->DestroyObjectEx(pickUpSound, __FILE__, __LINE__);
}

void UIEnchanterItemBox::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    // Virtual call: a derived box reads its extra keys here as well. A record without a table
    // leaves the box as it was.
    if (table != nullptr)
        LoadFromTable(*table);
}

void UIEnchanterItemBox::LoadFromTable(const LoadTable& table)
{
    itemRect = Rect(static_cast<float>(table.GetInt("itemX", 0)), static_cast<float>(table.GetInt("itemY", 0)),
                    static_cast<float>(table.GetInt("itemXSize", 0)), static_cast<float>(table.GetInt("itemYSize", 0)));
    if (IsUIDownsized()) {
        // Scaling reads from a copy because itemRect is also the destination.
        const Rect design = itemRect;
        ScaleRect(design, itemRect, UIScaleAll, true, false);
    }
    // Must follow the scaling, since the icon is placed by this point. Unscaled, x 100, y 60 and
    // size 40 by 80 give the centre (120, 100).
    centre = Vec2(itemRect.x + itemRect.width * 0.5f, itemRect.y + itemRect.height * 0.5f);
    if (pickUpSound != nullptr)
        ObjectManager::Get()->DestroyObjectEx(pickUpSound, __FILE__, __LINE__);
    // Cleared before the new name is read, so that reloading from a record without a sound leaves
    // no pointer to the destroyed one.
    pickUpSound = nullptr;
    if (const std::string sound = table.GetValue("pickUpSoundName", ""); !sound.empty())
        pickUpSound = ObjectManager::Get()->CreateObjectFromFile<SoundPak>(sound);
    backgroundShadeColor =
        Color(table.GetFloat("backgroundShadeColorRed", 0.0f), table.GetFloat("backgroundShadeColorGreen", 0.0f),
              table.GetFloat("backgroundShadeColorBlue", 0.0f), table.GetFloat("backgroundShadeColorAlpha", 0.0f));
    // Green comes from the blue key and blue from the green key, as the
    // layouts were written for.
    failsRequirementsColor =
        Color(table.GetFloat("failsRequirementsColorRed", 0.0f), table.GetFloat("failsRequirementsColorBlue", 0.0f),
              table.GetFloat("failsRequirementsColorGreen", 0.0f), table.GetFloat("failsRequirementsColorAlpha", 0.0f));
    rolloverStyleName = table.GetValue("rolloverStyleName", "");
    textStyleName = table.GetValue("textStyleName", "");
    rolloverTag = table.GetValue("rolloverTag", "");
    // Dropped first, so a reload without a pulse name also ends the old pulse.
    attentionPulse.reset();
    if (const std::string pulseName = table.GetValue("colorPulseName", ""); !pulseName.empty())
        attentionPulse = std::make_unique<ColorPulse>(pulseName);
}

ControllerPlayer* UIEnchanterItemBox::ResolveController(Player** player) const
{
    Player* found = FindObject<Player>(playerId);
    // The player is handed out even when no controller is found. HandleClick uses this: dropping
    // needs just the player, picking up needs the controller too.
    if (player != nullptr)
        *player = found;
    return found != nullptr ? FindObject<ControllerPlayer>(found->GetControllerId()) : nullptr;
}

bool UIEnchanterItemBox::Accepts(uint32_t itemId)
{
    const Item* item = FindObject<Item>(itemId);
    // The answer stays in fits and lights the box until the next mouse event clears it, inside the
    // box or not.
    fits = item != nullptr && AcceptsItem(*item);
    return fits;
}

void UIEnchanterItemBox::SetItem(uint32_t itemId) { icon.SetItemById(itemId); }

void UIEnchanterItemBox::ReturnItem()
{
    const uint32_t itemId = GetItem();
    if (itemId == 0)
        return;
    ControllerPlayer* controller = ResolveController(nullptr);
    // Checked before the box is emptied, so that the item is not lost when there is nobody to give
    // it to.
    if (controller == nullptr)
        return;
    // The id was copied above, so the box can let go before the item is handed over. The call is
    // virtual and also clears the recovery box's result mark.
    SetItem(0);
    if (!controller->GiveItemToPlayer(itemId))
        controller->SendDropItemRandom(itemId);
}

void UIEnchanterItemBox::Update(int elapsed)
{
    // Relative to the parent; Render adds the offset.
    icon.SetPosition(centre.x, centre.y);
    if (attentionPulse)
        attentionPulse->Update(elapsed);
}

void UIEnchanterFormulaBox::Update(int elapsed)
{
    UIEnchanterItemBox::Update(elapsed);
    pulse = !HasItem();
}

void UIEnchanterReagentBox::Update(int elapsed)
{
    UIEnchanterItemBox::Update(elapsed);
    const Item* item = FindObject<Item>(GetItem());
    // Worked out anew on each update because the accepted names can change while an item lies in
    // the box. An empty box is no misfit.
    misfit = item != nullptr && !Matches(*item);
}

bool UIEnchanterItemBox::ChooseFill(Color& color) const
{
    // The order is the priority, and the first state that holds wins. A misfit reagent shows the
    // fails-requirements colour, but pointing at it with an empty cursor sets accept and turns it
    // green. The plain background shade comes last, and an empty box with no state gets no fill.
    if (conflict)
        color = kEnchanterBoxConflictColor;
    else if (accept)
        color = kEnchanterBoxAcceptColor;
    else if (misfit)
        color = failsRequirementsColor;
    else if (fits)
        color = kEnchanterBoxFitsColor;
    else if (pulse && attentionPulse)
        color = attentionPulse->GetColor();
    else if (HasItem())
        color = backgroundShadeColor;
    else
        return false;
    return true;
}

void UIEnchanterItemBox::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    Color fill;
    // Drawn before the icon so that the fill lies behind it.
    if (ChooseFill(fill))
        canvas.RenderRect(Rect(itemRect.x + offset.x, itemRect.y + offset.y, itemRect.width, itemRect.height), fill);
    icon.Render(canvas, offset, 1.0f);
}

bool UIEnchanterItemBox::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    // Cleared before the hit test, so that a pointer leaving the box also removes its highlight.
    conflict = false;
    accept = false;
    fits = false;
    // Kept for GetRollover, which is given no offset of its own.
    origin = offset;
    const Rect area(itemRect.x + offset.x, itemRect.y + offset.y, itemRect.width, itemRect.height);
    if (!area.Contains(Vec2(event.x, event.y)))
        return false;
    const bool isPress =
        event.type == InputDevice::MouseEvent::TypeLeftDown || event.type == InputDevice::MouseEvent::TypeRightDown;
    HandleClick(isPress, event.type == InputDevice::MouseEvent::TypeLeftDown, taker);
    // Sent for each event inside the box, so a false conflict also takes back an earlier
    // no-placement cursor.
    if (inGameUI != nullptr)
        inGameUI->SetNoPlacementCursor(conflict);
    // An event inside the box counts as handled even when HandleClick refused the item.
    return true;
}

bool UIEnchanterItemBox::HandleClick(bool isPress, bool isLeft, UIWidget** taker)
{
    conflict = false;
    accept = false;
    if (taker != nullptr)
        *taker = this;
    Player* player = nullptr;
    ControllerPlayer* controller = ResolveController(&player);
    if (player == nullptr)
        return false;
    UICursorItem* cursor = inGameUI != nullptr ? inGameUI->GetCursorItem() : nullptr;
    // A cursor handler means something is being held, so the click is a drop attempt and does not
    // reach the pick-up part below.
    if (CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr) {
        if (taker != nullptr)
            *taker = nullptr;
        if (!handler->IsEnchanterCapable()) {
            conflict = true;
            return false;
        }
        const uint32_t heldId = handler->GetId();
        Item* held = FindObject<Item>(heldId);
        if (held == nullptr || !AcceptsItem(*held)) {
            conflict = true;
            return false;
        }
        accept = true;
        // A hover stops at the highlight; a left or right press carries out the drop.
        if (isPress) {
            // Done before SetId below, while the handler still stands for the item being dropped.
            if (ReturnsStackedIds())
                handler->ReturnStackedIds();
            // Dropping onto a filled box swaps: the cursor gets the former item's id, or 0 if the
            // box was empty.
            const uint32_t previous = GetItem();
            handler->SetId(previous);
            SetItem(heldId);
            // Must come after SetItem: the recovery box marks any non-zero id as a result there,
            // and its OnDropped takes the mark back for an item the player put in.
            OnDropped();
            held->PlayDropSound();
        }
        return true;
    }

    const uint32_t itemId = GetItem();
    if (itemId == 0)
        return false;
    Item* item = FindObject<Item>(itemId);
    const bool handsOver = isPress && (isLeft || TakesRightPress());
    // When any of these is missing, the press falls through and acts like a hover.
    if (handsOver && item != nullptr && cursor != nullptr && controller != nullptr) {
        CursorHandler* handler =
            isLeft ? item->CreatePrimaryCursorHandler(player) : item->CreateSecondaryCursorHandler(player);
        if (handler != nullptr) {
            // Emptied after a handler was obtained, so an item that offers none stays in the box.
            SetItem(0);
            handler->SetPlayer(player);
            handler->SetMarketId(0);
            handler->SetId(itemId);
            cursor->SetCursorHandler(handler, isLeft);
            if (pickUpSound != nullptr)
                pickUpSound->Play2D(true);
            return true;
        }
    }
    accept = true;
    // Over a resting item the icon becomes the taker instead of the box.
    if (taker != nullptr)
        *taker = &icon;
    return true;
}

void UIEnchanterItemBox::AppendTextLine(UIRolloverRequest& request, const std::u16string& text,
                                        const std::string& style) const
{
    request.lines.emplace_back(style, text, false, 0);
}

void UIEnchanterItemBox::AppendTagLine(UIRolloverRequest& request, const std::string& tag,
                                       const std::string& style) const
{
    if (tag.empty())
        return;
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* line = texts != nullptr ? texts->Localize("SimpleStringFormat", tag.c_str()) : nullptr;
    // A tag that cannot be localized still adds a line, with empty text.
    AppendTextLine(request, line != nullptr ? line : u"", style);
}

void UIEnchanterItemBox::AppendRollover(UIRolloverRequest& request) const
{
    AppendTagLine(request, rolloverTag, textStyleName);
}

void UIEnchanterItemBox::GetRollover(UIRolloverRequest& request)
{
    AppendRollover(request);
    // No lines means no rollover: the request keeps its other fields untouched, as for a reagent
    // box that is ready.
    if (request.lines.empty())
        return;
    request.styleRecord = rolloverStyleName;
    request.widthMode = UIRolloverRequest::WidthSample;
    request.sampleText = kSampleText;
    request.sampleStyle = textStyleName;
    request.anchorRect = Rect(itemRect.x + origin.x, itemRect.y + origin.y, itemRect.width, itemRect.height);
}

// ---- Formula box ----

bool UIEnchanterFormulaBox::AcceptsItem(const Item& item) const
{
    return DynamicCast<ItemArtifactFormula>(&item) != nullptr;
}

// ---- Reagent box ----

void UIEnchanterReagentBox::LoadFromTable(const LoadTable& table)
{
    UIEnchanterItemBox::LoadFromTable(table);
    textStyleNameDisplay = table.GetValue("textStyleNameDisplay", "");
    rolloverTagNotAvailable = table.GetValue("rolloverTagNotAvailable", "");
    textStyleNameNoAvailable = table.GetValue("textStyleNameNoAvailable", "");
    rolloverTagNoFormula = table.GetValue("rolloverTagNoFormula", "");
    textStyleNoFormula = table.GetValue("textStyleNoFormula", "");
}

void UIEnchanterReagentBox::SetAcceptedNames(const std::vector<std::string>& bases,
                                             const std::vector<std::string>& prefixes,
                                             const std::vector<std::string>& suffixes)
{
    baseNames = bases;
    prefixNames = prefixes;
    suffixNames = suffixes;
}

// "Records/A.dbr" equals "records\a.dbr": R and A are lowered and the slash becomes a backslash
// before comparing. Lengths must agree, so a doubled separator makes the names differ.
bool UIEnchanterReagentBox::SameRecordName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        char x = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i])));
        char y = static_cast<char>(std::tolower(static_cast<unsigned char>(b[i])));
        if (x == '/')
            x = '\\';
        if (y == '/')
            y = '\\';
        if (x != y)
            return false;
    }
    return true;
}

bool UIEnchanterReagentBox::Matches(const Item& item) const
{
    if (!item.IsComplete())
        return false;
    ItemReplicaInfo info;
    item.GetItemReplicaInfo(info);
    // All three parts must fit. Unlike the affixes, an empty base list matches no item at all.
    return EnchanterBoxHasName(baseNames, info.baseName) && EnchanterBoxAffixFits(prefixNames, info.prefixName) &&
           EnchanterBoxAffixFits(suffixNames, info.suffixName);
}

bool UIEnchanterReagentBox::IsReady() const
{
    if (!formulaPresent)
        return false;
    // With a formula but no base names the box asks for nothing, so being empty makes it ready. An
    // item left inside fails Matches and makes it not ready.
    if (baseNames.empty() && !HasItem())
        return true;
    const Item* item = FindObject<Item>(GetItem());
    return item != nullptr && Matches(*item);
}

void UIEnchanterReagentBox::AppendRollover(UIRolloverRequest& request) const
{
    if (IsReady())
        return;
    if (!formulaPresent) {
        AppendTagLine(request, rolloverTagNoFormula, textStyleNoFormula);
        return;
    }
    AppendTagLine(request, rolloverTag, textStyleName);
    AppendTextLine(request, displayName, textStyleNameDisplay);
    // Added below the reagent's name, as a further line.
    if (!haveSome)
        AppendTagLine(request, rolloverTagNotAvailable, textStyleNameNoAvailable);
}

// ---- Artifact box ----

void UIEnchanterArtifactBox::LoadFromTable(const LoadTable& table)
{
    UIEnchanterItemBox::LoadFromTable(table);
    rolloverTagFull = table.GetValue("rolloverTagFull", "");
}

void UIEnchanterArtifactBox::AppendRollover(UIRolloverRequest& request) const
{
    AppendTagLine(request, HasItem() ? rolloverTagFull : rolloverTag, textStyleName);
}

// ---- Recovery box ----

void UIEnchanterRecoveryBox::SetItem(uint32_t itemId)
{
    UIEnchanterItemBox::SetItem(itemId);
    // Emptying the box with 0 clears the mark, so the next item starts unmarked.
    resultMark = itemId != 0;
}

bool UIEnchanterRecoveryBox::AcceptsItem(const Item& item) const
{
    const auto* equipment = DynamicCast<ItemEquipment>(&item);
    return equipment != nullptr && equipment->HasRelic();
}

} // namespace GAME
