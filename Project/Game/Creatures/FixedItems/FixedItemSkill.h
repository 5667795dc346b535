#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Game/Creatures/FixedItems/FixedItemSound.h"

namespace GAME {

class FixedItem;
class LoadTable;

// The skill a fixed item fires some time after a touch: a trap's buff or a
// chest's monster. GetTargets runs on the machine that owns the rules; its
// targets travel in a configuration command whose Execute calls
// ProcessTargetResults on every machine with the same ids. The base kind
// chooses nobody and only plays its activate sound and effect.
class FixedItemSkill : public Object
{
    GAME_DECLARE_CLASS(FixedItemSkill)

public:
    FixedItemSkill() = default;
    ~FixedItemSkill() override = default;

    void Load(const LoadTable& table) override;
    // The item that owns the skill; not owned.
    virtual void AssignParent(FixedItem* item) { parent = item; }
    virtual void GetTargets(unsigned primary, std::vector<unsigned>& targets);
    virtual void ProcessTargetResults(unsigned primary, const std::vector<unsigned>& targets);

    void PreLoad();
    // At the parent's place, rotation cleared: the effect pak and the sound.
    void PlayWarningFx();
    void PlayActiveFx();

    FixedItem* GetParent() const { return parent; }

private:
    void PlayFx(const FixedItemSound& sound, const std::string& fxPak);

    FixedItem* parent = nullptr;
    FixedItemSound warningSound;
    FixedItemSound activateSound;
    std::string warningFxPak;
    std::string activateFxPak;
};

// Buffs the allies of the toucher within the radius, or the toucher alone
// when the radius is 0 or less.
class FixedItemSkill_Buff : public FixedItemSkill
{
    GAME_DECLARE_CLASS(FixedItemSkill_Buff)

public:
    void Load(const LoadTable& table) override;
    void GetTargets(unsigned primary, std::vector<unsigned>& targets) override;
    void ProcessTargetResults(unsigned primary, const std::vector<unsigned>& targets) override;

    uint32_t GetActiveDurationMs() const { return activeDurationMs; }

private:
    std::string buffSkillName;
    float targetRadius = 0.0f;
    uint32_t activeDurationMs = 1000;
};

// Releases a monster that goes for the toucher. Its object id is chosen once,
// on the rules machine, so every machine makes the same monster.
class FixedItemSkill_SpawnMonster : public FixedItemSkill
{
    GAME_DECLARE_CLASS(FixedItemSkill_SpawnMonster)

public:
    void Load(const LoadTable& table) override;
    void GetTargets(unsigned primary, std::vector<unsigned>& targets) override;
    void ProcessTargetResults(unsigned primary, const std::vector<unsigned>& targets) override;

    uint32_t GetTimeToLiveMs() const { return timeToLiveMs; }

private:
    std::string monsterName;
    // 0: the monster lives on.
    uint32_t timeToLiveMs = 0;
};

} // namespace GAME
