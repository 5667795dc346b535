#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class Character;
class Skill;

// Whom an item's skill casts itself on, and the cast itself.
class SkillAutoCastTarget
{
public:
    SkillAutoCastTarget(Character* character, uint32_t skillId) : character(character), skillId(skillId) {}
    virtual ~SkillAutoCastTarget() = default;
    SkillAutoCastTarget(const SkillAutoCastTarget&) = default;
    SkillAutoCastTarget& operator=(const SkillAutoCastTarget&) = default;

    // False while busy, when the skill is gone or not usable now, or when it
    // is a self buff that is running.
    virtual bool CanExecute() const;
    // Enqueues the activation on the character.
    virtual void Execute() = 0;
    virtual std::unique_ptr<SkillAutoCastTarget> Clone() const = 0;

    // The kind a record's "targetType" names (exact), or null.
    static std::unique_ptr<SkillAutoCastTarget> Create(const std::string& targetType, Character* character,
                                                       uint32_t skillId);

    uint32_t GetSkillId() const { return skillId; }
    void SetAllyTargetId(uint32_t id) { allyTargetId = id; }
    void SetEnemyTargetId(uint32_t id) { enemyTargetId = id; }
    uint32_t GetAllyTargetId() const { return allyTargetId; }
    uint32_t GetEnemyTargetId() const { return enemyTargetId; }
    void SetAutoTargetRadius(float radius) { autoTargetRadius = radius; }
    float GetAutoTargetRadius() const { return autoTargetRadius; }
    void SetBusy(bool value) { busy = value; }
    bool IsBusy() const { return busy; }

protected:
    // The skill's object, or null when it is gone.
    Skill* FindSkill() const;
    // Enqueues ActivateSkillConfigCmd on the character towards the target.
    void Activate(uint32_t targetId) const;
    // Searches the radius for a target when none is given; the found or
    // given target's id, or 0 when there is none in the world.
    uint32_t ResolveTarget(uint32_t givenId, bool friends) const;

    Character* character;
    uint32_t skillId;
    uint32_t allyTargetId = 0;
    uint32_t enemyTargetId = 0;
    float autoTargetRadius = 0.0f;
    bool busy = false;
};

class SkillAutoCastTarget_Self : public SkillAutoCastTarget
{
public:
    using SkillAutoCastTarget::SkillAutoCastTarget;
    void Execute() override;
    std::unique_ptr<SkillAutoCastTarget> Clone() const override;
};

class SkillAutoCastTarget_Enemy : public SkillAutoCastTarget
{
public:
    using SkillAutoCastTarget::SkillAutoCastTarget;
    void Execute() override;
    std::unique_ptr<SkillAutoCastTarget> Clone() const override;
};

class SkillAutoCastTarget_Ally : public SkillAutoCastTarget
{
public:
    using SkillAutoCastTarget::SkillAutoCastTarget;
    void Execute() override;
    std::unique_ptr<SkillAutoCastTarget> Clone() const override;
};

} // namespace GAME
