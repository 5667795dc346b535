/*
 * Answers what a hot slot shows and does by looking up the skill or the hero's bags anew on each
 * query instead of holding on to them. A skill is found by its object id; potions and scrolls go
 * from the hero to its controller and on to the controller's bags. SetPlayer therefore has to come
 * first: without a hero, potions and scrolls report status 0 and Activate does nothing. Potion
 * looks are the exception to the lookups, being static data that stays empty until
 * SetDefaultPotionData fills it.
 */
#include "Game/Items/Inventory/HotSlotOption.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Inventory/Inventory.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/GameText.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

namespace {

Skill* HotSlotSkill(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Skill>(id) : nullptr;
}

// Null when the skill is gone or no game engine exists; the bitmap getters then fall back to an
// empty name.
const SkillProfile* HotSlotSkillProfile(uint32_t id)
{
    const Skill* skill = HotSlotSkill(id);
    return skill != nullptr && gGameEngine != nullptr ? gGameEngine->GetSkillResource(skill->GetResourceName())
                                                       : nullptr;
}

// The shared looks of the health and the mana potion slots.
struct HotSlotPotionLooks
{
    std::string up;
    std::string down;
    std::u16string name;
};

// Returns a reference to one of two statics, so setting a kind's looks changes them for its
// existing slots too. Any type other than health lands on mana.
HotSlotPotionLooks& HotSlotPotionLooksOf(int type)
{
    static HotSlotPotionLooks health;
    static HotSlotPotionLooks mana;
    return type == HotSlotOption::SLOT_TYPE_HEALTH_POTION ? health : mana;
}

bool HotSlotIsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Blanks around a skill's name go; a brace among them is kept, at the front
// or back, since it belongs to the name's markup.
std::u16string HotSlotTrimmedName(const std::u16string& text)
{
    size_t begin = 0;
    bool openBrace = false;
    // Braces are passed over along with blanks so that blanks behind a brace are found too: "{
    // Fire }" stops at begin = 2 and end = 6, and the braces put back give "{Fire}".
    while (begin < text.size() && (HotSlotIsBlank(text[begin]) || text[begin] == u'{' || text[begin] == u'}')) {
        openBrace = openBrace || text[begin] == u'{' || text[begin] == u'}';
        ++begin;
    }
    size_t end = text.size();
    bool closeBrace = false;
    // Stopping at begin keeps a text of nothing but blanks and braces from being counted from both
    // ends: "{ }" is used up by the first loop and comes out as "{}", not doubled.
    while (end > begin && (HotSlotIsBlank(text[end - 1]) || text[end - 1] == u'{' || text[end - 1] == u'}')) {
        closeBrace = closeBrace || text[end - 1] == u'{' || text[end - 1] == u'}';
        --end;
    }
    std::u16string trimmed;
    if (openBrace)
        for (size_t i = 0; i < begin; ++i)
            if (!HotSlotIsBlank(text[i]))
                trimmed += text[i];
    trimmed += text.substr(begin, end - begin);
    if (closeBrace)
        for (size_t i = end; i < text.size(); ++i)
            if (!HotSlotIsBlank(text[i]))
                trimmed += text[i];
    return trimmed;
}

} // namespace

// ---- HotSlotOption ----

void HotSlotOption::DeepCopy(const HotSlotOption* other)
{
    // The activation delay is not copied, so a clone starts with none running. Data of the derived
    // kinds is left to their Clone methods.
    if (other == nullptr)
        return;
    player = other->player;
    type = other->type;
}

ControllerPlayer* HotSlotOption::GetController() const
{
    return player != nullptr ? ObjectManager::Get()->GetObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
}

PlayerInventoryCtrl* HotSlotOption::GetInventoryCtrl() const
{
    ControllerPlayer* controller = GetController();
    return controller != nullptr ? &controller->GetInventoryCtrl() : nullptr;
}

ControllerPlayer* HotSlotOption::GetLivingHeroController() const
{
    ControllerPlayer* controller = GetController();
    // A controller is only found through a hero, so player is not null once the first test has
    // passed; the order of the two tests matters.
    return controller != nullptr && player->IsAlive() ? controller : nullptr;
}

float HotSlotOption::CooldownCompletion(int current, int total)
{
    // The result falls as current grows: 3 of 12 gives 0.75 and 12 of 12 gives 0. A total of 0
    // counts as no cooldown and must not reach the division.
    return total == 0 ? 0.0f : 1.0f - static_cast<float>(current) / static_cast<float>(total);
}

// ---- HotSlotOptionSkill ----

bool HotSlotOptionSkill::Validate()
{
    Player* hero = GetPlayer();
    // An id of 0 passes even without a hero; any other id needs a hero whose skill manager accepts
    // it.
    return skillId == 0 || (hero != nullptr && hero->GetSkillManager().IsSkillValidForUse(skillId, true));
}

