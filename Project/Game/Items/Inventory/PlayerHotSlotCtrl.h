#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Game/Items/Inventory/HotSlotOption.h"

namespace GAME {

class Player;

// The hero's hot-slot bar: 24 slots, each empty or holding an option. Slots
// 10 and 11 are the left button of the two weapon configurations, 12 and 13
// the right button. One option object may sit in several slots; the bar owns
// it until no slot holds it.
class PlayerHotSlotCtrl
{
public:
    static constexpr unsigned kNumSlots = 24;
    static constexpr unsigned kPrimarySlot = 10;
    static constexpr unsigned kPrimaryAlternateSlot = 11;
    static constexpr unsigned kSecondarySlot = 12;
    static constexpr unsigned kSecondaryAlternateSlot = 13;
    static constexpr unsigned kHealthPotionSlot = 8;
    static constexpr unsigned kManaPotionSlot = 9;
    static constexpr int kValidationIntervalMs = 250;

    PlayerHotSlotCtrl();
    virtual ~PlayerHotSlotCtrl();
    // A copy holds copies of the options, shared where the source shares.
    PlayerHotSlotCtrl(const PlayerHotSlotCtrl& other);
    PlayerHotSlotCtrl& operator=(const PlayerHotSlotCtrl& other);

    void SetPlayer(Player* hero) { player = hero; }
    Player* GetPlayer() const { return player; }

    // A copy of the option (or an equal one already in the bar); null clears.
    void SetHotSlot(unsigned slot, const HotSlotOption* option);
    // Null without a player or out of range.
    HotSlotOption* GetHotSlotOption(unsigned slot) const;
    void ActivateHotSlot(unsigned slot);
    void SetPrimarySlot(const HotSlotOption* option) { SetHotSlot(PrimarySlotNumber(), option); }
    void SetSecondarySlot(const HotSlotOption* option) { SetHotSlot(SecondarySlotNumber(), option); }
    HotSlotOption* GetPrimarySlot() const { return SlotOption(PrimarySlotNumber()); }
    HotSlotOption* GetSecondarySlot() const { return SlotOption(SecondarySlotNumber()); }
    void ActivatePrimarySlot() { ActivateButton(PrimarySlotNumber()); }
    void ActivateSecondarySlot() { ActivateButton(SecondarySlotNumber()); }
    HotSlotOption::HotSlotOptionStatus GetPrimaryStatus() const { return GetSlotStatus(PrimarySlotNumber()); }
    HotSlotOption::HotSlotOptionStatus GetSecondaryStatus() const { return GetSlotStatus(SecondarySlotNumber()); }
    HotSlotOption::HotSlotOptionStatus GetSlotStatus(unsigned slot) const;

    // The slot's option was just used, or is the one waiting for a target.
    bool IsHotSlotActive(unsigned slot) const;
    // The waiting option is the button's option of the current configuration.
    bool IsPrimarySlotActive() const { return IsButtonActive(PrimarySlotNumber()); }
    bool IsSecondarySlotActive() const { return IsButtonActive(SecondarySlotNumber()); }
    bool IsAnySlotActive() const { return active != nullptr; }
    bool IsAnyActiveTargetingNeeded() const { return active != nullptr && targetingNeeded; }
    // True when an option was active.
    bool DeactivateActiveSlot();
    // The option a key activated and that waits for a target (handed out
    // once), else the button's option of the current configuration.
    HotSlotOption* GetActiveSlotOption(bool primary);

    // While set, the player's controller leaves the hot slots out of clicks.
    void SetDisableHotSlotsOverride(bool value) { disableOverride = value; }
    bool GetDisableHotSlotsOverride() const { return disableOverride; }

    // The buttons' skills are chosen through the slots: always 0, and
    // setting them does nothing.
    uint32_t GetPrimarySkillId() const { return 0; }
    uint32_t GetSecondarySkillId() const { return 0; }
    void SetPrimarySkillId(uint32_t) {}
    void SetSecondarySkillId(uint32_t) {}

    // The default skill on both left-button slots and the two potion slots,
    // where they are empty; options present are bound to the hero again.
    void SetToDefaults();
    // Only the defaults: free slots empty, the default skill on both left
    // buttons, a health and a mana potion slot.
    bool IsInDefaultState() const;

    // Counts the options' delays down; every 250 ms options that can no
    // longer be used go, and an emptied left button gets the default skill.
    void Update(int ms);

private:
    unsigned PrimarySlotNumber() const;
    unsigned SecondarySlotNumber() const;
    HotSlotOption* SlotOption(unsigned slot) const { return slot < slots.size() ? slots[slot] : nullptr; }
    void ClearSlot(unsigned slot);
    bool IsButtonActive(unsigned slot) const;
    uint32_t DefaultSkillId() const;
    void SetDefaultSkill(unsigned slot);
    void Validate();
    void ActivateButton(unsigned slot);
    void CopyFrom(const PlayerHotSlotCtrl& other);
    void ClearAll();

    Player* player = nullptr;
    std::vector<HotSlotOption*> slots;
    HotSlotOption* active = nullptr;
    bool targetingNeeded = false;
    int validationCountdown = 0;
    bool disableOverride = false;
};

} // namespace GAME
