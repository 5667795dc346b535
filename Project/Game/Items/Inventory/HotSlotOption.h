#pragma once

#include <cstdint>
#include <memory>

namespace GAME {

class Player;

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
    virtual uint32_t GetSkillId() const { return 0; }
    // A new option equal to this one.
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
    uint32_t GetSkillId() const override { return skillId; }
    std::unique_ptr<HotSlotOption> Clone() const override;

private:
    uint32_t skillId;
};

} // namespace GAME
