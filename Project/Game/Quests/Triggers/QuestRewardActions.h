/*
 * Holds what a trigger gives out at each of three difficulties and hands it over when Fire runs.
 * Each action has two sides: as a TriggerAction it is fired, and as an ActionRewardInterface it is
 * asked for a text through GetRewardDescription. Amounts lie in arrays of three, ordered normal,
 * epic, legendary, so an index must stay within 0 to 2. All five classes answer false to CanReFire
 * and true to WaitForDialog. The amounts belong to the single action and have to be set before it
 * fires.
 */
#pragma once

#include <string>

#include "Engine/Triggers/TriggerAction.h"
#include "Game/Quests/Triggers/ActionRewardInterface.h"

namespace GAME {

// The rewards a trigger gives the party: gold, experience, attribute and
// skill points, an item. Each also tells the quest window what it gave.

class Action_GiveMoney : public TriggerAction, public ActionRewardInterface
{
    // With two base classes, the address of the ActionRewardInterface part need not equal that of
    // the TriggerAction part. Convert between them with dynamic_cast, or with static_cast by way
    // of this class; going through void* or reinterpret_cast could call the wrong virtual method.
    GAME_DECLARE_CLASS(Action_GiveMoney)

public:
    explicit Action_GiveMoney(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_GiveMoney"; }
    const char* GetDescription() const override;
    // Answering true would declare the reward fit to be fired again, and the same gold could then
    // be handed over twice.
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;
    // Returns a string by value, so the caller may keep it after the action is gone. The method is
    // not const: it cannot be called through a const pointer, and an implementation is free to
    // update fields.
    std::u16string GetRewardDescription() override;

    int GetMoneyAmountNormal() const { return moneyAmount[0]; }
    // Each accessor pair is bound to one slot. On a new action SetMoneyAmountEpic(500) leaves the
    // array as 0, 500, 0, and GetMoneyAmountNormal still returns 0; no difficulty falls back on
    // another's amount here.
    void SetMoneyAmountNormal(int value) { moneyAmount[0] = value; }
    int GetMoneyAmountEpic() const { return moneyAmount[1]; }
    void SetMoneyAmountEpic(int value) { moneyAmount[1] = value; }
    int GetMoneyAmountLegendary() const { return moneyAmount[2]; }
    void SetMoneyAmountLegendary(int value) { moneyAmount[2] = value; }

protected:
    Action_GiveMoney();

private:
    // Signed and unchecked: the setters store a negative amount as readily as a positive one.
    int moneyAmount[3]{0, 0, 0};
};

// Follows the layout of the gold action: setting 100, 250 and 400 for normal, epic and legendary
// fills slots 0, 1 and 2 in that order.
class Action_GiveExp : public TriggerAction, public ActionRewardInterface
{
    GAME_DECLARE_CLASS(Action_GiveExp)

public:
    explicit Action_GiveExp(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_GiveExp"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;
    std::u16string GetRewardDescription() override;

    int GetExpPtsNormal() const { return experiencePts[0]; }
    void SetExpPtsNormal(int value) { experiencePts[0] = value; }
    int GetExpPtsEpic() const { return experiencePts[1]; }
    void SetExpPtsEpic(int value) { experiencePts[1] = value; }
    int GetExpPtsLegendary() const { return experiencePts[2]; }
    void SetExpPtsLegendary(int value) { experiencePts[2] = value; }

protected:
    Action_GiveExp();

private:
    int experiencePts[3]{0, 0, 0};
};

class Action_GiveAttributePoints : public TriggerAction, public ActionRewardInterface
{
    GAME_DECLARE_CLASS(Action_GiveAttributePoints)

public:
    explicit Action_GiveAttributePoints(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_GiveAttributePoints"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;
    std::u16string GetRewardDescription() override;

    int GetAttributePointsAmountNormal() const { return attributeAmount[0]; }
    void SetAttributePointsAmountNormal(int value) { attributeAmount[0] = value; }
    int GetAttributePointsAmountEpic() const { return attributeAmount[1]; }
    void SetAttributePointsAmountEpic(int value) { attributeAmount[1] = value; }
    int GetAttributePointsAmountLegendary() const { return attributeAmount[2]; }
    void SetAttributePointsAmountLegendary(int value) { attributeAmount[2] = value; }

protected:
    Action_GiveAttributePoints();

private:
    // Reordering these slots would break the accessors above, which use fixed indexes, and any
    // other code that picks a slot by difficulty.
    int attributeAmount[3]{0, 0, 0};
};

// The points vary by difficulty but the skill does not: one skill string and one display tag serve
// all three amounts.
class Action_GiveSkillPoints : public TriggerAction, public ActionRewardInterface
{
    GAME_DECLARE_CLASS(Action_GiveSkillPoints)

public:
    explicit Action_GiveSkillPoints(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_GiveSkillPoints"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;
    std::u16string GetRewardDescription() override;

    int GetSkillPointsAmountNormal() const { return skillAmount[0]; }
    void SetSkillPointsAmountNormal(int value) { skillAmount[0] = value; }
    int GetSkillPointsAmountEpic() const { return skillAmount[1]; }
    void SetSkillPointsAmountEpic(int value) { skillAmount[1] = value; }
    int GetSkillPointsAmountLegendary() const { return skillAmount[2]; }
    void SetSkillPointsAmountLegendary(int value) { skillAmount[2] = value; }
    const std::string& GetSkill() const { return skill; }
    void SetSkill(const std::string& value) { skill = value; }

protected:
    Action_GiveSkillPoints();

private:
    int skillAmount[3]{0, 0, 0};
    std::string skill;
    // SetSkill leaves this field alone and no accessor reaches it, so filling it is left to the
    // class's own methods.
    std::string displayNameTag;
};

// ResolveItemRecord is static and reports through its three string references, so it can be used
// without an action. Since a loot table is rolled inside the call, resolve a record once and reuse
// the strings; a second call may name a different item.
class Action_GiveItem : public TriggerAction, public ActionRewardInterface
{
    GAME_DECLARE_CLASS(Action_GiveItem)

public:
    explicit Action_GiveItem(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_GiveItem"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;
    std::u16string GetRewardDescription() override;

    const std::string& GetItemNormal() const { return item[0]; }
    void SetItemNormal(const std::string& value) { item[0] = value; }
    const std::string& GetItemEpic() const { return item[1]; }
    void SetItemEpic(const std::string& value) { item[1] = value; }
    const std::string& GetItemLegendary() const { return item[2]; }
    void SetItemLegendary(const std::string& value) { item[2] = value; }
    int GetNumNormal() const { return num[0]; }
    // Counts and records are set separately but belong together by index. SetNumEpic(3) alone
    // gives slot 1 a count of 3 with an empty record, so SetItemEpic has to be called too.
    void SetNumNormal(int value) { num[0] = value; }
    int GetNumEpic() const { return num[1]; }
    void SetNumEpic(int value) { num[1] = value; }
    int GetNumLegendary() const { return num[2]; }
    void SetNumLegendary(int value) { num[2] = value; }

    // An item record is the item itself; a loot table record is rolled once
    // with the game's generator for the base, prefix and suffix.
    static void ResolveItemRecord(const std::string& record, std::string& base, std::string& prefix,
                                  std::string& suffix);

protected:
    Action_GiveItem();

private:
    std::string item[3];
    // Starts at one, not zero like the amounts in the other rewards, so a record whose count
    // nobody sets stands for a single item.
    int num[3]{1, 1, 1};
    // Kept in the action so that the text can outlast the call that fills it. Resolving a loot
    // table again just to describe the reward could name an item other than the one given.
    std::u16string lastItemDescription;
};

} // namespace GAME
