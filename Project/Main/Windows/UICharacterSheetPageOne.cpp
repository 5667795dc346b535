/*
 * Fills the first character sheet page from the player each frame and handles spending and undoing
 * attribute points. The constructor declares the figures, LoadKeys loads them and the page's own
 * widgets, and Update recomputes the values and pushes them into figures found by key. Presses on
 * the plus buttons go to the player's controller and are counted in spent, which
 * UndoAttributeChanges replays backwards until ForgetPendingChanges clears it. Most values are
 * recomputed on each Update, but the resistances come from defenses, which is refreshed on a timer
 * or when the page is shown. Combined armor has its own detail panel in place of a figure
 * rollover.
 */
#include "Main/Windows/UICharacterSheetPageOne.h"

#include <cmath>
#include <string>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/Character/CharAttributeType.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"
#include "Game/Control/ControllerCharacter.h"
#include "Game/Items/Armor.h"
#include "Game/Items/Equipment/ArmorProtective.h"
#include "Game/Items/ItemArtifact.h"
#include "Game/Items/Player.h"
#include "Game/Items/Weapon.h"
#include "Game/Items/WeaponArmor.h"
#include "Main/Widgets/InGame/UIRolloverText.h"

namespace GAME {

namespace {

using Figure = UISheetFigure;

// Indexed by the same number as plusButtons, spent and the Attribute switches, so the order here
// must follow that enum. It is not the order in which the figures are added.
constexpr const char* kPageOnePlusKeys[UICharacterSheetPageOne::AttributeCount] = {
    "tab1LifeButton", "tab1ManaButton", "tab1StrengthButton", "tab1IntelligenceButton", "tab1DexterityButton"};

// Copies the localized text at once, so callers hold a string of their own. A missing manager or a
// null result gives an empty string.
std::u16string PageOneLocalize(const char* tag, auto... args)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize(tag, args...) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::u16string PageOneDecimal(long long value)
{
    const std::string digits = std::to_string(value);
    // Digits and a minus sign are plain ASCII, so each char can be widened to one char16_t as it
    // is.
    return std::u16string(digits.begin(), digits.end());
}

// Indexes armorParts, which therefore needs six slots. PartBonus gathers what belongs to no body
// part: armor from items in the hands and from skills.
enum ArmorPart { PartHead, PartTorso, PartArm, PartLeg, PartJewelry, PartBonus };

} // namespace

// The widgets are made once here and loaded later by LoadKeys. The order matters where boxes
// overlap: figures are drawn in this order, and the mouse finds the earliest one.
UICharacterSheetPageOne::UICharacterSheetPageOne()
{
    AddFigure("tab1Name", Figure::LabelTag, "", Figure::NumberNone, "", Figure::RolloverNone);
    AddFigure("tab2Name", Figure::LabelTag, "", Figure::NumberNone, "", Figure::RolloverNone);
    // From here to the experience text the figures have a value but no label, and no rollover.
    AddFigure("", Figure::LabelNone, "tab1CharacterName", Figure::NumberDynamic, "", Figure::RolloverNone);
    AddFigure("", Figure::LabelNone, "tab1CharacterLevel", Figure::NumberDynamic, "", Figure::RolloverNone);
    AddFigure("", Figure::LabelNone, "tab1ClassText", Figure::NumberDynamic, "", Figure::RolloverNone);
    AddFigure("", Figure::LabelNone, "tab1XPText", Figure::NumberDynamic, "", Figure::RolloverNone);
    // Life and mana are dynamic texts because they show two numbers, such as "80 / 120", while the
    // attributes below show a single integer.
    AddFigure("tab1LifeText", Figure::LabelTag, "tab1LifeNumber", Figure::NumberDynamic, "tab1LifeRollover",
              Figure::RolloverIntegerPair);
    AddFigure("tab1ManaText", Figure::LabelTag, "tab1ManaNumber", Figure::NumberDynamic, "tab1ManaRollover",
              Figure::RolloverIntegerPair);
    AddFigure("tab1StrengthText", Figure::LabelTag, "tab1StrengthNumber", Figure::NumberInteger,
              "tab1StrengthRollover", Figure::RolloverIntegerPair);
    AddFigure("tab1DexterityText", Figure::LabelTag, "tab1DexterityNumber", Figure::NumberInteger,
              "tab1DexterityRollover", Figure::RolloverIntegerPair);
    AddFigure("tab1IntelligenceText", Figure::LabelTag, "tab1IntelligenceNumber", Figure::NumberInteger,
              "tab1IntelligenceRollover", Figure::RolloverIntegerPair);
    AddFigure("tab1ResistancesText", Figure::LabelTag, "", Figure::NumberNone, "", Figure::RolloverNone);
    // The resistances are dynamic texts so that they can take the localized percentage, and their
    // label is a bitmap.
    AddFigure("tab1FireResistanceBitmap", Figure::LabelBitmap, "tab1FireResistanceNumber", Figure::NumberDynamic,
              "tab1FireResistanceRollover", Figure::RolloverFloat);
    AddFigure("tab1IceResistanceBitmap", Figure::LabelBitmap, "tab1IceResistanceNumber", Figure::NumberDynamic,
              "tab1IceResistanceRollover", Figure::RolloverFloat);
    AddFigure("tab1LightningResistanceBitmap", Figure::LabelBitmap, "tab1LightningResistanceNumber",
              Figure::NumberDynamic, "tab1LightningResistanceRollover", Figure::RolloverFloat);
    AddFigure("tab1PoisonResistanceBitmap", Figure::LabelBitmap, "tab1PoisonResistanceNumber", Figure::NumberDynamic,
              "tab1PoisonResistanceRollover", Figure::RolloverFloat);
    AddFigure("tab1PiercingResistanceBitmap", Figure::LabelBitmap, "tab1PiercingResistanceNumber",
              Figure::NumberDynamic, "tab1PiercingResistanceRollover", Figure::RolloverFloat);
    AddFigure("tab1OffenseText", Figure::LabelTag, "", Figure::NumberNone, "", Figure::RolloverNone);
    AddFigure("tab1TotalDamageText", Figure::LabelTag, "tab1TotalDamageNumber", Figure::NumberInteger,
              "tab1TotalDamageRollover", Figure::RolloverIntegerPair);
    AddFigure("tab1AttackSpeedText", Figure::LabelTag, "tab1AttackSpeedNumber", Figure::NumberDynamic,
              "tab1AttackSpeedRollover", Figure::RolloverFloat);
    AddFigure("tab1DPSText", Figure::LabelTag, "tab1DPSNumber", Figure::NumberInteger, "tab1DPSRollover",
              Figure::RolloverInteger);
    AddFigure("tab1DefenseText", Figure::LabelTag, "", Figure::NumberNone, "", Figure::RolloverNone);
    // No rollover key: the mouse handler recognizes this figure by its value key and shows
    // armorDetail.
    AddFigure("tab1CombinedArmorText", Figure::LabelTag, "tab1CombinedArmorNumber", Figure::NumberInteger, "",
              Figure::RolloverNone);
    AddFigure("tab1BlockPercentText", Figure::LabelTag, "tab1BlockPercentNumber", Figure::NumberDynamic,
              "tab1BlockPercentRollover", Figure::RolloverFloatPair);
    AddFigure("tab1DamageBlockedText", Figure::LabelTag, "tab1DamageBlockedNumber", Figure::NumberInteger,
              "tab1DamageBlockedRollover", Figure::RolloverInteger);
    for (UIBitmapButton& button : plusButtons) {
        buttons.AddButton(&button, this);
        // Disabled until UpdatePoints finds points to spend; the undo button likewise waits for
        // pointsSpent.
        button.SetDisabled(true, true);
    }
    buttons.AddButton(&undoButton, this);
    undoButton.SetDisabled(true, true);
}

UICharacterSheetPageOne::~UICharacterSheetPageOne() = default;

void UICharacterSheetPageOne::LoadKeys(const LoadTable& table)
{
    background.LoadFromRecord(table.GetValue("tab1Bitmap", ""));
    LoadFigures(table);
    for (int i = 0; i < AttributeCount; ++i)
        plusButtons[i].LoadFromRecord(table.GetValue(kPageOnePlusKeys[i], ""));
    undoButton.LoadFromRecord(table.GetValue("tab1AttributeChangeUndoButton", ""));
    pointsText.LoadFromRecord(table.GetValue("tab1UnusedPointsText", ""));
    // Made on the first load only, so loading the page again keeps the running pulse and ignores a
    // changed record name.
    if (pointsPulse == nullptr)
        pointsPulse = std::make_unique<ColorPulse>(table.GetValue("tab1UnusedPointsTextColorPulse", ""));
    bars[0].LoadFromRecord(table.GetValue("tab1UpperBarBitmap", ""));
    bars[1].LoadFromRecord(table.GetValue("tab1LowerBarBitmap", ""));
    armorDetail.LoadFromRecord(table.GetValue("tab1CombinedArmorRollover", ""));
}

void UICharacterSheetPageOne::SetInGameUI(InGameUI* ui)
{
    UICharacterSheetPage::SetInGameUI(ui);
    // The armor panel is not one of the figures, so the base class's loop does not reach it.
    armorDetail.SetInGameUI(ui);
}

ControllerCharacter* UICharacterSheetPageOne::ResolveController() const
{
    const Player* player = GetPlayer();
    // Two lookups by id, from player to controller, either of which may fail. Callers treat null
    // as nothing to do.
    return player != nullptr ? FindObject<ControllerCharacter>(player->GetControllerId()) : nullptr;
}

void UICharacterSheetPageOne::OnButtonEvent(int event, UIButton* button)
{
    if (event != EventPressed)
        return;
    // Handled before the controller lookup because UndoAttributeChanges does its own.
    if (button == &undoButton) {
        UndoAttributeChanges();
        return;
    }
    // The points left are not tested here; UpdatePoints disables the plus buttons when there are
    // none.
    ControllerCharacter* controller = ResolveController();
    if (controller == nullptr)
        return;
    for (int i = 0; i < AttributeCount; ++i) {
        if (button != &plusButtons[i])
            continue;
        switch (static_cast<Attribute>(i)) {
        case Life: controller->IncrementCharacterLife(); break;
        case Mana: controller->IncrementCharacterMana(); break;
        case Strength: controller->IncrementCharacterStrength(); break;
        case Intelligence: controller->IncrementCharacterIntelligence(); break;
        case Dexterity: controller->IncrementCharacterDexterity(); break;
        default: break;
        }
        // One count per press, so two presses for strength and one for life leave 2 and 1 in their
        // slots. An undo needs these counts to make the same number of opposite calls.
        ++spent[i];
        pointsSpent = true;
    }
}

void UICharacterSheetPageOne::ForgetPendingChanges()
{
    // Drops the record without touching the attributes, so the points spent so far can no longer
    // be undone from this page.
    spent.fill(0);
    pointsSpent = false;
}

void UICharacterSheetPageOne::UndoAttributeChanges()
{
    ControllerCharacter* controller = ResolveController();
    // Returning before the counts are cleared keeps the undo available for when the controller can
    // be found.
    if (controller == nullptr)
        return;
    for (int i = 0; i < AttributeCount; ++i) {
        // One call for each recorded press: a strength count of 2 makes two
        // DecrementCharacterStrength calls, and a count of 0 makes none.
        for (int n = 0; n < spent[i]; ++n) {
            switch (static_cast<Attribute>(i)) {
            case Life: controller->DecrementCharacterLife(); break;
            case Mana: controller->DecrementCharacterMana(); break;
            case Strength: controller->DecrementCharacterStrength(); break;
            case Intelligence: controller->DecrementCharacterIntelligence(); break;
            case Dexterity: controller->DecrementCharacterDexterity(); break;
            default: break;
            }
        }
    }
    // Must follow the loops, which read the counts. Without it a second undo would take the same
    // points away again.
    ForgetPendingChanges();
}

void UICharacterSheetPageOne::UpdateAttributes(Player& player)
{
    const CharacterBio& bio = player.GetCharacterBio();
    // Shows either the given text or the total cut to an integer. The rollover gets the base and
    // what was added to it: base 50 and total 62.5 show 62, with 50 and 12.5 in the rollover.
    auto show = [&](const char* key, CharAttributeType type, const std::u16string* text) {
        UISheetFigure* figure = FindFigure(key);
        if (figure == nullptr)
            return;
        const float base = bio.GetBaseCharAttribute(type);
        const float total = player.GetTotalCharAttribute(type);
        if (text != nullptr)
            figure->SetText(*text);
        else
            figure->SetNumber(static_cast<int>(total));
        figure->SetRollover(base, total - base);
    };
    const std::u16string life = PageOneDecimal(player.GetCurrentLifeInt()) + u" / " +
                                PageOneDecimal(static_cast<long long>(player.GetTotalCharAttribute(CharAttributeType_Life)));
    // Mana is cut, not rounded: 80.9 of 120 reads "80 / 120".
    const std::u16string mana = PageOneDecimal(static_cast<long long>(player.GetCurrentMana())) + u" / " +
                                PageOneDecimal(static_cast<long long>(player.GetTotalCharAttribute(CharAttributeType_Mana)));
    show("tab1LifeNumber", CharAttributeType_Life, &life);
    show("tab1ManaNumber", CharAttributeType_Mana, &mana);
    show("tab1StrengthNumber", CharAttributeType_Strength, nullptr);
    show("tab1DexterityNumber", CharAttributeType_Dexterity, nullptr);
    show("tab1IntelligenceNumber", CharAttributeType_Intelligence, nullptr);
}

void UICharacterSheetPageOne::UpdatePoints(Player& player, int elapsed)
{
    const unsigned points = player.GetModifierPoints();
    // Done before the early return, so the buttons also go off in the frame after the last point
    // is spent.
    for (UIBitmapButton& button : plusButtons)
        button.SetDisabled(points == 0, true);
    if (points == 0) {
        // Clears what an earlier frame left: the text stays on the widget until replaced, and the
        // color override until switched off.
        pointsText.SetText(std::u16string());
        pointsText.SetColorOverride(false);
        return;
    }
    pointsText.SetText(PageOneLocalize(points == 1 ? "tagCPointsSingular" : "tagCPoints", static_cast<int>(points)));
    if (pointsPulse != nullptr) {
        // The pulse advances only while there are points, as the zero case has already returned.
        pointsText.SetColor(pointsPulse->Update(elapsed));
        pointsText.SetColorOverride(true);
    }
}

// Sorts the flat armor of items into body parts, adds the skills, then raises each part by the
// percentage found on items and skills together. The own accumulator serves the first step and
// common the last, so common must be complete before its modifier is read.
void UICharacterSheetPageOne::UpdateArmor(Player& player)
{
    // The slots are members and keep the last frame's values, so without this the armor would grow
    // with each Update.
    armorParts.fill(0.0f);
    CombatDisplayAccumulator common;
    uint32_t firstHand = 0;
    // A pass of its own, because the right hand may come before the left in the list. With nothing
    // in the left hand, firstHand stays 0.
    for (const EquipManagerContainer& attached : player.GetAttachedItems())
        if (attached.location == EquipLocations_LeftHand)
            firstHand = attached.itemId;
    for (const EquipManagerContainer& attached : player.GetAttachedItems()) {
        const Item* item = FindObject<Item>(attached.itemId);
        if (item == nullptr)
            continue;
        // New for each item, so that its total holds this item's armor alone and can be put in one
        // slot.
        CombatDisplayAccumulator own;
        item->GetDefenseAttributes(own);
        item->GetDefenseAttributes(common);
        const float armor = own.GetTotalDefenseType(CombatAttributeType_AbsorptionProtection);
        // An item counts only if its type suits its location, so an item of another class attached
        // there adds nothing to the parts.
        switch (attached.location) {
        case EquipLocations_Head:
            if (DynamicCast<const ArmorProtective_Head>(item) != nullptr)
                armorParts[PartHead] += armor;
            break;
        case EquipLocations_UpperBody:
            if (DynamicCast<const ArmorProtective_UpperBody>(item) != nullptr)
                armorParts[PartTorso] += armor;
            break;
        case EquipLocations_Forearm:
            if (DynamicCast<const Armor>(item) != nullptr)
                armorParts[PartArm] += armor;
            break;
        case EquipLocations_LowerBody:
            if (DynamicCast<const ArmorProtective_LowerBody>(item) != nullptr)
                armorParts[PartLeg] += armor;
            break;
        // Neck, finger and artifact items share one slot, and several of them add up: rings of 3
        // and 4 give 7.
        case EquipLocations_Neck:
        case EquipLocations_Finger:
            if (DynamicCast<const Armor>(item) != nullptr)
                armorParts[PartJewelry] += armor;
            break;
        case EquipLocations_Artifact:
            if (DynamicCast<const ItemArtifact>(item) != nullptr)
                armorParts[PartJewelry] += armor;
            break;
        case EquipLocations_LeftHand:
            if (DynamicCast<const Weapon>(item) != nullptr)
                armorParts[PartBonus] += armor;
            break;
        case EquipLocations_RightHand:
            // One item held in both hands counts once.
            if (DynamicCast<const Weapon>(item) != nullptr && attached.itemId != firstHand)
                armorParts[PartBonus] += armor;
            break;
        default: break;
        }
    }
    // The skills' flat armor goes into the bonus slot through an accumulator of its own, while
    // common takes the skills as well so that their percentages raise all parts.
    CombatDisplayAccumulator skills;
    player.GetSkillManager().GetDefenseAttributes(skills);
    player.GetSkillManager().GetDefenseAttributes(common);
    armorParts[PartBonus] += skills.GetTotalDefenseType(CombatAttributeType_AbsorptionProtection);
    // The flat amounts are read as AbsorptionProtection, the percentage as Protection.
    const float modifier = common.GetTotalDefenseModifierType(CombatAttributeType_Protection);
    // With a modifier of 20, a part of 50 becomes 60. The absolute value makes the percentage
    // raise a negative part too: -10 becomes -8, where plain multiplication would give -12.
    if (modifier > 0.0f)
        for (float& part : armorParts)
            part += std::fabs(part) * modifier * 0.01f;
    // Summed before rounding down, so the total may exceed the sum of the parts shown: 10.6 and
    // 20.6 give 31, while the panel lists 10 and 20.
    float sum = 0.0f;
    for (float part : armorParts)
        sum += part;
    if (UISheetFigure* figure = FindFigure("tab1CombinedArmorNumber"))
        figure->SetNumber(static_cast<int>(sum));
    armorDetail.SetHead(static_cast<int>(armorParts[PartHead]));
    armorDetail.SetTorso(static_cast<int>(armorParts[PartTorso]));
    armorDetail.SetArm(static_cast<int>(armorParts[PartArm]));
    armorDetail.SetLeg(static_cast<int>(armorParts[PartLeg]));
    armorDetail.SetJewelry(static_cast<int>(armorParts[PartJewelry]));
    armorDetail.SetBonus(static_cast<int>(armorParts[PartBonus]));
}

void UICharacterSheetPageOne::UpdateOffence(Player& player)
{
    attackSpeed = player.CalculateAttackSpeed();
    // Rounded to the nearest whole number for display only; the damage per second below uses the
    // exact attackSpeed.
    const float shown = std::floor(attackSpeed + 0.5f);
    if (UISheetFigure* figure = FindFigure("tab1AttackSpeedNumber")) {
        figure->SetText(Percentage(shown));
        figure->SetRollover(shown);
    }
    uint32_t first = 0;
    uint32_t second = 0;
    player.CalculateUIDamageValues(first, second);
    if (UISheetFigure* figure = FindFigure("tab1TotalDamageNumber")) {
        figure->SetNumber(static_cast<int>(first + second));
        figure->SetRollover(static_cast<float>(first), static_cast<float>(second));
    }
    // Attack speed is a percentage, hence the 0.01. Damage of 60 and 40 at a speed of 104.6 gives
    // 104, while the speed itself is shown as 105.
    const int dps = static_cast<int>(static_cast<float>(first + second) * attackSpeed * 0.01f);
    if (UISheetFigure* figure = FindFigure("tab1DPSNumber")) {
        figure->SetNumber(dps);
        figure->SetRollover(static_cast<float>(dps));
    }
}

void UICharacterSheetPageOne::UpdateBlock(Player& player)
{
    // The zeros are also the result without a shield, so both figures drop to zero once it is
    // taken off.
    float chance = 0.0f;
    float bonus = 0.0f;
    float shown = 0.0f;
    float blocked = 0.0f;
    for (const EquipManagerContainer& attached : player.GetAttachedItems()) {
        if (attached.location != EquipLocations_LeftHand)
            continue;
        const auto* shield = FindObject<WeaponArmor_Shield>(attached.itemId);
        // Something other than a shield in the left hand ends the search with the zeros in place.
        if (shield == nullptr)
            break;
        chance = shield->GetShieldBlockChance();
        // Gathered anew instead of reading defenses, which may lag behind by the refresh interval,
        // so the bonus matches the equipment of this frame.
        CombatDisplayAccumulator fresh;
        player.GetAllDefenseAttributes(fresh);
        fresh.ProcessDefense(player, 0.0f, 0.0f, 0.0f, 0.0f);
        bonus = fresh.GetTotalDefenseType(CombatAttributeType_BlockModifier);
        // Rounded after adding: a chance of 25 and a bonus of 7.6 show 33, while the rollover
        // receives 25 and 7.6 separately.
        shown = std::floor(bonus + chance + 0.5f);
        blocked = std::floor(shield->GetShieldDefense() + 0.5f);
    }
    if (UISheetFigure* figure = FindFigure("tab1BlockPercentNumber")) {
        figure->SetText(Percentage(shown));
        figure->SetRollover(chance, bonus);
    }
    if (UISheetFigure* figure = FindFigure("tab1DamageBlockedNumber")) {
        figure->SetNumber(static_cast<int>(blocked));
        figure->SetRollover(blocked);
    }
}

void UICharacterSheetPageOne::Update(int elapsed)
{
    Player* player = GetPlayer();
    // Without a player the page keeps its last values, and a requested refresh stays pending.
    if (player == nullptr)
        return;
    refreshClock += elapsed;
    // Here and for the class text the value widget is dereferenced to measure its box, so these
    // figures must keep a number kind that creates one.
    if (UISheetFigure* name = FindFigure("tab1CharacterName"))
        name->SetText(FitText(player->GetPlayerName(), *name->number));
    if (UISheetFigure* level = FindFigure("tab1CharacterLevel"))
        level->SetText(PageOneLocalize("tagCLevel", static_cast<int>(player->GetCharLevel())));
    if (UISheetFigure* job = FindFigure("tab1ClassText"))
        job->SetText(FitText(player->GetClassNameA(), *job->number));
    if (UISheetFigure* experience = FindFigure("tab1XPText"))
        experience->SetText(PageOneLocalize("xtagCXP", FormatGroupedNumber(static_cast<int>(player->GetExperiencePoints())),
                                            FormatGroupedNumber(static_cast<int>(player->GetNextLevelExperience()))));
    undoButton.SetDisabled(!pointsSpent, true);
    UpdateAttributes(*player);
    UpdatePoints(*player, elapsed);
    if (refreshClock > kRefreshMs || refreshRequested) {
        // Cleared first, since the accumulator would otherwise add the new values to those of the
        // last refresh.
        defenses.Clear();
        player->GetAllDefenseAttributes(defenses);
        defenses.ProcessDefense(*player, 0.0f, 0.0f, 0.0f, 0.0f);
        refreshClock = 0;
    }
    // Pairs each figure with the attribute type it shows; the names differ in places, as with Ice
    // and Cold.
    const std::pair<const char*, CombatAttributeType> resistances[] = {
        {"tab1FireResistanceNumber", CombatAttributeType_Fire},
        {"tab1IceResistanceNumber", CombatAttributeType_Cold},
        {"tab1LightningResistanceNumber", CombatAttributeType_Lightning},
        {"tab1PoisonResistanceNumber", CombatAttributeType_Poison},
        {"tab1PiercingResistanceNumber", CombatAttributeType_Pierce}};
    // Runs each frame, but between refreshes it shows the same totals again.
    for (const auto& [key, type] : resistances) {
        if (UISheetFigure* figure = FindFigure(key)) {
            const float value = defenses.GetTotalDefenseType(type);
            figure->SetText(Percentage(value));
            figure->SetRollover(value);
        }
    }
    UpdateOffence(*player);
    UpdateArmor(*player);
    UpdateBlock(*player);
    armorDetail.Update(elapsed);
    // Reset at the end, after the request has been served above.
    refreshRequested = false;
}

void UICharacterSheetPageOne::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    background.Render(canvas, offset, alpha);
    const Vec2 origin(pageRect.x + offset.x, pageRect.y + offset.y);
    for (UISheetFigure& figure : figures) {
        // The heading gives way to the undo button while points can be undone.
        if (figure.labelKey == "tab1AttributesText" && pointsSpent)
            continue;
        if (figure.label != nullptr)
            figure.label->Render(canvas, origin, alpha);
        if (figure.number != nullptr)
            figure.number->Render(canvas, origin, alpha);
    }
    // Bars and buttons come after the figures and therefore lie over them.
    for (UIRecordBitmap& bar : bars)
        bar.Render(canvas, origin, alpha);
    for (UIBitmapButton& button : plusButtons)
        button.Render(canvas, origin, alpha);
    if (pointsSpent)
        undoButton.Render(canvas, origin, alpha);
    pointsText.Render(canvas, origin, alpha);
    // Last, so that the panel covers the page. Its position was set from the mouse point, which
    // already includes the offset, so none is added here.
    armorDetail.Render(canvas, Vec2(), alpha);
}

