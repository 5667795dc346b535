#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Combat/ParametersCombat.h"

namespace GAME {

class Character;

// When an item's skill casts itself. The kinds override the events they
// watch; firing sets the fired flag, which the controller reads and resets.
class SkillAutoCastTrigger
{
public:
    SkillAutoCastTrigger(Character* character, uint32_t itemId) : character(character), storedId(itemId) {}
    virtual ~SkillAutoCastTrigger() = default;
    SkillAutoCastTrigger(const SkillAutoCastTrigger&) = default;
    SkillAutoCastTrigger& operator=(const SkillAutoCastTrigger&) = default;

    virtual void ResetFired() { fired = false; }
    virtual void Died() { fired = false; }
    virtual void AttackingEnemy(uint32_t /*targetId*/, uint32_t /*weaponId*/) {}
    virtual void HitByEnemy(uint32_t /*attackerId*/, ParametersCombatStyle /*style*/) {}
    virtual void CastingBuff(uint32_t /*targetId*/) {}
    virtual void CastingDebuf(uint32_t /*targetId*/) {}
    virtual void Update() {}
    virtual std::unique_ptr<SkillAutoCastTrigger> Clone() const = 0;

    bool HasFired() const { return fired; }
    uint32_t GetStoredId() const { return storedId; }

    // The kind a record's "triggerType" names (exact), or null.
    static std::unique_ptr<SkillAutoCastTrigger> Create(const std::string& triggerType, Character* character,
                                                        uint32_t itemId);
    // The activation tag the interface shows for the kind; null for
    // "CastDebuf" and for a name that is no kind.
    static const char* GetActivationTag(const std::string& triggerType);

protected:
    Character* character;
    bool fired = false;
    uint32_t storedId;
};

// On the first update after creation and after each death.
class SkillAutoCastTrigger_OnEquip : public SkillAutoCastTrigger
{
public:
    using SkillAutoCastTrigger::SkillAutoCastTrigger;
    void Died() override;
    void Update() override;
    std::unique_ptr<SkillAutoCastTrigger> Clone() const override;

private:
    bool armed = true;
};

// Once each time a value falls below a quarter of its limit; again only
// after it was back at or above it.
class SkillAutoCastTrigger_LowValue : public SkillAutoCastTrigger
{
public:
    using SkillAutoCastTrigger::SkillAutoCastTrigger;
    // The update clears the flag itself.
    void ResetFired() override {}
    void Died() override;
    void Update() override;

protected:
    virtual float GetCurrent() const = 0;
    virtual float GetLimit() const = 0;

private:
    // Starts set, so that a character at full value does not fire at once
    // and one already low waits for a recovery first.
    bool below = true;
};

class SkillAutoCastTrigger_LowHealth : public SkillAutoCastTrigger_LowValue
{
public:
    using SkillAutoCastTrigger_LowValue::SkillAutoCastTrigger_LowValue;
    std::unique_ptr<SkillAutoCastTrigger> Clone() const override;

protected:
    float GetCurrent() const override;
    float GetLimit() const override;
};

class SkillAutoCastTrigger_LowMana : public SkillAutoCastTrigger_LowValue
{
public:
    using SkillAutoCastTrigger_LowValue::SkillAutoCastTrigger_LowValue;
    std::unique_ptr<SkillAutoCastTrigger> Clone() const override;

protected:
    float GetCurrent() const override;
    float GetLimit() const override;
};

// On the character's attacks. With a stored item id, the id becomes the
// attack's weapon id and only an attack with a weapon id fires.
class SkillAutoCastTrigger_AttackEnemy : public SkillAutoCastTrigger
{
public:
    using SkillAutoCastTrigger::SkillAutoCastTrigger;
    void AttackingEnemy(uint32_t targetId, uint32_t weaponId) override;
    std::unique_ptr<SkillAutoCastTrigger> Clone() const override;
};

class SkillAutoCastTrigger_CastBuff : public SkillAutoCastTrigger
{
public:
    using SkillAutoCastTrigger::SkillAutoCastTrigger;
    void CastingBuff(uint32_t targetId) override;
    std::unique_ptr<SkillAutoCastTrigger> Clone() const override;
};

class SkillAutoCastTrigger_CastDebuf : public SkillAutoCastTrigger
{
public:
    using SkillAutoCastTrigger::SkillAutoCastTrigger;
    void CastingDebuf(uint32_t targetId) override;
    std::unique_ptr<SkillAutoCastTrigger> Clone() const override;
};

// Hit by an attack of any style but retaliation.
class SkillAutoCastTrigger_HitByEnemy : public SkillAutoCastTrigger
{
public:
    using SkillAutoCastTrigger::SkillAutoCastTrigger;
    void HitByEnemy(uint32_t attackerId, ParametersCombatStyle style) override;
    std::unique_ptr<SkillAutoCastTrigger> Clone() const override;
};

class SkillAutoCastTrigger_HitByMelee : public SkillAutoCastTrigger
{
public:
    using SkillAutoCastTrigger::SkillAutoCastTrigger;
    void HitByEnemy(uint32_t attackerId, ParametersCombatStyle style) override;
    std::unique_ptr<SkillAutoCastTrigger> Clone() const override;
};

class SkillAutoCastTrigger_HitByProjectile : public SkillAutoCastTrigger
{
public:
    using SkillAutoCastTrigger::SkillAutoCastTrigger;
    void HitByEnemy(uint32_t attackerId, ParametersCombatStyle style) override;
    std::unique_ptr<SkillAutoCastTrigger> Clone() const override;
};

} // namespace GAME