bool HotSlotOptionSkill::operator==(const HotSlotOption& other) const
{
    // The base comparison has already matched the types, so the virtual GetSkillId is enough and
    // no cast is needed.
    return HotSlotOption::operator==(other) && skillId == other.GetSkillId();
}

void HotSlotOptionSkill::Activate(bool& targetingNeeded, bool& activated)
{
    const Skill* skill = HotSlotSkill(skillId);
    Player* hero = GetPlayer();
    // Both flags keep the caller's values on this path, so they have to be initialised before the
    // call.
    if (skill == nullptr || hero == nullptr)
        return;
    const int kind = static_cast<int>(skill->GetSkillType());
    if (kind != 1 && kind != 2) {
        targetingNeeded = true;
        return;
    }
    ControllerPlayer* controller = GetController();
    if (controller == nullptr)
        return;
    unsigned target = hero->GetObjectId();
    activated = controller->SendSkillAction(*hero, true, false, skillId, hero->GetPathPosition(), target);
}

float HotSlotOptionSkill::GetCooldownCompletion() const
{
    const Skill* skill = HotSlotSkill(skillId);
    return skill != nullptr ? skill->GetCooldownCompletion() : 0.0f;
}

HotSlotOption::HotSlotOptionStatus HotSlotOptionSkill::GetStatus() const
{
    const Skill* skill = HotSlotSkill(skillId);
    if (skill == nullptr)
        return 0;
    // Turns the skill's reason into a slot status: 0 becomes 1 (ready), while 4 becomes 6 because
    // 4 and 5 are taken by the potion and scroll states. A reason not listed, such as 3, reads as
    // not usable.
    switch (static_cast<int>(skill->GetReason())) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 4: return 6;
    default: return 0;
    }
}

const char* HotSlotOptionSkill::GetBitmapNameUp() const
{
    const SkillProfile* profile = HotSlotSkillProfile(skillId);
    return profile != nullptr ? profile->GetUpBitmapName().c_str() : "";
}

const char* HotSlotOptionSkill::GetBitmapNameDown() const
{
    const SkillProfile* profile = HotSlotSkillProfile(skillId);
    return profile != nullptr ? profile->GetDownBitmapName().c_str() : "";
}

void HotSlotOptionSkill::GetRolloverText(std::vector<GameTextLine>& lines) const
{
    GameEngine::GenerateUISkillInfo(HotSlotSkill(skillId), lines);
}

void HotSlotOptionSkill::GetDisplayName(std::u16string& name) const
{
    const Skill* skill = HotSlotSkill(skillId);
    name = skill != nullptr ? HotSlotTrimmedName(skill->CreateUISkillName()) : std::u16string();
}

std::unique_ptr<HotSlotOption> HotSlotOptionSkill::Clone() const
{
    // The constructor carries the skill id over and DeepCopy adds the hero; both are needed for
    // the copy to compare equal.
    auto copy = std::make_unique<HotSlotOptionSkill>(skillId);
    copy->DeepCopy(this);
    return copy;
}

// ---- HotSlotOptionPotion ----

void HotSlotOptionPotion::SetDefaultPotionData(int type, const std::string& up, const std::string& down,
                                               const std::u16string& displayText)
{
    HotSlotPotionLooksOf(type) = {up, down, displayText};
}

void HotSlotOptionPotion::Activate(bool& /*targetingNeeded*/, bool& activated)
{
    // With a dead hero or no controller, activated is left as the caller set it.
    if (ControllerPlayer* controller = GetLivingHeroController())
        activated = controller->GetInventoryCtrl().UsePotionOfType(GetType(), 0.8f, 1.2f);
}

float HotSlotOptionPotion::GetCooldownCompletion() const
{
    const PlayerInventoryCtrl* bags = GetInventoryCtrl();
    // Without bags the slot reads as fully cooling down, the opposite end from the 0 that a
    // missing total gives.
    if (bags == nullptr)
        return 1.0f;
    return CooldownCompletion(bags->GetCurrentCooldown(GetType()), bags->GetTotalCooldown(GetType()));
}

HotSlotOption::HotSlotOptionStatus HotSlotOptionPotion::GetStatus() const
{
    const PlayerInventoryCtrl* bags = GetInventoryCtrl();
    if (bags == nullptr)
        return 0;
    // Tested before the cooldown, so an empty stock shows as 4 even while the kind is cooling
    // down.
    if (bags->GetTotalPotions(static_cast<int>(GetType())) == 0)
        return 4;
    return GetCooldownCompletion() > 0.0f ? 2 : 1;
}

