/*
 * Runs a bar of raw option pointers in which several slots may share one object, so ownership is
 * settled by searching the bar: ClearSlot deletes an option once no slot holds it. SetHotSlot
 * fills slots by reusing an equal option or storing a clone. The active pointer refers to an
 * option in the bar without owning it, and is dropped with targetingNeeded before slots change.
 * ActivateButton sets both, and GetActiveSlotOption hands the waiting option out. Update counts
 * delays down and regularly runs Validate, which clears unusable options and refills the
 * left-button slots.
 */
#include "Game/Items/Inventory/PlayerHotSlotCtrl.h"

#include <algorithm>
#include <map>

#include "Game/Items/Player.h"

namespace GAME {

PlayerHotSlotCtrl::PlayerHotSlotCtrl() : slots(kNumSlots, nullptr) {}

PlayerHotSlotCtrl::~PlayerHotSlotCtrl()
{
    ClearAll();
}

PlayerHotSlotCtrl::PlayerHotSlotCtrl(const PlayerHotSlotCtrl& other) : slots(kNumSlots, nullptr)
{
    CopyFrom(other);
}

PlayerHotSlotCtrl& PlayerHotSlotCtrl::operator=(const PlayerHotSlotCtrl& other)
{
    // Assigning the bar to itself would otherwise destroy the options before they could be copied.
    if (this != &other) {
        ClearAll();
        CopyFrom(other);
    }
    return *this;
}

// Expects all slots to be null, because it overwrites the pointers without releasing them. The
// player pointer is shared with the source, and the validation countdown is not taken over.
void PlayerHotSlotCtrl::CopyFrom(const PlayerHotSlotCtrl& other)
{
    player = other.player;
    disableOverride = other.disableOverride;
    targetingNeeded = other.targetingNeeded;
    // An option shared by several slots stays shared in the copy.
    std::map<const HotSlotOption*, HotSlotOption*> copies;
    for (unsigned slot = 0; slot < kNumSlots; ++slot) {
        const HotSlotOption* source = other.slots[slot];
        if (source == nullptr)
            continue;
        HotSlotOption*& copy = copies[source];
        if (copy == nullptr)
            copy = source->Clone().release();
        slots[slot] = copy;
    }
    // The copy must point at its own clone, never at the source's object. A null active is not in
    // the map and so stays null.
    auto found = copies.find(other.active);
    active = found != copies.end() ? found->second : nullptr;
    if (active == nullptr)
        targetingNeeded = false;
}

void PlayerHotSlotCtrl::ClearAll()
{
    for (unsigned slot = 0; slot < slots.size(); ++slot)
        ClearSlot(slot);
    active = nullptr;
    targetingNeeded = false;
}

// The slot is emptied before the search, so only other slots can keep the option alive. With one
// option in slots 3 and 10, clearing 3 keeps it and clearing 10 then deletes it. The range check
// and the active pointer are left to the callers.
void PlayerHotSlotCtrl::ClearSlot(unsigned slot)
{
    HotSlotOption* old = slots[slot];
    slots[slot] = nullptr;
    if (old != nullptr && std::find(slots.begin(), slots.end(), old) == slots.end())
        delete old;
}

void PlayerHotSlotCtrl::SetHotSlot(unsigned slot, const HotSlotOption* option)
{
    // Dropped first because ClearSlot may delete the very option it points at. This also means
    // that any call, even one with a slot out of range, cancels a waiting option.
    active = nullptr;
    targetingNeeded = false;
    if (slot >= kNumSlots)
        return;
    ClearSlot(slot);
    if (option == nullptr)
        return;
    for (HotSlotOption* held : slots) {
        // Slots with equal options share one object, so a delay set through one slot shows in the
        // others too.
        if (held != nullptr && held->GetType() == option->GetType() && *held == *option) {
            slots[slot] = held;
            return;
        }
    }
    switch (option->GetType()) {
    case HotSlotOption::SLOT_TYPE_SKILL:
    case HotSlotOption::SLOT_TYPE_HEALTH_POTION:
    case HotSlotOption::SLOT_TYPE_MANA_POTION:
    case HotSlotOption::SLOT_TYPE_SCROLL: slots[slot] = option->Clone().release(); break;
    default: break; // an option of no known kind leaves the slot empty
    }
}

// The player test sets this apart from SlotOption, which the status and active queries use even
// without a player.
HotSlotOption* PlayerHotSlotCtrl::GetHotSlotOption(unsigned slot) const
{
    return player != nullptr ? SlotOption(slot) : nullptr;
}

HotSlotOption::HotSlotOptionStatus PlayerHotSlotCtrl::GetSlotStatus(unsigned slot) const
{
    const HotSlotOption* option = SlotOption(slot);
    return option != nullptr ? option->GetStatus() : 0;
}

// Without a player the normal configuration is assumed, here and for the secondary slot.
unsigned PlayerHotSlotCtrl::PrimarySlotNumber() const
{
    return player != nullptr && player->GetAlternateConfig() ? kPrimaryAlternateSlot : kPrimarySlot;
}

unsigned PlayerHotSlotCtrl::SecondarySlotNumber() const
{
    return player != nullptr && player->GetAlternateConfig() ? kSecondaryAlternateSlot : kSecondarySlot;
}

void PlayerHotSlotCtrl::ActivateHotSlot(unsigned slot)
{
    ActivateButton(slot);
    // From the keyboard an option stays active only while it waits for a target.
    if (!targetingNeeded)
        active = nullptr;
}

// An option that activates at once starts its delay and does not stay active. One that needs a
// target stays active with targetingNeeded set. One that does neither stays active here, but
// ActivateHotSlot then drops it.
void PlayerHotSlotCtrl::ActivateButton(unsigned slot)
{
    HotSlotOption* option = GetHotSlotOption(slot);
    if (option == nullptr)
        return;
    active = option;
    targetingNeeded = false;
    bool activated = false;
    option->Activate(targetingNeeded, activated);
    if (activated) {
        option->SetActiveDelay(HotSlotOption::kActivatedDelayMs);
        active = nullptr;
        targetingNeeded = false;
    } else {
        option->SetActiveDelay(0);
    }
}

bool PlayerHotSlotCtrl::DeactivateActiveSlot()
{
    const bool was = active != nullptr;
    active = nullptr;
    targetingNeeded = false;
    return was;
}

// Taking the waiting option clears it, so the next call falls through to the button's option. The
// bar still owns the returned pointer.
HotSlotOption* PlayerHotSlotCtrl::GetActiveSlotOption(bool primary)
{
    if (active != nullptr) {
        HotSlotOption* option = active;
        active = nullptr;
        targetingNeeded = false;
        return option;
    }
    return primary ? GetPrimarySlot() : GetSecondarySlot();
}

bool PlayerHotSlotCtrl::IsHotSlotActive(unsigned slot) const
{
    const HotSlotOption* option = SlotOption(slot);
    return option != nullptr && (option->GetActiveDelay() >= 1 || (active != nullptr && *option == *active));
}

// Unlike IsHotSlotActive this ignores the delay, so an option that has just been used does not
// count.
bool PlayerHotSlotCtrl::IsButtonActive(unsigned slot) const
{
    const HotSlotOption* option = SlotOption(slot);
    return active != nullptr && option != nullptr && option->GetType() == active->GetType() && *option == *active;
}

uint32_t PlayerHotSlotCtrl::DefaultSkillId() const
{
    return player != nullptr ? player->GetSkillManager().GetDefaultSkillId() : 0;
}

// The option can live on the stack because SetHotSlot keeps a clone or an equal held option, not
// this address.
void PlayerHotSlotCtrl::SetDefaultSkill(unsigned slot)
{
    HotSlotOptionSkill skill(DefaultSkillId());
    skill.SetPlayer(player);
    SetHotSlot(slot, &skill);
}

void PlayerHotSlotCtrl::SetToDefaults()
{
    for (HotSlotOption* option : slots)
        if (option != nullptr)
            option->SetPlayer(player);
    for (unsigned slot : {kPrimarySlot, kPrimaryAlternateSlot})
        if (slots[slot] == nullptr)
            SetDefaultSkill(slot);
    const std::pair<unsigned, HotSlotOption::SLOT_TYPE> potionSlots[] = {
        {kHealthPotionSlot, HotSlotOption::SLOT_TYPE_HEALTH_POTION},
        {kManaPotionSlot, HotSlotOption::SLOT_TYPE_MANA_POTION},
    };
    for (const auto& [slot, type] : potionSlots) {
        if (slots[slot] != nullptr)
            continue;
        HotSlotOptionPotion potion(type);
        potion.SetPlayer(player);
        SetHotSlot(slot, &potion);
    }
}

bool PlayerHotSlotCtrl::IsInDefaultState() const
{
    // Without a player there is no default skill to compare with, so the bar counts as default.
    if (player == nullptr)
        return true;
    for (unsigned slot = 0; slot < kNumSlots; ++slot) {
        const HotSlotOption* option = slots[slot];
        switch (slot) {
        case kPrimarySlot:
        case kPrimaryAlternateSlot:
            if (option == nullptr || option->GetSkillId() != DefaultSkillId())
                return false;
            break;
        case kHealthPotionSlot:
            if (option == nullptr || option->GetType() != HotSlotOption::SLOT_TYPE_HEALTH_POTION)
                return false;
            break;
        case kManaPotionSlot:
            if (option == nullptr || option->GetType() != HotSlotOption::SLOT_TYPE_MANA_POTION)
                return false;
            break;
        // The right-button slots may hold anything without affecting the answer.
        case kSecondarySlot:
        case kSecondaryAlternateSlot: break;
        default:
            if (option != nullptr)
                return false;
        }
    }
    return true;
}

void PlayerHotSlotCtrl::Validate()
{
    // A shared option is cleared slot by slot; the object survives until its last slot has had its
    // turn.
    for (unsigned slot = 0; slot < kNumSlots; ++slot)
        if (slots[slot] != nullptr && !slots[slot]->Validate())
            SetHotSlot(slot, nullptr);
    // Comes after the removal so that a left button emptied just now is refilled in the same pass.
    for (unsigned slot : {kPrimarySlot, kPrimaryAlternateSlot})
        if (slots[slot] == nullptr)
            SetDefaultSkill(slot);
}

void PlayerHotSlotCtrl::Update(int ms)
{
    if (ms > 0) {
        for (unsigned slot = 0; slot < kNumSlots; ++slot) {
            HotSlotOption* option = slots[slot];
            // A shared option counts its delay once.
            if (option != nullptr && std::find(slots.begin(), slots.begin() + slot, option) == slots.begin() + slot)
                option->Update(ms);
        }
    }
    // The countdown starts at 0, so the first update validates at once. Afterwards it restarts
    // from the full interval without carrying the overshoot: steps of 100 ms go 150, 50, -50 and
    // validate on every third call.
    validationCountdown -= ms;
    if (validationCountdown <= 0) {
        validationCountdown = kValidationIntervalMs;
        Validate();
    }
}

} // namespace GAME
