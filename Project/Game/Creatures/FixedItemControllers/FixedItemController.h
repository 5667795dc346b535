#pragma once

#include <cstdint>
#include <string>

#include "Game/Creatures/FixedItem.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Rules/PlayerNetInfo.h"
#include "Game/Rules/DesignerEquation.h"
#include "Game/Rules/GameRuleTables.h"

namespace GAME {

class LoadTable;
class Name;

// The decision maker of one fixed item, on the machine that owns the rules
// only: it turns touches and timers into configuration commands queued on
// its item, so every machine applies the same change, and it rolls the loot
// of chests and shrines. Copyable: a copy shares the parent, not owned.
class FixedItemController : public EquationInterface<float>
{
public:
    FixedItemController() = default;
    ~FixedItemController() override = default;
    FixedItemController(const FixedItemController&) = default;
    FixedItemController& operator=(const FixedItemController&) = default;

    // The designer variables of the loot formulas: the player information and
    // the parent's "proxyLevel". Names match exactly.
    bool GetDesignerVariable(const char* name, float& value) override;

    virtual void SetParent(FixedItem* item) { parent = item; }
    // Keeps the record path; the kinds read their own keys.
    virtual void LoadFromDatabase(const std::string& record) { recordPath = record; }
    virtual void SetFixedItemState(FixedItem_State state) { itemState = state; }
    // The toucher is kept for the loot and the skill.
    virtual void HasBeenTouchedByActor(uint32_t actor);
    // The skill timer; kinds call it first.
    virtual void Update(int elapsedMs);
    virtual void AnimationCallback(int channel, const Name& event) = 0;
    virtual void InitialUpdate() = 0;
    virtual void TouchedByActor() = 0;

    unsigned GetProxyLevel() const;
    // Arms the skill: it fires after the parent's skill delay.
    void RunSkill();
    // Rolls and drops everything the item holds: items from the loot table of
    // its level, gold, and one per-party-member item for each member.
    void LoadDropLoot();

    // The chest level from the record's level equation, rounded; 0 without one.
    void CalculateFixedItemLevel(const LoadTable& record);
    // How many items the loot record drops.
    int SelectLootNumber(const LoadTable& lootRecord);
    // The loot record for the chest level; empty when the item names none.
    std::string PickLootRecord(const LoadTable& record) const;
    void RunGoldGenerator(float chance, unsigned level, const std::string& record);
    void SelectLoot(const LoadTable& lootRecord, std::string& base, std::string& prefix, std::string& suffix,
                    unsigned level, ChestClassification classification);

    uint32_t GetLevelIndex() const { return levelIndex; }
    uint32_t GetToucher() const { return toucher; }
    const std::string& GetRecordPath() const { return recordPath; }
    FixedItem* GetParent() const { return parent; }
    FixedItem_State GetItemState() const { return itemState; }
    int32_t GetSkillCountdown() const { return skillCountdown; }

protected:
    // Queues a state change with its sound, as every kind's change is.
    void QueueStateChange(FixedItem_State state, uint32_t target);
    // A designer formula's value, negative counting as 0, rounded half up;
    // false (and 0) when it does not parse.
    bool EvaluateRounded(const char* formula, uint32_t& value);

    uint32_t levelIndex = 0;
    uint32_t toucher = 0;
    std::string recordPath;
    FixedItem* parent = nullptr;
    FixedItem_State itemState = FixedItemState_None;
    PlayerInfo playerInfo;
    int32_t skillCountdown = 0;
};

} // namespace GAME