const char* HotSlotOptionPotion::GetBitmapNameUp() const
{
    return HotSlotPotionLooksOf(GetType()).up.c_str();
}

const char* HotSlotOptionPotion::GetBitmapNameDown() const
{
    return HotSlotPotionLooksOf(GetType()).down.c_str();
}

int HotSlotOptionPotion::GetNumberAvailable() const
{
    const PlayerInventoryCtrl* bags = GetInventoryCtrl();
    return bags != nullptr ? static_cast<int>(bags->GetTotalPotions(static_cast<int>(GetType()))) : 0;
}

void HotSlotOptionPotion::GetRolloverText(std::vector<GameTextLine>& lines) const
{
    lines.emplace_back(GameTextClassItemNamePotion, HotSlotPotionLooksOf(GetType()).name, false);
}

void HotSlotOptionPotion::GetDisplayName(std::u16string& name) const
{
    name = HotSlotPotionLooksOf(GetType()).name;
}

std::unique_ptr<HotSlotOption> HotSlotOptionPotion::Clone() const
{
    auto copy = std::make_unique<HotSlotOptionPotion>(GetType());
    copy->DeepCopy(this);
    return copy;
}

// ---- HotSlotOptionScroll ----

void HotSlotOptionScroll::SetInfo(const std::string& up, const std::string& down, const std::u16string& text)
{
    upBitmap = up;
    downBitmap = down;
    defaultText = text;
}

bool HotSlotOptionScroll::Validate()
{
    const HotSlotOptionStatus status = GetStatus();
    // A scroll that is cooling down (2) stays valid; only missing bags, an empty stock or unmet
    // requirements fail.
    return status != 0 && status != 4 && status != 5;
}

bool HotSlotOptionScroll::operator==(const HotSlotOption& other) const
{
    if (!HotSlotOption::operator==(other))
        return false;
    const auto* scroll = dynamic_cast<const HotSlotOptionScroll*>(&other);
    if (scroll == nullptr)
        return false;
    // NormalizePath changes its argument in place, so copies are compared and both options keep
    // their names as given.
    std::string mine = scrollName;
    std::string theirs = scroll->scrollName;
    NormalizePath(mine);
    NormalizePath(theirs);
    return mine == theirs;
}

void HotSlotOptionScroll::Activate(bool& /*targetingNeeded*/, bool& activated)
{
    if (ControllerPlayer* controller = GetLivingHeroController())
        activated = controller->GetInventoryCtrl().UsePotionOfType(scrollName);
}

float HotSlotOptionScroll::GetCooldownCompletion() const
{
    const PlayerInventoryCtrl* bags = GetInventoryCtrl();
    if (bags == nullptr)
        return 1.0f;
    // The figures are asked for by slot type and not by scrollName, so scrolls of different names
    // share one cooldown.
    return CooldownCompletion(bags->GetCurrentCooldown(SLOT_TYPE_SCROLL), bags->GetTotalCooldown(SLOT_TYPE_SCROLL));
}

HotSlotOption::HotSlotOptionStatus HotSlotOptionScroll::GetStatus() const
{
    const PlayerInventoryCtrl* bags = GetInventoryCtrl();
    if (bags == nullptr)
        return 0;
    // Nothing is left only when the potion count and the hero's inventory both lack the scroll.
    // GetPlayer cannot be null here, since the bags were reached through it.
    if (bags->GetTotalPotions(scrollName) == 0 && !GetPlayer()->GetInventory().IsItemInInventory(scrollName))
        return 4;
    if (!bags->IsOneShotReady(scrollName))
        return 5;
    return GetCooldownCompletion() > 0.0f ? 2 : 1;
}

int HotSlotOptionScroll::GetNumberAvailable() const
{
    const PlayerInventoryCtrl* bags = GetInventoryCtrl();
    return bags != nullptr ? static_cast<int>(bags->GetTotalPotions(scrollName)) : 0;
}

void HotSlotOptionScroll::GetRolloverText(std::vector<GameTextLine>& lines) const
{
    const PlayerInventoryCtrl* bags = GetInventoryCtrl();
    // The default text steps in both when there are no bags and when they have no text for this
    // scroll.
    if (bags == nullptr || !bags->GetPotionTextOfType(scrollName, lines))
        lines.emplace_back(GameTextClassItemNameScroll, defaultText, false);
}

std::unique_ptr<HotSlotOption> HotSlotOptionScroll::Clone() const
{
    auto copy = std::make_unique<HotSlotOptionScroll>(scrollName);
    copy->DeepCopy(this);
    // DeepCopy covers only the base fields, so without this the clone would lose its bitmaps and
    // text.
    copy->SetInfo(upBitmap, downBitmap, defaultText);
    return copy;
}

} // namespace GAME