// Replaces the base handler to put the plus buttons and the armor panel ahead of the ordinary
// rollovers. The order is panel off, bounds, buttons, then figures.
bool UICharacterSheetPageOne::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset,
                                               UIWidget** taker)
{
    // Hidden before the bounds test, so the panel also disappears when the mouse leaves the page.
    armorDetail.SetVisible(false);
    const Rect area(pageRect.x + offset.x, pageRect.y + offset.y, pageRect.width, pageRect.height);
    const Vec2 point(event.x, event.y);
    if (!area.Contains(point))
        return false;
    mousePoint = point;
    const Vec2 origin(area.x, area.y);
    // A local taker, so that the plus buttons can be told from the undo button, which does not end
    // the handler here.
    UIWidget* buttonTaker = nullptr;
    buttons.HandleMouseEvent(event, origin, &buttonTaker);
    for (UIBitmapButton& button : plusButtons)
        if (buttonTaker == &button) {
            // A plus button becomes the taker itself, and the figures beneath it are not searched.
            if (taker != nullptr)
                *taker = &button;
            return true;
        }
    previousRollover = rollover;
    UISheetFigure* figure = nullptr;
    rollover = FigureRolloverAt(point, origin, &figure);
    // This figure has no rollover, so the null result says nothing; the figure handed back by
    // FigureRolloverAt identifies it.
    if (figure != nullptr && figure->numberKey == "tab1CombinedArmorNumber") {
        rollover = nullptr;
        // The layout comes first because the position below is worked out from the panel's width
        // and height.
        armorDetail.Layout();
        const Rect& detail = armorDetail.GetWindowRect();
        // Puts the panel to the left of the mouse and mostly above it: with a size of 200 by 100
        // and the mouse at (500, 300), its corner is at (300, 220).
        armorDetail.SetPosition(Vec2(point.x - detail.width, point.y - 0.8f * detail.height));
        armorDetail.SetVisible(true);
        if (taker != nullptr)
            *taker = this;
        return true;
    }
    // Over no rollover the event still counts as handled if a button took it, which at this point
    // means the undo button, though the taker is not set.
    if (rollover == nullptr)
        return buttonTaker != nullptr;
    if (rollover != previousRollover)
        rolloverChanged = true;
    if (taker != nullptr)
        *taker = this;
    return true;
}

} // namespace GAME
