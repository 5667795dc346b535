#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class ControllerPlayer;
class GameTextLine;
class Player;
class PlayerInventoryCtrl;

// What a hot slot holds: a skill to use, a potion or scroll kind to drink.
// The bar owns its options; an option knows its hero, not owned.
class HotSlotOption
{
public:
    enum SLOT_TYPE : int
    {
        SLOT_TYPE_NONE = -1,
        SLOT_TYPE_SKILL = 0,
        SLOT_TYPE_HEALTH_POTION = 2,
        SLOT_TYPE_MANA_POTION = 3,
        SLOT_TYPE_SCROLL = 4,
    };
    // 0 not usable, 1 ready, 2 cooling down, 3 and 6 the skill's refusals,
    // 4 nothing left, 5 requirements not met.
    using HotSlotOptionStatus = int;
    static constexpr int kActivatedDelayMs = 500;

    explicit HotSlotOption(SLOT_TYPE type) : type(type) {}
    virtual ~HotSlotOption() = default;

    virtual bool Validate() { return true; }
    virtual bool operator==(const HotSlotOption& other) const
    {
        return type == other.type && player == other.player;
    }
    // Uses the option at once (activated) or asks for a target first.
    virtual void Activate(bool& targetingNeeded, bool& activated) = 0;
    virtual float GetCooldownCompletion() const { return 0.0f; }
    virtual HotSlotOptionStatus GetStatus() const { return 0; }
    virtual const char* GetBitmapNameUp() const { return ""; }
    virtual const char* GetBitmapNameDown() const { return ""; }
    // -1: no count is shown.
    virtual int GetNumberAvailable() const { return -1; }
    virtual void GetRolloverText(std::vector<GameTextLine>& /*lines*/) const {}
    virtual void GetDisplayName(std::u16string& name) const { name.clear(); }
    virtual uint32_t GetSkillId() const { return 0; }
    // A new option equal to this one, of the same kind.
    virtual std::unique_ptr<HotSlotOption> Clone() const = 0;

    void Update(int ms)
    {
        if (activeDelay > 0)
            activeDelay -= ms;
    }
    void SetPlayer(Player* hero) { player = hero; }
    Player* GetPlayer() const { return player; }
    SLOT_TYPE GetType() const { return type; }
    int GetActiveDelay() const { return activeDelay; }
    void SetActiveDelay(int ms) { activeDelay = ms; }
    void DeepCopy(const HotSlotOption* other);

protected:
    // The hero's player controller and its bags; null without them.
    ControllerPlayer* GetController() const;
    PlayerInventoryCtrl* GetInventoryCtrl() const;
    // The hero's controller while the hero lives.
    ControllerPlayer* GetLivingHeroController() const;
    // Cooling down from the bags' figures of a kind: 1 − current / total.
    static float CooldownCompletion(int current, int total);

private:
    Player* player = nullptr;
    SLOT_TYPE type;
    int activeDelay = 0;
};

// A skill of the hero (by object id) on a hot slot.
class HotSlotOptionSkill : public HotSlotOption
{
public:
    explicit HotSlotOptionSkill(uint32_t skillId) : HotSlotOption(SLOT_TYPE_SKILL), skillId(skillId) {}

    bool Validate() override;
    bool operator==(const HotSlotOption& other) const override;
    // Skills of kinds 1 and 2 go at once through the hero's controller, on
    // the hero itself; any other skill waits for a target.
    void Activate(bool& targetingNeeded, bool& activated) override;
    float GetCooldownCompletion() const override;
    HotSlotOptionStatus GetStatus() const override;
    const char* GetBitmapNameUp() const override;
    const char* GetBitmapNameDown() const override;
    void GetRolloverText(std::vector<GameTextLine>& lines) const override;
    // The skill's name without the blanks around it.
    void GetDisplayName(std::u16string& name) const override;
    uint32_t GetSkillId() const override { return skillId; }
    std::unique_ptr<HotSlotOption> Clone() const override;

private:
    uint32_t skillId;
};

// The health (2) or mana (3) potions the hero carries, whichever kind suits
// the missing amount best. The two kinds' bitmaps and names are shared.
class HotSlotOptionPotion : public HotSlotOption
{
public:
    explicit HotSlotOptionPotion(SLOT_TYPE type) : HotSlotOption(type) {}

    // Type 2 sets the health kind's data, any other type the mana kind's.
    static void SetDefaultPotionData(int type, const std::string& up, const std::string& down,
                                     const std::u16string& displayText);

    bool Validate() override { return GetType() != SLOT_TYPE_NONE; }
    void Activate(bool& targetingNeeded, bool& activated) override;
    float GetCooldownCompletion() const override;
    HotSlotOptionStatus GetStatus() const override;
    const char* GetBitmapNameUp() const override;
    const char* GetBitmapNameDown() const override;
    int GetNumberAvailable() const override;
    void GetRolloverText(std::vector<GameTextLine>& lines) const override;
    void GetDisplayName(std::u16string& name) const override;
    std::unique_ptr<HotSlotOption> Clone() const override;
};

// One named kind of scroll the hero carries.
class HotSlotOptionScroll : public HotSlotOption
{
public:
    explicit HotSlotOptionScroll(const std::string& scrollName)
        : HotSlotOption(SLOT_TYPE_SCROLL), scrollName(scrollName)
    {
    }

    void SetInfo(const std::string& up, const std::string& down, const std::u16string& text);
    const std::string& GetScrollName() const { return scrollName; }

    // Gone once no scroll of the kind is left or its requirements fail.
    bool Validate() override;
    bool operator==(const HotSlotOption& other) const override;
    void Activate(bool& targetingNeeded, bool& activated) override;
    float GetCooldownCompletion() const override;
    HotSlotOptionStatus GetStatus() const override;
    const char* GetBitmapNameUp() const override { return upBitmap.c_str(); }
    const char* GetBitmapNameDown() const override { return downBitmap.c_str(); }
    int GetNumberAvailable() const override;
    void GetRolloverText(std::vector<GameTextLine>& lines) const override;
    void GetDisplayName(std::u16string& name) const override { name = defaultText; }
    std::unique_ptr<HotSlotOption> Clone() const override;

private:
    std::string upBitmap;
    std::string downBitmap;
    std::string scrollName;
    std::u16string defaultText;
};

} // namespace GAME
